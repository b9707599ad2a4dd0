#include <system_error>

#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/json/datetime.h"
#include "vl_project/recording/cursor_info.h"
#include "vl_render/image.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
namespace json = vl_project::json;

bool directory_at(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
bool file_at(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The document of an envelope file, or nothing when it is missing or malformed.
std::optional<json::Value> read_document(const fs::path& file) {
  auto bytes = vl_project::read_file(file);
  if (!bytes) return std::nullopt;
  auto envelope = vl_project::read_envelope(*bytes);
  if (!envelope) return std::nullopt;
  return std::move(envelope->json);
}

json::Value fresh_meta() {
  return json::Value(json::Object{{"version", json::Value("4.0.4-4926")},
                                  {"requiredVersion", json::Value("4.0.0")},
                                  {"createdAt", json::Value(json::format_datetime(json::DateTime::now()))}});
}

// A package description names its versions and creation date; anything else is replaced.
bool is_package_meta(const json::Value& doc) {
  if (!doc.is_object()) return false;
  for (std::string_view key : {"version", "requiredVersion", "createdAt"}) {
    const json::Value* v = doc.find(key);
    if (!v || !v->is_string()) return false;
  }
  return true;
}

std::string version_of(const json::Value& doc) {
  if (const json::Value* v = doc.find("version"); v && v->is_string()) return std::string(v->as_string());
  const json::Value* config = doc.find("config");
  if (config && config->find("crop")) return "4.0.0";
  return "3.0.0";
}

// Cursor ids become file names: one that could name another folder is skipped.
bool is_plain_cursor_id(std::string_view id) {
  return !id.empty() && id.find('/') == std::string_view::npos && id.find('\\') == std::string_view::npos &&
         id.find("..") == std::string_view::npos;
}

void add_data_documents(vl_project::Project& project, const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    auto doc = read_document(entry.path());
    if (!doc) continue;
    project.data.insert(entry.path().filename().string(), std::move(*doc));
  }
}

std::vector<json::Value> read_markers(const fs::path& file) {
  std::vector<json::Value> out;
  auto doc = read_document(file);
  if (!doc || !doc->is_array()) return out;
  for (const json::Value& v : doc->as_array()) out.push_back(v);
  return out;
}

void load_recorded_cursors(EditSession& s) {
  const fs::path folder = s.package.dir / "recording";
  auto infos = vl_project::recording::load_cursors(folder);
  if (!infos) return;
  for (const auto& info : *infos) {
    if (!is_plain_cursor_id(info.id)) continue;
    auto file = vl_project::recording::cursor_image_path(folder, info.id);
    if (!file) continue;
    auto texture = vl_render::load_image_rgba(s.gpu, *file);
    if (!texture) continue;
    s.recorded_cursors.insert_or_assign(
        info.id, std::make_shared<const RecordedCursor>(RecordedCursor{*texture, info.standard_size.width,
                                                                       info.standard_size.height, info.hot_spot.x,
                                                                       info.hot_spot.y}));
  }
}

vl::Result<SessionPackage, SessionError> read_package(const fs::path& dir) {
  if (!directory_at(dir) || !file_at(dir / "project.json")) {
    return vl::Err(SessionError::from(vl_project::Error{vl_project::Error::NotAPackage{dir}}));
  }
  SessionPackage package;
  package.dir = dir;
  auto meta = read_document(dir / "meta.json");
  package.meta = meta && is_package_meta(*meta) ? std::move(*meta) : fresh_meta();

  const fs::path project_file = dir / "project.json";
  auto bytes = vl_project::read_file(project_file);
  if (!bytes) return vl::Err(SessionError::from(bytes.error()));
  auto envelope = vl_project::read_envelope(*bytes);
  if (!envelope) return vl::Err(SessionError::from(vl_project::Error::json_in(project_file, envelope.error())));
  const std::string version = version_of(envelope->json);
  package.migrated = version.size() < 2 || version.compare(0, 2, "4.") != 0;
  auto project = vl_project::read_project_document(envelope->json);
  if (!project) return vl::Err(SessionError::from(vl_project::Error::json_in(project_file, project.error())));
  package.project = std::move(*project);

  add_data_documents(package.project, dir / "data");
  package.markers = read_markers(dir / "recording-markers.json");
  if (std::error_code ec; fs::exists(dir / "recording" / "metadata.json", ec)) {
    auto metadata = vl_project::load_recording_metadata(dir / "recording");
    if (!metadata) return vl::Err(SessionError::from(metadata.error()));
    package.recording = std::move(*metadata);
  }
  return package;
}

}  // namespace

vl::Result<EditSession, SessionError> EditSession::open(const fs::path& dir, vl_render::Gpu gpu,
                                                        SessionServices services) {
  auto package = read_package(dir);
  if (!package) return vl::Err(std::move(package.error()));
  auto media = source::open_video(*package);
  if (!media) return vl::Err(std::move(media.error()).with_context("locating the screen recording"));
  if (package->project.scenes.empty()) return vl::Err(SessionError::message("project has no scenes"));

  auto screen = source::VideoSource::create(gpu, media->display_path, "screen");
  if (!screen) return vl::Err(std::move(screen.error()));
  std::optional<source::VideoSource> camera;
  if (!media->camera_files.empty()) {
    auto made = source::VideoSource::create(gpu, media->camera_files.front(), "camera");
    if (!made) return vl::Err(std::move(made.error()));
    camera = std::move(*made);
  }

  EditSession s(std::move(*package), std::move(*media), std::move(services), std::move(gpu), std::move(*screen),
                std::move(camera));
  if (auto input = source::open_input(s.package)) s.input = std::move(*input);  // else: no cursor, clicks or keys
  if (s.services.make_face_tracker) s.face = s.services.make_face_tracker();
  if (s.services.make_rect_spring) s.camera_rect = s.services.make_rect_spring();
  load_recorded_cursors(s);
  s.rebuild();
  s.generation = 0;  // opening derives the same data as a rebuild but starts the count
  return s;
}

fs::path EditSession::voiceover_path(std::string_view file_name) const {
  return package.dir / "voiceovers" / fs::path(std::string(file_name));
}

std::optional<fs::path> EditSession::asset_path(std::string_view name) const {
  const std::size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (!file.empty() && file != "." && file != "..") {
    const fs::path candidate = package.dir / "assets" / fs::path(std::string(file));
    if (file_at(candidate)) return candidate;
  }
  if (!services.assets) return std::nullopt;
  return services.assets->background_audio_path(name);
}

}  // namespace vl_session
