/*
 * Builds errors from an outer message and a flat list of causes, nearest cause first, which text()
 * joins with ": ".
 */
#include "vl_transcribe/error.h"

namespace vl_transcribe {

// Wrapping an error "b" that has cause "c" in "a" gives the causes b, c, so text() reads "a: b:
// c".
Error Error::wrap(std::string message, const Error& cause) {
  Error e{std::move(message), {cause.message}};
  e.causes.insert(e.causes.end(), cause.causes.begin(), cause.causes.end());
  return e;
}

Error Error::wrap(std::string message, std::string cause) { return {std::move(message), {std::move(cause)}}; }

std::string Error::text() const {
  std::string out = message;
  for (const auto& c : causes) out += ": " + c;
  return out;
}

}  // namespace vl_transcribe
