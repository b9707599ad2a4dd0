/*
 * Turns an error from reading a recording file into an optional note of what the video lacks and
 * which file is to blame, and puts such a note into a sentence.
 */
#include "vl_session/unread_file.h"

#include <system_error>
#include <variant>

#include "vl_core/unicode.h"

namespace vl_session::source {

std::optional<UnreadFile> unread_file(const vl_recording::FileError& error, std::string holds) {
  if (const auto* io = std::get_if<vl_recording::FileError::Io>(&error.kind)) {
    // An absent file gives no note; other I/O errors and JSON errors do.
    if (io->source == std::errc::no_such_file_or_directory) return std::nullopt;
    return UnreadFile{std::move(holds), io->path};
  }
  return UnreadFile{std::move(holds), std::get<vl_recording::FileError::Json>(error.kind).path};
}

std::string unread_file_text(const UnreadFile& f) {
  return "The video goes without " + f.holds + ": " + vl::unicode::to_valid_utf8(f.file.filename().string()) +
         " cannot be read (the file is cut or damaged).";
}

}  // namespace vl_session::source
