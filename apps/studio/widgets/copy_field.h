#pragma once
// Texts the user takes elsewhere: a copy button that acknowledges with a check mark for
// 1.5 s, a framed read-only box with the first line of a text and a copy button, and a link
// box with copy, QR and open-in-browser buttons and, on request, the link's QR code.

#include "ui/context.h"
#include "ui/painter.h"
#include "vl_image/qr_symbol.h"

#include <string>
#include <string_view>

namespace vorelle::widgets {

inline constexpr double kCopiedSeconds = 1.5;

// The first line of `text` (one carriage return before the line feed removed), followed by
// " …" when another line follows.
std::string first_line_shown(std::string_view text);
// The symbol, its box and its modules' places are the image library's.
using vl_image::kQrSide;
using vl_image::qr_matrix;
using vl_image::QrMatrix;
// The box: white, corner radius 2; then every dark module (vl_image::qr_dark_squares) in black.
void paint_qr(ui::Painter& painter, ui::Vec2 top_left, const QrMatrix& matrix);

ui::Response copy_button(ui::Context& ctx, std::string_view text, std::string_view hover);
void copy_field(ui::Context& ctx, std::string_view text, std::string_view hover);
// The copy field's inner row: `shown` read-only in `color`, the available width less the
// button's room but at least 40 wide, with `full` as its hover text, then the copy button for
// `full` with `hover`. `available` < 0: the area's available width.
void copy_field_row(ui::Context& ctx, std::string_view shown, ui::Rgba color, std::string_view full,
                    std::string_view hover, float available = -1);
// `qr_shown` null: no QR toggle. The symbol shows under the box while *qr_shown is set.
void qr_code(ui::Context& ctx, std::string_view link, bool* qr_shown);

}  // namespace vorelle::widgets
