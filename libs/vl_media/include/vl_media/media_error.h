#pragma once
// The error of the media tools. Its texts reach users inside other subsystems' messages.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace vl_media {

struct MediaError {
  enum class Kind { FfmpegNotFound, FfmpegFailed, Io, Probe };

  Kind kind = Kind::FfmpegNotFound;
  std::string status;       // FfmpegFailed: the exit status text ("exit code: 1")
  std::string stderr_text;  // FfmpegFailed: the child's error output, untrimmed
  std::string detail;       // Io: the system's text; Probe: why the output is unusable
  std::error_code io;       // Io: the system error, when there is one

  static MediaError ffmpeg_not_found();
  static MediaError ffmpeg_failed(std::string status, std::string stderr_text);
  static MediaError io_error(std::error_code ec);
  static MediaError io_message(std::string message);  // an I/O failure the system gave no code for
  static MediaError probe(std::string why);

  // "ffmpeg not found. ...", "ffmpeg failed (exit code: 1): ...", "I/O: ...", "probe: ...".
  std::string text() const;
  // The diagnostic form: FfmpegNotFound, FfmpegFailed { status: "exit code: 1", stderr: "..." },
  // Io(IoError { code: 2, message: "..." }) (an error the system gave no code for shows its
  // message alone), Probe("..."). False when the sink refused a piece.
  bool write_debug(const std::function<bool(std::string_view)>& sink) const;  // a vl_json::TextSink
  std::string debug() const;

  friend bool operator==(const MediaError&, const MediaError&) = default;
};

}  // namespace vl_media
