/*
 * Turns the state of running voice jobs into text, bars and a cancel request. For narration, the
 * slot's state is first reduced to a small status, from which the text and the bar are worked out
 * separately and then drawn together. For the making of a voice, download, loading and processing
 * are folded into one fraction that feeds a single bar. The drawing helpers at the end paint text
 * directly and then reserve its space in the layout.
 */
#include "app/editor/panels/status_rows.h"

#include "app/editor/panels/busy_line.h"
#include "app/jobs/narration_panel.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/progress.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::panels {
namespace {

namespace role = widgets::theme::role;

// A byte count with a known total.
std::optional<std::pair<std::uint64_t, std::uint64_t>> counted(const NarrationStatus& s) {
  // Without a known total there is no fraction to show, so a report lacking one counts as no
  // report.
  if (!s.progress || !s.progress->total) return std::nullopt;
  return std::pair{s.progress->done, *s.progress->total};
}

// Rounds to the nearest whole percent: 0.456 gives "46".
std::string percent(float share) { return std::to_string(static_cast<long long>(std::lround(100.0 * share))); }

// The job's stage in which the model is on this computer and loads or reads.
constexpr std::uint8_t kModelReadyStage = 1;

}  // namespace

std::optional<NarrationStatus> narration_status(const jobs::narration::NarrationState& state) {
  if (!state.job) return std::nullopt;
  // The job's kind is used as the phase number, so its values must keep to the numbering of
  // `phase`. Copying the stop source shares its stop state, so a request made through the status
  // reaches the job.
  return NarrationStatus{static_cast<std::uint8_t>(state.job->kind), state.job->takes, state.elevenlabs,
                         state.progress, state.job->cancel};
}

// An unfinished byte count comes before the phase: 300 of 1200 bytes shows 25% even in a later
// phase. Once the count reaches its total, the phase alone picks the text.
std::string narration_status_text(const NarrationStatus& s) {
  if (const auto c = counted(s); c && c->first < c->second)
    return "Downloading the voice model\u2026 " + percent(double(c->first) / double(c->second)) + "%";
  if (s.phase == 0) return "Downloading the voice model\u2026";
  if (s.phase == 1) return "Preparing the preview\u2026";
  const std::string who = s.elevenlabs ? "ElevenLabs is reading " : "Reading ";
  if (s.takes == 1) return who + "the narration\u2026";
  return who + std::to_string(s.takes) + " takes\u2026";
}

std::optional<float> narration_status_bar(const NarrationStatus& s) {
  const auto c = counted(s);
  // In phase 0 a full bar stays up when all bytes are in; in other phases a finished count hides
  // it. A total of 0 is divided as 1, and a count past its total is capped at 1.
  if (!c || (s.phase != 0 && c->first >= c->second)) return std::nullopt;
  return std::min(1.0f, float(double(c->first) / double(std::max<std::uint64_t>(c->second, 1))));
}

void narration_status_row(ui::Context& ctx, const std::optional<NarrationStatus>& status) {
  if (!status) return;
  const std::optional<float> bar = narration_status_bar(*status);
  widgets::space(4);
  panels::busy_line(narration_status_text(*status), ctx, bar.has_value());
  if (bar) widgets::progress_bar(ctx, *bar);
  // This only asks for a stop. The row goes on showing for as long as the slot still holds the
  // job.
  if (widgets::secondary_button(ctx, "Cancel").clicked) status->cancel.request_stop();
}

ModelProgress model_progress(const SampleRecorder& form) {
  // The download takes the first 0.7 of the bar if there was one, and the later steps share what
  // remains. Without a download they share the whole bar.
  float f = form.job_download ? 0.7f : 0.0f;
  ModelProgress out;
  if (form.job_stage >= kModelReadyStage && form.job_progress) {
    out.step = "getting your voice ready";
    // Loading holds the first tenth of the remainder and processing the other nine. At half
    // progress after a download this is 0.7 + 0.3 * (0.45 + 0.1) = 0.865; without one it is 0.55.
    f += (1 - f) * (0.9f * *form.job_progress + 0.1f);
  } else if (form.job_stage >= kModelReadyStage) {
    out.step = "loading the voice model";
    // Gives 0.73 after a download and 0.1 without one, which is where processing at progress 0
    // carries on.
    f += (1 - f) * 0.1f;
  } else if (form.job_download) {
    const auto [done, total] = *form.job_download;
    char gb[32];
    std::snprintf(gb, sizeof gb, "%.1f", double(total) / 1e9);
    out.step = std::string("downloading the voice model (once, about ") + gb + " GB)";
    // Half the bytes give 0.35. A total of 0 is divided as 1.
    f = 0.7f * float(double(done) / double(std::max<std::uint64_t>(total, 1)));
  } else {
    out.step = "getting the voice model ready";
    f = 0;
  }
  out.fraction = std::clamp(f, 0.0f, 1.0f);
  return out;
}

void model_status(ui::Context& ctx, const SampleRecorder& form) {
  if (form.busy()) {
    const ModelProgress m = model_progress(form);
    widgets::progress_bar(ctx, m.fraction);
    widgets::hint_label(ctx, "Making your voice\u2026 " + percent(m.fraction) + "% \u00b7 " + m.step);
  }
  if (form.step3_message) panel_label(13, widgets::palette().colors[role::Danger], *form.step3_message);
}

void panel_label(float size, ui::Rgba color, std::string_view text) {
  // At least 1, so that a panel with no room left still gives a positive wrap width.
  const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  // Read before the Dummy, which moves the cursor on. The same wrap width is used to measure and
  // to paint, so the reserved space fits the text.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ui::Painter& pt = widgets::painter();
  const ui::Vec2 ts = pt.measure_text(size, text, wrap);
  ImGui::Dummy(ImVec2(ts.x, ts.y));
  pt.text({at.x, at.y}, size, color, text, std::nullopt, wrap);
}

void step_row(ui::Context& ctx, int number, std::string_view text) {
  const widgets::theme::Palette p = widgets::palette();
  widgets::space(2);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ui::Painter& pt = widgets::painter();
  const ui::Vec2 title = pt.measure_text(14, text);
  const float row_h = std::max(20.0f, title.y);
  // Badge and title are both centred in the row: a title 26 high makes the row 26 high and puts
  // the 20-high badge 3 below its top.
  const ui::Rect badge{{origin.x, origin.y + (row_h - 20) / 2}, {origin.x + 20, origin.y + (row_h + 20) / 2}};
  pt.fill_rect(badge, 2, p.colors[role::HoverBg]);
  const std::string digits = std::to_string(number);
  const ui::Vec2 ds = pt.measure_text(12, digits);
  pt.text({badge.center().x - ds.x / 2, badge.center().y - ds.y / 2}, 12, p.colors[role::Text], digits);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  pt.text({badge.max.x + gap, origin.y + (row_h - title.y) / 2}, 14, p.colors[role::Text], text);
  // Painting doesn't move the layout cursor, so this reserves the badge, the gap and the title.
  ImGui::Dummy(ImVec2(20 + gap + title.x, row_h));
  (void)ctx;
  widgets::space(4);
}

}  // namespace vorelle::panels
