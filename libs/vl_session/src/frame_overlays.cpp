/*
 * Builds the layers that go over the recording's picture by collecting values from the session and
 * passing them to the cursor, item, caption and shortcut code. Two results outlive the call that
 * made them: the pose from cursor_fraction, which cursor draws, and the clips from active_clips,
 * which titles_and_overlays draws. Each is stored with its time, so the later call can tell
 * whether it belongs to the frame at hand.
 */
#include "vl_session/frame_overlays.h"

#include <limits>

#include "vl_session/cursor_layers.h"
#include "vl_session/edit_session.h"
#include "vl_session/item_layers.h"

namespace vl_session {
namespace {

class FrameOverlays final : public LayerBuilders {
 public:
  // Steps the session's cursor motion and keeps the pose, so that cursor can draw the same pose
  // without stepping the motion a second time for the frame.
  std::optional<vl_project::Point> cursor_fraction(EditSession& s, const FrameContext& ctx) override {
    const cursor::CursorFrame f = cursor_frame(s, ctx);
    pose_ = cursor::step_cursor(s.cursor_motion, s.input, s.package.project.config, f);
    pose_time_ = ctx.source_ms;
    return cursor::crop_fraction(pose_, f);
  }

  void click_effects(EditSession& s, const FrameContext& ctx, std::vector<vl_render::Layer>& out) override {
    cursor::click_layers(s.input, s.package.project.config.cursor, cursor_frame(s, ctx), out);
  }

  void cursor(EditSession& s, const FrameContext& ctx, std::vector<vl_render::Layer>& out) override {
    const auto& config = s.package.project.config.cursor;
    const cursor::CursorFrame f = cursor_frame(s, ctx);
    // Exact equality is enough, since both times are copies of the frame's own source_ms.
    const bool posed = pose_ && pose_time_ == ctx.source_ms;
    if (cursor::cursor_hidden(s.input, config, f, posed)) return;
    const auto picture = cursor::cursor_picture(s, config.set.id, cursor::cursor_name(s.input, config, ctx.source_ms));
    if (picture) out.push_back(cursor::cursor_sprite(*picture, *pose_, f, config.size));
  }

  std::vector<ActiveClip> active_clips(EditSession& s, double timeline_ms) override {
    clips_ = tracks::active_clips(s.media_items.tracks, s.segments, timeline_ms);
    clips_time_ = timeline_ms;
    std::vector<ActiveClip> out;
    out.reserve(clips_.size());
    // The caller gets only the backdrop values and the opacity; the full clips stay in clips_ for
    // drawing.
    for (const auto& c : clips_) out.push_back({c.clip.backdrop_blur, c.clip.backdrop_dim, c.anim.opacity});
    return out;
  }

  void titles_and_overlays(EditSession& s, const FrameContext& ctx, const std::vector<ActiveClip>&,
                           std::vector<vl_render::Layer>& out) override {
    // Called for its effect on clips_, when the stored clips are for another time. The list passed
    // in cannot replace them, as it lacks the clip and its start.
    if (clips_time_ != ctx.timeline_ms) active_clips(s, ctx.timeline_ms);
    const tracks::ItemFrame frame{&s.gpu, s.package.folder, ctx.timeline_ms, ctx.width, ctx.height,
                                  s.overlay_video_width_limit};
    // The boxes are replaced as a whole, so a clip that is no longer drawn leaves none behind.
    s.item_boxes = tracks::item_layers(s.media_items, frame, clips_, out);
  }

  void captions(EditSession& s, const FrameContext& ctx, std::vector<vl_render::Layer>& out) override {
    captions::caption_layer(s.captions, s.package.project.config.captions, s.gpu, ctx.source_ms, ctx.width,
                            ctx.height, out);
  }

  void keystrokes(EditSession& s, const FrameContext& ctx, std::vector<vl_render::Layer>& out) override {
    shortcuts::shortcut_layer(s.shortcuts, s.package.project.config.captions, s.gpu, ctx.source_ms, ctx.width,
                              ctx.height, out);
  }

 private:
  static cursor::CursorFrame cursor_frame(const EditSession& s, const FrameContext& ctx) {
    cursor::CursorFrame f;
    f.source_ms = ctx.source_ms;
    f.dt = ctx.dt;
    f.reset = ctx.reset;
    // Sizes are relative to a canvas 1000 pixels high: a height of 1080 gives 1.08.
    f.pixel_scale = ctx.height / 1000.0;
    f.zoom = ctx.zoom;
    f.screen = s.screen_dst;
    f.screen_drawn = s.screen_drawn;
    // The crop is looked up by source time, the segment below by timeline time; the two differ
    // once the recording is cut or its speed changed.
    f.crop = s.canvas_entries[entry_index_at(s.canvas_entries, ctx.source_ms)].crop01;
    f.content_width = s.media.content_rect.width;
    f.content_height = s.media.content_rect.height;
    if (!s.segments.empty()) {
      const auto& seg = s.segments[vl_engine::timeline::segment_index_at(s.segments, ctx.timeline_ms)];
      // The pointer refers into the scene's own slices, so the frame must not outlive a change to
      // them. Title cards set no slice.
      if (!seg.is_title_card && seg.slice_index < s.scene().slices.size()) f.slice = &s.scene().slices[seg.slice_index];
    }
    return f;
  }

  // Of the frame being built: the cursor's pose and the clips shown, with the times they are for.
  std::optional<vl_engine::camera::CursorPose> pose_;
  double pose_time_ = 0;
  std::vector<tracks::ActiveClip> clips_;
  // NaN differs from every time, so the first titles_and_overlays call builds its clips even at
  // time 0.
  double clips_time_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace

std::shared_ptr<LayerBuilders> frame_overlays() { return std::make_shared<FrameOverlays>(); }

}  // namespace vl_session
