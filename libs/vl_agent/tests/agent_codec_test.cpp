// The agent's document road beside the package's text road: every input reads to the same
// record or fails with the same message on both, and the document of a project reads back as
// that project.

#include "vl_agent/project_document.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/file_io.h"
#include "vl_project/new_items.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/tracks.h"
#include "object_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace pj = vl_json;
using vl_project::Config;
using vl_project::Project;
using vl_project::Scene;

// Text that does not parse records a test failure and yields a default value instead of reading an
// empty result, so the caller's loop can go on to its next case.
pj::Value parse(std::string_view text) {
  auto v = pj::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : pj::Value();
}

// The outcome of one road: the record, or the failure's message alone.
template <class R>
struct Outcome {
  // Set when the read succeeded and empty when it failed; expect_same compares this presence on
  // both roads before it looks at the contents.
  std::optional<R> record;
  // Empty beside a record. On failure it holds the error's wording without its position, which is
  // kept out so that an error found in text can equal one found in a parsed value.
  std::string message;
};

// Takes the result by value so that the record can be moved out of it. Both roads return the same
// result type and go through here, which makes their outcomes directly comparable.
template <class R>
Outcome<R> outcome(vl::Result<R, pj::Error> r) {
  if (r) return {std::move(*r), ""};
  return {std::nullopt, r.error().message};
}

// The package reads its files straight from text; the agent reads the parsed document.
template <class R>
Outcome<R> package_read(const std::string& text) {
  // Nothing is parsed into a value first: the record is read from the reader itself, so number
  // forms, key order and array lengths are judged on the raw text.
  pj::TextReader reader(text);
  return outcome(pj::read_record_text<R>(reader));
}

// The one difference of the roads, a rule of the file format: in text, elements past an array
// form's last field are "trailing characters" (with the position), where a value names the length.
std::string text_road_message(const std::string& value_message) {
  // The check is on the ending because the length varies: "invalid length 3, expected fewer
  // elements in array" and the same message with 5 both become "trailing characters". A list that
  // is too short, such as "invalid length 1, expected struct Point with 2 elements", passes
  // through unchanged.
  return value_message.ends_with("expected fewer elements in array") ? "trailing characters" : value_message;
}

// The order of the first two arguments matters: only the agent's message is translated before the
// comparison, so swapping them would break each case with too many array elements. The expected
// error is likewise given in the agent's wording, and a null one means that the input must read.
template <class R>
void expect_same(const Outcome<R>& agent, const Outcome<R>& package, const char* expected_error) {
  EXPECT_EQ(text_road_message(agent.message), package.message);
  // Equal messages alone would not prove equal outcomes, since a failure with an empty message
  // would look like a success.
  EXPECT_EQ(agent.record.has_value(), package.record.has_value());
  // The records are compared only when both exist; when one is absent, the presence check above
  // has already recorded the failure and there is nothing to dereference.
  if (agent.record && package.record) {
    EXPECT_TRUE(*agent.record == *package.record);
  }
  // Agreement of the roads is not enough, because both could be wrong in the same way; this part
  // pins the outcome itself to the table.
  if (expected_error) {
    EXPECT_FALSE(agent.record);
    EXPECT_EQ(agent.message, expected_error);
  } else {
    EXPECT_TRUE(agent.record) << agent.message;
  }
}

// These element texts are left without their closing brace so that list() can add members before
// it closes them. They hold just the keys their element needs to read, and
// SceneDefaultsAndKeptKeys relies on that: a further member added here would hide the default it
// checks.
const std::string kZoom = R"({"id":"z","zoom":2,"type":"manual","sourceStartMs":0,"sourceEndMs":1000)";
const std::string kLayout = R"({"id":"l","sourceStartMs":0,"sourceEndMs":1,"type":"screen-only")";
const std::string kMask = R"({"id":"m","sourceStartMs":0,"sourceEndMs":1,"type":"highlight")";
const std::string kVoice = R"({"id":"v","sourceStartMs":0,"voiceoverDurationMs":1,"fileName":"a.wav")";
const std::string kSlice =
    R"({"id":"x","timeScale":1,"sourceStartMs":0,"sourceEndMs":1,"volume":1,"systemAudioVolume":1,)"
    R"("externalDeviceAudioVolume":1,"hideCursor":false,"disableSmoothMouseMovement":false)";

// A scene of type, id and name with `more` members after them.
std::string scene(const std::string& more = "") {
  // The comma is added here, so `more` must start with a key and not with a comma.
  // scene("\"index\":3") ends in "name":"Scene","index":3}.
  return R"({"type":"recording","id":"s1","name":"Scene")" + (more.empty() ? "" : "," + more) + "}";
}
// Gives one member without braces around it, ready for scene(). Unlike there, `more` must bring
// its own leading comma: list("zooms", kZoom, ",\"isDisabled\":1") ends in
// "sourceEndMs":1000,"isDisabled":1}]. Several lists are joined by the caller with commas between
// them.
std::string list(const char* key, const std::string& open_element, const std::string& more = "") {
  return std::string("\"") + key + "\":[" + open_element + more + "}]";
}

// One scene document and what reading it must give. The same text feeds both roads, so a case
// needs only one expected message, the agent's.
struct SceneCase {
  // Owned text, because most cases are put together at run time by scene() and list().
  std::string text;
  const char* error;  // null: reads
};

