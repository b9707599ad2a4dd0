/*
 * Stands in for a video site in tests: a TLS test server gives canned GraphQL and campaign replies
 * and serves short clips that ffmpeg encodes. The constructor points two environment variables at
 * the server, so code that reads them talks to it, and the destructor puts them back. Tests fill
 * the reply tables, and the handlers look requests up in them under the same mutex. The clips are
 * made on first use and then shared by the whole process, while each serving call registers them
 * under the id it is given.
 */
#include "vl_capture/testing/loom_server.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "vl_capture/ffmpeg_location.h"
#include "vl_core/env.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"

namespace vl_capture::testing {
namespace {

using vl_http::testing::Recorded;
using vl_http::testing::Reply;

// The low variant states an AVERAGE-BANDWIDTH of 4000000, above the high variant's BANDWIDTH of
// 900000, though its own BANDWIDTH is only 300000: a reader that ranks by the average picks the
// wrong one. The first audio entry is likewise not the default, and make_media writes no
// other.m3u8 for it.
constexpr const char* kMaster =
    "#EXTM3U\n"
    "#EXT-X-VERSION:7\n"
    "#EXT-X-INDEPENDENT-SEGMENTS\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Other\",URI=\"other.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Main\",DEFAULT=YES,URI=\"aud.m3u8\"\n"
    "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=4000000,BANDWIDTH=300000,RESOLUTION=80x60,AUDIO=\"aud\"\n"
    "lo.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=160x120,AUDIO=\"aud\"\n"
    "hi.m3u8\n";

bool run_ffmpeg(const std::filesystem::path& folder, std::vector<std::string> args) {
  auto program = vl_capture::ffmpeg::ffmpeg_path();
  if (!program) return false;
  args.insert(args.begin(), {"-y", "-nostdin", "-hide_banner", "-loglevel", "error"});
  vl_platform::Command command{program->string(), std::move(args)};
  command.working_dir = folder.string();
  auto done = vl_platform::run_to_completion(command);
  return done && done->exit_code == 0;
}

// Asks for one-second segments. The pictures are made at 10 frames per second with -g 10, so a
// keyframe comes at least once a second for the cuts to fall on. Only fmp4 has a separate init
// file to name.
std::vector<std::string> hls_args(const std::string& stem, const char* segment_type, const std::string& segment) {
  std::vector<std::string> a = {"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_type",
                                segment_type, "-hls_segment_filename", segment};
  if (std::string_view(segment_type) == "fmp4") a.insert(a.end(), {"-hls_fmp4_init_filename", stem + "-init.mp4"});
  a.push_back(stem + ".m3u8");
  return a;
}

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The process id in the folder name keeps test programs that run side by side out of each other's
// files. The first ffmpeg run that fails skips the rest, and the result then has an empty mp4 and
// no HLS files at all, not even the master playlist.
LoomMedia make_media() {
  LoomMedia media;
  const auto folder = std::filesystem::temp_directory_path() / ("vl-loom-media-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string seconds = std::to_string(LoomMedia::kSeconds);
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=" + seconds};
  const std::vector<std::string> sound = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + seconds};
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10"};
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const bool made =
      run_ffmpeg(folder, join({picture, sound, h264, {"-c:a", "aac", "-movflags", "+faststart", "video.mp4"}})) &&
      run_ffmpeg(folder, join({picture, h264, {"-an"}, hls_args("hi", "fmp4", "hi-%d.m4s")})) &&
      run_ffmpeg(folder, join({picture, {"-vf", "scale=80:60"}, h264, {"-an"}, hls_args("lo", "mpegts", "lo-%d.ts")})) &&
      run_ffmpeg(folder, join({sound, {"-c:a", "aac", "-vn"}, hls_args("aud", "mpegts", "aud-%d.ts")}));
  if (made) {
    media.mp4 = read_all(folder / "video.mp4");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "video.mp4") media.hls[name] = read_all(entry.path());
    }
    media.hls["master.m3u8"] = kMaster;
  }
  std::filesystem::remove_all(folder);
  return media;
}

// No value means the variable is removed, not set to an empty text. The old value comes back, so a
// second call with it undoes the first.
std::optional<std::string> swap_env(const char* name, const std::optional<std::string>& value) {
  auto old = vl::env::value(name);
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
  return old;
}

std::string text_at(const vl_json::Value& v, std::string_view a, std::string_view b = {}) {
  const vl_json::Value* x = v.find(a);
  if (x && !b.empty()) x = x->find(b);
  return x && x->is_string() ? std::string(x->as_string()) : std::string();
}

}  // namespace

