#include "vl_session/video_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <system_error>

#include "vl_core/unicode.h"
#include "vl_engine/chapters.h"
#include "vl_media/probe.h"

namespace vl_session::source {
namespace {

// How far ahead of the decoder a time is still read forward to rather than decoded afresh. Every
// frame read forward comes through the pipe and is converted; a fresh decode drops the frames
// before its time in ffmpeg. From an ffmpeg started ahead, a fresh decode costs about as much as
// reading half a second forward.
constexpr double kMaxForwardReadMs = 3000;
constexpr double kMaxForwardReadFromSpareMs = 500;
// A restart for a time at most this far before the frames kept is a step back, which the
// next steps are likely to follow; only such a restart decodes frames before its time, since
// they come through the pipe before the one asked for and delay it.
constexpr double kStepBackMs = 1000;
// Frames decoded ahead of the one shown: enough to cover a slow frame, few enough to keep a
// seek's wasted work and the memory small.
constexpr std::size_t kReadAhead = 3;
// Textures taking turns: two, or on a software rasteriser enough to outlast the frames it
// keeps hold of (up to three queued for read-back, one drawn, one being written).
constexpr std::size_t kTextures = 2, kSoftwareTextures = 6;
// A whole file's pictures end within a frame or two of the length it gives itself; pictures
// that end this much sooner come from a file that was cut or damaged.
constexpr double kShortByMs = 500;
// How long a file that broke off holds its last picture before a decoder is started again
// after the damage: a forward run (the export) then costs one ffmpeg a second of the damage.
constexpr double kRetryAfterBreakMs = 1000;

// The length of the file's video: its video stream's, else the container's; none unknown.
std::optional<double> video_length_ms(const std::filesystem::path& file) {
  auto info = vl_media::probe_cached(file);
  if (!info) return std::nullopt;
  for (const auto& stream : info->streams) {
    if (stream.codec_type != "video" || !stream.duration) continue;
    char* end = nullptr;
    const double seconds = std::strtod(stream.duration->c_str(), &end);
    if (end != stream.duration->c_str() && std::isfinite(seconds) && seconds > 0) return seconds * 1000;
  }
  return vl_media::duration_ms(*info);
}

std::string file_time(double ms, double length_ms) { return vl_engine::chapter_time_label(ms, length_ms); }

// The rate to decode `file` at for showing it at `fps`: never above the file's own base rate,
// since frames beyond it would only repeat (a file whose rate is unknown gets `fps`).
double decode_rate(const std::filesystem::path& file, double fps) {
  auto info = vl_media::probe_cached(file);
  if (!info) return fps;
  for (const auto& stream : info->streams) {
    if (stream.codec_type != "video") continue;
    const auto base = stream.base_frame_rate();
    return base ? std::min(fps, *base) : fps;
  }
  return fps;
}

// A frame's planes as the rows of its picture, for a texture that shows it made where read.
class PlanesRows final : public vl_render::PictureRowSource {
 public:
  explicit PlanesRows(std::shared_ptr<const vl_media::reader::FramePlanes> planes) : planes_(std::move(planes)) {}
  void convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const override {
    planes_->convert_row(row, from, to, out);
  }

