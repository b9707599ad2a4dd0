// Tools 1-6: how the model reads the project and the recording before it edits anything.

#include "project_tool_parts.h"
#include "schema_build.h"

namespace vl_agent::tools {

using namespace catalogue;

namespace {

// The null times described here are what add_span in project_summary.cpp writes for a range with
// no place on the timeline, so text and code must change together.
constexpr std::string_view kGetProject =
    "The project as it is now: duration, clips (each with its speed), zooms, masks, camera layouts, "
    "voice-overs, and whether there is a transcript. Times are milliseconds on the timeline; items "
    "entirely inside a cut have null times. Call this before editing: the user may have changed the project by "
    "hand since your last turn.";

// The pause length is plain text, not taken from a constant, so a change to the measured gap has
// to be repeated here by hand.
constexpr std::string_view kGetTranscript =
    "What was said, word by word: each word as [start_ms, end_ms, text] on the timeline, plus the pauses (gaps "
    "of 0.7 s or more between two words). Words that were cut are left out. Use it to find a moment by "
    "what is said, and to find filler words, silences or retakes. Empty when the recording has no transcript; the "
    "user can create one in the Captions panel.";

// The tools named in this text must match the names given to definition() below, or the model is
// sent to a tool that does not exist. The idle length is also written by hand.
constexpr std::string_view kGetActivity =
    "What happened in the recording, from its mouse and keyboard log: typing sections as [start_ms, end_ms, keys], "
    "clicks, and idle stretches (2.5 s or more without typing, clicking or mouse movement). All times are on the "
    "timeline. Use it for requests such as \"the typing part\", \"where nothing happens\" or \"the clicks\". "
    "Imported videos and iPhone recordings have no log: use get_motion and view_frames for them.";

// The section kinds are explained only here; the tool's schema covers just its input.
constexpr std::string_view kGetMotion =
    "What the picture does over time, measured from the video itself, so it works for every recording. Sections "
    "are of three kinds: still (nothing changes), small (a few pixels change in one place, like typing) and large "
    "(scrolling, switching windows, video). It is a cheap measure: confirm what a section shows with view_frames "
    "before acting on it.";

// The limit of 8 is stated twice, here and as maxItems in the schema below; keep them equal.
constexpr std::string_view kViewFrames =
    "Look at the video: stills of the screen at timeline times, at most 8 per call, come back as images. Use them "
    "to see what is on screen, to find where something happens, or to check a section reported by get_motion. "
    "Pick times that tell the sections apart; a few frames are usually enough.";

// The default path is told only in this text, because the schema carries no default value.
constexpr std::string_view kGetConfig =
    "The project settings as JSON: background, padding, corners, shadow, cursor, camera, captions, audio, "
    "animations, output aspect ratio\u2026 `path` is a JSON pointer inside the project, default \"/config\". Read "
    "the current value before you change a setting with patch_project.";

}  // namespace

// Appends to the caller's array and leaves what is already there, so the order of the calls is the
// order in the catalogue.
void add_reading_tools(pj::Array& out) {
  // With no arguments the schema still has an empty "properties" object, but no "required" key.
  out.push_back(definition("get_project", kGetProject, object_schema({}, {})));
  // The empty last list makes both bounds optional, so either can be given alone.
  out.push_back(definition("get_transcript", kGetTranscript,
                           object_schema({{"start_ms", described("number", "Only words from here (optional)")},
                                          {"end_ms", described("number", "Only words up to here (optional)")}},
                                         {})));
  out.push_back(definition("get_activity", kGetActivity,
                           object_schema({{"start_ms", typed("number")}, {"end_ms", typed("number")}}, {})));
  out.push_back(definition("get_motion", kGetMotion,
                           object_schema({{"start_ms", typed("number")}, {"end_ms", typed("number")}}, {})));
  // The only reading tool with a required argument. The schema asks for one to eight times, so an
  // empty array does not fit it.
  out.push_back(definition(
      "view_frames", kViewFrames,
      object_schema({{"at_ms", pj::Object{{"type", "array"}, {"items", typed("number")}, {"minItems", 1}, {"maxItems", 8}}}},
                    {"at_ms"})));
  out.push_back(definition("get_config", kGetConfig,
                           object_schema({{"path", described("string", "JSON pointer, e.g. /config/background")}}, {})));
}

}  // namespace vl_agent::tools
