/*
 * Reads and writes a scene's optional music clip list through kMusicClipList and splits one clip
 * in two.
 */
#include "vl_project/music_clips.h"

#include "vl_project/ids.h"

namespace vl_project::tracks {
namespace {
using MusicClips = std::vector<MusicClip>;
}  // namespace

std::optional<MusicClips> read_music_clips(const Scene& scene) { return kMusicClipList.read(scene); }
vl::Result<std::optional<MusicClips>, vl_json::Error> read_music_clips_for_edit(const Scene& scene) {
  return kMusicClipList.read_for_edit(scene);
}
void write_music_clips(Scene& scene, const std::optional<MusicClips>& clips) { kMusicClipList.write(scene, clips); }

std::optional<MusicClip> split_music_clip(MusicClip& clip, double t_ms) {
  constexpr double kEdgeMs = 200;
  constexpr double kJoinFadeMs = 1000;
  const double start = clip.output_start_ms;
  const double duration = clip.duration_ms;
  // Each part keeps at least 200 ms, so a clip under 400 ms cannot be split. The negated test also
  // refuses a NaN time.
  if (!(t_ms >= start + kEdgeMs && t_ms <= start + duration - kEdgeMs)) return std::nullopt;
  const double left = t_ms - start;
  MusicClip right = clip;
  right.id = new_id();
  right.output_start_ms = t_ms;
  right.duration_ms = duration - left;
  // Splitting a clip at 1000 lasting 5000 at 3000 leaves 2000 on the left; the right part lasts
  // 3000 and starts 2000 further into the file.
  right.file_offset_ms = clip.file_offset_ms + left;
  right.fade_in_ms = kJoinFadeMs;
  clip.duration_ms = left;
  // Set after the copy, so the right part keeps the former fade-out.
  clip.fade_out_ms = kJoinFadeMs;
  return right;
}

}  // namespace vl_project::tracks
