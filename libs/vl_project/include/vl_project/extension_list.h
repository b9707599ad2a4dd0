#pragma once
// The project's extension lists (vlTracks, vlMedia, vlAudioClips, vlMusicClips, vlChapters) are
// kept keys of its first scene. Readers give a stored list that cannot be read as empty (or
// absent) and log why; the stored value stays as it was. Edit paths read through the
// `..._for_edit` readers instead, which report the failure, so that they can leave an unreadable
// list alone rather than write an empty one over it.

#include "vl_core/log.h"
#include "vl_json/object_ops.h"
#include "vl_project/scene.h"

#include <optional>
#include <string>
#include <string_view>

namespace vl_project::tracks::detail {

// The stored list under `key`: none when there is no key (or it holds null, so nothing would be
// lost by replacing it), the list, or the reading failure.
template <class T>
vl::Result<std::optional<T>, json::Error> read_stored(const Scene& scene, std::string_view key) {
  const json::Value* stored = json::object_get(scene.extra, key);
  if (stored == nullptr || stored->is_null()) return std::optional<T>();
  auto list = json::read_value<T>(*stored);
  if (!list) return vl::Err(std::move(list).error());
  return std::optional<T>(std::move(*list));
}

// The stored list, or none when there is none or it cannot be read (logged).
template <class T>
std::optional<T> read_or_warn(const Scene& scene, std::string_view key) {
  auto list = read_stored<T>(scene, key);
  if (list) return std::move(*list);
  vl::log::warn("vl_project::tracks",
                "the stored " + std::string(key) + " cannot be read and is kept as it is: " + list.error().text());
  return std::nullopt;
}

// Present: stored under `key` (an existing key keeps its place); absent: the key is removed.
template <class T>
void store(Scene& scene, std::string_view key, const std::optional<T>& list) {
  if (!list) {
    json::object_remove(scene.extra, key);
    return;
  }
  json::object_insert(scene.extra, std::string(key), json::to_value(*list));
}

// For the lists with no absent state of their own: no list and an unreadable one are empty,
// and an empty list is not stored.
template <class List>
List read_or_empty(const Scene& scene, std::string_view key) {
  return read_or_warn<List>(scene, key).value_or(List());
}
template <class List>
vl::Result<List, json::Error> read_or_empty_for_edit(const Scene& scene, std::string_view key) {
  auto list = read_stored<List>(scene, key);
  if (!list) return vl::Err(std::move(list).error());
  return std::move(*list).value_or(List());
}
template <class List>
void store_unless_empty(Scene& scene, std::string_view key, List list) {
  store(scene, key, list.empty() ? std::nullopt : std::optional<List>(std::move(list)));
}

}  // namespace vl_project::tracks::detail
