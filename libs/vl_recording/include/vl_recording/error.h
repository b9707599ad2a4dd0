#pragma once
// The error of the recording side: what failed while writing or reading a recording folder.

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace vl_recording {

struct RecordingError {
  struct Io {
    std::filesystem::path path;
    std::error_code source;
    friend bool operator==(const Io&, const Io&) = default;
  };
  struct Json {
    std::string message;
    friend bool operator==(const Json&, const Json&) = default;
  };
  struct Capture {
    std::string message;
    friend bool operator==(const Capture&, const Capture&) = default;
  };

  std::variant<Io, Json, Capture> kind;

  static RecordingError io_at(std::filesystem::path path, std::error_code source) {
    return {Io{std::move(path), source}};
  }
  static RecordingError json(std::string message) { return {Json{std::move(message)}}; }
  static RecordingError capture(std::string message) { return {Capture{std::move(message)}}; }

  // "I/O error at <path>: <system text>", "JSON: <message>", "capture: <message>".
  std::string fmt() const;

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(kind);
  }
  friend bool operator==(const RecordingError&, const RecordingError&) = default;
};

}  // namespace vl_recording
