#pragma once
// A slice: one stretch of the recording placed on the edited timeline, optionally entered
// through a transition or shown as a title card.

#include "vl_json/kept_enum.h"
#include "vl_json/record.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

// The transition into a slice from the one before: "crossfade", "fade-black", "blur", "none"
// or any other text, kept as it is.
enum class TransitionKind : std::uint8_t { Crossfade, FadeBlack, Blur, None, Count };

}  // namespace vl_project

namespace vl_project::json {
template <>
struct EnumSpec<TransitionKind> {
  static constexpr std::array<std::string_view, 4> names = {"crossfade", "fade-black", "blur", "none"};
};

}  // namespace vl_project::json

namespace vl_project {

struct Transition {
  json::KeptEnum<TransitionKind> kind;
  double duration_ms = 0;
  friend bool operator==(const Transition&, const Transition&) = default;
};

// A title card in place of the recording.
struct Card {
  double duration_ms = 0;
  std::optional<std::string> background;  // "#rrggbb"; absent: the project's own background
  friend bool operator==(const Card&, const Card&) = default;
};

// Nothing is checked: a timeScale of 0 or an end before the start is stored as it is.
struct Slice {
  std::string id;
  double time_scale = 1;  // output time per source time: 2 plays at half speed
  double source_start_ms = 0;
  double source_end_ms = 0;
  double volume = 1;  // microphone
  double system_audio_volume = 1;
  double external_device_audio_volume = 1;
  bool hide_cursor = false;
  bool disable_smooth_mouse_movement = false;
  std::optional<Transition> transition;
  std::optional<Card> card;
  json::Object extra;
  friend bool operator==(const Slice&, const Slice&) = default;
};

}  // namespace vl_project

namespace vl_project::json {

template <>
struct RecordSpec<Transition> {
  static constexpr std::string_view name = "Transition";
  static constexpr auto fields =
      std::tuple{required("kind", &Transition::kind), required("durationMs", &Transition::duration_ms)};
};

template <>
struct RecordSpec<Card> {
  static constexpr std::string_view name = "Card";
  static constexpr auto fields = std::tuple{required("durationMs", &Card::duration_ms),
                                            optional("background", &Card::background).omitted_when_absent()};
};

template <>
struct RecordSpec<Slice> {
  static constexpr std::string_view name = "Slice";
  static constexpr auto extra = &Slice::extra;
  static constexpr auto fields = std::tuple{
      required("id", &Slice::id),
      required("timeScale", &Slice::time_scale),
      required("sourceStartMs", &Slice::source_start_ms),
      required("sourceEndMs", &Slice::source_end_ms),
      required("volume", &Slice::volume),
      required("systemAudioVolume", &Slice::system_audio_volume),
      required("externalDeviceAudioVolume", &Slice::external_device_audio_volume),
      required("hideCursor", &Slice::hide_cursor),
      required("disableSmoothMouseMovement", &Slice::disable_smooth_mouse_movement),
      optional("vlTransition", &Slice::transition).omitted_when_absent(),
      optional("vlCard", &Slice::card).omitted_when_absent(),
  };
};

}  // namespace vl_project::json

namespace vl_project {

// One element of a scene's slices ("struct Slice" when it is not an object).
inline vl::Result<Slice, json::Error> read_slice(const json::Value& element) {
  return json::read_record<Slice>(element);
}
// A slices array ("a sequence" when the value is not an array).
inline vl::Result<std::vector<Slice>, json::Error> read_slice_list(const json::Value& v) {
  return json::read_value<std::vector<Slice>>(v);
}
// Independent copies, in order.
inline std::vector<Slice> clone_slices(const std::vector<Slice>& slices) { return slices; }

}  // namespace vl_project
