// The readers of the tools' arguments: numbers, points, the title animations and the two choice
// arguments of the item tools. The model writes these arguments, so every wrong kind must come
// back as the error text, never as a guess.

#include "vl_agent/animation_args.h"
#include "vl_agent/item_args.h"
#include "vl_agent/tool_args.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace pj = vl_json;

// Uses EXPECT and not ASSERT, since ASSERT can only return from a void function. Text that does
// not parse is recorded as a failure, and the caller goes on with a default value.
pj::Value args_of(std::string_view text) {
  auto v = pj::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : pj::Value();
}

// Both number readers must give this same text, with the key's name in it.
constexpr const char* kNotANumber = "`start_ms` must be a number";

// Both readers refuse a value of the wrong kind, and numbers written as text are not converted.
// They differ where nothing is given: a missing key, a null or arguments that are no object are an
// error for the required reader and an empty success for the optional one. Keys are matched by
// exact case, so "Start_ms" counts as missing.
TEST(AgentArgs, NumberReaders) {
  // nullopt in `required`/`optional`: the reader's error; `optional_absent`: nothing, no error.
  const struct {
    const char* input;
    std::optional<double> required;
    // Needed because an empty `optional` alone could mean either an error or a successful read
    // that found nothing.
    bool optional_absent;
    std::optional<double> optional;
  } cases[] = {
      {R"({"start_ms": 30})", 30.0, false, 30.0},
      {R"({"start_ms": -2.5e3})", -2500.0, false, -2500.0},
      {R"({"start_ms": -7})", -7.0, false, -7.0},
      {R"({"start_ms": "30"})", std::nullopt, false, std::nullopt},
      {R"({"start_ms": null})", std::nullopt, true, std::nullopt},
      {R"({"start_ms": true})", std::nullopt, false, std::nullopt},
      {R"({"start_ms": [30]})", std::nullopt, false, std::nullopt},
      {R"({"start_ms": {"v": 30}})", std::nullopt, false, std::nullopt},
      {R"({"Start_ms": 30})", std::nullopt, true, std::nullopt},
      {R"({})", std::nullopt, true, std::nullopt},
      {R"([30])", std::nullopt, true, std::nullopt},
      {R"(30)", std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const pj::Value args = args_of(c.input);
    auto required = vl_agent::tools::require_number(args, "start_ms");
    // Stops the test on a mismatch, so that the dereferences below have a value on both sides.
    ASSERT_EQ(required.has_value(), c.required.has_value());
    if (required) {
      EXPECT_EQ(*required, *c.required);
    } else {
      EXPECT_EQ(required.error(), kNotANumber);
    }

    auto optional = vl_agent::tools::optional_number(args, "start_ms");
    // The result has two layers: the outer one holds the error, the inner one says whether a
    // number was given. The outer one succeeds both for a number and for an absent one.
    ASSERT_EQ(optional.has_value(), c.optional_absent || c.optional.has_value());
    if (!optional) {
      EXPECT_EQ(optional.error(), kNotANumber);
    } else if (c.optional_absent) {
      // This looks at the inner layer: the read succeeded and found no number.
      EXPECT_FALSE(*optional);
    } else {
      EXPECT_EQ(*optional, c.optional);
    }
  }
}

// Each coordinate is held to 0..1 rather than refused, so (-0.2, 1.7) becomes (0, 1). `x` is read
// before `y`, which is why an empty object or a null reports `x`.
TEST(AgentArgs, PointReader) {
  const struct {
    const char* point;
    std::optional<std::pair<double, double>> xy;
    const char* error;
  } cases[] = {
      {R"({"x": -0.2, "y": 1.7})", std::pair{0.0, 1.0}, ""},
      {R"({"x": 0.25, "y": 0.75})", std::pair{0.25, 0.75}, ""},
      {R"({"x": 1, "y": 0})", std::pair{1.0, 0.0}, ""},
      {R"({"y": 0.5})", std::nullopt, "`x` must be a number"},
      {R"({"x": 0.5})", std::nullopt, "`y` must be a number"},
      {R"({"x": "0.5", "y": 0.5})", std::nullopt, "`x` must be a number"},
      {R"({})", std::nullopt, "`x` must be a number"},
      {R"(null)", std::nullopt, "`x` must be a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    auto xy = vl_agent::tools::require_point01(args_of(c.point));
    ASSERT_EQ(xy.has_value(), c.xy.has_value());
    if (xy) {
      EXPECT_EQ(*xy, *c.xy);
    } else {
      EXPECT_EQ(xy.error(), c.error);
    }
  }
}

// Text must match a choice exactly, with no trimming and no change of case. Unlike the number
// readers, this one treats a value that is not text as not given, without an error. The refused
// text is repeated as it came, so " serif" and the empty text each leave two spaces in the
// message.
TEST(AgentArgs, ChoiceReader) {
  // The error lists the choices in this order, so reordering the array changes the expected
  // messages.
  constexpr std::string_view kFonts[] = {"sans-serif", "heavy", "serif", "mono"};
  const struct {
    const char* input;
    std::optional<std::string> choice;
    // nullptr marks a successful read; `choice` then tells whether something was chosen.
    const char* error;
  } cases[] = {
      {R"({"font": "serif"})", "serif", nullptr},
      {R"({"font": "Serif"})", std::nullopt, "unknown font Serif (sans-serif, heavy, serif, mono)"},
      {R"({"font": " serif"})", std::nullopt, "unknown font  serif (sans-serif, heavy, serif, mono)"},
      {R"({"font": ""})", std::nullopt, "unknown font  (sans-serif, heavy, serif, mono)"},
      {R"({"font": 2})", std::nullopt, nullptr},
      {R"({"font": null})", std::nullopt, nullptr},
      {R"({})", std::nullopt, nullptr},
      {R"("serif")", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto choice = vl_agent::tools::optional_choice(args_of(c.input), "font", kFonts);
    ASSERT_EQ(choice.has_value(), c.error == nullptr);
    if (choice) {
      EXPECT_EQ(*choice, c.choice);
    } else {
      EXPECT_EQ(choice.error(), c.error);
    }
  }
}

using vl_project::ClipAnim;

// The state after the call is given for failures too, because the reader writes into the clip as
// it goes and does not roll back.
struct AnimCase {
  const char* name;
  std::optional<ClipAnim> in_before, out_before;
  const char* args;
  std::optional<ClipAnim> in_after, out_after;
  const char* error;  // nullptr: success
};

// The arguments are applied in the order anim_in, anim_out, anim_ms. A named animation starts at
// 450 ms even when the same name was already set with another length. Then anim_ms, held to
// 100..2000, sets the length of whichever animations the clip has by then: 50 gives 100, and 5000
// gives 2000 on both sides. It never creates an animation.
TEST(AgentArgs, AnimationReaders) {
  const ClipAnim fade800{"fade", 800};
  const ClipAnim rise300{"rise", 300};
  const AnimCase cases[] = {
      {"nothing given changes nothing", fade800, rise300, R"({})", fade800, rise300, nullptr},
      {"a named animation lasts 450 ms", std::nullopt, std::nullopt, R"({"anim_in": "zoom", "anim_out": "slide-down"})",
       ClipAnim{"zoom", 450}, ClipAnim{"slide-down", 450}, nullptr},
      {"naming resets the length", fade800, std::nullopt, R"({"anim_in": "fade"})", ClipAnim{"fade", 450}, std::nullopt,
       nullptr},
      {"anim_ms below the range", std::nullopt, std::nullopt, R"({"anim_in": "fade", "anim_ms": 50})",
       ClipAnim{"fade", 100}, std::nullopt, nullptr},
      {"anim_ms inside the range", std::nullopt, rise300, R"({"anim_in": "blur", "anim_ms": 1234.5})",
       ClipAnim{"blur", 1234.5}, ClipAnim{"rise", 1234.5}, nullptr},
      {"anim_ms alone retimes both", fade800, rise300, R"({"anim_ms": 5000})", ClipAnim{"fade", 2000},
       ClipAnim{"rise", 2000}, nullptr},
      {"anim_ms alone on a clip without animations", std::nullopt, std::nullopt, R"({"anim_ms": 700})", std::nullopt,
       std::nullopt, nullptr},
      {"none removes, anim_ms does not bring it back", fade800, std::nullopt, R"({"anim_in": "none", "anim_ms": 900})",
       std::nullopt, std::nullopt, nullptr},
      {"an animation given as a number is not given", fade800, std::nullopt, R"({"anim_in": 3})", fade800, std::nullopt,
       nullptr},
      {"the error after an applied anim_in", std::nullopt, rise300, R"({"anim_in": "fade", "anim_out": "spin"})",
       ClipAnim{"fade", 450}, rise300,
       "unknown anim_out spin (none, fade, blur, words, rise, zoom, slide-left, slide-right, slide-up, slide-down)"},
      {"a bad anim_ms after applied animations", std::nullopt, std::nullopt,
       R"({"anim_in": "words", "anim_out": "none", "anim_ms": "300"})", ClipAnim{"words", 450}, std::nullopt,
       "`anim_ms` must be a number"},
      {"an unknown anim_in stops at once", fade800, rise300, R"({"anim_in": "spin", "anim_out": "none"})", fade800,
       rise300, "unknown anim_in spin (none, fade, blur, words, rise, zoom, slide-left, slide-right, slide-up, slide-down)"},
  };
  for (const AnimCase& c : cases) {
    SCOPED_TRACE(c.name);
    vl_project::Clip clip;
    clip.anim_in = c.in_before;
    clip.anim_out = c.out_before;
    auto done = vl_agent::layers::read_animation(clip, args_of(c.args));
    ASSERT_EQ(done.has_value(), c.error == nullptr);
    if (!done) {
      EXPECT_EQ(done.error(), c.error);
    }
    // Checked after errors as well. With anim_in "fade" and anim_out "spin", the clip keeps the
    // new 450 ms fade although the call failed; with a bad anim_in, nothing has been applied yet.
    EXPECT_EQ(clip.anim_in, c.in_after);
    EXPECT_EQ(clip.anim_out, c.out_after);
  }
}

// Ties the list of names to the reader: a name that is offered but not accepted fails here.
TEST(AgentArgs, AnimationChoiceOfEveryName) {
  for (std::string_view name : vl_agent::layers::title_animations()) {
    SCOPED_TRACE(name);
    pj::Value args = pj::Object{{"anim_out", name}};
    auto choice = vl_agent::layers::read_animation_choice(args, "anim_out");
    ASSERT_TRUE(choice);
    // `given` separates "none", a request to remove the animation, from a missing argument that
    // leaves the clip as it is. In both cases `anim` is empty.
    EXPECT_TRUE(choice->given);
    if (name == "none") {
      EXPECT_EQ(choice->anim, std::nullopt);
    } else {
      EXPECT_EQ(choice->anim, (ClipAnim{std::string(name), 450}));
    }
  }
  // The loop alone would pass on a shortened or empty list, so the size is pinned too.
  EXPECT_EQ(vl_agent::layers::title_animations().size(), 10u);
}

// Both readers match text exactly and treat a missing key or a value that is not text as not
// given.
TEST(AgentArgs, MaskKindAndLayoutType) {
  // The argument "blur" is translated to the kind "sensitive-data". The translation goes one way:
  // the inner name given as an argument is refused.
  const struct {
    const char* input;
    std::optional<std::string_view> value;
    const char* error;
  } masks[] = {
      {R"({"kind": "blur"})", "sensitive-data", nullptr},
      {R"({"kind": "highlight"})", "highlight", nullptr},
      {R"({"kind": "Blur"})", std::nullopt, "unknown mask kind Blur (blur or highlight)"},
      {R"({"kind": "sensitive-data"})", std::nullopt, "unknown mask kind sensitive-data (blur or highlight)"},
      {R"({"kind": "blur "})", std::nullopt, "unknown mask kind blur  (blur or highlight)"},
      {R"({"kind": 1})", std::nullopt, nullptr},
      {R"({"kind": null})", std::nullopt, nullptr},
      {R"({})", std::nullopt, nullptr},
      {R"(["blur"])", std::nullopt, nullptr},
  };
  for (const auto& c : masks) {
    SCOPED_TRACE(c.input);
    auto kind = vl_agent::items::mask_kind_arg(args_of(c.input));
    ASSERT_EQ(kind.has_value(), c.error == nullptr);
    if (kind) {
      EXPECT_EQ(*kind, c.value);
    } else {
      EXPECT_EQ(kind.error(), c.error);
    }
  }

  // Layout names pass through unchanged, and the error names only the refused text, without a list
  // of choices. A valid name under the wrong key, `kind`, counts as not given.
  const struct {
    const char* input;
    std::optional<std::string> value;
    const char* error;
  } layouts[] = {
      {R"({"type": "cutout-camera"})", "cutout-camera", nullptr},
      {R"({"type": "screen-only"})", "screen-only", nullptr},
      {R"({"type": "screen only"})", std::nullopt, "unknown layout screen only"},
      {R"({"type": "Split-Screen"})", std::nullopt, "unknown layout Split-Screen"},
      {R"({"type": null})", std::nullopt, nullptr},
      {R"({"type": false})", std::nullopt, nullptr},
      {R"({"kind": "split-screen"})", std::nullopt, nullptr},
      {R"("split-screen")", std::nullopt, nullptr},
      {R"(null)", std::nullopt, nullptr},
  };
  for (const auto& c : layouts) {
    SCOPED_TRACE(c.input);
    auto type = vl_agent::items::layout_type_arg(args_of(c.input));
    ASSERT_EQ(type.has_value(), c.error == nullptr);
    if (type) {
      EXPECT_EQ(*type, c.value);
    } else {
      EXPECT_EQ(type.error(), c.error);
    }
  }
}

}  // namespace
