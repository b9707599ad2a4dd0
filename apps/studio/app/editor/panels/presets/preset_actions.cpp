#include "app/editor/panels/presets/preset_actions.h"

#include "app/editor/config_value.h"
#include "app/editor/editor_view.h"
#include "vl_core/ascii.h"
#include "vl_core/file_name.h"
#include "vl_core/unicode.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/preset.h"

#include <system_error>
#include <type_traits>
#include <variant>

namespace vorelle::presets {
namespace fs = std::filesystem;
namespace preset = vl_project::preset;
namespace {

constexpr std::string_view kDescriptionVersion = "4.0.0";
constexpr std::string_view kWriterVersion = "4.0.4-4926";
constexpr std::string_view kNoName = "Give the preset a name.";

using Outcome = vl::Result<std::string, std::string>;  // the status text, or the failure

std::string taken_text(const std::string& name) { return "A preset called \u201c" + name + "\u201d already exists."; }

Outcome save_new(const editor::EditorView& view, const fs::path& presets, const std::string& wanted) {
  const std::string name = vl::sanitize_file_name(wanted, vl::kPresetFileName);
  if (name.empty()) return vl::Err(std::string(kNoName));
  if (preset::preset_exists(presets, name)) return vl::Err(taken_text(name));

  std::error_code ec;
  const fs::path source_assets = view.session.package.folder / "assets";
  const bool has_assets = fs::is_directory(source_assets, ec);
  const fs::path folder = preset::preset_path(presets, name);
  fs::create_directories(folder / "assets", ec);
  if (ec) return vl::Err(vl_project::Error::io_at(folder, ec).fmt());

  auto text = new_preset_description(view.project().config, name);
  if (!text) return vl::Err(text.error().fmt());
  if (auto written = vl_project::write_file(folder / "meta.json", *text); !written) {
    const auto* io = std::get_if<vl_project::Error::Io>(&written.error().kind);
    return vl::Err(io ? vl_project::Error::io_at(folder, io->source).fmt() : written.error().fmt());
  }
  if (has_assets) {
    if (auto copied = preset::copy_files_flat(source_assets, folder / "assets"); !copied)
      return vl::Err(copied.error().fmt());
  }
  return "Saved preset " + name;
}

Outcome rename_at(const fs::path& presets, const fs::path& folder, const std::string& wanted) {
  auto read = preset::read_preset(folder);
  if (!read) return vl::Err(read.error().fmt());
  const std::string name = vl::sanitize_file_name(wanted, vl::kPresetFileName);
  if (name.empty()) return vl::Err(std::string(kNoName));
  // Its own name in another case is no clash: the rename routine decides about the folder.
  if (!vl::equal_ignoring_ascii_case(name, preset::preset_name(*read)) && preset::preset_exists(presets, name))
    return vl::Err(taken_text(name));
  if (auto renamed = preset::rename_preset(*read, name); !renamed) return vl::Err(renamed.error().fmt());
  return "Renamed preset to " + name;
}

Outcome delete_at(const fs::path& folder) {
  auto read = preset::read_preset(folder);
  if (!read) return vl::Err(read.error().fmt());
  const std::string name = preset::preset_name(*read);
  if (auto removed = preset::delete_preset(std::move(*read)); !removed) return vl::Err(removed.error().fmt());
  return "Deleted preset " + name;
}

}  // namespace

vl::Result<std::string, vl_project::Error> new_preset_description(const vl_project::Config& config,
                                                                  std::string_view name) {
  vl_project::Config look = config.clone();
  look.crop = vl_project::CropConfig{};  // a preset never carries the recording's crop
  auto project_config = editor::config_to_value(look);
  if (!project_config) return vl::Err(vl_project::Error{vl_project::Error::SuperJson{project_config.error().text()}});
  vl_json::Object description;
  description.insert("version", vl_json::Value(std::string(kDescriptionVersion)));
  description.insert("app", vl_json::Value(vl_json::Object{{"version", vl_json::Value(std::string(kWriterVersion))}}));
  description.insert("projectConfig", std::move(*project_config));
  description.insert("name", vl_json::Value(std::string(name)));
  return vl_project::package_file_bytes(vl_json::Value(std::move(description)), vl_project::PackageFile::Plain);
}

bool confirm_preset_dialog(const editor::EditorView& view, PresetDialog& state) {
  const auto fail = [&](std::string why) {
    state.error = std::move(why);
    return false;
  };
  const std::optional<fs::path> presets = preset::presets_dir();
  if (!presets) return fail("no home folder");
  std::error_code ec;
  fs::create_directories(*presets, ec);
  if (ec) return fail(ec.message());

  const Outcome outcome = std::visit(
      [&](const auto& mode) -> Outcome {
        using M = std::decay_t<decltype(mode)>;
        if constexpr (std::is_same_v<M, SaveAsPreset>) return save_new(view, *presets, state.name);
        else if constexpr (std::is_same_v<M, RenamePreset>) return rename_at(*presets, mode.folder, state.name);
        else return delete_at(mode.folder);
      },
      state.mode);
  if (!outcome) return fail(outcome.error());
  view.set_status(*outcome);
  return true;
}

std::string folder_stem_text(const fs::path& folder) {
  return vl::unicode::to_valid_utf8(folder.filename().stem().native());
}

}  // namespace vorelle::presets
