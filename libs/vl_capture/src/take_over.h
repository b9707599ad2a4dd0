#pragma once
// The move-assignment of an owner of running work (a thread, a child process, a recorder),
// derived from its parts: its destructor stops what it runs, then its move constructor, member
// by member, takes the other's parts and leaves the other empty, so that the moved-from owner
// is stopped and safe to destroy. Self-assignment changes nothing.

#include <memory>
#include <type_traits>
#include <utility>

namespace vl_capture {

template <class Owner>
Owner& take_over(Owner& self, Owner&& other) noexcept {
  // Rebuilt in place, the owner must be a whole object (final: never a base's part) whose
  // destruction and move cannot throw halfway.
  static_assert(std::is_final_v<Owner>);
  static_assert(std::is_nothrow_destructible_v<Owner> && std::is_nothrow_move_constructible_v<Owner>);
  if (&self != &other) {
    std::destroy_at(&self);
    std::construct_at(&self, std::move(other));
  }
  return self;
}

}  // namespace vl_capture
