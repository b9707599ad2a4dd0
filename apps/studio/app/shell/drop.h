#pragma once
// Files dragged onto the window: the hover text that says what a drop would do, and the
// sorting of dropped files into an open request, an append request and My voice recordings.

#include "app/shell/editor.h"
#include "ui/disk_writer.h"
#include "vl_services/my_voice.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImDrawList;

namespace vorelle::panels {
struct SampleRecorder;
}

namespace vorelle::shell {

// What the drop step knows of the current screen.
struct DropContext {
  bool editor_shown = false;
  bool my_voice_open = false;
  bool recording = false;  // drops are ignored while a recording runs
};

// The package test of a folder: a folder (not a link) holding a regular file project.json.
using PackageTest = std::function<bool(const std::filesystem::path&)>;

struct DropTargets {
  std::optional<std::filesystem::path> open;
  std::optional<std::filesystem::path> append;
  std::vector<std::filesystem::path> my_voice;
};

using vl_services::my_voice::is_audio_file;

DropTargets sort_drops(const std::vector<std::filesystem::path>& dropped, const DropContext& c,
                       const PackageTest& is_package);
// The overlay's message for the hovered paths (none: nothing hovered); `small` is set for the
// refusal, which is drawn at 14 px rather than 16.
std::optional<std::string> hover_text(const std::vector<std::filesystem::path>& hovered, const DropContext& c,
                                      const PackageTest& is_package, bool* small = nullptr);
void draw_drop_overlay(ImDrawList* painter, float width, float height, const std::string& text, bool small);

// Copies dropped recordings into the My voice folder ("dropped-<HHMMSSmmm>-<name>") and adds
// them to the form once they decode; the decoder gives the number of 16 kHz mono samples or
// the error text. The disk writer makes the copies (and removes one that does not decode):
// each is decoded and listed in the frame that sees its copy end, through `when_written`
// (the editor's), and `form` must live as long as what that keeps.
using AudioDecoder = std::function<std::optional<std::size_t>(const std::filesystem::path&, std::string& error)>;
using WhenWritten = std::function<void(ui::DiskWriter::Handle, std::function<void(const std::optional<std::string>&)>)>;
void take_my_voice_recordings(panels::SampleRecorder& form, const std::vector<std::filesystem::path>& files,
                              const std::filesystem::path& folder, const AudioDecoder& decode,
                              const WhenWritten& when_written);

}  // namespace vorelle::shell
