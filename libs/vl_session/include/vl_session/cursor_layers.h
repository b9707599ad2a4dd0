#pragma once
// The recorded pointer drawn over the screen: smoothed, tilted with its movement, shrunk while a
// button is held, hidden while the user types or stands still, in a chosen cursor set's picture
// or the one recorded with the screen; and the short ring or disc of each mouse press.

#include <optional>
#include <string>
#include <vector>

#include "vl_engine/camera/smoothed_cursor.h"
#include "vl_engine/input_track.h"
#include "vl_project/config.h"
#include "vl_project/slice.h"
#include "vl_render/frame.h"
#include "vl_session/edit_session.h"

namespace vl_session::cursor {

// What the cursor reads of the frame in progress.
struct CursorFrame {
  double source_ms = 0;
  double dt = 0;
  bool reset = false;
  double pixel_scale = 1;  // output pixels per canvas unit (output height / 1000)
  double zoom = 1;
  vl::Rect screen;  // where the screen is drawn
  bool screen_drawn = false;
  vl_project::Rect crop{0, 0, 1, 1};             // the part of the video on the screen, fractions
  double content_width = 0, content_height = 0;  // the pixels input positions are given in
  const vl_project::Slice* slice = nullptr;      // the recorded slice under the frame
};

// Sets the position and press springs for this frame: without smoothing when the slice turns
// it off or no mouse spring is set. The motion in progress is kept.
void configure_springs(vl_engine::camera::SmoothedCursor& cursor, const std::optional<vl_project::Spring>& mouse,
                       bool unsmoothed);

// Advances the smoothed cursor to the frame (resting it on the recorded position first on a
// reset); none when the recording has no pointer positions.
std::optional<vl_engine::camera::CursorPose> step_cursor(vl_engine::camera::SmoothedCursor& cursor,
                                                         const vl_engine::InputTrack& input,
                                                         const vl_project::Config& config, const CursorFrame& frame);

// The pointer as fractions of the crop, which the zoom camera follows; the centre without one.
vl_project::Point crop_fraction(const std::optional<vl_engine::camera::CursorPose>& pose, const CursorFrame& frame);

// True when no cursor is drawn: no screen, hidden by the slice or the settings, standing still
// longer than the setting allows, or typing (within 1 s of a key press that came after the last
// movement).
bool cursor_hidden(const vl_engine::InputTrack& input, const vl_project::CursorConfig& config,
                   const CursorFrame& frame, bool has_pose);

// The recorded cursor type at the frame ("arrow" when the settings ask for the default one or
// the recording names none).
std::string cursor_name(const vl_engine::InputTrack& input, const vl_project::CursorConfig& config, double source_ms);

// The picture of a cursor type: the set's own, else the recorded one, else the set's arrow, else
// the recorded arrow. The set "macos-tahoe" always uses the recorded pictures.
std::shared_ptr<const RecordedCursor> cursor_picture(EditSession& session, const std::string& set,
                                                    const std::string& name);

// The sprite of `picture` at `pose`, `size` canvas units high at zoom 1.
vl_render::Layer cursor_sprite(const RecordedCursor& picture, const vl_engine::camera::CursorPose& pose,
                               const CursorFrame& frame, double size);

// One click-effect layer per press of the last 420 ms, newest first.
void click_layers(const vl_engine::InputTrack& input, const vl_project::CursorConfig& config,
                  const CursorFrame& frame, std::vector<vl_render::Layer>& layers);

}  // namespace vl_session::cursor
