#pragma once
// The error of reading a recording folder's files: the file could not be read, or its JSON did
// not read as the record. The project layer's error takes these two kinds as they are.

#include "vl_json/debug_form.h"
#include "vl_json/error.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace vl_recording {


struct FileError {
  struct Io {
    std::filesystem::path path;
    std::error_code source;
    friend bool operator==(const Io&, const Io&) = default;
  };
  struct Json {
    std::filesystem::path path;
    vl_json::Error source;
    friend bool operator==(const Json&, const Json&) = default;
  };

  std::variant<Io, Json> kind;

  static FileError io_at(const std::filesystem::path& path, std::error_code source) { return {Io{path, source}}; }
  static FileError json_in(const std::filesystem::path& path, vl_json::Error source) {
    return {Json{path, std::move(source)}};
  }

  // "I/O error at <path>: <system text>" or "JSON error in <path>: <reader text>". Paths that are
  // not valid UTF-8 show U+FFFD in place of the bad bytes.
  std::string fmt() const;
  static std::string fmt(const Io& e);
  static std::string fmt(const Json& e);
  // Io { path: "<path>", source: IoError { ... } }, Json { path: "<path>", source: Error(...) }.
  static void write_debug(vl_json::DebugWriter& w, const Io& e);
  static void write_debug(vl_json::DebugWriter& w, const Json& e);

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(kind);
  }
  friend bool operator==(const FileError&, const FileError&) = default;
};

}  // namespace vl_recording
