#pragma once
// One video file shown as a GPU texture at any media time. The running ffmpeg is kept while
// playback moves forward and restarted for a jump back past the frames it has kept, a jump
// forward of more than 3 s (0.5 s from_spare), or a change of frame rate. Dropping the source stops its ffmpeg.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/reader/playlist_segments.h"
#include "vl_media/reader/video_decoder.h"
#include "vl_render/gpu.h"
#include "vl_render/host_pictures.h"
#include "vl_session/later_file.h"
#include "vl_session/session_error.h"

namespace vl_session::source {

// A file whose pictures stop before the length it gives itself (cut or damaged): from `from_ms`
// no picture comes, up to `to_ms` where they come back (a segment deleted or cut short) or to
// its end, and its source holds the last one it had.
struct ShortFile {
  std::string source;  // the source's label: "screen", "camera" or "overlay"
  std::filesystem::path file;
  double from_ms = 0;    // the file's time from which it gives no picture
  double length_ms = 0;  // the length it gives itself
  std::optional<double> to_ms{};  // the file's time from which it gives pictures again
  friend bool operator==(const ShortFile&, const ShortFile&) = default;
};

// "the screen video screen.m3u8 breaks off at 00:28 of its 01:00", or for pictures that come
// back "the screen video screen.m3u8 has no pictures from 00:16 to 00:18 of its 00:40": the
// source, the file's name and the times in the file.
std::string short_file_text(const ShortFile& s);

struct VideoSource {
  std::optional<vl_media::reader::VideoDecoder> decoder;
  std::filesystem::path path;
  std::vector<LaterFile> later_files;  // a recording paused and resumed: one file per session
  std::optional<std::uint32_t> max_width;  // set by the caller before each use
  // ffmpeg's decoding threads of a decoder started next; none: vl_media's choice. Set by the
  // caller before each use.
  std::optional<unsigned> threads;
  // Frames before the time asked for that a decoder started for a step back (a time shortly
  // before the frames kept) decodes too, and that are kept with the later ones, so the steps
  // back after it show a picture without starting ffmpeg again (the key frame it decodes from
  // is mostly the same). 0: none kept. Set by the caller before each use.
  std::size_t frames_behind = 0;
  // Decoders start from an ffmpeg started ahead (DecodeOptions::from_spare), for a picture the
  // user waits on; a jump forward of more than half a second then starts one. Set by the caller
  // before each use.
  bool from_spare = false;
  std::optional<vl_media::reader::VideoFrame> frame;
  vl_render::GpuTexture texture;  // shared with frame descriptions still being drawn
  // The textures earlier frames showed, oldest first. Each new frame is written into the
  // oldest, so writing waits for no frame still being drawn: two take turns, more on a
  // software rasteriser, which holds on to what recent frames sampled.
  std::vector<vl_render::GpuTexture> earlier;
  std::string label;              // "screen", "camera" or "overlay"
  double fps = 60.0;              // set by the caller before each use
  // On the software rasteriser the decoder writes its pictures where textures lie over them,
  // and a frame is shown by picking its picture's texture: no upload. Each frame shown is held
  // until the frames that sample it are drawn, so its picture is not decoded into again sooner.
  std::shared_ptr<vl_render::HostPictureMemory> picture_memory;
  // What every decoder of this source reads and converts frames into: one started after a seek
  // writes into the memory the one before it did, where the textures over its pictures lie.
  std::shared_ptr<vl_media::reader::DecodeBuffers> buffers;
  struct InPlace {
    const std::uint8_t* picture = nullptr;
    vl_render::GpuTexture texture;
  };
  std::vector<InPlace> in_place;  // a texture for each picture the decoder has
  struct Shown {
    vl_media::reader::VideoFrame frame;
    vl_render::GpuTexture texture;
  };
  std::deque<Shown> shown;  // oldest first
  bool texture_in_place = false;  // `texture` lies over a decoder's picture
  // Such pictures are made from the decoder's planes only where a frame reads them: the screen,
  // most of which the compositor fills on the CPU straight from the planes. Set before use.
  bool made_where_read = false;
  // Set by an advance whose time had no picture because the file ended short of its length;
  // cleared by the next advance that is not.
  std::optional<ShortFile> short_file;

