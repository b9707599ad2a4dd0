// Tools 45-49: the chapters. The texts are sent exactly as written here.

#include "schema_build.h"
#include "vl_agent/tool_catalogue.h"
#include "vl_json/object_ops.h"

namespace vl_agent::chapters {

using namespace catalogue;

// Builds the list afresh on each call. The five names must match the entries of kChapterTools,
// through which the calls are run.
pj::Array tool_definitions() {
  // One chapter, the element of set_chapters and the whole input of add_chapter.
  const pj::Value chapter =
      object_schema({{"start_ms", described("number", "Where the chapter starts on the timeline, ms")},
                     {"title", described("string", "Short title, as it will read on YouTube")}},
                    {"start_ms", "title"});

  pj::Array out;
  // Matches the five definitions below; a wrong number would cost only a reallocation or some
  // memory.
  out.reserve(5);
  out.push_back(definition("get_chapters",
                           "The chapters (id, title, start_ms on the timeline) and the chapter list for a YouTube "
                           "description, with what YouTube would object to (first chapter at 0:00, at least 3, each at "
                           "least 10 s).",
                           object_schema({}, {})));
  // The element schema is the chapter object itself, so set_chapters requires start_ms and title
  // for each element, just as add_chapter does. It is cloned because add_chapter needs it again.
  out.push_back(definition(
      "set_chapters",
      "Replace all the chapters with this list (an empty list removes them). Use it to draft chapters for the whole "
      "video.",
      object_schema({{"chapters", pj::Object{{"type", "array"}, {"items", pj::value_clone(chapter)}}}}, {"chapters"})));
  out.push_back(definition("add_chapter", "Add one chapter.", pj::value_clone(chapter)));
  // Only id is required: a title alone renames, a start_ms alone moves, and both together do both.
  out.push_back(definition(
      "update_chapter", "Rename a chapter or move its start.",
      object_schema({{"id", typed("string")}, {"title", typed("string")}, {"start_ms", typed("number")}}, {"id"})));
  out.push_back(definition("remove_chapter", "Remove a chapter.", object_schema({{"id", typed("string")}}, {"id"})));
  return out;
}

}  // namespace vl_agent::chapters
