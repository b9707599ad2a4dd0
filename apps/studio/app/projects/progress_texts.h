#pragma once
// The words of the opening screen: what is being made, how far it is, how long it may take.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vorelle::projects {

enum class OpeningKind { Template, Loom, AddingVideo, AppendingProject, Video, Project };

// The kind of work for the path being opened (`appending`: the appender's screen).
OpeningKind opening_kind(const std::filesystem::path& path, bool appending);

struct OpeningTexts {
  std::string title, note, source;
};
OpeningTexts opening_texts(const std::filesystem::path& path, OpeningKind kind);

// The detail line for `done` of `total` in the worker's unit for that kind.
std::string detail_text(OpeningKind kind, std::uint64_t done, std::uint64_t total);
// "30s" under a minute (at least 1), else whole minutes rounded up, " min".
std::string duration_text(std::uint64_t ms);
// "Cancelling…", "About …s left" / "About … min left", or "Estimating…".
std::string time_text(bool cancelling, double fraction, double elapsed_s);

}  // namespace vorelle::projects
