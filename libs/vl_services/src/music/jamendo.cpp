/*
 * Searches Jamendo through the backend service and downloads chosen tracks with their credits.
 * Both paths read the Creative Commons code out of the licence link and apply the same test of
 * whether a track may go under a video. A search drops unsuitable results; a download checks the
 * track again, since it may be called with any Track.
 */
#include "vl_services/music/jamendo.h"

#include "vl_services/music/record_specs.h"
#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "vl_services/backend_call.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/hosts.h"

#include <array>
#include <utility>

namespace vl_services::music {


namespace {

constexpr std::uint64_t kTrackLimit = 157'286'400;
constexpr std::uint64_t kSearchSeconds = 30;

// Continues after the inserted text, so a replacement that contains the searched text cannot loop.
// The searched text must not be empty.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Only the exact codes pass: "by-sa" and "by-nd" are refused, and so is a missing code.
bool usable_under_a_video(const std::optional<std::string>& code, bool noncommercial) {
  return code == "by" || (noncommercial && code == "by-nc");
}

}  // namespace

// Gives the lower-case code between "/licenses/" and the next slash: "/licenses/BY-NC/3.0/" after
// the expected domain yields "by-nc". A link without that domain and marker, or with nothing after
// them, gives no code.
std::optional<std::string> parse_cc_licence(const std::optional<std::string>& link) {
  if (!link) return std::nullopt;
  const std::string marker = hosts::cc_domain() + "/licenses/";
  const auto at = link->find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::string code = link->substr(at + marker.size());
  code = code.substr(0, code.find('/'));
  if (code.empty()) return std::nullopt;
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return code;
}

// Compares whole parts between dashes: "by-nc-sa" is split into "by" and then "nc", which matches.
// A link with no readable code returns false, so false does not prove that commercial use is
// allowed.
bool is_non_commercial(const std::optional<std::string>& licence_link) {
  const std::optional<std::string> code = parse_cc_licence(licence_link);
  if (!code) return false;
  std::string_view rest = *code;
  for (;;) {
    const std::size_t dash = rest.find('-');
    if (rest.substr(0, dash) == "nc") return true;
    if (dash == std::string_view::npos) return false;
    rest.remove_prefix(dash + 1);
  }
}

std::string decode_html_entities(std::string_view text) {
  // The ampersand comes last so that text is decoded only once: "&amp;lt;" becomes "&lt;" and not
  // "<".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities = {{
      {"&quot;", "\""}, {"&#039;", "'"}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
  }};
  std::string out(text);
  for (const auto& [entity, plain] : kEntities) replace_all(out, entity, plain);
  return out;
}

bool is_jamendo_link(std::string_view link) {
  constexpr std::string_view scheme = "https://";
  if (!link.starts_with(scheme)) return false;
  std::string_view host = link.substr(scheme.size());
  host = host.substr(0, host.find_first_of("/?"));
  const std::string domain = hosts::jamendo_domain();
  // The added dot makes a subdomain match on a whole label: for example.org, cdn.example.org
  // passes and myexample.org does not.
  return host == domain || (host.size() > domain.size() && host.ends_with("." + domain));
}

vl::Result<SearchReply<Track>, std::string> search_jamendo(std::string_view query, std::uint32_t page,
                                                           bool instrumental, bool noncommercial) {
  vl_json::Object body;
  body.insert("query", vl_json::Value(vl::unicode::trim(query)));
  body.insert("page", vl_json::Value(page));
  body.insert("instrumental", vl_json::Value(instrumental));
  body.insert("noncommercial", vl_json::Value(noncommercial));
  auto reply = vl_backend::call_service("jamendo", vl_json::Value(std::move(body)), kSearchSeconds);
  if (!reply) return vl::Err(std::move(reply).error());
  auto read = vl_json::read_value<SearchReply<Track>>(*reply);
  if (!read) return vl::Err("unexpected reply: " + read.error().text());
  // The reply is filtered here too, so a page can hold fewer results than the service sent, even
  // none, without being an error.
  std::erase_if(read->results,
                [&](const Track& t) { return !usable_under_a_video(parse_cc_licence(t.license_url), noncommercial); });
  for (Track& t : read->results) {
    t.name = decode_html_entities(t.name);
    t.artist = decode_html_entities(t.artist);
  }
  return std::move(*read);
}

vl::Result<std::string, std::string> download_jamendo_track(const Track& track, const std::filesystem::path& folder,
                                                            download::ProgressCell* progress,
                                                            const download::Notify& notify) {
  if (!is_jamendo_link(track.download)) return vl::Err(std::string("not a Jamendo download"));
  // Non-commercial tracks are accepted here whatever the search was set to; other restrictions are
  // still refused.
  if (!usable_under_a_video(parse_cc_licence(track.license_url), true))
    return vl::Err(std::string("this track's licence does not allow it under a video"));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return vl::Err(ec.message());
  const std::string name = "jamendo_" + download::safe_file_stem(track.id) + ".mp3";
  // A file already stored under this track's id is reused without a download, though its credit is
  // written again below.
  if (!std::filesystem::is_regular_file(folder / name, ec)) {
    auto got = download::get_file(track.download, kTrackLimit, progress, notify);
    if (!got) return vl::Err(std::move(got).error());
    // The kind is judged from the bytes received and before writing, so an error page is not saved
    // as a track.
    if (audio_kind(got->body) != "mp3") return vl::Err(std::string("Jamendo did not send an MP3"));
    if (auto written = download::write_via_part(folder / name, got->body); !written)
      return vl::Err(std::move(written).error());
  }
  const Credit credit{track.name, track.artist, track.share_url, track.license_url};
  (void)vl::write_whole_file(folder / credit_file_name(name), Credit::serialize(credit));
  return name;
}

}  // namespace vl_services::music
