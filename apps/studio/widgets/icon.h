#pragma once
// The vector icons of the interface: 56 pictograms chosen by a one-byte id, drawn in one
// colour from lines, rectangles, circles and point paths, scaled to any rectangle.
//
// Frame: c is the rectangle's centre and s half its smaller side; a point (x, y) of a drawing
// is c + s·(x, y), y downwards. Strokes are 1.6 points wide unless the drawing says otherwise;
// stroke widths, dot radii given in points and corner radii never scale.

#include "ui/painter.h"

#include <cstdint>

namespace vorelle::widgets {

enum class Icon : std::uint8_t {
  Display, Window, Area, Phone, Crop, Format, Undo, Redo, ChevronDown, Close,
  Camera, Microphone, Pause, Play, Flag, Chapters, Restart, ZoomIn, ZoomOut, Sparkle,
  BlurMask, General, Cursor, CameraLayout, Face, Captions, Narration, Speaker, Keyboard, Animations,
  DeviceFrame, Folder, Trash, Pencil, Settings, Shortcuts, Waveform, Scissors, Export, Sidebar,
  Record, Stop, Agent, ArrowUp, Check, Plus, OpenExternal, QrCode, Search, Heart,
  HeartFilled, Text, TitleCard, Image, Transition, Copy,
};
inline constexpr std::size_t kIconCount = 56;
static_assert(static_cast<std::size_t>(Icon::Copy) + 1 == kIconCount, "Icon ids out of sync with the table");

// The icon's name as the enumeration spells it ("ZoomIn").
const char* icon_name(Icon icon);

// One line segment of an icon: from (x1, y1) to (x2, y2) in icon units around `centre`, where
// `unit` (half the icon rectangle's smaller side) is one, stroked `width` points wide.
void icon_line(ui::Painter& painter, ui::Vec2 centre, float unit, ui::Rgba color, float width, float x1, float y1,
               float x2, float y2);

// Adds the icon's shapes in the order of its drawing. Keeps nothing; never changes the alpha.
void paint_icon(ui::Painter& painter, ui::Rect rect, Icon icon, ui::Rgba color);

}  // namespace vorelle::widgets
