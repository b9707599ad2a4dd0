/*
 * Builds clips, wraps them in tracks and writes them into the first scene of a fixture project
 * while it is being opened. The picture clips, the media entry and the file on disk are tied
 * together only by the id "pic" and the path "pic.png", so these must change together. The readers
 * at the end take the tracks afresh from the editor's project on each call, so they show edits
 * made since.
 */
#pragma once
// Editors over a fixture package with layer items: titles on a text track and pictures on an
// overlay track, with a real PNG in the package for the pictures.

#include "support/editor_frames.h"
#include "vl_image/png_encode.h"
#include "vl_project/media.h"
#include "vl_project/track_edits.h"

#include <fstream>
#include <string>
#include <vector>

namespace vorelle::editor::testing {

// Start and end are output times in milliseconds; the source range begins at 0 and carries only
// the length. From 500 to 2000 gives output start 500 and source 0 to 1500.
inline vl_project::Clip title_item(const std::string& id, double start, double end, const std::string& words,
                                   vl_project::Point at = {0.5, 0.5}) {
  vl_project::Clip c;
  c.id = id;
  c.output_start_ms = start;
  c.source_start_ms = 0;
  c.source_end_ms = end - start;
  c.text = vl_project::TextStyle{};
  c.text->content = words;
  c.text->position01 = at;
  c.text->size_ratio = 0.08;
  c.text->align = "center";
  return c;
}

inline vl_project::Clip picture_item(const std::string& id, double start, double end,
                                     std::optional<std::string> placement = std::nullopt) {
  vl_project::Clip c;
  c.id = id;
  c.media = "pic";
  c.output_start_ms = start;
  c.source_start_ms = 0;
  c.source_end_ms = end - start;
  c.placement = std::move(placement);
  return c;
}

inline void group(vl_project::Clip& c, const std::string& key) {
  vl_json::object_insert(c.extra, "vlGroup", vl_json::Value(key));
}

inline vl_project::MediaItem picture_media() {
  vl_project::MediaItem m;
  m.id = "pic";
  m.path = "pic.png";
  m.kind = vl_project::MediaKind::Image;
  return m;
}

inline vl_project::Track text_track(std::vector<vl_project::Clip> clips) {
  vl_project::Track t;
  t.id = "texts";
  t.kind = vl_project::ItemTrackKind::Text;
  t.clips = std::move(clips);
  return t;
}
inline vl_project::Track overlay_track(std::vector<vl_project::Clip> clips) {
  vl_project::Track t;
  t.id = "overlays";
  t.kind = vl_project::ItemTrackKind::Video;
  t.role = "overlay";
  t.clips = std::move(clips);
  return t;
}

// One 3 s slice with `tracks`, the picture "pic" (320 × 160) in the package.
inline Opened open_layers(const std::string& name, std::vector<vl_project::Track> tracks,
                          const std::function<void(vl_project::Project&)>& edit = {}) {
  Opened o = open_fixture(name, [&](vl_project::Project& p) {
    slices_of(p, {{0, 3000}});
    vl_project::tracks::write_tracks(p.scenes.front(), tracks);
    vl_project::tracks::write_media(p.scenes.front(), std::vector{picture_media()});
    // Runs last, so a test's edit sees the tracks and media already written and can change them.
    if (edit) edit(p);
  });
  if (!o.editor) return o;
  auto png = vl_image::encode_png(vl::RgbaImage{320, 160, std::vector<std::uint8_t>(320 * 160 * 4, 220)},
                                  vl_image::kFastPng);
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the rebuild below.
  std::ofstream(o.dir / "pic.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  // The project was opened before the picture existed, hence a rebuild once it does.
  o->session.rebuild();
  o->sidebar_section = SidebarSection::Cursor;
  return o;
}

inline std::vector<vl_project::Track> tracks_of(const Editor& e) {
  return vl_project::tracks::read_tracks(e.project().scenes.front());
}
inline vl_project::Clip item_of(const Editor& e, const std::string& id) {
  const auto tracks = tracks_of(e);
  // The found pointer refers into the local tracks, so the clip is returned as a copy.
  if (const auto* c = vl_project::tracks::find_clip(tracks, id)) return *c;
  ADD_FAILURE() << "no layer item " << id;
  return {};
}
inline bool has_item(const Editor& e, const std::string& id) {
  return vl_project::tracks::find_clip(tracks_of(e), id) != nullptr;
}

}  // namespace vorelle::editor::testing
