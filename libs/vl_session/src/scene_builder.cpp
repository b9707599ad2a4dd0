/*
 * Turns a timeline time into a drawable frame in two stages. advance_motion maps the time to the
 * recording, gets the pictures decoded and uploaded, steps the springs and leaves the result in
 * `pose`; compose_frame then reads `pose` and stacks the layers from back to front without moving
 * time. render_frame wraps both with the waiting, the read-back and, during a transition, an extra
 * pass for the outgoing picture. The stages share previous_time, the springs and `decoded`, so a
 * frame depends on the one built before it, and compose_frame needs a pose that belongs to the
 * current segments.
 */
#include "vl_session/edit_session.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vl_core/log.h"
#include "vl_engine/device_frames.h"
#include "vl_engine/transitions.h"
#include "vl_session/camera_layer.h"
#include "vl_session/mask_layers.h"
#include "pane_cut.h"

namespace vl_session {
namespace {

using vl_project::Rect;
using vl_render::Frame;
using vl_render::Layer;

// A forward step must be shorter than this, in timeline milliseconds, for the springs to carry on;
// a step of exactly 500 already snaps.
constexpr double kContinuityMs = 500;
constexpr double kHoldBeforeMs = 250;
// The slice number takes the low 20 bits of a hold id, so ids stay distinct only while slice
// numbers are below 1048576.
constexpr int kHoldShift = 20;

// The id under which the compositor holds the last picture of the slice before slice `slice`,
// which that slice's transition blends from; a rebuild starts new ids.
std::uint64_t transition_hold_id(std::uint64_t generation, std::size_t slice) {
  // Generation 3 and slice 2 give 3 * 1048576 + 2 = 3145730. After a rebuild the same slice gets
  // another id, so a picture held from before it no longer matches.
  return (generation << kHoldShift) | slice;
}

// Faster playback asks for proportionally fewer recording frames: rate 2 gives 30. Slower playback
// stays at 60, because rates below 1 count as 1.
double decode_fps(double playback_rate) { return 60 / std::max(playback_rate, 1.0); }

// The output group's "vlHideRecording": only a JSON true hides the recording.
bool recording_hidden(const vl_project::OutputConfig& output) {
  const auto* v = output.extra.get("vlHideRecording");
  return v && v->is_bool() && v->as_bool();
}

// The device's shapes around the screen, and where the screen then goes.
struct DeviceLayers {
  // `under` is drawn before the recording and `over` after it, so the overlay shapes can cover the
  // screen's edges.
  std::vector<Layer> under, over;
  vl::Rect screen;
  float radius = 0;
};

// Fits the mockup into `d`, the rectangle the bare screen would have had. It gives nothing when
// the mockup is off, has no key or has a key that does not parse, and compose_frame then draws the
// plain screen.
std::optional<DeviceLayers> device_layers(const vl_project::DeviceConfig& device, const vl::Rect& d,
                                          const std::optional<vl_render::DropShadow>& shadow) {
  if (!device.enable_mockup || !device.frame_key) return std::nullopt;
  const auto key = vl_engine::parse_device_frame_key(*device.frame_key);
  if (!key) return std::nullopt;
  const vl_engine::DeviceFrame df = vl_engine::device_frame(key->first, key->second, d.x, d.y, d.width, d.height);
  const auto solid = [](const vl_engine::FrameShape& p) {
    return Layer::Solid{{p.x, p.y, p.width, p.height},
                        vl_render::parse_hex_color(p.color).value_or(vl_render::Color{0, 0, 0, 1}),
                        float(p.radius), std::nullopt};
  };
  DeviceLayers out;
  bool body_shadowed = false;
  for (const auto& shape : df.shapes) {
    Layer::Solid layer = solid(shape);
    const bool is_body = shape.x == df.body.x && shape.y == df.body.y && shape.width == df.body.width &&
                         shape.height == df.body.height;
    // Only the first shape that matches the body exactly carries the shadow; a second shape of the
    // same size would otherwise darken it twice.
    if (is_body && !body_shadowed) {
      layer.shadow = shadow;
      body_shadowed = true;
    }
    out.under.push_back(Layer{std::move(layer)});
  }
  for (const auto& shape : df.overlay) out.over.push_back(Layer{solid(shape)});
  out.screen = df.content;
  out.radius = float(df.content_radius);
  return out;
}

// `q` is output pixels per layout unit. With angle 90, distance 20 and a 2160 pixel high frame, q
// is 2.16 and the offset is about (0, 43.2), which is straight down.
std::optional<vl_render::DropShadow> screen_shadow(const vl_project::Shadow& sh, double q) {
  // The negated test turns away NaN as well as zero and negative values, and the cast means an
  // intensity too small for a float counts as zero.
  if (!(static_cast<float>(sh.intensity) > 0)) return std::nullopt;
  const float angle = static_cast<float>(sh.angle * std::numbers::pi / 180);
  vl_render::DropShadow out;
  out.color = {0, 0, 0, 1};
  out.offset = {float(std::cos(angle) * sh.distance * q), float(std::sin(angle) * sh.distance * q)};
  out.blur = float(std::max(sh.blur * q, 0.5));
  out.opacity = float(sh.intensity);
  // A directional shadow fades over twice the blur plus the distance: blur 10 and distance 20 at q
  // 1.08 give (20 + 20) * 1.08 = 43.2 pixels. Zero marks a plain shadow.
  out.falloff = sh.is_directional ? float(2 * sh.blur * q + sh.distance * q) : 0.f;
  return out;
}

std::optional<vl_render::Border> screen_border(const vl_project::ScreenInset& inset, double q) {
  if (!(inset.size > 0)) return std::nullopt;
  vl_render::Color c = vl_render::parse_hex_color(inset.color).value_or(vl_render::Color{0, 0, 0, 1});
  // The inset's own alpha replaces whatever alpha came with the parsed colour.
  c.alpha = float(inset.alpha);
  return vl_render::Border{float(inset.size * q), c};
}

vl::Rect scaled(const Rect& r, double q) { return {r.x * q, r.y * q, r.width * q, r.height * q}; }

}  // namespace

vl_render::LinearGradient gradient_of(const vl_project::Gradient& gradient) {
  vl_render::LinearGradient out;
  for (const auto& stop : gradient.stops) {
    // A stop whose colour does not parse becomes opaque black instead of being dropped, so the
    // other stops keep their places.
    const vl_render::Color c = vl_render::parse_hex_color(stop.color).value_or(vl_render::Color{0, 0, 0, 1});
    out.stops.push_back({c.red, c.green, c.blue, c.alpha, float(stop.at)});
  }
  out.start = {float(gradient.start.x), float(gradient.start.y)};
  out.end = {float(gradient.end.x), float(gradient.end.y)};
  return out;
}

// Does two separate jobs: it marks frames whose picture a coming transition will need, and it
// fills in the blend when `t` is inside a transition. A frame can need both, so the first job does
// not return early.
void EditSession::frame_transition(Frame& frame, double t) const {
  if (segments.empty()) return;
  const auto& slices = scene().slices;
  const std::size_t i = vl_engine::timeline::segment_index_at(segments, std::max(t, 0.0));
  // The slice number also indexes `segments` below, so this relies on the two lists running in
  // step.
  const std::size_t next = segments[i].slice_index + 1;
  if (next < segments.size() && next < slices.size() && slices[next].transition) {
    const double start = segments[next].output_start_ms;
    // If the next slice starts at 4000, frames from 3750 up to but not including 4000 carry the
    // hold id. The last one drawn before the cut is then the picture to blend from.
    if (start - kHoldBeforeMs <= t && t < start) frame.hold_id = transition_hold_id(generation, next);
  }
  const auto tr = vl_engine::timeline::transition_at(slices, segments, t);
  if (!tr) return;
  vl_render::FrameTransition out;
  out.progress = tr->progress;
  using Kind = vl_project::TransitionKind;
  out.kind = tr->kind == Kind::Blur ? 2 : tr->kind == Kind::FadeBlack ? 1 : 0;
  // Slice 0 has no slice before it, so `from` stays unset and the transition starts from nothing.
  if (tr->slice_index != 0) out.from = transition_hold_id(generation, tr->slice_index);
  frame.transition = out;
}

// Works out which pictures a frame needs without touching any motion state, so they can be waited
// for early. advance_motion computes the same values and compares them exactly; a change to the
// time or camera rule in one place must be made in the other, or pictures are decoded twice. A
// title card needs none.
std::optional<PictureTimes> EditSession::picture_times(double t) const {
  double s = 0;
  if (!segments.empty()) {
    // NaN counts as the start. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    const double tc = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, std::max(segments.back().output_end_ms, 0.0));
    if (segments[vl_engine::timeline::segment_index_at(segments, tc)].is_title_card) return std::nullopt;
    s = source_time_at(tc);
  }
  const ResolvedLayout& layout = layout_at(camera_layouts, scene().layouts, s);
  const bool camera_shown = camera && !package.project.config.camera.hide && layout.type != "screen-only";
  // The camera runs on its own clock: screen time 2000 with an offset of 150 asks for camera time
  // 2150.
  return PictureTimes{s, s + media.camera_offset_ms, camera_shown};
}

// A screen failure ends the frame, while a camera failure is logged and the frame goes on with its
// last picture. A requested stop also returns success, so a caller that passes a token must check
// it afterwards.
vl::Result<void, SessionError> EditSession::decode_pictures(const PictureTimes& at, std::stop_token stop) {
  // A camera that must start again starts before the screen is waited for, so a jump waits
  // for both decoders at once rather than one after the other.
  if (at.camera) {
    camera->max_width = decode_width_limit;
    camera->fps = decode_fps(playback_rate);
    camera->frames_behind = decode_frames_behind;
    camera->from_spare = decode_from_spare;
    (void)camera->start_at(at.camera_ms);  // a failure comes again, and is reported, below
  }
  screen.max_width = decode_width_limit;
  screen.threads = decode_threads;
  screen.frames_behind = decode_frames_behind;
  screen.from_spare = decode_from_spare;
  screen.fps = decode_fps(playback_rate);
  if (auto got = screen.advance(at.screen_ms, stop); !got) return vl::Err(std::move(got.error()));
  if (stop.stop_requested()) return {};
  if (at.camera) {
    if (auto got = camera->advance(at.camera_ms, stop); !got) {
      vl::log::warn("vl_session", "camera decode failed at " + std::to_string(at.camera_ms) +
                                      " ms: " + got.error().text());
      camera->retire_decoder();  // the next frame starts a new one; this one keeps the last picture
    }
  }
  // Marks these pictures as ready for advance_motion. After a stop the mark is left alone, as the
  // decoders may not have arrived. A camera failure still sets it, so the same frame does not try
  // the camera again.
  if (!stop.stop_requested()) decoded = at;
  return {};
}

bool EditSession::holds_pictures(const PictureTimes& at) const {
  const double fps = decode_fps(playback_rate);
  // Both decoders are asked at the rate decode_pictures would set, so the answer fits the current
  // playback rate.
  return screen.holds(at.screen_ms, fps) && (!at.camera || camera->holds(at.camera_ms, fps));
}

// Answers for the frame last put in `pose`: a title card shows no recording, and the camera's file
// counts only while the camera is visible.
std::vector<source::ShortFile> EditSession::short_files() const {
  std::vector<source::ShortFile> out;
  if (pose.title_card) return out;
  if (screen.short_file) out.push_back(*screen.short_file);
  if (pose.camera_visible && camera && camera->short_file) out.push_back(*camera->short_file);
  return out;
}

// Where transfers are apart, render_frame calls this early and advance_motion calls it again for
// the same frame. As in decoding, only the screen's failure is passed on.
vl::Result<void, SessionError> EditSession::upload_pictures(const PictureTimes& at) {
  if (auto got = screen.upload(gpu); !got) return vl::Err(std::move(got.error()));
  if (at.camera) {
    if (auto got = camera->upload(gpu); !got) {
      vl::log::warn("vl_session", "camera picture not uploaded: " + got.error().text());
    }
  }
  return {};
}

vl::Result<void, SessionError> EditSession::advance_motion(double t, std::uint32_t width, std::uint32_t height) {
  const vl_project::Config& cfg = package.project.config;
  FramePose& p = pose;
  // Starts from an empty pose so that nothing from the last frame, such as its title card flag,
  // leaks into this one.
  p = FramePose{};

  // Timeline time to recording time.
  double tc = 0, s = 0, rate = 1;
  std::size_t seg_index = 0;
  if (!segments.empty()) {
    tc = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, std::max(segments.back().output_end_ms, 0.0));
    seg_index = vl_engine::timeline::segment_index_at(segments, tc);
    const auto& seg = segments[seg_index];
    if (seg.is_title_card) {
      // Forgetting the time makes the first recorded frame after the card snap into place instead
      // of gliding over from before it.
      previous_time.reset();
      p.title_card = true;
      p.segment = seg_index;
      p.frame = FrameContext{tc, seg.source_start_ms, 0, true, width, height};
      return {};
    }
    s = source_time_at(tc);
    // Converts timeline steps to recording steps. A time scale of 0.5 plays at double speed, so a
    // 16 ms step on the timeline moves the springs by 32 ms.
    rate = 1 / seg.time_scale;
  }

