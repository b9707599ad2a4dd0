#pragma once
// A project with one long scene, for the benchmarks of the project's codecs: `slices` slices of
// about a second (every 50th entered through a fade, every 7th at half speed) and `zooms` zooms
// (every third a manual one with a target point). Callers add what their path needs.

#include "vl_project/new_items.h"
#include "vl_project/project.h"

#include <string>

namespace vl_bench {

inline vl_project::Project long_project(const std::string& id, int slices, int zooms) {
  using namespace vl_project;
  Project p;
  p.version = "4.0.0";
  p.id = id;
  p.name = "Benchmark";
  p.created_at = p.updated_at = vl_json::DateTime::now();
  Scene scene = new_scene("Default", 0);
  for (int i = 0; i < slices; ++i) {
    Slice s;
    s.id = "slice" + std::to_string(i);
    s.source_start_ms = i * 1000.25;
    s.source_end_ms = i * 1000.25 + 950.5;
    s.time_scale = i % 7 == 0 ? 0.5 : 1;
    if (i % 50 == 0) s.transition = Transition{"fade", 300};
    scene.slices.push_back(std::move(s));
  }
  for (int i = 0; i < zooms; ++i) {
    Zoom z = i % 3 ? new_follow_click_zoom(i * 4000.0, i * 4000.0 + 2500, 2)
                   : new_manual_zoom(i * 4000.0, i * 4000.0 + 1800.5, 2.5, Point{0.25, 0.75});
    scene.zooms.push_back(std::move(z));
  }
  p.scenes.push_back(std::move(scene));
  p.data.insert("last-playback-position-source-time-ms", 123456.5);
  return p;
}

}  // namespace vl_bench
