/*
 * Carries a confirmed preset dialog from the name check to the end of its disk write.
 * confirm_preset_dialog picks a function by the dialog's mode, which checks the request at once
 * and returns an Action whose closure owns all that the later write needs. While `state.writing`
 * is filled, the waiting text and preset_dialog_written follow its handle from frame to frame; if
 * the dialog closes first, preset_written_after_close takes the handle over. The same field blocks
 * a second action, so whoever sees the end must empty it.
 */
#include "app/editor/panels/presets/preset_actions.h"
#include "app/editor/panels/presets/presets_listing.h"

#include "app/editor/config_value.h"
#include "app/editor/editor_view.h"
#include "app/editor/failure_status.h"
#include "ui/disk_writer.h"
#include "vl_core/ascii.h"
#include "vl_core/file_name.h"
#include "vl_core/unicode.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/preset.h"

#include <iterator>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorelle::presets {
namespace fs = std::filesystem;
namespace preset = vl_project::preset;
namespace {

constexpr std::string_view kDescriptionVersion = "4.0.0";
constexpr std::string_view kWriterVersion = "4.0.4-4926";
constexpr std::string_view kNoName = "Give the preset a name.";

// What the disk writer is to do for a confirmed dialog, and the status once it is done.
struct Action {
  // For a rename this is the folder as it was before the new name.
  std::string file;  // the writer's key
  ui::DiskWriter::Write write;
  std::string done;
};
using Outcome = vl::Result<Action, std::string>;  // the action, or why there is none

std::string taken_text(const std::string& name) { return "A preset called \u201c" + name + "\u201d already exists."; }

// The presets folder exists first: the text of why it could not be made is the failure.
std::optional<std::string> make_presets_folder(const fs::path& presets) {
  std::error_code ec;
  // A folder that is already there is no error, so each action can call this before its own work.
  fs::create_directories(presets, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

Outcome save_new(const editor::EditorView& view, const fs::path& presets, const std::string& wanted) {
  // The sanitized name, not the typed one, is checked, becomes the folder and is shown in the
  // status; input that sanitizes to nothing is refused.
  const std::string name = vl::sanitize_file_name(wanted, vl::kPresetFileName);
  if (name.empty()) return vl::Err(std::string(kNoName));
  if (preset::preset_exists(presets, name)) return vl::Err(taken_text(name));

  std::error_code ec;
  const fs::path source_assets = view.session.package.folder / "assets";
  // With the error code overload, an assets folder that is missing or cannot be examined counts as
  // none instead of throwing.
  const bool has_assets = fs::is_directory(source_assets, ec);
  const fs::path folder = preset::preset_path(presets, name);
  // The bytes are made before the closure, so the write does not touch the view or the project,
  // which may change in the meantime.
  auto text = new_preset_description(view.project().config, name);
  if (!text) return vl::Err(text.error().fmt());
  auto write = [presets, folder, text = std::move(*text), has_assets, source_assets]() -> std::optional<std::string> {
    if (auto failed = make_presets_folder(presets)) return failed;
    std::error_code made;
    // Creates the preset's own folder too, as the parent, so meta.json has a place to go.
    fs::create_directories(folder / "assets", made);
    if (made) return vl_project::Error::io_at(folder, made).fmt();
    if (auto written = vl_project::write_file(folder / "meta.json", text); !written) {
      // An I/O failure is told with the preset's folder as its path; other kinds of error keep
      // their own text.
      const auto* io = std::get_if<vl_project::Error::Io>(&written.error().kind);
      return io ? vl_project::Error::io_at(folder, io->source).fmt() : written.error().fmt();
    }
    if (has_assets) {
      if (auto copied = preset::copy_files_flat(source_assets, folder / "assets"); !copied) return copied.error().fmt();
    }
    return std::nullopt;
  };
  return Action{folder.string(), std::move(write), "Saved preset " + name};
}

Outcome rename_at(const fs::path& presets, const fs::path& folder, const std::string& wanted) {
  auto read = preset::read_preset(folder);
  if (!read) return vl::Err(read.error().fmt());
  const std::string name = vl::sanitize_file_name(wanted, vl::kPresetFileName);
  if (name.empty()) return vl::Err(std::string(kNoName));
  // Its own name in another case is no clash: the rename routine decides about the folder.
  if (!vl::equal_ignoring_ascii_case(name, preset::preset_name(*read)) && preset::preset_exists(presets, name))
    return vl::Err(taken_text(name));
  // Captures of a non-mutable lambda are const; held through a shared pointer, the preset itself
  // stays modifiable when the write runs.
  auto write = [presets, name, p = std::make_shared<preset::Preset>(std::move(*read))]() -> std::optional<std::string> {
    if (auto failed = make_presets_folder(presets)) return failed;
    if (auto renamed = preset::rename_preset(*p, name); !renamed) return renamed.error().fmt();
    return std::nullopt;
  };
  return Action{folder.string(), std::move(write), "Renamed preset to " + name};
}

Outcome delete_at(const fs::path& presets, const fs::path& folder) {
  auto read = preset::read_preset(folder);
  if (!read) return vl::Err(read.error().fmt());
  // Copied out before the preset moves into the closure, because the status text still needs it.
  const std::string name = preset::preset_name(*read);
  auto write = [presets, p = std::make_shared<preset::Preset>(std::move(*read))]() -> std::optional<std::string> {
    if (auto failed = make_presets_folder(presets)) return failed;
    // The move may leave the shared preset emptied, so this closure is good for one run.
    if (auto removed = preset::delete_preset(std::move(*p)); !removed) return removed.error().fmt();
    return std::nullopt;
  };
  return Action{folder.string(), std::move(write), "Deleted preset " + name};
}

}  // namespace

vl::Result<std::string, vl_project::Error> new_preset_description(const vl_project::Config& config,
                                                                  std::string_view name) {
  // Works on a clone, so resetting the crop leaves the open project's configuration alone.
  vl_project::Config look = config.clone();
  look.crop = vl_project::CropConfig{};  // a preset never carries the recording's crop
  auto project_config = editor::config_to_value(look);
  // A conversion failure is wrapped as a project error, so callers handle one error type for both
  // this step and the packaging.
  if (!project_config) return vl::Err(vl_project::Error{vl_project::Error::SuperJson{project_config.error().text()}});
  vl_json::Object description;
  description.insert("version", vl_json::Value(std::string(kDescriptionVersion)));
  description.insert("app", vl_json::Value(vl_json::Object{{"version", vl_json::Value(std::string(kWriterVersion))}}));
  description.insert("projectConfig", std::move(*project_config));
  description.insert("name", vl_json::Value(std::string(name)));
  return vl_project::package_file_bytes(vl_json::Value(std::move(description)), vl_project::PackageFile::Plain);
}

void confirm_preset_dialog(const editor::EditorView& view, PresetDialog& state) {
  if (state.writing) return;  // one action at a time: the dialog waits for the one confirmed
  const std::optional<fs::path> presets = preset::presets_dir();
  if (!presets) {
    state.error = "no home folder";
    return;
  }
  // The last branch takes whatever mode the first two do not: a new mode with a `folder` member
  // would compile and be deleted here unless it gets its own branch.
  Outcome outcome = std::visit(
      [&](const auto& mode) -> Outcome {
        using M = std::decay_t<decltype(mode)>;
        if constexpr (std::is_same_v<M, SaveAsPreset>) return save_new(view, *presets, state.name);
        else if constexpr (std::is_same_v<M, RenamePreset>) return rename_at(*presets, mode.folder, state.name);
        else return delete_at(*presets, mode.folder);
      },
      state.mode);
  if (!outcome) {
    state.error = outcome.error();
    return;
  }
  // The disk writer does it: the window goes on while the disk takes it. Whatever came of it,
  // the menu lists the folder again.
  auto write = [write = std::move(outcome->write)] {
    // The write runs before the change is noted, so a listing made in answer to the note finds its
    // result.
    std::optional<std::string> error = write();
    note_presets_changed();
    return error;
  };
  // The clock value stored here is the start from which preset_dialog_waiting_text counts its
  // second.
  state.writing = PresetWrite{ui::disk_writer().submit("preset " + outcome->file, std::move(write)),
                              std::move(outcome->done), view.clock()};
}

std::optional<std::string> preset_dialog_waiting_text(const editor::EditorView& view, const PresetDialog& state,
                                                      std::chrono::steady_clock::duration& due) {
  constexpr auto kToldAfter = std::chrono::seconds(1);
  // Indexed by the mode's position in PresetDialogMode, so the order must match the variant's; the
  // assertion below checks only the count.
  constexpr const char* kWaiting[] = {"Saving\u2026", "Renaming\u2026", "Deleting\u2026"};
  static_assert(std::size(kWaiting) == std::variant_size_v<PresetDialogMode>);
  // Zero tells the caller that no later frame is needed for the text. At 0.3 s into a write `due`
  // becomes 0.7 s and nothing is shown; from 1 s on the text is returned and `due` stays zero.
  due = {};
  if (!state.writing || state.writing->handle.ended()) return std::nullopt;
  const auto took = view.clock() - state.writing->since;
  if (took < kToldAfter) {
    due = kToldAfter - took;
    return std::nullopt;
  }
  return std::string(kWaiting[state.mode.index()]);
}

bool preset_dialog_written(const editor::EditorView& view, PresetDialog& state) {
  if (!state.writing || !state.writing->handle.ended()) return false;
  // Emptied before the result is looked at: after a failure the dialog can be confirmed again, and
  // the same end is not reported in the next frame.
  const PresetWrite ended = *std::exchange(state.writing, std::nullopt);
  if (const auto error = ended.handle.error()) {
    state.error = *error;
    return false;
  }
  view.set_status(ended.done);
  return true;
}

void preset_written_after_close(const editor::EditorView& view, PresetDialog& state) {
  // After a success seen by preset_dialog_written the field is already empty, so closing the
  // dialog does not tell the status twice.
  if (!state.writing) return;
  // The callback takes copies of the view and the text, since the dialog's state may be gone when
  // the write ends.
  view.actions.when_written(state.writing->handle, [view, done = state.writing->done](const std::optional<std::string>& error) {
    if (error) editor::set_failure_status(view, *error);
    else view.set_status(done);
  });
  state.writing.reset();
}

std::string folder_stem_text(const fs::path& folder) {
  // The stem drops the last extension, so a folder "Warm.look" reads "Warm". File names may hold
  // bytes that are not UTF-8, hence the conversion before the text is shown.
  return vl::unicode::to_valid_utf8(folder.filename().stem().native());
}

}  // namespace vorelle::presets
