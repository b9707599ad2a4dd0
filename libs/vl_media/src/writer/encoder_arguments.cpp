#include "vl_media/writer/encoder_arguments.h"

#include "vl_core/at_least.h"

#include <cassert>
#include <cmath>

#include "number_text.h"

namespace vl_media::writer {
namespace {

using Args = std::vector<std::string>;

void append(Args& args, std::initializer_list<std::string> more) { args.insert(args.end(), more); }

// Per quality level: libx264's constant rate factor and the hardware encoders' bits per pixel.
struct QualityRow {
  std::string_view crf;
  double bits_per_pixel;
};
constexpr QualityRow kQuality[] = {{"14", 0.3}, {"24", 0.05}, {"30", 0.0175}, {"42", 0.0075}};

// kbit/s for the hardware encoders, at least 500.
std::uint64_t hardware_bitrate(const WriterOptions& o) {
  const double kbps =
      kQuality[quality_level(o.quality)].bits_per_pixel * o.height * o.width * o.fps / 1000.0;
  const double floored = std::floor(kbps);
  return floored >= 500 ? static_cast<std::uint64_t>(floored) : 500;
}

// libopus starts its stream with 6.5 ms of pre-skip (312 samples at 48 kHz), so its first packet
// comes 6.5 ms before 0. ffmpeg 5.1's Matroska muxer lets no time be negative and moves every
// track later by as much, while the track's CodecDelay takes only the sound back: the pictures
// were 7 ms late. With the sound stamped 6.5 ms later its packets start at 0, nothing is moved,
// and a player, taking the CodecDelay off, hears the first sample after the pre-skip at 0, with
// the first picture. A muxer that keeps Opus's negative start would need no shift: the writer's
// export test decodes both and holds them in step.
constexpr std::string_view kOpusPreSkipShift = ",asetpts=PTS+0.0065/TB";

std::string rate_factor(double value) { return std::to_string(round_to_u32(value)); }

// `text` with a backslash before each of `special`.
std::string escaped(std::string_view text, std::string_view special) {
  std::string out;
  for (const char c : text) {
    if (special.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

void append_codec(Args& args, const WriterOptions& o, const HardwareEncoders& hw) {
  switch (o.codec) {
    case VideoCodec::H264:
      if (hw.h264) {
        const std::uint64_t b = hardware_bitrate(o);
        append(args, {"-c:v", "h264_videotoolbox", "-profile:v", "high", "-allow_sw", "1", "-b:v",
                      std::to_string(b) + "k", "-maxrate", std::to_string(2 * b) + "k"});
      } else {
        append(args, {"-c:v", "libx264", "-preset", "medium", "-profile:v", "high", "-crf",
                      std::string(kQuality[quality_level(o.quality)].crf)});
      }
      // The file says BT.709, so the pictures are converted by that matrix: ffmpeg's own
      // choice for RGB input is BT.601, which every player would then show off in colour.
      // Planes the writer converted are so already.
      if (!feeds_yuv420p(o)) append(args, {"-vf", "scale=out_color_matrix=bt709:out_range=tv"});
      append(args, {"-pix_fmt", "yuv420p", "-movflags", "+faststart", "-colorspace", "bt709", "-color_primaries",
                    "bt709", "-color_trc", "bt709"});
      return;
    case VideoCodec::Hevc:
      if (hw.hevc) {
        append(args, {"-c:v", "hevc_videotoolbox", "-tag:v", "hvc1", "-allow_sw", "1", "-b:v",
                      std::to_string(hardware_bitrate(o)) + "k"});
      } else {
        append(args, {"-c:v", "libx265", "-tag:v", "hvc1", "-crf", rate_factor(32 - 12 * o.quality)});
      }
      append(args, {"-pix_fmt", "yuv420p", "-movflags", "+faststart"});
      return;
    case VideoCodec::ProRes:
      if (hw.prores) {
        append(args, {"-c:v", "prores_videotoolbox", "-profile:v", "4444", "-pix_fmt", "bgra"});
      } else {
        append(args, {"-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le"});
      }
      return;
    case VideoCodec::Gif:
      // Each frame is mapped onto the palette made beforehand, as it comes. The palette is read
      // inside the filter graph: given as a second input, ffmpeg would queue the frames as they
      // come. The ordered dither maps an unchanged pixel to the same colour in every frame, so
      // paletteuse's diff_mode changes no pixel of the GIF; with it, its memory grew with the
      // frames (184 MiB against 87 after 240 frames of 640x360).
      append(args, {"-vf",
                    "movie=filename=" + palette_source(o.gif_palette.value_or("")) +
                        ":format_name=png_pipe[p];[in][p]paletteuse=dither=bayer:bayer_scale=5",
                    "-loop", "0"});
      return;
    case VideoCodec::WebM:
      append(args, {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-pix_fmt", "yuv420p", "-crf",
                    rate_factor(40 - 20 * o.quality)});
      return;
  }
}

}  // namespace

int quality_level(double quality) {
  if (quality >= 0.9) return 0;
  if (quality >= 0.6) return 1;
  if (quality >= 0.35) return 2;
  return 3;  // NaN compares false everywhere
}

std::string tempo_filters(double tempo) {
  double t = vl::playable_speed(tempo);
  std::string out;
  while (t < 0.5) {
    out += "atempo=0.5,";
    t *= 2;
  }
  if (std::fabs(t - 1) > 0.000001) out += "atempo=" + fixed_decimals(t, 4) + ",";
  return out;
}

std::string audio_input_chain(const AudioInput& input, std::size_t position, std::uint32_t sample_rate) {
  std::string chain = "[" + std::to_string(position + 1) + ":a]";
  if (input.filter) chain += *input.filter + ",";
  chain += "aresample=" + std::to_string(sample_rate) + ",aformat=channel_layouts=stereo,";
  chain += tempo_filters(input.tempo);
  chain += "volume=" + fixed_decimals(input.volume, 4);
  const std::string delay = std::to_string(round_to_i64(input.delay_ms > 0 ? input.delay_ms : 0));
  chain += ",adelay=" + delay + "|" + delay;
  chain += "[a" + std::to_string(position) + "];";
  return chain;
}

bool needs_chapters_file(const WriterOptions& options) {
  return !options.chapters.empty() && options.codec != VideoCodec::Gif;
}

bool feeds_yuv420p(const WriterOptions& o) {
  return o.codec == VideoCodec::H264 && !o.bgra && o.width % 2 == 0 && o.height % 2 == 0;
}

std::vector<std::string> encoder_arguments(const WriterOptions& o, const std::string& output,
                                           const std::optional<std::string>& chapters_file,
                                           const HardwareEncoders& hardware) {
  Args args{"-y", "-f", "rawvideo", "-pix_fmt"};
  if (feeds_yuv420p(o)) {
    append(args, {"yuv420p", "-colorspace", "bt709", "-color_range", "tv"});
  } else {
    append(args, {o.bgra ? "bgra" : "rgba"});
  }
  append(args, {"-video_size", std::to_string(o.width) + "x" + std::to_string(o.height), "-framerate",
                shortest_decimal(o.fps), "-i", "pipe:0"});
  for (const AudioInput& in : o.audio) {
    if (in.looped) append(args, {"-stream_loop", "-1"});
    if (in.start_ms) append(args, {"-ss", fixed_decimals(*in.start_ms / 1000.0, 3)});
    if (in.end_ms) append(args, {"-to", fixed_decimals(*in.end_ms / 1000.0, 3)});
    append(args, {"-i", in.path});
  }
  if (chapters_file) append(args, {"-f", "ffmetadata", "-i", *chapters_file});
  const std::string chapters_input = std::to_string(o.audio.size() + 1);
  assert((o.codec != VideoCodec::Gif || o.gif_palette) && "a GIF is mapped onto the palette GifPalette made");

  if (!o.audio.empty()) {
    std::string graph;
    for (std::size_t k = 0; k < o.audio.size(); ++k) graph += audio_input_chain(o.audio[k], k, o.sample_rate);
    for (std::size_t k = 0; k < o.audio.size(); ++k) graph += "[a" + std::to_string(k) + "]";
    graph += "amix=inputs=" + std::to_string(o.audio.size()) + ":normalize=0:dropout_transition=0";
    if (o.codec == VideoCodec::WebM) graph += kOpusPreSkipShift;
    graph += "[aout]";
    append(args, {"-filter_complex", graph, "-map", "0:v", "-map", "[aout]"});
    if (chapters_file) append(args, {"-map_chapters", chapters_input});
    if (o.codec == VideoCodec::WebM) {
      append(args, {"-c:a", "libopus", "-b:a", "160k"});
    } else {
      append(args, {"-c:a", "aac", "-b:a", "192k"});
    }
  }
  append_codec(args, o, hardware);
  if (o.audio.empty() && chapters_file) append(args, {"-map", "0:v", "-map_chapters", "1"});
  if (o.duration_ms) append(args, {"-t", fixed_decimals(*o.duration_ms / 1000.0, 3)});
  args.push_back(output);
  return args;
}

std::string palette_source(const std::string& path) {
  // The file protocol named, so that no part of the name reads as another protocol; then the
  // escapes of an option's value, and those of the filter graph over them.
  return escaped(escaped("file:" + path, "\\':"), "\\'[],;");
}

std::vector<std::string> gif_palette_arguments(const WriterOptions& o, const std::string& output) {
  // The frames come as they would to the GIF's own encoder; "diff" counts the pixels that
  // change from one frame to the next, so that what moves gets its colours.
  return {"-y", "-f", "rawvideo", "-pix_fmt", o.bgra ? "bgra" : "rgba", "-video_size",
          std::to_string(o.width) + "x" + std::to_string(o.height), "-framerate", shortest_decimal(o.fps), "-i",
          "pipe:0", "-vf", "palettegen=stats_mode=diff", "-frames:v", "1", "-update", "1", "-f", "image2", output};
}

}  // namespace vl_media::writer
