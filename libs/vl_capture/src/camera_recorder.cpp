/*
 * Opens a camera through ffmpeg, reads its pictures on a thread of their own and keeps the newest
 * one for others to take. The start tries each set of input arguments until a picture arrives; the
 * reader first sends it the picture size and the shared slot, then stores pictures there until the
 * stream ends. The slot also carries the reason when a stream ends by itself. The capture state
 * owns the process and the thread, and must outlive the reader, which uses it by reference.
 */
#include "vl_capture/camera_recorder.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "vl_capture/command_channel.h"
#include "vl_capture/recorder_thread.h"
#include "vl_core/unicode.h"

namespace vl_capture {
namespace {

constexpr std::string_view kCameraComponent = "CameraRecorder";
// The header and the first picture are waited for separately, so one attempt may wait about 16
// seconds in all.
constexpr auto kHeaderWait = std::chrono::seconds(8);
constexpr auto kPictureWait = std::chrono::seconds(8);
constexpr std::size_t kReadBuffer = std::size_t(1) << 20;

// Sent once from the reader thread to the start, when the header has been parsed.
struct StartUp {
  std::uint32_t width = 0, height = 0;
  std::shared_ptr<CameraFrameSlot> slot;
};

// Lines and whole pictures from the process's output through one 1 MiB buffer.
class OutputReader {
 public:
  explicit OutputReader(CameraCaptureState& state) : state_(state), buffer_(kReadBuffer) {}

  // The bytes up to and including the next line feed (all that is left at the end).
  bool read_line(std::string& line) {
    line.clear();
    for (;;) {
      // At the end of the stream, a last line without a line feed is still returned; false means
      // nothing was left.
      if (begin_ == end_ && !fill()) return !line.empty();
      const auto* start = buffer_.data() + begin_;
      const auto* nl = static_cast<const std::byte*>(std::memchr(start, '\n', end_ - begin_));
      // A line may cross a refill: the part in the buffer is appended and the loop goes on until a
      // line feed is found.
      const std::size_t n = nl ? std::size_t(nl - start) + 1 : end_ - begin_;
      line.append(reinterpret_cast<const char*>(start), n);
      begin_ += n;
      if (nl) return true;
    }
  }

  // Takes what read_line left in the buffer first, then refills as often as needed: a 1280x720
  // picture is 1382400 bytes, more than the buffer holds. False means the stream ended inside the
  // picture, whose bytes are then incomplete.
  bool read_exact(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      if (begin_ == end_ && !fill()) return false;
      const std::size_t take = std::min(n, end_ - begin_);
      std::memcpy(out, buffer_.data() + begin_, take);
      begin_ += take;
      out += take;
      n -= take;
    }
    return true;
  }

 private:
  // Called only once the buffer is used up, as it overwrites it from the start. An interrupted
  // read is tried again; any other error counts as the end of the stream, like a read of zero
  // bytes.
  bool fill() {
    for (;;) {
      auto n = state_.read_output(buffer_);
      if (!n) {
        if (n.error() == std::errc::interrupted) continue;
        return false;
      }
      begin_ = 0;
      end_ = *n;
      return *n > 0;
    }
  }
  CameraCaptureState& state_;
  std::vector<std::byte> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

void read_frames(CameraCaptureState& state, Sender<StartUp> started, RecordingLog log) {
  OutputReader reader(state);
  std::string line;
  // Returning before the send destroys the sender, which closes the channel, so the start need not
  // wait out its whole limit.
  if (!reader.read_line(line)) return;
  const std::string header(vl::unicode::trim_end(vl::unicode::to_valid_utf8(line)));
  const auto size = camera::parse_y4m_header(header);
  const auto bytes = size ? camera::picture_bytes(size->width, size->height) : std::nullopt;
  if (!bytes) {
    log.error(kCameraComponent, "Unexpected camera stream header: " + header);
    return;
  }
  auto slot = std::make_shared<CameraFrameSlot>();
  // A failed send means that the start no longer listens, so nobody would take the pictures.
  if (!started.send(StartUp{size->width, size->height, slot})) return;
  started = Sender<StartUp>();  // the start may now see the channel close
  for (;;) {
    if (!reader.read_line(line)) break;
    // Only the first five characters are compared, as a FRAME line may carry parameters. Anything
    // else means the picture boundaries are lost, and the bytes after it cannot be trusted as a
    // picture.
    if (line.size() < 5 || line.compare(0, 5, "FRAME") != 0) {
      log.error(kCameraComponent, "Camera stream out of sync; stopping the camera.");
      break;
    }
    // Each picture gets a new buffer, so one that somebody still holds from the slot is not
    // overwritten.
    auto picture = std::make_shared<std::vector<std::uint8_t>>(*bytes);
    if (!reader.read_exact(picture->data(), *bytes)) break;
    slot->store(std::move(picture));
  }
  log.notice(kCameraComponent, "Camera stream ended after " + std::to_string(slot->frames_received()) + " frames.");
  // Unless the camera was let go, its stream ended by itself: no picture comes after the last
  // one, which is told at once, as a busy machine may take a second to reap its ffmpeg. How
  // that ffmpeg ended says why, and waiting for that end reaps it.
  if (state.released()) return;
  slot->end_pictures();
  std::string why = state.ended_within(ffmpeg::kEndingWait).value_or("its picture stream ended");
  // Asked again because the camera may have been let go during the wait, and that end is not a
  // failure to report.
  if (state.released()) return;
  log.error(kCameraComponent, "The camera's capture ended by itself: " + why);
  slot->set_stream_end(std::move(why));
}

}  // namespace

void CameraFrameSlot::store(Picture picture) {
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(picture);
  }
  stored_at_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  frames_received_.fetch_add(1);  // after the picture is in: a reader that sees the count finds it
}

