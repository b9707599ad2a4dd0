/*
 * Searches Unsplash through the backend, saves a chosen photo to disk and builds the credit text
 * that goes with it. A download first asks the backend for the image link, then fetches the image
 * itself straight from the image host and writes it under a name made from the photo's id. The
 * photo's details are stored as a JSON object, and the credit is later built from such an object,
 * so the writer and the reader must agree on its keys.
 */
#include "vl_services/unsplash/photos.h"

#include "download/bounded_get.h"
#include "vl_services/music/record_specs.h"
#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_services/backend_call.h"
#include "vl_services/music/hosts.h"

namespace vl_services::unsplash {


namespace {

// 40 MiB (40 × 1024 × 1024), the most that download_photo lets one image take.
constexpr std::uint64_t kPhotoLimit = 41'943'040;
constexpr std::uint64_t kBackendSeconds = 30;

// Joins with "&" when the link already has a query, so "p?a=1" with "w=2" becomes "p?a=1&w=2",
// while a bare "p" becomes "p?w=2".
std::string with_query(std::string_view link, std::string_view query) {
  std::string out(link);
  out += link.find('?') == std::string_view::npos ? '?' : '&';
  out += query;
  return out;
}

// A missing key, a value of another type and an empty string all come back as nullopt, so credit
// needs just one fallback for each field.
std::optional<std::string> non_empty_text(const vl_json::Value& v, std::string_view key) {
  if (!v.is_object()) return std::nullopt;
  const vl_json::Value* m = v.find(key);
  if (!m || !m->is_string() || m->as_string().empty()) return std::nullopt;
  return std::string(m->as_string());
}

vl_json::Value text_or_null(const std::optional<std::string>& s) { return s ? vl_json::Value(*s) : vl_json::Value(); }

}  // namespace

// Asks for page 1 only, so the result is the first page of matches. A backend error is passed on
// unchanged, while a reply of the wrong shape gets the "unexpected reply" prefix.
vl::Result<std::vector<Photo>, std::string> search(std::string_view query) {
  vl_json::Object body;
  body.insert("query", vl_json::Value(vl::unicode::trim(query)));
  body.insert("page", vl_json::Value(1));
  auto reply = vl_backend::call_service("unsplash", vl_json::Value(std::move(body)), kBackendSeconds);
  if (!reply) return vl::Err(std::move(reply).error());
  auto read = vl_json::read_value<music::SearchReply<Photo>>(*reply);
  if (!read) return vl::Err("unexpected reply: " + read.error().text());
  return std::move(read->results);
}

vl::Result<std::pair<Photo, std::string>, std::string> download_photo(const Photo& photo,
                                                                      const std::filesystem::path& folder,
                                                                      download::ProgressCell* progress,
                                                                      const download::Notify& notify) {
  vl_json::Object body;
  body.insert("download", vl_json::Value(photo.download_location));
  auto reply = vl_backend::call_service("unsplash", vl_json::Value(std::move(body)), kBackendSeconds);
  if (!reply) return vl::Err(std::move(reply).error());
  const vl_json::Value* url = reply->is_object() ? reply->find("url") : nullptr;
  // The size and format query is added only to a link from the backend; without a usable "url" the
  // photo's own full link is used as it stands.
  const std::string link =
      url && url->is_string() ? with_query(url->as_string(), "w=3840&fm=jpg&q=85") : photo.full;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return vl::Err(ec.message());
  std::string name = "unsplash-" + image_file_name(photo.id) + ".jpg";
  if (auto fetched = fetch_image(link, folder / name, kPhotoLimit, progress, notify); !fetched)
    return vl::Err(std::move(fetched).error());
  // Hands back the bare file name, not the full path, so the caller has to join it to the folder
  // again.
  return std::pair{photo, std::move(name)};
}

vl::Result<void, std::string> fetch_image(const std::string& link, const std::filesystem::path& target,
                                          std::uint64_t max_bytes, download::ProgressCell* progress,
                                          const download::Notify& notify) {
  // Checked before any request is made. The closing slash ends the host, so a longer host name
  // that merely begins with the same text does not match.
  if (!link.starts_with("https://" + hosts::unsplash_image_host() + "/"))
    return vl::Err(std::string("not an Unsplash image"));
  const download::BoundedGet how{.max_bytes = max_bytes,
                                 .total_seconds = 60,
                                 .send_user_agent = false,
                                 .refuse_long_length = false,
                                 .refuse_error_status_here = false};
  auto answer = download::bounded_get(link, how, progress, notify);
  if (!answer && answer.error().code == vl_http::ErrorCode::TooLarge) return vl::Err(std::string("image too large"));
  if (!answer) return vl::Err("download failed: " + answer.error().detail);
  return download::write_via_part(target, answer->body);
}

// Optional fields are written as null instead of being left out, so the object has the same keys
// for each photo. credit reads "author", "authorUrl" and "photoUrl" back from it.
vl_json::Value photo_value(const Photo& photo, std::string_view file_name) {
  vl_json::Object o;
  o.insert("image", vl_json::Value(file_name));
  o.insert("id", vl_json::Value(photo.id));
  o.insert("author", text_or_null(photo.author));
  o.insert("authorUrl", text_or_null(photo.author_url));
  o.insert("photoUrl", text_or_null(photo.photo_url));
  o.insert("color", text_or_null(photo.color));
  return vl_json::Value(std::move(o));
}

// Works on any value, even one that is not an object: with nothing usable it gives "Photo by an
// Unsplash photographer on Unsplash (…)" with the home page as the link. The author's link is left
// out when it is not known.
std::string credit(const vl_json::Value& v) {
  std::string out = "Photo by " + non_empty_text(v, "author").value_or("an Unsplash photographer");
  if (auto author_url = non_empty_text(v, "authorUrl")) out += " (" + with_referral(*author_url) + ")";
  const std::string page = non_empty_text(v, "photoUrl").value_or(home_page());
  out += " on Unsplash (" + with_referral(page) + ")";
  return out;
}

std::string home_page() { return "https://" + hosts::unsplash_site() + "/"; }

std::string with_referral(std::string_view link) { return with_query(link, "utm_source=vorelle&utm_medium=referral"); }

// Keeps ASCII letters, digits, "-" and "_" and drops the rest, so the id cannot add a folder
// separator or a dot to the file name: "aB/3_x" becomes "aB3_x".
std::string image_file_name(std::string_view id) {
  std::string out;
  for (char c : id)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
  return out;
}

std::optional<std::filesystem::path> cache_dir() {
  auto cache = vl::app_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "unsplash";
}

}  // namespace vl_services::unsplash
