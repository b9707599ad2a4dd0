/*
 * Chooses names for downloaded files, writes them through a neighbouring ".part" file, and
 * recognises audio formats by their first bytes. The target's name appears only once its bytes are
 * completely written and closed, because write_via_part commits the part file last.
 */
#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "vl_services/download/files.h"

#include <fstream>

namespace vl_services::download {

std::filesystem::path part_path_of(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  const auto dot = name.rfind('.');
  // "song.mp3" becomes "song.part"; a name whose only dot comes first, such as ".hidden", is kept
  // whole and becomes ".hidden.part".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return target.parent_path() / (stem + ".part");
}

vl::Result<void, std::string> write_via_part(const std::filesystem::path& target, std::string_view bytes) {
  const auto part = part_path_of(target);
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return vl::Err(std::error_code(errno, std::generic_category()).message());
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closed before the check, so that an error while flushing the last bytes is seen before the
    // commit.
    out.close();
    if (!out) return vl::Err(std::error_code(errno ? errno : EIO, std::generic_category()).message());
  }
  if (auto done = vl::commit_file(part, target); !done) return vl::Err(done.error().code.message());
  return {};
}

std::string safe_file_stem(std::string_view text) {
  constexpr std::string_view kept_marks = " '(),-_";
  std::string out;
  std::size_t kept = 0;
  for (std::size_t pos = 0; pos < text.size() && kept < 80;) {
    const std::size_t start = pos;
    const char32_t c = vl::unicode::next_scalar(text, pos);
    const bool keep = vl::unicode::is_alphabetic(c) || vl::unicode::is_number(c) ||
                      (c < 0x80 && kept_marks.find(char(c)) != std::string_view::npos);
    // Dropped characters do not count towards the 80, which are characters and not bytes: "a/b: c"
    // becomes "ab c".
    if (!keep || c == 0xFFFD) continue;
    out.append(text.substr(start, pos - start));
    ++kept;
  }
  return std::string(vl::unicode::trim(out));
}

std::string unique_file_name(const std::filesystem::path& folder, std::string_view stem, std::string_view extension) {
  const std::string ext = "." + std::string(extension);
  std::string name = std::string(stem) + ext;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken. With "a.mp3"
  // present the next tries are "a 2.mp3" and "a 3.mp3".
  for (unsigned n = 2; std::filesystem::exists(std::filesystem::symlink_status(folder / name, ec)); ++n)
    name = std::string(stem) + " " + std::to_string(n) + ext;
  return name;
}

}  // namespace vl_services::download

namespace vl_services::music {

std::optional<std::string> audio_kind(std::string_view b) {
  // Twelve bytes cover the furthest test, four bytes at offset 8, and the reads of b[0] and b[1]
  // below.
  if (b.size() < 12) return std::nullopt;
  struct Magic {
    std::size_t at;
    std::string_view bytes;
    std::size_t at2;
    std::string_view bytes2;
    std::string_view kind;
  };
  static constexpr Magic kMagic[] = {
      {0, "FORM", 8, "AIF", "aiff"}, {0, "ID3", 0, "", "mp3"},  {0, "OggS", 0, "", "ogg"},
      {0, "RIFF", 8, "WAVE", "wav"}, {0, "fLaC", 0, "", "flac"}, {4, "ftyp", 0, "", "m4a"},
  };
  // An empty second pattern matches anything, so those rows rest on the first pattern alone.
  for (const Magic& m : kMagic)
    if (b.substr(m.at, m.bytes.size()) == m.bytes && b.substr(m.at2, m.bytes2.size()) == m.bytes2)
      return std::string(m.kind);
  const auto b0 = std::uint8_t(b[0]), b1 = std::uint8_t(b[1]);
  // The mask ignores the version and checksum bits but wants layer bits of zero: FF F1 is "aac",
  // while FF FB has layer bits set and falls through to "mp3".
  if (b0 == 0xFF && (b1 & 0xF6) == 0xF0) return "aac";
  if (b0 == 0xFF && b1 >= 0xE0 && (b1 & 0x06) != 0) return "mp3";
  return std::nullopt;
}

}  // namespace vl_services::music
