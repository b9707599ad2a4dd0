/*
 * Does the text work of an HLS download, with no network or disk access of its own. pick_variant
 * chooses the video and sound playlists from a master; localise_playlist then rewrites each one to
 * local names and collects the parts to fetch. signed_cookie and may_carry_cookie decide what
 * cookie a request gets, and remux_args builds the ffmpeg call that joins the local files.
 */
#include "vl_capture/loom_playlist.h"

#include "vl_capture/ffmpeg_run.h"
#include "vl_core/ascii.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/unicode.h"

namespace vl_capture::loom {
namespace {

using vl_recording::loom::hls_attribute;

// The text split at line feeds, each line trimmed (which takes a carriage return too); no empty
// line after a final line feed.
std::vector<std::string_view> trimmed_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    lines.push_back(vl::unicode::trim(text.substr(0, nl)));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// A missing or unreadable value counts as 0, so such a variant is chosen only when no other states
// more.
std::uint64_t bandwidth_of(std::string_view attributes) {
  std::string_view v = hls_attribute(attributes, "BANDWIDTH").value_or("");
  if (v.starts_with('+')) v.remove_prefix(1);
  return vl::parse_decimal_u64(v).value_or(0);
}

// "host[:port]" of an https URL, in lower case; none for any other scheme.
std::optional<std::string> https_authority(std::string_view url) {
  constexpr std::string_view kHttps = "https://";
  if (!url.starts_with(kHttps)) return std::nullopt;
  url.remove_prefix(kHttps.size());
  return vl::ascii_lower(url.substr(0, url.find_first_of("/?#")));
}

}  // namespace

// The value of the first parameter with exactly this name, as it stands in the URL, without
// percent-decoding. For "?a&b=1=2", "a" gives none for want of an equals sign and "b" gives "1=2".
// The result is a view into `url`.
std::optional<std::string_view> query_param(std::string_view url, std::string_view name) {
  const std::size_t q = url.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(q + 1);
  while (true) {
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos && piece.substr(0, eq) == name) return piece.substr(eq + 1);
    if (amp == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(amp + 1);
  }
}

// Builds the CloudFront cookie from a signed URL's own query. Signature and key pair are both
// needed, with a policy or, failing that, an expiry; otherwise there is no cookie.
std::optional<std::string> signed_cookie(std::string_view url) {
  const auto signature = query_param(url, "Signature");
  const auto key_pair = query_param(url, "Key-Pair-Id");
  if (!signature || !key_pair) return std::nullopt;
  std::string cookie;
  if (auto policy = query_param(url, "Policy")) cookie = "CloudFront-Policy=" + std::string(*policy);
  else if (auto expires = query_param(url, "Expires")) cookie = "CloudFront-Expires=" + std::string(*expires);
  else return std::nullopt;
  return cookie + "; CloudFront-Signature=" + std::string(*signature) + "; CloudFront-Key-Pair-Id=" +
         std::string(*key_pair);
}

bool may_carry_cookie(std::string_view url, std::string_view source_url) {
  const auto host = https_authority(url);
  // The test of `host` is needed: two URLs that are not https would both give none, and two empty
  // optionals compare equal. A port counts, so "h" and "h:443" differ.
  return host && host == https_authority(source_url);
}

std::optional<VariantChoice> pick_variant(std::string_view master, std::string_view master_url) {
  constexpr std::string_view kStreamInf = "#EXT-X-STREAM-INF:";
  // The lines are views into `master`, and so are the variants and renditions taken from them;
  // only resolve_uri's results go into the choice.
  const std::vector<std::string_view> lines = trimmed_lines(master);
  struct Variant {
    std::string_view attributes;
    std::string_view uri;
    std::uint64_t bandwidth;
  };
  std::optional<Variant> chosen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(kStreamInf)) continue;
    std::size_t next = i + 1;
    while (next < lines.size() && (lines[next].empty() || lines[next].starts_with('#'))) ++next;
    if (next == lines.size()) continue;  // a variant without a URI after it
    const std::string_view attributes = lines[i].substr(kStreamInf.size());
    const Variant v{attributes, lines[next], bandwidth_of(attributes)};
    // A strict comparison, so the first of several variants with the same bandwidth stays.
    if (!chosen || v.bandwidth > chosen->bandwidth) chosen = v;
  }
  if (!chosen) return std::nullopt;
  VariantChoice choice{vl_recording::loom::resolve_uri(master_url, chosen->uri), std::nullopt};
  if (auto group = hls_attribute(chosen->attributes, "AUDIO")) {
    const auto renditions = vl_recording::loom::audio_renditions(lines, *group);
    if (!renditions.empty()) {
      // The first rendition stands in when none is marked as the default.
      std::string_view rendition = renditions.front();
      for (std::string_view r : renditions)
        if (r.find("DEFAULT=YES") != std::string_view::npos) {
          rendition = r;
          break;
        }
      choice.audio = vl_recording::loom::resolve_uri(master_url, *hls_attribute(rendition, "URI"));
    }
  }
  return choice;
}

