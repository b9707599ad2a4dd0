#pragma once
// The sound track of an export: one encoder input per audible piece of the recording's own
// audio (per file of its track), per voice-over take and per music part.

#include "vl_export/export_session.h"
#include "vl_media/writer/writer_options.h"

#include <vector>

namespace vl_export {

using AudioInput = vl_media::writer::AudioInput;

// Recording audio first, then voice-overs (by start), then music parts. Never fails: a missing
// take (or one named outside the voiceovers folder) is left out, a music name without a file
// is left out, and a music file that cannot be probed plays from its start. Each distinct music
// file is probed once per call.
std::vector<AudioInput> collect_audio_inputs(const ExportSession& session, MediaProbe& probe);
// The same with ffprobe.
std::vector<AudioInput> collect_audio_inputs(const ExportSession& session);

}  // namespace vl_export
