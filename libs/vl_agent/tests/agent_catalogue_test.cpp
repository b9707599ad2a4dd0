// The catalogue of tools offered to the model: its order and shape, the schema keywords it may
// use, the independence of each tool's copy of a shared schema, the fixed texts of tools 37-49
// and the schemas of tools 1-36 against expected files written from the tools' definitions, the
// facts every longer description must carry, and the schemas' validity as JSON Schema.

#include "vl_agent/tool_catalogue.h"
#include "vl_core/unicode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"
#include "object_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace pj = vl_json;

// Position matters here: entry i is compared with the catalogue's tool i, so a new tool goes in at
// the place where its builder puts it. The list follows the four builders: entries 0 to 24 are
// project tools, 25 to 35 item tools, 36 to 43 layer tools and 44 to 48 chapter tools.
constexpr std::string_view kNames[] = {
    "get_project",   "get_transcript", "get_activity",      "get_motion",       "view_frames",
    "get_config",    "cut",            "set_speed",         "split",            "add_zoom",
    "update_zoom",   "add_auto_zooms", "patch_project",     "get_options",      "apply_preset",
    "search_photos", "use_photo",      "search_music",      "use_music",        "favorite_music",
    "import_file",   "transcribe",     "open_export",       "undo_answers",     "seek",
    "add_mask",      "update_mask",    "add_layout",        "update_layout",    "remove",
    "set_audio_detached", "update_audio", "add_narration",  "update_narration", "set_music",
    "add_music",     "add_title",      "add_overlay",       "update_clip",      "remove_clip",
    "add_title_card", "remove_title_card", "set_format",    "set_transition",   "get_chapters",
    "set_chapters",  "add_chapter",    "update_chapter",    "remove_chapter"};

// Linear search by name. The result is a reference into `catalogue`, so the caller must hold the
// catalogue in a variable for as long as it uses the tool or any text view taken from it.
const pj::Value& tool(const pj::Value& catalogue, std::string_view name) {
  for (const pj::Value& t : catalogue.as_array())
    if (t.find("name")->as_string() == name) return t;
  // ADD_FAILURE rather than a fatal assertion, because GoogleTest's fatal assertions need a
  // function returning void. The test is marked as failed and still gets a value back.
  ADD_FAILURE() << "no tool " << name;
  // Static, so that the returned reference stays valid after the function has ended.
  static const pj::Value kNone;
  return kNone;
}

// Follows object members by key, one level for each path element; it has no way to step into an
// array by index. An empty path gives back `v` itself, and the result refers into `v` and lives no
// longer than it does.
const pj::Value& at(const pj::Value& v, std::initializer_list<std::string_view> path) {
  const pj::Value* here = &v;
  for (std::string_view key : path) {
    // find gives a null pointer for an absent key, so the test below must come before the next
    // step dereferences `here`. The failure message names the first key that was not found, which
    // shows how far the path got.
    here = here->find(key);
    if (!here) {
      ADD_FAILURE() << "no member " << key;
      static const pj::Value kNone;
      return kNone;
    }
  }
  return *here;
}

// A file that can't be opened gives an empty string, not an error. Callers therefore assert that
// the text is not empty before comparing, so that a missing golden file shows up as such and not
// as a huge difference. Binary mode keeps the line ends as stored, which the byte-exact
// comparisons need.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The path starts from the VL_SOURCE_DIR macro and not from the test's temporary directory: golden
// files are read from the source tree and nothing here writes them.
std::string golden_path(std::string_view file) {
  return std::string(VL_SOURCE_DIR) + "/libs/vl_agent/tests/golden/" + std::string(file);
}

