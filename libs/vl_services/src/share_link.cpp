/*
 * Uploads an exported video and returns a link to it. The exchange has a fixed order: "create"
 * announces the sizes and brings back an id and upload addresses, the poster and the video are
 * sent by PUT, "complete" yields the link, and "get" looks up the direct addresses. The poster and
 * the final lookup are optional, while a failure in the other steps ends the share with a message
 * for the user. share_video_file measures the video first and then hands over to
 * create_share_link.
 */
#include "vl_services/share_link.h"

#include "vl_core/sha256.h"
#include "vl_core/unicode.h"
#include "vl_http/request.h"
#include "vl_image/decode.h"
#include "vl_image/jpeg_encode.h"
#include "vl_media/probe.h"
#include "vl_project/ids.h"
#include "vl_project/package.h"
#include "vl_services/backend_call.h"
#include "vl_services/backend_settings.h"
#include "vl_services/device_id.h"
#include "vl_session/preview_picture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace vl_services::share {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kShareTimeoutSeconds = 15;

// A value that is not an object, a missing key and a member that is not a string all give nullopt,
// so replies can be read without checking their shape first.
std::optional<std::string> text_member(const vl_json::Value& v, std::string_view key) {
  const vl_json::Value* m = v.is_object() ? v.find(key) : nullptr;
  if (!m || !m->is_string()) return std::nullopt;
  return std::string(m->as_string());
}

std::optional<std::string> direct_address(const vl_json::Value& reply, std::string_view key) {
  auto text = text_member(reply, key);
  if (!text || text->size() < 8 || !text->starts_with("https://")) return std::nullopt;
  return text;
}

