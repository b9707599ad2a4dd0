#pragma once
// A fake of Loom's web API and media host for tests: an HTTPS loopback server trusted through
// VL_EXTRA_CA_FILE, with VL_LOOM_API_URL pointing at it while it lives. It answers the GetVideo
// and GetVideoSource queries and the campaign calls as a test sets them, and serves a real MP4
// and a real HLS master (made once per test program by lavfi) under signed URLs.
//
// The HLS master names two variants, the lower first but with an AVERAGE-BANDWIDTH above the
// other's BANDWIDTH, both of the audio group "aud", whose second rendition is the default:
//   lo.m3u8   80x60 H.264 in TS parts            BANDWIDTH=300000
//   hi.m3u8   160x120 H.264 in fMP4 parts, a map  BANDWIDTH=900000   <- the one to take
//   aud.m3u8  AAC in TS parts (DEFAULT=YES); other.m3u8 (first, not served)

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vl_http/testing/test_server.h"
#include "vl_json/value.h"

namespace vl_capture::testing {

struct LoomMedia {
  std::string mp4;                           // H.264 160x120 + AAC, kSeconds long
  std::map<std::string, std::string> hls;    // file name -> bytes, master.m3u8 among them
  static constexpr double kSeconds = 2.0;
};
// Made on first use; an empty map and text when ffmpeg could not make them.
const LoomMedia& loom_media();

class LoomServer {
 public:
  LoomServer();
  ~LoomServer();
  LoomServer(const LoomServer&) = delete;
  LoomServer& operator=(const LoomServer&) = delete;

  vl_http::testing::TestServer& http() { return server_; }
  std::string url(const std::string& path) const { return server_.url(path); }
  std::vector<vl_http::testing::Recorded> requests() const { return server_.requests(); }

  // The reply to GetVideo for `id`: {"data": {"getVideo": get_video}}.
  void video(const std::string& id, vl_json::Value get_video);
  // The reply to GetVideoSource for `id` and one mime ("MP4" or "M3U8"). Unset: a null source.
  void graphql_source(const std::string& id, const std::string& mime, vl_http::testing::Reply reply);
  // The reply to a campaign call: `word` "transcoded-url" or "raw-url", with a body or without.
  // The other calls for the same id answer 204; calls for an id never set, 404.
  void campaign(const std::string& id, const std::string& word, bool with_body, vl_http::testing::Reply reply);

  // The first campaign call for `id` answers with `source_url`, unsigned: with serve_mp4 or
  // serve_hls, a link that imports end to end.
  void offer(const std::string& id, const std::string& source_url);

  // Serves the MP4 under a URL signed with Expires; gives that URL.
  std::string serve_mp4(const std::string& id);
  // Serves every HLS file under /media/<id>/, the master at a URL signed with a Policy; gives
  // that URL. kCookie is the cookie it stands for.
  std::string serve_hls(const std::string& id);
  static constexpr const char* kCookie =
      "CloudFront-Policy=pol; CloudFront-Signature=sig; CloudFront-Key-Pair-Id=kp";

 private:
  vl_http::testing::Reply answer_graphql(const vl_http::testing::Recorded& request);
  vl_http::testing::Reply answer_campaign(const vl_http::testing::Recorded& request);

  vl_http::testing::TestServer server_;
  std::optional<std::string> old_ca_, old_api_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> videos_;                                  // id -> reply text
  std::map<std::pair<std::string, std::string>, vl_http::testing::Reply> sources_;  // (id, mime)
  std::map<std::pair<std::string, bool>, vl_http::testing::Reply> campaigns_;     // (path, with body)
};

}  // namespace vl_capture::testing
