// The voice jobs' status rows: the narration row's text and bar by phase and download, its
// Cancel, the make-voice job's share and step, and the numbered step row.
#include "app/editor/panels/status_rows.h"
#include "support/kit_frames.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <imgui.h>

namespace vorelle::voice {
namespace {

using vorelle::testing::KitFrames;
using Dl = vl_transcribe::DownloadProgress;

// Each row feeds one status to both the text and the bar function, so the two are checked against
// the same phase and progress and cannot drift apart.
TEST(VoiceStatusRows, TheNarrationRowNamesWhatTheJobDoes) {
  struct Case {
    std::uint8_t phase;
    std::size_t takes;
    bool elevenlabs;
    std::optional<Dl> progress;
    std::string text;
    std::optional<float> bar;
  };
  // An unfinished download wins over the phase: 2 of 3 in phase 2 still reads as downloading, with
  // 66.7 rounded to 67%. Once complete, phase 2 moves on to the reading text and loses its bar,
  // while phase 0 keeps the download text with a full bar and no percentage. Without a total there
  // is neither percentage nor bar, and 0 of 0 gives an empty bar instead of a division by zero.
  // Exactly one take reads as "the narration"; 0 and the larger counts are spelled out.
  const Case cases[] = {
      {0, 0, false, Dl{500, std::nullopt}, "Downloading the voice model\u2026", std::nullopt},
      {0, 0, false, Dl{250, 1000}, "Downloading the voice model\u2026 25%", 0.25f},
      {0, 0, false, Dl{1000, 1000}, "Downloading the voice model\u2026", 1.0f},
      {2, 3, false, Dl{2, 3}, "Downloading the voice model\u2026 67%", 2.0f / 3},
      {2, 3, false, Dl{3, 3}, "Reading 3 takes\u2026", std::nullopt},
      {1, 0, false, std::nullopt, "Preparing the preview\u2026", std::nullopt},
      {2, 1, false, std::nullopt, "Reading the narration\u2026", std::nullopt},
      {2, 1, true, std::nullopt, "ElevenLabs is reading the narration\u2026", std::nullopt},
      {2, 0, false, std::nullopt, "Reading 0 takes\u2026", std::nullopt},
      {3, 4, true, std::nullopt, "ElevenLabs is reading 4 takes\u2026", std::nullopt},
      {0, 0, false, Dl{0, 0}, "Downloading the voice model\u2026", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const panels::NarrationStatus s{c.phase, c.takes, c.elevenlabs, c.progress, {}};
    EXPECT_EQ(panels::narration_status_text(s), c.text);
    const auto bar = panels::narration_status_bar(s);
    // This has to stop the case on a mismatch, because the comparison below dereferences both
    // optionals after testing only one.
    ASSERT_EQ(bar.has_value(), c.bar.has_value());
    if (bar) {
      EXPECT_FLOAT_EQ(*bar, *c.bar);
    }
  }
}

// One frame of the row: its texts and whether the spinner turned (its arc is a path).
struct RowFrame {
  std::vector<std::string> texts;
  // Arcs counts the recorded paths, bars the filled rectangles exactly 6 high; a change of the
  // bar's height must be followed in the filter that counts them.
  std::size_t arcs = 0, bars = 0;
};

TEST(VoiceStatusRows, TheNarrationRowShowsASpinnerOrABarAndCancelStopsTheJob) {
  KitFrames f;
  std::optional<panels::NarrationStatus> status = panels::NarrationStatus{0, 0, false, Dl{10, std::nullopt}, {}};
  RowFrame seen;
  f.body = [&](ui::Context& ctx) {
    ui::RecordingPainter rec;
    {
      // The inner block ends the redirected painting before the recorder is read.
      widgets::PaintInto into(rec);
      panels::narration_status_row(ctx, status);
    }
    // Starting from an empty value keeps the counts those of the latest frame, so the spinner of
    // the first frame cannot leak into the second.
    seen = {};
    for (const auto& t : rec.all<ui::shape::Text>()) seen.texts.push_back(t.text);
    seen.arcs = rec.all<ui::shape::Path>().size();
    for (const auto& r : rec.all<ui::shape::FillRect>()) seen.bars += r.rect.height() == 6;
  };
  f.frame();
  EXPECT_EQ(seen.arcs, 1u);
  EXPECT_EQ(seen.bars, 0u) << "no total, no bar";
  status->progress = Dl{1000, 1000};
  f.frame();
  EXPECT_EQ(seen.arcs, 0u) << "a bar replaces the spinner";
  EXPECT_EQ(seen.bars, 2u);
  ASSERT_FALSE(seen.texts.empty());
  EXPECT_EQ(seen.texts.front(), "Downloading the voice model\u2026");

  // Copies of a stop source share one stop state, so a stop requested through the row's own source
  // shows up here.
  const std::stop_source cancel = status->cancel;
  ui::Rect cancel_rect;
  f.body = [&](ui::Context& ctx) {
    panels::narration_status_row(ctx, status);
    // ImGui reports the rectangle of the last submitted item, so this must directly follow the row
    // and relies on Cancel being the last item it submits.
    cancel_rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                   {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  };
  // The rectangle is empty until the body has run once, so a frame has to pass before its centre
  // can be clicked.
  f.frame();
  EXPECT_FALSE(cancel.stop_requested());
  f.click(cancel_rect.center());
  EXPECT_TRUE(cancel.stop_requested());

  status.reset();
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    widgets::PaintInto into(rec);
    panels::narration_status_row(ctx, status);
  };
  f.frame();
  EXPECT_TRUE(rec.shapes.empty()) << "no job, no row";
}

TEST(VoiceStatusRows, TheMakeVoiceShareFollowsItsSteps) {
  struct Case {
    std::uint8_t stage;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> download;
    std::optional<float> fraction;
    std::string line;
  };
  // In decimal gigabytes this is 1.234, shown as 1.2; a count in units of 1024 would give 1.1.
  const std::uint64_t gb = 1'234'000'000;
  // The expected shares fit one rule. A download fills the first 70%, so half of it is 35%.
  // Loading adds a tenth of what is left: 70 + 3 = 73 after a download, 10 without one. The
  // fraction then fills the rest: 10 + 0.5 * 90 = 55.
  const Case cases[] = {
      {0, std::nullopt, std::nullopt, "Making your voice\u2026 0% \u00b7 getting the voice model ready"},
      {0, std::pair{gb / 2, gb}, std::nullopt, "Making your voice\u2026 35% \u00b7 downloading the voice model (once, about 1.2 GB)"},
      {0, std::pair{0, 0}, std::nullopt, "Making your voice\u2026 0% \u00b7 downloading the voice model (once, about 0.0 GB)"},
      {1, std::pair{gb, gb}, std::nullopt, "Making your voice\u2026 73% \u00b7 loading the voice model"},
      {1, std::nullopt, std::nullopt, "Making your voice\u2026 10% \u00b7 loading the voice model"},
      {1, std::nullopt, 0.5f, "Making your voice\u2026 55% \u00b7 getting your voice ready"},
      {1, std::pair{gb, gb}, 1.0f, "Making your voice\u2026 100% \u00b7 getting your voice ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    KitFrames f;
    panels::SampleRecorder panel;
    // Nothing is sent on the channel; it only supplies the receiver a job is built from, and the
    // fields below are set by hand in place of messages.
    auto [tx, rx] = vl::channel<jobs::MyVoiceMsg>();
    panel.job.emplace(std::move(rx));
    panel.job_stage = c.stage;
    panel.job_download = c.download;
    panel.job_progress = c.fraction;
    panel.step3_message = "Could not save your voice: disk full";
    std::vector<std::string> texts;
    f.body = [&](ui::Context& ctx) {
      ui::RecordingPainter rec;
      {
        widgets::PaintInto into(rec);
        panels::model_status(ctx, panel);
      }
      texts.clear();
      for (const auto& t : rec.all<ui::shape::Text>()) texts.push_back(t.text);
    };
    f.frame();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], c.line);
    EXPECT_EQ(texts[1], "Could not save your voice: disk full") << "the last error follows";
    // Stage, download and fraction keep their values here, so it is the job's presence alone that
    // decides whether the progress line is drawn.
    panel.job.reset();
    f.frame();
    EXPECT_EQ(texts, std::vector<std::string>{"Could not save your voice: disk full"}) << "and stays after the job";
  }
}

TEST(VoiceStatusRows, AStepRowIsABadgeWithItsNumberAndTheText) {
  KitFrames f;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    // The recorder outlives the frame, so it is emptied first; otherwise shapes of an earlier
    // frame would break the exact counts below.
    rec.shapes.clear();
    widgets::PaintInto into(rec);
    panels::step_row(ctx, 3, "Name it and confirm");
  };
  f.frame();
  const auto fills = rec.all<ui::shape::FillRect>();
  // The badge is the row's only fill, which is what lets the checks below take the first one as
  // the badge.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.width(), 20);
  EXPECT_EQ(fills[0].rect.height(), 20);
  EXPECT_EQ(fills[0].color, widgets::palette().colors[widgets::theme::role::HoverBg]);
  const auto texts = rec.all<ui::shape::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "3");
  EXPECT_EQ(texts[0].size, 12);
  EXPECT_EQ(texts[1].text, "Name it and confirm");
  EXPECT_EQ(texts[1].size, 14);
  EXPECT_GT(texts[1].at.x, fills[0].rect.max.x);
}

}  // namespace
}  // namespace vorelle::voice