// The host must be followed by the end of the text, ':' or '/', so "localhost.example" does not
// match.
bool loopback_http(std::string_view url) {
  if (!url.starts_with("http://")) return false;
  std::string_view rest = url.substr(7);
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"})
    if (rest.starts_with(host) && (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
      return true;
  return false;
}

// Converting a double outside the target's range is undefined, so values are clamped first:
// missing, NaN and negative become 0, and 2^64 or more becomes the largest integer. 1500.9 becomes
// 1500.
std::uint64_t milliseconds_of(std::optional<double> ms) {
  if (!ms || std::isnan(*ms) || *ms < 0) return 0;
  if (*ms >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(*ms);
}

// The package's preview as a JPEG of quality 85, written first when it is missing; none when it
// cannot be made (the share goes on without a poster).
std::optional<std::vector<std::uint8_t>> make_poster(const fs::path& package) {
  const fs::path preview = vl_project::preview_image_path(package);
  std::error_code ec;
  // symlink_status does not follow links, so a preview that is a link counts as missing and is
  // written anew. If writing fails, the open below decides whether there is a poster.
  if (!fs::is_regular_file(fs::symlink_status(preview, ec))) (void)vl_session::preview::write_preview(package);
  std::ifstream in(preview, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto image = vl_image::decode_image_rgba(bytes);
  if (!image) return std::nullopt;
  auto jpeg = vl_image::encode_jpeg(*image, 85);
  if (!jpeg) return std::nullopt;
  return std::move(*jpeg);
}

vl_http::Options upload_options(std::stop_token cancel) {
  vl_http::Options o;
  // 15 s to connect; a transfer that moves nothing for 120 s stands for the read and write
  // time-outs; no limit on the whole exchange, which may be a long video.
  o.limits = {15, vl_http::LowSpeed{1, 120}, std::nullopt};
  o.user_agent = std::nullopt;
  o.stop = std::move(cancel);
  return o;
}

std::string upload_refused(long status) {
  return "The upload was refused (" + std::to_string(status) + "). Try sharing again.";
}

}  // namespace

// Depends on nothing but the key, so the same key gives the same id every time. Each of the 12
// characters uses one byte, that is two hex digits, of the digest, reduced to the size of the
// alphabet.
std::string link_id(std::string_view key) {
  static constexpr std::string_view alphabet = vl_project::kIdAlphabet;
  vl::Sha256 sha;
  sha.update("vorelle-share/" + std::string(key));
  const std::string hex = sha.hex_digest();
  std::string id;
  for (std::size_t i = 0; i < 12 && 2 * i + 1 < hex.size(); ++i) {
    const unsigned byte = static_cast<unsigned>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    id += alphabet[byte % alphabet.size()];
  }
  return id;
}

std::string link_url(std::string_view key) { return vl_backend::web_url() + "/s/" + link_id(key); }

// Plain http is accepted only when both the address and the backend itself are on a loopback host,
// as with a local backend; a remote backend has to hand out https addresses.
bool upload_address_allowed(std::string_view address, std::string_view backend_base) {
  return address.starts_with("https://") || (loopback_http(address) && loopback_http(backend_base));
}

// Optional members are left out rather than sent empty: the project, a blank description, an empty
// tag list and the poster size. The description is sent trimmed, the title as given.
vl_json::Value create_request(const std::string& device, const std::optional<std::string>& project,
                           const VideoDetails& details, std::uint64_t bytes, const VideoInfo& info,
                           std::optional<std::uint64_t> poster_bytes) {
  vl_json::Object body;
  body.insert("device", device);
  body.insert("action", "create");
  if (project) body.insert("project", *project);
  body.insert("title", details.title);
  if (const std::string_view d = vl::unicode::trim(details.description); !d.empty()) body.insert("description", d);
  if (!details.tags.empty()) {
    vl_json::Array tags;
    for (const std::string& t : details.tags) tags.emplace_back(t);
    body.insert("tags", std::move(tags));
  }
  body.insert("bytes", bytes);
  body.insert("width", std::uint64_t{info.width});
  body.insert("height", std::uint64_t{info.height});
  body.insert("duration_ms", info.duration_ms);
  if (poster_bytes) body.insert("poster", *poster_bytes);
  return body;
}

// Only a 404 with exactly this message is reworded; any other failure keeps the backend's own
// text.
vl::Result<vl_json::Value, std::string> call_share(vl_json::Value body) {
  auto reply = vl_backend::call_function("share", std::move(body), kShareTimeoutSeconds);
  if (reply) return std::move(*reply);
  if (reply.error().status == 404 && reply.error().message == "not found")
    return vl::Err(std::string("That link no longer exists."));
  return vl::Err(reply.error().message);
}

vl::Result<ShareLink, std::string> share_video_file(const fs::path& package, const fs::path& video,
                                                    const VideoDetails& details, std::stop_token cancel,
                                                    const UploadProgress& progress) {
  auto probed = vl_media::probe(video);
  if (!probed) return vl::Err("Could not read the exported video: " + probed.error().text());
  VideoInfo info;
  for (const vl_media::StreamInfo& s : probed->streams)
    if (s.codec_type == "video") {
      // The first video stream counts. Without one, or without stated sizes, width and height stay
      // 0 and the share still goes on.
      info.width = s.width.value_or(0);
      info.height = s.height.value_or(0);
      break;
    }
  info.duration_ms = milliseconds_of(vl_media::duration_ms(*probed));
  return create_share_link(package, video, details, info, std::move(cancel), progress);
}

vl::Result<ShareLink, std::string> create_share_link(const fs::path& package, const fs::path& video,
                                                     const VideoDetails& details, const VideoInfo& info,
                                                     std::stop_token cancel, const UploadProgress& progress) {
  const auto device = vl_backend::device_id();
  if (!device) return vl::Err(std::string("Vorelle cannot identify this computer, so it cannot make a share link."));
  std::error_code ec;
  // This one size is announced to the server, given to the reader and sent as Content-Length, so
  // the file must not change until the upload is done.
  const std::uint64_t size = fs::file_size(video, ec);
  if (ec) return vl::Err("The rendered video is missing: " + ec.message());
  const auto poster = make_poster(package);
  std::optional<std::string> project;
  // A package that does not open only leaves the project id out of the request.
  if (auto opened = vl_project::open_package(package)) project = opened->project.id;

  auto created = call_share(create_request(*device, project, details, size, info,
                                           poster ? std::optional<std::uint64_t>(poster->size()) : std::nullopt));
  if (!created) return vl::Err(created.error());
  const auto id = text_member(*created, "id");
  if (!id) return vl::Err(std::string("The share server sent no link id."));
  const vl_json::Value* upload = created->is_object() ? created->find("upload") : nullptr;
  const auto video_address = upload ? text_member(*upload, "video") : std::nullopt;
  const std::string backend = vl_backend::base_url();
  // This test also covers a missing "upload" object, which is why *upload can be used below
  // without another check.
  if (!video_address || !upload_address_allowed(*video_address, backend))
    return vl::Err(std::string("The share server sent no upload address."));

  if (const auto poster_address = text_member(*upload, "poster");
      poster && poster_address && upload_address_allowed(*poster_address, backend)) {
    vl_http::Request put;
    put.method = "PUT";
    put.url = *poster_address;
    put.headers = {{"Content-Type", "image/jpeg"}};
    put.body.assign(poster->begin(), poster->end());
    (void)vl_http::send(put, upload_options(cancel));  // a poster that does not arrive is no failure
  }

  auto file = open_file_source(video);
  if (!file) return vl::Err("Could not read the rendered video: " + file.error().message);
  CancellableReader reader(cancel, progress, std::move(*file), size);
  vl_http::Request put;
  put.method = "PUT";
  put.url = *video_address;
  put.headers = {{"Content-Type", "video/mp4"}};
  // `reader` is captured by reference and must outlive the send; both live in this function. A
  // failed read is passed on as nullopt.
  put.reader = [&reader](std::span<char> into) -> std::optional<std::size_t> {
    auto n = reader.read(into);
    return n ? std::optional<std::size_t>(*n) : std::nullopt;
  };
  put.reader_size = size;  // Content-Length, not chunked
  auto sent = vl_http::send(put, upload_options(cancel));
  if (!sent) {
    // Checked first, so that stopping on purpose is not reported as a connection problem.
    if (cancel.stop_requested()) return vl::Err(std::string("cancelled"));
    return vl::Err("The upload stopped (" + sent.error().short_text + "). Check your connection and try again.");
  }
  // An HTTP error status still arrives as a successful send, so it needs its own test. Stopping
  // here keeps "complete" from being sent for a refused upload.
  if (sent->status >= 400) return vl::Err(upload_refused(sent->status));

  auto completed = call_share(vl_json::Object{{"device", *device}, {"action", "complete"}, {"id", *id}});
  if (!completed) return vl::Err(completed.error());
  auto url = text_member(*completed, "url");
  if (!url) return vl::Err(std::string("The share server sent no link."));

  ShareLink link{std::move(*url), std::nullopt, std::nullopt};
  // The link already works as a result at this point, so a failed lookup just leaves the direct
  // addresses empty.
  if (auto looked_up = call_share(vl_json::Object{{"action", "get"}, {"id", *id}})) {
    link.video = direct_address(*looked_up, "video");
    link.poster = direct_address(*looked_up, "poster");
  }
  return link;
}

}  // namespace vl_services::share