// Built on the first call and then shared. The number cases sit on the borders: 4294967295 is the
// largest u32 and reads, 4294967296 is one past it and fails, and 3.0 fails although its value is
// whole, because the written form decides. The blur of 9007199254740993 is 2^53 + 1, which a
// double cannot hold exactly, so both roads have to round it to the same number. A new case must
// keep the error in the value road's wording, even where the text road says "trailing characters".
const std::vector<SceneCase>& scene_cases() {
  static const std::vector<SceneCase> cases = {
      // Defaults and the required keys in declared order.
      {scene(), nullptr},
      {"{}", "missing field `type`"},
      {R"({"type":"recording"})", "missing field `id`"},
      {R"({"type":"recording","id":"s1"})", "missing field `name`"},
      // The u32 rules.
      {scene(R"("index":3)"), nullptr},
      {scene(R"("index":4294967295)"), nullptr},
      {scene(R"("index":3.0)"), "invalid type: floating point `3.0`, expected u32"},
      {scene(R"("index":2e0)"), "invalid type: floating point `2.0`, expected u32"},
      {scene(R"("index":-1)"), "invalid value: integer `-1`, expected u32"},
      {scene(R"("index":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
      {scene(R"("index":null)"), "invalid type: null, expected u32"},
      {scene(R"("index":"3")"), "invalid type: string \"3\", expected u32"},
      {scene(list("layouts", kLayout, R"(,"version":0)")), nullptr},
      {scene(list("voiceOvers", kVoice, R"(,"vlLayer":-2)")), "invalid value: integer `-2`, expected u32"},
      // Lists and their elements.
      {scene(R"("zooms":null)"), "invalid type: null, expected a sequence"},
      {scene(R"("zooms":{})"), "invalid type: map, expected a sequence"},
      {scene(R"("zooms":[1])"), "invalid type: integer `1`, expected struct Zoom"},
      {scene(R"("slices":[[1]])"), "invalid type: sequence, expected struct Slice"},
      {scene(R"("masks":["m"])"), "invalid type: string \"m\", expected struct Mask"},
      {scene(R"("zooms":[],"slices":[],"layouts":[],"masks":[],"voiceOvers":[])"), nullptr},
      // Zooms: null rules and the point's array form.
      {scene(list("zooms", kZoom)), nullptr},
      {scene(R"("zooms":[{"id":"z","sourceStartMs":0,"sourceEndMs":1}])"), "missing field `zoom`"},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":null)")), nullptr},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":[0.5,0.25])")), nullptr},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":{"x":0.5,"y":0.25,"z":1})")), nullptr},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":[1])")), "invalid length 1, expected struct Point with 2 elements"},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":[])")), "invalid length 0, expected struct Point with 2 elements"},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":[1,2,3])")), "invalid length 3, expected fewer elements in array"},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":[true,2,3])")), "invalid type: boolean `true`, expected f64"},
      {scene(list("zooms", kZoom, R"(,"manualTargetPoint":{"x":0.5})")), "missing field `y`"},
      {scene(list("zooms", kZoom, R"(,"loupeOptions":false)")), nullptr},
      {scene(list("zooms", kZoom, R"(,"loupeOptions":null)")), nullptr},
      {scene(list("zooms", kZoom, R"(,"presentation":7)")), "invalid type: integer `7`, expected a string"},
      {scene(list("zooms", kZoom, R"(,"presentation":"")")), nullptr},
      {scene(list("zooms", kZoom, R"(,"isDisabled":1)")), "invalid type: integer `1`, expected a boolean"},
      {scene(list("masks", kMask, R"(,"blur":9007199254740993,"highlightMaskOpacity":-3)")), nullptr},
      // A failing element comes before the scene's own missing keys.
      {R"({"type":"recording","id":"s1","zooms":[{"id":"z","zoom":2,"type":"t","sourceStartMs":0}]})",
       "missing field `sourceEndMs`"},
      // Layouts, masks and the rectangle's array form.
      {scene(list("layouts", kLayout, R"(,"cameraOverlay":null)")), "invalid type: null, expected a map"},
      {scene(list("layouts", kLayout, R"(,"splitScreen":{"b":[1,2.0],"a":null})")), nullptr},
      {scene(list("masks", kMask)), nullptr},
      {scene(list("masks", kMask, R"(,"blur":null)")), "invalid type: null, expected f64"},
      {scene(list("masks", kMask, R"(,"bounds":[[0,0,1,1],{"x":0,"y":0,"width":1,"height":1}])")), nullptr},
      {scene(list("masks", kMask, R"(,"bounds":[[0,0,1]])")), "invalid length 3, expected struct Rect with 4 elements"},
      {scene(list("masks", kMask, R"(,"bounds":[[0,0,1,1,1]])")), "invalid length 5, expected fewer elements in array"},
      {scene(list("masks", kMask, R"(,"bounds":[{"x":0,"y":0,"width":1}])")), "missing field `height`"},
      {scene(list("masks", kMask, R"(,"bounds":[null])")), "invalid type: null, expected struct Rect"},
      // Voice-overs.
      {scene(list("voiceOvers", kVoice)), nullptr},
      {scene(R"("voiceOvers":[{"id":"v","sourceStartMs":0}])"), "missing field `voiceoverDurationMs`"},
      {scene(list("voiceOvers", kVoice, R"(,"attachMode":null)")), "invalid type: null, expected a string"},
      {scene(list("voiceOvers", kVoice, R"(,"source":{"type":"kokoro","voiceId":"af_heart"})")), nullptr},
      {scene(list("voiceOvers", kVoice, R"(,"source":null,"hideRecording":false)")), nullptr},
      {scene(list("voiceOvers", kVoice, R"(,"vlBoostDb":"3")")), "invalid type: string \"3\", expected f64"},
      // Slices, with the transition's and card's array forms.
      {scene(list("slices", kSlice)), nullptr},
      {scene(list("slices", kSlice, R"(,"vlTransition":["fade",300],"vlCard":[2000])")), nullptr},
      {scene(list("slices", kSlice, R"(,"vlTransition":["fade"])")), "invalid length 1, expected struct Transition with 2 elements"},
      {scene(list("slices", kSlice, R"(,"vlTransition":"fade")")), "invalid type: string \"fade\", expected struct Transition"},
      {scene(list("slices", kSlice, R"(,"vlCard":[])")), "invalid length 0, expected struct Card with 2 elements"},
      {scene(list("slices", kSlice, R"(,"vlCard":[1,"#000000",3])")), "invalid length 3, expected fewer elements in array"},
      {scene(list("slices", kSlice, R"(,"vlCard":{"durationMs":1,"background":5})")), "invalid type: integer `5`, expected a string"},
      {scene(R"("slices":[{"timeScale":1}])"), "missing field `id`"},
      // Kept keys: at the record they stand in, in their order, matched exactly.
      {R"({"A":1,"type":"recording","B":2.0,"id":"s1","name":"Scene"})", nullptr},
      {scene(R"("Zooms":[1],"sessionIndex":4)"), nullptr},
      {scene(list("zooms", kZoom, R"(,"manualZoomArea":{"b":1,"a":-7})")), nullptr},
      {scene(list("masks", kMask, R"(,"vlFeather":3.0)")), nullptr},
      {scene(list("slices", kSlice, R"(,"vlExtra":{"i":1,"f":1.5,"n":null},"vlList":[1])")), nullptr},
  };
  // The reference stays valid for the whole run, as the vector is static.
  return cases;
}

// The package gets the original text and not a print of the parsed document, so a detail that
// parsing might lose, such as 2e0 against 2.0, would show as a difference between the roads.
TEST(AgentCodec, ScenesReadAsThePackageReadsThem) {
  for (const SceneCase& c : scene_cases()) {
    // All cases fail on the same source lines, so the scene text in the trace is what tells them
    // apart.
    SCOPED_TRACE(c.text);
    const pj::Value document = parse(c.text);
    expect_same(outcome(vl_agent::json::scene_from_value(document)), package_read<Scene>(c.text), c.error);
  }
}

// The table test shows only that the roads agree; here the values themselves are pinned. The first
// scene gives its elements nothing beyond their needed keys, so what is checked on them comes from
// the reader's defaults.
TEST(AgentCodec, SceneDefaultsAndKeptKeys) {
  auto minimal = vl_agent::json::scene_from_value(
      parse(scene(list("zooms", kZoom) + "," + list("layouts", kLayout) + "," + list("masks", kMask) + "," +
                  list("voiceOvers", kVoice))));
  // Stops the test on a failed read, since the lines below dereference the result.
  ASSERT_TRUE(minimal) << minimal.error().message;
  EXPECT_EQ(minimal->index, 0u);
  EXPECT_TRUE(minimal->slices.empty());
  // None of the keys used is unknown to the reader, so nothing may land among the kept ones.
  EXPECT_TRUE(minimal->extra.empty());
  const vl_project::Zoom& z = minimal->zooms.at(0);
  // The three optional members are tested together: one that is set makes the whole expression
  // true and fails the line.
  EXPECT_FALSE(z.manual_target_point || z.presentation || z.loupe_options);
  EXPECT_FALSE(z.is_disabled || z.has_instant_animation);
  // The default is 2 and not 0. A written 0 is accepted too, as the layouts case in the table
  // shows, so an absent version and a zero one are different inputs.
  EXPECT_EQ(minimal->layouts.at(0).version, 2u);
  EXPECT_EQ(minimal->masks.at(0).blur, 32.0);
  EXPECT_EQ(minimal->masks.at(0).highlight_mask_opacity, 0.5);
  const vl_project::VoiceOver& v = minimal->voice_overs.at(0);
  EXPECT_EQ(v.time_scale, 1.0);
  EXPECT_EQ(v.volume, 1.0);
  // An absent source is held as a JSON null, and the table shows that a written null reads as
  // well.
  EXPECT_TRUE(v.source.is_null());
  EXPECT_EQ(v.attach_mode, "first-frame");
  // This flag defaults to true, unlike the zoom flags above, so a document has to write false to
  // turn it off.
  EXPECT_TRUE(v.hide_recording);
  EXPECT_EQ(v.file_offset_ms, 0.0);
  EXPECT_EQ(v.layer, 0u);
  EXPECT_EQ(v.boost_db, 0.0);

  // Unknown keys stand before, between and inside the known ones. The key within the zoom must end
  // up in the zoom's own extra and not in the scene's.
  auto kept = vl_agent::json::scene_from_value(
      parse(R"({"A":1,"type":"recording","B":2.0,"id":"s1","name":"Scene","zooms":[)" + kZoom + R"(,"k":-7}]})"));
  ASSERT_TRUE(kept) << kept.error().message;
  // The printed text is compared because it also shows the order of the keys and that 2.0 has
  // stayed a float instead of turning into 2.
  EXPECT_EQ(pj::print_compact(pj::Value(kept->extra)), R"({"A":1,"B":2.0})");
  EXPECT_EQ(pj::print_compact(pj::Value(kept->zooms.at(0).extra)), R"({"k":-7})");
}

// A configuration group edit: the member at `path` ("cursor/set", "styles/background/gradient")
// replaced by `value`, removed when `value` is null; the whole configuration with an empty path.
struct ConfigCase {
  // Names separated by slashes. All but the last must be existing objects; the last may be a new
  // key, which is how "camera/vlFuture" adds an unknown member.
  const char* path;
  // JSON text, so a string carries its own quotes. A null pointer and the text "null" differ: the
  // first removes the member, the second stores a JSON null in it.
  const char* value;
  // The agent's message, or null when the edited configuration must read.
  const char* error;
};

// Some rows depend on fine points. Failures come in document order: a defaultLayout with a bad
// cameraOverlay before a bad type reports the overlay, and the reverse order reports the type. In
// the click effect's array form the tag is not counted, so ["ripple",0.5,1] has length 2 where 1
// is expected. A numeric aspect ratio of 0 reads while the string "0" is refused. A key in another
// case, such as "defaultLayout/Type", is not the known key and leaves the real one in force.
constexpr ConfigCase kConfigCases[] = {
    {"cursor", "{}", "missing field `hide`"},
    {"cursor/optimizeOriginalTypes", nullptr, "missing field `optimizeOriginalTypes`"},
    {"cursor/removeShakeTreshold", nullptr, "missing field `removeShakeTreshold`"},
    {"cursor/removeShakeThreshold", "3", nullptr},
    {"cursor/clickEffect", R"(["ripple","x",1])", "invalid type: string \"x\", expected f64"},
    {"cursor/size", "\"x\"", "invalid type: string \"x\", expected f64"},
    {"cursor/hideNotMovingAfterMs", "null", nullptr},
    {"cursor/hideNotMovingAfterMs", "1500", nullptr},
    {"cursor/set", R"(["macos-tahoe"])", nullptr},
    {"cursor/set", R"(["macos-tahoe",{"b":1,"a":2}])", nullptr},
    {"cursor/set", "[]", "invalid length 0, expected struct CursorSet with 2 elements"},
    {"cursor/set", R"(["a",{},1])", "invalid length 3, expected fewer elements in array"},
    {"cursor/set", "5", "invalid type: integer `5`, expected struct CursorSet"},
    {"cursor/set", R"({"variants":{}})", "missing field `id`"},
    {"cursor/set", R"({"id":"x","variants":null})", "invalid type: null, expected a map"},
    {"cursor/clickEffect", "null", nullptr},
    {"cursor/clickEffect", R"({"type":"circle"})", nullptr},
    {"cursor/clickEffect", R"({"type":"ripple","pull_size01":0.5,"other":1})", nullptr},
    {"cursor/clickEffect", R"(["ripple"])", nullptr},
    {"cursor/clickEffect", "\"ripple\"", "invalid type: string \"ripple\", expected internally tagged enum ClickEffect"},
    {"cursor/clickEffect", R"({"type":"square"})", "unknown variant `square`, expected `ripple` or `circle`"},
    {"cursor/clickEffect", R"({"type":"Circle"})", "unknown variant `Circle`, expected `ripple` or `circle`"},
    {"cursor/clickEffect", R"({"type":5})", "invalid type: integer `5`, expected variant identifier"},
    {"cursor/clickEffect", "{}", "missing field `type`"},
    {"cursor/clickEffect", "[]", "missing field `type`"},
    {"cursor/clickEffect", R"(["circle",1])", "invalid length 1, expected 0 elements in sequence"},
    {"cursor/clickEffect", R"(["ripple",0.5,1])", "invalid length 2, expected 1 element in sequence"},
    {"cursor/clickEffect", R"({"type":"ripple","pull_size01":"x"})", "invalid type: string \"x\", expected f64"},
    {"styles", "{}", "missing field `screenBorderRadius`"},
    {"styles/screenBorderRadius", "12", nullptr},
    {"styles/screenInset", "[]", "invalid type: sequence, expected struct ScreenInset"},
    {"styles/shadow", "null", "invalid type: null, expected struct Shadow"},
    {"styles/shadow/isDirectional", "1", "invalid type: integer `1`, expected a boolean"},
    {"styles/color", "\"#fff\"", nullptr},
    {"styles/background/image", R"({"b":1,"a":[2.0]})", nullptr},
    {"styles/background/systemName", "null", nullptr},
    {"styles/background/gradient", R"([{"x":0,"y":0},{"x":1,"y":1}])", "invalid length 2, expected struct Gradient with 3 elements"},
    {"styles/background/gradient", "[]", "invalid length 0, expected struct Gradient with 3 elements"},
    {"styles/background/gradient", R"([[0,0],[1,1],[],4])", "invalid length 4, expected fewer elements in array"},
    {"styles/background/gradient", R"([[0,0],[1,1],[]])", nullptr},
    {"styles/background/gradient/stops", "{}", "invalid type: map, expected a sequence"},
    {"styles/background/gradient/stops", "[5]", "invalid type: integer `5`, expected struct GradientStop"},
    {"styles/background/gradient/stops", R"([["#fff"]])", "invalid length 1, expected struct GradientStop with 2 elements"},
    {"styles/background/gradient/stops", "[{}]", "missing field `color`"},
    {"camera", "{}", "missing field `hide`"},
    {"camera/hide", "1", "invalid type: integer `1`, expected a boolean"},
    {"camera/mirror", "0.5", "invalid type: floating point `0.5`, expected a boolean"},
    {"camera/aspectRatio", "true", "invalid type: boolean `true`, expected f64"},
    {"camera/grain", "null", "invalid type: null, expected f64"},
    {"camera/lut", "5", "invalid type: integer `5`, expected a string"},
    {"camera/lut", "\"\"", nullptr},
    {"camera/background", "null", "invalid type: null, expected struct CameraBackground"},
    {"camera/background", "[]", "invalid type: sequence, expected struct CameraBackground"},
    {"camera/background", R"({"blurAmount01":0})", "missing field `edgeFalloff01`"},
    {"camera/crop01", "[0,0,1,1]", nullptr},
    {"camera/crop01", R"({"x":0,"y":0,"width":1,"height":1})", nullptr},
    {"camera/crop01", "[0,0,1]", "invalid length 3, expected struct Rect with 4 elements"},
    {"camera/vlColorGrade", "null", nullptr},
    {"camera/vlColorGrade", "{}", "missing field `lift`"},
    {"camera/vlColorGrade", "1", "invalid type: integer `1`, expected struct ColorGrade"},
    {"camera/vlColorGrade", R"({"lift":[0,0,0]})", "invalid length 3, expected an array of length 4"},
    {"camera/vlColorGrade", R"({"lift":[1,2,3,4,5]})", "invalid length 5, expected fewer elements in array"},
    {"camera/vlColorGrade", R"({"lift":[0,null]})", "invalid type: null, expected f64"},
    {"camera/vlColorGrade", R"({"lift":{}})", "invalid type: map, expected an array of length 4"},
    {"camera/vlFuture", "null", nullptr},
    {"defaultLayout", "{}", "missing field `type`"},
    {"defaultLayout/type", "null", "invalid type: null, expected a string"},
    {"defaultLayout/type", "\"any-kind\"", nullptr},
    {"defaultLayout/cameraOverlay", "null", "invalid type: null, expected struct CameraOverlayLayout"},
    {"defaultLayout/cameraOverlay", "{}", "missing field `overlayCameraPosition01`"},
    {"defaultLayout/cameraOverlay/overlayCameraPosition01", "[0.9,0.85]", nullptr},
    {"defaultLayout/cameraOverlay/overlayCameraPosition01", "[0.9]", "invalid length 1, expected struct Point with 2 elements"},
    {"defaultLayout/cameraOverlay/overlayCameraPosition01", "null", "invalid type: null, expected struct Point"},
    {"defaultLayout/cameraOverlay/overlayCameraPosition01", R"({"x":1})", "missing field `y`"},
    {"defaultLayout/cameraOverlay/overlayCameraAspectRatio", "\"16/9\"", "invalid type: string \"16/9\", expected f64"},
    {"defaultLayout/splitScreen/splitFlip", "0", "invalid type: integer `0`, expected a boolean"},
    {"defaultLayout/cutoutCamera/cutoutCameraAspectRatio", nullptr, nullptr},
    {"defaultLayout/Type", "1", nullptr},
    {"defaultLayout", R"({"cameraOverlay":{},"type":1})", "missing field `overlayCameraPosition01`"},
    {"defaultLayout", R"({"type":1,"cameraOverlay":{}})", "invalid type: integer `1`, expected a string"},
    {"output/aspectRatio", "\" 16:9 \"", nullptr},
    {"output/aspectRatio", "\"9 / 16\"", nullptr},
    {"output/aspectRatio", "\" AUTO \"", nullptr},
    {"output/aspectRatio", "0", nullptr},
    {"output/aspectRatio", "\"0\"", "aspect ratio must be \"auto\" or width / height as a number, not \"0\""},
    {"output/aspectRatio", "\"16:0\"", "aspect ratio must be \"auto\" or width / height as a number, not \"16:0\""},
    {"output/aspectRatio", "\"-4:3\"", "aspect ratio must be \"auto\" or width / height as a number, not \"-4:3\""},
    {"output/aspectRatio", "\"inf\"", "aspect ratio must be \"auto\" or width / height as a number, not \"inf\""},
    {"output/aspectRatio", "\"\"", "aspect ratio must be \"auto\" or width / height as a number, not \"\""},
    {"output/aspectRatio", "\"16-9\"", "aspect ratio must be \"auto\" or width / height as a number, not \"16-9\""},
    {"output/aspectRatio", "null", "data did not match any variant of untagged enum Raw"},
    {"output/aspectRatio", "true", "data did not match any variant of untagged enum Raw"},
    {"audio", "null", "invalid type: null, expected struct AudioConfig"},
    {"audio", "[]", "invalid type: sequence, expected struct AudioConfig"},
    {"audio/backgroundAudioFileName", "null", nullptr},
    {"audio/volume", "null", "invalid type: null, expected f64"},
    {"zooms", nullptr, "missing field `zooms`"},
    {"Zooms", "{}", nullptr},
    {"crop/rect01", "[0,0,1,1]", nullptr},
    {"captions/position01", "[0.5,1]", nullptr},
    {"captions/vlFuture", "3.0", nullptr},
    {"animations/mouseMovementSpring", "null", nullptr},
    {"animations/screenMovementSpring", "[1,2,3]", nullptr},
    {"animations/screenMovementSpring", "[1,2,3,null]", nullptr},
    {"animations/screenMovementSpring", "[1,2,3,true,0.1,6]", "invalid length 6, expected fewer elements in array"},
    {"animations/screenMovementSpring", R"({"stiffness":1,"damping":2,"mass":3,"clamp":1})",
     "invalid type: integer `1`, expected a boolean"},
    {"vlFuture", R"({"a":1})", nullptr},
};

// The default configuration's document with the member at `path` replaced or removed.
pj::Value edited_config(const ConfigCase& c) {
  // Starting from the written defaults means that everything except the edited member is known to
  // read, so a failure can be put down to the edit.
  pj::Value config = vl_project::write_config(Config::defaults());
  // Points into `config` and moves down one level per path segment. The edit through it therefore
  // changes the document that is returned.
  pj::Object* parent = &config.as_object();
  std::string_view rest = c.path;
  // Descends through all segments but the last. For "styles/background/gradient" it enters styles,
  // then background, and leaves "gradient" in `rest`; a path without a slash skips the loop and
  // edits the top level.
  for (auto slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
    pj::Value* next = parent->get(rest.substr(0, slash));
    // ASSERT macros cannot be used in a function that returns a value, so a wrong path is recorded
    // as a failure here and the next line leaves with the document unedited.
    if (!next || !next->is_object()) ADD_FAILURE() << "no object at " << c.path;
    if (!next || !next->is_object()) return config;
    parent = &next->as_object();
    // The extra one drops the slash itself, so that the next search starts at a name.
    rest.remove_prefix(slash + 1);
  }
  // The choice is on the pointer and not on the parsed value, so the text "null" takes the insert
  // branch.
  if (c.value)
    parent->insert(std::string(rest), parse(c.value));
  else
    parent->remove(rest);
  return config;
}

// The edit is made on a value, so the package gets that value printed. This relies on the printer
// keeping the difference between integers and floats; otherwise the two roads would be given
// different input.
TEST(AgentCodec, ConfigurationsReadAsThePackageReadsThem) {
  for (const ConfigCase& c : kConfigCases) {
    // The removed case needs its own words, because a null pointer cannot be appended to the
    // string.
    SCOPED_TRACE(std::string(c.path) + " = " + (c.value ? c.value : "(removed)"));
    const pj::Value config = edited_config(c);
    expect_same(outcome(vl_agent::json::config_from_value(config)), package_read<Config>(pj::print_compact(config)),
                c.error);
  }
}

// Pins the number that each spelling gives, where the table above shows only that it reads. Spaces
// around the parts and upper case are accepted, and ":", "/", "x" and "X" all divide: "9 / 16"
// gives 0.5625.
TEST(AgentCodec, AspectRatioTexts) {
  const struct {
    const char* value;
    // Empty stands for auto. It is not the same as 0.0, which is what the plain number 0 gives.
    std::optional<double> ratio;
  } cases[] = {{"\" 16:9 \"", 16.0 / 9}, {"\"9 / 16\"", 0.5625}, {"\"16x9\"", 16.0 / 9}, {"\"16X9\"", 16.0 / 9},
               {"\"AUTO\"", std::nullopt}, {"\" auto \"", std::nullopt}, {"\"1.5\"", 1.5}, {"2", 2.0}, {"0", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // edited_config() looks only at the path and the value, so the error member is left null here.
    auto config = vl_agent::json::config_from_value(edited_config({"output/aspectRatio", c.value, nullptr}));
    ASSERT_TRUE(config) << config.error().message;
    // This is an exact comparison with no tolerance, so a ratio worked out in some other way than
    // one division could fail it in the last bit.
    EXPECT_EQ(config->output.aspect_ratio.ratio, c.ratio);
  }
}

// A project with something in every list, kept keys at each level and whole-valued floats.
Project fixture_project() {
  // The tests that follow depend on details of this project, among them the second slice's times,
  // the first mask and zoom, the colour grade and the order of the kept keys. A change here has to
  // be checked against them.
  Project p;
  p.version = "4.0.0";
  p.id = "agent00001";
  p.name = "Agent";
  // Fixed times keep the result the same from run to run. The last save time is left unset, so the
  // document shows null for it until a test or a save provides one.
  p.created_at = *pj::parse_datetime("2024-05-01T10:20:30.250Z");
  p.updated_at = *pj::parse_datetime("2024-05-01T10:25:00Z");
  p.config.cursor.extra.insert("vlFutureCursorKey", "kept");
  p.config.crop.extra.insert("vlCropNote", 2.0);
  // The grade has to be present because NonFiniteNumbersReadBackAsTheirDefaults writes into its
  // lift through the optional.
  p.config.camera.vl_color_grade = vl_project::ColorGrade::neutral();
  // The keys are deliberately out of alphabetical order, so a road that sorted them would change
  // the printed document.
  p.config.extra.insert("vlFutureGroup", pj::Object{{"b", 1}, {"a", 2.5}});
  Scene s = vl_project::new_scene("Main", 0);
  // The slices run from 0 to 1000, 1500 to 2500 and 3000 to 4000. The document test searches for
  // the second pair in its float and its integer form.
  for (int i = 0; i < 3; ++i) {
    vl_project::Slice slice;
    slice.id = "slice" + std::to_string(i);
    slice.source_start_ms = 1500.0 * i;
    slice.source_end_ms = 1500.0 * i + 1000;
    // Each slice differs: the first is plain, the second carries a card and the third a kept
    // object with an integer, a float and a null.
    if (i == 1) slice.card = vl_project::Card{3000, "#0f1220"};
    if (i == 2) slice.extra.insert("vlSliceNote", pj::Object{{"i", 1}, {"f", 1.5}, {"n", nullptr}});
    s.slices.push_back(slice);
  }
  s.zooms.push_back(vl_project::new_manual_zoom(1500, 3000, 2, {0.25, 0.75}));
  s.masks.push_back(vl_project::new_mask("highlight", 0, 1500, {{0, 0, 0.5, 0.5}}));
  s.layouts.push_back(vl_project::new_camera_layout("split-screen", 0, 1500));
  vl_project::VoiceOver take;
  take.id = "take1";
  take.file_name = "take1.wav";
  take.voiceover_duration_ms = 1500;
  // A whole number held as an integer: the document test expects it to print as 2, while the
  // durations beside it print with ".0".
  take.layer = 2;
  s.voice_overs.push_back(take);
  vl_project::Track titles{"t1", vl_project::ItemTrackKind::Text, std::nullopt, false, {}, {}};
  titles.clips.push_back(vl_project::tracks::new_title_clip(1500, 2500, "Hello"));
  // The tracks are stored in the scene itself, and the document test finds them there under
  // "vlTracks".
  vl_project::tracks::write_tracks(s, {titles});
  // Inserted after the tracks, because the document test expects this key to be the scene's last
  // one.
  s.extra.insert("vlSceneNote", "after the lists");
  p.scenes.push_back(std::move(s));
  p.data.insert("last-playback-position-source-time-ms", 1500.0);
  // Together with the next line this puts "vlFutureTop" before "aFutureTop", so the key list in
  // the document test would fail if kept keys were sorted.
  p.extra.insert("vlFutureTop", pj::Array{1, 2.0});
  p.extra.insert("aFutureTop", true);
  return p;
}

// Follows one project through three forms: the agent's document, the saved package and the package
// opened again. The same slice is searched for in each, as floats in the documents and as integers
// in the file.
TEST(AgentCodec, DocumentIsTheBareProjectWithFloatsKept) {
  const Project p = fixture_project();
  const pj::Value document = vl_agent::json::project_to_value(p);
  // The comparison covers order as well as presence: the known keys come first in a fixed order
  // and the kept ones follow as they were inserted.
  EXPECT_EQ(vl_agent::testing::object_keys(document),
            (std::vector<std::string>{"version", "id", "name", "createdAt", "updatedAt", "lastSavedAt", "config",
                                      "scenes", "data", "vlFutureTop", "aFutureTop"}));
  // The key stands in the document even while the project has never been saved, with null as its
  // value.
  EXPECT_TRUE(document.find("lastSavedAt")->is_null());
  EXPECT_EQ(document.find("createdAt")->as_string(), "2024-05-01T10:20:30.250Z");
  const std::string text = pj::print_compact(document);
  EXPECT_NE(text.find(R"("sourceStartMs":1500.0,"sourceEndMs":2500.0)"), std::string::npos);
  // The closing brace belongs to the search text: it proves that the kept note comes after the
  // known member and is the last one in its group.
  EXPECT_NE(text.find(R"("rect01":{"x":0.0,"y":0.0,"width":1.0,"height":1.0},"vlCropNote":2.0})"), std::string::npos);
  EXPECT_NE(text.find(R"("clickEffect":null,"vlFutureCursorKey":"kept"})"), std::string::npos);
  EXPECT_NE(text.find(R"("vlLayer":2)"), std::string::npos);
  EXPECT_NE(text.find(R"("data":{"last-playback-position-source-time-ms":1500.0})"), std::string::npos);
  const pj::Value& config = *document.find("config");
  EXPECT_EQ(vl_agent::testing::object_keys(config).back(), "vlFutureGroup");
  const pj::Value& first_scene = document.find("scenes")->as_array().at(0);
  const std::vector<std::string> scene_keys = vl_agent::testing::object_keys(first_scene);
  // Only the first nine keys are compared, because the kept keys, the tracks among them, come
  // after the scene's own.
  EXPECT_EQ(std::vector<std::string>(scene_keys.begin(), scene_keys.begin() + 9),
            (std::vector<std::string>{"type", "id", "name", "index", "zooms", "slices", "layouts", "masks",
                                      "voiceOvers"}));
  EXPECT_EQ(scene_keys.back(), "vlSceneNote");
  EXPECT_TRUE(first_scene.find("vlTracks")) << "the extension lists stand in the first scene";

  // The save of the same project writes integers, an envelope and its own lastSavedAt.
  vl_project::ProjectPackage package;
  package.folder = fs::path(VL_TEST_TMP) / "AgentCodec.Document" / "Agent.vorelle";
  // A folder left by an earlier run could otherwise supply the project.json that is read below.
  fs::remove_all(package.folder);
  fs::create_directories(package.folder);
  package.meta = vl_project::PackageMeta::create();
  package.project = p;
  ASSERT_TRUE(vl_project::save_project(package));
  auto saved = vl_project::read_file(package.folder / "project.json");
  ASSERT_TRUE(saved);
  auto envelope = pj::parse(*saved);
  ASSERT_TRUE(envelope);
  // Both members must exist before the lines below dereference what find() returns.
  ASSERT_TRUE(envelope->find("json") && envelope->find("meta"));
  const std::string saved_text = pj::print_compact(*envelope->find("json"));
  EXPECT_NE(saved_text.find(R"("sourceStartMs":1500,"sourceEndMs":2500)"), std::string::npos);
  // The project handed to the save had no such time, so a string here can only have been set by
  // the save.
  EXPECT_TRUE(envelope->find("json")->find("lastSavedAt")->is_string());

  // The package as opened again: its document shows the save's lastSavedAt, floats still floats.
  auto opened = vl_project::open_package(package.folder);
  ASSERT_TRUE(opened);
  // The file held integers, yet the document prints floats again: the form follows the type of the
  // field and not the way the number was stored.
  const pj::Value reopened = vl_agent::json::project_to_value(opened->project);
  EXPECT_EQ(reopened.find("lastSavedAt")->as_string(), envelope->find("json")->find("lastSavedAt")->as_string());
  EXPECT_NE(pj::print_compact(reopened).find(R"("sourceStartMs":1500.0,"sourceEndMs":2500.0)"), std::string::npos);
  auto back = vl_agent::json::project_from_value(reopened);
  ASSERT_TRUE(back) << back.error().message;
  // Compared with the opened project and not with `p`, which has no last save time and so would
  // differ.
  EXPECT_TRUE(*back == opened->project);
}

// Runs twice over the same project, first with the last save time unset and then with it set,
// because null and a date take different ways through the reader.
TEST(AgentCodec, DocumentReadsBackAsTheSameProject) {
  Project p = fixture_project();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "without lastSavedAt" : "with lastSavedAt");
    const pj::Value document = vl_agent::json::project_to_value(p);
    auto back = vl_agent::json::project_from_value(document);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_TRUE(*back == p);
    EXPECT_EQ(back->scenes.at(0).extra, p.scenes.at(0).extra);
    EXPECT_EQ(back->extra, p.extra);
    // Printing both documents adds a check on key order and number form to the comparison of the
    // records.
    EXPECT_EQ(pj::print_compact(vl_agent::json::project_to_value(*back)), pj::print_compact(document));
    // Prepares the second round. The fraction of 1500 microseconds is finer than a millisecond, so
    // a road that cut times to milliseconds would fail the comparison.
    p.last_saved_at = *pj::parse_datetime("2024-05-01T10:26:00.001500Z");
  }
}

TEST(AgentCodec, RefusedDocumentGivesTheBareMessageAndNoProject) {
  const Project p = fixture_project();
  const struct {
    // Only the "scenes/0/" prefix is followed downwards; any other path is taken as a single
    // top-level key.
    const char* path;  // a member of the document, "scenes/0/..." into the first scene
    const char* value;
    const char* error;
  } cases[] = {
      {"name", nullptr, "missing field `name`"},
      {"createdAt", "\"2024-05-06\"", "premature end of input"},
      {"createdAt", "5", "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
      {"updatedAt", "\"2024-05-06X07:08:09Z\"", "input contains invalid characters"},
      {"lastSavedAt", "\"2024-05-06T07:08:09Z!\"", "trailing input"},
      {"config", "[]", "invalid type: sequence, expected struct Config"},
      {"scenes", "[1]", "invalid type: integer `1`, expected struct Scene"},
      {"scenes/0/zooms", R"([{"id":"z","zoom":2,"type":"t","sourceStartMs":0}])", "missing field `sourceEndMs`"},
      {"data", "[]", "invalid type: sequence, expected a map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The document is written afresh for each case, so one edit cannot cause or hide the failure
    // of the next.
    pj::Value document = vl_agent::json::project_to_value(p);
    pj::Object* parent = &document.as_object();
    std::string key = c.path;
    // The prefix is nine characters long, so "scenes/0/zooms" leaves "zooms" as the key, to be
    // edited in the first scene's object.
    if (key.starts_with("scenes/0/")) {
      parent = &parent->get("scenes")->as_array().at(0).as_object();
      key = key.substr(9);
    }
    if (c.value)
      parent->insert(key, parse(c.value));
    else
      parent->remove(key);
    // As the patch tool does: the working project is replaced only by a document that reads.
    Project working = p;
    auto read = vl_agent::json::project_from_value(document);
    // The record is moved out only after a successful read, so a refused document leaves the
    // working project untouched.
    if (read) working = std::move(*read);
    ASSERT_FALSE(read);
    // The message is the bare one from the field that failed, with no path in front: a zoom deep
    // in a scene reports just "missing field `sourceEndMs`".
    EXPECT_EQ(read.error().message, c.error);
    // A parsed value has no line or column, so an error from this road must not claim a position.
    EXPECT_FALSE(read.error().has_position());
    EXPECT_TRUE(working == p);
  }
}

// JSON numbers cannot express NaN or infinity, so such a value cannot survive the round trip. The
// document must still read, with a default in the place of each one.
TEST(AgentCodec, NonFiniteNumbersReadBackAsTheirDefaults) {
  Project p = fixture_project();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  p.scenes[0].masks[0].blur = kNaN;
  p.scenes[0].zooms[0].source_end_ms = std::numeric_limits<double>::infinity();
  p.config.cursor.size = kNaN;
  p.config.camera.vl_color_grade->lift[1] = kNaN;
  p.config.output.aspect_ratio.ratio = kNaN;
  auto back = vl_agent::json::project_from_value(vl_agent::json::project_to_value(p));
  ASSERT_TRUE(back) << back.error().message;
  // The same 32.0 that a mask gets when its document leaves the blur out.
  EXPECT_EQ(back->scenes[0].masks[0].blur, 32.0);
  // An end time has no such default in a scene's text, where the key must be present, so it comes
  // back as 0.0.
  EXPECT_EQ(back->scenes[0].zooms[0].source_end_ms, 0.0);
  EXPECT_EQ(back->config.cursor.size, 0.0);
  // Only the one damaged element is looked at; it must come back as the neutral grade has it at
  // the same index.
  EXPECT_EQ(back->config.camera.vl_color_grade->lift[1], vl_project::ColorGrade::neutral().lift[1]);
  // A ratio that is not a number turns into auto, and not into 0.
  EXPECT_TRUE(back->config.output.aspect_ratio.is_auto());
}

// A data entry is saved under its key as a name inside the data folder. A patched document can
// bring a key such as "../x", which would lead out of that folder, so the test checks the disk as
// well as the project.
TEST(AgentCodec, PatchedDataKeyThatIsNoFileNameIsNeverWritten) {
  const fs::path root = fs::path(VL_TEST_TMP) / "AgentCodec.DataKey";
  // Clears the folder above the package too, because an "x" left there by an earlier run would
  // fail the check below.
  fs::remove_all(root);
  vl_project::ProjectPackage package;
  package.folder = root / "Agent.vorelle";
  fs::create_directories(package.folder);
  package.meta = vl_project::PackageMeta::create();
  package.project = fixture_project();
  ASSERT_TRUE(vl_project::save_project(package));

  pj::Value document = vl_agent::json::project_to_value(package.project);
  // A reference into the document, so the two entries inserted through it are part of what is read
  // back afterwards.
  pj::Object& data = document.as_object().get("data")->as_object();
  data.insert("../x", pj::Object{{"escaped", true}});
  // An ordinary key beside the odd one: without it, a save that wrote no data entries at all would
  // pass the checks for absent files.
  data.insert("notes", pj::Object{{"kept", true}});
  auto patched = vl_agent::json::project_from_value(document);
  // The patch itself is accepted; the reader does not refuse the key, so it is the save that has
  // to keep it off the disk.
  ASSERT_TRUE(patched) << patched.error().message;
  package.project = std::move(*patched);
  ASSERT_TRUE(vl_project::save_project(package));

  // The two places where "../x" would land: beside the data folder when resolved from there, and
  // beside the package when resolved from the package folder.
  EXPECT_FALSE(fs::exists(package.folder / "x"));
  EXPECT_FALSE(fs::exists(root / "x"));
  EXPECT_TRUE(fs::exists(package.folder / "data" / "notes"));
  // The entry itself stays in the project document.
  auto opened = vl_project::open_package(package.folder);
  ASSERT_TRUE(opened);
  // Leaving the file unwritten must not lose the entry, which has to come back when the package is
  // opened again.
  EXPECT_TRUE(opened->project.data.contains("../x"));
}

}  // namespace
