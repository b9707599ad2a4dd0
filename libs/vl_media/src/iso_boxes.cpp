/*
 * Walks the size-prefixed boxes of an MP4 file by reading their headers and skipping their bodies.
 * One walk lists the boxes of a range and is strict about damage; the other measures how much of a
 * possibly cut file is usable and stops at the damage.
 */
#include "vl_media/iso_boxes.h"

#include <fstream>
#include <system_error>

namespace vl_media::iso {

namespace {

// The box that begins at `at`, when its header lies within `end`; its size is not checked.
std::optional<Box> box_at(std::istream& in, std::uint64_t at, std::uint64_t end) {
  unsigned char head[16];
  if (end - at < 8 || !in.seekg(std::streamoff(at)) || !in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
  Box b{std::string(reinterpret_cast<char*>(head + 4), 4), at, 0, 8};
  b.size = (std::uint64_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
  // A size of 1 means that the real one follows the type as 64 bits, which makes the header 16
  // bytes long.
  if (b.size == 1) {
    if (end - at < 16 || !in.read(reinterpret_cast<char*>(head + 8), 8)) return std::nullopt;
    b.size = 0;
    for (int i = 8; i < 16; ++i) b.size = (b.size << 8) | head[i];
    b.header = 16;
  }
  return b;
}

}  // namespace

// All or nothing: one box that is cut or overruns the range voids the list, while an empty range
// gives an empty list. Refusing sizes below the header length also guarantees that each step moves
// forward.
std::optional<std::vector<Box>> boxes_in(std::istream& in, std::uint64_t from, std::uint64_t end) {
  std::vector<Box> boxes;
  for (std::uint64_t at = from; at < end;) {
    auto b = box_at(in, at, end);
    // 0 ("to the end") is never what ffmpeg closes a box with.
    if (!b || b->size < b->header || b->size > end - at) return std::nullopt;
    at += b->size;
    boxes.push_back(std::move(*b));
  }
  return boxes;
}

std::optional<std::vector<Box>> boxes_inside(std::istream& in, const Box& box) {
  return boxes_in(in, box.at + box.header, box.at + box.size);
}

std::optional<std::uint64_t> whole_fragments_end(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t end = std::filesystem::file_size(file, ec);
  if (!in || ec) return std::nullopt;
  std::uint64_t whole = 0;
  bool in_fragments = false, moof_open = false;
  for (std::uint64_t at = 0; at < end;) {
    auto b = box_at(in, at, end);
    if (!b || b->size < b->header || b->size > end - at) break;
    at += b->size;
    if (b->type == "moof") {
      in_fragments = true;
      moof_open = true;
    } else if (b->type == "mdat" && moof_open) {
      moof_open = false;
      // A fragment counts only once its mdat is complete. With ftyp 24, moov 700, moof 100 and
      // mdat 5000 bytes, followed by a moof whose mdat is cut, the result is 5824.
      whole = at;
    } else if (!in_fragments) {
      whole = at;  // a header box (ftyp, moov) before the first fragment
    }
  }
  if (whole == 0) return std::nullopt;
  return whole;
}

}  // namespace vl_media::iso
