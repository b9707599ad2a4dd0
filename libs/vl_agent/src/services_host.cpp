/*
 * Carries out the agent's requests for presets, photos, music, imports, motion, stills and speech
 * by passing them to the services, mostly with the project or its assets folder as the target.
 * Photo and music searches fill shared lists, and the matching use calls accept only ids found in
 * those lists, so a photo search must come before its use. Music starts with the favourites
 * already listed. Failures come back as error values, with "busy" when a shared list could not be
 * reached.
 */
#include "vl_agent/services_host.h"

#include "vl_agent/motion_spans.h"
#include "vl_core/ascii.h"
#include "vl_core/unicode.h"
#include "vl_project/preset.h"
#include "vl_services/download/files.h"
#include "vl_services/host/agent_options.h"
#include "vl_services/host/media_files.h"
#include "vl_services/host/project_files.h"
#include "vl_services/host/screen_stills.h"
#include "vl_services/host/svg_picture.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/favourite_files.h"
#include "vl_services/music/jamendo.h"
#include "vl_services/music/library.h"
#include "vl_services/music/link_import.h"
#include "vl_services/preset.h"
#include "vl_services/read_aloud.h"
#include "vl_services/unsplash/photos.h"
#include "vl_session/assets/track_names.h"

#include <algorithm>
#include <system_error>

