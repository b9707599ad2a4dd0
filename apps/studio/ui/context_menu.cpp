/*
 * Opening overwrites the target and raises the serial, so reopening on the same target still
 * counts as new.
 */
#include "ui/context_menu.h"

#include <utility>

namespace vorelle::ui {

void ContextMenu::open(MenuTarget target, Vec2 at) {
  target_ = std::move(target);
  at_ = at;
  ++serial_;
}

std::optional<MenuTarget> ContextMenu::current(const std::function<bool(const MenuTarget&)>& exists) {
  if (target_ && !exists(*target_)) target_.reset();
  return target_;
}

}  // namespace vorelle::ui
