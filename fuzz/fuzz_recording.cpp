// The recording folder's readers on arbitrary bytes: metadata.json, event files and cursors.json
// read straight from text must fail cleanly or agree with reading the parsed value, and the
// extension keys of every recorder read without failing.
#include "vl_json/text_reader.h"
#include "vl_recording/cursor_info.h"
#include "vl_recording/input_event.h"
#include "vl_recording/metadata.h"
#include "vl_recording/metadata/metadata_reader.h"
#include "vl_recording/session_extensions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using vl_recording::InputEvent;

// The check runs one way: text the direct reader refuses passes, even if the parsed value would
// read. T is named by the caller because no argument reveals it, and it needs an == operator.
template <class T, class FromValue>
void check_agrees(std::string_view text, const vl::Result<vl_json::Value, vl_json::Error>& parsed, FromValue from_value) {
  auto from_text = vl_json::read_text<T>(text);
  if (!from_text) return;
  // Accepting text that the general parser refuses is already a disagreement, and stopping here
  // keeps the dereference below valid.
  if (!parsed) std::abort();
  auto read = from_value(*parsed);
  if (!read || !(*read == *from_text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A failed parse is kept rather than returned on, since the three checks must still see the
  // direct readers refuse that text.
  const auto parsed = vl_json::parse(text);
  check_agrees<vl_recording::RecordingMetadata>(text, parsed, vl_recording::metadata::read_metadata);
  check_agrees<std::vector<InputEvent>>(text, parsed, vl_json::read_value<std::vector<InputEvent>>);
  check_agrees<std::vector<vl_recording::CursorInfo>>(text, parsed, vl_json::read_value<std::vector<vl_recording::CursorInfo>>);

  // This walk does not depend on the metadata check, so it also reaches recorder lists in
  // documents that read_metadata refuses.
  if (parsed && parsed->is_object()) {
    if (const vl_json::Value* recorders = parsed->find("recorders"); recorders && recorders->is_array()) {
      (void)vl_recording::metadata::find_display_recorder(recorders->as_array());
      for (const vl_json::Value& entry : recorders->as_array()) {
        vl_recording::RecorderEntry e;
        // With {"configuration": 5} the entry keeps its default configuration, and the four
        // readers still run on it.
        if (const vl_json::Value* config = entry.find("configuration"); config && config->is_object())
          e.configuration = config->as_object();
        (void)vl_recording::crop_rect(e);
        (void)vl_recording::bounds_moves(e);
        (void)vl_recording::display_parts(e);
        (void)vl_recording::appended_ranges(e);
      }
    }
  }
  return 0;
}