TEST(AgentCatalogue, FortyNineToolsInTheirOrder) {
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  ASSERT_TRUE(catalogue.is_array());
  const pj::Array& tools = catalogue.as_array();
  // Fatal on purpose: the loop below indexes kNames with the catalogue's positions, and a fiftieth
  // tool would read past the end of the array.
  ASSERT_EQ(tools.size(), 49u);
  // The views point into the strings of `catalogue`, which is const and outlives the loop, so no
  // copies are needed.
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const std::string_view name = tools[i].find("name")->as_string();
    EXPECT_EQ(name, kNames[i]) << "position " << i + 1;
    // insert reports false in `second` when the name is already in the set, which is how a
    // repeated tool is found.
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
  }
  EXPECT_EQ(tools.front().find("name")->as_string(), "get_project");
  // Index 25 is the first item tool, right after the 25 project tools, and index 36 (25 + 11) the
  // first layer tool. Together with the first and last names these pin the seams between the
  // parts, even if kNames is edited along with the catalogue.
  EXPECT_EQ(tools[25].find("name")->as_string(), "add_mask");
  EXPECT_EQ(tools[36].find("name")->as_string(), "add_title");
  EXPECT_EQ(tools.back().find("name")->as_string(), "remove_chapter");

  // The builders' parts, in the catalogue's order.
  EXPECT_EQ(vl_agent::tools::project_tool_definitions().size(), 25u);
  // The sizes must add up to the whole: 25 + 11 + 8 + 5 = 49. A tool added to one builder changes
  // its count here, the total above and kNames.
  EXPECT_EQ(vl_agent::items::item_tool_definitions().size(), 11u);
  EXPECT_EQ(vl_agent::layers::tool_definitions().size(), 8u);
  EXPECT_EQ(vl_agent::chapters::tool_definitions().size(), 5u);
  // Building the catalogue a second time must give an equal value, so the result may not depend on
  // earlier calls.
  EXPECT_EQ(vl_agent::tools::tool_catalogue(), catalogue);
}

