#pragma once
// The project's extension lists (vlTracks, vlMedia, vlAudioClips, vlMusicClips, vlChapters) are
// kept keys of its first scene. One descriptor per list, its key and what an unstored list means,
// drives reading, reading for edit and writing:
//
//   inline constexpr ExtensionList<Chapter, Unstored::IsEmpty> kChapterList{"vlChapters"};
//
// `read` gives a stored list that cannot be read as empty (or absent) and logs why; the stored
// value stays as it was. Edit paths use `read_for_edit` instead, which reports the failure, so
// that they can leave an unreadable list alone rather than write an empty one over it.

#include "vl_core/log.h"
#include "vl_json/object_ops.h"
#include "vl_project/scene.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vl_project::tracks {

// What a scene without the key holds (null counts as no key: nothing is lost by replacing it).
enum class Unstored : std::uint8_t {
  IsEmpty,  // an empty list; an unreadable list also reads as empty, and an empty one is not stored
  Absent,   // a state of its own (none removes the key); an empty list is stored as []
};

template <class Item, Unstored kUnstored>
struct ExtensionList {
  using List = std::vector<Item>;
  using Stored = std::conditional_t<kUnstored == Unstored::IsEmpty, List, std::optional<List>>;

  std::string_view key;

  // The stored list, or why it cannot be read.
  vl::Result<Stored, vl_json::Error> read_for_edit(const Scene& scene) const {
    const vl_json::Value* stored = vl_json::object_get(scene.extra, key);
    if (stored == nullptr || stored->is_null()) return Stored();
    auto list = vl_json::read_value<List>(*stored);
    if (!list) return vl::Err(std::move(list).error());
    return Stored(std::move(*list));
  }

  // The stored list, or the unstored state when it cannot be read (logged).
  Stored read(const Scene& scene) const {
    auto list = read_for_edit(scene);
    if (list) return std::move(*list);
    vl::log::warn("vl_project::tracks",
                  "the stored " + std::string(key) + " cannot be read and is kept as it is: " + list.error().text());
    return Stored();
  }

  // Stored under the key (an existing key keeps its place), or the key removed when unstored.
  void write(Scene& scene, const Stored& list) const {
    const List* items = nullptr;
    if constexpr (kUnstored == Unstored::IsEmpty) {
      if (!list.empty()) items = &list;
    } else {
      if (list) items = &*list;
    }
    if (items == nullptr) {
      vl_json::object_remove(scene.extra, key);
      return;
    }
    vl_json::object_insert(scene.extra, std::string(key), vl_json::to_value(*items));
  }
};

}  // namespace vl_project::tracks
