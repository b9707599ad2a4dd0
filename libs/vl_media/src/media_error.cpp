/*
 * Builds the module's error values and turns them into text. The factories fill only the fields
 * their kind uses, and text() and write_debug() switch on the kind to choose which fields to read,
 * so a new kind needs a case in both. debug() collects into one string what write_debug() sends to
 * a sink.
 */
#include "vl_media/media_error.h"

#include "vl_json/debug_form.h"

namespace vl_media {

// Returns the default-constructed value, so the type's member defaults must keep describing this
// case.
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

// Leaves io unset, so write_debug() writes the message record instead of an error code.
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
  // Reached only if kind holds a value outside the four cases.
  return {};
}

bool MediaError::write_debug(const std::function<bool(std::string_view)>& sink) const {
  using W = vl_json::DebugWriter;
  W w(sink);
  switch (kind) {
    case Kind::FfmpegNotFound: w.unit("FfmpegNotFound"); break;
    case Kind::FfmpegFailed:
      w.record("FfmpegFailed")
          .field("status", [&](W& v) { v.text(status); })
          .field("stderr", [&](W& v) { v.text(stderr_text); })
          .end();
      break;
    case Kind::Io:
      w.one("Io", [&](W& v) {
        if (io) v.io_error(io);
        else v.record("IoError").field("message", [&](W& m) { m.text(detail); }).end();
      });
      break;
    case Kind::Probe: w.one("Probe", [&](W& v) { v.text(detail); }); break;
  }
  return w.ok();
}

std::string MediaError::debug() const {
  return vl_json::collect_debug([&](const vl_json::TextSink& sink) { write_debug(sink); });
}

}  // namespace vl_media
