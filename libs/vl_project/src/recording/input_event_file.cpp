/*
 * Reads a file of input events into a list, passing on read errors and wrapping parse errors with
 * the file's path.
 */
#include "vl_project/file_io.h"
#include "vl_project/recording/input_event.h"

namespace vl_project::recording {

vl::Result<std::vector<InputEvent>, Error> read_input_event_file(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto events = json::read_text<std::vector<InputEvent>>(*bytes);
  if (!events) return vl::Err(Error::json_in(file, std::move(events).error()));
  return std::move(*events);
}

vl::Result<std::vector<InputEvent>, Error> read_optional_event_file(const std::filesystem::path& folder,
                                                                    const std::optional<std::string>& name) {
  if (!name) return std::vector<InputEvent>();
  const std::filesystem::path file = folder / *name;
  std::error_code ec;
  // No name or no file means no events, not an error. symlink_status does not follow links, so a
  // dangling link still reaches the read and its error.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::vector<InputEvent>();
  return read_input_event_file(file);
}

}  // namespace vl_project::recording