TEST(AgentCatalogue, EveryDefinitionHasNameDescriptionAndAnObjectSchema) {
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  // Compared as a vector, so the order of the three keys counts as well as their presence.
  const std::vector<std::string> kDefinitionKeys = {"name", "description", "input_schema"};
  for (const pj::Value& t : catalogue.as_array()) {
    SCOPED_TRACE(t.find("name")->as_string());
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(vl_agent::testing::object_keys(t), kDefinitionKeys);
    EXPECT_TRUE(t.find("name")->is_string());
    EXPECT_TRUE(t.find("description")->is_string());
    // Several descriptions hold characters outside ASCII, such as dashes and arrows, so a badly
    // encoded one is possible and would be caught here.
    EXPECT_TRUE(vl::unicode::is_valid_utf8(t.find("description")->as_string()));
    const pj::Value& schema = *t.find("input_schema");
    ASSERT_TRUE(schema.is_object());
    const std::string text = pj::print_compact(schema);
    // Comparing the printed start checks three things at once: `type` comes first, `properties`
    // second, and the latter is an object. The prefix ends at the opening brace, so a tool without
    // parameters, whose text goes on with a closing brace, passes too.
    EXPECT_TRUE(text.starts_with(R"({"type":"object","properties":{)")) << text;
    // A tool with no mandatory parameter leaves `required` out altogether; an empty list is
    // refused.
    const pj::Value* required = schema.find("required");
    if (required) {
      EXPECT_FALSE(required->as_array().empty());
    }
    // With `type` and `properties` already established, a count of two, or three with `required`,
    // leaves no room for another keyword at the top level. A top-level `description`, say, would
    // make the count one too high.
    EXPECT_EQ(vl_agent::testing::object_keys(schema).size(), required ? 3u : 2u);
  }
  // Serialised, too, each definition begins with its name.
  for (const pj::Value& t : catalogue.as_array())
    EXPECT_TRUE(pj::print_compact(t).starts_with(R"({"name":")"));
}

// Walks a schema: every key one of the nine keywords, "type" first, types from the list (a pair
// only with "null" second, or boolean-or-number), enums of texts, counts as JSON integers.
void check_schema(const pj::Value& schema, const std::string& where) {
  // Traces stack up through the recursion, so a failure deep in a schema prints each enclosing
  // path as well, for example add_mask and then add_mask/areas.
  SCOPED_TRACE(where);
  static const std::set<std::string_view> kKeywords = {"type",  "properties", "required", "description", "enum",
                                                       "items", "minItems",   "maxItems", "minimum"};
  static const std::set<std::string_view> kTypes = {"string", "number", "integer", "boolean", "array", "object"};
  // A fatal assertion leaves only this call. The caller goes on with the next sibling, so one
  // malformed subschema does not hide the others.
  ASSERT_TRUE(schema.is_object());
  const pj::Object& o = schema.as_object();
  if (o.empty()) return;  // the empty schema of a patch operation's value
  // Index 0 exists because the empty object has already returned above.
  EXPECT_EQ(o.at(0).key, "type");
  for (const pj::Member& m : o) {
    EXPECT_TRUE(kKeywords.contains(m.key)) << "keyword " << m.key;
    if (m.key == "type") {
      if (m.value.is_string()) {
        EXPECT_TRUE(kTypes.contains(m.value.as_string())) << m.value.as_string();
      } else {
        ASSERT_TRUE(m.value.is_array());
        // Comparing the printed pair fixes the order too: ["null","string"] would fail although
        // JSON Schema gives it the same meaning.
        const std::string pair = pj::print_compact(m.value);
        EXPECT_TRUE(pair == R"(["string","null"])" || pair == R"(["object","null"])" || pair == R"(["boolean","number"])")
            << pair;
      }
    } else if (m.key == "properties") {
      // The keys under `properties` are parameter names, not keywords, so they are not looked up
      // in kKeywords; only their values are walked. That is why add_layout may have a parameter
      // that is itself called `type`.
      for (const pj::Member& p : m.value.as_object()) check_schema(p.value, where + "/" + p.key);
    } else if (m.key == "items") {
      // The item schema is walked as a single schema, and its path gets a pair of brackets, as in
      // add_mask/areas[].
      check_schema(m.value, where + "[]");
    } else if (m.key == "enum") {
      EXPECT_FALSE(m.value.as_array().empty());
      for (const pj::Value& e : m.value.as_array()) EXPECT_TRUE(e.is_string());
    } else if (m.key == "required") {
      for (const pj::Value& r : m.value.as_array()) {
        ASSERT_TRUE(r.is_string());
        // A name listed as mandatory must also be described under `properties` of the same object,
        // at whatever depth that object sits. JSON Schema itself would accept an undescribed name,
        // so the validator run further down would not notice a misspelt one.
        EXPECT_TRUE(o.get("properties")->as_object().contains(r.as_string())) << r.as_string();
      }
    } else if (m.key == "description") {
      EXPECT_TRUE(m.value.is_string());
    } else {
      // What is left of the permitted keywords is minItems, maxItems and minimum. A fractional
      // bound such as 0.5 fails here, so a limit of that kind has to be told in a description
      // instead. An unknown keyword lands here too, after its failure above.
      EXPECT_TRUE(m.value.is_u64()) << m.key << " is no JSON integer";
    }
  }
}

TEST(AgentCatalogue, OnlyTheNineKeywords) {
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  // The walk starts with the tool's name as its path, so every failure message begins with the
  // tool it belongs to.
  for (const pj::Value& t : catalogue.as_array())
    check_schema(*t.find("input_schema"), std::string(t.find("name")->as_string()));
}

TEST(AgentCatalogue, ToolsWithoutRequiredAndWithoutProperties) {
  // Fourteen tools can be called with an empty object. Four of them take no parameters at all and
  // are listed again below; the other ten have parameters that are all optional.
  const std::set<std::string_view> kWithoutRequired = {
      "get_project", "get_transcript", "get_activity", "get_motion",   "get_config", "add_auto_zooms", "get_options",
      "favorite_music", "transcribe",  "open_export",  "undo_answers", "remove",     "set_music",      "get_chapters"};
  const std::set<std::string_view> kWithoutProperties = {"get_project", "get_options", "open_export", "get_chapters"};
  std::set<std::string_view> without_required, without_properties;
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  for (const pj::Value& t : catalogue.as_array()) {
    const pj::Value& schema = *t.find("input_schema");
    if (!schema.find("required")) without_required.insert(t.find("name")->as_string());
    if (schema.find("properties")->as_object().empty()) without_properties.insert(t.find("name")->as_string());
  }
  // Whole sets are compared, so the test fails both when a listed tool gains a mandatory parameter
  // and when an unlisted one loses its last.
  EXPECT_EQ(without_required, kWithoutRequired);
  EXPECT_EQ(without_properties, kWithoutProperties);
}

TEST(AgentCatalogue, EachToolHasItsOwnCopyOfASharedSchema) {
  // Each row: a tool whose copy of a shared piece is changed, and another tool's copy of the
  // same piece, which must stay as the builders made it.
  const struct {
    std::string_view changed_tool;
    // The key lists are temporaries that live as long as `cases` because the rows are aggregates
    // initialized in place. Giving this struct a constructor would end that and leave the lists
    // dangling.
    std::initializer_list<std::string_view> changed_path;
    std::string_view other_tool;
    std::initializer_list<std::string_view> other_path;
  } cases[] = {
      {"add_mask", {"input_schema", "properties", "areas", "items"}, "update_mask", {"input_schema", "properties", "areas", "items"}},
      {"add_title", {"input_schema", "properties", "position"}, "update_clip", {"input_schema", "properties", "position"}},
      {"add_overlay", {"input_schema", "properties", "rect"}, "update_clip", {"input_schema", "properties", "rect"}},
      {"add_title", {"input_schema", "properties", "anim_in"}, "add_title", {"input_schema", "properties", "anim_out"}},
      {"add_title", {"input_schema", "properties", "content"}, "update_clip", {"input_schema", "properties", "content"}},
      {"set_chapters", {"input_schema", "properties", "chapters", "items"}, "add_chapter", {"input_schema"}},
      {"add_layout", {"input_schema", "properties", "type"}, "update_layout", {"input_schema", "properties", "type"}},
      {"add_narration", {"input_schema", "properties", "voice"}, "update_narration", {"input_schema", "properties", "voice"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.changed_tool) + " against " + std::string(c.other_tool));
    pj::Value catalogue = vl_agent::tools::tool_catalogue();
    // Built before anything is changed and kept apart from `catalogue`. It shows whether a change
    // reaches beyond its own catalogue, for instance through a piece that the builders keep and
    // hand out again.
    const pj::Value fresh = vl_agent::tools::tool_catalogue();
    const std::string other_before = pj::print_compact(at(tool(catalogue, c.other_tool), c.other_path));
    // The two copies must start out equal. Otherwise the row would not be about a shared piece,
    // and the last comparison, which uses the other tool's text for the changed tool, would mean
    // nothing.
    EXPECT_EQ(other_before, pj::print_compact(at(tool(catalogue, c.changed_tool), c.changed_path)));

    // The lookup helpers return const references, but `catalogue` itself is not const, so casting
    // the const away and writing through the reference is allowed.
    pj::Value& changed = const_cast<pj::Value&>(at(tool(catalogue, c.changed_tool), c.changed_path));
    changed.as_object().insert("description", "changed");
    changed.as_object().insert("type", "changed");

    // Two levels of independence: first the other tool in the same catalogue, then the changed
    // tool's own piece in the separately built one. Both must still print as they did before the
    // change.
    EXPECT_EQ(pj::print_compact(at(tool(catalogue, c.other_tool), c.other_path)), other_before);
    EXPECT_EQ(pj::print_compact(at(tool(fresh, c.changed_tool), c.changed_path)), other_before);
  }
}

// The definitions `from` to `to` (1-based, inclusive) as an array.
pj::Value slice(const pj::Value& catalogue, std::size_t from, std::size_t to) {
  // Turns the 1-based, inclusive range into iterators: slice(catalogue, 37, 49) takes indexes 36
  // to 48, which is 13 definitions. The bounds are not checked, so `from` must be at least 1 and
  // `to` no more than the catalogue's size. The elements are copied, so the result does not depend
  // on `catalogue`.
  const pj::Array& tools = catalogue.as_array();
  return pj::Array(tools.begin() + static_cast<std::ptrdiff_t>(from - 1), tools.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(AgentCatalogue, TitleOverlayCardAndChapterToolsByteExact) {
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  const std::string expected = read_text(golden_path("layer_and_chapter_tools.json"));
  ASSERT_FALSE(expected.empty());
  // The golden file ends with a line break that the printer does not write, hence the appended
  // one. Since the printed text is compared, a different key order or indentation fails as well as
  // a different value.
  EXPECT_EQ(pj::print_pretty(slice(catalogue, 37, 49)) + "\n", expected);

  // The stated byte lengths of the quoted texts.
  const struct {
    std::string_view tool;
    std::initializer_list<std::string_view> path;
    // Bytes are UTF-8 bytes and characters are Unicode scalar values. Equal numbers mean pure
    // ASCII text; 25 against 23 means two bytes beyond one per character, which is what a single
    // three-byte character adds.
    std::size_t bytes;
    std::size_t characters;
  } lengths[] = {
      {"add_title_card", {"description"}, 388, 388},
      {"remove_title_card", {"description"}, 99, 99},
      {"set_format", {"description"}, 626, 625},
      {"set_transition", {"description"}, 323, 323},
      {"add_title_card", {"input_schema", "properties", "duration_ms", "description"}, 25, 23},
      {"set_transition", {"input_schema", "properties", "duration_ms", "description"}, 23, 21},
      {"add_overlay", {"input_schema", "properties", "svg", "description"}, 140, 138},
      {"add_zoom", {"input_schema", "properties", "level", "description"}, 143, 137},
  };
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.tool);
    // A view into `catalogue`, not a copy, so both lengths are taken from the text exactly as the
    // tool carries it.
    const std::string_view text = at(tool(catalogue, l.tool), l.path).as_string();
    EXPECT_EQ(text.size(), l.bytes);
    EXPECT_EQ(vl::unicode::scalar_count(text), l.characters);
  }
  // The content text holds a backslash and an n, not a line break.
  EXPECT_NE(pj::print_compact(tool(catalogue, "add_title")).find(R"(The title; \\n starts)"), std::string::npos);
}

TEST(AgentCatalogue, ProjectAndItemToolSchemas) {
  // The schemas of tools 1-36 as written down from their definitions; the voice text, which
  // both narration tools carry, is checked on its own below.
  pj::Value catalogue = vl_agent::tools::tool_catalogue();
  const std::string voice = std::string(at(tool(catalogue, "add_narration"), {"input_schema", "properties", "voice", "description"}).as_string());
  // Both narration tools must carry the identical voice text. This lets the text be checked once,
  // on add_narration, and be taken out of both schemas below.
  EXPECT_EQ(at(tool(catalogue, "update_narration"), {"input_schema", "properties", "voice", "description"}).as_string(), voice);
  pj::Array schemas;
  // Kept in a named variable because the loop runs over a reference to its inside; calling
  // as_array on the temporary within the loop header would leave that reference dangling.
  const pj::Value first_tools = slice(catalogue, 1, 36);
  for (const pj::Value& t : first_tools.as_array()) {
    // A copy, so that the voice text can be removed from it while the const slice stays as it is.
    pj::Value schema = *t.find("input_schema");
    // get gives null for a tool without a `voice` parameter, and its schema is then left
    // untouched. Where there is one, only its description goes; its type and its place among the
    // properties are still compared.
    if (pj::Value* v = schema.as_object().get("properties")->as_object().get("voice")) v->as_object().remove("description");
    // Only name and schema go into the comparison. The descriptions of these 36 tools are covered
    // by the two description tests below, 24 through their facts and 12 word for word.
    schemas.push_back(pj::Object{{"name", *t.find("name")}, {"input_schema", std::move(schema)}});
  }
  const std::string expected = read_text(golden_path("project_and_item_tool_schemas.json"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(pj::print_pretty(pj::Value(std::move(schemas))) + "\n", expected);
}

// The facts a description written by content must carry, in their order, and its stated
// length in characters (within 15 %) and in bytes beyond that (its non-ASCII characters).
struct Facts {
  std::string_view tool;
  std::size_t characters;
  // Exact, unlike the length. For add_narration it is 10: the arrow and the three dashes among its
  // facts take three bytes each and so give 8, and the other 2 come from the rest of its text.
  std::size_t extra_bytes;
  // The same fact may be listed twice and must then occur twice: search_music names use_music both
  // early on and again after the list of result fields.
  std::vector<std::string_view> facts;
};

void check_facts(std::string_view text, const Facts& f) {
  const double length = static_cast<double>(vl::unicode::scalar_count(text));
  // The wording may change within the tolerance: a stated 302 characters accepts 257 to 347.
  EXPECT_NEAR(length, static_cast<double>(f.characters), 0.15 * static_cast<double>(f.characters));
  EXPECT_EQ(text.size() - vl::unicode::scalar_count(text), f.extra_bytes);
  std::size_t from = 0;
  for (std::string_view fact : f.facts) {
    // Each search starts behind the previous hit, which enforces the order and keeps two facts
    // from being satisfied by the same words. Taking the earliest hit leaves the most text for the
    // facts that follow.
    const std::size_t found = text.find(fact, from);
    EXPECT_NE(found, std::string_view::npos) << "missing, or out of order: " << fact;
    // After a miss the position stays where it was, so one absent fact is reported alone and does
    // not make all later ones fail.
    if (found != std::string_view::npos) from = found + fact.size();
  }
}

TEST(AgentCatalogue, DescriptionsCarryTheirFacts) {
  const std::vector<Facts> cases = {
      {"get_project", 302, 0, {"duration", "clips", "speed", "zooms", "masks", "camera layouts", "voice-overs", "transcript",
                               "milliseconds on the timeline", "null times", "before editing", "by hand"}},
      {"get_transcript", 326, 0, {"word by word", "[start_ms, end_ms, text]", "pauses", "0.7 s", "cut", "filler words",
                                  "silences", "retakes", "no transcript", "Captions panel"}},
      {"get_activity", 368, 0, {"mouse and keyboard log", "[start_ms, end_ms, keys]", "clicks", "idle", "2.5 s", "timeline",
                                "\"the typing part\"", "\"where nothing happens\"", "\"the clicks\"", "iPhone",
                                "get_motion", "view_frames"}},
      {"get_motion", 322, 0, {"measured from the video itself", "every recording", "still", "small", "typing", "large",
                              "scrolling", "switching windows", "cheap", "view_frames"}},
      {"view_frames", 274, 0, {"stills", "timeline times", "at most 8", "images", "get_motion", "a few frames"}},
      {"get_config", 265, 2, {"JSON", "background", "padding", "corners", "shadow", "cursor", "camera", "captions", "audio",
                              "animations", "output aspect ratio", "\u2026", "`path`", "JSON pointer", "\"/config\"",
                              "patch_project"}},
      {"cut", 216, 0, {"time ranges", "recorded audio", "before this call", "every range", "together", "cut repeatedly",
                       "earlier"}},
      {"add_zoom", 282, 2, {"at least 0.5 s", "cannot overlap", "change or remove", "follows the cursor", "clicks",
                            "target {x, y}", "0\u20131", "0,0 at the top left"}},
      {"add_auto_zooms", 232, 0, {"mouse clicks", "typing", "automatic zoom button", "replaces the existing zooms",
                                  "keep_existing", "true", "fit between"}},
      {"patch_project", 384, 0, {"project.json", "JSON Patch", "replace", "add", "remove", "JSON pointer", "value",
                                 "/config", "other tools", "source times", "milliseconds into the recording",
                                 "not timeline times", "rejected", "valid project"}},
      {"get_options", 395, 0, {"wallpapers", "gradients", "music tracks", "favorite: true", "Jamendo", "favoriteMusic",
                               "cursor sets", "camera looks", "LUTs", "presets", "recorded audio tracks", "project paths",
                               "ranges", "before you change a setting"}},
      {"search_photos", 223, 0, {"Unsplash", "background photo", "id", "description", "photographer", "main colour",
                                 "use_photo", "empty query", "popular wallpapers"}},
      {"use_photo", 247, 0, {"Unsplash", "search_photos", "background", "credit line", "photographer",
                             "always give it to the user", "video's description"}},
      {"search_music", 828, 0, {"Jamendo", "Creative Commons", "favourites", "get_options favoriteMusic", "use_music",
                                "favorite: true", "get_options music", "set_music", "do not search", "no favourite fits",
                                "get_options music", "CC BY", "commercial", "credited",
                                "id, name, artist, length in seconds and licence", "use_music", "\"calm piano\"",
                                "\"upbeat corporate\"", "empty query", "this month's popular tracks", "instrumental",
                                "default true", "vocals"}},
      {"use_music", 347, 0, {"Jamendo", "get_options favoriteMusic", "search_music", "background music for the whole video",
                             "set_music", "never as a voice-over", "credit line", "licence", "always give it to the user",
                             "video's description"}},
      {"favorite_music", 455, 2, {"favourites", "Audio \u2192 Favorites", "every project", "favorite: false",
                                  "like the music", "keep, save or favourite", "track out", "playing now",
                                  "get_options music", "Jamendo id", "favoriteMusic", "search_music", "set_music",
                                  "does not change the video"}},
      {"import_file", 288, 0, {"path on this computer", "background image", "music", "camera look", ".cube LUT",
                               "HTTPS link", "MP3, M4A, AAC, WAV, OGG, FLAC or AIFF", "downloaded"}},
      {"transcribe", 244, 2, {"on this computer", "Captions \u2192 Generate transcript", "background", "a minute or more",
                              "replaces an existing transcript", "ask again"}},
      {"undo_answers", 443, 0, {"earlier answers", "this chat", "`count`", "default 1", "all: true", "first",
                                "\"undo that\"", "\"undo all your changes\"", "\"go back to how it was\"", "one by one",
                                "by hand", "undone too", "say so", "answersToUndo"}},
      {"set_audio_detached", 275, 0, {"microphone and system audio", "split, moved, sped up, muted or deleted",
                                      "update_audio", "split", "id", "relink", "detached false",
                                      "follows the video clips", "dropped"}},
      {"update_audio", 427, 0, {"get_project", "detached audio clip", "music part", "voice-over", "start_ms", "volume",
                                "0 to 2", "1 = as recorded", "muted", "speed", "0.25 to 16", "boost_db",
                                "0, 6, 12 or 18 dB", "limiter", "that clip only", "disabled", "duration_ms", "fade_in_ms",
                                "fade_out_ms", "track", "get_options music"}},
      {"add_narration", 2832, 10,
       {"on this computer", "start_ms", "captions", "narration language", "translate", "one call per passage",
        "take's end", "within the part of the video", "am_fenrir male", "am_michael male", "am_puck male",
        "af_heart female", "af_bella female", "af_nicole female", "Narration panel", "get_options narrationVoice",
        "leave voice out", "never choose a voice", "\"studio quality\"", "\"a female voice\"", "ElevenLabs",
        "el_eric male", "el_brian male", "el_george male British", "el_daniel male British", "el_sarah female",
        "el_matilda female", "el_alice female British", "el_jessica female", "every language", "get_options cloudVoices",
        "voice, name, female, style and language", "native narrator", "only when asked", "studio true",
        "cloned by ElevenLabs", "language", "\"es\", \"fr\", \"de\", \"ja\"", "narrationLanguage", "English",
        "another language", "Only ElevenLabs voices read languages other than English", "get_options myVoices",
        "free on this computer", "by name", "my_voice", "without a name", "Narration \u2192 My voice", "0.7 GB",
        "slower", "speed out", "whole video", "0.7\u20131.3", "1 being normal", "0.7\u20131.2", "330 MB", "a minute",
        "set_music volume 0.2\u20130.3"}},
      {"update_narration", 500, 0, {"same place", "new text", "voice", "speed", "language", "leave out stays",
                                    "Narration panel's", "get_project", "aiVoice", "microphone", "another voice",
                                    "once per take"}},
      {"set_music", 250, 0, {"whole video", "get_options music", "import_file", "use_music", "null for no music",
                             "0 to 1", "0.2 to 0.3", "muted", "replaces the music parts' own tracks"}},
  };
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  for (const Facts& f : cases) {
    SCOPED_TRACE(f.tool);
    check_facts(tool(catalogue, f.tool).find("description")->as_string(), f);
  }
  SCOPED_TRACE("the voice text");
  // This text was taken out of the golden comparison above, so here its length and facts are what
  // is checked. A stated 374 characters accepts 318 to 430, and no byte beyond that means it must
  // be plain ASCII.
  check_facts(at(tool(catalogue, "add_narration"), {"input_schema", "properties", "voice", "description"}).as_string(),
              {"voice", 374, 0,
               {"lists above", "get_options myVoices", "its name", "my_voice", "Narration panel", "\"Heart\"", "\"Eric\"",
                "Leave it out", "different voice", "get_options narrationVoice"}});
}

TEST(AgentCatalogue, QuotedDescriptionsOfTheProjectAndItemTools) {
  // The short descriptions are fixed word for word, so any rewording has to be made here too. None
  // of these tools appears among the facts above.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"set_speed",
       "Play a range at a different speed (2 = twice as fast, 0.5 = slow motion; 0.25 to 16). The clips are split at the "
       "range's edges. Use start_ms 0 and the duration for the whole video."},
      {"split",
       "Split in two at a time: the video clip there (a cut point without removing anything), or with id an audio clip, "
       "music part or voice-over."},
      {"update_zoom",
       "Change a zoom from get_project: its range, level, target (null to follow the cursor again), disabled, or instant "
       "(no ease in and out)."},
      {"apply_preset", "Apply one of the user's saved presets (names from get_options presets) to the project's look."},
      {"open_export", "Open the export dialog so the user can export the video."},
      {"seek", "Move the editor's playhead, e.g. to show the user a moment you changed."},
      {"add_mask",
       "Blur part of the screen (passwords, emails, private details) or highlight it (everything else is dimmed) over a "
       "range."},
      {"update_mask",
       "Change a mask from get_project: range, kind, areas (replaces them), blur 4\u2013100, dim 0\u20131 (highlight), "
       "disabled."},
      {"add_layout",
       "Use a different camera layout over a range (the rest of the video keeps /config/defaultLayout). Only matters when "
       "a camera was recorded."},
      {"update_layout", "Change a camera layout from get_project: range, type, disabled."},
      {"remove",
       "Delete items by id (zooms, masks, camera layouts, voice-overs, music parts, audio clips, titles, overlays), or "
       "every item of one kind."},
      {"add_music",
       "Music over a range only (another part when there is music already). Without track it plays the project's music; "
       "with one, that track."},
  };
  const pj::Value catalogue = vl_agent::tools::tool_catalogue();
  for (const auto& [name, text] : cases) EXPECT_EQ(tool(catalogue, name).find("description")->as_string(), text) << name;
}

TEST(AgentCatalogue, EveryInputSchemaIsValidJsonSchema) {
  // Debian's python with its jsonschema package (scripts/deps/vl_agent.txt), never another
  // python on PATH: the check must be the same on every machine.
  const std::string script =
      "import json, sys\n"
      "from jsonschema import Draft202012Validator\n"
      "tools = json.load(sys.stdin if len(sys.argv) < 2 else open(sys.argv[1]))\n"
      "for t in tools:\n"
      "    Draft202012Validator.check_schema(t['input_schema'])\n"
      "print(len(tools), 'valid')\n";
  // The catalogue goes to the script as a file, named by its one argument. Without an argument the
  // script would read standard input.
  const std::string dir = std::string(VL_TEST_TMP) + "/catalogue";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/catalogue.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement. Held in a
  // variable, it could still have unwritten data when python opens the file.
  std::ofstream(file, std::ios::binary) << pj::print_compact(vl_agent::tools::tool_catalogue());

  auto run = vl_platform::run_to_completion({"/usr/bin/python3", {"-c", script, file}});
  // A process that could not be started is an error of its own and has no exit code, so this must
  // be settled before the result is read.
  ASSERT_TRUE(run) << run.error().message();
  EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
  // check_schema raises on the first invalid schema, which ends the script with a nonzero code
  // before it prints. This line therefore shows that the loop got through all 49 tools.
  EXPECT_EQ(run->stdout_bytes, "49 valid\n");

  // The check does refuse a schema that is not valid.
  std::ofstream(file, std::ios::binary) << R"([{"input_schema": {"type": "object", "properties": {"a": {"type": "text"}}}}])";
  // Opening the file for writing again has emptied it, so nothing of the longer catalogue is left
  // behind. It now holds one tool whose parameter has the type "text", which JSON Schema does not
  // know. As the same command has just succeeded, the refusal comes from the schema and not from
  // the setup.
  auto refused = vl_platform::run_to_completion({"/usr/bin/python3", {"-c", script, file}});
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->exit_code, 0u);
}

}  // namespace
