#pragma once
// A helper for the sync tests: a window over the whole X screen that takes the next colour of
// a fixed list at each mouse click on it and, at the same instant, plays a short tone into the
// PulseAudio sink. It keeps when it saw each click and when the tone's first sample was due to
// leave the sink, on the process clock. (Kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.)

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vl_capture::testing {

struct Colour {
  std::uint8_t r, g, b;
};
// The window's colours: the first before any click, then one more per click, round the list.
inline constexpr std::array<Colour, 3> kClickColours = {{{220, 30, 30}, {30, 200, 40}, {40, 60, 230}}};

// Runs the process `pid` (the X server the window is on, the sound server the tone goes to)
// ahead of everything else where the system allows it (as root): the servers, like the window
// and its tone, are not what is measured.
void run_first(int pid);

class ClickTarget {
 public:
  static constexpr double kToneHz = 1000;
  static constexpr double kToneMs = 120;

  // How the tones reach the sink: one stream that plays silence between them (the sink stays
  // busy at a 10 ms latency), or a stream of each tone's own with 5 ms of latency, opened at
  // its click, as a program that plays a sound now and then does (the sink idles between).
  enum class Tones { OneStream, StreamEach };

  // `sink`: the PulseAudio sink the tone goes to; `width`x`height`: the X screen.
  ClickTarget(const std::string& sink, int width, int height, Tones tones = Tones::OneStream);
  ~ClickTarget();
  ClickTarget(const ClickTarget&) = delete;
  ClickTarget& operator=(const ClickTarget&) = delete;

  // The window is mapped and painted, and the tone stream plays (silence).
  bool ok() const { return ok_; }
  struct Click {
    double seen_ms = 0;     // the window got the press
    double tone_ms = 0;     // the tone's first sample was due out of the sink
  };
  std::vector<Click> clicks() const;

 private:
  void run_window();
  void run_tone();
  void run_tone_streams();
  void note_tone_due(int played, double due_ms);

  void* display_ = nullptr;
  unsigned long window_ = 0;
  int width_, height_;
  Tones tones_;
  std::string sink_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> tones_due_{0};
  std::atomic<bool> tone_ready_{false};
  mutable std::mutex mutex_;
  std::vector<Click> clicks_;
  std::thread window_thread_, tone_thread_;
};

}  // namespace vl_capture::testing
