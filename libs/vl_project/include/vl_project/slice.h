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

namespace vl_json {
template <>
struct EnumSpec<vl_project::TransitionKind> {
  static constexpr std::array<std::string_view, 4> names = {"crossfade", "fade-black", "blur", "none"};
};

}  // namespace vl_json

namespace vl_project {

struct Transition {
  vl_json::KeptEnum<TransitionKind> kind;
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
  vl_json::Object extra;
  friend bool operator==(const Slice&, const Slice&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::Transition> {
  static constexpr std::string_view name = "Transition";
  static constexpr auto fields =
      vl_json::Fields{required("kind", &vl_project::Transition::kind), required("durationMs", &vl_project::Transition::duration_ms)};
};

template <>
struct RecordSpec<vl_project::Card> {
  static constexpr std::string_view name = "Card";
  static constexpr auto fields = vl_json::Fields{required("durationMs", &vl_project::Card::duration_ms),
                                            optional("background", &vl_project::Card::background).omitted_when_absent()};
};

template <>
struct RecordSpec<vl_project::Slice> {
  static constexpr std::string_view name = "Slice";
  static constexpr auto extra = &vl_project::Slice::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Slice::id),
      required("timeScale", &vl_project::Slice::time_scale),
      required("sourceStartMs", &vl_project::Slice::source_start_ms),
      required("sourceEndMs", &vl_project::Slice::source_end_ms),
      required("volume", &vl_project::Slice::volume),
      required("systemAudioVolume", &vl_project::Slice::system_audio_volume),
      required("externalDeviceAudioVolume", &vl_project::Slice::external_device_audio_volume),
      required("hideCursor", &vl_project::Slice::hide_cursor),
      required("disableSmoothMouseMovement", &vl_project::Slice::disable_smooth_mouse_movement),
      optional("vlTransition", &vl_project::Slice::transition).omitted_when_absent(),
      optional("vlCard", &vl_project::Slice::card).omitted_when_absent(),
  };
};

}  // namespace vl_json

namespace vl_project {

// One element of a scene's slices ("struct Slice" when it is not an object).
inline vl::Result<Slice, vl_json::Error> read_slice(const vl_json::Value& element) {
  return vl_json::read_record<Slice>(element);
}
// A slices array ("a sequence" when the value is not an array).
inline vl::Result<std::vector<Slice>, vl_json::Error> read_slice_list(const vl_json::Value& v) {
  return vl_json::read_value<std::vector<Slice>>(v);
}
// Independent copies, in order.
inline std::vector<Slice> clone_slices(const std::vector<Slice>& slices) { return slices; }

}  // namespace vl_project
