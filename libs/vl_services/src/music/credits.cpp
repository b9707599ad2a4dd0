/*
 * Finds and reads the credit file that sits beside a music track, and turns a credit into the line
 * of attribution text. The track's file name alone leads to its credit, so code that stores or
 * renames a track has to name the credit through credit_file_name as well.
 */
#include "vl_core/unicode.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/hosts.h"

#include <fstream>
#include <iterator>

namespace vl_services::music {

std::string credit_file_name(std::string_view track_file_name) {
  std::string_view name = track_file_name;
  // The folder goes first, so a dot in a folder name is not taken for the extension:
  // "my.music/a.b.mp3" gives "a.b.credit.json".
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name) + ".credit.json";
}

// A credit that is missing, cannot be read or does not parse gives the same empty result.
std::optional<Credit> read_credit(const std::filesystem::path& folder, std::string_view file_name) {
  std::ifstream in(folder / credit_file_name(file_name), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  auto credit = credit_from_text(text);
  if (!credit) return std::nullopt;
  return std::move(*credit);
}

namespace {

std::string all_https(std::string link) {
  constexpr std::string_view from = "http://", to = "https://";
  for (std::size_t at = link.find(from); at != std::string::npos; at = link.find(from, at + to.size()))
    link.replace(at, from.size(), to);
  return link;
}

}  // namespace

// Reads the label from the link itself: a link ending in "/licenses/by-sa/3.0/" gives "CC BY-SA
// 3.0", and one ending in "/licenses/by" gives "CC BY". A second marker in the text ends the part
// that is read.
std::optional<std::string> licence_label(const Credit& credit) {
  if (!credit.license_url) return std::nullopt;
  constexpr std::string_view marker = "/licenses/";
  const std::string_view link = *credit.license_url;
  const auto at = link.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = link.substr(at + marker.size());
  if (const auto next = rest.find(marker); next != std::string_view::npos) rest = rest.substr(0, next);
  const auto slash = rest.find('/');
  std::string label = "CC " + vl::unicode::to_upper(rest.substr(0, slash));
  if (slash != std::string_view::npos) {
    std::string_view version = rest.substr(slash + 1);
    version = version.substr(0, version.find('/'));
    label += ' ';
    label += version;
  }
  return label;
}

std::string credit_line(const Credit& credit) {
  std::string line = "Music: \"" + credit.title + "\" by " + credit.artist;
  line += " (" + (credit.url ? *credit.url : hosts::jamendo_site()) + ")";
  if (auto label = licence_label(credit)) {
    line += ", licensed under " + *label;
    if (credit.license_url) line += " (" + all_https(*credit.license_url) + ")";
  }
  return line;
}

}  // namespace vl_services::music
