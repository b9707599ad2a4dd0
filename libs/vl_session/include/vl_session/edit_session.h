#pragma once
// One project package opened for previewing, editing or export, in three parts: what the project
// says (its documents and everything derived from them for drawing), what the media hold (the
// decoders of its recordings, the textures and caches) and the motion (the state that keeps
// motion smooth between consecutive frames).
//
// A session is used by one thread at a time and takes no locks; its textures are shared
// handles, so a built Frame may outlive the caches it came from.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vl_core/result.h"
#include "vl_engine/camera/smoothed_cursor.h"
#include "vl_engine/camera/spring.h"
#include "vl_engine/camera/zoom_camera.h"
#include "vl_engine/input_track.h"
#include "vl_engine/timeline_segments.h"
#include "vl_render/camera_lut.h"
#include "vl_render/compositor.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"
#include "vl_session/assets/asset_catalog.h"
#include "vl_session/camera_layouts.h"
#include "vl_session/canvas_layout.h"
#include "vl_session/captions.h"
#include "vl_session/face_tracker.h"
#include "vl_session/item_sources.h"
#include "vl_session/layer_builders.h"
#include "vl_session/recording_sources.h"
#include "vl_session/session_error.h"
#include "vl_session/session_package.h"
#include "vl_session/shortcuts.h"
#include "vl_session/unread_file.h"
#include "vl_session/video_source.h"

namespace vl_session {

// A cursor picture on the GPU (premultiplied) with its drawing size and hot spot, in the
// picture's own units: one captured during the recording (sized by cursors.json), or one drawn
// by a cursor set.
struct RecordedCursor {
  vl_render::GpuTexture texture;
  double width = 0, height = 0;
  double hot_spot_x = 0, hot_spot_y = 0;
};

// What a session is opened with besides its package.
struct SessionSetup {
  std::shared_ptr<LayerBuilders> layers;  // none: the cursor, items, captions and badges
  // The face detector's stand-in (tests); none: the built-in detector.
  std::optional<face::FaceFinder> face_finder;
};

// The recording times one frame shows: the screen's, and the camera's when it is shown.
struct PictureTimes {
  double screen_ms = 0, camera_ms = 0;
  bool camera = false;
  friend bool operator==(const PictureTimes&, const PictureTimes&) = default;
};

// What the project says: the package, what its recordings are, and what is derived from the
// project for drawing. Made again by every rebuild after an edit; a frame only reads it.
struct SessionDocument {
  SessionDocument(SessionPackage p, RecordingSources m) : package(std::move(p)), media(std::move(m)) {}

  SessionPackage package;
  RecordingSources media;
  std::vector<vl_engine::TimelineSegment> segments;  // of the first scene
  vl_engine::InputTrack input;                       // empty: no cursor, clicks or keys
  // The recording's files that are there but could not be read, as opening found them.
  std::vector<source::UnreadFile> unread_files;
  std::vector<CanvasLayoutEntry> canvas_entries;     // never empty, the first from 0
  ResolvedLayouts camera_layouts;                    // the scene's layout ranges, merged at rebuild
  std::uint64_t generation = 0;  // one more after every rebuild; part of the held-frame key

  const vl_project::Scene& scene() const { return package.project.scenes.front(); }
};

// What the media hold: the decoders of the recordings and the items, the textures and the
// caches of what was drawn once.
struct SessionMedia {
  SessionMedia(assets::AssetCatalog a, vl_render::Gpu g, source::VideoSource sc, std::optional<source::VideoSource> cam)
      : assets(std::move(a)), gpu(std::move(g)), screen(std::move(sc)), camera(std::move(cam)) {}

