/*
 * Runs the job from package to transcripts: it collects the sources, fetches and loads the model,
 * then decodes, recognises and writes one source after another. The model and the decoder are
 * reached through JobServices. The first error ends the run, and transcripts written before it
 * stay in the package. Progress goes out through the sender along the way, and worker() turns the
 * result into the closing Finished message.
 */
#include "vl_transcribe/transcribe_job.h"

#include "vl_media/audio/read_audio.h"
#include "vl_project/transcript_files.h"
#include "vl_transcribe/sources.h"
#include "vl_transcribe/transcript_items.h"
#include "vl_transcribe/whisper_model_fetch.h"

#include <algorithm>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;

vl_project::Generator generator_for(WhisperModel model, const TranscribeOptions& options) {
  vl_project::Generator g;
  g.type = "whisper";
  g.model = std::string(whisper_model_info(model).name);
  g.language = options.language;
  g.prompt = options.prompt;
  return g;
}

// Handles exactly the two kinds in TranscriptionSource. A third kind would make std::get throw, so
// it needs its own branch here.
vl_project::TranscriptFile transcript_of(const TranscriptionSource& source,
                                         const vl_project::Generator& generator,
                                         std::vector<vl_project::TranscriptItem> items) {
  if (const auto* mic = std::get_if<MicrophoneSource>(&source))
    return vl_project::new_microphone_transcript(mic->session_index, generator, std::move(items));
  return vl_project::new_voice_over_transcript(std::get<VoiceOverSource>(source).file_name,
                                               generator, std::move(items));
}

// The explicit return type keeps this a reference into the source, without a copy of the path. It
// is valid only as long as the source is.
const fs::path& file_of(const TranscriptionSource& source) {
  return std::visit([](const auto& s) -> const fs::path& { return s.file; }, source);
}

}  // namespace

// Clamps before narrowing to eight bits, where 256 would otherwise become 0 and -1 would become
// 255.
Transcribing transcribing_at(int percent, std::uint64_t index, std::uint64_t count) {
  return {std::uint8_t(std::clamp(percent, 0, 100)), index, count};
}

void report_progress(const TranscribeSender& sender, std::uint64_t index, std::uint64_t count, int percent) {
  (void)sender.send(transcribing_at(percent, index, count));
}

JobServices default_services() {
  JobServices s;
  s.fetch_model = &ensure_whisper_model;
  s.load_model = &load_whisper;
  s.decode = [](const fs::path& file) -> vl::Result<std::vector<float>, Error> {
    auto audio = vl_media::audio::read_audio(file, recognizer_sample_rate, 1, std::nullopt);
    if (!audio) return vl::Err(Error::wrap("decoding " + file.string(), audio.error().text()));
    // Missing samples become an empty vector, which the whisper recognizer answers with an error,
    // so such a file does not end as an empty transcript.
    return audio->samples ? *audio->samples : std::vector<float>{};
  };
  return s;
}

// Works on the calling thread and finishes one source before decoding the next, so the samples of
// only one source are held at a time.
vl::Result<std::vector<WrittenTranscript>, Error> transcribe_project(const fs::path& package,
                                                                    WhisperModel model,
                                                                    const TranscribeOptions& options,
                                                                    std::stop_token cancel,
                                                                    const TranscribeSender& sender,
                                                                    const JobServices& services) {
  auto found = package_sources(package);
  if (!found) return vl::Err(std::move(found).error());
  const auto& sources = found->sources;
  // Settled before the model is fetched, so a package with nothing to do starts no download. A
  // microphone recorder whose files were not found is an error even beside narration, while
  // narration alone is a success with no transcripts.
  if (sources.empty()) {
    if (found->has_microphone_recorder) return vl::Err(Error{"the microphone recording is missing", {}});
    if (found->has_narration_take) return std::vector<WrittenTranscript>{};
    return vl::Err(Error{"nothing to transcribe: no microphone was recorded and there are no voice-overs", {}});
  }

  auto model_file = services.fetch_model(
      model,
      [&](std::uint64_t received, std::optional<std::uint64_t> total) { sender.send(Downloading{received, total}); },
      cancel);
  if (!model_file) return vl::Err(std::move(model_file).error());
  // Catches a stop that came in as the fetch finished, since load_model takes no token and could
  // not be interrupted.
  if (cancel.stop_requested()) return vl::Err(Error::cancelled());
  auto recognizer = services.load_model(*model_file);
  if (!recognizer) return vl::Err(std::move(recognizer).error());

  const auto generator = generator_for(model, options);
  // Uses the same language and prompt as the generator above, so each transcript records the
  // settings it was made with.
  const RecognizeOptions recognize{options.language, options.prompt, recognizer_threads()};
  const std::uint64_t count = sources.size();
  std::vector<WrittenTranscript> written;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto& source = sources[i];
    // Sent before decoding, so the status moves on to this source at 0% without waiting for the
    // recognizer's first report.
    sender.send(Transcribing{0, i, count});
    auto samples = services.decode(file_of(source));
    if (!samples) return vl::Err(std::move(samples).error());
    auto progress = [&sender, i, count](int percent) { report_progress(sender, i, count, percent); };
    auto segments = (*recognizer)->recognize(*samples, recognize, progress, cancel);
    if (!segments) return vl::Err(std::move(segments).error());
    // A recognizer may return segments although a stop was requested. They must not be written as
    // if they were a full transcript.
    if (cancel.stop_requested()) return vl::Err(Error::cancelled());
    auto items = transcript_items(*segments);
    // Counted here because the items are moved away in the next statement.
    const std::uint64_t n = items.size();
    auto path = vl_project::write_transcript_file(package, transcript_of(source, generator, std::move(items)));
    if (!path) return vl::Err(Error{path.error().fmt(), {}});
    written.push_back({*path, n});
  }
  return written;
}

// Takes its arguments by value, so the thread does not depend on objects of whoever started it. A
// cancelled run also ends in Finished, carrying the error's text.
void worker(fs::path package, WhisperModel model, TranscribeOptions options,
            std::stop_token cancel, TranscribeSender sender, JobServices services) {
  auto result = transcribe_project(package, model, options, cancel, sender, services);
  if (!result) {
    sender.send(Finished{result.error().text()});
    return;
  }
  // Transcripts with 120 and 30 items give Finished with 150. The narration-only case has an empty
  // list and gives 0.
  std::uint64_t total = 0;
  for (const auto& w : *result) total += w.items;
  sender.send(Finished{total});
}

}  // namespace vl_transcribe