 private:
  std::shared_ptr<const vl_media::reader::FramePlanes> planes_;
};

bool rate_differs(const vl_media::reader::VideoDecoder& decoder, double fps) {
  return std::abs(decoder.fps() - fps) > 0.001;
}

}  // namespace

std::string short_file_text(const ShortFile& s) {
  const std::string named = "the " + s.source + " video " + vl::unicode::to_valid_utf8(s.file.filename().string());
  const std::string length = " of its " + file_time(s.length_ms, s.length_ms);
  if (!s.to_ms) return named + " breaks off at " + file_time(s.from_ms, s.length_ms) + length;
  return named + " has no pictures from " + file_time(s.from_ms, s.length_ms) + " to " +
         file_time(*s.to_ms, s.length_ms) + length;
}

vl::Result<VideoSource, SessionError> VideoSource::create(const vl_render::Gpu& gpu, std::filesystem::path path,
                                                          std::string label) {
  const std::uint8_t transparent[16] = {};
  auto texture = gpu.upload_rgba(2, 2, transparent, label);
  if (!texture) return vl::Err(SessionError::from(texture.error()));
  VideoSource out;
  out.path = std::move(path);
  out.texture = *texture;
  out.label = std::move(label);
  out.picture_memory = vl_render::HostPictureMemory::create(gpu);
  out.buffers = std::make_shared<vl_media::reader::DecodeBuffers>();
  return out;
}

vl::Result<void, SessionError> VideoSource::start_at(double t_ms) {
  const auto [file, t] = file_at(path, later_files, t_ms);
  if (missing_at(*file, t)) return {};  // nothing there to decode; the source holds its picture
  // A running decoder of the file knows its base rate; only a new one needs the (kept) probe.
  const bool same_file = decoder && decoder->path() == *file;
  const double rate = !same_file                ? decode_rate(*file, fps)
                      : decoder->source_fps() ? std::min(fps, *decoder->source_fps())
                                              : fps;
  const double d = 500 / rate;
  wanted = Wanted{t, d};

  bool restart = false;
  bool step_back = false;
  if (!same_file) {
    restart = true;
  } else if (passed.empty()) {
    // A decoder that gave nothing yet (or ended without a frame) only serves later times.
    restart = rate_differs(*decoder, rate) || t < decoder->options().start_ms;
  } else {
    const double oldest = passed.front().time_ms, newest = passed.back().time_ms;
    const double forward = from_spare ? kMaxForwardReadFromSpareMs : kMaxForwardReadMs;
    restart = t > newest + forward || oldest - d > t || rate_differs(*decoder, rate);
    step_back = oldest - d > t && t > oldest - kStepBackMs;
  }
  const bool resumed = same_file && resumes_at && t >= *resumes_at - d;
  if (same_file && broke_off_at &&
      (t < *broke_off_at - d || resumed || (!resumes_at && t > *broke_off_at + kRetryAfterBreakMs)))
    restart = true;
  if (!restart) return {};

  vl_media::reader::DecodeOptions options;
  options.fps = rate;
  options.max_width = max_width;
  options.threads = threads;
  options.read_ahead = kReadAhead;
  options.from_spare = from_spare;
  options.picture_memory = picture_memory;
  options.buffers = buffers;
  options.keep_planes = picture_memory && made_where_read;
  // A quarter frame early: the first frame is the one nearest `t`, and the frame times stay
  // clear of the midpoints between the file's frames, where ffmpeg's choice could go either way.
  // Frames kept behind start on the same grid, so each is still the one nearest its own time;
  // only whole frames after the file's start.
  const double first = t - d / 2;
  const double behind =
      step_back && first > 0 ? std::min(static_cast<double>(frames_behind), std::floor(first / (2 * d))) : 0;
  options.start_ms = std::max(first - behind * 2 * d, 0.0);
  // Where the pictures come back, never earlier: a seek a quarter frame before it would read the
  // damaged segment before it.
  if (resumed) options.start_ms = std::max(options.start_ms, *resumes_at);
  auto opened = vl_media::reader::VideoDecoder::open(*file, options);
  if (!opened) return vl::Err(SessionError::from(opened.error()));
  retire_decoder();
  decoder.emplace(std::move(*opened));
  frame.reset();
  broke_off_at.reset();
  resumes_at.reset();
  return {};
}

const vl_media::reader::PlaylistSegments* VideoSource::segments_of(const std::filesystem::path& file) const {
  auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& l) { return l.first == file; });
  if (found == listed.end())
    found = listed.insert(listed.end(), {file, vl_media::reader::playlist_segments_file(file)});
  return found->second ? &*found->second : nullptr;
}

std::optional<double> VideoSource::length_of(const std::filesystem::path& file) const {
  const auto* segments = segments_of(file);
  if (!segments || segments->ended) return video_length_ms(file);
  auto found = std::find_if(cut_lengths.begin(), cut_lengths.end(), [&](const auto& l) { return l.first == file; });
  if (found == cut_lengths.end())
    found = cut_lengths.insert(cut_lengths.end(), {file, vl_media::reader::recorded_end_ms(file, *segments)});
  return found->second ? found->second : video_length_ms(file);
}

