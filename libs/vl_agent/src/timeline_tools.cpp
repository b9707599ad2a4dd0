// Tools 7-13: removing ranges, speed, splitting, zooms and direct edits of the project file.

#include "project_tool_parts.h"
#include "schema_build.h"

namespace vl_agent::tools {

using namespace catalogue;

namespace {

// Matches cut(), which measures all ranges on one set of segments. Removing 1 to 2 s and 5 to 6 s
// takes one call with those numbers; in separate calls the second would have to be 4 to 5 s.
constexpr std::string_view kCut =
    "Remove time ranges from the video and its recorded audio. All ranges refer to the timeline as it was before "
    "this call, so pass every range of one edit together instead of calling cut repeatedly. Later material moves "
    "earlier.";

// Splitting at the edges can add clips, so clip indices read before the call may no longer fit
// afterwards.
constexpr std::string_view kSetSpeed =
    "Play a range at a different speed (2 = twice as fast, 0.5 = slow motion; 0.25 to 16). The clips are split at "
    "the range's edges. Use start_ms 0 and the duration for the whole video.";

// One name covers two jobs, and the presence of id decides between them; split_tool tests for it
// before it looks at the slices.
constexpr std::string_view kSplit =
    "Split in two at a time: the video clip there (a cut point without removing anything), or with id an audio "
    "clip, music part or voice-over.";

// The minimum length and the ban on overlaps are the rules check_range_free applies, so its limit
// and this text have to agree.
constexpr std::string_view kAddZoom =
    "Zoom into the screen over a range of at least 0.5 s. Zooms cannot overlap: change or remove one that is in "
    "the way. Without a target the zoom follows the cursor and clicks, best for most moments. With target {x, y}, "
    "0\u20131 across the recording with 0,0 at the top left, it stays on that point.";

// Attached to level in add_zoom; update_zoom's level has a bare number type without this advice.
constexpr std::string_view kZoomLevel =
    "Magnification 1\u20134, default 1.5. About 1.3\u20131.5 for typing and text (the camera follows the caret), "
    "1.8\u20132 only for a small button or detail";

// A null target and an absent one differ: null asks for following the cursor again, so the schema
// below has to admit it.
constexpr std::string_view kUpdateZoom =
    "Change a zoom from get_project: its range, level, target (null to follow the cursor again), disabled, or "
    "instant (no ease in and out).";

constexpr std::string_view kAddAutoZooms =
    "Zoom in automatically around the recording's mouse clicks and typing, as the editor's automatic zoom button "
    "does. It replaces the existing zooms unless keep_existing is true; then only the automatic zooms that fit "
    "between the existing ones are added.";

// The note on source times matters once the video is edited: after the first 2 s are cut at normal
// speed, the moment shown at 3000 on the timeline is stored as 5000.
constexpr std::string_view kPatchProject =
    "Change any value of the project file (project.json) with JSON Patch operations: {\"op\": \"replace\" | "
    "\"add\" | \"remove\", \"path\": a JSON pointer, \"value\": ...}. Use it for settings (paths under /config) "
    "and for anything the other tools do not cover. Times stored in the file are source times (milliseconds into "
    "the recording), not timeline times. The whole patch is rejected if the result is not a valid project.";

// Shared by both zoom tools: add_zoom takes the members and requires both, update_zoom uses them
// as plain properties with none required.
pj::Value point_properties() { return pj::Object{{"x", typed("number")}, {"y", typed("number")}}; }

}  // namespace

// Appends seven definitions, which the header numbers 7 to 13 in this order. Required names are
// the second argument of object_schema, and an empty list there makes all members optional.
void add_timeline_tools(pj::Array& out) {
  // One time range on the timeline, the element of cut's ranges.
  const pj::Value range = object_schema({{"start_ms", described("number", "Start on the timeline, ms")},
                                         {"end_ms", described("number", "End on the timeline, ms")}},
                                        {"start_ms", "end_ms"});

  // minItems refuses an empty list at the schema; cut() would answer one with its message that
  // there is nothing to cut.
  out.push_back(definition(
      "cut", kCut,
      object_schema({{"ranges", pj::Object{{"type", "array"}, {"items", pj::value_clone(range)}, {"minItems", 1}}}},
                    {"ranges"})));
  out.push_back(definition("set_speed", kSetSpeed,
                           object_schema({{"start_ms", typed("number")}, {"end_ms", typed("number")},
                                          {"speed", typed("number")}},
                                         {"start_ms", "end_ms", "speed"})));
  out.push_back(definition("split", kSplit,
                           object_schema({{"at_ms", typed("number")}, {"id", typed("string")}}, {"at_ms"})));
  // target may be left out, but once given it needs both x and y, since half a point cannot be
  // zoomed to.
  out.push_back(definition(
      "add_zoom", kAddZoom,
      object_schema({{"start_ms", typed("number")},
                     {"end_ms", typed("number")},
                     {"level", described("number", kZoomLevel)},
                     {"target", object_schema(point_properties().as_object(), {"x", "y"})}},
                    {"start_ms", "end_ms"})));
  // id alone is required, because the other members are the changes to make. target is written out
  // as an object to allow two types, object and null.
  out.push_back(definition(
      "update_zoom", kUpdateZoom,
      object_schema({{"id", typed("string")},
                     {"start_ms", typed("number")},
                     {"end_ms", typed("number")},
                     {"level", typed("number")},
                     {"target", pj::Object{{"type", pj::Array{"object", "null"}}, {"properties", point_properties()}}},
                     {"disabled", typed("boolean")},
                     {"instant", typed("boolean")}},
                    {"id"})));
  // The default magnification is stated in prose, here and in kZoomLevel, so a new default has to
  // be written in both.
  out.push_back(definition("add_auto_zooms", kAddAutoZooms,
                           object_schema({{"keep_existing", typed("boolean")},
                                          {"level", described("number", "Magnification for all of them, default 1.5")}},
                                         {})));

  // One JSON Patch operation, the element of patch_project's ops; "value" is the empty schema,
  // which any JSON value passes.
  constexpr std::string_view kOps[] = {"replace", "add", "remove"};
  // value stays out of the required names because a remove operation has none.
  const pj::Value operation =
      object_schema({{"op", enumerated(kOps)}, {"path", typed("string")}, {"value", pj::Object{}}}, {"op", "path"});
  out.push_back(definition(
      "patch_project", kPatchProject,
      object_schema({{"ops", pj::Object{{"type", "array"}, {"minItems", 1}, {"items", operation}}}}, {"ops"})));
}

}  // namespace vl_agent::tools
