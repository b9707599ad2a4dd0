/*
 * Joins a second recording onto the first with a single ffmpeg run that writes into a work folder
 * inside the first recording's folder. The screen, audio and camera steps add inputs, filter
 * chains and output arguments to one shared plan, and they read the two durations stored there
 * beforehand. After the run, input events and cursors are merged, the metadata is rewritten to
 * match the new media, and the results take the place of the first folder's files. What comes back
 * is still undecided: destroyed without being kept, it removes the copied cursor images and puts
 * the old files back.
 */
#include "vl_capture/join_recordings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/video_encoder.h"
#include "vl_core/even_size.h"
#include "vl_capture/video_probe.h"
#include "vl_recording/file_names.h"
#include "vl_recording/folder/join_inputs.h"
#include "vl_recording/folder/metadata_merge.h"
#include "vl_recording/folder/recording_files.h"
#include "vl_recording/metadata/adjust_metadata.h"
#include "vl_recording/metadata/metadata_reader.h"
#include "vl_recording/parts_json.h"

namespace vl_capture::merge {
namespace fs = std::filesystem;
namespace {

using vl_json::Value;
using vl_recording::merge::MediaFile;

// Names the joined screen when the first recording's screen file does not end in kPlaylistEnd.
constexpr std::string_view kScreenStem = "channel-1-display";
// Taken off a playlist's name to get the stem the encoder arguments need, and put back on when the
// name goes into the metadata: "abc-0.m3u8" and "abc".
constexpr std::string_view kPlaylistEnd = "-0.m3u8";
constexpr double kQuality = 0.85;  // the bit-rate table's factor 1

// Rounds to whole milliseconds for a filter argument, so 12.3456 becomes "12.346".
std::string seconds_text(double seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", seconds);
  return buf;
}

// JSON has no NaN or infinity, so such a value is stored as null.
Value number_or_null(double v) { return std::isfinite(v) ? Value(v) : Value(nullptr); }

// The length in seconds of the first part of a joined track: up to where the second recording's
// material starts on the screen timeline, never nothing.
double first_part_seconds(const std::optional<MediaFile>& first, const std::optional<MediaFile>& second,
                          double first_ms) {
  // A missing file counts as offset 0. With offsets of 200 and 500 ms and a first recording of
  // 10000 ms, the first part lasts (500 + 10000 - 200) / 1000 = 10.3 s. The floor of 0.001 s still
  // prints as non-zero in seconds_text.
  const double o1 = first ? first->offset_ms : 0, o2 = second ? second->offset_ms : 0;
  return std::max((o2 + first_ms - o1) / 1000, 0.001);
}

// What the one ffmpeg run is made of, in the order its arguments take.
struct Run {
  std::vector<fs::path> inputs;
  std::vector<std::string> filters;  // three a track
  std::vector<std::string> outputs;