 private:
  // The last start_at's time in the file that holds it, and half a frame at its rate.
  struct Wanted {
    double t = 0, half_frame = 0;
  };
  Wanted wanted;
  bool unshown = false;  // `frame` came after the picture the texture holds
  // The time wanted when this decoder's file broke off short of its length: a time before it,
  // or one from where its pictures come back (`resumes_at`, else a second after it), may lie
  // past the damage and gets a decoder of its own.
  std::optional<double> broke_off_at;
  std::optional<double> resumes_at;
  // Each playlist file's segments as listed, read once; none for a file that is no such playlist.
  mutable std::vector<std::pair<std::filesystem::path, std::optional<vl_media::reader::PlaylistSegments>>> listed;
  // Each cut playlist's length as its folder's segments give it, read once.
  mutable std::vector<std::pair<std::filesystem::path, std::optional<double>>> cut_lengths;
  // The last frames the decoder handed out, in a row, oldest first: `frame` is one of them, the
  // newest is where the decoder is. At most frames_behind + 1.
  std::deque<vl_media::reader::VideoFrame> passed;
  std::vector<std::uint8_t> converted;  // a frame's planes made whole for an upload
  // The decoder dropped last, going on a thread of its own: killing and reaping its ffmpeg and
  // stopping its reading thread take milliseconds that a seek need not wait for.
  std::future<void> retiring;

 public:

  // Idle, with a 2 x 2 transparent placeholder so a layer can be drawn before any frame.
  static vl::Result<VideoSource, SessionError> create(const vl_render::Gpu& gpu, std::filesystem::path path,
                                                      std::string label);

  // Starts decoding for media time `t_ms` unless the running decoder serves it, without
  // waiting for a frame: a caller with two sources starts both before it waits for either.
  vl::Result<void, SessionError> start_at(double t_ms);

  // Takes the decoded frame of media time `t_ms` (of the later file that holds it, if any),
  // waiting for the decoder but touching no texture, so a caller can wait for its pictures
  // while the GPU still draws the frame before; frame_at then only uploads it. A stop request
  // ends the wait at the next frame, leaving the decoder where it got to.
  vl::Result<void, SessionError> advance(double t_ms, std::stop_token stop = {});

  // Whether advance to media time `t_ms` at rate `fps` would wait for nothing: the frame taken
  // last is that time's, from a decoder that goes on serving it, or the time lies where the
  // file lacks a segment.
  bool holds(double t_ms, double fps) const;

  // Half a frame at the rate of the last start: a time shows the frame nearest it, so a frame is
  // shown from this long before its own time.
  double half_frame_ms() const { return wanted.half_frame; }

  // Brings the texture to media time `t_ms` (of the later file that holds it, if any): true when a new frame was written, false when it
  // already showed that frame or no frame came (past the end the last frame stays).
  vl::Result<bool, SessionError> frame_at(const vl_render::Gpu& gpu, double t_ms);
  // Writes the frame advance took into the texture; false when the texture already shows it.
  vl::Result<bool, SessionError> upload(const vl_render::Gpu& gpu);
  // Drops the running decoder (if any) without waiting for its ffmpeg to end; the source's own
  // end waits for it.
  void retire_decoder();

 private:
  // The frame of `passed` that shows time `t` of the file the decoder reads, at half a frame
  // `d`; none when no frame there does.
  const vl_media::reader::VideoFrame* passed_at(double t, double d) const;
  void keep_passed(vl_media::reader::VideoFrame f);
  // The decoder ended without a picture for the time wanted: `short_file` is set when the file
  // says it lasts longer than its pictures did.
  void note_end();
  const vl_media::reader::PlaylistSegments* segments_of(const std::filesystem::path& file) const;
  // The length `file` gives itself: a playlist cut before its end tag, that of the recording
  // its folder holds; else the probe's.
  std::optional<double> length_of(const std::filesystem::path& file) const;
  // The damage that time `t` of `file` lies in where the file lists a segment its folder lacks.
  std::optional<ShortFile> missing_at(const std::filesystem::path& file, double t) const;
  // A decoder's failure, naming the file and the time wanted.
  SessionError decode_failure(vl_media::MediaError error) const;
  // Shows `frame` through the texture over its picture; false where it has none.
  vl::Result<bool, SessionError> show_in_place(const vl_render::Gpu& gpu);
};

}  // namespace vl_session::source