// Made once per process; an empty result after a failed ffmpeg run is kept too, and not tried
// again.
const LoomMedia& loom_media() {
  static const LoomMedia media = make_media();
  return media;
}

LoomServer::LoomServer() : server_(vl_http::testing::Tls::Trusted) {
  old_ca_ = swap_env("VL_EXTRA_CA_FILE", vl_http::testing::test_certificates().trusted_ca_file.string());
  old_api_ = swap_env("VL_LOOM_API_URL", server_.url(""));
  server_.respond("/graphql", [this](const Recorded& r) { return answer_graphql(r); });
}

// Restores what this object's constructor found, so of two servers alive at once the later must be
// destroyed first; otherwise the variables end up pointing at the one that is gone.
LoomServer::~LoomServer() {
  server_.end_stalls();
  swap_env("VL_EXTRA_CA_FILE", old_ca_);
  swap_env("VL_LOOM_API_URL", old_api_);
}

void LoomServer::video(const std::string& id, vl_json::Value get_video) {
  std::lock_guard lock(mutex_);
  videos_[id] = vl_json::print_compact(vl_json::Object{{"data", vl_json::Object{{"getVideo", std::move(get_video)}}}});
}

void LoomServer::graphql_source(const std::string& id, const std::string& mime, Reply reply) {
  std::lock_guard lock(mutex_);
  sources_.insert_or_assign({id, mime}, std::move(reply));
}

// The reply depends on whether the request has a body: one set for raw-url without a body is not
// given to a request that has one, which gets 204. Both words get a handler whichever is set, so
// asking for the other is answered with 204 as well.
void LoomServer::campaign(const std::string& id, const std::string& word, bool with_body, Reply reply) {
  const std::string base = "/api/campaigns/sessions/" + id + "/";
  std::lock_guard lock(mutex_);
  campaigns_.insert_or_assign({base + word, with_body}, std::move(reply));
  for (const char* w : {"transcoded-url", "raw-url"})
    server_.respond(base + w, [this](const Recorded& r) { return answer_campaign(r); });
}

void LoomServer::offer(const std::string& id, const std::string& source_url) {
  campaign(id, "transcoded-url", true, Reply{200, vl_json::print_compact(vl_json::Object{{"url", source_url}})});
}

Reply LoomServer::answer_graphql(const Recorded& request) {
  auto body = vl_json::parse(request.body);
  if (!body) return Reply{400, "not JSON"};
  const std::string operation = text_at(*body, "operationName");
  const std::string id = text_at(*body, "variables", "videoId");
  std::lock_guard lock(mutex_);
  if (operation == "GetVideo") {
    auto it = videos_.find(id);
    return it == videos_.end() ? Reply{200, R"({"data":{"getVideo":null}})"} : Reply{200, it->second};
  }
  const vl_json::Value* mimes = body->find("variables") ? body->find("variables")->find("acceptableMimes") : nullptr;
  // Only a list of exactly one text counts as a type. None, several or a non-text entry give the
  // empty string, which finds a source only if one was stored under an empty type.
  const std::string mime =
      mimes && mimes->is_array() && mimes->as_array().size() == 1 && mimes->as_array()[0].is_string()
          ? std::string(mimes->as_array()[0].as_string())
          : std::string();
  auto it = sources_.find({id, mime});
  return it == sources_.end() ? Reply{200, R"({"data":{"getVideo":{"nullableRawCdnUrl":null}}})"} : it->second;
}

Reply LoomServer::answer_campaign(const Recorded& request) {
  std::lock_guard lock(mutex_);
  auto it = campaigns_.find({request.path, !request.body.empty()});
  return it == campaigns_.end() ? Reply{204} : it->second;
}

std::string LoomServer::serve_mp4(const std::string& id) {
  const std::string path = "/media/" + id + "/video.mp4?Expires=1700000000&Signature=sig&Key-Pair-Id=kp";
  server_.reply("GET", path, Reply{200, loom_media().mp4});
  return url(path);
}

// The files are registered without a query, because a relative address in a playlist drops the
// query of the playlist's own address. The master is registered with its query as well, since that
// is the address handed out.
std::string LoomServer::serve_hls(const std::string& id) {
  for (const auto& [name, bytes] : loom_media().hls) server_.reply("GET", "/media/" + id + "/" + name, Reply{200, bytes});
  const std::string master = "/media/" + id + "/master.m3u8?Policy=pol&Signature=sig&Key-Pair-Id=kp";
  server_.reply("GET", master, Reply{200, kMaster});
  return url(master);
}

}  // namespace vl_capture::testing
