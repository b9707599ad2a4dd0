/*
 * Runs the sharing of a video against a local test server and checks both the requests it sends
 * and the link or error text it returns. The fixture copies a package, writes a preview and a
 * video, and scripts one reply per action of the share function. A full share goes create, uploads
 * of video and poster, complete, then get, and the tests change one reply or file at a time to see
 * which later steps still happen. Requests pile up in the server for the whole test, so checks
 * pick them out by path and by position.
 */
#include "vl_services/share_link.h"

#include "backend_env.h"
#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"
#include "vl_image/decode.h"
#include "vl_image/png_encode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"
#include "vl_project/ids.h"
#include "vl_services/device_id.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>

namespace vl_services::share {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Cut;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;

// The machine's own id may be missing on a build machine; these tests name one.
const bool kMachineNamed = (vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); }), true);

const fs::path kNative = fs::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures/packages/Native.vorelle";

// The parse result is used unchecked, so this is for requests whose body is known to be JSON.
vl_json::Value body_of(const Recorded& r) { return *vl_json::parse(r.body); }

std::vector<Recorded> with_path(const TestServer& s, std::string_view path) {
  std::vector<Recorded> out;
  for (const Recorded& r : s.requests())
    if (r.path == path) out.push_back(r);
  return out;
}

// Gives the protocol steps in the order the server lists its requests, which lets a test compare a
// whole sequence at once. Each share request must carry a string action.
std::vector<std::string> actions(const TestServer& s) {
  std::vector<std::string> out;
  for (const Recorded& r : with_path(s, "/functions/v1/share"))
    out.emplace_back(body_of(r).find("action")->as_string());
  return out;
}

// The ASSERT macros need a function returning void, and a failure leaves only this helper: the
// calling test is marked failed but goes on.
void run_ok(const vl_platform::Command& c) {
  auto done = vl_platform::run_to_completion(c);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->exit_code, 0u) << done->stderr_bytes;
}

