#pragma once
// One table of configuration inputs for every reader of a configuration held as a JSON value
// (the editor's, the services', the agent's): each case edits a valid configuration that keeps
// unknown keys at every level, and names the reader's result, "" for a configuration that reads.
// A reader that agrees with the package's grouped reader gives the same result on every row.

#include "vl_json/print.h"
#include "vl_json/value.h"
#include "vl_project/config.h"

#include <string>
#include <string_view>
#include <vector>

namespace vl_services::testing {


// The value at `path` ("/styles/background") becomes `json_text`; nullptr removes the key; the
// path "" replaces the whole value.
struct ConfigEdit {
  std::string_view path;
  const char* json_text;
};

struct ConfigInput {
  std::string_view name;
  std::vector<ConfigEdit> edits;
  std::string_view error;  // "" when the configuration reads
};

// Every group and every nested record that keeps keys holds one of its own, with an integer, a
// float, an array and an object among them; the configuration holds two in the order zzz, aaa.
inline vl_project::Config config_with_kept_keys() {
  vl_project::Config c;
  const auto keep = [](vl_json::Object& extra, std::string_view key, vl_json::Value v) { extra.insert(std::string(key), std::move(v)); };
  keep(c.extra, "zzz", vl_json::Value(std::uint64_t{1}));
  keep(c.extra, "aaa", vl_json::Value(vl_json::Array{vl_json::Value(true), vl_json::Value()}));
  keep(c.crop.extra, "cropKept", vl_json::Value(0.5));
  keep(c.cursor.extra, "removeShakeThreshold", vl_json::Value(std::uint64_t{3}));
  keep(c.captions.extra, "captionsKept", vl_json::Value("t"));
  keep(c.audio.extra, "audioKept", vl_json::Value(vl_json::Object{{"b", 1}, {"a", 2}}));
  keep(c.camera.extra, "cameraKept", vl_json::Value(std::int64_t{-4}));
  keep(c.camera.background.extra, "bgKept", vl_json::Value(false));
  keep(c.animations.extra, "animKept", vl_json::Value(2.0));
  keep(c.processing.extra, "procKept", vl_json::Value());
  keep(c.zooms.extra, "zoomsKept", vl_json::Value(std::uint64_t{7}));
  keep(c.default_layout.extra, "layoutKept", vl_json::Value("l"));
  keep(c.default_layout.camera_overlay.extra, "overlayKept", vl_json::Value(std::uint64_t{1}));
  keep(c.default_layout.split_screen.extra, "splitKept", vl_json::Value(std::uint64_t{2}));
  keep(c.default_layout.cutout_camera.extra, "cutoutKept", vl_json::Value(std::uint64_t{3}));
  keep(c.device.extra, "deviceKept", vl_json::Value(std::uint64_t{4}));
  keep(c.output.extra, "outputKept", vl_json::Value(std::uint64_t{5}));
  keep(c.styles.extra, "stylesKept", vl_json::Value(std::uint64_t{6}));
  keep(c.styles.screen_inset.extra, "insetKept", vl_json::Value(std::uint64_t{8}));
  keep(c.styles.shadow.extra, "shadowKept", vl_json::Value(std::uint64_t{9}));
  keep(c.styles.background.extra, "alpha", vl_json::Value(0.5));  // the background has no alpha of its own
  c.camera.vl_color_grade = vl_project::ColorGrade::neutral();
  keep(c.camera.vl_color_grade->extra, "gradeKept", vl_json::Value(std::uint64_t{10}));
  c.cursor.click_effect = vl_project::ClickEffect{vl_project::ClickEffect::Type::Ripple, 0.3};
  return c;
}

inline vl_json::Value parse_json(const char* text) {
  auto v = vl_json::parse(text);
  return v ? std::move(*v) : vl_json::Value("unparsable test input");
}

// The base value with the case's edits applied.
inline vl_json::Value config_input_value(const ConfigInput& input) {
  vl_json::Value v = vl_project::write_config(config_with_kept_keys());
  for (const ConfigEdit& edit : input.edits) {
    if (edit.path.empty()) {
      v = parse_json(edit.json_text);
      continue;
    }
    vl_json::Value* parent = &v;
    std::string_view rest = edit.path.substr(1);
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
      parent = parent->as_object().get(rest.substr(0, slash));
    if (edit.json_text) parent->as_object().insert(std::string(rest), parse_json(edit.json_text));
    else parent->as_object().remove(rest);
  }
  return v;
}

inline const std::vector<ConfigInput>& config_inputs() {
  static const std::vector<ConfigInput> kInputs = {
      {"kept keys at every level", {}, ""},
      {"whole numbers as integers", {{"/cursor/size", "48"}, {"/styles/shadow/blur", "-3"}}, ""},
      {"integer kept key stays an integer", {{"/audio/zzz", "1"}}, ""},
      {"not an object: null", {{"", "null"}}, "invalid type: null, expected struct Config"},
      {"not an object: string", {{"", "\"x\""}}, "invalid type: string \"x\", expected struct Config"},
      {"not an object: array", {{"", "[]"}}, "invalid type: sequence, expected struct Config"},
      {"empty object", {{"", "{}"}}, "missing field `crop`"},
      {"crop and cursor missing", {{"/crop", nullptr}, {"/cursor", nullptr}}, "missing field `crop`"},
      {"zooms missing", {{"/zooms", nullptr}}, "missing field `zooms`"},
      {"styles missing", {{"/styles", nullptr}}, "missing field `styles`"},
      {"group not an object", {{"/cursor", "1"}}, "invalid type: integer `1`, expected struct CursorConfig"},
      {"camera group not an object", {{"/camera", "[]"}}, "invalid type: sequence, expected struct CameraConfig"},
      {"rect as array", {{"/crop/rect01", "[0, 0.5, 1, 0.5]"}}, ""},
      {"rect array short", {{"/crop/rect01", "[1, 2, 3]"}}, "invalid length 3, expected struct Rect with 4 elements"},
      {"rect array empty", {{"/crop/rect01", "[]"}}, "invalid length 0, expected struct Rect with 4 elements"},
      {"rect array long", {{"/crop/rect01", "[1, 2, 3, 4, 5]"}}, "invalid length 5, expected fewer elements in array"},
      {"rect array bad element first", {{"/crop/rect01", "[1, \"2\"]"}}, "invalid type: string \"2\", expected f64"},
      {"rect object missing height", {{"/crop/rect01", R"({"x": 1, "y": 2, "width": 3})"}}, "missing field `height`"},
      {"rect object extra key dropped", {{"/crop/rect01", R"({"x": 1, "y": 2, "width": 3, "height": 4, "note": [true]})"}}, ""},
      {"rect null", {{"/crop/rect01", "null"}}, "invalid type: null, expected struct Rect"},
      {"camera crop as array", {{"/camera/crop01", "[0, 0, 0.5, 0.5]"}}, ""},
      {"spring as array", {{"/animations/screenMovementSpring", "[1, 2, 3]"}}, ""},
      {"spring array full", {{"/animations/mouseMovementSpring", "[1, 2, 3, true, 0.5]"}}, ""},
      {"spring array clamp a number", {{"/animations/screenMovementSpring", "[1, 2, 3, 1]"}}, "invalid type: integer `1`, expected a boolean"},
      {"spring array short", {{"/animations/screenMovementSpring", "[1, 2]"}}, "invalid length 2, expected struct Spring with 5 elements"},
      {"spring array long", {{"/animations/screenMovementSpring", "[1, 2, 3, true, 1, 2]"}}, "invalid length 6, expected fewer elements in array"},
      {"spring missing stiffness", {{"/animations/screenMovementSpring", R"({"damping": 2, "mass": 3})"}}, "missing field `stiffness`"},
      {"mouse spring null", {{"/animations/mouseMovementSpring", "null"}}, ""},
      {"cursor set as array of one", {{"/cursor/set", R"(["dot"])"}}, ""},
      {"cursor set object drops a key", {{"/cursor/set", R"({"id": "dot", "label": 1})"}}, ""},
      {"cursor set empty array", {{"/cursor/set", "[]"}}, "invalid length 0, expected struct CursorSet with 2 elements"},
      {"cursor set long array", {{"/cursor/set", R"(["a", {}, 1])"}}, "invalid length 3, expected fewer elements in array"},
      {"cursor set a string", {{"/cursor/set", "\"dot\""}}, "invalid type: string \"dot\", expected struct CursorSet"},
      {"cursor set without id", {{"/cursor/set", R"({"variants": {}})"}}, "missing field `id`"},
      {"cursor set variants null", {{"/cursor/set", R"({"id": "dot", "variants": null})"}}, "invalid type: null, expected a map"},
      {"cursor hide a number", {{"/cursor/hide", "1"}, {"/cursor/size", nullptr}}, "invalid type: integer `1`, expected a boolean"},
      {"cursor optional false", {{"/cursor/hideNotMovingAfterMs", "false"}}, "invalid type: boolean `false`, expected f64"},
      {"click effect ripple alone", {{"/cursor/clickEffect", R"({"type": "ripple"})"}}, ""},
      {"click effect circle with a pull", {{"/cursor/clickEffect", R"({"type": "circle", "pull_size01": 1})"}}, ""},
      {"click effect as array", {{"/cursor/clickEffect", R"(["ripple", 0.4])"}}, ""},
      {"click effect circle array", {{"/cursor/clickEffect", R"(["circle"])"}}, ""},
      {"click effect circle array long", {{"/cursor/clickEffect", R"(["circle", 1])"}}, "invalid length 1, expected 0 elements in sequence"},
      {"click effect empty array", {{"/cursor/clickEffect", "[]"}}, "missing field `type`"},
      {"click effect a string", {{"/cursor/clickEffect", "\"ripple\""}}, "invalid type: string \"ripple\", expected internally tagged enum ClickEffect"},
      {"click effect unknown tag", {{"/cursor/clickEffect", R"({"type": "Ripple"})"}}, "unknown variant `Ripple`, expected `ripple` or `circle`"},
      {"click effect tag a number", {{"/cursor/clickEffect", R"({"type": 1})"}}, "invalid type: integer `1`, expected variant identifier"},
      {"click effect without tag", {{"/cursor/clickEffect", R"({"pull_size01": "x"})"}}, "missing field `type`"},
      {"click effect pull a text", {{"/cursor/clickEffect", R"({"type": "ripple", "pull_size01": "x"})"}}, "invalid type: string \"x\", expected f64"},
      {"camera aspect ratio auto", {{"/camera/aspectRatio", "\"auto\""}}, "invalid type: string \"auto\", expected f64"},
      {"output aspect ratio auto", {{"/output/aspectRatio", "\"auto\""}}, ""},
      {"output aspect ratio as text", {{"/output/aspectRatio", "\"16:9\""}}, ""},
      {"output aspect ratio a bad text", {{"/output/aspectRatio", "\"wide\""}}, "aspect ratio must be \"auto\" or width / height as a number, not \"wide\""},
      {"output aspect ratio a flag", {{"/output/aspectRatio", "true"}}, "data did not match any variant of untagged enum Raw"},
      {"gradient as array", {{"/styles/background/gradient", R"([[0, 0], {"x": 1, "y": 1}, [["#ffffff", 0], {"at": 1, "color": "#000000"}]])"}}, ""},
      {"gradient stops an object", {{"/styles/background/gradient/stops", "{}"}}, "invalid type: map, expected a sequence"},
      {"gradient stop without at", {{"/styles/background/gradient/stops", R"([["#ffffff", 0], {"color": "#000000"}])"}}, "missing field `at`"},
      {"gradient stop long", {{"/styles/background/gradient/stops", R"([["#ffffff", 0.5, 1]])"}}, "invalid length 3, expected fewer elements in array"},
      {"gradient point short", {{"/styles/background/gradient/start", "[1]"}}, "invalid length 1, expected struct Point with 2 elements"},
      {"gradient point long", {{"/styles/background/gradient/end", "[1, 2, 3]"}}, "invalid length 3, expected fewer elements in array"},
      {"gradient not a record", {{"/styles/background/gradient", "\"indigo\""}}, "invalid type: string \"indigo\", expected struct Gradient"},
      {"alpha in a background", {{"/styles/background/alpha", "0.7"}}, ""},
      {"captions point missing x", {{"/captions/position01", R"({"y": 1})"}}, "missing field `x`"},
      {"captions point null x", {{"/captions/position01", R"({"x": null, "y": 1})"}}, "invalid type: null, expected f64"},
      {"layout type a number", {{"/defaultLayout/type", "2"}}, "invalid type: integer `2`, expected a string"},
      {"styles radius missing", {{"/styles/screenBorderRadius", nullptr}}, "missing field `screenBorderRadius`"},
  };
  return kInputs;
}

}  // namespace vl_services::testing
