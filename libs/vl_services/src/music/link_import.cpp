/*
 * Downloads the audio behind a pasted link and stores it in a folder under an unused name.
 * import_link runs the whole path: it adjusts Dropbox links, fetches the body, decides the type
 * from the bytes, and only then picks a name from the Content-Disposition header or, failing that,
 * from the link. The extension comes from the detected type, whatever the name said. The other
 * functions are text helpers without shared state.
 */
#include "vl_services/music/link_import.h"

#include "vl_core/unicode.h"
#include "vl_services/music/hosts.h"

#include <optional>

namespace vl_services::music {

namespace {

constexpr std::uint64_t kLinkLimit = 157'286'400;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim_quotes(std::string_view s) {
  while (s.starts_with('"')) s.remove_prefix(1);
  while (s.ends_with('"')) s.remove_suffix(1);
  return s;
}

// Only the first 512 bytes are searched. That cut may split a character, hence the UTF-8 repair
// before lowercasing.
bool looks_like_a_web_page(std::string_view body) {
  const std::string head = vl::unicode::to_lower(vl::unicode::to_valid_utf8(body.substr(0, 512)));
  return head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos;
}

}  // namespace

// "My%20song+1" becomes "My song 1", and a '%' without two hex digits after it stays as it is.
// UTF-8 is checked only at the end, because one character can span several escapes, as in
// "%C3%A9".
std::string percent_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      bytes += char(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i] == '+' ? ' ' : text[i];
    }
  }
  return vl::unicode::to_valid_utf8(bytes);
}

// A link ending in "a.mp3?k=x" gains "&dl=1" and one without a query gains "?dl=1"; "dl=0" is
// switched to "dl=1" in place. Links to other hosts come back unchanged.
std::string direct_dropbox_link(std::string link) {
  if (link.find(hosts::dropbox_domain() + "/") == std::string::npos) return link;
  if (link.find("dl=0") != std::string::npos) {
    for (auto at = link.find("dl=0"); at != std::string::npos; at = link.find("dl=0", at + 4)) link[at + 3] = '1';
  } else if (link.find("dl=1") == std::string::npos && link.find("raw=1") == std::string::npos) {
    link += link.find('?') == std::string::npos ? "?dl=1" : "&dl=1";
  }
  return link;
}

// The extended form wins wherever it stands: with filename="a.mp3" followed by
// filename*=UTF-8''b%20c.mp3 the result is "b c.mp3". Among plain forms the first one counts.
std::optional<std::string> disposition_name(std::string_view header) {
  std::optional<std::string> plain;
  for (std::size_t start = 0; start <= header.size();) {
    // After the last part find gives npos, so `end` becomes the header's size and the next `start`
    // lies past it, which ends the loop.
    const auto end = std::min(header.find(';', start), header.size());
    const std::string_view part = vl::unicode::trim(header.substr(start, end - start));
    start = end + 1;
    if (part.starts_with("filename*=")) {
      std::string_view rest = part.substr(10);
      if (const auto quotes = rest.rfind("''"); quotes != std::string_view::npos) rest = rest.substr(quotes + 2);
      return percent_decode(trim_quotes(rest));
    }
    if (!plain && part.starts_with("filename=")) plain = std::string(trim_quotes(part.substr(9)));
  }
  return plain;
}

std::string link_file_name(std::string_view link) {
  // The query goes first, so that a slash inside it is not taken for part of the path:
  // "/a/My%20song.mp3?u=b/c" gives "My song.mp3".
  link = link.substr(0, link.find_first_of("?#"));
  const auto scheme = link.find("://");
  if (scheme == std::string_view::npos) return {};
  const std::string_view rest = link.substr(scheme + 3);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  std::string_view path = rest.substr(slash + 1);
  while (path.ends_with('/')) path.remove_suffix(1);
  if (const auto last = path.rfind('/'); last != std::string_view::npos) path.remove_prefix(last + 1);
  return percent_decode(path);
}

vl::Result<std::string, std::string> import_link(std::string_view pasted, const std::filesystem::path& folder,
                                                 download::ProgressCell* progress, const download::Notify& notify) {
  std::string link(vl::unicode::trim(pasted));
  if (!link.starts_with("https://") && !link.starts_with("http://"))
    return vl::Err(std::string("Paste a link that starts with https://"));
  link = direct_dropbox_link(std::move(link));
  auto got = download::get_file(link, kLinkLimit, progress, notify);
  if (!got) return vl::Err(std::move(got).error());
  // The type is settled before the folder is made, so a rejected link leaves nothing on disk.
  const auto kind = audio_kind(got->body);
  if (!kind) {
    if (looks_like_a_web_page(got->body))
      return vl::Err(std::string("That link opens a web page, not an audio file. Use the page's download link instead."));
    return vl::Err(std::string("That file is not audio Vorelle can play (MP3, M4A, AAC, WAV, OGG, FLAC or AIFF)."));
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return vl::Err(ec.message());
  std::optional<std::string> name;
  if (got->content_disposition) name = disposition_name(*got->content_disposition);
  if (!name) name = link_file_name(link);
  const auto dot = name->rfind('.');
  // Only the last extension is dropped: "song.live.mp3" leaves "song.live", and unique_file_name
  // is given *kind as the new one. A name with nothing usable left becomes "linked-audio".
  std::string stem = download::safe_file_stem(dot == std::string::npos ? *name : name->substr(0, dot));
  if (stem.empty()) stem = "linked-audio";
  const std::string file = download::unique_file_name(folder, stem, *kind);
  if (auto written = download::write_via_part(folder / file, got->body); !written)
    return vl::Err(std::move(written).error());
  return file;
}

}  // namespace vl_services::music
