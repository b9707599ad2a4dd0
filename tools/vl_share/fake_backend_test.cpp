// vl-share against a fake share backend on the loopback: the printed link is the one the
// completion reply named, and the QR picture written decodes (zbarimg) back to that link.
// Usage: vl-share-fake-backend-test VL_SHARE PACKAGE WORK_DIR. Exit 77: skipped.

#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;

static int fail(const std::string& why) {
  std::fprintf(stderr, "FAILED: %s\n", why.c_str());
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: vl-share-fake-backend-test VL_SHARE PACKAGE WORK_DIR");
  if (!fs::exists("/etc/machine-id") && !fs::exists("/var/lib/dbus/machine-id")) {
    std::fprintf(stderr, "skipped: this machine has no machine id, so it cannot share\n");
    return 77;
  }
  const fs::path work = argv[3];
  // Whatever WORK_DIR holds is deleted, so that nothing from an earlier run can satisfy the
  // checks. Give it a folder of its own.
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path package = work / "Native.vorelle", video = work / "video.mp4", qr = work / "link.png";
  // vl-share works on a copy, so anything it writes into the package stays out of the one passed
  // in.
  fs::copy(argv[2], package, fs::copy_options::recursive);
  auto made = vl_platform::run_to_completion({"ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10",
                                                         "-t", "1", "-pix_fmt", "yuv420p", "-y", video.string()}});
  if (!made || made->exit_code != 0) return fail("ffmpeg could not make the video");

  vl_http::testing::TestServer server;
  // The page's host is not the test server's, so a link that vl-share put together from its
  // backend address would not match.
  const std::string page = "https://watch.example/s/Qx7Lm2Pz9AbC";
  // Sharing takes two calls to one path, told apart by "action": "create" hands out an upload
  // address on this same server and "complete" names the page. A body that does not parse or has
  // no such string leaves a empty and gets the 404.
  server.respond("/functions/v1/share", [&](const Recorded& r) {
    auto body = vl_json::parse(r.body);
    const auto* action = body ? body->find("action") : nullptr;
    const std::string a = action && action->is_string() ? std::string(action->as_string()) : "";
    if (a == "create") return Reply{200, R"({"id":"Qx7Lm2Pz9AbC","upload":{"video":")" + server.url("/v") + "\"}}"};
    if (a == "complete") return Reply{200, R"({"url":")" + page + "\"}"};
    return Reply{404, R"({"error":"not found"})"};
  });
  server.reply("PUT", "/v", {200, ""});
  ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
  ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-tool-test", 1);
  // The backend variables have to be set before this, since the tool takes its backend from them.
  auto shared = vl_platform::run_to_completion({argv[1], {package.string(), video.string(), "--title", "Demo", "--qr", qr.string()}});
  if (!shared) return fail("vl-share did not run");
  if (shared->exit_code != 0) return fail("vl-share failed: " + shared->stderr_bytes);
  // The whole output is compared, newline included, so one extra line on stdout fails the test.
  if (shared->stdout_bytes != page + "\n") return fail("printed " + shared->stdout_bytes);
  std::ifstream uploaded(video, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(uploaded), {}};
  bool put = false;
  // One request to /v whose body equals the file byte for byte is enough; other requests are
  // ignored.
  for (const Recorded& r : server.requests()) put = put || (r.path == "/v" && r.body == bytes);
  if (!put) return fail("the video did not arrive whole");

  auto decoded = vl_platform::run_to_completion({"zbarimg", {"--quiet", "--raw", qr.string()}});
  // By now the link and the upload have passed; only the QR check depends on zbarimg, so its
  // absence skips the test and does not fail it.
  if (!decoded) {
    std::fprintf(stderr, "skipped: zbarimg (zbar-tools) is not installed\n");
    return 77;
  }
  // With --raw zbarimg prints the content without its type prefix, so the output can be compared
  // directly.
  if (decoded->exit_code != 0 || decoded->stdout_bytes != page + "\n") return fail("zbarimg read " + decoded->stdout_bytes);
  std::printf("vl-share printed %s and its QR picture decodes to it\n", page.c_str());
  return 0;
}
