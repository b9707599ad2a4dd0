/*
 * Asks Loom's API about a video: its name, date and download permission through get_video, and the
 * address of its media through find_video_source. Requests go out through post, and the read
 * functions turn JSON into plain structs without touching the network. GraphQL replies are first
 * reshaped into the form of the campaign replies, so read_source_reply alone checks addresses and
 * attaches credentials. A failed get_video gives an unfilled LoomVideo, while find_video_source
 * reports why it found nothing.
 */
#include "vl_capture/loom_video.h"

#include <random>

#include "loom_http.h"
#include "vl_core/ascii.h"
#include "vl_core/env.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/unicode.h"
#include "vl_http/request.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

namespace vl_capture::loom {
namespace {

#ifndef VL_DEFAULT_LOOM_API_URL
#define VL_DEFAULT_LOOM_API_URL "https://www.loom.com"
#endif

constexpr std::string_view kGetVideoQuery =
    "query GetVideo($videoId: ID!, $password: String) { getVideo(id: $videoId, password: $password) { ... on "
    "RegularUserVideo { id name createdAt downloadable download_enabled } __typename } }";
constexpr std::string_view kGetVideoSourceQuery =
    "query GetVideoSource($videoId: ID!, $password: String, $acceptableMimes: [CloudfrontVideoAcceptableMime]) { "
    "getVideo(id: $videoId, password: $password) { ... on RegularUserVideo { id nullableRawCdnUrl(acceptableMimes: "
    "$acceptableMimes, password: $password) { url credentials { Policy Signature KeyPairId } } } __typename } }";

const std::string kBusy = "Loom is busy right now. Wait a minute and try again.";
const std::string kNoPublicVideo =
    "Loom has no public video at that link. In Loom, set the video's sharing to “Anyone with the link” and try "
    "again. A video that is still uploading can be imported once it is done.";

// A POST to the API with Accept JSON and, when given, a JSON body.
vl::Result<vl_http::Response, vl_http::Error> post(const std::string& path, const vl_json::Value* body) {
  vl_http::Request r;
  r.method = "POST";
  r.url = api_url() + path;
  r.headers.push_back({"Accept", "application/json"});
  if (body) {
    r.headers.push_back({"Content-Type", "application/json"});
    r.body = vl_json::print_compact(*body);
  }
  // An answer of 400 or more is still a Response here; the callers look at the status.
  return vl_http::send(r, detail::http_options());
}

// The answer's JSON, or none for a transport failure, a status of 400 or more, or other text.
std::optional<vl_json::Value> post_for_json(const std::string& path, const vl_json::Value& body) {
  auto answer = post(path, &body);
  if (!answer || answer->status >= 400) return std::nullopt;
  auto value = vl_json::parse(answer->body);
  if (!value) return std::nullopt;
  return std::move(*value);
}

// reply["data"]["getVideo"], a missing level counting as null.
const vl_json::Value* get_video_of(const vl_json::Value& reply) {
  const vl_json::Value* data = reply.find("data");
  return data ? data->find("getVideo") : nullptr;
}

// The view points into `v`, so the JSON value must outlive it.
std::optional<std::string_view> non_empty_string(const vl_json::Value* v) {
  if (!v || !v->is_string() || v->as_string().empty()) return std::nullopt;
  return v->as_string();
}

// "Expires" as a non-negative whole number, or a decimal text of one (a leading '+' allowed).
std::optional<std::string> expires_text(const vl_json::Value* v) {
  if (!v) return std::nullopt;
  if (v->is_u64()) return std::to_string(v->as_u64());
  if (!v->is_string()) return std::nullopt;
  std::string_view s = v->as_string();
  if (s.starts_with('+')) s.remove_prefix(1);
  if (!vl::parse_decimal_u64(s)) return std::nullopt;
  // The number was only parsed to check it; the text goes back as it came, a leading plus
  // included.
  return std::string(v->as_string());
}

// Each call draws 16 new random bytes, so two requests do not share an anonID.
vl_json::Value campaign_body() {
  std::random_device random;
  std::array<std::uint8_t, 16> bytes;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return vl_json::Object{{"anonID", uuid_text(bytes)}, {"deviceID", nullptr}, {"force_original", false},
                         {"password", nullptr}};
}

}  // namespace

// Paths handed to post begin with a slash, so one left at the end of the base would be doubled.
std::string api_url() { return vl::env::without_trailing_slashes(vl::env::value_or("VL_LOOM_API_URL", VL_DEFAULT_LOOM_API_URL)); }

LoomSourceKind source_kind(std::string_view url) {
  const std::string path = vl::ascii_lower(url.substr(0, url.find('?')));
  if (path.ends_with(".m3u8")) return LoomSourceKind::Hls;
  if (path.ends_with(".mpd")) return LoomSourceKind::Dash;
  return LoomSourceKind::Mp4;
}

// Formats 16 bytes as a version 4 UUID. The masks overwrite the version and variant bits: 0xFF
// becomes 0x4F in byte 6 and 0xBF in byte 8. With dashes before bytes 4, 6, 8 and 10 the text is
// 36 characters long.
std::string uuid_text(std::array<std::uint8_t, 16> bytes) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

LoomVideo read_video_reply(const vl_json::Value& reply) {
  LoomVideo video;
  const vl_json::Value* v = get_video_of(reply);
  if (!v || !v->is_object()) return video;
  if (const vl_json::Value* name = v->find("name"); name && name->is_string()) {
    const std::string_view trimmed = vl::unicode::trim(name->as_string());
    if (!trimmed.empty()) video.name = std::string(trimmed);
  }
  if (const vl_json::Value* created = v->find("createdAt"); created && created->is_string())
    video.created_at = std::string(created->as_string());
  // A flag that is absent or not a boolean has no say. With none left the answer is Unknown;
  // otherwise a single false gives Refused, and Allowed needs each flag present to be true.
  bool any = false, all = true;
  for (std::string_view key : {"downloadable", "download_enabled"}) {
    const vl_json::Value* flag = v->find(key);
    if (!flag || !flag->is_bool()) continue;
    any = true;
    all = all && flag->as_bool();
  }
  video.downloadable = !any ? Downloadable::Unknown : all ? Downloadable::Allowed : Downloadable::Refused;
  return video;
}

LoomVideo get_video(std::string_view video_id) {
  const vl_json::Value body = vl_json::Object{
      {"operationName", "GetVideo"},
      {"variables", vl_json::Object{{"videoId", video_id}, {"password", nullptr}}},
      {"query", kGetVideoQuery}};
  auto reply = post_for_json("/graphql", body);
  // A transport failure, a refusal and text that is not JSON all end as the same unfilled
  // LoomVideo, so the caller can't tell them apart.
  return reply ? read_video_reply(*reply) : LoomVideo{};
}

// Reads "url" and the optional "part_credentials" into a source. An address that is missing, empty
// or not on https gives none; incomplete credentials leave the address as it came.
std::optional<LoomVideoSource> read_source_reply(const vl_json::Value& object) {
  auto url_text = non_empty_string(object.find("url"));
  if (!url_text || !url_text->starts_with("https://")) return std::nullopt;
  std::string url(*url_text);
  if (const vl_json::Value* cred = object.find("part_credentials"); cred && cred->is_object()) {
    const auto signature = non_empty_string(cred->find("Signature"));
    const auto key_pair = non_empty_string(cred->find("Key-Pair-Id"));
    if (signature && key_pair) {
      std::string query;
      if (auto policy = non_empty_string(cred->find("Policy"))) query = "Policy=" + std::string(*policy) + "&";
      else if (auto expires = expires_text(cred->find("Expires"))) query = "Expires=" + *expires + "&";
      query += "Signature=" + std::string(*signature) + "&Key-Pair-Id=" + std::string(*key_pair);
      url = url.substr(0, url.find('?')) + "?" + query;
    }
  }
  // Braces evaluate from left to right, so source_kind reads `url` before it is moved from.
  return LoomVideoSource{source_kind(url), std::move(url)};
}

// Only the shape changes here: KeyPairId becomes Key-Pair-Id and a missing field becomes null,
// which read_source_reply treats as absent. Without a credentials object the address is used
// unsigned.
std::optional<LoomVideoSource> source_reply_from_graphql(const vl_json::Value& reply) {
  const vl_json::Value* v = get_video_of(reply);
  const vl_json::Value* raw = v ? v->find("nullableRawCdnUrl") : nullptr;
  const auto copy = [](const vl_json::Value* from, std::string_view key) {
    const vl_json::Value* x = from ? from->find(key) : nullptr;
    return x ? *x : vl_json::Value();
  };
  vl_json::Value credentials;
  if (const vl_json::Value* c = raw ? raw->find("credentials") : nullptr; c && c->is_object()) {
    credentials = vl_json::Object{
        {"Policy", copy(c, "Policy")}, {"Signature", copy(c, "Signature")}, {"Key-Pair-Id", copy(c, "KeyPairId")}};
  }
  return read_source_reply(vl_json::Object{{"url", copy(raw, "url")}, {"part_credentials", std::move(credentials)}});
}

std::optional<LoomVideoSource> query_video_source(std::string_view video_id, std::string_view mime) {
  const vl_json::Value body = vl_json::Object{
      {"operationName", "GetVideoSource"},
      {"variables", vl_json::Object{{"videoId", video_id}, {"password", nullptr},
                                    {"acceptableMimes", vl_json::Array{vl_json::Value(mime)}}}},
      {"query", kGetVideoSourceQuery}};
  auto reply = post_for_json("/graphql", body);
  return reply ? source_reply_from_graphql(*reply) : std::nullopt;
}

// Prefers a single MP4 to a playlist, since a playlist has to be downloaded in parts and joined.
// The four campaign calls come first, then a GraphQL request for an MP4, then the playlist held
// from the calls, and last a GraphQL request for a playlist.
vl::Result<LoomVideoSource, RecordingError> find_video_source(std::string_view video_id) {
  const std::string base = "/api/campaigns/sessions/" + std::string(video_id) + "/";
  const struct {
    std::string_view word;
    bool with_body;
  } calls[] = {{"transcoded-url", true}, {"raw-url", true}, {"transcoded-url", false}, {"raw-url", false}};
  std::optional<LoomVideoSource> held;  // the first playlist found
  for (const auto& call : calls) {
    const vl_json::Value body = call.with_body ? campaign_body() : vl_json::Value();
    auto answer = post(base + std::string(call.word), call.with_body ? &body : nullptr);
    if (!answer) {
      // A connection failure ends the search only while nothing is in hand.
      if (!held) return vl::Err(detail::unreachable(answer.error().short_text));
      break;  // with a playlist in hand, the rest of the calls are not worth waiting for
    }
    // Being told to slow down ends the search at once, even with a playlist held; more calls would
    // only add to the load.
    if (answer->status == 429) return vl::Err(RecordingError::capture(kBusy));
    // No content or a refusal says nothing about the other addresses, so the next call is tried.
    if (answer->status == 204 || answer->status >= 400) continue;
    auto value = vl_json::parse(answer->body);
    if (!value) continue;
    auto source = read_source_reply(*value);
    if (!source) continue;
    if (source->kind == LoomSourceKind::Mp4) return std::move(*source);
    // The first playlist is kept while later calls may still give an MP4. A Dash source is passed
    // over, as no download here handles it.
    if (source->kind == LoomSourceKind::Hls && !held) held = std::move(source);
  }
  // The kind is checked again because the reply may name something other than the type asked for.
  if (auto file = query_video_source(video_id, "MP4"); file && file->kind == LoomSourceKind::Mp4) return std::move(*file);
  if (held) return std::move(*held);
  if (auto list = query_video_source(video_id, "M3U8"); list && list->kind == LoomSourceKind::Hls)
    return std::move(*list);
  return vl::Err(RecordingError::capture(kNoPublicVideo));
}

}  // namespace vl_capture::loom
