// vl-tts-say: reads a text aloud with a stock voice on this computer and writes the take.
//
//   vl-tts-say [--dir MODELS] [--voice ID] [--speed X] --out TAKE.wav TEXT
//
// MODELS is the speech models folder holding kokoro-v1.0 (default: the per-user models folder
// or VL_WHISPER_MODELS). Prints one line per word: start and end in milliseconds, the word.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "vl_core/known_folders.h"
#include "vl_tts/kokoro.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/wav.h"

namespace {

constexpr const char* kUsage =
    "usage: vl-tts-say [--dir MODELS] [--voice ID] [--speed X] --out TAKE.wav TEXT\n"
    "voices: am_fenrir am_michael am_puck af_heart af_bella af_nicole\n";

// The defaults hold for options that are not given. An empty models is filled in by main; out and
// text have no default and parse insists on them.
struct Options {
  std::filesystem::path models;
  std::string voice = "af_heart";
  float speed = 1.0f;
  std::filesystem::path out;
  std::string text;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "vl-tts-say: %s\n", message.c_str());
  return 1;
}

// On false, error holds the message and o may be partly filled, so the caller must not use it.
bool parse(int argc, char** argv, Options& o, std::string& error) {
  // A flag of its own, not a test for an empty text, so that "" counts as the text and a second
  // one is still refused.
  bool have_text = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the argument after the option and moves the loop's i past it, so it is not read again
    // as an option or the text. A null return means that error is already set.
    auto value = [&](std::string_view name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--dir") {
      const char* v = value(arg);
      if (!v) return false;
      o.models = v;
    } else if (arg == "--voice") {
      const char* v = value(arg);
      if (!v) return false;
      o.voice = v;
    } else if (arg == "--out") {
      const char* v = value(arg);
      if (!v) return false;
      o.out = v;
    } else if (arg == "--speed") {
      const char* v = value(arg);
      if (!v) return false;
      const std::string_view s = v;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), o.speed);
      // The number has to use up the whole argument: "1.5x" stops at the x and is refused.
      if (ec != std::errc{} || end != s.data() + s.size()) {
        error = "--speed needs a number";
        return false;
      }
    } else if (!have_text && !arg.starts_with("--")) {
      // Only one plain argument is accepted, so a text of several words has to be quoted; the
      // second word would end in the error below.
      o.text = arg;
      have_text = true;
    } else {
      error = "unexpected argument " + std::string(arg);
      return false;
    }
  }
  // Checked after the loop because options and text may come in any order.
  if (o.out.empty() || !have_text) {
    error = "--out and a text are needed";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse(argc, argv, o, error)) {
    std::fprintf(stderr, "vl-tts-say: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // The default folder is looked up only without --dir, so an explicit folder works even where
  // there is no default.
  if (o.models.empty()) {
    auto models = vl::models_dir();
    if (!models) return fail("no models folder: pass --dir or set VL_WHISPER_MODELS");
    o.models = *models;
  }
  // The voice is looked up before the engine is requested, so a mistyped name is reported first.
  const vl_tts::KokoroVoice* voice = vl_tts::kokoro_voice(o.voice);
  if (!voice) return fail("unknown voice " + o.voice);

  auto engine = vl_tts::kokoro::engine(o.models / "kokoro-v1.0");
  if (!engine) return fail(engine.error().text());
  auto speech = (*engine)->synthesize(o.text, *voice, o.speed);
  if (!speech) return fail(speech.error().text());
  // The take is written before any word is printed, so a failed write leaves stdout empty.
  if (auto written = vl_tts::write_wav(speech->samples, o.out); !written) return fail(written.error().text());
  // The columns are separated by tabs and errors go to stderr, so the output can be piped into
  // another program.
  for (const auto& w : speech->words) std::printf("%.1f\t%.1f\t%s\n", w.start_ms, w.end_ms, w.text.c_str());
  return 0;
}
