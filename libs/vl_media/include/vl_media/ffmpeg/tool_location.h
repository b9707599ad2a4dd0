#pragma once
// Where ffmpeg and ffprobe are, found once per process, and what every ffmpeg run starts from.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_platform/child_process.h"

namespace vl_media::ffmpeg {

// Everything the search reads from the system, so that the search itself can be tested.
struct SearchInputs {
  std::optional<std::string> variable_value;       // the tool's environment variable
  std::optional<std::filesystem::path> executable;  // the running program
  std::optional<std::string> path_list;            // PATH
  std::vector<std::filesystem::path> fixed_dirs = {"/opt/homebrew/bin", "/usr/local/bin"};
};

// The search for tool `name` over `inputs`, in this order:
//  1. the variable's value, when it is valid UTF-8 and names an existing regular file (as is);
//  2. `name` as an executable file beside the program: in its (canonical) directory, then
//     ../Resources/bin, bin, and ../ffmpeg-static/{windows-x86_64,linux-x86_64,arm64,x86_64};
//  3. `name` as an executable file on PATH;
//  4. `name` in each fixed directory.
std::optional<std::filesystem::path> locate_in(std::string_view name, const SearchInputs& inputs);

// locate_in with the inputs of this process (the variable `variable`, /proc/self/exe, PATH).
std::optional<std::filesystem::path> locate(std::string_view name, std::string_view variable);

// The tools, located on first use (VL_FFMPEG, VL_FFPROBE) and then fixed for the process.
const std::optional<std::filesystem::path>& ffmpeg_path();
const std::optional<std::filesystem::path>& ffprobe_path();

// What every ffmpeg run passes first: "-hide_banner", then "-nostdin" unless the run talks to
// ffmpeg's standard input (a recording is stopped with "q"), then "-loglevel" and the level.
struct BaseArgs {
  bool no_stdin = true;
  std::string_view log_level = "error";
};

// The located ffmpeg with the base arguments; standard streams are the caller's to set.
// FfmpegNotFound when ffmpeg was not located.
vl::Result<vl_platform::Command, MediaError> ffmpeg_command(const BaseArgs& base = {});

// ffmpeg's "-encoders" listing, run once per process; empty when it could not be obtained.
const std::string& encoder_list();

// True when a line of `listing` has `name` as its second white-space separated piece.
bool listing_has_encoder(std::string_view listing, std::string_view name);

// listing_has_encoder over encoder_list().
bool has_encoder(std::string_view name);

}  // namespace vl_media::ffmpeg