  // Continuity: small forward steps keep smoothing, anything else snaps it.
  const std::size_t placement_index = entry_index_at(canvas_entries, s);
  bool reset = true;
  double dt = 0;
  // Going backwards fails this test and leaves `reset` true. Asking for the same time again passes
  // it with a `dt` of 0, so nothing moves.
  if (previous_time && *previous_time <= tc && tc - *previous_time < kContinuityMs) {
    reset = previous_canvas_entry != placement_index;
    if (!segments.empty() && seg_index > 0) {
      const auto& seg = segments[seg_index];
      const bool at_start = tc >= seg.output_start_ms && tc - seg.output_start_ms <= 1;
      // A cut is where the recording jumps by more than 1 ms between neighbouring segments. From
      // 5000 to 8000 snaps; a slice merely split at 5000 carries on smoothly.
      if (at_start && std::abs(segments[seg_index - 1].source_end_ms - seg.source_start_ms) > 1) reset = true;
    }
    dt = (tc - *previous_time) * rate;
  }
  previous_canvas_entry = placement_index;
  previous_time = tc;
  p.segment = seg_index;
  p.placement = placement_index;
  p.frame = FrameContext{tc, s, dt, reset, width, height};

  // Layout and visibility.
  const ResolvedLayout& layout = layout_at(camera_layouts, scene().layouts, s);
  p.camera_visible = camera && !cfg.camera.hide && layout.type != "screen-only";
  p.geometry = camera_layout_geometry(layout, canvas_entries[placement_index].layout, cfg.camera.aspect_ratio);
  // Must be set before the snap and step below, so that they work with this frame's layout and not
  // the last one's.
  zoom_camera.layout = p.geometry.screen;