std::chrono::steady_clock::duration CameraFrameSlot::silent_for() const {
  const auto at = stored_at_.load();
  // Zero stands for no picture stored yet, which is reported as no silence at all.
  if (at == 0) return {};
  return std::chrono::steady_clock::now() - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
}

Picture CameraFrameSlot::latest() const {
  // Only the shared pointer is copied under the lock, so taking a picture holds up the reader very
  // briefly, whatever its size.
  std::lock_guard lock(mutex_);
  return latest_;
}

namespace camera {

std::optional<std::size_t> picture_bytes(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t w = width, h = height;
  // One full plane and two colour planes with each side halved and rounded up: 1280x720 gives
  // 921600 + 2 * 640 * 360 = 1382400, and 3x3 gives 9 + 2 * 2 * 2 = 17.
  const std::uint64_t total = w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);  // cannot overflow 64 bits
  if (total > kMaxPictureBytes) return std::nullopt;
  return static_cast<std::size_t>(total);
}

std::vector<std::vector<std::string>> input_attempts(std::string_view device) {
  constexpr std::string_view kLavfi = "lavfi:";
  // What follows the prefix is passed on as the ffmpeg source: "lavfi:testsrc" opens testsrc.
  if (device.substr(0, kLavfi.size()) == kLavfi) return lavfi_input_attempts(device.substr(kLavfi.size()));
  return v4l2_input_attempts(device);
}