namespace vl_services::host {

namespace {

namespace fs = std::filesystem;
using vl_agent::HostResult;
using vl_json::Array;
using vl_json::Object;
using vl_json::Value;

// The error given when with() or copy_of() on a shared list returns nothing.
constexpr const char* kBusy = "busy";

// Pairs each preset's display name with its folder, so apply_preset can go from the name to the
// files. No presets folder gives an empty list.
std::vector<PresetChoice> saved_presets() {
  std::vector<PresetChoice> out;
  const auto folder = vl_project::preset::presets_dir();
  if (!folder) return out;
  for (const auto& preset : vl_project::preset::list_presets(*folder))
    out.push_back({vl_project::preset::preset_name(preset), preset.folder});
  return out;
}

// Keeps absent text apart from empty text: absent becomes null.
Value text_or_null(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// A download's progress callable: the fraction goes to the interface's repaint.
download::Notify repaint_with(const Repaint& repaint, const download::ProgressCell& progress) {
  // Both arguments are captured by reference, so the callable must not be kept beyond the
  // download. Callers pass a local progress cell that lives until the download call returns.
  return [&repaint, &progress] {
    if (repaint) repaint(progress.load());
  };
}

}  // namespace

// The names are copied before the presets are moved into the host, so the options are built from
// the same list that apply_preset searches. Presets and options are a snapshot: a preset saved
// later is not found by this host.
std::shared_ptr<ServicesHost> ServicesHost::create(const HostInputs& inputs, Repaint repaint) {
  auto presets = saved_presets();
  std::vector<std::string> names;
  for (const auto& p : presets) names.push_back(p.name);
  Value options = agent_options(inputs, names);
  return std::make_shared<ServicesHost>(std::move(presets), inputs, std::move(options), std::move(repaint),
                                        usable_favourites(music::Library::load()));
}

// A width or height of 0 is raised to 1, so the motion measurement is not handed an empty size.
ServicesHost::ServicesHost(std::vector<PresetChoice> presets, const HostInputs& inputs, Value options,
                           Repaint repaint, std::vector<music::Track> candidates)
    : presets_(std::move(presets)),
      project_folder_(inputs.project_folder),
      video_path_(inputs.video_path),
      later_videos_(inputs.later_videos),
      options_(std::move(options)),
      repaint_(std::move(repaint)),
      video_width_(std::max<std::uint32_t>(inputs.video_width, 1)),
      video_height_(std::max<std::uint32_t>(inputs.video_height, 1)),
      music_(std::move(candidates)) {}

// Returns the snapshot made by create; favorite_music changes the library but not these options.
Value ServicesHost::options() { return options_; }

// The name is matched without outer spaces and ASCII case, so " Dark " finds "dark"; with
// duplicate names the first wins. The preset is read from its folder at this point, so one removed
// since the host was created ends in an error.
HostResult<void> ServicesHost::apply_preset(std::string_view name, vl_project::Project& project) {
  const std::string_view wanted = vl::unicode::trim(name);
  const auto found = std::find_if(presets_.begin(), presets_.end(), [&](const PresetChoice& p) {
    return vl::equal_ignoring_ascii_case(p.name, wanted);
  });
  if (found == presets_.end()) return vl::Err("no preset named " + std::string(name));
  auto preset = preset::read_preset(found->folder);
  if (!preset) return vl::Err(preset.error().fmt());
  if (auto copied = vl_project::preset::copy_preset_assets(*preset, project.config, project_folder_); !copied)
    return vl::Err(copied.error().fmt());
  return {};
}

// The reply carries only what the model needs to choose; the full records stay in photos_ for
// use_photo.
HostResult<Value> ServicesHost::search_photos(std::string_view query) {
  auto found = unsplash::search(query);
  if (!found) return vl::Err(std::move(found.error()));
  Array out;
  for (const auto& photo : *found)
    out.emplace_back(Object{{"id", photo.id},
                            {"description", text_or_null(photo.description)},
                            {"author", text_or_null(photo.author)},
                            {"color", text_or_null(photo.color)}});
  // The new results replace the old list, so ids from an earlier search stop working. The reply is
  // built first because this step moves the results away. The callable returns true so that an
  // empty outcome can only mean the list was not reached.
  if (!photos_.with([&](std::vector<music::Photo>& list) { list = std::move(*found);
        return true;
      })) return vl::Err(kBusy);
  return Value(std::move(out));
}

// The lookup has two levels: an empty outer result means the list was busy, an empty inner one
// means the id is not in it.
HostResult<Value> ServicesHost::use_photo(std::string_view id) {
  const auto chosen = photos_.copy_of(id);
  if (!chosen) return vl::Err(kBusy);
  if (!*chosen) return vl::Err("search_photos first: that id is not in the last results");
  download::ProgressCell progress{0.0f};
  auto saved = unsplash::download_photo(**chosen, assets_folder(), &progress, repaint_with(repaint_, progress));
  if (!saved) return vl::Err(std::move(saved.error()));
  Value photo = unsplash::photo_value(saved->first, saved->second);
  const std::string credit = unsplash::credit(photo);
  // The credit travels inside the photo record; use_photo_tool takes it out again before storing
  // the background.
  photo.as_object().insert("credit", credit);
  return photo;
}

HostResult<Value> ServicesHost::search_music(std::string_view query, bool instrumental) {
  auto found = music::search_jamendo(query, 1, instrumental, false);
  if (!found) return vl::Err(std::move(found.error()));
  Array out;
  for (const auto& track : found->results) out.push_back(track_entry(track));
  // Unlike photos, music results are added to the list, so favourites and earlier finds stay
  // usable. With ids 5 and 7 listed, a search that finds 7 and 9 leaves 5, 7 and 9, while the
  // reply still names both finds.
  const bool kept = bool(music_.with([&](std::vector<music::Track>& list) {
    for (auto& track : found->results) {
      const bool known = std::any_of(list.begin(), list.end(), [&](const music::Track& t) { return t.id == track.id; });
      if (!known) list.push_back(track);
    }
    return true;
  }));
  if (!kept) return vl::Err(kBusy);
  return Value(std::move(out));
}

HostResult<Value> ServicesHost::use_music(std::string_view id) {
  const auto chosen = music_.copy_of(id);
  if (!chosen) return vl::Err(kBusy);
  if (!*chosen) return vl::Err("that id is not in get_options favoriteMusic or a search_music result");
  const music::Track& track = **chosen;
  download::ProgressCell progress{0.0f};
  // A track of kind Own is added from its favourite file without progress reports; each other kind
  // is downloaded.
  auto saved = track.kind == music::TrackKind::Own
                   ? music::add_favourite_file(track, assets_folder())
                   : music::download_jamendo_track(track, assets_folder(), &progress, repaint_with(repaint_, progress));
  if (!saved) return vl::Err(std::move(saved.error()));
  // Looked up by the saved file name, so it has to follow the save; a track without a credit gives
  // null.
  const auto credit = music::read_credit(assets_folder(), *saved);
  return Value(Object{{"fileName", *saved},
                      {"name", track.name},
                      {"artist", track.artist},
                      {"credit", credit ? Value(music::credit_line(*credit)) : Value()}});
}

// Tries three meanings of the name in turn: a file offered in the options, the id of a known
// track, then a file in the assets folder. The first match decides, so the order matters when a
// name fits more than one.
HostResult<Value> ServicesHost::favorite_music(std::string_view requested, bool favorite) {
  music::Library library = music::Library::load();
  const std::string name(vl::unicode::trim(requested));
  std::vector<std::string> offered;
  // Entries without a text "track" are skipped, since there is no file name to compare.
  if (const Value* list = options_.find("music"); list && list->is_array())
    for (const Value& entry : list->as_array())
      if (const Value* track = entry.find("track"); track && track->is_string())
        offered.emplace_back(track->as_string());
  // Works on a copy joined with the library's recent tracks, so a recent track can be marked by id
  // even if no search in this session found it.
  auto known = music_.with([&](std::vector<music::Track>& list) {
    std::vector<music::Track> copy = list;
    copy.insert(copy.end(), library.recent.begin(), library.recent.end());
    return copy;
  });
  if (!known) return vl::Err(kBusy);

  auto answer = [&](std::string answered) { return Value(Object{{"name", std::move(answered)}, {"favorite", favorite}}); };
  // Comparing ids as well as names lets a differently written file name match when it carries the
  // same track id.
  const std::string wanted_id = vl_session::assets::track_id_of_file(name);
  for (const auto& file : offered) {
    if (file == name || vl_session::assets::track_id_of_file(file) == wanted_id) {
      const music::Track track = music::library_track(file);
      library.set_favourite(track, favorite);
      return answer(track.name);
    }
  }
  for (const auto& track : *known) {
    if (track.id == name) {
      library.set_favourite(track, favorite);
      return answer(track.name);
    }
  }
  // Only the last part of the path is kept, so "music/song.mp3" is looked up as "song.mp3"
  // directly in the assets folder.
  const fs::path as_path(name);
  const std::string file_name = as_path.filename().string();
  // The error_code form reports a failed file query through ec instead of throwing.
  std::error_code ec;
  const auto status = fs::status(assets_folder() / file_name, ec);
  // An input ending in a slash has an empty file name, which would otherwise point at the assets
  // folder itself; directories are refused too.
  if (!file_name.empty() && !ec && fs::exists(status) && !fs::is_directory(status)) {
    // The known tracks go along with the file, and the name that comes back is the one reported.
    auto toggled = library.toggle_favourite(assets_folder(), file_name, *known, favorite);
    if (!toggled) return vl::Err(std::move(toggled.error()));
    return answer(std::move(*toggled));
  }
  return vl::Err("no track \"" + name +
                 "\": use a name from get_options music, a Jamendo id from favoriteMusic or search_music, or a music "
                 "file in the project");
}

HostResult<std::string> ServicesHost::import_link(std::string_view url) {
  download::ProgressCell progress{0.0f};
  return music::import_link(url, assets_folder(), &progress, repaint_with(repaint_, progress));
}

HostResult<std::string> ServicesHost::import_path(std::string_view path) {
  return import_into_assets(project_folder_, path);
}

HostResult<std::vector<vl_agent::MotionSection>> ServicesHost::measure_motion() {
  return host::measure_recording_motion(video_path_, later_videos_, video_width_, video_height_);
}

HostResult<std::vector<std::string>> ServicesHost::frames_at(const std::vector<double>& times_ms) {
  return screen_stills(video_path_, later_videos_, times_ms);
}

HostResult<vl_project::MediaItem> ServicesHost::probe_file(std::string_view path) {
  // The path is checked first, so a bad one returns its error before an import is tried.
  auto file = existing_file(path);
  if (!file) return vl::Err(std::move(file.error()));
  return import_media_file(project_folder_, *file);
}

HostResult<vl_project::MediaItem> ServicesHost::import_overlay(std::string_view svg) {
  return add_svg_picture(project_folder_, svg);
}

HostResult<vl_agent::NarrationTake> ServicesHost::speak(std::string_view text, std::string_view voice, double speed,
                                                        const std::optional<std::string>& language) {
  auto take = narration::read_aloud(project_folder_, text, voice, speed, language);
  if (!take) return vl::Err(std::move(take.error()));
  // Repacks the take into the agent's own type, passing on only the file name and duration.
  return vl_agent::NarrationTake{take->file_name, take->duration_ms};
}

}  // namespace vl_services::host