  // Pictures: decoded now unless render_frame already waited for them, then uploaded.
  const PictureTimes pictures{s, s + media.camera_offset_ms, p.camera_visible};
  if (decoded != pictures) {
    if (auto got = decode_pictures(pictures); !got) return vl::Err(std::move(got.error()));
  }
  // The mark serves one frame only. The extra pass in render_frame moves the decoders, so a later
  // build for the same time has to decode again.
  decoded.reset();
  if (auto got = upload_pictures(pictures); !got) return vl::Err(std::move(got.error()));

  // Cursor, zoom and the camera's box.
  LayerBuilders* builders = layers.get();
  // With no overlay builders or no known cursor, the middle of the picture is the focus. This runs
  // before p.frame.zoom is filled in, because the zoom itself depends on the focus.
  const vl_project::Point cursor =
      (builders ? builders->cursor_fraction(*this, p.frame) : std::nullopt).value_or(vl_project::Point{0.5, 0.5});
  const vl_engine::camera::Vec2 focus{cursor.x, cursor.y};
  // The step still follows a snap, since it is what yields the screen's rectangle and zoom level
  // for the pose.
  if (reset) zoom_camera.snap(s, focus);
  p.screen = zoom_camera.step(s, focus, dt);
  p.zooming = zoom_camera.zoom_at(s) != nullptr;
  p.frame.zoom = p.screen.level;
  advance_screen_window(p);
  advance_camera(*this, p);
  return {};
}