  assets::AssetCatalog assets;
  vl_render::Gpu gpu;
  source::VideoSource screen;
  std::optional<source::VideoSource> camera;
  std::unordered_map<std::string, std::shared_ptr<const RecordedCursor>> recorded_cursors;
  // By cursor set and type; null: the set draws nothing for it (never asked again).
  std::map<std::pair<std::string, std::string>, std::shared_ptr<const RecordedCursor>> cursor_set_images;
  std::optional<std::pair<std::string, vl_render::GpuTexture>> background_texture;
  vl_render::CameraLutCache lut_texture;
  ItemSources media_items;
  captions::CaptionsState captions;
  shortcuts::ShortcutsState shortcuts;  // with the shortcut presses the badges show
  double playback_rate = 1.0;  // the preview's speed of the slice under the playhead
  std::optional<std::uint32_t> decode_width_limit;
  // ffmpeg's threads for the screen decoders started next; none: vl_media's choice, which keeps
  // cores for the drawing beside it. The paused editor's seeks take them all.
  std::optional<unsigned> decode_threads;
  // Frames before a seek's time that the screen and camera decoders started next keep, so steps
  // back among them need no new decode; the paused editor keeps some, the other openers none.
  std::size_t decode_frames_behind = 0;
  // Whether those decoders start from an ffmpeg started ahead (VideoSource::from_spare): the
  // paused editor's, whose seeks the user waits on.
  bool decode_from_spare = false;
  // The width limit of the decoders of videos placed over the recording; the editor's loaders
  // set it, the other openers (export, share, preview) keep none.
  std::optional<std::uint32_t> overlay_video_width_limit;
  // The pictures decode_pictures has taken and the next build_frame only uploads.
  std::optional<PictureTimes> decoded;
};

// What one advance of the motion settled for the frame of its time, which composing the frame
// only reads.
struct FramePose {
  bool title_card = false;
  std::size_t segment = 0;    // the segment under the frame
  std::size_t placement = 0;  // the canvas entry in force
  FrameContext frame;         // its times, the springs' step and the zoom drawn
  bool camera_visible = false;
  CameraPlacement geometry;
  vl_engine::camera::ZoomedScreen screen;
  bool zooming = false;
  std::optional<vl_project::Rect> camera_rect;  // smoothed, canvas units; none: no camera drawn
  vl_project::Rect camera_uv;                   // the part of the camera's picture it shows
  std::optional<vl_project::Rect> screen_window;  // smoothed, canvas units; none: the whole canvas
};

// The state that keeps motion smooth from one frame to the next: the springs of the zoom
// camera, the cursor, the camera's box and the tracked face, and the time they were moved to.
struct SessionMotion {
  explicit SessionMotion(face::FaceTracker f) : face(std::move(f)) {}

  vl_engine::camera::ZoomCamera zoom_camera;
  vl_engine::camera::SmoothedCursor cursor_motion;
  std::array<vl_engine::camera::SpringState, 4> camera_rect{};  // x, y, width, height on the canvas
  bool camera_rect_live = false;
  // Where the screen may show: a split screen's pane, else the canvas. It moves between them as
  // the screen does, so the screen moving into or out of a pane is not cut short on the way.
  std::array<vl_engine::camera::SpringState, 4> screen_window{};
  bool screen_window_live = false;
  face::FaceTracker face;
  std::optional<std::size_t> previous_canvas_entry;
  std::optional<double> previous_time;  // cleared: the next frame snaps every smoothed value
  FramePose pose;                       // of the last frame
};

// The three parts together: building a frame advances the motion, then composes the frame from
// the document, the media and the motion; composing again moves nothing.
struct EditSession : SessionDocument, SessionMedia, SessionMotion {
  EditSession(SessionPackage p, RecordingSources m, assets::AssetCatalog a, vl_render::Gpu g,
              source::VideoSource sc, std::optional<source::VideoSource> cam, face::FaceTracker f)
      : SessionDocument(std::move(p), std::move(m)),
        SessionMedia(std::move(a), std::move(g), std::move(sc), std::move(cam)),
        SessionMotion(std::move(f)) {}

  std::shared_ptr<LayerBuilders> layers;
  // What the last frame drew, for the editor's overlays: the screen with its destination, and
  // where its titles and overlays went.
  bool screen_drawn = false;
  vl::Rect screen_dst;
  ItemBoxes item_boxes;

  // Opens the package at `dir`, creating its textures on `gpu`. Starts no decoder.
  static vl::Result<EditSession, SessionError> open(const std::filesystem::path& dir, vl_render::Gpu gpu,
                                                    SessionSetup setup = {});
  // The zoom camera of the project's zoom ranges over the canvas entries.
  static vl_engine::camera::ZoomCamera init_motion(const vl_project::Project& project, double screen_width,
                                                   double screen_height, const vl_engine::InputTrack& input,
                                                   const vl_engine::camera::CanvasLayout& canvas,
                                                   const std::vector<CanvasLayoutEntry>& entries);

  // Recomputes everything derived from the project after an edit; decoders are kept.
  void rebuild();
  // Points the session at its package's new folder after a rename; on failure the old sources stay.
  vl::Result<void, SessionError> reload_sources(const std::filesystem::path& new_dir);