std::optional<ShortFile> VideoSource::missing_at(const std::filesystem::path& file, double t) const {
  const auto* segments = segments_of(file);
  if (!segments) return std::nullopt;
  for (const vl_media::reader::ClockSpan& span : vl_media::reader::missing_spans(*segments)) {
    if (t < span.from_ms || t >= span.to_ms) continue;
    const double length = length_of(file).value_or(segments->segments.back().end_ms);
    ShortFile out{label, file, span.from_ms, length, std::nullopt};
    if (span.to_ms < segments->segments.back().end_ms) out.to_ms = span.to_ms;
    return out;
  }
  return std::nullopt;
}

const vl_media::reader::VideoFrame* VideoSource::passed_at(double t, double d) const {
  for (const auto& f : passed) {
    if (f.time_ms - d <= t && t < f.time_ms + d) return &f;
  }
  return nullptr;
}

void VideoSource::keep_passed(vl_media::reader::VideoFrame f) {
  passed.push_back(std::move(f));
  while (passed.size() > frames_behind + 1) passed.pop_front();
}

vl::Result<void, SessionError> VideoSource::advance(double t_ms, std::stop_token stop) {
  short_file.reset();
  // A time of a segment the folder lacks: no decoder serves it, the last picture stays.
  const FileTime at = file_at(path, later_files, t_ms);
  short_file = missing_at(*at.file, at.time_ms);
  if (short_file) return {};
  if (auto started = start_at(t_ms); !started) return vl::Err(std::move(started.error()));
  const double t = wanted.t, d = wanted.half_frame;
  if (frame && frame->time_ms - d <= t && t < frame->time_ms + d) return {};
  if (const auto* kept = passed_at(t, d)) {
    frame = *kept;
    unshown = true;
    return {};
  }

  auto first = decoder->next_frame(stop);
  if (!first) return vl::Err(decode_failure(std::move(first.error())));
  if (!*first) {
    // The end, or a stop while ffmpeg was still on its way to the start.
    if (!stop.stop_requested()) note_end();
    return {};
  }
  frame = std::move(**first);
  keep_passed(*frame);
  unshown = true;
  while (!(t < frame->time_ms + d) && !stop.stop_requested()) {
    auto next = decoder->next_frame(stop);
    if (!next) return vl::Err(decode_failure(std::move(next.error())));
    if (!*next) {
      if (!stop.stop_requested()) note_end();
      break;
    }
    frame = std::move(**next);
    keep_passed(*frame);
  }
  return {};
}

void VideoSource::note_end() {
  // Where the pictures stopped: after the last one this decoder gave, else where it started;
  // a cut playlist's at the latest where the last segment it lists on disk ends.
  const auto* segments = segments_of(decoder->path());
  double from = frame ? frame->time_ms + 2 * wanted.half_frame : decoder->options().start_ms;
  if (segments && !segments->ended) {
    for (auto s = segments->segments.rbegin(); s != segments->segments.rend(); ++s) {
      if (s->missing) continue;
      from = std::min(from, s->end_ms);
      break;
    }
  }
  const auto length = length_of(decoder->path());
  if (!length || from + kShortByMs >= *length) return;  // the file's own end: its last picture stays
  // A playlist's pictures come back with its next segment on disk. A decoder started where they
  // came back begins at that segment's start, so one that ends there at once points past it.
  std::optional<double> back;
  if (segments) back = vl_media::reader::segment_on_disk_after(*segments, from);
  if (back && *back >= *length) back.reset();
  short_file = ShortFile{label, decoder->path(), std::max(from, 0.0), *length, back};
  if (!broke_off_at) {
    broke_off_at = wanted.t;
    resumes_at = back;
  }
}

SessionError VideoSource::decode_failure(vl_media::MediaError error) const {
  const double length = decoder ? decoder->duration_ms() : 0;
  return SessionError::from(std::move(error))
      .with_context("the " + label + " video " + vl::unicode::to_valid_utf8(decoder->path().filename().string()) +
                    " cannot be decoded at " + file_time(wanted.t, std::max(length, wanted.t)));
}

