#pragma once
// Projects for the agent's tests, built in a few lines: one scene of recorded slices (with
// speeds) and what the tools read and edit on top of it.

#include "vl_project/project.h"
#include "vl_project/scene.h"

#include <string>
#include <utility>
#include <vector>

namespace vl_agent::testing {

class ProjectBuilder {
 public:
  ProjectBuilder() { project_.scenes.emplace_back().type = "recording"; }

  // A recorded slice of the source from `start_ms` to `end_ms`, played at `time_scale`.
  ProjectBuilder& slice(std::string id, double start_ms, double end_ms, double time_scale = 1) {
    vl_project::Slice s;
    s.id = std::move(id);
    s.source_start_ms = start_ms;
    s.source_end_ms = end_ms;
    s.time_scale = time_scale;
    scene().slices.push_back(std::move(s));
    return *this;
  }
  ProjectBuilder& voice_over(std::string id, double source_ms, double duration_ms, std::uint32_t row = 0) {
    vl_project::VoiceOver v;
    v.id = std::move(id);
    v.file_name = "take.wav";
    v.source_start_ms = source_ms;
    v.voiceover_duration_ms = duration_ms;
    v.layer = row;
    scene().voice_overs.push_back(std::move(v));
    return *this;
  }
  ProjectBuilder& no_scene() {
    project_.scenes.clear();
    return *this;
  }
  vl_project::Project build() const { return project_.clone(); }

 private:
  vl_project::Scene& scene() { return project_.scenes.front(); }
  vl_project::Project project_;
};

}  // namespace vl_agent::testing
