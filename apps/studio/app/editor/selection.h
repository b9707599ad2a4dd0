#pragma once
// What the user has selected in the editor: one item of the timeline, the preview or the lanes,
// and a chapter beside it. A chapter may stay selected with an item until the timeline's end of
// frame settles the two (`settle`). An audio clip picked by a right click or a drag keeps the
// video clip, zoom, mask or layer item selected beside it, so that its menu leaves them be.

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorelle::editor {

namespace selected {
struct Clip {
  std::size_t index = 0;  // the slice's position
  friend bool operator==(const Clip&, const Clip&) = default;
};
struct Zoom {
  std::string id;
  friend bool operator==(const Zoom&, const Zoom&) = default;
};
struct Mask {
  std::string id;
  friend bool operator==(const Mask&, const Mask&) = default;
};
struct LayerItem {
  std::string id;
  friend bool operator==(const LayerItem&, const LayerItem&) = default;
};
// What an audio clip can keep selected beside it.
using Beside = std::variant<std::monostate, Clip, Zoom, Mask, LayerItem>;
template <class Kind>
inline constexpr bool kKeptBeside =
    std::is_same_v<Kind, Clip> || std::is_same_v<Kind, Zoom> || std::is_same_v<Kind, Mask> || std::is_same_v<Kind, LayerItem>;
struct AudioClip {
  explicit AudioClip(std::string clip_id, Beside kept = {}) : id(std::move(clip_id)), beside(std::move(kept)) {}
  std::string id;  // a detached clip of the recording's audio
  Beside beside;
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};
struct Music {
  std::string id;  // a music part
  friend bool operator==(const Music&, const Music&) = default;
};
struct VoiceOver {
  std::string id;
  friend bool operator==(const VoiceOver&, const VoiceOver&) = default;
};
}  // namespace selected

using SelectedItem = std::variant<std::monostate, selected::Clip, selected::Zoom, selected::Mask, selected::LayerItem,
                                  selected::AudioClip, selected::Music, selected::VoiceOver>;

struct Selection {
  SelectedItem item;
  std::optional<std::string> chapter;
  friend bool operator==(const Selection&, const Selection&) = default;

  bool has_item() const { return !std::holds_alternative<std::monostate>(item); }
  // Whether an item of `Kind` is selected, as the item or beside an audio clip.
  template <class Kind>
  bool holds() const {
    return find<Kind>() != nullptr;
  }
  // The item of `Kind` is cleared; any other stays.
  template <class Kind>
  void drop() {
    take<Kind>();
  }
  // The item of `Kind`, cleared; none when there is none. An audio clip taken leaves what it kept
  // beside it selected.
  template <class Kind>
  std::optional<Kind> take() {
    if constexpr (selected::kKeptBeside<Kind>) {
      auto* audio = std::get_if<selected::AudioClip>(&item);
      if (audio && std::holds_alternative<Kind>(audio->beside))
        return std::get<Kind>(std::exchange(audio->beside, std::monostate{}));
    }
    if (!std::holds_alternative<Kind>(item)) return std::nullopt;
    Kind taken = std::get<Kind>(std::exchange(item, std::monostate{}));
    if constexpr (std::is_same_v<Kind, selected::AudioClip>) std::visit([&](const auto& kept) { item = kept; }, taken.beside);
    return taken;
  }
  void clear_item() { item = std::monostate{}; }
  // The audio clip `id` selected with the video clip, zoom, mask or layer item kept beside it.
  void add_audio_clip(std::string id) {
    selected::Beside beside;
    std::visit(
        [&](const auto& now) {
          using Now = std::decay_t<decltype(now)>;
          if constexpr (std::is_same_v<Now, selected::AudioClip>) beside = now.beside;
          else if constexpr (selected::kKeptBeside<Now>) beside = now;
        },
        item);
    item = selected::AudioClip{std::move(id), std::move(beside)};
  }

  std::optional<std::size_t> clip() const {
    if (const auto* c = find<selected::Clip>()) return c->index;
    return std::nullopt;
  }
  std::optional<std::string> zoom() const { return id_of<selected::Zoom>(); }
  std::optional<std::string> mask() const { return id_of<selected::Mask>(); }
  std::optional<std::string> layer_item() const { return id_of<selected::LayerItem>(); }
  std::optional<std::string> audio_clip() const { return id_of<selected::AudioClip>(); }
  std::optional<std::string> music() const { return id_of<selected::Music>(); }
  std::optional<std::string> voice_over() const { return id_of<selected::VoiceOver>(); }
  // The id of the item of `Kind` (one with an id) selected as the item or beside an audio clip.
  template <class Kind>
  std::optional<std::string> id_of() const {
    if (const auto* k = find<Kind>()) return k->id;
    return std::nullopt;
  }

  // The timeline's end of frame: a chapter gives way to any selected item.
  void settle() {
    if (has_item()) chapter.reset();
  }

 private:
  template <class Kind>
  const Kind* find() const {
    if (const auto* k = std::get_if<Kind>(&item)) return k;
    if constexpr (selected::kKeptBeside<Kind>) {
      if (const auto* audio = std::get_if<selected::AudioClip>(&item)) return std::get_if<Kind>(&audio->beside);
    }
    return nullptr;
  }
};

}  // namespace vorelle::editor