// A fake share function: answers each action with the reply scripted for it.
struct ShareProtocol : ::testing::Test {
  // Members are built in the order written here: backend needs the server's address, and package
  // and video need dir.
  TestServer server;
  vl_services::testing::BackendAt backend{server.url(""), "https://watch.example"};
  fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  fs::path package = dir / "Native.vorelle";
  fs::path video = dir / "video.mp4";
  // The length returns in the checks as "bytes":300000 and as the Content-Length of the upload.
  std::string video_bytes = vl_http::testing::patterned_bytes(300'000);
  std::map<std::string, Reply> by_action;
  // Guards by_action, which on() writes and the server's reply handler reads.
  std::mutex m;

  void SetUp() override {
    fs::copy(kNative, package, fs::copy_options::recursive);
    fs::create_directories(package / "QuickLook");
    // Four bytes per pixel, all 200. The size of 64 x 36 is checked again on the poster that
    // reaches the server.
    vl::RgbaImage preview{64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 200)};
    auto png = vl_image::encode_png(preview, {});
    ASSERT_TRUE(png);
    std::ofstream(package / "QuickLook/Preview.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    std::ofstream(video, std::ios::binary) << video_bytes;
    // The upload addresses point back at this server, so the PUTs of a share are recorded next to
    // its function calls.
    on("create", {200, R"({"id":"L1","upload":{"video":")" + server.url("/put/video") + R"(","poster":")" +
                           server.url("/put/poster") + R"("}})"});
    on("complete", {200, R"({"url":"https://watch.example/s/L1"})"});
    on("get", {200, R"({"video":"https://cdn.example/v.mp4","poster":"http://cdn.example/p.jpg"})"});
    server.reply("PUT", "/put/video", {200, ""});
    server.reply("PUT", "/put/poster", {200, ""});
    // The map is searched when a request arrives, so a later on() takes effect without registering
    // the handler again.
    server.respond("/functions/v1/share", [this](const Recorded& r) {
      auto body = vl_json::parse(r.body);
      const vl_json::Value* action = body ? body->find("action") : nullptr;
      std::lock_guard lock(m);
      // A body that does not parse, has no action or has one that is not a string ends up at
      // end(), and is answered with 400 like an unknown action.
      auto it = action && action->is_string() ? by_action.find(std::string(action->as_string())) : by_action.end();
      return it == by_action.end() ? Reply{400, R"({"error":"unknown action"})"} : it->second;
    });
  }
  // Replaces the reply already set for the action, so a test can override one default from SetUp
  // and keep the others.
  void on(const std::string& action, Reply r) {
    std::lock_guard lock(m);
    by_action.insert_or_assign(action, std::move(r));
  }
  // The spaces around the description are there to be trimmed: the create request carries "about
  // it". The three numbers arrive as width, height and duration_ms.
  vl::Result<ShareLink, std::string> share(std::stop_token cancel = {}, UploadProgress progress = {}) {
    return create_share_link(package, video, {"Demo", "  about it  ", {"a", "b"}}, {1280, 720, 4200}, cancel,
                             std::move(progress));
  }
};

// A description of blanks, an empty tag list, a missing project and a missing poster leave their
// keys out, while an empty title is still sent. Only the description is trimmed, and only at its
// ends: the title " T " and the tag " x" keep their spaces, and the line break inside the
// description stays.
TEST_F(ShareProtocol, CreateBodiesCarryOnlyWhatThereIs) {
  struct Case {
    VideoDetails details;
    std::optional<std::string> project;
    std::optional<std::uint64_t> poster;
    std::string json;
  };
  const Case cases[] = {
      {{"", "   ", {}}, std::nullopt, std::nullopt,
       R"({"device":"D","action":"create","title":"","bytes":0,"width":1,"height":2,"duration_ms":3})"},
      {{" T ", " \n first\nsecond \n", {" x", "y"}}, "p1", 512,
       R"({"device":"D","action":"create","project":"p1","title":" T ","description":"first\nsecond",)"
       R"("tags":[" x","y"],"bytes":0,"width":1,"height":2,"duration_ms":3,"poster":512})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vl_json::print_compact(create_request("D", c.project, c.details, 0, {1, 2, 3}, c.poster)), c.json);
}

TEST_F(ShareProtocol, SharesThroughCreatePutsCompleteAndLookup) {
  std::vector<float> progress;
  auto link = share({}, [&](float f) { progress.push_back(f); });
  ASSERT_TRUE(link) << link.error();
  // The lookup's http:// poster is not taken.
  EXPECT_EQ(*link, (ShareLink{"https://watch.example/s/L1", "https://cdn.example/v.mp4", std::nullopt}));
  EXPECT_EQ(actions(server), (std::vector<std::string>{"create", "complete", "get"}));

  const auto calls = with_path(server, "/functions/v1/share");
  const auto poster = with_path(server, "/put/poster");
  ASSERT_EQ(poster.size(), 1u);
  // The package holds a PNG preview, but the poster is sent as JPEG. Decoding it shows that the
  // bytes match the header and that the picture kept its size.
  EXPECT_EQ(poster[0].header("Content-Type"), "image/jpeg");
  const std::vector<std::uint8_t> jpeg(poster[0].body.begin(), poster[0].body.end());
  auto decoded = vl_image::decode_image_as(jpeg, vl_image::ImageFormat::Jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::pair(decoded->width, decoded->height), std::pair(64u, 36u));
  const vl_json::Value create = body_of(calls[0]);
  // The whole body is compared as text, so the order of keys counts too. The poster number must
  // equal the length of the JPEG that was really uploaded, and nat1 comes from the copied package.
  EXPECT_EQ(vl_json::print_compact(create),
            R"({"device":")" + *vl_backend::device_id() + R"(","action":"create","project":"nat1","title":"Demo",)"
            R"("description":"about it","tags":["a","b"],"bytes":300000,"width":1280,"height":720,)"
            R"("duration_ms":4200,"poster":)" + std::to_string(jpeg.size()) + "}");
  EXPECT_EQ(vl_json::print_compact(body_of(calls[1])),
            R"({"device":")" + *vl_backend::device_id() + R"(","action":"complete","id":"L1"})");
  // The lookup names the link alone; create and complete also carry the device.
  EXPECT_EQ(vl_json::print_compact(body_of(calls[2])), R"({"action":"get","id":"L1"})");

  const auto put = with_path(server, "/put/video");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put[0].method, "PUT");
  EXPECT_EQ(put[0].header("Content-Type"), "video/mp4");
  EXPECT_EQ(put[0].header("Content-Length"), "300000");
  // The upload states its length up front and is not sent in chunks.
  EXPECT_FALSE(put[0].header("Transfer-Encoding"));
  EXPECT_TRUE(put[0].body == video_bytes);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  // Reports are limited in number however the upload is split, and the last one is exactly 1.
  EXPECT_LE(progress.size(), 100u);
}

// Once complete has answered, the link stands. A refused poster and a failed lookup cost only the
// two optional addresses, which stay empty.
TEST_F(ShareProtocol, PosterAndLookupFailuresAreTolerated) {
  server.reply("PUT", "/put/poster", {500, "no"});
  on("get", {500, R"({"error":"down"})"});
  auto link = share();
  ASSERT_TRUE(link) << link.error();
  EXPECT_EQ(*link, (ShareLink{"https://watch.example/s/L1", std::nullopt, std::nullopt}));
}

TEST_F(ShareProtocol, UploadFailuresSendNoCompletion) {
  struct Case {
    Reply put;
    std::string message;
  };
  const Case cases[] = {
      {{403, "denied"}, "The upload was refused (403). Try sharing again."},
      {{200, "", std::nullopt, Cut::DropBeforeAnswer}, "The upload stopped (Network Error). Check your connection and try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    server.reply("PUT", "/put/video", c.put);
    // The server keeps the requests of earlier cases, so the count taken here marks where this
    // share begins. Behind it there must be one create and no complete, or an unfinished upload
    // would be published.
    const auto before = actions(server).size();
    auto link = share();
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error(), c.message);
    const auto after = actions(server);
    EXPECT_EQ(std::vector<std::string>(after.begin() + long(before), after.end()), std::vector<std::string>{"create"});
  }
}

TEST_F(ShareProtocol, CancelDuringTheUploadStopsIt) {
  // Replaces the small video of SetUp with 32 MiB. The stop comes at 2 percent, about 671,000 of
  // 33,554,432 bytes, which leaves most of the file unsent.
  video_bytes = vl_http::testing::patterned_bytes(32 * 1'048'576);
  std::ofstream(video, std::ios::binary | std::ios::trunc) << video_bytes;
  std::stop_source stop;
  auto link = share(stop.get_token(), [&](float f) {
    // Later reports may ask again; a stop source ignores requests after the first.
    if (f >= 0.02f) stop.request_stop();
  });
  ASSERT_FALSE(link);
  EXPECT_EQ(link.error(), "cancelled");
  EXPECT_EQ(actions(server), std::vector<std::string>{"create"});
  // The cut upload may or may not be recorded, and the loop accepts both. If it is recorded, it
  // must be shorter than the file.
  for (const Recorded& r : with_path(server, "/put/video")) EXPECT_LT(r.body.size(), video_bytes.size());
}

TEST_F(ShareProtocol, CreateRepliesWithoutWhatIsNeededUploadNothing) {
  struct Case {
    std::string reply, message;
  };
  // An id that is a number is refused like a missing one, and a reply that is an array is reported
  // through the id, which is looked for before the upload address.
  const Case cases[] = {
      {R"({"id":7,"upload":{"video":")" + server.url("/put/video") + R"("}})", "The share server sent no link id."},
      {R"({"id":"L1","upload":{"poster":")" + server.url("/put/poster") + R"("}})", "The share server sent no upload address."},
      {R"(["not an object"])", "The share server sent no link id."},
      // An http address off the loopback would send the video in the clear.
      {R"({"id":"L1","upload":{"video":"http://upload.example/v"}})", "The share server sent no upload address."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    on("create", {200, c.reply});
    auto link = share();
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error(), c.message);
  }
  EXPECT_TRUE(with_path(server, "/put/video").empty());
  // The second case does offer a poster address, yet without a video address nothing is sent.
  EXPECT_TRUE(with_path(server, "/put/poster").empty());
}

TEST_F(ShareProtocol, AFolderThatIsNoPackageSharesWithoutProjectOrPoster) {
  fs::remove_all(package);
  fs::create_directories(package);  // nothing to open, no preview, and none can be written
  ASSERT_TRUE(share());
  const vl_json::Value create = body_of(with_path(server, "/functions/v1/share")[0]);
  EXPECT_FALSE(create.find("project"));
  EXPECT_FALSE(create.find("poster"));
  EXPECT_TRUE(with_path(server, "/put/poster").empty());  // offered, but there is none
}

// The comparison is by exact case: "not found" becomes the program's own sentence, while "Not
// Found" is passed on as the server wrote it.
TEST_F(ShareProtocol, OnlyTheExactNotFoundMeansTheLinkIsGone) {
  on("get", {404, R"({"error":"not found"})"});
  auto gone = call_share(vl_json::Object{{"action", "get"}, {"id", "x"}});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "That link no longer exists.");
  on("get", {404, R"({"error":"Not Found"})"});
  auto other = call_share(vl_json::Object{{"action", "get"}, {"id", "x"}});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(), "Not Found");
}

TEST_F(ShareProtocol, LinkIdFollowsFromTheKey) {
  // A fixed pair pins the derivation: if it changed, the same key would lead to a different link.
  EXPECT_EQ(link_id("abc"), "ljd2AcJLxAXd");
  // The front of the address is the second value given to the fixture's backend.
  EXPECT_EQ(link_url("abc"), "https://watch.example/s/ljd2AcJLxAXd");
  const std::string id = link_id("nat1");
  EXPECT_EQ(id.size(), 12u);
  EXPECT_EQ(id.find_first_not_of(vl_project::kIdAlphabet), std::string::npos);
}

// Needs ffmpeg on the path. The video is 96 x 54 at 10 frames a second for 1.5 seconds, so 15
// frames and about 1500 ms; the sound file lasts about 800 ms and has no picture.
TEST_F(ShareProtocol, ProbedFactsOfMadeFiles) {
  const fs::path mp4 = dir / "made.mp4", m4a = dir / "made.m4a";
  run_ok({"ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=96x54:rate=10", "-t", "1.5", "-pix_fmt",
                     "yuv420p", "-y", mp4.string()}});
  run_ok({"ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.8", "-y", m4a.string()}});
  ASSERT_TRUE(share_video_file(package, mp4, {"t", "", {}}, {}, {}));
  ASSERT_TRUE(share_video_file(package, m4a, {"t", "", {}}, {}, {}));
  const auto calls = with_path(server, "/functions/v1/share");
  std::vector<vl_json::Value> creates;
  // Each share also sends other actions, so only the creates are kept. Their order is that of the
  // two shares: the video first, then the sound.
  for (const Recorded& r : calls)
    if (body_of(r).find("action")->as_string() == "create") creates.push_back(body_of(r));
  ASSERT_EQ(creates.size(), 2u);
  EXPECT_EQ(creates[0].find("width")->as_u64(), 96u);
  EXPECT_EQ(creates[0].find("height")->as_u64(), 54u);
  // Encoded lengths need not match the requested ones exactly, hence a tolerance in milliseconds.
  EXPECT_NEAR(double(creates[0].find("duration_ms")->as_u64()), 1500, 50);
  EXPECT_EQ(creates[1].find("width")->as_u64(), 0u);  // no video stream
  EXPECT_EQ(creates[1].find("height")->as_u64(), 0u);
  EXPECT_NEAR(double(creates[1].find("duration_ms")->as_u64()), 800, 60);
  auto missing = share_video_file(package, dir / "none.mp4", {}, {}, {});
  ASSERT_FALSE(missing);
  // Only the start of the text is fixed; the reason behind it is not compared.
  EXPECT_TRUE(missing.error().starts_with("Could not read the exported video: ")) << missing.error();
}

}  // namespace
}  // namespace vl_services::share
