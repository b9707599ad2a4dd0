#pragma once
// The catalogue of editing tools offered to the model with every request: 49 definitions, each
// {"name", "description", "input_schema"}, in a fixed order. It reads no state, so it is the
// same whatever the project, host or model; a tool that cannot work in the present context is
// still offered and its executor answers with an error. Every call builds the values anew, and
// a schema that several tools share is deep-copied into each, so changing one definition never
// reaches another.
//
//   1-25  vl_agent::tools::project_tool_definitions   reading, timeline, options and session tools
//   26-36 vl_agent::items::item_tool_definitions      masks, layouts, removal, audio and music
//   37-44 vl_agent::layers::tool_definitions          titles, overlays, title cards, format, transitions
//   45-49 vl_agent::chapters::tool_definitions        chapters

#include "vl_json/value.h"

namespace vl_agent::tools {

// The 49 definitions in catalogue order, as a JSON array.
vl_json::Value tool_catalogue();
// get_project ... seek (25).
vl_json::Array project_tool_definitions();

}  // namespace vl_agent::tools

namespace vl_agent::items {

// add_mask ... add_music (11).
vl_json::Array item_tool_definitions();

}  // namespace vl_agent::items

namespace vl_agent::layers {

// add_title, add_overlay, update_clip, remove_clip, add_title_card, remove_title_card,
// set_format, set_transition (8).
vl_json::Array tool_definitions();

}  // namespace vl_agent::layers

namespace vl_agent::chapters {

// get_chapters, set_chapters, add_chapter, update_chapter, remove_chapter (5).
vl_json::Array tool_definitions();

}  // namespace vl_agent::chapters
