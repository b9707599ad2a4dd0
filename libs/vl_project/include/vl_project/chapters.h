#pragma once
// The project's chapters, kept under "vlChapters" in the first scene.

#include "vl_project/extension_list.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

struct Chapter {
  std::string id;
  std::string title;
  double source_ms = 0;             // the moment in source (recording) time
  std::optional<std::string> card;  // id of the title-card slice the chapter marks
  vl_json::Object extra;
  friend bool operator==(const Chapter&, const Chapter&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::Chapter> {
  static constexpr std::string_view name = "Chapter";
  static constexpr auto extra = &vl_project::Chapter::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Chapter::id),
      required("title", &vl_project::Chapter::title),
      defaulted("sourceMs", &vl_project::Chapter::source_ms, [] { return 0.0; }),
      optional("card", &vl_project::Chapter::card).omitted_when_absent(),
  };
};

}  // namespace vl_json

namespace vl_project::tracks {

inline constexpr ExtensionList<Chapter, Unstored::IsEmpty> kChapterList{"vlChapters"};

// In stored order; empty when there is no list or it cannot be read.
std::vector<Chapter> read_chapters(const Scene& scene);
// The stored list (empty when there is none), or why it cannot be read.
vl::Result<std::vector<Chapter>, vl_json::Error> read_chapters_for_edit(const Scene& scene);
// An empty list removes the key.
void write_chapters(Scene& scene, std::vector<Chapter> chapters);

}  // namespace vl_project::tracks
