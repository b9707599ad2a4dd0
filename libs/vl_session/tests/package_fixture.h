#pragma once
// Project packages for the session's tests: a project written from records, recording metadata
// as text, a screen recording as an HLS playlist and a camera clip made once per run with
// ffmpeg's testsrc2.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "vl_project/project.h"
#include "vl_render/gpu.h"

namespace vl_session::testing {

struct Media {
  std::filesystem::path hls_dir;  // screen.m3u8 and its segments: 320x180, 30 fps, 4 s
  std::filesystem::path camera;   // camera.mp4: 160x120, 30 fps, 4 s
  std::filesystem::path tone;     // tone.m4a: audio only
};
const Media& media();

std::filesystem::path scratch_dir(const std::string& name);
// One headless GPU context for the whole test run.
const vl_render::Gpu& gpu();
void write_text(const std::filesystem::path& p, const std::string& text);

// A project with one scene of one 3 s slice and the default configuration.
vl_project::Project basic_project();
// The project as project.json's envelope.
void write_project(const std::filesystem::path& dir, const vl_project::Project& project);

vl_project::Slice slice(const char* id, double start, double end);
// Screen and camera; a 1 s slice, a cut into a slice entered by a 400 ms crossfade, a title
// card and a last slice; a blur mask and a zoom over the first slice.
void synthetic_scene(vl_project::Project& p);

// A display recorder with one session naming "screen.mp4" (the playlist "screen.m3u8" is what
// exists), started at process time 1000; `camera` adds a webcam recorder started 200 ms earlier.
std::string display_metadata(bool camera, const std::string& display_extra = "");

// A complete package at scratch_dir(name)/p.vorelle; `edit` changes the basic project.
std::filesystem::path make_package(const std::string& name, bool camera = true,
                                   const std::function<void(vl_project::Project&)>& edit = {});

// The package's screen recording laid out as the recorder writes it, an init section and
// fragmented-MP4 segments ("screen.m3u8" over "screen-0000.mp4" and the 1 s segments
// "screen-0000.m4s" to "screen-0003.m4s", the fixture's 4 s picture); with `cut`, that segment
// cut to a third of its bytes, as a copy that stopped halfway or a disk that filled leaves it.
void use_recorder_segments(const std::filesystem::path& package, std::optional<int> cut = std::nullopt);
// The same layout with that segment deleted, the playlist still listing it.
void use_recorder_segments_without(const std::filesystem::path& package, int segment);

}  // namespace vl_session::testing
