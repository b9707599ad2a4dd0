#pragma once
// The one error of the recording engine. Its only behaviour is its one-line text, which the
// recording controls show and the recording log records.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "vl_json/error.h"
#include "vl_recording/file_error.h"

namespace vl_recording {

struct RecordingError {
  struct Unsupported {
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
  };
  struct MissingPermission {
    std::string_view permission;  // a constant text chosen where the error is raised
    friend bool operator==(const MissingPermission&, const MissingPermission&) = default;
  };
  struct FfmpegNotFound {
    friend bool operator==(const FfmpegNotFound&, const FfmpegNotFound&) = default;
  };
  struct InvalidConfig {
    std::string message;
    friend bool operator==(const InvalidConfig&, const InvalidConfig&) = default;
  };
  struct OutputExists {
    std::filesystem::path path;
    friend bool operator==(const OutputExists&, const OutputExists&) = default;
  };
  struct Capture {
    std::string message;
    friend bool operator==(const Capture&, const Capture&) = default;
  };
  struct Audio {
    std::string message;
    friend bool operator==(const Audio&, const Audio&) = default;
  };
  using Io = FileError::Io;  // "I/O error at <path>: <system text>"
  struct Json {
    vl_json::Error source;
    friend bool operator==(const Json&, const Json&) = default;
  };
  struct File {
    FileError source;
    friend bool operator==(const File&, const File&) = default;
  };

  std::variant<Unsupported, MissingPermission, FfmpegNotFound, InvalidConfig, OutputExists, Capture, Audio, Io, Json,
               File>
      kind;

  static RecordingError json(vl_json::Error source) { return {Json{std::move(source)}}; }
  static RecordingError invalid_config(std::string message) { return {InvalidConfig{std::move(message)}}; }
  static RecordingError capture(std::string message) { return {Capture{std::move(message)}}; }
  static RecordingError audio(std::string message) { return {Audio{std::move(message)}}; }
  static RecordingError io_at(std::filesystem::path path, std::error_code source) {
    return {Io{std::move(path), source}};
  }

  // One line, no line break: "invalid configuration: no display", "capture: ...",
  // "I/O error at <path>: <system text>", a file error's own text, ...
  std::string fmt() const;
  // The diagnostic form, under the names Unsupported, PermissionDenied("..."), FfmpegNotFound,
  // InvalidConfig, OutputExists, Capture, Audio, Io { path, source }, Json(Error(...)), and
  // Project(...) for the package's file errors (`File`), written as the package error writes
  // them. False when the sink refused a piece.
  bool write_debug(const vl_json::TextSink& sink) const;
  std::string debug() const;

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(kind);
  }
  friend bool operator==(const RecordingError&, const RecordingError&) = default;
};

}  // namespace vl_recording
