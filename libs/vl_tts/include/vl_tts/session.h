#pragma once
// The small inference interface between the speech engines and ONNX Runtime: named CPU tensors
// in, named CPU tensors out. The engines' logic runs unchanged on scripted sessions in tests.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts {

enum class ElementType { Float32, Int64 };

// A tensor in CPU memory: a shape and the values of one element type, in the tensor's order.
struct Tensor {
  ElementType type = ElementType::Float32;
  std::vector<std::int64_t> shape;
  std::vector<float> floats;        // Float32
  std::vector<std::int64_t> ints;   // Int64

  static Tensor f32(std::vector<std::int64_t> shape, std::vector<float> values) {
    return {ElementType::Float32, std::move(shape), std::move(values), {}};
  }
  static Tensor i64(std::vector<std::int64_t> shape, std::vector<std::int64_t> values) {
    return {ElementType::Int64, std::move(shape), {}, std::move(values)};
  }
  std::size_t value_count() const { return type == ElementType::Float32 ? floats.size() : ints.size(); }
};

struct NamedTensor {
  std::string name;
  Tensor tensor;
};
using Tensors = std::vector<NamedTensor>;

class InferenceSession {
 public:
  virtual ~InferenceSession() = default;
  // The model's input names, in the model's order.
  virtual const std::vector<std::string>& input_names() const = 0;
  // One run with the inputs by name; every output of the model comes back by name.
  virtual vl::Result<Tensors, Error> run(std::span<const NamedTensor> inputs) = 0;
};

// The output of that name, or the error "the model gave no {}".
vl::Result<Tensor*, Error> find_output(Tensors& outputs, std::string_view name);
// The output's values moved out, failing when it is missing or of another element type.
vl::Result<std::vector<float>, Error> take_floats(Tensors& outputs, std::string_view name);
vl::Result<std::vector<std::int64_t>, Error> take_ints(Tensors& outputs, std::string_view name);

}  // namespace vl_tts
