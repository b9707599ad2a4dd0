/*
 * Fills a voice-over record from the caller's start, length and file name, with fixed starting
 * values for the rest. The id is made anew on each call, so equal arguments still give two
 * distinct takes.
 */
#include "app/editor/panels/voice/new_voice_over.h"

#include "vl_project/ids.h"

namespace vorelle::voice {


vl_project::VoiceOver new_voice_over(double start_ms, double duration_ms, std::string file_name) {
  vl_project::VoiceOver v;
  v.id = vl_project::new_id();
  vl_json::Object source;
  source.insert("type", vl_json::Value("microphone"));
  v.source = vl_json::Value(std::move(source));
  v.file_name = std::move(file_name);
  v.source_start_ms = start_ms;
  v.voiceover_duration_ms = duration_ms;
  v.attach_mode = "first-frame";
  v.time_scale = 1;
  v.volume = 1;
  v.is_disabled = false;
  v.hide_recording = false;
  v.file_offset_ms = 0;
  v.layer = 0;
  v.boost_db = 0;
  return v;
}

}  // namespace vorelle::voice
