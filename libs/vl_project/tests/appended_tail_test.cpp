/*
 * Checks when unused_appended_tail finds appended source time that the scenes no longer use, and
 * where it would cut. The rows build whole packages in memory: recorder() stores the [start,
 * length] parts in a recorder's configuration, and package_with() adds one scene with slices and,
 * if given, audio clips. The result is the start of the unused tail in ms, or nullopt when there
 * is nothing to cut.
 */
#include "vl_project/appended_tail.h"

#include "vl_project/audio_clips.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

vl_recording::RecorderEntry recorder(std::string type, vl_json::Array appended) {
  vl_recording::RecorderEntry entry;
  entry.id = "channel-1-" + type;
  // The move has to come after the id is built, because that line still reads type.
  entry.type = std::move(type);
  entry.configuration.insert("vlAppended", std::move(appended));
  return entry;
}

ProjectPackage package_with(std::vector<vl_recording::RecorderEntry> recorders, std::vector<std::pair<double, double>> slices,
                            std::vector<std::pair<double, double>> audio = {}) {
  ProjectPackage p;
  vl_recording::RecordingMetadata metadata;
  metadata.recorders = std::move(recorders);
  p.recording = std::move(metadata);
  Scene scene;
  // The values are positional: the third and fourth are the source start and end, so this list
  // depends on the member order of Slice.
  for (auto [start, end] : slices) scene.slices.push_back(Slice{"s", 1, start, end, 1, 1, 1, false, false, {}, {}, {}});
  if (!audio.empty()) {
    std::vector<AudioClip> clips;
    for (auto [start, end] : audio) {
      AudioClip& clip = clips.emplace_back();
      clip.source_start_ms = start;
      clip.source_end_ms = end;
    }
    tracks::write_audio_clips(scene, clips);
  }
  p.project.scenes.push_back(std::move(scene));
  return p;
}

// One [start, length] entry of "vlAppended".
vl_json::Value part(double start, double length) { return vl_json::Value(vl_json::Array{start, length}); }

TEST(AppendedTail, Table) {
  const vl_json::Array one_part{part(10000, 5000)};
  const vl_json::Array two_parts{part(10000, 5000), part(15000, 5000)};
  struct Case {
    const char* what;
    ProjectPackage package;
    std::optional<double> cut;
  };
  // Reaching 1 ms into a part is tolerated (10001 still gives 10000), 1.5 ms is not. Of two parts
  // the later one can go alone: a slice from 11000 to 12000 uses the first, so the cut is 15000. A
  // display recorder decides even when its own list is empty, and the parts may be listed in any
  // order.
  const Case cases[] = {
      {"no metadata", ProjectPackage{}, std::nullopt},
      {"no screen recorder", package_with({recorder("camera", one_part)}, {{0, 10000}}), std::nullopt},
      {"unused part", package_with({recorder("display", one_part)}, {{0, 10000}}), 10000.0},
      {"window only", package_with({recorder("window", one_part)}, {{0, 10000}}), 10000.0},
      {"display wins over window", package_with({recorder("window", one_part), recorder("display", {})}, {{0, 1}}),
       std::nullopt},
      {"out of order", package_with({recorder("display", {part(15000, 5000), part(10000, 5000)})}, {{0, 10000}}),
       10000.0},
      {"1 ms into the part", package_with({recorder("display", one_part)}, {{0, 10001}}), 10000.0},
      {"1.5 ms into the part", package_with({recorder("display", one_part)}, {{0, 10001.5}}), std::nullopt},
      {"second part used", package_with({recorder("display", two_parts)}, {{0, 10000}, {16000, 17000}}), std::nullopt},
      {"first part used", package_with({recorder("display", two_parts)}, {{0, 10000}, {11000, 12000}}), 15000.0},
      {"slice between the parts", package_with({recorder("display", {part(10000, 1000), part(15000, 1000)})},
                                               {{0, 10000}, {12000, 13000}}),
       std::nullopt},
      {"audio clip reaches in", package_with({recorder("display", one_part)}, {{0, 10000}}, {{9000, 10500}}), std::nullopt},
      {"nothing used", package_with({recorder("display", two_parts)}, {}), 10000.0},
  };
  for (const Case& c : cases) EXPECT_EQ(unused_appended_tail(c.package), c.cut) << c.what;
}

}  // namespace
}  // namespace vl_project
