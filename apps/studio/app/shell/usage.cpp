/*
 * Answers the version and help arguments from a fixed table that pairs each spelling with the
 * function that builds its text. command_line_reply compares the first argument after the program
 * name with the table and runs the matching function; usage_text gives the same help as a view,
 * without a copy. Nothing here writes output: the reply goes back to the caller.
 */
#include "app/shell/usage.h"

#include "vl_core/version.h"

#include <array>
#include <utility>

namespace vorelle::shell {
namespace {

constexpr std::string_view kUsage =
    "Usage: vorelle [PATH]\n"
    "\n"
    "Without PATH the start bar opens. PATH, when given, opens in the editor:\n"
    "  a project package or folder (NAME.vorelle)\n"
    "  a video file (.mov, .mp4 or .m4v), which becomes a new project\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Environment (the Settings table of the README tells what each one does):\n"
    "  services  VL_BACKEND_URL VL_BACKEND_PUBLIC_KEY VL_WEB_URL VL_EXTRA_CA_FILE\n"
    "            VL_RELEASE_MANIFEST_URL VL_DOWNLOAD_PAGE_URL\n"
    "  links     VL_JAMENDO_DOMAIN VL_JAMENDO_SITE VL_DROPBOX_DOMAIN VL_LOOM_DOMAIN\n"
    "            VL_LOOM_API_URL VL_UNSPLASH_IMAGE_HOST VL_UNSPLASH_SITE VL_CC_DOMAIN\n"
    "  media     VL_FFMPEG VL_FFPROBE VL_VIDEO_ENCODER VL_WIN_CAPTURE VL_AUDIO\n"
    "            VL_TEST_MIC VL_DEBUG_CAMERA VL_ASSETS VL_NO_ROVERI_REVEZE\n"
    "  speech    VL_WHISPER_MODELS VL_MODEL_MIRROR_BASE VL_WHISPER_MODEL_REPO\n"
    "            VL_KOKORO_MODEL_REPO VL_MISAKI_DATA_REPO VL_CLONE_MODEL_REPO\n"
    "  start     VL_START_NEW VL_SHOW_TEMPLATES VL_SHOW_PERMISSIONS VL_START_SECTION\n"
    "            VL_START_CROP VL_MY_VOICE_FORM VL_NO_TRAY VL_FAKE_VERSION\n"
    "  output    VL_EXPORT_OUT VL_SCREENSHOT\n"
    "  logging   VL_LOG NO_COLOR\n"
    "  folders   XDG_CONFIG_HOME XDG_DATA_HOME\n";

std::string version_line() { return "Vorelle " + std::string(vl::kVersion) + "\n"; }
std::string usage() { return std::string(kUsage); }

// Holding functions rather than strings lets the table be constexpr and builds a text only when
// its argument matches. The help is not derived from the table, so a new option needs both a row
// here and a line in kUsage.
constexpr std::array<std::pair<std::string_view, std::string (*)()>, 3> kReplies{{
    {"--version", version_line},
    {"--help", usage},
    {"-h", usage},
}};

}  // namespace

std::string_view usage_text() { return kUsage; }

std::optional<std::string> command_line_reply(const std::vector<std::string>& args) {
  if (args.size() < 2) return std::nullopt;
  // The match is exact and case-sensitive: "--Version" or "--help=x" gets no reply.
  for (const auto& [argument, reply] : kReplies)
    if (args[1] == argument) return reply();
  return std::nullopt;
}

}  // namespace vorelle::shell
