// The voice services from the command line:
//   vl-voice read PACKAGE VOICE TEXT [--speed X]   reads TEXT into a take of PACKAGE, prints its file name
//   vl-voice make NAME FILE...                     makes a voice of the user's own, prints its id
//   vl-voice list                                  one line per recorded voice: id, a tab, its name
// Errors go to standard error with exit status 1.

#include "vl_services/make_voice.h"
#include "vl_services/my_voice.h"
#include "vl_services/read_aloud.h"
#include "vl_services/studio_reading.h"
#include "vl_services/studio_voice.h"
#include "vl_tts/voices.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: vl-voice read PACKAGE VOICE TEXT [--speed X]\n"
    "       vl-voice make NAME FILE...\n"
    "       vl-voice list\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "vl-voice: %s\n", message.c_str());
  return 1;
}

int read_take(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--speed")) return fail(std::string("bad arguments\n") + kUsage);
  double speed = 1.0;
  if (args.size() == 5) {
    const std::string& s = args[4];
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), speed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(speed) || speed <= 0)
      return fail("the speed must be a positive number, not " + s);
  }
  auto take = vl_services::narration::read_aloud(args[0], args[2], args[1], speed, std::nullopt);
  if (!take) return fail(take.error());
  std::printf("%s\n", take->file_name.c_str());
  return 0;
}

int make(const std::vector<std::string>& args) {
  if (args.size() < 2) return fail(std::string("bad arguments\n") + kUsage);
  vl_services::my_voice::MakeVoiceRequest request;
  request.name = vl_services::my_voice::default_name(args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) request.recordings.emplace_back(args[i]);
  auto id = vl_services::my_voice::make_voice(request);
  if (!id) return fail(id.error());
  std::printf("%s\n", id->c_str());
  return 0;
}

int list(const std::vector<std::string>& args) {
  if (!args.empty()) return fail(std::string("bad arguments\n") + kUsage);
  for (const vl_services::my_voice::MyVoice& v : vl_services::my_voice::list_voices())
    std::printf("%s\t%s\n", v.id.c_str(), v.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail(std::string("no command\n") + kUsage);
  const std::string_view command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  // The studio voice's name, as the application restores it at start-up, so that "el_my_voice"
  // reads when one was made.
  if (command == "read") {
    if (auto studio = vl_services::my_voice::StudioVoice::load())
      vl_tts::voices::set_elevenlabs_my_voice(studio->name);
    return read_take(args);
  }
  if (command == "make") return make(args);
  if (command == "list") return list(args);
  return fail("unknown command " + std::string(command) + "\n" + kUsage);
}
