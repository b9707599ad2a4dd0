/*
 * Adds a video to the end of a recording's screen file by encoding both into one new playlist, and
 * extends the recording's microphone and system audio over the added stretch. append_video reads
 * the metadata, probes both inputs and fills an AppendPlan; append_video_args turns the plan into
 * one ffmpeg command, whose filter graph does the joining. The command writes to a work folder
 * inside the recording, so a failed or cancelled run leaves the recording's own media as they
 * were. After it the media are swapped, the metadata is changed in memory and written, and the
 * swap becomes final last.
 */
#include "vl_capture/append_video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/source_sound.h"
#include "vl_capture/video_encoder.h"
#include "vl_core/even_size.h"
#include "vl_recording/file_names.h"
#include "vl_recording/folder/merge_routines.h"
#include "vl_recording/folder/recording_files.h"
#include "vl_recording/metadata/adjust_metadata.h"
#include "vl_recording/metadata/metadata_reader.h"

namespace vl_capture::merge {
namespace fs = std::filesystem;
namespace {

// Both the encoder's output prefix and the start of the playlist name record_append stores: were
// the two to differ, the metadata would name a playlist the run never made.
constexpr std::string_view kScreenPrefix = "channel-1-display";

// Rounds before clamping: 29.97 gives 30, 0.2 gives 1 and 240 gives 120.
int whole_fps(double fps) { return static_cast<int>(std::clamp(std::round(fps), 1.0, 120.0)); }

// Milliseconds as the seconds ffmpeg's filters take: 12345 gives "12.345".
std::string seconds_3(double ms) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", ms / 1000);
  return buf;
}

// Input numbers follow the order in which append_video_args adds the files: 0 the screen, 1 the
// added video, then the microphone and the system audio where the recording has them. The labels
// [v], [mic] and [sys] are what it maps, so the two functions must change together.
std::string filter_graph(const AppendPlan& plan) {
  // concat needs both pictures in one size, and yuv420p needs even sides, so the screen's size,
  // rounded up to even, holds for both. The added video keeps its shape inside it: 640x480 on a
  // 1920x1080 screen becomes 1440x1080 with 240 black pixels on either side.
  const std::string w = std::to_string(vl::even_up(plan.screen_probe.width));
  const std::string h = std::to_string(vl::even_up(plan.screen_probe.height));
  const std::string fps = std::to_string(whole_fps(plan.screen_probe.fps));
  const double before = plan.screen_probe.duration_ms, added = plan.video_probe.duration_ms;
  // concat puts each part after the one before as its timestamps lie, so each part starts at 0.
  // ffmpeg starts every input file at 0 but keeps the streams of one file apart as the file has
  // them: the video's picture is taken from its first frame and its sound onto that clock. The
  // recording's microphone is cut or padded to where the added stretch begins on it.
  std::vector<std::string> chains = {
      "[0:v]fps=" + fps + ",scale=" + w + ":" + h + ",setsar=1,format=yuv420p[v0]",
      "[1:v]setpts=PTS-STARTPTS,scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
          ":(ow-iw)/2:(oh-ih)/2:color=black,fps=" + fps + ",setsar=1,format=yuv420p[v1]",
      "[v0][v1]concat=n=2:v=1:a=0[v]"};
  // An output without a microphone input means the recording had none but the video has sound: the
  // track then opens with silence as long as the recording.
  if (plan.microphone_output) {
    // The microphone's file begins its offset after the screen's, so it reaches the join that much
    // sooner: with 10000 ms of screen and an offset of 200 it is made 9.800 s long. apad makes the
    // sound endless, and atrim after it cuts to length. The floor of 1 ms keeps that length
    // positive when the offset exceeds the screen's duration.
    const double mic_before = std::max(before - plan.microphone_offset_ms, 1.0);
    chains.push_back(plan.microphone ? "[2:a]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=mono,apad,"
                                       "atrim=end=" + seconds_3(mic_before) + "[ao]"
                                     : "anullsrc=r=48000:cl=mono,atrim=duration=" + seconds_3(before) + "[ao]");
    // A video without sound adds silence of its own length, in the same rate and layout as the
    // first half, which concat requires.
    chains.push_back(plan.video_probe.has_audio
                         ? "[1:a:0]" + ffmpeg::sound_on_picture_clock(plan.video_probe, 48000) +
                               ",aformat=sample_fmts=fltp:channel_layouts=mono[an]"
                         : "anullsrc=r=48000:cl=mono,atrim=duration=" + seconds_3(added) + "[an]");
    chains.push_back("[ao][an]concat=n=2:v=0:a=1[mic]");
  }
  // System audio gets only silence for the added stretch, since the video's sound goes to the
  // microphone track. whole_dur is a least length: a longer file is not cut.
  if (plan.system_audio) {
    const int input = plan.microphone ? 3 : 2;
    chains.push_back("[" + std::to_string(input) + ":a]apad=whole_dur=" + seconds_3(before + added) + "[sys]");
  }
  std::string graph;
  for (const std::string& chain : chains) graph += (graph.empty() ? "" : ";") + chain;
  return graph;
}

void append_all(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Records the stretch in the screen recorder's configuration and names the playlist moved in.
void record_append(vl_json::Value& metadata, const AppendedPart& part) {
  // Nothing is checked on the way down: the metadata must hold a recorders array with a display
  // recorder whose sessions array starts with an object.
  vl_json::Value* recorders = metadata.as_object().get("recorders");
  vl_json::Value* display = vl_recording::metadata::find_display_recorder(std::span<vl_json::Value>(recorders->as_array()));
  vl_json::Value& config = display->as_object()["configuration"];
  if (!config.is_object()) config = vl_json::Value(vl_json::Object{});
  // One [before, added] pair is kept per append. Adding 4000 ms to a recording of 10000 stores
  // [10000, 4000], and a later append puts its pair after that one.
  vl_json::Value& appended = config.as_object()["vlAppended"];
  if (!appended.is_array()) appended = vl_json::Value(vl_json::Array{});
  // JSON has no NaN or infinity, so null takes their place.
  auto number = [](double v) { return std::isfinite(v) ? vl_json::Value(v) : vl_json::Value(nullptr); };
  appended.as_array().push_back(vl_json::Value(vl_json::Array{number(part.before_ms), number(part.added_ms)}));
  vl_json::Value& session = display->as_object().get("sessions")->as_array().front();
  session.as_object().insert("outputFilename", vl_json::Value(std::string(kScreenPrefix) + "-0.m3u8"));
}

// The first recorder of exactly this type, as recording_files chose its file.
const vl_json::Value* first_of_type(const vl_json::Value& metadata, std::string_view type) {
  for (const vl_json::Value& r : metadata.find("recorders")->as_array()) {
    const vl_json::Value* t = r.is_object() ? r.find("type") : nullptr;
    if (t && t->is_string() && t->as_string() == type) return &r;
  }
  return nullptr;
}

// The "processTimeStartMs" of a recorder's first session; 0 when it has none.
double session_start_ms(const vl_json::Value* recorder) {
  // A null recorder is allowed, so the result of first_of_type can be passed straight in.
  const vl_json::Value* sessions = recorder ? recorder->find("sessions") : nullptr;
  if (!sessions || !sessions->is_array() || sessions->as_array().empty()) return 0;
  const vl_json::Value& first = sessions->as_array().front();
  const vl_json::Value* start = first.is_object() ? first.find("processTimeStartMs") : nullptr;
  return start && start->is_number() && std::isfinite(start->as_double()) ? start->as_double() : 0;
}

}  // namespace

std::vector<std::string> append_video_args(const AppendPlan& plan) {
  std::vector<std::string> args = ffmpeg::long_run_head();
  for (const auto* input : {&plan.screen, &plan.video}) append_all(args, {"-i", ffmpeg::input_arg(*input)});
  for (const auto* input : {&plan.microphone, &plan.system_audio}) {
    if (*input) append_all(args, {"-i", ffmpeg::input_arg(**input)});
  }
  // ffmpeg applies options to the output that follows them, so each -map and its codec settings
  // must stand before their own file name.
  append_all(args, {"-filter_complex", filter_graph(plan), "-map", "[v]"});
  const std::uint32_t w = vl::even_up(plan.screen_probe.width), h = vl::even_up(plan.screen_probe.height);
  append_all(args, ffmpeg::video_encoder_args(kScreenPrefix, ffmpeg::video_bitrate(w, h, 0.85), ffmpeg::video_encoder(), 0));
  if (plan.microphone_output) append_all(args, {"-map", "[mic]", "-c:a", "aac", "-b:a", "160k", *plan.microphone_output});
  if (plan.system_audio_output)
    append_all(args, {"-map", "[sys]", "-c:a", "aac", "-b:a", "160k", *plan.system_audio_output});
  return args;
}

vl::Result<AppendedPart, RecordingError> append_video(const fs::path& folder, const fs::path& video,
                                                      std::atomic<std::uint64_t>& progress,
                                                      const std::atomic<bool>& cancel) {
  auto metadata = vl_recording::import::read_metadata_json(folder);
  if (!metadata) return vl::Err(std::move(metadata).error());
  auto files = vl_recording::import::recording_files(*metadata);
  if (!files) return vl::Err(std::move(files).error());
  // recording_files found the display recorder.
  const vl_json::Value* display = vl_recording::metadata::find_display_recorder(
      std::span<const vl_json::Value>(metadata->find("recorders")->as_array()));
  // Checked before the long encode because record_append writes into this object at the very end.
  if (auto writable = vl_recording::merge::check_configuration_object(*display); !writable)
    return vl::Err(std::move(writable).error());

  AppendPlan plan;
  plan.screen = folder / files->screen;
  plan.video = video;
  auto screen_probe = ffmpeg::probe_video(plan.screen);
  if (!screen_probe) return vl::Err(std::move(screen_probe).error());
  auto video_probe = ffmpeg::probe_video(video);
  if (!video_probe) return vl::Err(std::move(video_probe).error());
  plan.screen_probe = *screen_probe;
  plan.video_probe = *video_probe;
  // The screen's length has to be taken now: after the swap its file already includes the added
  // part.
  const AppendedPart part{screen_probe->duration_ms, video_probe->duration_ms};

  std::optional<std::string> new_microphone;
  if (files->microphone) {
    plan.microphone = folder / *files->microphone;
    plan.microphone_output = files->microphone;
    // Positive when the microphone started after the display: starts of 5200 and 5000 give 200.
    plan.microphone_offset_ms = session_start_ms(first_of_type(*metadata, "microphone")) - session_start_ms(display);
  } else if (video_probe->has_audio) {
    // Set only when a new track is made; adjust_metadata is given the same name later, and gets
    // none when an existing microphone was extended.
    new_microphone =
        vl_recording::session_file_name(vl_recording::merge::next_channel(*metadata), "microphone", 0, "m4a");
    plan.microphone_output = new_microphone;
  }
  if (files->system_audio) {
    plan.system_audio = folder / *files->system_audio;
    plan.system_audio_output = files->system_audio;
  }

  const fs::path work = folder / kAppendFolder;
  std::error_code ec;
  // Clears what an earlier run may have left. create_directories overwrites ec, so only its own
  // failure ends the call.
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec) return vl::Err(RecordingError::io_at(work, ec));
  auto remove_work = [&] {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  };

  // Progress counts against the joined length, so 10000 ms plus 4000 added ends near 14000. The
  // test for ms > 0 also catches NaN, as converting a negative or NaN double to an unsigned
  // integer is undefined.
  ffmpeg::LongRun run{append_video_args(plan), work, "add the video", work, part.before_ms + part.added_ms, &cancel,
                      [&](double ms) { progress.store(ms > 0 ? static_cast<std::uint64_t>(ms) : 0, std::memory_order_relaxed); }};
  if (auto ran = ffmpeg::run_long(run); !ran) {
    remove_work();
    return vl::Err(std::move(ran).error());
  }

  auto replaced = vl_recording::import::replace_files(folder, work, {files->screen});
  if (!replaced) {
    remove_work();
    return vl::Err(std::move(replaced).error());
  }
  // Changes only the copy in memory; the file on disk stays as it was until write_metadata_json.
  record_append(*metadata, part);
  vl_recording::import::adjust_metadata(*metadata, part.added_ms, new_microphone);
  // Without keep(), a failed write puts the old media back.
  if (auto written = vl_recording::import::write_metadata_json(folder, *metadata); !written)
    return vl::Err(std::move(written).error());
  replaced->keep();
  return part;
}

}  // namespace vl_capture::merge
