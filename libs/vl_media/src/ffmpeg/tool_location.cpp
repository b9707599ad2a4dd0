/*
 * Finds the ffmpeg and ffprobe executables, builds the common start of every ffmpeg command line
 * and answers which encoders the found ffmpeg lists. Paths and the encoder listing are computed on
 * first use and kept in function-local statics, so later changes to the environment or the
 * installed tools go unnoticed until the program restarts. A failed search is kept just the same.
 */
#include "vl_media/ffmpeg/tool_location.h"

#include <sys/stat.h>

#include "vl_core/env.h"
#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"
#include "vl_platform/executable_search.h"

namespace vl_media::ffmpeg {
namespace {

namespace fs = std::filesystem;

// stat follows symbolic links, so a link to a regular file counts. The execute permission is not
// looked at.
bool names_regular_file(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Tried in this order relative to the program's directory; every system's folder is tried.
constexpr std::string_view kBesideExecutable[] = {
    "",
    "../Resources/bin",
    "bin",
    "../ffmpeg-static/windows-x86_64",
    "../ffmpeg-static/linux-x86_64",
    "../ffmpeg-static/arm64",
    "../ffmpeg-static/x86_64",
};

}  // namespace

// The first hit wins: the variable's value, the folders around the program, the PATH list, then
// the fixed folders. A variable that names no regular file is passed over silently and the search
// goes on.
std::optional<fs::path> locate_in(std::string_view name, const SearchInputs& inputs) {
  if (inputs.variable_value && vl::unicode::is_valid_utf8(*inputs.variable_value)) {
    const fs::path p(*inputs.variable_value);
    if (names_regular_file(p)) return p;
  }
  if (inputs.executable) {
    std::error_code ec;
    // Links are resolved so that a program started through a link searches beside its real file;
    // if that fails, the path is used as given.
    fs::path exe = fs::canonical(*inputs.executable, ec);
    if (ec) exe = *inputs.executable;
    const fs::path base = exe.parent_path();
    for (std::string_view dir : kBesideExecutable) {
      // Normalising removes the "..": from /a/MacOS, "../Resources/bin" gives
      // /a/Resources/bin/ffmpeg.
      const fs::path candidate = (base / dir / std::string(name)).lexically_normal();
      if (vl_platform::is_executable_file(candidate)) return candidate;
    }
  }
  if (inputs.path_list) {
    if (auto found = vl_platform::find_executable_on_path(name, *inputs.path_list)) return found;
  }
  for (const fs::path& dir : inputs.fixed_dirs) {
    const fs::path candidate = dir / std::string(name);
    if (names_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> locate(std::string_view name, std::string_view variable) {
  SearchInputs inputs;
  inputs.variable_value = vl::env::value(std::string(variable).c_str());
  inputs.executable = vl_platform::current_executable();
  inputs.path_list = vl::env::value("PATH");
  return locate_in(name, inputs);
}

const std::optional<fs::path>& ffmpeg_path() {
  static const std::optional<fs::path> path = locate("ffmpeg", "VL_FFMPEG");
  return path;
}

const std::optional<fs::path>& ffprobe_path() {
  static const std::optional<fs::path> path = locate("ffprobe", "VL_FFPROBE");
  return path;
}

// Callers append their own arguments after these, so the global options stay in front of any input
// or output.
vl::Result<vl_platform::Command, MediaError> ffmpeg_command(const BaseArgs& base) {
  const auto& path = ffmpeg_path();
  if (!path) return vl::Err(MediaError::ffmpeg_not_found());
  vl_platform::Command command{path->string(), {"-hide_banner"}};
  if (base.no_stdin) command.args.emplace_back("-nostdin");
  command.args.emplace_back("-loglevel");
  command.args.emplace_back(base.log_level);
  return command;
}

// When ffmpeg is absent or cannot be run the listing is empty, and has_encoder then answers false
// for every name.
const std::string& encoder_list() {
  static const std::string listing = [] {
    auto command = ffmpeg_command();
    if (!command) return std::string();
    command->args.push_back("-encoders");
    auto run = vl_platform::run_to_completion(std::move(*command));
    if (!run) return std::string();
    return vl::unicode::to_valid_utf8(run->stdout_bytes);  // exit status and error output not looked at
  }();
  return listing;
}

// The name is the second column, after the capability flags: " V....D libx264 ..." splits into
// "V....D" and "libx264". Comparing the whole piece keeps "libx264" from matching "libx264rgb", or
// a mention in a description.
bool listing_has_encoder(std::string_view listing, std::string_view name) {
  while (!listing.empty()) {
    const std::size_t eol = listing.find('\n');
    std::string_view line = listing.substr(0, eol);
    listing = eol == std::string_view::npos ? std::string_view{} : listing.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto pieces = vl::unicode::split_white_space(line);
    if (pieces.size() >= 2 && pieces[1] == name) return true;
  }
  return false;
}

bool has_encoder(std::string_view name) { return listing_has_encoder(encoder_list(), name); }

}  // namespace vl_media::ffmpeg
