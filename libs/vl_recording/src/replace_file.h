#pragma once
// Replaces a file whole: the bytes go to "<stem>.tmp" beside it, are flushed to disk and renamed
// over the target, so a reader sees the old or the new content, never a torn one.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vl_recording {

std::error_code replace_file(const std::filesystem::path& target, std::string_view bytes);
// Creates or truncates the file and writes the bytes.
std::error_code write_whole_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace vl_recording