  // Returns the number ffmpeg will give this file, which filter labels such as "[2:v]" refer to.
  // It holds because args() writes the inputs in the order they were added; inserting or
  // reordering them would point filters at the wrong file.
  std::string input(const fs::path& path) {
    inputs.push_back(path);
    return std::to_string(inputs.size() - 1);
  }
  std::vector<std::string> args() const {
    std::vector<std::string> all = ffmpeg::long_run_head();
    for (const fs::path& path : inputs) {
      all.push_back("-i");
      all.push_back(ffmpeg::input_arg(path));
    }
    std::string graph;
    // ffmpeg takes one graph, its chains separated by semicolons, and chains find one another by
    // their bracketed labels.
    for (const std::string& f : filters) graph += (graph.empty() ? "" : ";") + f;
    all.push_back("-filter_complex");
    all.push_back(graph);
    // Outputs come last because ffmpeg applies output options to the next file named, so each
    // track's -map and codec options must stay directly before its own file.
    all.insert(all.end(), outputs.begin(), outputs.end());
    return all;
  }
  void output(std::vector<std::string> more) { outputs.insert(outputs.end(), more.begin(), more.end()); }
};

// A new recorder entry for a track only the second recording had.
Value new_recorder(const JoinSource& first, const JoinSource& second, std::initializer_list<std::string_view> types,
                   std::string_view type, const std::string& id, const std::string& file) {
  // The settings are copied from the second recording's matching recorder, or null without one,
  // while the session is modelled on the first recording's, since the joined file belongs there.
  const std::optional<Value> model = find_recorder(second, types);
  return Value(vl_json::Object{
      {"configuration", model ? vl_recording::merge::configuration_of(*model) : Value(nullptr)},
      {"id", Value(id)},
      {"sessions", Value(vl_json::Array{vl_recording::merge::session_skeleton(first.session, file)})},
      {"type", Value(std::string(type))}});
}

struct Plan {
  Run run;
  JoinOutcome outcome;
  // Without kPlaylistEnd; record_join appends it to name the playlist in the metadata.
  std::string screen_stem;
  // Collected while the tracks are planned and put into the metadata by record_join once the media
  // exists.
  std::vector<Value> new_recorders;
  std::vector<std::string> replaced;  // the first folder's files the run's outputs stand in for
  // The camera's old and new file name, set only when the joined camera cannot keep the name it
  // had.
  std::optional<std::pair<std::string, std::string>> camera_rename;
};

// ffmpeg's concat needs both pictures in the same size and sample aspect ratio, so each is
// normalised first. The first recording's frame rate is used for both.
void add_screen(Plan& plan, const JoinSource& first, const JoinSource& second,
                const vl_recording::merge::JoinLayout& layout) {
  const std::string w = std::to_string(layout.width), h = std::to_string(layout.height);
  // A whole number from 1 to 120: 59.94 becomes 60, and a rate of 0 becomes 1.
  const std::string fps = std::to_string(int(std::clamp(std::round(first.video.fps), 1.0, 120.0)));
  const std::string i0 = plan.run.input(first.folder / first.screen_file);
  const std::string i1 = plan.run.input(second.folder / second.screen_file);
  // Without parts the first picture is scaled to exactly the layout's size, while the second keeps
  // its shape between black bars. A 1440x1080 picture in a 1920x1080 layout gets (1920 - 1440) / 2
  // = 240 pixels on either side.
  if (!layout.parts) {
    plan.run.filters.push_back("[" + i0 + ":v]fps=" + fps + ",scale=" + w + ":" + h + ",setsar=1,format=yuv420p[v0]");
    plan.run.filters.push_back("[" + i1 + ":v]fps=" + fps + ",scale=" + w + ":" + h +
                               ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
                               ":(ow-iw)/2:(oh-ih)/2:color=black,setsar=1,format=yuv420p[v1]");
  } else {
    // With parts nothing is scaled: each picture stays pixel for pixel in the top left corner and
    // black fills the rest. The layout must therefore be at least as large as either picture, as
    // pad cannot shrink. The two input numbers always differ, so comparing with i0 tells which
    // label to write.
    for (const std::string& i : {i0, i1}) {
      plan.run.filters.push_back("[" + i + ":v]fps=" + fps + ",pad=" + w + ":" + h +
                                 ":0:0:color=black,setsar=1,format=yuv420p[v" + (i == i0 ? "0" : "1") + "]");
    }
  }
  plan.run.filters.push_back("[v0][v1]concat=n=2:v=1:a=0[v]");
  plan.screen_stem = first.screen_file.ends_with(kPlaylistEnd)
                         ? first.screen_file.substr(0, first.screen_file.size() - kPlaylistEnd.size())
                         : std::string(kScreenStem);
  plan.run.output({"-map", "[v]"});
  plan.run.output(ffmpeg::video_encoder_args(plan.screen_stem, ffmpeg::video_bitrate(layout.width, layout.height, kQuality),
                                             ffmpeg::video_encoder(), 0));
  // Listed under its old name, which may differ from the name the new playlist gets.
  plan.replaced.push_back(first.screen_file);
}

void add_audio(Plan& plan, const JoinSource& first, const JoinSource& second, const AudioTrack& track,
               std::uint64_t& channel) {
  const auto a1 = first.media_file({track.type}), a2 = second.media_file({track.type});
  // A track neither recording has leaves the plan and the channel counter untouched.
  if (!a1 && !a2) return;
  const std::string label(track.label), layout(track.layout), resample(track.resample);
  // The second recording's sound starts where this first part ends, so its length decides whether
  // the second half is in step with the screen.
  const double pad = first_part_seconds(a1, a2, plan.outcome.first_ms);
  // apad adds endless silence and atrim ends it, so audio that is too short is filled up and audio
  // that is too long is cut, both to exactly `pad`. Timestamps are then counted anew from the
  // samples. Without a file, generated silence of the same length takes its place, and no input
  // number is used up.
  plan.run.filters.push_back(
      a1 ? "[" + plan.run.input(first.folder / a1->name) + ":a]" + resample + ",apad,atrim=end=" + seconds_text(pad) +
               ",asetpts=N/SR/TB[" + label + "0]"
         : "anullsrc=r=48000:cl=" + layout + ",atrim=duration=" + seconds_text(pad) + "[" + label + "0]");
  // The second part is moved to start at zero but neither padded nor cut; only the silence
  // standing in for a missing file needs a set length.
  plan.run.filters.push_back(a2 ? "[" + plan.run.input(second.folder / a2->name) + ":a]" + resample +
                                      ",asetpts=PTS-STARTPTS[" + label + "1]"
                                : "anullsrc=r=48000:cl=" + layout +
                                      ",atrim=duration=" + seconds_text(plan.outcome.second_ms / 1000) + "[" + label + "1]");
  plan.run.filters.push_back("[" + label + "0][" + label + "1]concat=n=2:v=0:a=1[" + label + "]");
  std::string file;
  if (a1) {
    // Keeping the first recording's file name means its recorder entry in the metadata stays right
    // without a rename.
    file = a1->name;
  } else {
    // The file name and the recorder id are built from the same channel number, which is then used
    // up so that the next new track gets another.
    file = vl_recording::session_file_name(channel, track.type, 0, "m4a");
    plan.new_recorders.push_back(
        new_recorder(first, second, {track.type}, track.type, vl_recording::recorder_id(channel, track.type), file));
    ++channel;
  }
  plan.run.output({"-map", "[" + label + "]", "-c:a", "aac", "-b:a", "160k", file});
  if (track.type == "microphone") {
    plan.outcome.joined_microphone = true;
    // Where the second microphone's sound begins within the joined audio file, in milliseconds: a
    // first part of 10.3 s gives 10300.
    if (a2) plan.outcome.second_mic_start_ms = pad * 1000;
  } else {
    plan.outcome.joined_system_audio = true;
  }
}

// Takes the channel by value, unlike add_audio, as the camera is the last track to need one. The
// probe is the only step here that can fail.
vl::Result<void, RecordingError> add_camera(Plan& plan, const JoinSource& first, const JoinSource& second,
                                            std::uint64_t channel) {
  const auto c1 = first.media_file({"camera", "webcam"}), c2 = second.media_file({"camera", "webcam"});
  if (!c1 && !c2) return {};
  // The first recording's camera sets the size when there is one, and the second's picture is then
  // fitted into it.
  auto probe = ffmpeg::probe_video(c1 ? first.folder / c1->name : second.folder / c2->name);
  if (!probe) return vl::Err(std::move(probe).error());
  // yuv420p keeps colour at half the width and height, so both sides have to be even.
  const std::uint32_t wc = vl::even_up(probe->width), hc = vl::even_up(probe->height);
  const std::string w = std::to_string(wc), h = std::to_string(hc);
  const double first_ms = plan.outcome.first_ms, second_ms = plan.outcome.second_ms;
  const double pad_seconds = first_part_seconds(c1, c2, first_ms);
  const std::string pad = seconds_text(pad_seconds);
  // Applied to both cameras so that concat gets equal sizes, frame rates and pixel formats.
  const std::string norm = "fps=30,scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
                           ":(ow-iw)/2:(oh-ih)/2:color=black,setsar=1,format=yuv420p";
  // The last frame is repeated for a further `pad` seconds and the whole is then cut at `pad`. A
  // camera of 9.8 s with a pad of 10.3 s grows to 20.1 s and ends at 10.3 s, so a camera that
  // stopped early freezes instead of pulling the second one forward.
  if (c1) {
    plan.run.filters.push_back("[" + plan.run.input(first.folder / c1->name) + ":v]" + norm +
                               ",tpad=stop_mode=clone:stop_duration=" + pad + ",trim=end=" + pad +
                               ",setpts=PTS-STARTPTS[cam0]");
  } else {
    // Black for the length of the first part, not of the first recording, so that the second
    // camera keeps its own offset.
    plan.run.filters.push_back(vl_recording::merge::black_video(wc, hc, pad_seconds) + "[cam0]");
    plan.outcome.camera_fill.emplace_back(0, first_ms);
  }
  if (c2) {
    plan.run.filters.push_back("[" + plan.run.input(second.folder / c2->name) + ":v]" + norm +
                               ",setpts=PTS-STARTPTS[cam1]");
  } else {
    plan.run.filters.push_back(vl_recording::merge::black_video(wc, hc, second_ms / 1000) + "[cam1]");
    // Spans without a camera are kept in milliseconds on the joined timeline: with recordings of
    // 10000 and 5000 ms this one is 10000 to 15000.
    plan.outcome.camera_fill.emplace_back(first_ms, first_ms + second_ms);
  }
  plan.run.filters.push_back("[cam0][cam1]concat=n=2:v=1:a=0[cam]");

  std::string stem;
  if (c1) {
    stem = c1->name.ends_with(kPlaylistEnd) ? c1->name.substr(0, c1->name.size() - kPlaylistEnd.size())
                                            : vl_recording::merge::camera_stem(c1->name);
    // A name that already ended in kPlaylistEnd comes out unchanged, so only other names are noted
    // for record_join to look up.
    if (c1->name != stem + std::string(kPlaylistEnd)) plan.camera_rename.emplace(c1->name, stem + std::string(kPlaylistEnd));
    plan.replaced.push_back(c1->name);
  } else {
    // The stem doubles as the new recorder's id.
    stem = vl_recording::recorder_id(channel, "camera");
    const std::optional<Value> model = find_recorder(second, {"camera", "webcam"});
    const std::string type = model ? vl_recording::merge::type_of(*model).value_or("camera") : "camera";
    plan.new_recorders.push_back(
        new_recorder(first, second, {"camera", "webcam"}, type, stem, stem + std::string(kPlaylistEnd)));
  }
  plan.run.output({"-map", "[cam]"});
  plan.run.output(ffmpeg::video_encoder_args(stem, ffmpeg::video_bitrate(wc, hc, kQuality), ffmpeg::video_encoder(), 0));
  return {};
}

// The pointer leads into `metadata` itself and is good only until the recorders array changes.
Value* screen_recorder(Value& metadata) {
  Value* recorders = metadata.is_object() ? metadata.as_object().get("recorders") : nullptr;
  if (!recorders || !recorders->is_array()) return nullptr;
  return vl_recording::metadata::find_screen_recorder(std::span<Value>(recorders->as_array()));
}

// The first recording's metadata describing the joined media: renamed playlists, the new
// recorders, the join in vlAppended and, laid out in parts, vlParts and the grown bounds.
void record_join(Value& metadata, const Plan& plan, const JoinSource& first,
                 const vl_recording::merge::JoinLayout& layout) {
  Value* recorders = metadata.is_object() ? metadata.as_object().get("recorders") : nullptr;
  if (!recorders || !recorders->is_array()) return;
  for (Value& recorder : recorders->as_array()) {
    Value* sessions = recorder.is_object() ? recorder.as_object().get("sessions") : nullptr;
    // Only a recorder's first session is looked at for a file to rename.
    if (!sessions || !sessions->is_array() || sessions->as_array().empty()) continue;
    Value& session = sessions->as_array().front();
    Value* file = session.is_object() ? session.as_object().get("outputFilename") : nullptr;
    if (!file || !file->is_string()) continue;
    if (file->as_string() == first.screen_file) {
      *file = Value(plan.screen_stem + std::string(kPlaylistEnd));
    } else if (plan.camera_rename && file->as_string() == plan.camera_rename->first) {
      *file = Value(plan.camera_rename->second);
    }
  }
  // Added after the renaming, as these entries already carry the names of the joined files.
  for (const Value& entry : plan.new_recorders) recorders->as_array().push_back(entry);

  // Looked up after the entries were added, since growing the array can move the ones already in
  // it.
  Value* screen = screen_recorder(metadata);
  if (!screen) return;
  Value& config = screen->as_object()["configuration"];
  // A configuration that is not an object, such as null, gives way to an empty one so the keys
  // below have somewhere to go.
  if (!config.is_object()) config = Value(vl_json::Object{});
  Value& appended = config.as_object()["vlAppended"];
  if (!appended.is_array()) appended = Value(vl_json::Array{});
  // One pair of lengths for each join, added behind those of earlier joins: 10000 and 5000 ms give
  // [10000, 5000].
  appended.as_array().push_back(
      Value(vl_json::Array{number_or_null(plan.outcome.first_ms), number_or_null(plan.outcome.second_ms)}));
  if (!layout.parts) return;
  config.as_object().insert("vlParts", vl_recording::parts_to_json(*layout.parts));
  Value& session = screen->as_object().get("sessions")->as_array().front();
  if (!session.is_object()) return;
  // The origin stays the first recording's, and the size goes from pixels to points: 3840 pixels
  // at 0.5 points each are 1920.
  session.as_object().insert(
      "bounds", Value(vl_json::Object{{"x", number_or_null(first.screen_rect.x)},
                                      {"y", number_or_null(first.screen_rect.y)},
                                      {"width", number_or_null(layout.points_per_pixel.first * layout.width)},
                                      {"height", number_or_null(layout.points_per_pixel.second * layout.height)}}));
}

}  // namespace

vl::Result<JoinSource, RecordingError> join_source(const fs::path& folder) {
  return vl_recording::merge::load_join_source(
      folder, [](const fs::path& file) -> vl::Result<vl_recording::merge::ScreenVideo, RecordingError> {
        auto probe = ffmpeg::probe_video(file);
        if (!probe) return vl::Err(std::move(probe).error());
        return vl_recording::merge::ScreenVideo{probe->duration_ms, probe->fps, probe->width, probe->height};
      });
}

// The first recording's own files are left alone until replace_files; an error before that costs
// no more than the work folder.
vl::Result<PendingJoin, RecordingError> join_recordings(const fs::path& first_folder, const fs::path& second_folder,
                                                        const vl::Rect& first_crop, const vl::Rect& second_crop,
                                                        std::atomic<std::uint64_t>& progress,
                                                        const std::atomic<bool>& cancel) {
  auto first = join_source(first_folder);
  if (!first) return vl::Err(std::move(first).error());
  auto second = join_source(second_folder);
  if (!second) return vl::Err(std::move(second).error());
  // The source has a screen recorder: it was read from it.
  const Value* recorders = first->metadata.find("recorders");
  const Value* screen = vl_recording::metadata::find_screen_recorder(std::span<const Value>(recorders->as_array()));
  // Checked before anything is written, since record_join would overwrite a configuration that is
  // not an object.
  if (auto writable = vl_recording::merge::check_configuration_object(*screen); !writable)
    return vl::Err(std::move(writable).error());

  const auto layout = vl_recording::merge::join_layout(vl_recording::merge::join_screen(*first),
                                                       vl_recording::merge::join_screen(*second), first_crop, second_crop);
  Plan plan;
  // Both lengths must be set before the tracks are planned, as the padding, the silence and the
  // camera gaps are worked out from them.
  plan.outcome.first_ms = first->video.duration_ms;
  plan.outcome.second_ms = second->video.duration_ms;
  // Added to a wall-clock time of the second recording, this puts it right behind the first.
  // Starts at 1000000 and 1600000 with a first length of 10000 give -590000, so 1600000 becomes
  // 1010000.
  plan.outcome.unix_shift_ms = first->start_unix_ms() + plan.outcome.first_ms - second->start_unix_ms();
  plan.outcome.reframed = layout.parts.has_value();
  // A copy to edit, as the source is still read for names and positions until the end.
  Value metadata = first->metadata;

  const fs::path work = first->folder / kJoinFolder;
  std::error_code ec;
  // Leftovers of an earlier join must not end up among the new files. Whether removing them worked
  // is ignored; only a failure to create the folder stops the join.
  fs::remove_all(work, ec);
  ec.clear();
  fs::create_directories(work, ec);
  if (ec) return vl::Err(RecordingError::io_at(work, ec));
  auto fail = [&](RecordingError error) -> vl::Result<PendingJoin, RecordingError> {
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return vl::Err(std::move(error));
  };

  add_screen(plan, *first, *second, layout);
  // The higher of the two, so a new track's number is free in both recordings.
  std::uint64_t channel = std::max(first->next_channel(), second->next_channel());
  for (const AudioTrack& track : AUDIO_TRACKS) add_audio(plan, *first, *second, track, channel);
  // Comes after the audio tracks, which may have moved `channel` on.
  if (auto camera = add_camera(plan, *first, *second, channel); !camera) return fail(std::move(camera).error());

  const double total_ms = plan.outcome.first_ms + plan.outcome.second_ms;
  // Anything not above zero, NaN included, is reported as 0, because converting a negative number
  // to an unsigned one is undefined.
  const ffmpeg::LongRun run{plan.run.args(), work, "join the projects", work, total_ms, &cancel, [&](double ms) {
                              progress.store(ms > 0 ? static_cast<std::uint64_t>(ms) : 0, std::memory_order_relaxed);
                            }};
  if (auto ran = ffmpeg::run_long(run); !ran) return fail(std::move(ran).error());
  if (auto merged = vl_recording::merge::merge_input_and_cursors(*first, *second, layout, work, metadata,
                                                                 plan.new_recorders);
      !merged) {
    return fail(std::move(merged).error());
  }

  record_join(metadata, plan, *first, layout);
  vl_recording::import::adjust_metadata(metadata, plan.outcome.second_ms, std::nullopt);
  // Written beside the new media, metadata.json is replaced with them and put back with them.
  if (auto written = vl_recording::import::write_metadata_json(work, metadata); !written)
    return fail(std::move(written).error());
  auto replaced = vl_recording::import::replace_files(first->folder, work, plan.replaced);
  if (!replaced) return fail(std::move(replaced).error());
  // From here a failure puts the old files back when `replaced` goes out of scope unkept.
  auto copied = vl_recording::merge::copy_cursor_images(*first, *second);
  if (!copied) return vl::Err(std::move(copied).error());
  return PendingJoin(plan.outcome, std::move(*replaced), std::move(*copied));
}

PendingJoin::PendingJoin(JoinOutcome outcome, vl_recording::import::ReplacedFiles replaced,
                         vl_recording::merge::CopiedCursorImages copied)
    : outcome_(std::move(outcome)), replaced_(std::move(replaced)), copied_(std::move(copied)) {}

// The moved-from object is marked as kept, so its destructor does not undo a join that now belongs
// to the new one.
PendingJoin::PendingJoin(PendingJoin&& other) noexcept
    : outcome_(std::move(other.outcome_)),
      replaced_(std::move(other.replaced_)),
      copied_(std::move(other.copied_)),
      kept_(std::exchange(other.kept_, true)) {}

// Undoes the join unless keep() was called, which makes giving up the default on any early return
// or exception.
PendingJoin::~PendingJoin() {
  if (kept_) return;
  copied_.remove();
  replaced_.put_back();
}

// Both have to be told: kept_ stops this destructor, and replaced_ would otherwise put the old
// files back on its own.
void PendingJoin::keep() {
  kept_ = true;
  replaced_.keep();
}

}  // namespace vl_capture::merge
