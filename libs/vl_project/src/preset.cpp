/*
 * Reads, lists, names, renames, deletes and applies presets, each a folder with a meta.json and
 * optionally an "assets" folder. Reading accepts two kinds of description, told apart by the "app"
 * key: one that has it is read directly, one without it is first rebuilt into the native shape, so
 * that a single record type serves the rest of the code. Applying a preset has two halves, the
 * configuration in memory and the asset files on disk, which can be called together or apart.
 */
#include "vl_project/preset.h"

#include "grade_values.h"

#include "vl_core/ascii.h"
#include "vl_core/file_name.h"
#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/preset_order.h"

#include <algorithm>
#include <cstdlib>

namespace vl_project::preset {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kExtension = "vorellepreset";
// Listed and read like the native extension, and kept by a rename; preset_path gives new presets
// the native one.
constexpr std::string_view kForeignExtension = "roverirevezepreset";

class PresetCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "preset"; }
  std::string message(int e) const override {
    // Every value other than EmptyName gets the second text, so a new PresetErrc needs its own
    // case here.
    return static_cast<PresetErrc>(e) == PresetErrc::EmptyName ? "empty preset name"
                                                               : "a preset with this name already exists";
  }
};

// A name's extension without its full stop; ".x" and ".." have none (the path rules).
std::string extension_of(const fs::path& p) {
  const std::string ext = p.filename().extension().native();
  return ext.empty() ? std::string() : ext.substr(1);
}

std::string stem_text(const fs::path& folder) { return vl::unicode::to_valid_utf8(folder.filename().stem().native()); }

// The configuration of a foreign description: grouped when it has an "audio" group, else read
// as a version 3 project's flat one and migrated; the default when either fails, with the
// reader's message.
struct ForeignConfig {
  Config config;
  // When set, `config` holds the defaults and this says why.
  std::optional<std::string> error;
};

ForeignConfig foreign_config(const vl_json::Value* project_config) {
  // A missing configuration becomes an empty object, which has no "audio" group and so takes the
  // flat route below.
  const vl_json::Value config = project_config ? vl_json::value_clone(*project_config) : vl_json::Value(vl_json::Object());
  if (config.is_object() && config.find("audio")) {
    auto grouped = read_grouped_config(config);
    if (!grouped) return {Config::defaults(), grouped.error().text()};
    return {std::move(*grouped), std::nullopt};
  }
  constexpr std::string_view kDate = "2020-01-01T00:00:00.000Z";
  // Wraps the flat configuration in just enough of a project for read_project. No "version" is
  // given, so detect_project_version decides from the configuration: "recordingCrop" gives 3.0.0,
  // otherwise "crop" gives 4.0.0, and neither gives 3.0.0. Only the resulting config is kept, so
  // the id, name and dates here never reach the preset.
  vl_json::Object document{{"id", "x"},
                        {"name", "x"},
                        {"createdAt", kDate},
                        {"updatedAt", kDate},
                        {"lastSavedAt", kDate},
                        {"config", config},
                        {"scenes", vl_json::Array{}}};
  auto project = read_project(vl_json::Value(std::move(document)));
  if (!project) {
    const Error& e = project.error();
    // A JSON failure hands on its bare text; other kinds, such as an unsupported version, are
    // formatted whole.
    return {Config::defaults(), e.is<Error::SuperJson>() ? std::get<Error::SuperJson>(e.kind).text : e.fmt()};
  }
  return {std::move(project->config), std::nullopt};
}

vl_json::Value native_description_of(const vl_json::Object& foreign, const Config& config, vl_json::WriteForm form) {
  const vl_json::Value* version = foreign.get("version");
  const vl_json::Value* name = foreign.get("name");
  vl_json::Object native;
  native.insert("name", name ? vl_json::value_clone(*name) : vl_json::Value());
  native.insert("version", "4.0.0");
  // The foreign version moves under "app", since "version" now states the native format: "2.1"
  // becomes the app's version "2.1", while a missing one or a number becomes "unknown".
  native.insert("app", vl_json::Object{{"version", version && version->is_string() ? *version : vl_json::Value("unknown")}});
  native.insert("projectConfig", write_config(config, form));
  return vl_json::Value(std::move(native));
}

}  // namespace

