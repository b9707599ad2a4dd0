#pragma once
// What the agent panel's drawing remembers between frames: the height of everything below the
// chat, the prompt field's toolkit id, the shaped texts' pictures, and the measured height of
// every chat item, so that the items scrolled out of view take their place without being laid
// out again.

#include "app/base/shaped_text.h"
#include "ui/interact.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorelle::agent {

struct ChatLayout {
  float bottom_height = 0;       // the queue, the composer and the usage line in the last frame
  std::uint32_t prompt_id = 0;   // the toolkit's id of the prompt field, 0 before it was drawn
  std::string field_text;        // the prompt as the field left it
  ui::Rect composer{};           // the composer's frame, where a click gives the field the keyboard
  std::vector<float> item_heights;  // by item, as last drawn at `items_width`
  float items_width = 0;
  base::ShapedTextCache shaped;
};

}  // namespace vorelle::agent
