// vl-music against one local HTTPS server standing for the backend and the file hosts: each
// command prints what it should, and a refusal goes to standard error with status 1.
// Usage: vl-music-server-test VL_MUSIC WORK_DIR

#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"
#include "vl_platform/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vl_http::testing::Reply;

namespace {

int failures = 0;

// Counts a failure instead of stopping, so one run reports every broken expectation; main turns
// the count into the exit status.
void check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++failures;
}

// Runs the tool to its end with both outputs captured. A nonzero exit is an ordinary result for
// the caller to check; only a tool that can't be run ends the test here, as no later check would
// mean anything.
vl_platform::Completed run(const std::string& tool, std::vector<std::string> args) {
  auto r = vl_platform::run_to_completion({tool, std::move(args), vl_platform::Stream::Null, vl_platform::Stream::Pipe,
                                           vl_platform::Stream::Pipe});
  if (!r) {
    std::fprintf(stderr, "FAILED: %s did not run\n", tool.c_str());
    std::exit(1);
  }
  return *r;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vl-music-server-test VL_MUSIC WORK_DIR\n");
    return 1;
  }
  const std::string tool = argv[1];
  const fs::path work = argv[2];
  // Deletes everything in WORK_DIR, so it must be a folder used for nothing else. Files left by an
  // earlier run could otherwise satisfy the checks on downloaded files.
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path mp3 = work / "tone.mp3";
  // Makes 0.3 seconds of real audio to serve as both downloads; ffmpeg has to be on the PATH.
  auto made = vl_platform::run_to_completion(
      {"ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.3", "-y", mp3.string()}});
  if (!made || made->exit_code != 0) {
    std::fprintf(stderr, "FAILED: ffmpeg could not make the tone\n");
    return 1;
  }
  const std::string audio = file_text(mp3);

  vl_http::testing::TestServer server(vl_http::testing::Tls::Trusted);
  const std::string host = server.url("").substr(8);
  ::setenv("VL_EXTRA_CA_FILE", vl_http::testing::test_certificates().trusted_ca_file.c_str(), 1);
  ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
  ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-tool-test", 1);
  // The environment has to be complete before the first run of the tool, which is a separate
  // process and can't be changed afterwards.
  for (const char* name : {"VL_JAMENDO_DOMAIN", "VL_CC_DOMAIN"}) ::setenv(name, host.c_str(), 1);
  const std::string by = "https://" + host + "/licenses/by/3.0/", nd = "https://" + host + "/licenses/by-nd/3.0/";
  // Used twice: as a result in the search reply and as the content of track.json for the track
  // command.
  const std::string track = R"({"id": "42", "name": "Night", "artist": "Ann", "download": ")" + server.url("/t/42.mp3") +
                            R"(", "licenseUrl": ")" + by + R"("})";
  // The reply mixes two shapes, an object and a positional row. The row carries the by-nd licence,
  // and the search check expects only track 42 to be printed.
  server.reply("/functions/v1/jamendo", {200, R"({"results": [)" + track +
                                                  R"(, ["43", "Day", "Bo", 0, "x", null, ")" + nd + R"("]]})"});
  // In this row the id comes first and the author fifth, which gives the expected "p1" and "Cy".
  server.reply("/functions/v1/unsplash", {200, R"({"results": [["p1", "t", "f", null, "Cy", null, null, "d"]]})"});
  server.reply("/t/42.mp3", {200, audio});
  server.reply("/song.mp3", {200, audio});
  server.reply("/page", {200, "<!doctype html><html></html>"});

  // Page 2 and one of the two flags differ from the defaults, so the body check shows that they
  // arrive and that the flags aren't swapped.
  auto searched = run(tool, {"search", "night", "--page", "2", "--noncommercial"});
  check(searched.exit_code == 0 && searched.stdout_bytes == "42\tNight\tAnn\n", "search printed " + searched.stdout_bytes);
  // The last request is the search's only until the tool runs again, so this check must stay ahead
  // of the next command.
  check(server.requests().back().body == R"({"query":"night","page":2,"instrumental":false,"noncommercial":true})",
        "search asked " + server.requests().back().body);

  const fs::path json = work / "track.json", assets = work / "assets";
  std::ofstream(json) << track;
  auto downloaded = run(tool, {"track", json.string(), assets.string()});
  check(downloaded.exit_code == 0 && downloaded.stdout_bytes == "jamendo_42.mp3\n", "track printed " + downloaded.stdout_bytes + downloaded.stderr_bytes);
  // Compares every byte with what the server sent, which a check for existence alone would not do.
  check(file_text(assets / "jamendo_42.mp3") == audio, "the track is not what was served");
  check(fs::exists(assets / "jamendo_42.credit.json"), "the track has no credit file");

  auto linked = run(tool, {"link", server.url("/song.mp3"), assets.string()});
  check(linked.exit_code == 0 && linked.stdout_bytes == "song.mp3\n", "link printed " + linked.stdout_bytes + linked.stderr_bytes);

  auto photos = run(tool, {"photos", "sea"});
  check(photos.exit_code == 0 && photos.stdout_bytes == "p1\tCy\n", "photos printed " + photos.stdout_bytes);

  // The server answers this path with status 200, so the refusal has to come from the reply being
  // a web page, not from an HTTP error.
  auto page = run(tool, {"link", server.url("/page"), assets.string()});
  check(page.exit_code == 1 && page.stdout_bytes.empty() &&
            page.stderr_bytes.find("That link opens a web page") != std::string::npos,
        "a web page gave " + page.stderr_bytes);
  // Sets a new answer for the path the first search used, so it has to come after that search.
  // "[]" is valid JSON but has no "results", which tests the reply's shape rather than its syntax.
  server.reply("/functions/v1/jamendo", {200, "[]"});
  auto bad = run(tool, {"search", "x"});
  // Only the start of the message is matched; the detail after it may change freely.
  check(bad.exit_code == 1 && bad.stderr_bytes.find("unexpected reply: ") != std::string::npos,
        "a bad reply gave " + bad.stderr_bytes);
  auto usage = run(tool, {"dance"});
  check(usage.exit_code == 1, "an unknown command did not fail");
  return failures == 0 ? 0 : 1;
}