std::error_code make_error_code(PresetErrc e) {
  // Error codes compare their category by address, so all of them must share this one object,
  // which lives until the program ends.
  static const PresetCategory category;
  return {static_cast<int>(e), category};
}

// Gives the path only: the folder may not exist yet, and there is none when the documents folder
// is unknown.
std::optional<fs::path> presets_dir() {
  const std::optional<fs::path> documents = vl::documents_dir();
  if (!documents) return std::nullopt;
  return *documents / "Vorelle Presets";
}

vl::Result<Preset, Error> read_preset(const fs::path& folder, DescriptionRead how) {
  const fs::path file = folder / "meta.json";
  auto bytes = read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto envelope = read_envelope(*bytes);
  if (!envelope) return vl::Err(Error::json_in(file, std::move(envelope).error()));
  const vl_json::Object empty;
  // A description that is no object counts as an empty one. It then lacks "app" and goes the
  // foreign way, ending with a default configuration or one migrated from nothing.
  const vl_json::Object& described = envelope->json.is_object() ? envelope->json.as_object() : empty;
  vl::Result<PresetMeta, vl_json::Error> description = vl::Err(vl_json::Error{});
  // A foreign configuration that does not read does not fail the preset: it opens with the
  // defaults, and the reason travels along in the result.
  std::optional<std::string> config_error;
  if (!described.contains("app")) {
    ForeignConfig foreign = foreign_config(described.get("projectConfig"));
    config_error = std::move(foreign.error);
    const vl_json::WriteForm form = how == DescriptionRead::FromValue ? vl_json::WriteForm::Memory : vl_json::WriteForm::Package;
    description = vl_json::read_record<PresetMeta>(native_description_of(described, foreign.config, form));
  } else if (how == DescriptionRead::FromValue) {
    description = vl_json::read_record<PresetMeta>(envelope->json);
  } else {
    auto native = vl_json::read_envelope<PresetMeta>(*bytes);  // from the text: a key given twice is refused
    if (native) description = std::move(native->json);
    else description = vl::Err(std::move(native).error());
  }
  if (!description) return vl::Err(Error::json_in(file, std::move(description).error()));
  // A preset never carries a crop: it belongs to the recording it was made from.
  description->project_config.crop = CropConfig{};
  description->project_config.camera.crop01.reset();
  return Preset{std::move(*description), folder, std::move(config_error)};
}

std::string description_text(const PresetMeta& description) {
  vl_json::Value document = vl_json::write_record(description);
  if (vl_json::Value* config = document.as_object().get("projectConfig")) fill_unwritable_grade_elements(*config);
  return package_file_bytes(std::move(document), PackageFile::Plain);
}

