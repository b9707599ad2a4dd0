#pragma once
// The one error of the project model and its package files.

#include "vl_json/error.h"
#include "vl_recording/file_error.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace vl_project {

struct Error {
  // A file that could not be read or written, or whose JSON did not read: the recording
  // folder's own file error kinds, shared so that its errors pass through unchanged.
  using Io = vl_recording::FileError::Io;
  using Json = vl_recording::FileError::Json;
  struct NotAPackage {
    std::filesystem::path path;
    friend bool operator==(const NotAPackage&, const NotAPackage&) = default;
  };
  struct UnsupportedVersion {
    std::string version;
    friend bool operator==(const UnsupportedVersion&, const UnsupportedVersion&) = default;
  };
  struct SuperJson {
    std::string text;
    friend bool operator==(const SuperJson&, const SuperJson&) = default;
  };
  struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };

  std::variant<Io, Json, NotAPackage, UnsupportedVersion, SuperJson, Cancelled> kind;

  static Error io_at(const std::filesystem::path& path, std::error_code source) { return {Io{path, source}}; }
  static Error json_in(const std::filesystem::path& path, vl_json::Error source) {
    return {Json{path, std::move(source)}};
  }
  // The same Io or Json error.
  static Error from(vl_recording::FileError e) {
    return std::visit([](auto&& kind) { return Error{std::move(kind)}; }, std::move(e.kind));
  }

  // "I/O error at <path>: <system text>", "JSON error in <path>: <reader text>",
  // "not a project package: <path>", "unsupported project version <v>", "superjson: <text>",
  // "cancelled". Paths that are not valid UTF-8 show U+FFFD in place of the bad bytes.
  std::string fmt() const;
  // The diagnostic form: Io { path: "...", source: IoError { ... } }, Json { ... },
  // NotAPackage("..."), UnsupportedVersion("..."), SuperJson("..."), Cancelled. False when the
  // sink refused a piece.
  bool write_debug(const vl_json::TextSink& sink) const;
  void write_debug(vl_json::DebugWriter& w) const;
  std::string debug() const;

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(kind);
  }
  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace vl_project
