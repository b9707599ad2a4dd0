#include "vl_capture/audio_writer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "take_over.h"
#include "vl_capture/capture_process.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/stamp_follower.h"
#include "vl_capture/stream_resampler.h"
#include "vl_core/overloaded.h"
#include "vl_core/unicode.h"

namespace vl_capture {
namespace {

constexpr std::string_view kStopped = "audio writer stopped";
// Silence is written in pieces of this many samples, however long the gap.
constexpr std::size_t kSilenceChunk = 1 << 16;
// Samples held before the session's time 0 is known; beyond this the writer begins by itself.
constexpr double kMostHeldSeconds = 10;
// The newest samples are kept back this long before they go to the file: a fragment, so that a
// writer killed or hung loses no more than that.
constexpr double kRecentSeconds = AudioWriter::kHeldBackMs / 1000.0;
// What is beyond that goes to the ffmpeg once there is this much of it: one write (and one
// wake-up of the ffmpeg) for several of the device's buffers.
constexpr double kWriteBatchSeconds = 0.1;
// A later chunk whose stamp puts the first sample earlier than this moves the session's sound
// earlier, while none of it is in the file yet.
constexpr double kEarlierByMs = 0.5;
// At a session's end the writer waits for samples captured before it that are still on their
// way: as long as this device's samples have been late so far, plus a margin, and never longer
// than the most. (A sound server may hand over a source's samples in blocks of seconds.)
constexpr double kLateMarginMs = 100;
constexpr double kMostLateWaitMs = 2500;

// round(v) as a count: negative and NaN give 0, too large the largest count.
std::uint64_t to_count(double v) {
  const double r = std::round(v);
  if (!(r > 0)) return 0;
  if (r >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(r);
}

std::span<const std::byte> bytes_of(std::span<const float> samples) { return std::as_bytes(samples); }

struct WriterState {
  WriterState(Receiver<AudioWriter::Message> m, std::uint32_t r, std::uint16_t c, RecordingLog l, std::string name,
              std::shared_ptr<FailureSlot> f, std::shared_ptr<LockedValue<std::shared_ptr<ffmpeg::WriteWatch>>> w)
      : messages(std::move(m)), rate(r), channels(c), log(std::move(l)), component(std::move(name)), failure(std::move(f)),
        writes(std::move(w)), follower(r), resampler(c) {}

  Receiver<AudioWriter::Message> messages;
  std::uint32_t rate = 48000;
  std::uint16_t channels = 1;
  RecordingLog log;
  std::string component;
  std::shared_ptr<FailureSlot> failure;
  std::shared_ptr<LockedValue<std::shared_ptr<ffmpeg::WriteWatch>>> writes;
  Sender<std::monostate> alive;  // held while the thread runs

  bool open = false;
  double session_start_ms = 0;
  std::optional<ffmpeg::CaptureProcess> child;
  // Frames gone to the file or to `recent`; the resampler holds a few more.
  std::uint64_t frames_written = 0;
  bool aligned = false;
  audio::StampFollower follower;
  audio::StreamResampler resampler;
  // Since the first chunk was placed: the capture time its first sample was placed at, the
  // frames received since, and whether any sample has gone to the file.
  double placed_first_ms = 0;
  std::uint64_t frames_since_first = 0;
  bool flushed = false;
  bool begun = false;  // the session's time 0 is known
  std::vector<float> recent;
  std::vector<AudioWriter::Samples> held;
  std::size_t held_samples = 0;
  // The capture time just past the newest samples received, and how late samples have come
  // (received minus captured) at the most.
  double received_until_ms = -std::numeric_limits<double>::infinity();
  double most_late_ms = 0;
  // A message taken while waiting for late samples, handled next.
  std::optional<AudioWriter::Message> deferred;

  std::uint16_t ch() const { return std::max<std::uint16_t>(channels, 1); }

  vl::Result<void, RecordingError> write(std::span<const float> samples) {
    if (samples.empty()) return {};
    if (!child) return vl::Err(RecordingError::capture("the session's ffmpeg has ended"));
    auto r = child->write_stdin(bytes_of(samples));
    if (!r) return vl::Err(RecordingError::io_at("ffmpeg stdin", r.error()));
    return {};
  }

  // `samples` zero samples, in bounded pieces.
  vl::Result<void, RecordingError> write_silence(std::uint64_t samples) {
    static const std::vector<float> zeros(kSilenceChunk, 0.0f);
    while (samples > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(samples, kSilenceChunk));
      if (auto r = write(std::span(zeros.data(), n)); !r) return r;
      samples -= n;
    }
    return {};
  }

  vl::Result<void, RecordingError> finish_child() {
    if (!child) return {};
    auto process = std::move(*child);
    child.reset();
    return std::move(process).wait_for_exit();
  }

  void start_session(AudioWriter::StartSession& m) {
    open = false;
    if (auto r = finish_child(); !r) {
      m.reply.send(vl::Err(std::move(r).error()));
      return;
    }
    const std::string name = vl::unicode::to_valid_utf8(m.path.filename().string());
    std::filesystem::path folder = m.path.parent_path();
    if (folder.empty()) folder = ".";
    auto process = ffmpeg::spawn_capture(audio::writer_args(rate, channels, name), folder, log, component, false, false);
    if (!process) {
      m.reply.send(vl::Err(process.error()));
      return;
    }
    writes->set(process->write_watch());
    child.emplace(std::move(*process));
    report_failure(std::nullopt);
    open = true;
    session_start_ms = process_time_ms();
    aligned = false;
    frames_since_first = 0;
    flushed = false;
    begun = false;
    held.clear();
    held_samples = 0;
    recent.clear();
    frames_written = 0;
    follower = audio::StampFollower(rate);
    resampler.reset();
    received_until_ms = -std::numeric_limits<double>::infinity();
    log.notice(component, "Started audio session. file=" + name + " rate=" + std::to_string(rate) +
                              " channels=" + std::to_string(channels));
    m.reply.send(Reply<void>{});
  }

  // From now on samples go to the file, the held ones first.
  void begin(std::optional<double> start_ms) {
    if (begun) return;
    begun = true;
    if (start_ms) session_start_ms = *start_ms;
    std::vector<AudioWriter::Samples> earlier;
    earlier.swap(held);
    held_samples = 0;
    for (auto& m : earlier) samples(m);
  }

  void begin_session(AudioWriter::BeginSession& m) {
    if (open) begin(m.start_ms);
    m.reply.send(Reply<void>{});
  }

  void samples(AudioWriter::Samples& m) {
    if (!open) return;
    if (!begun) {
      held_samples += m.samples.size();
      held.push_back(std::move(m));
      if (double(held_samples) > kMostHeldSeconds * rate * ch()) begin(std::nullopt);
      return;
    }
    std::span<const float> rest(m.samples);
    std::uint64_t lead = 0;
    double stretch = 1;
    if (aligned) {
      place_earlier(m);
      const auto placed = place_by_stamp(m);
      lead = placed.lead;
      stretch = placed.stretch;
      rest = rest.subspan(std::min<std::size_t>(rest.size(), std::size_t(placed.skip)));
    } else {
      const auto a = audio::align_first_chunk(m.timestamp_ms, session_start_ms, m.samples.size(), rate, channels);
      if (!a) return;
      aligned = true;
      char offset[32];
      std::snprintf(offset, sizeof offset, "%.1f", m.timestamp_ms - session_start_ms);
      log.debug(component, std::string("Aligned first chunk. offsetMs=") + offset);
      lead = a->lead;
      rest = rest.subspan(static_cast<std::size_t>(a->skip));
      placed_first_ms = m.timestamp_ms;
    }
    frames_since_first += m.samples.size() / ch();
    if (!child) {  // nothing goes to a file any more; the count still follows the stamps
      frames_written += lead + rest.size() / ch();
      return;
    }
    if (lead > kSilenceChunk) {  // a long gap goes to the file at once, not through `recent`
      flush_recent(recent.size());
      if (!write_silence(lead * ch())) return;
      frames_written += lead;
      lead = 0;
      flushed = true;
    }
    // The newest samples wait in `recent`: the session's end may come before them. (A lead
    // comes only where the resampler holds nothing.)
    recent.insert(recent.end(), std::size_t(lead * ch()), 0.0f);
    frames_written += lead;
    frames_written += resampler.push(rest, stretch, recent);
    const std::size_t keep = std::size_t(kRecentSeconds * rate) * ch();
    const std::size_t batch = std::size_t(kWriteBatchSeconds * rate) * ch();
    if (recent.size() >= keep + batch) flush_recent(recent.size() - keep);
  }

  // The first chunk's stamp may have come late (its read was held up on a busy machine);
  // a later one, counted back over the frames since, tells the first sample's capture time
  // better. While nothing is in the file, the front of what is kept back is dropped so the
  // sound starts where the better time puts it.
  void place_earlier(const AudioWriter::Samples& m) {
    if (flushed) return;
    const double first_ms = m.timestamp_ms - double(frames_since_first) * 1000.0 / rate;
    if (!(first_ms < placed_first_ms - kEarlierByMs)) return;
    const std::size_t frames = std::min<std::size_t>(std::size_t(to_count((placed_first_ms - first_ms) * rate / 1000.0)),
                                                     recent.size() / ch());
    recent.erase(recent.begin(), recent.begin() + long(frames * ch()));
    frames_written -= frames;
    placed_first_ms -= double(frames) * 1000.0 / rate;
    char by[32];
    std::snprintf(by, sizeof by, "%.1f", double(frames) * 1000.0 / rate);
    log.debug(component, std::string("Placed the session's sound earlier. byMs=") + by);
  }

  struct Step {
    std::uint64_t lead = 0;  // frames of silence before the chunk
    std::uint64_t skip = 0;  // samples dropped from its front
    double stretch = 1;
  };

  // Where a later chunk goes against what the file holds so far (counted in frames from the
  // session's start). Near where it is due it follows on, stretched to take up the stamps'
  // drift; after a loss, or far off, it goes by its stamp: silence before it when its stamp is
  // later, its front dropped when earlier.
  Step place_by_stamp(const AudioWriter::Samples& m) {
    Step a;
    const double due = (m.timestamp_ms - session_start_ms) * rate / 1000.0;
    const auto placed =
        follower.place(due - (double(frames_written) + resampler.pending_frames()), m.samples.size() / ch(), m.after_loss);
    a.stretch = placed.stretch;
    if (!placed.replace) return a;
    frames_written += resampler.drain(recent);
    const double off = due - double(frames_written);
    if (std::fabs(off) < 0.5) return a;
    char at[64];
    std::snprintf(at, sizeof at, "gapMs=%.1f atMs=%.1f", off * 1000.0 / rate, double(frames_written) * 1000.0 / rate);
    if (off > 0) {
      a.lead = to_count(off);
      log.warning(component, std::string("Samples were lost; silence keeps their place. ") + at);
    } else {
      // The newer stamp is taken: what is still held back gives way first (its stamp came late),
      // then the chunk's own front.
      std::uint64_t over = to_count(-off);
      const std::uint64_t held_back = std::min<std::uint64_t>(over, recent.size() / ch());
      recent.resize(recent.size() - std::size_t(held_back * ch()));
      frames_written -= held_back;
      over -= held_back;
      a.skip = std::min<std::uint64_t>(over, m.samples.size() / ch()) * ch();
      log.warning(component, std::string("Samples came stamped before what was written; dropped. ") + at);
    }
    return a;
  }

  // Writes the first `samples` of `recent`.
  void flush_recent(std::size_t samples) {
    if (!child || samples == 0) return;
    flushed = true;
    auto written = write(std::span(recent.data(), samples));
    recent.erase(recent.begin(), recent.begin() + long(samples));
    if (!written) {
      log.error(component, "Audio write failed, stopping session: " + written.error().fmt());
      // A write fails when ffmpeg has gone: how it ended tells why, better than the pipe does.
      report_failure(child->ended_within(ffmpeg::kEndingWait).value_or(written.error().fmt()));
      auto process = std::move(*child);
      child.reset();
      std::move(process).kill();
    }
  }

  void report_failure(std::optional<std::string> text) {
    failure->set(std::move(text));
  }

  // Samples as they come from the device: when they arrived is noted, then they are placed.
  void take(AudioWriter::Samples& m) {
    received(m);
    samples(m);
  }

  // Notes when a message's samples arrived.
  void received(const AudioWriter::Samples& m) {
    const double frames = double(m.samples.size() / ch());
    const double until = m.timestamp_ms + frames * 1000.0 / rate;
    received_until_ms = std::max(received_until_ms, until);
    most_late_ms = std::max(most_late_ms, process_time_ms() - until);
  }

  // Takes the samples captured up to `end_ms` that are still coming, within the device's wait.
  void wait_for_late_samples(double end_ms) {
    const double wait_ms = std::min(most_late_ms + kLateMarginMs, kMostLateWaitMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(std::int64_t(wait_ms * 1000));
    while (received_until_ms < end_ms) {
      auto message = messages.recv_until(deadline);
      if (!message) return;
      auto* more = std::get_if<AudioWriter::Samples>(&*message);
      if (!more) {
        deferred = std::move(message);
        return;
      }
      take(*more);
    }
  }

  // The file ends at the session's end: samples captured after it are dropped, and silence
  // fills what is missing.
  void end_session(AudioWriter::EndSession& m) {
    if (open) begin(std::nullopt);
    if (open && child) wait_for_late_samples(m.end_ms);
    if (open && child) {
      frames_written += resampler.drain(recent);
      const std::uint64_t expected = session_frames(m.end_ms);
      const std::uint64_t extra = frames_written > expected ? frames_written - expected : 0;
      const std::size_t drop = std::min<std::size_t>(recent.size(), std::size_t(extra) * ch());
      recent.resize(recent.size() - drop);
      frames_written -= drop / ch();
      flush_recent(recent.size());
      const std::uint64_t tail = audio::tail_frames(m.end_ms, session_start_ms, frames_written, rate);
      (void)write_silence(tail * ch());
    }
    recent.clear();
    resampler.reset();
    open = false;
    m.reply.send(finish_child());
  }

  std::uint64_t session_frames(double end_ms) const {
    const double f = std::round(double(rate) * (end_ms - session_start_ms) / 1000.0);
    return f > 0 ? std::uint64_t(f) : 0;
  }

  void stop() {
    open = false;
    if (auto r = finish_child(); !r) log.warning(component, "Could not finish audio file: " + r.error().fmt());
  }
};

// The next message: one put aside while waiting for late samples first.
std::optional<AudioWriter::Message> next_message(WriterState& s) {
  if (s.deferred) return std::exchange(s.deferred, std::nullopt);
  return s.messages.recv();
}

void run(WriterState s) {
  while (auto message = next_message(s)) {
    const bool go_on = std::visit(vl::Overloaded{
                                      [&](AudioWriter::StartSession& m) { s.start_session(m); return true; },
                                      [&](AudioWriter::Samples& m) { s.take(m); return true; },
                                      [&](AudioWriter::BeginSession& m) { s.begin_session(m); return true; },
                                      [&](AudioWriter::EndSession& m) { s.end_session(m); return true; },
                                      [&](AudioWriter::Stop&) { return false; },
                                  },
                                  *message);
    if (!go_on) break;
  }
  s.stop();
}

}  // namespace

namespace audio {

// The file is written in half-second fragments after an empty index, each flushed to the disk
// as it is made: a file cut at any moment plays up to its last whole fragment. A fragmented file
// has no edit list to skip the encoder's 1024 priming samples, which would put the sound 21 ms
// late; so as many samples are taken from the front, and the priming stands in for them.
std::vector<std::string> writer_args(std::uint32_t rate, std::uint16_t channels, const std::string& output_name) {
  return {"-y", "-f", "f32le", "-ar", std::to_string(rate), "-ac", std::to_string(channels), "-ch_layout",
          channels == 1 ? "mono" : "stereo", "-i", "pipe:0", "-af", "aresample=48000,atrim=start_sample=1024",
          "-c:a", "aac", "-b:a", "64k", "-ac", "1", "-ar", "48000", "-f", "ipod", "-movflags",
          "+empty_moov+default_base_moof", "-frag_duration", "500000", "-flush_packets", "1", output_name};
}

std::optional<Alignment> align_first_chunk(double timestamp_ms, double session_start_ms, std::size_t samples,
                                           std::uint32_t rate, std::uint16_t channels) {
  const std::size_t ch = std::max<std::uint16_t>(channels, 1);
  const double offset = (timestamp_ms - session_start_ms) / 1000.0;
  const std::size_t frames = samples / ch;
  if (double(frames) / rate + offset <= 0) return std::nullopt;
  Alignment a;
  if (offset > 0) {
    a.lead = to_count(offset * rate);
  } else {
    const std::uint64_t skip_frames = to_count(-offset * rate);
    a.skip = skip_frames > samples / ch ? samples : std::min<std::uint64_t>(ch * skip_frames, samples);
  }
  return a;
}

std::uint64_t tail_frames(double end_ms, double session_start_ms, std::uint64_t frames_written, std::uint32_t rate) {
  const std::uint64_t expected = to_count(double(rate) * (end_ms - session_start_ms) / 1000.0);
  const std::uint64_t missing = expected > frames_written ? expected - frames_written : 0;
  return std::min<std::uint64_t>(missing, 2ull * rate);
}

}  // namespace audio

vl::Result<AudioWriter, RecordingError> AudioWriter::spawn(std::uint32_t sample_rate, std::uint16_t channels,
                                                           RecordingLog log, std::string component) {
  AudioWriter w;
  auto [tx, rx] = channel<Message>();
  const std::string name = "vl-audio-" + component;
  w.failure_ = std::make_shared<FailureSlot>();
  w.writes_ = std::make_shared<LockedValue<std::shared_ptr<ffmpeg::WriteWatch>>>();
  WriterState state(std::move(rx), sample_rate, channels, std::move(log), std::move(component), w.failure_, w.writes_);
  LifeLine life = LifeLine::make();
  state.alive = std::move(life.alive);
  w.ended_ = std::move(life.ended);
  auto thread = try_spawn_named(name, [state = std::move(state)]() mutable { run(std::move(state)); });
  if (!thread) return vl::Err(std::move(thread).error());
  w.thread_ = std::move(*thread);
  w.messages_ = std::move(tx);
  return w;
}

AudioWriter& AudioWriter::operator=(AudioWriter&& other) noexcept { return take_over(*this, std::move(other)); }

vl::Result<void, RecordingError> AudioWriter::start_session(const std::filesystem::path& path) {
  return request<void>(messages_, std::string(kStopped),
                       [&](ReplySender<void> reply) { return Message{StartSession{path, std::move(reply)}}; });
}

vl::Result<void, RecordingError> AudioWriter::begin_session(double start_ms) {
  return request<void>(messages_, std::string(kStopped),
                       [&](ReplySender<void> reply) { return Message{BeginSession{start_ms, std::move(reply)}}; });
}

vl::Result<void, RecordingError> AudioWriter::end_session(double end_ms) {
  return ask_end_session(end_ms).wait_looking([this] { (void)failure(); }, kLookEvery);
}

PendingReply<void> AudioWriter::ask_end_session(double end_ms) {
  return send_request<void>(messages_, std::string(kStopped),
                            [&](ReplySender<void> reply) { return Message{EndSession{end_ms, std::move(reply)}}; });
}

void AudioWriter::send_samples(std::vector<float> samples, double timestamp_ms, bool after_loss) const {
  (void)messages_.send(Message{Samples{std::move(samples), timestamp_ms, after_loss}});
}

std::optional<std::string> AudioWriter::failure() const {
  // A process that does not run (the liveness rule) is ended: a write to it then fails, and the
  // writer's thread goes on to tell why.
  if (const std::shared_ptr<ffmpeg::WriteWatch> watch = writes_ ? writes_->get() : nullptr) {
    if (const auto verdict = watch->look(false); verdict.state == liveness::State::Hung) return verdict.why;
  }
  return failure_ ? failure_->get() : std::nullopt;
}

bool AudioWriter::disk_lags() const {
  const std::shared_ptr<ffmpeg::WriteWatch> watch = writes_ ? writes_->get() : nullptr;
  return watch && watch->disk_lags();
}

void AudioWriter::stop() {
  (void)messages_.send(Message{Stop{}});
  join_looking(thread_, ended_, [this] { (void)failure(); }, kLookEvery);
}

}  // namespace vl_capture
