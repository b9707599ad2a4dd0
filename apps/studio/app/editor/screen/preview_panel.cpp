// The preview panel: the crop row, the frame at the playhead as the compositor drew it (shown
// from the GPU without a read-back), the handles, the zoom badge and the tool bar. A frame is
// rendered only when the playhead moved or an edit made the preview stale, and a paused
// preview's pictures are decoded off the interface thread.
#include "app/editor/failure_status.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/screen/layer_overlay.h"
#include "vl_media/reader/video_decoder.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

namespace vorelle::screen {
namespace {

namespace role = widgets::theme::role;

double rate_at(const editor::Editor& ed) {
  const auto& segments = ed.session.segments;
  if (!ed.playing || segments.empty()) return 1;
  const double t = std::max(ed.playhead, 0.0);
  const auto* seg = &segments.back();
  for (const auto& s : segments)
    if (t >= s.output_start_ms && t < s.output_end_ms) {
      seg = &s;
      break;
    }
  return 1 / seg->time_scale;
}

void zoom_badge(const editor::Editor& ed, ui::Rect image) {
  const double z = preview_zoom(ed);
  if (z < 1.02) return;
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& paint = widgets::painter();
  const float left = image.min.x, top = image.min.y;
  paint.fill_rect({{left + 10, top + 10}, {left + 114, top + 46}}, 2, p.colors[role::OverlayFill]);
  paint.stroke_rect({{left + 10, top + 10}, {left + 114, top + 46}}, 2, p.colors[role::OverlayStroke], 1);
  const ui::Rect frame{{left + 18, top + 17}, {left + 54, top + 39}};
  paint.stroke_rect(frame, 1, p.colors[role::FaintText], 1);
  const auto& cam = ed.session.zoom_camera;
  const vl::Rect& l = cam.layout.screen_content;
  const double cw = std::max(cam.width.position, 1e-6), ch = std::max(cam.height.position, 1e-6);
  auto frac = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
  const float x0 = frac((l.x - cam.x.position) / cw), y0 = frac((l.y - cam.y.position) / ch);
  const float x1 = frac((l.x + l.width - cam.x.position) / cw);
  const float y1 = frac((l.y + l.height - cam.y.position) / ch);
  ui::Rect inner{{frame.min.x + x0 * 36, frame.min.y + y0 * 22}, {frame.min.x + x1 * 36, frame.min.y + y1 * 22}};
  inner.max.x = std::max(inner.max.x, inner.min.x + 2);
  inner.max.y = std::max(inner.max.y, inner.min.y + 2);
  paint.fill_rect(inner, 1, ui::scaled(p.colors[role::Accent], 0.35f));
  paint.stroke_rect(inner, 1, p.colors[role::AccentHover], 1);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f\u00D7", z);
  const ui::Vec2 s = widgets::text_size(13, text);
  paint.text({frame.max.x + 10, top + 28 - s.y / 2}, 13, p.colors[role::Inverse], text);
}

// The first line of a failure's text: ffmpeg's lines after it are for the log.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A picture the preview could not show: said over the preview while it stands, and in the status
// line and the log.
void note_missing_picture(editor::Editor& ed, const std::string& note, const std::string& status) {
  ed.preview_note = note;
  editor::set_failure_status(ed.view(), status);
}

// The note at the foot of the picture, on the overlay's fill, wrapped within it.
void preview_note(editor::Editor& ed, ui::Rect image) {
  if (!ed.preview_note) return;
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& paint = widgets::painter();
  constexpr float kSize = 13, kPad = 8, kMargin = 10;
  const float room = std::max(image.width() - 2 * (kMargin + kPad), 40.0f);
  const ui::Vec2 s = paint.measure_text(kSize, *ed.preview_note, room);
  const ui::Rect box{{image.min.x + kMargin, image.max.y - kMargin - s.y - 2 * kPad},
                     {image.min.x + kMargin + s.x + 2 * kPad, image.max.y - kMargin}};
  mark(ed, "preview note", box);
  paint.fill_rect(box, 2, p.colors[role::OverlayFill]);
  paint.stroke_rect(box, 2, p.colors[role::Danger], 1);
  paint.text({box.min.x + kPad, box.min.y + kPad}, kSize, p.colors[role::Inverse], *ed.preview_note, std::nullopt, room);
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> preview_render_size(const editor::Editor& ed) {
  const std::uint32_t height = ed.preview_performance ? 720 : 1080;
  double width = 0;
  if (!ed.crop_mode) {
    const auto& canvas = ed.session.canvas().canvas;
    width = std::round(height * canvas.width / std::max(canvas.height, 1e-9));
  } else {
    const auto [w, h] = ed.session.source_size_at(ed.playhead);
    width = std::max(2.0, std::round(height * double(w) / std::max<double>(h, 1)));
  }
  width = std::clamp(width, 0.0, double(std::numeric_limits<std::uint32_t>::max()));
  return {static_cast<std::uint32_t>(width) & ~1u, height};
}

ui::Vec2 preview_image_size(ui::Vec2 area, double aspect, float s) {
  const float a = static_cast<float>(aspect);
  if (s * area.x / a > area.y) return {s * a * area.y, s * area.y};
  return {s * area.x, s * area.x / a};
}

double preview_zoom(const editor::Editor& ed) { return ed.session.zoom_camera.level(); }

// The pictures a paused preview shows at the playhead are decoded on the seeker's worker, so
// the interface goes on drawing the last picture meanwhile; false while they are not in. While
// playing, frames follow each other closely and are rendered in place, as the export does.
// Eight frames of a 1440 x 900 recording hold about 16 MB of planes.
constexpr std::size_t kSeekFramesBehind = 8;

bool pictures_ready(ui::Context& ctx, editor::Editor& ed, double t) {
  if (ed.playing) {
    ed.seeker->settle();
    ed.session.decode_threads.reset();
    ed.session.decode_frames_behind = 0;
    ed.session.decode_from_spare = false;
    return true;
  }
  // What the worker decodes with, changed only while it is idle: the rate playing left, a
  // seek's threads, since nothing else is drawn while the preview waits for a picture, the
  // frames a step back's decode keeps for the steps back after it, and an ffmpeg started ahead.
  const unsigned cores = vl_media::reader::seek_decode_threads(std::thread::hardware_concurrency());
  if (ed.session.playback_rate != 1 || ed.session.decode_threads != cores ||
      ed.session.decode_frames_behind != kSeekFramesBehind || !ed.session.decode_from_spare) {
    ed.seeker->settle();
    ed.session.playback_rate = 1;
    ed.session.decode_threads = cores;
    ed.session.decode_frames_behind = kSeekFramesBehind;
    ed.session.decode_from_spare = true;
  }
  const auto at = ed.crop_mode ? std::optional(vl_session::PictureTimes{ed.session.source_time_at(ed.playhead), 0, false})
                               : ed.session.picture_times(t);
  if (!at) return true;  // a title card shows no recording
  auto answer = ed.seeker->request(ed.session, *at);
  // The playhead moved after this frame drew what shows it (the time, the timeline): one more
  // frame shows it there while the picture is decoded.
  if (answer.queued) ctx.request_repaint();
  if (answer.state == editor::PictureSeeker::State::Failed) {
    note_missing_picture(ed, "No picture here: " + first_line(answer.error), "Preview error: " + answer.error);
    ed.preview_rendered_at = ed.playhead;
  }
  return answer.state == editor::PictureSeeker::State::Ready;
}

// A paused transition blends from the outgoing slice's last picture, which the compositor holds
// once it has drawn it. When it does not, that picture is decoded and drawn first, off the
// interface thread like any other; false until then.
bool outgoing_picture_held(ui::Context& ctx, editor::Editor& ed) {
  if (ed.playing || ed.crop_mode) return true;
  const auto [width, height] = preview_render_size(ed);
  const auto from = ed.session.unheld_outgoing_time(ed.compositor, ed.playhead, width, height);
  if (!from) return true;
  if (!pictures_ready(ctx, ed, *from)) return false;
  ed.session.playback_rate = 1;  // as the outgoing picture's decode had it
  ed.compositor.keep_on_show();  // the last picture stays until the blend is drawn
  if (auto r = ed.session.render_frame(ed.compositor, *from, width, height); !r) {
    editor::set_failure_status(ed.view(), "Preview error: " + r.error().text());
    return true;  // the frame of the playhead then draws as it can
  }
  ctx.request_repaint();  // the playhead's pictures are asked for in the next frame
  return false;
}

void refresh_preview(ui::Context& ctx, editor::Editor& ed) {
  if (ed.preview_rendered_at && *ed.preview_rendered_at == ed.playhead) return;
  if (!outgoing_picture_held(ctx, ed)) return;
  if (!pictures_ready(ctx, ed, ed.playhead)) return;
  std::tie(ed.preview_width, ed.preview_height) = preview_render_size(ed);
  ed.session.playback_rate = rate_at(ed);
  std::optional<std::string> failure;
  ed.layer_boxes.clear();
  if (!ed.crop_mode) {
    // A time shows the recording's frame nearest it; playing, each frame is to come at its own
    // time, with its sound, not half a frame before it.
    const double at = ed.playing ? std::max(ed.playhead - ed.session.screen.half_frame_ms(), 0.0) : ed.playhead;
    if (auto r = ed.session.render_frame(ed.compositor, at, ed.preview_width, ed.preview_height); !r)
      failure = r.error().text();
    else
      ed.layer_boxes = std::move(*r);
  } else if (auto f = ed.session.preview_source_frame(ed.playhead, ed.preview_width, ed.preview_height); !f) {
    failure = f.error().text();
  } else if (auto r = ed.compositor.render(*f); !r) {
    failure = r.error().to_string();
  }
  const std::vector<vl_session::source::ShortFile> short_files =
      failure || ed.crop_mode ? std::vector<vl_session::source::ShortFile>() : ed.session.short_files();
  if (failure) {
    note_missing_picture(ed, "No picture here: " + first_line(*failure), "Preview error: " + *failure);
  } else if (!short_files.empty()) {
    const std::string why = vl_session::source::short_file_text(short_files.front()) + " (the file is cut or damaged)";
    note_missing_picture(ed, "No picture here: " + why, "Preview error: " + why);
  } else if (!ed.session.unread_files.empty() || !ed.session.media.mended_playlists.empty()) {
    // Files opening found damaged: those it could not read, and playlists it wrote again.
    std::string why;
    for (const auto& f : ed.session.unread_files) why += (why.empty() ? "" : " ") + vl_session::source::unread_file_text(f);
    for (const auto& made : ed.session.media.mended_playlists)
      why += (why.empty() ? "The recording's " : " The recording's ") + made + ".";
    ed.preview_note = why;
  } else {
    ed.preview_note.reset();
  }
  ed.preview_rendered_at = ed.playhead;
  const vl_render::GpuTexture& target = ed.compositor.target();
  if (!target) return;
  const std::pair size{target.width(), target.height()};
  ed.preview_texture = ui::Texture{reinterpret_cast<void*>(static_cast<std::uintptr_t>(target.gl_name())),
                                   {static_cast<float>(size.first), static_cast<float>(size.second)}};
  ed.preview_texture_size = size;
}

void preview_panel(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect region) {
  // 1. The crop row, then 6 px; the rest is the preview area.
  const float row_h = ImGui::GetFrameHeight();
  crop_row(ctx, ed, {region.min, {region.max.x, region.min.y + row_h}});
  const ui::Rect area{{region.min.x, region.min.y + row_h + 6}, region.max};
  // 2. Render when stale.
  refresh_preview(ctx, ed);
  // 3. The image's rectangle.
  const double aspect = double(ed.preview_width) / std::max<std::uint32_t>(ed.preview_height, 1);
  const ui::Vec2 size = preview_image_size({area.width(), area.height()}, aspect, ed.preview_scale);
  const ui::Vec2 c = area.center();
  const ui::Rect image{{c.x - size.x / 2, c.y - size.y / 2}, {c.x + size.x / 2, c.y + size.y / 2}};
  mark(ed, "preview", image);
  const widgets::theme::Palette p = widgets::palette();
  if (!ed.preview_texture) {
    // 4. Nothing to show yet.
    const ui::Vec2 s = widgets::text_size(14, "Rendering\u2026");
    widgets::painter().text({c.x - s.x / 2, c.y - s.y / 2}, 14, p.colors[role::MutedText], "Rendering\u2026");
  } else {
    // 5. The picture; 6. the handles; 7. a click plays or pauses; 8. the zoom badge. A picture
    // zoomed past the area is cut at its edges, so the crop row above stays visible and usable.
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), true);
    const widgets::SenseWithin within_area(area);
    list->AddImage(ed.preview_texture->id, ImVec2(image.min.x, image.min.y), ImVec2(image.max.x, image.max.y));
    // A menu or dialog lies above the picture: its rows, drawn earlier in the frame, keep the
    // pointer (the widget drawn last would take it).
    const bool covered = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (!covered) {
      const ui::Response click = widgets::sense(ctx, image, widgets::id_from("preview", "image"));
      preview_handles(ctx, ed, image);
      // The layer items lie above the picture, so their boxes take the pointer from it.
      if (!ed.crop_mode && screen::layer_overlay(ed, ctx, image)) {
        ed.dirty = true;
        ed.last_edit_at = ed.clock();
        ed.preview_rendered_at.reset();
      }
      if (!ed.crop_mode && click.clicked && !ed.mask_drag) toggle_playback(ed, panels);
    }
    if (!ed.crop_mode) zoom_badge(ed, image);
    preview_note(ed, image);
    list->PopClipRect();
  }
  // 9. The tool bar, in every frame.
  tool_bar(ctx, ed, panels, area);
  // 10. The voice-over recorder; no microphone stays open behind a hidden panel.
  if (!ed.voice_over_panel_open && !panels.voice_over_take) {
    panels.voice_over_meter.reset();
    panels.meter_history.clear();
  } else {
    voice_over_recorder(ctx, ed, panels, area);
  }
}

}  // namespace vorelle::screen