// Glides the pane that the recording is cut to, one spring each for x, y, width and height. A
// layout without a pane aims for the whole canvas, so the pane grows out to the edges rather than
// vanishing at once.
void EditSession::advance_screen_window(FramePose& p) {
  const vl::Rect& canvas = p.geometry.screen.canvas;
  const vl::Rect target = p.geometry.screen_pane.value_or(canvas);
  const double wanted[4] = {target.x, target.y, target.width, target.height};
  double got[4];
  for (int i = 0; i < 4; ++i) {
    // screen_window_live is false until the first frame after a rebuild, so that frame snaps to
    // its target instead of gliding from stale values.
    if (screen_window_live && !p.frame.reset) {
      got[i] = screen_window[i].step(wanted[i], p.frame.dt);
    } else {
      screen_window[i].snap_to(wanted[i]);
      got[i] = wanted[i];
    }
  }
  screen_window_live = true;
  const vl::Rect window{got[0], got[1], got[2], got[3]};
  // The cut stops only when all four values equal the canvas exactly; until then the moving pane
  // still trims the layers.
  p.screen_window = window == canvas ? std::nullopt : std::optional(window);
}

// Draws whatever `pose` holds and advances no spring, so it can run again for the same moment. The
// order of the pushes is the stacking order.
Frame EditSession::compose_frame() {
  const FramePose& p = pose;
  const FrameContext& ctx = p.frame;
  const std::uint32_t height = ctx.height;
  Frame frame;
  frame.width = ctx.width;
  frame.height = height;
  item_boxes.clear();
  const vl_project::Config& cfg = package.project.config;
  LayerBuilders* builders = layers.get();

  if (p.title_card) {
    screen_drawn = false;
    const auto& card = scene().slices[segments[p.segment].slice_index].card;
    // A card without a colour, or with one that does not parse, falls back to the project's
    // background.
    const auto colour = card && card->background ? vl_render::parse_hex_color(*card->background) : std::nullopt;
    frame.background = colour ? vl_render::FrameBackground{vl_render::FrameBackground::Solid{*colour}}
                              : background_layer();
    if (builders) {
      builders->titles_and_overlays(*this, ctx, builders->active_clips(*this, ctx.timeline_ms), frame.layers);
    }
    frame_transition(frame, ctx.timeline_ms);
    return frame;
  }

  const double s = ctx.source_ms;
  const CanvasLayoutEntry& placement = canvas_entries[p.placement];
  const bool show_recording = !recording_hidden(cfg.output);
  // A layout that leaves out the screen does so only while the camera is there to fill its place;
  // with the camera hidden, the screen is drawn anyway.
  const bool draw_screen = show_recording && (!p.camera_visible || p.geometry.show_screen);
  // The layout is 1000 units high whatever the output size. At 1080 pixels q is 1.08, so a radius
  // of 20 becomes 21.6 pixels.
  const double q = height / 1000.0;
  const vl::Rect dst = scaled(p.screen.rect, q);
  const double z = p.screen.level;
  const auto shadow = screen_shadow(cfg.styles.shadow, q);
  const std::vector<ActiveClip> clips =
      builders ? builders->active_clips(*this, ctx.timeline_ms) : std::vector<ActiveClip>{};

  const std::optional<vl::Rect> pane = p.screen_window ? std::optional(scaled(*p.screen_window, q)) : std::nullopt;
  const float pane_radius = float(cfg.styles.screen_border_radius * q);
  // Trims the layers from index `from` to the end of the list, so it has to run right after the
  // layers it is meant for and before others are added.
  const auto cut = [&](std::size_t from) {
    if (pane) cut_to_pane(frame.layers, from, *pane, pane_radius);
  };

  screen_drawn = draw_screen;
  if (draw_screen) {
    const std::size_t first = frame.layers.size();
    Layer::Screen layer;
    layer.texture = screen.texture;
    layer.uv = {placement.crop01.x, placement.crop01.y, placement.crop01.width, placement.crop01.height};
    layer.dst = dst;
    // The corner grows with the zoom, as the picture does: radius 12 at level 2 and q 1.08 gives
    // 25.92 pixels. The pane's radius above leaves out the zoom, because the pane does not scale
    // with it.
    layer.radius = float(cfg.styles.screen_border_radius * z * q);
    layer.shadow = shadow;
    layer.border = screen_border(cfg.styles.screen_inset, q);
    auto device = device_layers(cfg.device, dst, shadow);
    if (device) {
      for (auto& shape : device->under) frame.layers.push_back(std::move(shape));
      // Inside a device the recording fills the content area with the device's corner radius. The
      // body already carries the shadow, so the screen gives up its own, and its border too.
      layer.dst = device->screen;
      layer.radius = device->radius;
      layer.shadow.reset();
      layer.border.reset();
    }
    screen_dst = layer.dst;
    // Gathered before the layer is moved into the list, and after the device has had its say, so
    // masks line up with where the screen really lands.
    const ScreenCover cover{s,           layer.dst,    layer.radius,   placement.crop01, media.width,
                            media.height, screen.texture, screen.frame ? &*screen.frame : nullptr};
    frame.layers.push_back(Layer{std::move(layer)});
    // Masks and click effects lie above the recording but below the device's overlay shapes. All
    // of them are cut to the pane together with the screen.
    add_mask_layers(cover, scene().masks, clips, frame.layers);
    if (builders) builders->click_effects(*this, ctx, frame.layers);
    if (device) {
      for (auto& shape : device->over) frame.layers.push_back(std::move(shape));
    }
    cut(first);
  }
  add_camera_layer(*this, p, shadow, frame.layers);
  if (builders) {
    // The cursor lies above the camera yet belongs to the recording. It is therefore cut on its
    // own, which leaves the camera layers in between whole.
    const std::size_t cursor_at = frame.layers.size();
    if (show_recording) builders->cursor(*this, ctx, frame.layers);
    cut(cursor_at);
    builders->titles_and_overlays(*this, ctx, clips, frame.layers);
    builders->captions(*this, ctx, frame.layers);
    builders->keystrokes(*this, ctx, frame.layers);
  }

  frame.background = background_layer();
  frame_transition(frame, ctx.timeline_ms);
  return frame;
}

