#include "vl_recording/file_read.h"
#include "vl_recording/folder_path.h"
#include "vl_recording/input_event.h"
#include "vl_recording/metadata.h"

namespace vl_recording {

vl::Result<std::vector<InputEvent>, FileError> read_input_events_file(const std::filesystem::path& file) {
  return read_json_file<std::vector<InputEvent>>(file);
}

vl::Result<std::vector<InputEvent>, FileError> load_event_file(const std::filesystem::path& folder,
                                                           const std::optional<std::string>& name) {
  if (!name) return std::vector<InputEvent>();
  auto file = path_in_folder(folder, *name);
  if (!file) return vl::Err(std::move(file).error());
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*file, ec))) return std::vector<InputEvent>();
  return read_input_events_file(*file);
}

vl::Result<SessionInputEvents, FileError> load_input_events(const std::filesystem::path& folder,
                                                        const RecorderSession& session) {
  SessionInputEvents out;
  const std::pair<const std::optional<std::string>*, std::vector<InputEvent>*> files[] = {
      {&session.mouse_moves_filename, &out.mouse_moves},
      {&session.mouse_clicks_filename, &out.mouse_clicks},
      {&session.key_strokes_filename, &out.key_strokes},
  };
  for (auto [name, list] : files) {
    auto events = load_event_file(folder, *name);
    if (!events) return vl::Err(std::move(events).error());
    *list = std::move(*events);
  }
  return out;
}

}  // namespace vl_recording
