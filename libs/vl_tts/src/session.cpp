/*
 * Finds model outputs by name and takes their values, with an error for a missing name or another
 * element type. The vectors are moved out, so each output can be taken only once.
 */
#include "vl_tts/session.h"

#include <algorithm>

namespace vl_tts {

// The pointer leads into the caller's list and is valid only while that list is neither resized
// nor destroyed.
vl::Result<Tensor*, Error> find_output(Tensors& outputs, std::string_view name) {
  auto it = std::find_if(outputs.begin(), outputs.end(), [&](const NamedTensor& t) { return t.name == name; });
  if (it == outputs.end()) return vl::Err(Error{fill("the model gave no {}", name), {}});
  return &it->tensor;
}

vl::Result<std::vector<float>, Error> take_floats(Tensors& outputs, std::string_view name) {
  auto t = find_output(outputs, name);
  if (!t) return vl::Err(t.error());
  if ((*t)->type != ElementType::Float32)
    return vl::Err(Error{fill("the output {} is not a tensor of 32-bit floats", name), {}});
  return std::move((*t)->floats);
}

vl::Result<std::vector<std::int64_t>, Error> take_ints(Tensors& outputs, std::string_view name) {
  auto t = find_output(outputs, name);
  if (!t) return vl::Err(t.error());
  if ((*t)->type != ElementType::Int64)
    return vl::Err(Error{fill("the output {} is not a tensor of 64-bit integers", name), {}});
  return std::move((*t)->ints);
}

}  // namespace vl_tts
