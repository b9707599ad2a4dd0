#include "vl_recording/error.h"

#include "vl_core/overloaded.h"
#include "vl_core/path_text.h"

namespace vl_recording {

std::string RecordingError::fmt() const {
  using E = RecordingError;
  return std::visit(
      vl::Overloaded{
          [](const E::Unsupported&) { return std::string("recording is not supported on this platform"); },
          [](const E::MissingPermission& e) { return "missing permission: " + std::string(e.permission); },
          [](const E::FfmpegNotFound&) {
            return std::string(
                "ffmpeg not found. Install it (brew install ffmpeg / winget install ffmpeg) or set "
                "VL_FFMPEG=/path/to/ffmpeg");
          },
          [](const E::InvalidConfig& e) { return "invalid configuration: " + e.message; },
          [](const E::OutputExists& e) { return "output directory already exists and is not empty: " + vl::path_text(e.path); },
          [](const E::Capture& e) { return "capture: " + e.message; },
          [](const E::Audio& e) { return "audio: " + e.message; },
          [](const E::Io& e) { return FileError::fmt(e); },
          [](const E::Json& e) { return "JSON: " + e.source.text(); },
          [](const E::File& e) { return e.source.fmt(); },
      },
      kind);
}

bool RecordingError::write_debug(const vl_json::TextSink& sink) const {
  using E = RecordingError;
  using W = vl_json::DebugWriter;
  W w(sink);
  auto text = [](std::string_view t) { return [t](W& v) { v.text(t); }; };
  std::visit(vl::Overloaded{
                 [&](const E::Unsupported&) { w.unit("Unsupported"); },
                 [&](const E::MissingPermission& e) { w.one("PermissionDenied", text(e.permission)); },
                 [&](const E::FfmpegNotFound&) { w.unit("FfmpegNotFound"); },
                 [&](const E::InvalidConfig& e) { w.one("InvalidConfig", text(e.message)); },
                 [&](const E::OutputExists& e) { w.one("OutputExists", [&](W& v) { v.path(e.path); }); },
                 [&](const E::Capture& e) { w.one("Capture", text(e.message)); },
                 [&](const E::Audio& e) { w.one("Audio", text(e.message)); },
                 [&](const E::Io& e) { FileError::write_debug(w, e); },
                 [&](const E::Json& e) { w.one("Json", [&](W& v) { v.json_error(e.source); }); },
                 [&](const E::File& e) {
                   w.one("Project", [&](W& v) {
                     std::visit([&](const auto& kind) { FileError::write_debug(v, kind); }, e.source.kind);
                   });
                 },
             },
             kind);
  return w.ok();
}

std::string RecordingError::debug() const {
  return vl_json::collect_debug([&](const vl_json::TextSink& sink) { write_debug(sink); });
}

}  // namespace vl_recording