// Writes the playlist again line by line, with each part, key and map address replaced by the name
// local_part_name gives. That call gets out.parts as well, which becomes the download list.
LocalPlaylist localise_playlist(std::string_view text, std::string_view url, std::string_view prefix) {
  LocalPlaylist out;
  const auto local = [&](std::string_view entry) {
    return vl_recording::loom::local_part_name(url, prefix, entry, out.parts);
  };
  for (std::string_view line : trimmed_lines(text)) {
    if (line.starts_with("#EXT-X-MAP:") || line.starts_with("#EXT-X-KEY:")) {
      constexpr std::string_view kUri = "URI=\"";
      const std::size_t at = line.find(kUri);
      if (at == std::string_view::npos) {
        out.text.append(line);
      } else {
        const std::size_t start = at + kUri.size();
        // Without a closing quote find gives npos; the clamp takes the rest of the line as the
        // address and keeps substr(end) from throwing.
        const std::size_t end = std::min(line.find('"', start), line.size());
        out.text.append(line.substr(0, start)).append(local(line.substr(start, end - start))).append(line.substr(end));
      }
    } else if (!line.empty() && !line.starts_with('#')) {
      out.text.append(local(line));
    } else {
      out.text.append(line);
    }
    out.text.push_back('\n');
  }
  return out;
}

std::vector<std::string> remux_args(const std::vector<std::filesystem::path>& playlists,
                                    const std::filesystem::path& destination) {
  std::vector<std::string> args = ffmpeg::long_run_head();
  for (const auto& playlist : playlists) {
    // These options apply to the input that follows, so they are repeated for each. The whitelist
    // lets ffmpeg open local files and decrypt them, but not go to the network; ALL lifts its
    // check of part file extensions.
    for (const char* a : {"-protocol_whitelist", "file,crypto", "-allowed_extensions", "ALL", "-i"}) args.emplace_back(a);
    args.push_back(ffmpeg::input_arg(playlist));
  }
  for (const char* a : {"-map", "0:v:0", "-map"}) args.emplace_back(a);
  // A separate sound playlist must have a sound track. With one input the question mark makes it
  // optional, so a silent video still goes through.
  args.emplace_back(playlists.size() >= 2 ? "1:a:0" : "0:a:0?");
  // Streams are copied, not encoded again. The filter turns AAC with ADTS headers, as in transport
  // streams, into the form MP4 needs, and faststart moves the index to the front of the file.
  for (const char* a : {"-c", "copy", "-bsf:a", "aac_adtstoasc", "-f", "mp4", "-movflags", "+faststart"})
    args.emplace_back(a);
  args.push_back(ffmpeg::input_arg(destination));
  return args;
}

std::string remux_failure_text(std::string_view errors) {
  // The last line says what stopped it; the lines before are what led there.
  while (errors.ends_with('\n') || errors.ends_with('\r')) errors.remove_suffix(1);
  const std::size_t nl = errors.rfind('\n');
  const std::string_view last = nl == std::string_view::npos ? errors : errors.substr(nl + 1);
  return "Could not put the Loom video together: " + std::string(last.empty() ? "ffmpeg failed" : last);
}

}  // namespace vl_capture::loom
