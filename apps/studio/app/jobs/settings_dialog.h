#pragma once
// The export settings: the share link section, format, frame rate, resolution (with the pixel
// size it gives), compression and, for MP4, codec and audio. All of it lives in the record.

#include "app/jobs/export_record.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::ui {
class Context;
}

namespace vorelle::jobs {

// Highlighted entries: the exact frame rate (else the first), the height (else the middle),
// the compression among those offered (else the second), the codec (else H.264).
std::span<const double> frame_rates(bool gif);
std::span<const std::uint32_t> heights(bool gif);
std::size_t fps_choice(const Export& e);
std::size_t height_choice(const Export& e);
std::size_t compression_choice(const Export& e);
std::size_t codec_choice(const Export& e);
// "{w} px × {h} px" as the export job sizes the frames.
std::string pixel_size_hint(double canvas_width, double canvas_height, std::uint32_t height);
// Writes "on" or "off" to share-with-export in the configuration folder; failures are ignored.
void store_share_choice(bool on);

void settings_dialog(ui::Context& ctx, Export& e, double canvas_width, double canvas_height);
// The same with the device id's presence given (tests). With `row_ends`, the y (in the window's
// own coordinates) where each line of settings ends, top to bottom: where a view of them that
// scrolls may end without cutting one.
void settings_dialog(ui::Context& ctx, Export& e, double canvas_width, double canvas_height, bool device_known,
                     std::vector<float>* row_ends = nullptr);

}  // namespace vorelle::jobs
