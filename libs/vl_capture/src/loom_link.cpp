/*
 * Recognises a Loom share link and extracts the video id in lower case. The text is cut down step
 * by step, from scheme to host, to the first path word, to the segment that ends in the id, and a
 * step that does not fit gives none. The accepted domain comes from the environment or the
 * built-in default.
 */
#include "vl_capture/loom_link.h"

#include "vl_core/ascii.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"

#include <cstdlib>

namespace vl_capture::loom {
namespace {

#ifndef VL_DEFAULT_LOOM_DOMAIN
#define VL_DEFAULT_LOOM_DOMAIN "loom.com"
#endif

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string domain() {
  return vl::env::value_or("VL_LOOM_DOMAIN", VL_DEFAULT_LOOM_DOMAIN);
}

std::optional<std::string> parse_video_id(std::string_view text) { return parse_video_id(text, domain()); }

std::optional<std::string> parse_video_id(std::string_view text, std::string_view dom) {
  std::string_view s = vl::unicode::trim(text);
  // The scheme is compared exactly: "HTTPS://" stays and the host test then fails on it.
  for (std::string_view scheme : {"https://", "http://"})
    if (s.starts_with(scheme)) {
      s.remove_prefix(scheme.size());
      break;
    }
  const std::size_t slash = s.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = s.substr(0, slash);
  const bool host_ok = vl::equal_ignoring_ascii_case(host, dom) ||
                       (host.size() > dom.size() + 1 && host[host.size() - dom.size() - 1] == '.' &&
                        vl::equal_ignoring_ascii_case(host.substr(host.size() - dom.size()), dom));
  if (!host_ok) return std::nullopt;
  std::string_view path = s.substr(slash + 1);
  path = path.substr(0, path.find_first_of("?#"));
  const std::size_t sep = path.find('/');
  if (sep == std::string_view::npos) return std::nullopt;
  const std::string_view first = path.substr(0, sep);
  if (first != "share" && first != "embed" && first != "v") return std::nullopt;
  std::string_view segment = path.substr(sep + 1);
  segment = segment.substr(0, segment.find('/'));
  // A title may stand before the id: "my-demo-0123456789abcdef" gives what follows the last dash.
  const std::size_t dash = segment.rfind('-');
  const std::string_view id = dash == std::string_view::npos ? segment : segment.substr(dash + 1);
  if (id.size() < 16 || id.size() > 64) return std::nullopt;
  for (char c : id)
    if (!is_hex(c)) return std::nullopt;
  return vl::ascii_lower(id);
}

}  // namespace vl_capture::loom
