/*
 * Builds the face list of a font kind on the first request and hands out a view of it afterwards.
 * A kind has its own once flag, so a list is built once however many threads ask. The view stays
 * valid because the list is not changed after that.
 */
#include "text/font_sets.h"

#include <mutex>

#include "text/builtin_font_data.h"
#include "text/face_parser.h"

namespace vl_render::text {

std::vector<const Face*> build_face_list(
    const std::array<std::span<const std::uint8_t>, 3>& subsets, const Face* keyboard_symbols) {
  std::vector<const Face*> faces;
  for (const auto& bytes : subsets) {
    if (const Face* face = parse_face(bytes, 0)) faces.push_back(face);
  }
  if (keyboard_symbols) faces.push_back(keyboard_symbols);
  return faces;
}

std::span<const Face* const> font_set(FontKind kind) {
  struct Cell {
    std::once_flag once;
    std::vector<const Face*> faces;
  };
  static auto& cells = *new std::array<Cell, 4>;  // never destroyed, like the faces
  static const Face* const keyboard = parse_face(builtin_keyboard_symbols(), 0);
  // A kind outside 0 to 3 makes at() throw instead of reading past the cells.
  Cell& cell = cells.at(static_cast<std::size_t>(kind));
  std::call_once(cell.once,
                 [&] { cell.faces = build_face_list(builtin_font_data(kind).subsets, keyboard); });
  return cell.faces;
}

}  // namespace vl_render::text
