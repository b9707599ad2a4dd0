#pragma once
// Factories of the new items that editing paths insert: each gives a complete record with a new
// id and fixed defaults; the caller places it.

#include "vl_project/media.h"
#include "vl_project/scene.h"
#include "vl_project/tracks.h"

#include <string>
#include <vector>

namespace vl_project {

// Type "recording", a new id, empty lists.
Scene new_scene(std::string name, std::uint32_t index);
// Version 2; cameraOverlay {"overlayCameraPosition01": {"x": 1, "y": 1}}, cutoutCamera
// {"cutoutCameraPositionX01": 1} (integers), the other kind objects empty.
Layout new_camera_layout(std::string type, double source_start_ms, double source_end_ms);
// Blur 32, highlightMaskOpacity 0.5.
Mask new_mask(std::string type, double source_start_ms, double source_end_ms, std::vector<Rect> bounds);
// Type "follow-click-groups", both ends rounded down to whole ms.
Zoom new_follow_click_zoom(double source_start_ms, double source_end_ms, double zoom);
// The follow-click zoom with type "manual" aiming at `target`.
Zoom new_manual_zoom(double source_start_ms, double source_end_ms, double zoom, Point target);

}  // namespace vl_project

namespace vl_project::tracks {

inline std::string default_align() { return "left"; }
inline std::string default_subtitle_color() { return "#a1a1aa"; }

// The style every new title or text clip starts from, with `content` as its words.
TextStyle new_title_content(std::string content);

// A title: sourceEndMs max(length, 200) (200 when the length is not a number), the default
// style, animations "words" in and "blur" out of 450 ms.
Clip new_title_clip(double output_start_ms, double length_ms, std::string content);
// A media clip of an image or video: silent (volume 0), centred, corner ratio 0.03, shadow 0.5,
// fades of 450 ms. A video with a known duration caps the length; 200 ms is the floor.
Clip new_media_clip(const MediaItem& item, double output_start_ms, double length_ms);

}  // namespace vl_project::tracks
