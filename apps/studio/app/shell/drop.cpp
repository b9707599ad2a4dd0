/*
 * Decides what paths dragged onto the window would do, words and paints that as an overlay, and
 * brings dropped audio into the My voice form. sort_drops and hover_text choose with the same
 * predicates but in separate code, so a change to what one accepts has to be carried to the other.
 * Taking in recordings is asynchronous: the disk writer copies, then a callback decodes the copy
 * and fills the form.
 */
#include "app/shell/drop.h"

#include "app/base/path_names.h"
#include "app/editor/panels/sample_recorder.h"
#include "app/projects/open_targets.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_core/known_folders.h"
#include "vl_core/local_time.h"
#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace vorelle::shell {
namespace fs = std::filesystem;

namespace {
// The extension is compared first, so the caller's package test runs only for names that end in
// "vorelle". A package under another extension is not appended; where can_open takes it, it is
// opened instead.
bool appendable_package(const fs::path& p, const PackageTest& is_package) {
  return base::file_extension(p) == "vorelle" && is_package(p);
}
}  // namespace

DropTargets sort_drops(const std::vector<fs::path>& dropped, const DropContext& c, const PackageTest& is_package) {
  DropTargets t;
  // A drop while recording would replace the recording screen and throw the recording away.
  if (c.recording) return t;
  for (const fs::path& p : dropped) {
    if (p.empty()) continue;
    // Tested before can_open, so with the My voice panel open in the editor an audio file goes to
    // the panel. Otherwise the file has to pass can_open like any other.
    if (c.editor_shown && c.my_voice_open && is_audio_file(p)) {
      t.my_voice.push_back(p);
    } else if (projects::can_open(p)) {
      // Each of the two slots holds one path, and a later match replaces an earlier one: two
      // videos dropped on the editor leave only the second in `append`. My voice keeps every file,
      // in drop order.
      if (c.editor_shown && (vl_capture::import::is_video_file(p) || appendable_package(p, is_package)))
        t.append = p;
      else
        t.open = p;
    }
  }
  return t;
}

std::optional<std::string> hover_text(const std::vector<fs::path>& hovered, const DropContext& c,
                                      const PackageTest& is_package, bool* small) {
  std::vector<fs::path> paths;
  for (const fs::path& p : hovered)
    if (!p.empty()) paths.push_back(p);
  if (paths.empty()) return std::nullopt;
  // With nothing hovered the function has already returned, and the caller's flag keeps its old
  // value.
  if (small) *small = false;
  auto any = [&](auto pred) { return std::any_of(paths.begin(), paths.end(), pred); };
  // One sentence speaks for the whole set, so the order of these tests is the precedence: audio
  // for the open panel, then the refusal, then video, then packages. A refusal needs every path to
  // be unopenable.
  if (c.editor_shown && c.my_voice_open && any(is_audio_file)) return "Drop to use the recording for My voice";
  if (!any(projects::can_open)) {
    if (small) *small = true;
    return std::string(projects::kOnlyProjectsAndVideos);
  }
  if (any([](const fs::path& p) { return vl_capture::import::is_video_file(p); }))
    return c.editor_shown ? "Drop to add the video to the end of this project" : "Drop the video to make a project";
  if (c.editor_shown && any([&](const fs::path& p) { return appendable_package(p, is_package); }))
    return "Drop to add the project to the end of this one";
  return "Drop to open the project";
}

void draw_drop_overlay(ImDrawList* dl, float w, float h, const std::string& text, bool small) {
  const widgets::theme::Rgba bg = widgets::theme::ACTIVE_PALETTE.color(widgets::theme::role::WindowBg);
  // Adding 0.5 before the truncating cast rounds to the nearest: 255 gives 209.6, stored as 209.
  // Alpha is scaled as well, so an opaque background turns slightly translucent.
  auto scaled = [](std::uint8_t c) { return std::uint8_t(std::clamp(c * 0.82 + 0.5, 0.0, 255.0)); };
  const ImVec2 o = ImGui::GetMainViewport()->Pos;
  dl->AddRectFilled(o, ImVec2(o.x + w, o.y + h), widgets::theme::pack({scaled(bg.r), scaled(bg.g), scaled(bg.b), scaled(bg.a)}));
  dl->AddRect(ImVec2(o.x + 10, o.y + 10), ImVec2(o.x + w - 10, o.y + h - 10), widgets::theme::color_u32(widgets::theme::role::Accent), 10,
              0, 2);
  const float size = small ? 14 : 16;
  // Keeps a very narrow window from wrapping at nothing or a negative width: 100 wide would leave
  // 36, so 80 is used.
  const float wrap = std::max(w - 64, 80.0f);
  ImFont* font = ImGui::GetFont();
  // Measured with the size and wrap width that AddText gets below; if they differed, the text
  // would sit off centre.
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
  dl->AddText(font, size, ImVec2(o.x + (w - ts.x) / 2, o.y + (h - ts.y) / 2), widgets::theme::color_u32(widgets::theme::role::Text),
              text.c_str(), nullptr, wrap);
}

namespace {
// Both parts come from one clock reading, so the milliseconds belong to the second printed. The
// zero padding keeps the width fixed: 10:15:23.007 gives "101523007".
std::string stamp_now() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char millis[8];
  std::snprintf(millis, sizeof millis, "%03d", int(ms));
  return vl::local_time_text(std::chrono::system_clock::to_time_t(now), "%H%M%S") + millis;
}
}  // namespace

void take_my_voice_recordings(panels::SampleRecorder& form, const std::vector<fs::path>& files, const fs::path& folder,
                              const AudioDecoder& decode, const WhenWritten& when_written) {
  for (const fs::path& src : files) {
    const std::string name =
        src.filename().empty() ? "recording" : vl::unicode::to_valid_utf8(src.filename().string());
    const fs::path copy = folder / ("dropped-" + stamp_now() + "-" + name);
    // The job runs after this loop step may be over, so it owns copies of its paths. A returned
    // text means failure, nullopt success.
    ui::DiskWriter::Handle handle =
        ui::disk_writer().submit(copy.string(), [src, copy, folder]() -> std::optional<std::string> {
          std::error_code ec;
          fs::create_directories(folder, ec);  // a failure shows in the copy
          if (const std::error_code copied = vl::copy_file_replacing(src, copy)) return copied.message();
          return std::nullopt;
        });
    when_written(std::move(handle), [&form, decode, copy, name](const std::optional<std::string>& copy_error) {
      std::string error = copy_error.value_or("");
      std::optional<std::size_t> samples;
      if (!copy_error) samples = decode(copy, error);
      // Covers a failed copy and a failed decode alike, with `error` holding the words of
      // whichever it was. Removing a copy that was never made does nothing, since the error code
      // is ignored.
      if (!samples) {
        ui::disk_writer().submit(copy.string(), [copy]() -> std::optional<std::string> {
          std::error_code ec;
          fs::remove(copy, ec);
          return std::nullopt;
        });
        form.step1_message = "Could not use " + name + ": " + error;
        return;
      }
      form.chosen.push_back(copy);
      // The length is in milliseconds: 16 kHz is 16 samples each, so 48,000 samples give 3,000.
      form.recordings.push_back({copy, name, double(*samples) / 16.0, false, false});
      form.step1_message.reset();
    });
  }
}

}  // namespace vorelle::shell
