// Opening a loaded session as a ready editor.
#include "app/editor/editor.h"

#include "app/editor/failure_status.h"
#include "app/editor/preferred_microphone.h"
#include "vl_core/env.h"
#include "vl_engine/lane_packing.h"


namespace vorelle::editor {
namespace {

// The stored source time mapped onto the timeline: the first segment holding it wins; 0 when
// missing, not a number or cut out.
double restored_playhead(const vl_project::Project& project, const std::vector<vl_engine::TimelineSegment>& segments) {
  const vl_json::Value* stored = project.extra.get(kPlaybackPositionKey);
  if (!stored || !stored->is_number()) return 0;
  const double s = stored->as_double();
  for (const auto& seg : segments)
    if (seg.source_start_ms <= s && s < seg.source_end_ms)
      return (s - seg.source_start_ms) * seg.time_scale + seg.output_start_ms;
  return 0;
}

}  // namespace

std::optional<std::filesystem::file_time_type> project_json_mtime(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(folder / "project.json", ec);
  if (ec) return std::nullopt;
  return t;
}

vl::Result<std::unique_ptr<Editor>, std::string> open(std::filesystem::path project_dir,
                                                      vl_session::EditSession session, const vl_render::Gpu& gpu,
                                                      OpenOptions options) {
  const std::vector<vl_engine::TimelineSegment> segments = session.segments;
  vl_engine::lanes::pack_audio_lanes(session.package.project, segments);
  auto compositor = vl_render::Compositor::create(gpu);
  if (!compositor) return vl::Err(compositor.error().to_string());
  if (!options.audio_host) options.audio_host = vl_platform::audio::default_host();
  // The engine stamps its buffers on the editor's clock, which reads the playhead back.
  editor::Playback playback = editor::Playback::open(options.audio_host, options.clock);
  const double playhead = restored_playhead(session.package.project, segments);

  auto e = std::make_unique<Editor>(std::move(project_dir), std::move(session), std::move(*compositor),
                                    std::move(playback));
  if (options.clock) e->clock = std::move(options.clock);
  e->audio_host = options.audio_host ? std::move(options.audio_host) : vl_platform::audio::default_host();
  e->playback.bind(e->session);
  e->playback.load_project(e->session);
  // A lost take keeps its place in the project; the editor opens and tells which file is gone.
  for (const std::string& name : e->playback.missing_voice_overs())
    set_failure_status(e->view(), "voice-over file missing: " + name);
  e->updater = std::move(options.updater);
  const auto& canvas = e->session.canvas().canvas;
  std::tie(e->preview_width, e->preview_height) = preview_size(canvas.width, canvas.height);
  e->playhead = playhead;
  e->project_json_mtime = project_json_mtime(e->project_dir);
  if (auto name = vl::env::utf8("VL_START_SECTION"))
    if (auto section = section_of_start_name(*name)) e->sidebar_section = *section;
  if (vl::env::is_set("VL_START_CROP")) {
    const vl_project::Rect& r = e->project().config.crop.rect01;
    e->crop_mode = CropMode{clamp_crop(Crop{r.x, r.y, r.width, r.height})};
  }
  e->microphone = preferred_microphone();
  return e;
}

}  // namespace vorelle::editor
