#include "vl_media/media_error.h"

namespace vl_media {
namespace {

// Quotes a field for the debug form, escaping what would make it ambiguous.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace

MediaError MediaError::ffmpeg_not_found() { return MediaError{}; }

MediaError MediaError::ffmpeg_failed(std::string status, std::string stderr_text) {
  MediaError e;
  e.kind = Kind::FfmpegFailed;
  e.status = std::move(status);
  e.stderr_text = std::move(stderr_text);
  return e;
}

MediaError MediaError::io_error(std::error_code ec) {
  MediaError e;
  e.kind = Kind::Io;
  e.detail = ec.message();
  e.io = ec;
  return e;
}

MediaError MediaError::io_message(std::string message) {
  MediaError e;
  e.kind = Kind::Io;
  e.detail = std::move(message);
  return e;
}

MediaError MediaError::probe(std::string why) {
  MediaError e;
  e.kind = Kind::Probe;
  e.detail = std::move(why);
  return e;
}

std::string MediaError::text() const {
  switch (kind) {
    case Kind::FfmpegNotFound:
      return "ffmpeg not found. Install it (brew install ffmpeg) or set VL_FFMPEG=/path/to/ffmpeg";
    case Kind::FfmpegFailed: return "ffmpeg failed (" + status + "): " + stderr_text;
    case Kind::Io: return "I/O: " + detail;
    case Kind::Probe: return "probe: " + detail;
  }
  return {};
}

std::string MediaError::debug() const {
  switch (kind) {
    case Kind::FfmpegNotFound: return "FfmpegNotFound";
    case Kind::FfmpegFailed: return "FfmpegFailed { status: " + quoted(status) + ", stderr: " + quoted(stderr_text) + " }";
    case Kind::Io: return "Io(" + quoted(detail) + ")";
    case Kind::Probe: return "Probe(" + quoted(detail) + ")";
  }
  return {};
}

}  // namespace vl_media
