// Tools 37-40: titles and overlays. The texts are the model's only documentation of these tools
// and are sent exactly as written here.

#include "layer_choices.h"
#include "layer_tool_parts.h"
#include "schema_build.h"
#include "vl_agent/animation_args.h"
#include "vl_agent/tool_catalogue.h"
#include "vl_json/object_ops.h"

namespace vl_agent::layers {

using namespace catalogue;

namespace {

constexpr std::string_view kAddTitle =
    "Put a title over the video: large words, some in an accent colour, with an optional smaller subtitle, as in "
    "product films (\"Every move, simulated.\"). By default each word blurs in after the previous one and the title "
    "blurs out. Titles that overlap in time go on separate lanes.";

// When a call gives both `svg` and `path`, add_overlay_tool takes the SVG unless it is blank.
constexpr std::string_view kAddOverlay =
    "Show an image or video file over the recording for a while (a product card, a screenshot, b-roll), or artwork "
    "you draw yourself as SVG (`svg` in place of `path`: an illustration, an icon, a diagram, a mock panel, a list "
    "card; transparent where nothing is drawn; give it a viewBox, text in font-family Inter or Montserrat at 34 px "
    "or more for a 860 px wide card, a few words only). Centred by default, full frame, picture-in-picture in a "
    "corner, or a custom rect (draw the SVG in the rect's proportions). Videos play silently. backdrop_blur and "
    "backdrop_dim put the recording behind out of focus so the overlay stands out.";

constexpr std::string_view kUpdateClip =
    "Change a title or overlay from get_project (titles, overlays): text and style, timing, placement, animations, "
    "backdrop, pinned.";

constexpr std::string_view kRemoveClip = "Delete a title or overlay by id.";

// The text "\n" below is a backslash and an n, as the model should type it, not a line break.
constexpr std::string_view kContent =
    "The title; \\n starts a new line; wrap words in * to draw them in the accent colour (\"The *probability* of "
    "success\")";

// Used by the add_title, add_overlay and update_clip definitions, so a change of wording reaches
// all three.
constexpr std::string_view kGroup =
    "A name shared by clips that belong together (the parts of a card): in the editor they are moved and deleted "
    "as one until the user ungroups them. Empty takes the clip out of its group";

constexpr std::string_view kSvg =
    "In place of path: artwork written as SVG markup (<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 860 "
    "736\">\u2026</svg>), drawn to an image";


// The pieces that several of the four tools share; each tool takes its own deep copy.
struct SharedPieces {
  // The animation list goes into all three schemas that take animations. The text group serves
  // add_title and update_clip, the placement group add_overlay and update_clip.
  pj::Value animation;
  pj::Value text_group;
  pj::Value placement_group;
};

SharedPieces shared_pieces() {
  pj::Value animation = enumerated(title_animations());
  const pj::Value position =
      object_schema({{"x", typed("number")}, {"y", typed("number")}}, {"x", "y"},
                    "0\u20131 of the video; x is the left edge, centre or right edge by align, y the vertical centre");
  const pj::Value rect = object_schema(
      {{"x", typed("number")}, {"y", typed("number")}, {"width", typed("number")}, {"height", typed("number")}},
      {"x", "y", "width", "height"}, "custom placement, 0\u20131 of the video (top-left x, y)");
  // `shadow` is left out of both groups because its type differs: a boolean for titles, a number
  // for overlays, either one for update_clip. The ranges in the descriptions are written by hand
  // and have to agree with the limits that layer_args.cpp clamps to, here 0.02 and 0.2 for
  // size_ratio.
  pj::Value text_group = pj::Object{
      {"content", described("string", kContent)},
      {"subtitle", described("string", "A smaller line under the title (empty to remove)")},
      {"font", enumerated(kFonts)},
      {"size_ratio", described("number", "Font size as a fraction of the video height, 0.02\u20130.2 (default 0.06)")},
      {"color", described("string", "#rrggbb")},
      {"accent_color", described("string", "#rrggbb for the *starred* words")},
      {"align", enumerated(kAligns)},
      {"position", pj::value_clone(position)},
  };
  // The placement words come from the same array that read_overlay_placement checks against, so a
  // word added there is both offered and accepted. The upper bound of corner_ratio repeats
  // kMaxCornerRatio.
  pj::Value placement_group = pj::Object{
      {"placement", enumerated(kPlacements)},
      {"rect", pj::value_clone(rect)},
      {"corner_ratio", described("number", "Rounded corners, 0\u20130.5 of the shorter side")},
      {"backdrop_blur", described("number", "Blur the recording behind while it shows, 0\u20131 (shallow focus)")},
      {"backdrop_dim", described("number", "Darken the recording behind, 0\u20131")},
  };
  return {std::move(animation), std::move(text_group), std::move(placement_group)};
}

}  // namespace

// Builds each tool's property object from its own fields plus the shared groups, then wraps it in
// a schema that lists the required names. The names given to `definition` must match those in
// kLayerTools, where the calls are looked up.
pj::Array tool_definitions() {
  const SharedPieces shared = shared_pieces();

  // The defaults named here are applied elsewhere: 3000 is kDefaultTitleMs in layer_tools.cpp, and
  // the default for `pinned` comes from pinned_arg. Changing one side alone would tell the model
  // something untrue.
  pj::Value title = pj::Object{
      {"start_ms", typed("number")},
      {"duration_ms", described("number", "Default 3000")},
      {"shadow", described("boolean", "A soft shadow under the letters")},
      {"anim_in", pj::value_clone(shared.animation)},
      {"anim_out", pj::value_clone(shared.animation)},
      {"pinned", described("boolean",
                           "Default true: stays with its moment of the recording when earlier footage is cut. false: "
                           "fixed time in the final video")},
      {"group", described("string", kGroup)},
  };
  // The shared group is const and is needed again for update_clip, so it is copied in here, not
  // moved.
  pj::object_extend(title, shared.text_group);

  // Neither `path` nor `svg` is in the required list, since either one will do; add_overlay_tool
  // refuses a call with neither. The default of 4000 is kDefaultPictureMs and also holds for a
  // video whose length is unknown.
  pj::Value overlay = pj::Object{
      {"path", described("string", "An image (png, jpg, webp \u2026) or video (mp4, mov, webm) file the user named")},
      {"svg", described("string", kSvg)},
      {"start_ms", typed("number")},
      {"duration_ms", described("number", "Default 4000, or the video's length")},
      {"shadow", described("number", "Drop shadow, 0\u20131")},
      {"anim_in", pj::value_clone(shared.animation)},
      {"anim_out", pj::value_clone(shared.animation)},
      {"pinned", described("boolean", "Default true, as for titles")},
      {"group", described("string", kGroup)},
  };
  pj::object_extend(overlay, shared.placement_group);

  // Only `id` is required. These fields name no defaults because one left out keeps the clip's
  // present value.
  pj::Value update = pj::Object{
      {"id", typed("string")},
      {"start_ms", typed("number")},
      {"duration_ms", typed("number")},
      {"shadow", pj::Object{{"type", pj::Array{"boolean", "number"}}, {"description", "Titles: true/false; overlays: 0\u20131"}}},
      {"anim_in", pj::value_clone(shared.animation)},
      {"anim_out", pj::value_clone(shared.animation)},
      {"anim_ms", described("number", "Length of both animations, 100\u20132000 ms")},
      {"pinned", typed("boolean")},
      {"group", described("string", kGroup)},
      {"hidden", described("boolean", "Hide or show the whole lane the clip is on")},
  };
  // Both groups are offered because the schema cannot tell which kind of clip the id names.
  // update_clip_tool reads the text group for a clip with text and the placement group for the
  // others, and ignores the group that does not apply.
  pj::object_extend(update, shared.text_group);
  pj::object_extend(update, shared.placement_group);

  pj::Array out;
  out.reserve(8);
  // `as_object()` is moved from, so `title`, `overlay` and `update` are spent once their
  // definition is built.
  out.push_back(definition("add_title", kAddTitle,
                           object_schema(std::move(title.as_object()), {"content", "start_ms"})));
  out.push_back(definition("add_overlay", kAddOverlay, object_schema(std::move(overlay.as_object()), {"start_ms"})));
  out.push_back(definition("update_clip", kUpdateClip, object_schema(std::move(update.as_object()), {"id"})));
  out.push_back(definition("remove_clip", kRemoveClip, object_schema({{"id", typed("string")}}, {"id"})));
  // Appends the remaining layer tools to the same array, after the four built here.
  add_title_card_tools(out);
  return out;
}

}  // namespace vl_agent::layers
