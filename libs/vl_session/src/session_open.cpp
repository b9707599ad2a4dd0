/*
 * Opens a project folder as an editing session: it reads the package, finds the recording, creates
 * the decoders and then loads what is optional. The package, the recording and at least one scene
 * are required and end the opening with an error; input tracks and cursor pictures may be missing
 * and only leave the session with less to show. Everything a rebuild derives from must be in place
 * before open calls it. The path helpers at the end resolve names stored in the project to files.
 */
#include "vl_session/edit_session.h"

#include "recording_videos.h"
#include "vl_core/file_checks.h"
#include "vl_engine/camera/spring.h"
#include "vl_project/single_name.h"
#include "vl_recording/cursor_info.h"
#include "vl_render/image.h"
#include "vl_session/frame_overlays.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;

// Cursor ids become file names: one that could name another folder is skipped.
bool is_plain_cursor_id(std::string_view id) {
  return !id.empty() && id.find('/') == std::string_view::npos && id.find('\\') == std::string_view::npos &&
         id.find("..") == std::string_view::npos;
}

// Works on a best-effort basis: a cursor without a usable file or picture is passed over, and a
// list that cannot be read is at most noted in unread_files.
void load_recorded_cursors(EditSession& s) {
  const fs::path folder = vl_project::recording_dir(s.package);
  auto infos = vl_recording::load_cursors(folder);
  if (!infos) {
    if (auto unread = source::unread_file(infos.error(), "the cursor's recorded pictures"))
      s.unread_files.push_back(std::move(*unread));
    return;
  }
  for (const auto& info : *infos) {
    if (!is_plain_cursor_id(info.id)) continue;
    auto file = vl_recording::cursor_image_path(folder, info.id);
    if (!file) continue;
    auto texture = vl_render::load_image_rgba(s.gpu, *file);
    if (!texture) continue;
    // If an id occurs twice, the later entry replaces the earlier one.
    s.recorded_cursors.insert_or_assign(
        info.id, std::make_shared<const RecordedCursor>(RecordedCursor{*texture, info.standard_size.width,
                                                                       info.standard_size.height, info.hot_spot.x,
                                                                       info.hot_spot.y}));
  }
}

// The face tracker's region glides on the timeline engine's springs.
class EngineSpring final : public face::Smoothing {
 public:
  // Adapts the engine's spring to the interface the face tracker expects. The spring starts at
  // rest on `initial`, so the first step does not glide in from zero.
  EngineSpring(const face::SpringSettings& s, double initial) {
    spring_.stiffness = s.stiffness;
    spring_.damping = s.damping;
    spring_.mass = s.mass;
    spring_.precision = s.precision;
    spring_.clamp = s.overshoot_clamp;
    spring_.snap_to(initial);
  }
  void rest_on(double v) override { spring_.snap_to(v); }
  double step(double target, double dt_ms) override { return spring_.step(target, dt_ms); }

 private:
  vl_engine::camera::SpringState spring_;
};

// The tracker gets a factory rather than a spring, so it can make and own as many as it needs,
// each with its own settings.
face::SmoothingFactory engine_springs() {
  return [](const face::SpringSettings& s, double initial) -> std::unique_ptr<face::Smoothing> {
    return std::make_unique<EngineSpring>(s, initial);
  };
}

vl::Result<SessionPackage, SessionError> read_package(const fs::path& dir) {
  auto opened = vl_project::open_package(dir);
  if (!opened) return vl::Err(SessionError::from(std::move(opened.error())));
  SessionPackage package;
  // Moves the opened project into the base part of SessionPackage; the members that SessionPackage
  // adds keep their defaults.
  static_cast<vl_project::ProjectPackage&>(package) = std::move(*opened);
  return package;
}

}  // namespace

// Takes ownership of the setup's face finder and layer builders. Nothing is returned half open: a
// failure before the session is built gives only the error.
vl::Result<EditSession, SessionError> EditSession::open(const fs::path& dir, vl_render::Gpu gpu, SessionSetup setup) {
  auto package = read_package(dir);
  if (!package) return vl::Err(std::move(package.error()));
  auto media = source::open_video(*package);
  if (!media) return vl::Err(std::move(media.error()).with_context("locating the screen recording"));
  // Has to come before rebuild, because init_motion takes the first scene without checking that
  // there is one.
  if (package->project.scenes.empty()) return vl::Err(SessionError::message("project has no scenes"));

  auto videos = source::create_videos(gpu, *media);
  if (!videos) return vl::Err(std::move(videos.error()));
  // Without a face finder the tracker gets only the springs.
  face::FaceTracker tracker = setup.face_finder ? face::FaceTracker(std::move(setup.face_finder), engine_springs())
                                                : face::FaceTracker(engine_springs());

  // `package`, `media` and `videos` are moved from here, so the code below reads them through `s`.
  EditSession s(std::move(*package), std::move(*media), assets::AssetCatalog::create(), std::move(gpu),
                std::move(videos->screen), std::move(videos->camera), std::move(tracker));
  s.layers = setup.layers ? std::move(setup.layers) : frame_overlays();
  s.cursor_motion = vl_engine::camera::SmoothedCursor::make(s.package.project.config.animations.mouse_movement_spring);
  // Input is loaded before rebuild, which derives the zoom path and the keystroke captions from
  // it.
  if (auto input = source::open_input(s.media, s.package)) s.input = std::move(*input);
  else if (s.package.recording)  // an empty track: no cursor, clicks or keys; a damaged file says why
    s.unread_files = source::unread_input_files(*s.package.recording, vl_project::recording_dir(s.package));
  load_recorded_cursors(s);
  s.rebuild();
  s.generation = 0;  // opening derives what a rebuild does, but the count starts here
  return s;
}

// Only the name's last part: a name from the project never leads out of the folder (an
// unusable one gives the folder itself, which no reader takes for a take).
fs::path EditSession::voiceover_path(std::string_view file_name) const {
  const fs::path folder = package.folder / "voiceovers";
  return vl_project::file_in_folder(folder, file_name).value_or(folder);
}

std::optional<fs::path> EditSession::asset_path(std::string_view name) const {
  // A file in the project's own assets folder wins over a catalogue entry of the same name.
  if (const auto candidate = vl_project::file_in_folder(package.folder / "assets", name); candidate && vl::is_file(*candidate))
    return candidate;
  return assets::background_audio_path(assets, name);
}

}  // namespace vl_session
