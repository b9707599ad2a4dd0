// Tools 41-44: title cards, the short-video format and transitions. None of them shares a
// property schema with the title and overlay tools.

#include "layer_tool_parts.h"
#include "schema_build.h"

namespace vl_agent::layers {

using namespace catalogue;

namespace {

// index counts gaps between clips, so it may equal the clip count: with 3 clips, 0 to 3 are valid
// and 3 puts the card last. add_title_card_tool checks the same range.
constexpr std::string_view kAddTitleCard =
    "Insert a title card: a clip with only a background and a centred title (words blurring in), before clip "
    "`index` (0 = an intro before the video, the clip count = an outro at the end). The clip after it crossfades "
    "in; change that with set_transition. Edit the title with update_clip(title_id). Things at a fixed time move "
    "along; pinned titles, zooms and voice-overs stay with the recording.";

// Leaving the colour out gives the default fill, not the wallpaper. The wallpaper needs a null
// background, which takes a patch_project call after the card exists, with the index that
// add_title_card returns.
constexpr std::string_view kCardBackground =
    "#rrggbb fill; default a dark #0f1220. To show the project's wallpaper or gradient instead, set it afterwards "
    "with patch_project: /scenes/0/slices/<index>/vlCard/background to null";

constexpr std::string_view kRemoveTitleCard =
    "Delete the title card at clip `index` (from get_project clips with titleCard) and the titles on it.";

constexpr std::string_view kSetFormat =
    "Make the video for TikTok, Instagram Reels or YouTube Shorts. Sets the recommended size (1080\u00d71920, 9:16), "
    "puts the captions just above what the app covers at the bottom, and moves every title into the safe area: the "
    "part of the frame the app's own caption, buttons and tabs leave clear. Titles added or moved afterwards are "
    "kept inside it too, so no text ends up under the interface. Call it first whenever the user names one of "
    "these platforms or asks for a short, vertical or mobile video; the result gives the safe area (safeArea01, "
    "fractions of the frame) and the range of y for titles. `none` stops keeping a safe area.";

// If both index and at_ms are given, set_transition_tool goes by a whole-number index and uses
// at_ms just when there is none.
constexpr std::string_view kSetTransition =
    "How one clip hands over to the next at a cut: crossfade (dissolve), fade-black (dip to black), blur (the old "
    "shot blurs away) or none (a hard cut). Name the incoming clip by index (from get_project clips) or by at_ms, "
    "the time of the cut. Clip 0 with fade-black fades the video in from black. The timeline keeps its length.";

constexpr std::string_view kPlatforms[] = {"tiktok", "reels", "shorts", "none"};
// These have to match kTransitionKinds in title_card_tools.cpp, the list the input is checked
// against; a kind added here alone would be offered and then refused.
constexpr std::string_view kTransitions[] = {"crossfade", "fade-black", "blur", "none"};

}  // namespace

// Appends four definitions, which the header numbers 41 to 44 in this order.
void add_title_card_tools(pj::Array& out) {
  // The limits and default for duration_ms are prose that repeats constants used by
  // add_title_card_tool. A length outside them is refused there, not clamped.
  out.push_back(definition("add_title_card", kAddTitleCard,
                           object_schema({{"index", described("integer", "Default 0")},
                                          {"content", described("string", "The title, with *accent* words as for add_title")},
                                          {"subtitle", typed("string")},
                                          {"duration_ms", described("number", "500\u201310000, default 3000")},
                                          {"background", described("string", kCardBackground)}},
                                         {"content"})));
  out.push_back(definition("remove_title_card", kRemoveTitleCard,
                           object_schema({{"index", typed("integer")}}, {"index"})));
  out.push_back(definition("set_format", kSetFormat,
                           object_schema({{"platform", enumerated(kPlatforms)}}, {"platform"})));
  // kind is the one required name, though a clip must be named as well. Either index or at_ms will
  // do, so the tool itself reports the case where both are missing. Its duration is clamped to the
  // stated limits.
  out.push_back(definition("set_transition", kSetTransition,
                           object_schema({{"index", typed("integer")},
                                          {"at_ms", typed("number")},
                                          {"kind", enumerated(kTransitions)},
                                          {"duration_ms", described("number", "100\u20132000, default 500")}},
                                         {"kind"})));
}

}  // namespace vl_agent::layers
