#pragma once
// The editor screen with its sidebar on a view of the inspector, over a fixture project with a
// zoom, a mask, two slices and two audio clips that tests select in turn.

#include "support/editor_frames.h"
#include "vl_project/audio_clips.h"

#include <string>

namespace vorelle::editor::testing {

inline vl_project::Zoom fixture_zoom() {
  vl_project::Zoom z;
  z.id = "zoom1";
  z.zoom = 1.0;
  z.type = "follow-click-groups";
  z.source_start_ms = 500;
  z.source_end_ms = 1500;
  return z;
}

inline vl_project::Mask fixture_mask() {
  vl_project::Mask m;
  m.id = "mask1";
  m.type = "sensitive-data";
  m.source_start_ms = 2000;
  m.source_end_ms = 2800;
  m.bounds = {{10, 10, 50, 40}};
  m.blur = 50;
  return m;
}

inline vl_project::AudioClip fixture_audio_clip(std::string id, std::uint32_t layer) {
  vl_project::AudioClip c;
  c.id = std::move(id);
  c.layer = layer;
  c.source_start_ms = 1000;
  c.source_end_ms = 11000;
  c.speed = 2;
  return c;
}

// Slices 0..1500 and 1500..3000, the zoom, the mask and the clips "mic0" (layer 0) and "mic1"
// (layer 1); `edit` changes it further.
inline void inspector_project(vl_project::Project& p) {
  slices_of(p, {{0, 1500}, {1500, 3000}});
  p.scenes.front().zooms = {fixture_zoom()};
  p.scenes.front().masks = {fixture_mask()};
  vl_project::tracks::write_audio_clips(p.scenes.front(),
                                        std::vector{fixture_audio_clip("mic0", 0), fixture_audio_clip("mic1", 1)});
}

inline Opened open_inspector(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {}) {
  Opened o = open_fixture(name, [&](vl_project::Project& p) {
    inspector_project(p);
    if (edit) edit(p);
  });
  if (o.editor) o->sidebar_section = SidebarSection::Cursor;
  return o;
}

inline const vl_project::Zoom& zoom_of(const Editor& e) { return e.project().scenes.front().zooms.at(0); }
inline const vl_project::Mask& mask_of(const Editor& e) { return e.project().scenes.front().masks.at(0); }
inline vl_project::AudioClip audio_clip_of(const Editor& e, const std::string& id) {
  const auto clips = vl_project::tracks::read_audio_clips(e.project().scenes.front());
  if (clips)
    for (const auto& c : *clips)
      if (c.id == id) return c;
  ADD_FAILURE() << "no audio clip " << id;
  return {};
}

// A point `f` of the way along a control, at its middle height.
inline ui::Vec2 along(ui::Rect r, float f) { return {r.min.x + f * r.width(), r.center().y}; }

}  // namespace vorelle::editor::testing
