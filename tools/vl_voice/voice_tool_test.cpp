// vl-voice end to end: a stock-voice take read on the tiny models (24 kHz mono by ffprobe) with
// its transcript, a voice made from 12 s of ffmpeg-made audio and then listed, and a take read
// with a backend voice against a fake backend on the loopback.
// Usage: vl-voice-test VL_VOICE TINY_MODELS WORK_DIR. Exit 77: skipped.

#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;

namespace {

// Returns 1 so that main can end with "return fail(...)" at the first check that does not hold;
// later steps rely on what earlier ones made.
int fail(const std::string& why) {
  std::fprintf(stderr, "FAILED: %s\n", why.c_str());
  return 1;
}

// Path of the program under test, set from argv[1] in main before the first call of voice().
std::string tool;

// Runs the tool once and waits for it. An error result and a nonzero exit status are separate
// outcomes, so callers test the result before they read exit_code or the captured output.
vl::Result<vl_platform::Completed, std::error_code> voice(std::vector<std::string> args) {
  return vl_platform::run_to_completion({tool, std::move(args)});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: vl-voice-test VL_VOICE TINY_MODELS WORK_DIR");
  // This comes before remove_all, so a skipped run leaves WORK_DIR as it was.
  if (!fs::exists("/etc/machine-id") && !fs::exists("/var/lib/dbus/machine-id")) {
    std::fprintf(stderr, "skipped: this machine has no machine id, which backend voices need\n");
    return 77;
  }
  tool = argv[1];
  const fs::path work = argv[3];
  // Deletes everything in WORK_DIR, so it must be a disposable directory. The tool's data
  // directory lies inside it, and a voice left there by an earlier run would break the empty list
  // expected below.
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path package = work / "Talk.vorelle";
  fs::create_directories(package);
  ::setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (work / "cache").c_str(), 1);
  ::setenv("VL_WHISPER_MODELS", argv[2], 1);

  // The server must be up before the variables below are set, because they hold its URLs, and they
  // must be set before the tool first runs.
  vl_http::testing::TestServer server;
  ::setenv("VL_MODEL_MIRROR_BASE", server.url("/mirror").c_str(), 1);
  ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
  ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-tool-test", 1);

  auto listed = voice({"list"});
  if (!listed || listed->exit_code != 0 || !listed->stdout_bytes.empty()) return fail("list without voices printed something");

  auto stock = voice({"read", package.string(), "af_heart", "Hello world.", "--speed", "1.1"});
  if (!stock || stock->exit_code != 0) return fail("read with af_heart: " + (stock ? stock->stderr_bytes : ""));
  // Keeps the first line only; without a newline, find gives npos and the whole output is kept.
  const std::string take = stock->stdout_bytes.substr(0, stock->stdout_bytes.find('\n'));
  if (!std::regex_match(take, std::regex(R"(narration-\d{8}-\d{6}-\d{3}\.wav)"))) return fail("printed " + take);
  const fs::path wav = package / "voiceovers" / take;
  // The stem drops ".wav", so a take X.wav needs transcripts/voice-over-X.json.
  if (!fs::exists(package / "transcripts" / ("voice-over-" + fs::path(take).stem().string() + ".json")))
    return fail("no transcript for " + take);
  auto probed = vl_platform::run_to_completion(
      {"ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels", "-of", "default=nw=1", wav.string()}});
  if (!probed || probed->stdout_bytes != "sample_rate=24000\nchannels=1\n")
    return fail("ffprobe read " + (probed ? probed->stdout_bytes : std::string("nothing")));
  // The mirror and backend addresses both point at this server, so a download would show up here.
  // The check has to precede the backend read, which does send a request.
  if (!server.requests().empty()) return fail("a complete model set was fetched again");

  const fs::path recording = work / "me.wav";
  // The sine source plays at one eighth of full scale; volume=4 raises it to one half.
  auto made_audio = vl_platform::run_to_completion(
      {"ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=220:sample_rate=24000:duration=12",
                  "-af", "volume=4", "-y", recording.string()}});
  if (!made_audio || made_audio->exit_code != 0) return fail("ffmpeg could not make the recording");
  auto made = voice({"make", "Anna", recording.string()});
  if (!made || made->exit_code != 0) return fail("make: " + (made ? made->stderr_bytes : ""));
  const std::string id = made->stdout_bytes.substr(0, made->stdout_bytes.find('\n'));
  if (!std::regex_match(id, std::regex(R"(my_voice:\d{17})"))) return fail("make printed " + made->stdout_bytes);
  // Comparing the whole output also shows that there is exactly one voice and that its name was
  // stored unchanged.
  listed = voice({"list"});
  if (!listed || listed->stdout_bytes != id + "\tAnna\n") return fail("list printed " + (listed ? listed->stdout_bytes : ""));
  auto mine = voice({"read", package.string(), id, "Hello there."});
  if (!mine || mine->exit_code != 0) return fail("read with " + id + ": " + (mine ? mine->stderr_bytes : ""));

  std::string audio;
  // Four base64 characters carry three bytes, so 1600 groups give 4800 bytes, and no group needs
  // padding.
  for (int i = 0; i < 1600; ++i) audio += "EBAQ";  // 4800 bytes of 0x10: 2400 samples
  server.respond("/functions/v1/voice", [&](const Recorded& r) {
    auto body = vl_json::parse(r.body);
    const auto* v = body ? body->find("voice") : nullptr;
    if (!v || !v->is_string() || v->as_string() != "el_brian") return Reply{400, R"({"error":"wrong voice"})"};
    return Reply{200, R"({"audio":")" + audio + R"("})"};
  });
  auto backend = voice({"read", package.string(), "el_brian", "Hi"});
  if (!backend || backend->exit_code != 0) return fail("read with el_brian: " + (backend ? backend->stderr_bytes : ""));
  const std::string backend_take = backend->stdout_bytes.substr(0, backend->stdout_bytes.find('\n'));
  // A 44-byte WAV header plus the 4800 bytes sent makes 4844; added, dropped or resampled audio
  // would change the size.
  if (fs::file_size(package / "voiceovers" / backend_take) != 44 + 4800) return fail("the backend take has the wrong size");

  auto unknown = voice({"read", package.string(), "nobody", "Hi"});
  if (!unknown || unknown->exit_code != 1 || !unknown->stdout_bytes.empty() ||
      unknown->stderr_bytes.find("unknown voice nobody") == std::string::npos)
    return fail("an unknown voice was not refused on standard error with status 1");
  // One argument is below the two that make requires, so the tool stops before any voice is
  // created.
  auto usage = voice({"make", "Anna"});
  if (!usage || usage->exit_code != 1) return fail("make without files did not fail");

  std::printf("vl-voice read %s, made and listed %s, and read %s through the backend\n", take.c_str(), id.c_str(),
              backend_take.c_str());
  return 0;
}
