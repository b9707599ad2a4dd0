#pragma once
// A blur mask put over the recording at the playhead, and the centred box that new mask areas
// get.

#include "vl_core/result.h"
#include "vl_project/scene.h"
#include "vl_project/value_records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

inline constexpr double kBlurMaskLongestMs = 3000;
inline constexpr double kBlurMaskShortestMs = 500;

// A box of 30 % by 20 % of a `width` × `height` frame, centred in it, in whole pixels.
vl_project::Rect centred_mask_area(std::uint32_t width, std::uint32_t height);

// Where a new mask starting at recording time `t` may run: up to 3 s, no further than the
// recording (when its length is known) and the next mask's start. Refused with the status
// text when a mask already covers `t` or less than 500 ms are left.
struct MaskSpan {
  double start_ms = 0, end_ms = 0;
  friend bool operator==(const MaskSpan&, const MaskSpan&) = default;
};
vl::Result<MaskSpan, std::string_view> blur_mask_span(std::span<const vl_project::Mask> masks, double t,
                                                      std::optional<double> recording_ms);

// A "sensitive-data" mask at the playhead's recording time, as one undo step: playback stops,
// the mask is selected and the status line says so. An empty timeline changes nothing; a
// refusal changes only the status line.
void add_blur_mask(const EditorView& e);

}  // namespace vorelle::editor
