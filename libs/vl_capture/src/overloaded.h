#pragma once
// The visitor of several lambdas for std::visit.

namespace vl_recording {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace vl_recording
