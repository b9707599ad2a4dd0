#pragma once
// Commands to the program's native window. The GLFW window carries them out; a recording
// window (for headless frame tests) keeps them in order so tests can read what a frame asked.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::ui {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

namespace cmd {
struct Resize { Vec2 size; };
struct Move { Vec2 position; };
struct Decorated { bool on; };
struct Resizable { bool on; };
struct AlwaysOnTop { bool on; };
struct Title { std::string text; };
struct Close {};
struct Focus {};
struct StartMove {};
}  // namespace cmd

using WindowCommand = std::variant<cmd::Resize, cmd::Move, cmd::Decorated, cmd::Resizable, cmd::AlwaysOnTop,
                                   cmd::Title, cmd::Close, cmd::Focus, cmd::StartMove>;

class Window {
 public:
  virtual ~Window() = default;
  // Carried out on the interface thread, in the order given. Sizes and positions in points.
  virtual void send(WindowCommand command) = 0;
  // Points to pixels.
  virtual float pixels_per_point() const = 0;
  // The inner size in points.
  virtual Vec2 inner_size() const = 0;
  // The screen position of the inner area's top-left corner and the size of the monitor the
  // window is on, in points; none where the window system does not tell.
  virtual std::optional<Vec2> inner_position() const { return std::nullopt; }
  virtual std::optional<Vec2> monitor_size() const { return std::nullopt; }
};

// Records every command; the size follows the resize commands.
class RecordingWindow final : public Window {
 public:
  explicit RecordingWindow(Vec2 size = {1200, 82}) : size_(size) {}
  void send(WindowCommand command) override;
  float pixels_per_point() const override { return 1.0f; }
  Vec2 inner_size() const override { return size_; }
  std::optional<Vec2> inner_position() const override { return position; }
  std::optional<Vec2> monitor_size() const override { return monitor; }

  std::vector<WindowCommand> commands;
  std::optional<Vec2> position, monitor;  // follow the move commands / as a test sets them

  template <class C>
  std::vector<C> sent() const {
    std::vector<C> out;
    for (const WindowCommand& c : commands)
      if (const C* x = std::get_if<C>(&c)) out.push_back(*x);
    return out;
  }

 private:
  Vec2 size_;
};

}  // namespace vorelle::ui