vl::RgbaImage preview_rgba(const std::vector<std::uint8_t>& picture, std::uint32_t width, std::uint32_t height,
                           std::uint32_t target, bool mirror) {
  // The longer side is brought down to the target: 1280x720 with a target of 320 gives a step of 4
  // and an image of 320x180. A step below 1 is raised to 1, so a small picture is not enlarged.
  double s = double(std::max(width, height)) / double(std::max<std::uint32_t>(target, 1));
  if (s < 1.0) s = 1.0;
  const auto out_size = [&](std::uint32_t v) {
    const double d = std::trunc(double(v) / s);
    const std::uint32_t n = d >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(d);
    // A very narrow picture could round down to nothing, so each side keeps at least one pixel.
    return n == 0 ? 1u : n;
  };
  vl::RgbaImage out{out_size(width), out_size(height), {}};
  out.pixels.assign(std::size_t(out.width) * out.height * 4, 0);
  const auto need = picture_bytes(width, height);
  // A picture too short for its size would be read past its end, so the zeroed image, fully
  // transparent, is returned instead.
  if (!need || picture.size() < *need || width == 0 || height == 0) return out;
  const std::size_t cw = (std::size_t(width) + 1) / 2, ch = (std::size_t(height) + 1) / 2;
  const std::size_t plane = std::size_t(width) * height;
  for (std::uint32_t r = 0; r < out.height; ++r) {
    // Samples the source at the middle of each output pixel: with a step of 4, row 0 reads source
    // row 2 and row 179 reads row 718. The minimum keeps rounding from passing the last row.
    const std::size_t y = std::min<std::size_t>(static_cast<std::size_t>((r + 0.5) * s), height - 1);
    for (std::uint32_t c = 0; c < out.width; ++c) {
      // Mirroring changes only the column read: in a 320 wide image, column 0 takes what column
      // 319 would have shown.
      const std::uint32_t cc = mirror ? out.width - 1 - c : c;
      const std::size_t x = std::min<std::size_t>(static_cast<std::size_t>((cc + 0.5) * s), width - 1);
      // Four neighbouring pixels share one colour sample: with 640 samples a row, x = 7 and y = 5
      // read index 640 * 2 + 3 = 1283 in both colour planes.
      const std::size_t k = cw * (y / 2) + x / 2;
      const float Y = picture[y * width + x], U = picture[plane + k], V = picture[plane + cw * ch + k];
      // Converts limited-range video levels, where 16 is black and 235 is white, to about 0 to
      // 255.
      const float L = (Y - 16.0f) * 1.164f;
      const float rgb[3] = {L + 1.596f * (V - 128.0f), L - 0.392f * (U - 128.0f) - 0.813f * (V - 128.0f),
                            L + 2.017f * (U - 128.0f)};
      std::uint8_t* px = &out.pixels[(std::size_t(r) * out.width + c) * 4];
      // Strong colours fall outside the byte range, and converting such a float without the clamp
      // would be undefined.
      for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(std::clamp(rgb[i], 0.0f, 255.0f));
      px[3] = 255;
    }
  }
  return out;
}

}  // namespace camera

vl::Result<std::shared_ptr<CameraRecorder>, RecordingError> CameraRecorder::start(std::string device_name,
                                                                                  RecordingLog log) {
  const std::string input = device_name;
  std::string last_error = "no frames received";
  const auto attempts = camera::input_attempts(device_name);
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    std::vector<std::string> args = attempts[i];
    for (std::string& a : camera::y4m_output_args()) args.push_back(std::move(a));
    auto process = ffmpeg::spawn_capture_reader(std::move(args), ".", log, std::string(kCameraComponent));
    // A failure to spawn ends the start at once; only an ffmpeg that ran without giving pictures
    // leads to the next attempt.
    if (!process) return vl::Err(process.error());
    auto state = std::make_unique<CameraCaptureState>();
    state->set_process(std::move(*process));
    auto [tx, rx] = channel<StartUp>();
    // The thread gets a plain pointer to the state, which stays valid because the state's
    // destructor joins the reader before its members go. The unique_ptr may move to the recorder
    // without moving the state itself.
    auto reader = try_spawn_named("vl-camera-reader", [s = state.get(), tx = std::move(tx), log]() mutable {
      read_frames(*s, std::move(tx), std::move(log));
    });
    // On this return the state's destructor kills the ffmpeg already started.
    if (!reader) return vl::Err(std::move(reader).error());
    state->set_reader(std::move(*reader));
    std::optional<StartUp> up = rx.recv_until(std::chrono::steady_clock::now() + kHeaderWait);
    if (up) {
      const auto arrived = std::chrono::steady_clock::now();
      while (up->slot->frames_received() == 0 && std::chrono::steady_clock::now() - arrived < kPictureWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // A header alone does not prove that the camera works, so success needs a stored picture.
      if (up->slot->frames_received() > 0) {
        log.notice(kCameraComponent, "Capture started. device=" + device_name + " input=" + input + " attempt=" +
                                   std::to_string(i) + " size=" + std::to_string(up->width) + "x" +
                                   std::to_string(up->height));
        return std::make_shared<CameraRecorder>(std::move(device_name), up->slot, up->width, up->height,
                                                std::move(state));
      }
      last_error = "the camera sent no frames";
    } else {
      log.warning(kCameraComponent, "Camera attempt " + std::to_string(i) + " failed; trying the next settings.");
    }
    // Kills this attempt's ffmpeg and joins its reader before the next attempt opens the same
    // device.
    state->release();
  }
  const std::string message = "could not open camera " + device_name + ": " + last_error;
  log.error(kCameraComponent, message);
  return vl::Err(RecordingError::capture(message));
}

}  // namespace vl_capture