bool VideoSource::holds(double t_ms, double at_fps) const {
  const auto [file, t] = file_at(path, later_files, t_ms);
  if (missing_at(*file, t)) return true;
  if (!decoder || !frame) return false;
  if (decoder->path() != *file) return false;
  const double rate = decoder->source_fps() ? std::min(at_fps, *decoder->source_fps()) : at_fps;
  if (rate_differs(*decoder, rate)) return false;
  return passed_at(t, 500 / rate) != nullptr;
}

vl::Result<bool, SessionError> VideoSource::frame_at(const vl_render::Gpu& gpu, double t_ms) {
  if (auto advanced = advance(t_ms); !advanced) return vl::Err(std::move(advanced.error()));
  return upload(gpu);
}

vl::Result<bool, SessionError> VideoSource::upload(const vl_render::Gpu& gpu) {
  if (!unshown) return false;
  unshown = false;
  auto in_place_shown = show_in_place(gpu);
  if (!in_place_shown || *in_place_shown) return in_place_shown;
  // A texture over a decoder's picture is never written: the next one uploaded takes a turn.
  if (!texture_in_place) earlier.push_back(std::move(texture));
  texture = {};
  texture_in_place = false;
  if (earlier.size() >= (gpu.software() ? kSoftwareTextures : kTextures)) {
    texture = std::move(earlier.front());
    earlier.erase(earlier.begin());
  }
  if (!texture || texture.width() != frame->width || texture.height() != frame->height) {
    auto fresh = gpu.blank_texture(frame->width, frame->height, label);
    if (!fresh) return vl::Err(SessionError::from(fresh.error()));
    texture = *fresh;
  }
  std::span<const std::uint8_t> picture(*frame->data);
  if (frame->planes) {
    converted.resize(picture.size());
    frame->planes->convert_whole(converted.data());
    picture = converted;
  }
  auto written = gpu.write_rgba(texture, picture);
  if (!written) return vl::Err(SessionError::from(written.error()));
  return true;
}

vl::Result<bool, SessionError> VideoSource::show_in_place(const vl_render::Gpu& gpu) {
  if (!picture_memory || !frame->data) return false;
  const std::uint8_t* picture = frame->data->data();
  // A picture of the same place but another size (a decoder of another width since) is new.
  auto found = std::find_if(in_place.begin(), in_place.end(), [&](const InPlace& e) {
    return e.picture == picture && e.texture.width() == frame->width && e.texture.height() == frame->height;
  });
  if (found == in_place.end()) {
    // A picture new to this source: the textures over pictures the memory gave back go (their
    // memory stays mapped until then, so no new picture lies where one of them does), and so
    // does one over this picture at another size.
    std::erase_if(in_place, [&](const InPlace& e) { return e.picture == picture || !picture_memory->holds(e.picture); });
    auto made = picture_memory->texture_over(*frame->data, frame->width, frame->height, label);
    if (!made) return false;
    found = in_place.insert(in_place.end(), InPlace{picture, *made});
  }
  texture = found->texture;
  texture_in_place = true;
  vl_render::HostPictureMemory::make_where_read(
      texture, frame->planes ? std::make_shared<const PlanesRows>(frame->planes) : nullptr);
  shown.push_back(Shown{*frame, texture});
  // As many frames kept as textures take turns for uploads, for the same reason.
  while (shown.size() > kSoftwareTextures) {
    if (!gpu.wait_until_drawn(shown.front().texture)) {
      return vl::Err(SessionError::message("the frame showing " + label + " never finished drawing"));
    }
    shown.pop_front();
  }
  return true;
}

void VideoSource::retire_decoder() {
  passed.clear();
  if (!decoder) return;
  if (retiring.valid()) retiring.wait();  // the one before, long gone by now
  try {
    retiring = std::async(std::launch::async, [old = std::move(*decoder)]() mutable {
      const vl_media::reader::VideoDecoder ending = std::move(old);  // ends here, on this thread
    });
  } catch (const std::system_error&) {
    // No thread to spare: it ends here instead.
  }
  decoder.reset();
}

}  // namespace vl_session::source
