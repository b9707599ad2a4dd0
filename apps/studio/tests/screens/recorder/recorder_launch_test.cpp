// How a recording request becomes the Recorder's options, and the recording folder's and the
// project's names.
#include "app/screens/recorder/launch_rules.h"

#include <gtest/gtest.h>

#include "vl_core/version.h"

namespace vorelle::recorder::launch {
namespace {

using recorder::RecordingRequest;
using recorder::SourceKind;
using TargetKind = decltype(vl_capture::CaptureTarget::kind);

// The edges are brought to whole pixels, the rect is cut to the display, and the size is made even
// and at least 32. From 1800 with a width of 400 the right edge would be 2200, so 1920 - 1800 =
// 120 is left. From -50 with a height of 150 only the 100 below the top remain.
TEST(RecorderLaunch, AreaRectsAreCutEvenAndAtLeast32) {
  struct Case {
    const char* name;
    RecordingRequest::Region region;
    vl_capture::Rect expected;
  };
  const vl_capture::Rect display{0, 0, 1920, 1080};
  for (const Case& c : std::vector<Case>{
           {"101.4 wide is 100, 10.6 left is 11", {10.6, 20, 101.4, 50}, {11, 20, 100, 50}},
           {"10 wide records 32", {100, 100, 10, 40}, {100, 100, 32, 40}},
           {"cut at the right edge", {1800, 0, 400, 300}, {1800, 0, 120, 300}},
           {"cut at the top", {0, -50, 200, 150}, {0, 0, 200, 100}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(area_rect(c.region, display), c.expected);
  }
}

TEST(RecorderLaunch, WindowIdsAreUnsigned32BitDecimals) {
  // One leading plus is allowed and then digits only. 4294967295 is the largest 32-bit value; one
  // more is refused and does not wrap round to 0. Signs alone, spaces and hexadecimal give no id.
  for (const auto& [text, id] : std::vector<std::pair<std::string, std::optional<std::uint32_t>>>{
           {"+42", 42}, {"42", 42}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt}, {"-1", std::nullopt},
           {"", std::nullopt}, {"+", std::nullopt}, {"++1", std::nullopt}, {"4 2", std::nullopt}, {"0x2a", std::nullopt}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_window_id(text), id);
  }
}

TEST(RecorderLaunch, TheDisplayIsTheNamedOneElseThePrimaryElseTheFirst) {
  const vl_capture::DisplayInfo a{5, "Display 1", {0, 0, 100, 100}, 1, 60, false};
  const vl_capture::DisplayInfo b{7, "Display 2", {100, 0, 100, 100}, 1, 60, true};
  EXPECT_EQ(choose_display({a, b}, "5")->id, 5u);
  // An id that no display has is treated like no id at all: the primary is taken, although it is
  // second in the list.
  EXPECT_EQ(choose_display({a, b}, "9")->id, 7u);
  EXPECT_EQ(choose_display({a, b}, std::nullopt)->id, 7u);
  vl_capture::DisplayInfo c = b;
  c.is_primary = false;
  EXPECT_EQ(choose_display({a, c}, "9")->id, 5u);  // two displays, none primary: the first
  EXPECT_FALSE(choose_display({}, "5"));
  // Without a display there is nothing to record, so the options come back as an error and not as
  // a target with a made-up id.
  EXPECT_EQ(recorder_options({}, "/tmp/x", {}, {}).error(), "no display found");
}

// A window request that has a region is recorded as that area of the display, here 400 × 300 at
// 100, 50 on display 3. The window's id is handed on beside it, parsed from "+42" to 42.
TEST(RecorderLaunch, OptionsFollowTheRequest) {
  const vl_capture::DisplayInfo d{3, "Display 1", {0, 0, 1920, 1080}, 1, 60, true};
  RecordingRequest r;
  r.kind = SourceKind::Window;
  r.region = RecordingRequest::Region{100, 50, 400, 300};
  r.window_id = "+42";
  r.microphone_id = "Synthetic Microphone";
  r.record_system_audio = true;
  r.record_input = false;
  auto o = recorder_options(r, "/rec/Window 1", {d}, {9, 10});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->output_dir, "/rec/Window 1");
  EXPECT_EQ(o->excluded_window_ids, (std::vector<std::uint32_t>{9, 10}));
  EXPECT_EQ(o->version, "vorelle-" + std::string(vl::kVersion));  // the build's, not a copy of it
  EXPECT_EQ(o->microphone, "Synthetic Microphone");
  EXPECT_EQ(o->window_id, 42u);
  EXPECT_EQ(o->target.kind, (TargetKind{vl_capture::CaptureTarget::Area{3, {100, 50, 400, 300}}}));
  EXPECT_EQ(o->fps, 60u);
  EXPECT_EQ(o->quality, 0.85);
  EXPECT_TRUE(o->system_audio);
  EXPECT_FALSE(o->record_input);
  // The request turned input recording off, and keystrokes are off with it.
  EXPECT_FALSE(o->capture_keystrokes);

  // An area request without a region records the display; only a window request has an id.
  r.kind = SourceKind::Area;
  // The request still holds "+42" from before, so the missing window id below comes from the kind
  // and not from an empty field.
  r.region.reset();
  o = recorder_options(r, "/rec/Area 1", {d}, {});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->target.kind, (TargetKind{vl_capture::CaptureTarget::Display{3}}));
  EXPECT_EQ(o->window_id, std::nullopt);
}

TEST(RecorderLaunch, FolderAndProjectNames) {
  // std::tm counts years from 1900 and months from 0, so month 2 is March and is written as 03.
  // The time is written with dots and each part padded to two digits: 7 minutes give 07.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  EXPECT_EQ(folder_name(SourceKind::Area, t), "Area 2026-03-05 14.07.09");
  EXPECT_EQ(folder_name(SourceKind::Display, t), "Display 2026-03-05 14.07.09");
  EXPECT_EQ(folder_name(SourceKind::Window, t), "Window 2026-03-05 14.07.09");
  EXPECT_EQ(project_name("/rec/Display 2026-01-02 10.11.12"), "Display 2026-01-02 10.11.12");
  // A slash at the end does not change the name. A path with no last part, such as the root, falls
  // back to "Recording", so a project is never left without a name.
  EXPECT_EQ(project_name("/rec/Display 2026-01-02 10.11.12/"), "Display 2026-01-02 10.11.12");
  EXPECT_EQ(project_name("/"), "Recording");
}

}  // namespace
}  // namespace vorelle::recorder::launch