  static std::vector<CanvasLayoutEntry> canvas_layout(const vl_project::Config& config,
                                                      const RecordingSources& media);
  // The canvas layout in force at the recording's start.
  const vl_engine::camera::CanvasLayout& canvas() const { return canvas_entries.front().layout; }
  // The recording time shown at timeline time `t`, kept within one frame of its slice's end.
  double source_time_at(double t) const;
  std::uint32_t preview_width_at(double t, std::uint32_t height) const;
  std::pair<std::uint32_t, std::uint32_t> source_size_at(double t) const;
  // The recording's frame size in pixels at timeline time `t` (held within the timeline): the
  // crop in force at the recording time under it scales the recording's size, each side
  // rounded and at least 2. New mask areas are sized from it.
  std::pair<std::uint32_t, std::uint32_t> frame_size_at(double t) const;

  // The frame of timeline time `t`: advances the motion to it, then composes it. Only a screen
  // decode failure fails it.
  vl::Result<vl_render::Frame, SessionError> build_frame(double t, std::uint32_t width, std::uint32_t height);
  // The last frame built, composed again from the document, the media and the motion as they are
  // (a second picture of it, before the next rebuild); no spring moves.
  vl_render::Frame rebuild_frame();
  void frame_transition(vl_render::Frame& frame, double t) const;
  // What the frame of `t` shows of the recordings; none on a title card.
  std::optional<PictureTimes> picture_times(double t) const;
  // Waits for the screen's and the camera's pictures at `at`, touching no texture. A camera
  // that fails is logged and dropped (the next frame starts a new one, this one keeps the last
  // picture); a screen that fails fails the frame. A stop request ends the wait early, and
  // `decoded` then stays as it was. Touches only the screen, the camera and `decoded`, so a
  // worker may run it while no other call uses them.
  vl::Result<void, SessionError> decode_pictures(const PictureTimes& at, std::stop_token stop = {});
  // Whether decode_pictures of `at` would wait for nothing: the sources hold those pictures.
  bool holds_pictures(const PictureTimes& at) const;
  // The recordings the last frame built showed without the picture of its time, because their
  // file ends short of its length: each holds its last picture.
  std::vector<source::ShortFile> short_files() const;
  // Puts the pictures decode_pictures took into the screen's and the camera's textures (one
  // already there is not written again); a camera that fails is logged.
  vl::Result<void, SessionError> upload_pictures(const PictureTimes& at);
  // The time of the outgoing picture that the frame of `t` blends from, at that size, when the
  // compositor does not hold it; none when the frame needs no such picture or it is held. A
  // caller that decodes off its thread draws that time's frame first, which holds it.
  std::optional<double> unheld_outgoing_time(const vl_render::Compositor& compositor, double t, std::uint32_t width,
                                             std::uint32_t height) const;
  // Builds and draws the frame of `t`, first drawing the outgoing picture of a transition that
  // the compositor does not hold. Returns where the frame's titles and overlays were drawn. A
  // stop request ends the wait for the pictures and fails the frame undrawn, so a reader that
  // stalls never holds the caller.
  vl::Result<ItemBoxes, SessionError> render_frame(vl_render::Compositor& compositor, double t, std::uint32_t width,
                                              std::uint32_t height, std::stop_token stop = {});
  vl_render::FrameBackground background_layer();
  // The picture of cursor type `name` in cursor set `set`, made and uploaded on first use; null
  // when the set draws nothing for it.
  std::shared_ptr<const RecordedCursor> cursor_texture(const std::string& set, const std::string& name);
  vl::Result<vl_render::Frame, SessionError> preview_source_frame(double t, std::uint32_t width,
                                                                  std::uint32_t height);

  // The package's file of an audio asset name, else the shared assets'.
  std::optional<std::filesystem::path> asset_path(std::string_view name) const;
  std::filesystem::path voiceover_path(std::string_view file_name) const;

 private:
  std::pair<std::uint32_t, std::uint32_t> size_at_source(double source_ms) const;
  // Moves the springs to the frame of `t` (decoding the pictures it shows first) and keeps
  // what they settled in `pose`.
  vl::Result<void, SessionError> advance_motion(double t, std::uint32_t width, std::uint32_t height);
  // Moves the screen's window toward the pane of the layout in `p` (snapped on a reset).
  void advance_screen_window(FramePose& p);
  vl_render::Frame compose_frame();
};

// The project's gradient for the compositor.
vl_render::LinearGradient gradient_of(const vl_project::Gradient& gradient);

}  // namespace vl_session
