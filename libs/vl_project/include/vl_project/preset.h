#pragma once
// Presets: named copies of a project's configuration, each a folder "<name>.vorellepreset"
// (foreign ones "<name>.roverirevezepreset") in the user's presets folder, holding the
// description meta.json and an optional "assets" folder.

#include "vl_core/result.h"
#include "vl_project/config.h"
#include "vl_project/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vl_project::preset {

// The application that wrote a description; read from {"version": ...} (other keys dropped)
// or from the one-element array [version].
struct AppInfo {
  std::string version;
  friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

struct PresetMeta {
  std::string version;  // of the description format: "4.0.0"
  AppInfo app;
  Config project_config;
  std::optional<std::string> name;  // none: the folder's stem is shown
  vl_json::Object extra;
  friend bool operator==(const PresetMeta&, const PresetMeta&) = default;
};

struct Preset {
  PresetMeta description;
  std::filesystem::path folder;
  // Set when a foreign description's settings did not read: the reader's message. Such a preset
  // holds the default configuration in their place; it is listed, but never applied.
  std::optional<std::string> config_error;
  friend bool operator==(const Preset&, const Preset&) = default;
};

// How a description in the program's own layout is read: from the file's text (failures name
// their line and column, a key given twice is refused) or from its parsed value (no position;
// a key given twice keeps its last value). A foreign description's configuration is written
// for reading back in the package's form, or in the in-memory form (WriteForm::Memory).
enum class DescriptionRead : std::uint8_t { FromText, FromValue };

// The texts of the rename's refusals, as the error of an Io failure.
enum class PresetErrc { EmptyName = 1, NameTaken };
std::error_code make_error_code(PresetErrc e);

// "Vorelle Presets" in the user's documents folder (vl::documents_dir); none without a home.
// Nothing is created or tested.
std::optional<std::filesystem::path> presets_dir();

// The preset of a folder. A description without "app" is foreign: its configuration (grouped,
// or flat and migrated) becomes a native description first. Whatever crop it holds, the preset
// read has none.
vl::Result<Preset, Error> read_preset(const std::filesystem::path& folder,
                                      DescriptionRead how = DescriptionRead::FromText);
// The file text of a description: version, app, projectConfig, name (when set), kept keys.
std::string description_text(const PresetMeta& description);

// Every preset of the folder that reads, by display name lower-cased (equal names keep the
// listing's order). A folder that cannot be listed gives none.
std::vector<Preset> list_presets(const std::filesystem::path& presets_folder);
std::string preset_name(const Preset& preset);
// True when a listed preset's display name or folder stem equals the sanitised name, ASCII
// letters compared without case.
bool preset_exists(const std::filesystem::path& presets_folder, std::string_view wanted);
std::filesystem::path preset_path(const std::filesystem::path& presets_folder, std::string_view name);

// Names the preset anew: rewrites its meta.json, then renames its folder (keeping its
// extension). The record follows.
vl::Result<void, Error> rename_preset(Preset& preset, std::string_view new_name);
vl::Result<void, Error> delete_preset(Preset preset);
// Applies the preset: the project's configuration becomes the preset's except its crop group,
// then the files of the preset's "assets" folder are copied into the package's (sub-folders
// are not). The first file that does not copy is the error; the configuration stays applied.
vl::Result<void, Error> copy_preset_assets(const Preset& preset, Config& config,
                                           const std::filesystem::path& package_folder);
// Its two halves: the configuration, and the files (for a caller that copies them elsewhere
// first, a writer off its own thread, and applies the look that names them after).
void apply_preset_config(const Preset& preset, Config& config);
vl::Result<void, Error> copy_preset_files(const Preset& preset, const std::filesystem::path& package_folder);
// Copies every entry of `from` that is not a folder into `to` under its own name, replacing
// what is there; the first failure (listing, or one file) is the error, at that path.
vl::Result<void, Error> copy_files_flat(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vl_project::preset

template <>
struct std::is_error_code_enum<vl_project::preset::PresetErrc> : std::true_type {};

namespace vl_json {

template <>
struct RecordSpec<vl_project::preset::AppInfo> {
  static constexpr std::string_view name = "AppInfo";
  static constexpr auto fields = vl_json::Fields{required("version", &vl_project::preset::AppInfo::version)};
};

template <>
struct RecordSpec<vl_project::preset::PresetMeta> {
  using R = vl_project::preset::PresetMeta;
  static constexpr std::string_view name = "PresetMeta";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("version", &R::version),
      required("app", &R::app),
      required("projectConfig", &R::project_config),
      optional("name", &R::name).omitted_when_absent(),
  };
};

}  // namespace vl_json