// Presets that do not read are left out without a word, and a folder that cannot be listed gives
// an empty or shortened list.
std::vector<Preset> list_presets(const fs::path& presets_folder) {
  std::vector<Preset> presets;
  std::error_code ec;
  for (auto it = fs::directory_iterator(presets_folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string ext = extension_of(it->path());
    if (ext != kExtension && ext != kForeignExtension) continue;
    if (auto preset = read_preset(it->path())) presets.push_back(std::move(*preset));
  }
  std::vector<std::pair<std::string, Preset>> named;
  named.reserve(presets.size());
  // The name is worked out once for each preset, not at every comparison. std::move is only a cast
  // here, so preset_name still sees the whole preset before the pair takes it over.
  for (Preset& p : presets) named.emplace_back(preset_name(p), std::move(p));
  // Stable, so presets with equal display names keep the order of the listing.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return display_name_less(a.first, b.first); });
  presets.clear();
  for (auto& [name, p] : named) presets.push_back(std::move(p));
  return presets;
}

std::string preset_name(const Preset& preset) {
  if (preset.description.name) return *preset.description.name;
  return stem_text(preset.folder);
}

// A name is taken when it matches either the described name or the folder's stem, as the two may
// differ: a folder "Warm" described as "Cold" blocks both. Case is ignored for ASCII letters only.
// The wanted name is sanitized first, to compare what would really be stored.
bool preset_exists(const fs::path& presets_folder, std::string_view wanted) {
  const std::string name = vl::sanitize_file_name(wanted, vl::kPresetFileName);
  for (const Preset& p : list_presets(presets_folder))
    if (vl::equal_ignoring_ascii_case(preset_name(p), name) || vl::equal_ignoring_ascii_case(stem_text(p.folder), name)) return true;
  return false;
}

fs::path preset_path(const fs::path& presets_folder, std::string_view name) {
  return presets_folder / (vl::sanitize_file_name(name, vl::kPresetFileName) + "." + std::string(kExtension));
}

// Changes the described name and the folder name together. `preset.folder` follows only after the
// move has succeeded, so it keeps pointing at the folder on disk.
vl::Result<void, Error> rename_preset(Preset& preset, std::string_view new_name) {
  const std::string name = vl::sanitize_file_name(new_name, vl::kPresetFileName);
  if (name.empty()) return vl::Err(Error::io_at(preset.folder, PresetErrc::EmptyName));
  std::string ext = extension_of(preset.folder);
  // A foreign preset keeps its extension; only a missing or unprintable one is replaced by the
  // native one.
  if (ext.empty() || !vl::unicode::is_valid_utf8(ext)) ext = kExtension;
  const fs::path target = preset.folder.parent_path() / (name + "." + ext);
  // The new name may give the same path, for instance when only the description differed from the
  // folder. Then the name check is skipped, as it would find the preset itself, and only meta.json
  // is written.
  const bool moves = target != preset.folder;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken, and so does a
  // path whose state cannot be read.
  if (moves && fs::symlink_status(target, ec).type() != fs::file_type::not_found)
    return vl::Err(Error::io_at(target, PresetErrc::NameTaken));

  preset.description.name = name;
  if (auto ok = package::write_atomically(preset.folder / "meta.json", description_text(preset.description)); !ok)
    return ok;
  if (!moves) return {};
  fs::rename(preset.folder, target, ec);
  if (ec) return vl::Err(Error::io_at(preset.folder, ec));
  preset.folder = target;
  return {};
}

vl::Result<void, Error> delete_preset(Preset preset) {
  std::error_code ec;
  // A folder that is already gone is no error for remove_all, so deleting it again succeeds.
  fs::remove_all(preset.folder, ec);
  if (ec) return vl::Err(Error::io_at(preset.folder, ec));
  return {};
}

// The configuration comes first and stays applied when copying the files fails.
vl::Result<void, Error> copy_preset_assets(const Preset& preset, Config& config, const fs::path& package_folder) {
  apply_preset_config(preset, config);
  return copy_preset_files(preset, package_folder);
}

void apply_preset_config(const Preset& preset, Config& config) {
  // Taken out before the assignment overwrites it: the crop belongs to the recording in the
  // project, and the preset's own was reset on reading. Every other setting comes from the preset,
  // camera.crop01 included.
  CropConfig crop = std::move(config.crop);
  config = preset.description.project_config.clone();
  config.crop = std::move(crop);
}

vl::Result<void, Error> copy_preset_files(const Preset& preset, const fs::path& package_folder) {
  const fs::path source = preset.folder / "assets";
  std::error_code ec;
  // A preset without assets is complete, so there is nothing to copy and no error.
  if (!fs::is_directory(source, ec)) return {};
  const fs::path target = package_folder / "assets";
  fs::create_directories(target, ec);
  if (ec) return vl::Err(Error::io_at(target, ec));
  return copy_files_flat(source, target);
}

// Copies the files directly in `from` and skips its subfolders. `to` must already exist, and files
// of the same name in it are overwritten.
vl::Result<void, Error> copy_files_flat(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  auto it = fs::directory_iterator(from, ec);
  if (ec) return vl::Err(Error::io_at(from, ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return vl::Err(Error::io_at(from, ec));
    // An entry whose kind cannot be read is not taken for a folder, so it reaches copy_file, which
    // reports the failure.
    std::error_code kind_ec;
    if (it->is_directory(kind_ec)) continue;
    // A file that does not copy is reported: without it the look would be incomplete while
    // saying it was copied.
    const fs::path target = to / it->path().filename();
    std::error_code copy_ec;
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copy_ec);
    if (copy_ec) return vl::Err(Error::io_at(target, copy_ec));
  }
  return {};
}

}  // namespace vl_project::preset
