/*
 * Builds the item tools' definitions, masks and layouts first, then the audio tools.
 */
#include "vl_agent/tool_catalogue.h"

#include "item_tool_parts.h"

namespace vl_agent::items {

vl_json::Array item_tool_definitions() {
  vl_json::Array out;
  out.reserve(11);
  add_mask_and_layout_tools(out);
  add_audio_tools(out);
  return out;
}

}  // namespace vl_agent::items
