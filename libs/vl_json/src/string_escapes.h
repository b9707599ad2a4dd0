#pragma once
// The escapes of JSON strings, in one table for the printer and the reader so the two cannot
// disagree on which bytes need one or what a short escape stands for.

#include <array>

namespace vl_json::escapes {

struct ShortEscape {
  char byte;    // what the escape stands for
  char letter;  // what follows the backslash
};

// The short forms the printer writes. Every other byte below 0x20 is written as \u00xx.
inline constexpr ShortEscape kShortEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\f', 'f'}, {'\r', 'r'},
};

// Bytes that cannot stand for themselves inside a string: the quote, the backslash and control
// bytes. They end the reader's plain runs and make the printer write an escape.
inline constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  for (ShortEscape e : kShortEscapes) t[static_cast<unsigned char>(e.byte)] = true;
  return t;
}();

// By byte: the letter of its short escape, 0 when it has none.
inline constexpr std::array<char, 256> kLetterOf = [] {
  std::array<char, 256> t{};
  for (ShortEscape e : kShortEscapes) t[static_cast<unsigned char>(e.byte)] = e.letter;
  return t;
}();

// By letter after a backslash: the byte it stands for, 0 when it is no short escape ('u' is
// read on its own). "\/" is accepted on reading though the solidus is never escaped in writing.
inline constexpr std::array<char, 256> kByteOf = [] {
  std::array<char, 256> t{};
  for (ShortEscape e : kShortEscapes) t[static_cast<unsigned char>(e.letter)] = e.byte;
  t['/'] = '/';
  return t;
}();

}  // namespace vl_json::escapes
