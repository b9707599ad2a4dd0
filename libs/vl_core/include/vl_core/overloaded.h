#pragma once
// A visitor made of several lambdas, for std::visit: std::visit(vl::Overloaded{...}, v).

namespace vl {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace vl