vl::Result<Frame, SessionError> EditSession::build_frame(double t, std::uint32_t width, std::uint32_t height) {
  item_boxes.clear();  // a frame that fails drew none
  if (auto moved = advance_motion(t, width, height); !moved) return vl::Err(std::move(moved.error()));
  return compose_frame();
}

// Redraws the last pose, for instance after a style change, without decoding or moving time. A
// frame must have been built first.
Frame EditSession::rebuild_frame() { return compose_frame(); }

// Tells render_frame which earlier time it must draw first, after a jump into the middle of a
// transition or a change of size. During steady playback the compositor already holds the picture
// and the answer is nothing.
std::optional<double> EditSession::unheld_outgoing_time(const vl_render::Compositor& compositor, double t,
                                                        std::uint32_t width, std::uint32_t height) const {
  if (segments.empty()) return std::nullopt;
  const auto at = vl_engine::timeline::transition_at(scene().slices, segments, t);
  // The first slice blends from nothing; a transition past the segments has no outgoing side.
  if (!at || at->slice_index == 0 || at->slice_index >= segments.size()) return std::nullopt;
  // The held picture must be the one this frame blends from, at this frame's size.
  const std::uint64_t from = transition_hold_id(generation, at->slice_index);
  const bool held = compositor.held_id() == from && compositor.target() &&
                    compositor.held_texture().width() == std::max(width, 1u) &&
                    compositor.held_texture().height() == std::max(height, 1u);
  if (held) return std::nullopt;
  // For a slice starting at 4000 this is 3999, which lies inside the hold window, so
  // frame_transition gives that frame the very id looked for here.
  return segments[at->slice_index].output_start_ms - 1;
}

