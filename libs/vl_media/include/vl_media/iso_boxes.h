#pragma once
// The boxes of an ISO media file (MP4, fragmented or not), read from their headers alone.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vl_media::iso {

// A box: its type, where it begins, its whole size and its header's.
struct Box {
  std::string type;
  std::uint64_t at = 0, size = 0, header = 8;
};

// The boxes one after another in `in` from `from` to `end`, when they fill it exactly; nothing
// when one runs past the end or is shorter than its own header, as a box a write cut off or
// lost a piece of does.
std::optional<std::vector<Box>> boxes_in(std::istream& in, std::uint64_t from, std::uint64_t end);

// The boxes inside `box`, as boxes_in.
std::optional<std::vector<Box>> boxes_inside(std::istream& in, const Box& box);

// Where the whole part of a fragmented file ends: past its last fragment (a moof and the mdat
// after it) whose boxes are whole, or past its header boxes when no fragment is. Nothing when
// the file cannot be read or its header boxes are not whole.
std::optional<std::uint64_t> whole_fragments_end(const std::filesystem::path& file);

}  // namespace vl_media::iso