vl::Result<ItemBoxes, SessionError> EditSession::render_frame(vl_render::Compositor& compositor, double t,
                                                              std::uint32_t width, std::uint32_t height,
                                                              std::stop_token stop) {
  const auto draw = [&](const Frame& f) -> vl::Result<ItemBoxes, SessionError> {
    if (auto r = compositor.render(f); !r) return vl::Err(SessionError::from(r.error()));
    return item_boxes;
  };
  // The pictures are waited for while the GPU may still draw the frame before, and uploaded
  // then where uploads have their own context. The frames queued for read-back are copied out
  // next, before this frame is submitted: a software rasteriser lets a frame be read only once
  // everything submitted before the read is drawn, so a later read would wait for this frame
  // too; and where uploads share the drawing's context, they find nothing in flight.
  if (const auto at = picture_times(t)) {
    if (auto got = decode_pictures(*at, stop); !got) return vl::Err(std::move(got.error()));
    if (stop.stop_requested()) return vl::Err(SessionError::message("stopped"));  // build_frame would wait again
    if (compositor.transfers_apart()) {
      if (auto got = upload_pictures(*at); !got) return vl::Err(std::move(got.error()));
    }
  }
  if (auto read = compositor.read_queued(); !read) return vl::Err(SessionError::from(read.error()));
  auto frame = build_frame(t, width, height);
  if (!frame) return vl::Err(std::move(frame.error()));
  const auto outgoing_time = unheld_outgoing_time(compositor, t, width, height);
  if (!outgoing_time) return draw(*frame);

  // Drawing the outgoing frame makes the compositor hold it. That build has overwritten the pose,
  // the pictures and item_boxes, so the wanted time is built once more before it is drawn; reusing
  // the first frame would pair it with the wrong textures and boxes.
  auto outgoing = build_frame(*outgoing_time, width, height);
  if (!outgoing) return vl::Err(std::move(outgoing.error()));
  if (auto drawn = draw(*outgoing); !drawn) return drawn;
  auto again = build_frame(t, width, height);
  if (!again) return vl::Err(std::move(again.error()));
  return draw(*again);
}

// Shows the plain recording at `t`, without zoom, background, camera or overlays. The recorded
// area is stretched to the given size, so the width should suit it; preview_width_at works from
// the same bounds.
vl::Result<Frame, SessionError> EditSession::preview_source_frame(double t, std::uint32_t width,
                                                                  std::uint32_t height) {
  const double s = source_time_at(t);
  screen.fps = decode_fps(playback_rate);
  if (auto got = screen.frame_at(gpu, s); !got) return vl::Err(std::move(got.error()));
  // The screen now shows a picture picked outside the motion path, so the next built frame starts
  // afresh instead of gliding.
  previous_time.reset();
  const Rect area = bounds_at(media.bounds_moves, s);
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.background = vl_render::FrameBackground{vl_render::FrameBackground::Solid{{0, 0, 0, 1}}};
  Layer::Screen layer;
  layer.texture = screen.texture;
  layer.uv = area;
  layer.dst = {0, 0, double(width), double(height)};
  frame.layers.push_back(Layer{std::move(layer)});
  return frame;
}

}  // namespace vl_session
