#include "ui/runner.h"

#include "ui/clipboard.h"
#include "ui/disk_writer.h"
#include "ui/frame_waiter.h"
#include "ui/glfw_window.h"
#include "ui/png.h"
#include "ui/screenshot_gate.h"
#include "ui/stale_wm_check.h"
#include "vl_core/log.h"
#include "vl_core/replace_file.h"
#include "vl_platform/display_loss.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vorelle::ui {
namespace {

constexpr std::string_view kLog = "vorelle::ui";
// A screenshot held longer than this many frames is taken anyway.
constexpr int kScreenshotFrameLimit = 3000;

// The widgets' memory goes to the disk writer as bytes, and only when it changed: the frame
// never waits on the disk.
void save_memory(const std::optional<std::filesystem::path>& file, std::string& handed) {
  if (!file) return;
  std::size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  std::string bytes(text, size);
  if (bytes == handed) return;
  handed = bytes;
  disk_writer().submit(file->string(), [file = *file, bytes = std::move(bytes)]() -> std::optional<std::string> {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (const std::error_code failed = vl::replace_file(file, bytes)) return failed.message();
    return std::nullopt;
  });
}

// The window with its EGL context current, or none with the reason in `failure`.
GLFWwindow* open_native_window(const NativeOptions& o, std::string& failure) {
  glfwSetErrorCallback([](int code, const char* text) {
    vl::log::warn(kLog, "window system error " + std::to_string(code) + ": " + text);
  });
  if (drop_stale_wm_check()) vl::log::info(kLog, "removed the root's window manager check left by a window manager that exited");
  if (!glfwInit()) {
    failure = "the window system could not be started (is there a display?)";
    return nullptr;
  }
  hint_window_form(o.decorated, o.transparent, o.always_on_top, o.resizable);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, o.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, o.app_id.c_str());
  GLFWwindow* w = glfwCreateWindow(static_cast<int>(o.inner_size.x), static_cast<int>(o.inner_size.y),
                                   o.title.c_str(), nullptr, nullptr);
  vl_platform::keep_error_handler();
  if (!w) {
    glfwTerminate();
    failure = "the window could not be created (OpenGL 3.3 is required)";
    return nullptr;
  }
  glfwMakeContextCurrent(w);
  glfwSwapInterval(1);
  if (o.icon) {
    GLFWimage img{static_cast<int>(o.icon->width), static_cast<int>(o.icon->height),
                  const_cast<unsigned char*>(o.icon->pixels.data())};
    glfwSetWindowIcon(w, 1, &img);
  }
  return w;
}

struct Framebuffer {
  int width = 0, height = 0;
};

// The window's framebuffer size, `kept` once the display is gone; the toolkit learns its scale
// to the `screen` size in points.
Framebuffer framebuffer_of(GLFWwindow* w, Vec2 screen, Framebuffer kept) {
  Framebuffer fb;
  glfwGetFramebufferSize(w, &fb.width, &fb.height);
  if (vl_platform::display_lost()) fb = kept;
  if (screen.x > 0 && screen.y > 0) ImGui::GetIO().DisplayFramebufferScale = ImVec2(fb.width / screen.x, fb.height / screen.y);
  return fb;
}

void draw_frame(Context& ctx, AppHooks& app, Framebuffer fb) {
  // The preview's renderer draws into framebuffers of its own in this context.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fb.width, fb.height);
  const auto c = app.clear_color(ctx);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// After the frames asked for, once the application lets go of it (or after a limit anyway).
bool screenshot_due(const NativeOptions& o, int frames) {
  return frames >= o.screenshot_after_frames && (!screenshot_held() || frames >= kScreenshotFrameLimit);
}

void write_screenshot(const std::filesystem::path& file, Framebuffer fb) {
  if (auto err = write_png(file, read_framebuffer(fb.width, fb.height)))
    vl::log::error(kLog, "screenshot: " + *err);
  else
    vl::log::info(kLog, "screenshot written to " + file.string());
}

// Once the display is lost the window system is asked nothing more, its waits included: GLFW's
// handling of the events still queued sends requests (a window manager's moves are answered
// with a coordinate query), and so does its wake-up, and on a broken connection every request
// stays in Xlib's buffer until one finds no room and crashes. The frames that take the quit road
// wait here instead, woken by the interface's wake-ups.
class WaitsWithoutTheDisplay {
 public:
  // Any thread: what glfwPostEmptyEvent does while the display is there.
  void wake() {
    if (!vl_platform::display_lost()) {
      glfwPostEmptyEvent();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    woken_cv_.notify_all();
  }
  FrameWaiter::WaitFns fns() {
    return {[this] {
              if (vl_platform::display_lost()) return wait_for(kWatchEvery);
              glfwWaitEvents();
              vl_platform::keep_error_handler();
            },
            [this](double s) {
              if (vl_platform::display_lost()) return wait_for(std::chrono::duration<double>(s));
              glfwWaitEventsTimeout(s);
              vl_platform::keep_error_handler();
            },
            [] {
              if (vl_platform::display_lost()) return;
              glfwPollEvents();
              vl_platform::keep_error_handler();
            }};
  }

 private:
  void wait_for(std::chrono::duration<double> most) {
    std::unique_lock lock(mutex_);
    woken_cv_.wait_for(lock, most, [this] { return woken_; });
    woken_ = false;
  }
  std::mutex mutex_;
  std::condition_variable woken_cv_;
  bool woken_ = false;
};

}  // namespace

std::optional<std::string> run_native(const NativeOptions& o, const Creator& creator) {
  std::string failure_to_open;
  GLFWwindow* w = open_native_window(o, failure_to_open);
  if (!w) return failure_to_open;

  GlfwWindow window(w);
  // Shared with the signal, which a worker may still hold after the loop.
  auto waits = std::make_shared<WaitsWithoutTheDisplay>();
  auto signal = std::make_shared<RepaintSignal>([waits] { waits->wake(); });
  std::optional<std::string> failure;
  {
    Context ctx(window, signal);
    Gathered g;
    g.ctx = &ctx;
    glfwSetWindowUserPointer(w, &g);
    std::unique_ptr<AppHooks> app;
    FrameWaiter waiter(*signal, waits->fns(),
                       {kWatchEvery, [&] {
                          if (app) app->watch(ctx);
                        }});
    g.waiter = &waiter;
    install_callbacks(w);
    install_clipboard(ImGui::GetIO(), w);
    if (o.memory_file && std::filesystem::exists(*o.memory_file)) ImGui::LoadIniSettingsFromDisk(o.memory_file->c_str());
    ImGui_ImplOpenGL3_Init("#version 330");

    CreationContext cc{ctx, true, static_cast<std::uintptr_t>(glfwGetX11Window(w))};
    app = creator(cc);
    ImGui_ImplOpenGL3_DestroyFontsTexture();  // the creator may have replaced the fonts
    ImGui_ImplOpenGL3_CreateFontsTexture();

    auto cursors = std::make_unique<CursorShapes>();
    auto last = Clock::now();
    auto last_save = last;
    std::string memory_handed;  // the widgets' memory last handed to the disk writer
    int frames = 0;
    bool screenshot_taken = false;
    Vec2 screen_size;
    Framebuffer fb;
    for (;;) {
      waiter.wait_for_frame();
      // Once the display is gone (it may go during any call) the window system answers nothing
      // and GLFW hands out sizes it never got: the frames that take the quit road keep the last
      // sizes and draw nothing.
      if (!vl_platform::display_lost()) window.follow_move();
      RawInput input = std::exchange(g.input, RawInput{});
      if (const Vec2 size = window.inner_size(); !vl_platform::display_lost()) screen_size = size;
      input.screen_size = screen_size;
      const auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      ImGui_ImplOpenGL3_NewFrame();
      fb = framebuffer_of(w, screen_size, fb);
      const bool closing = run_frame(ctx, *app, std::move(input), dt);
      const bool shown = !vl_platform::display_lost();
      if (shown) {
        cursors->show(w, ImGui::GetMouseCursor());
        draw_frame(ctx, *app, fb);
      }
      ++frames;
      if (o.screenshot && !screenshot_taken && screenshot_due(o, frames)) {
        write_screenshot(*o.screenshot, fb);
        // Ends the run outright: a close command could be intercepted (the editor turns the
        // window's close into going back to the start screen).
        screenshot_taken = true;
      }
      if (shown) {
        // Stamped once the swap has handed the drawn picture to the display: the picture is on
        // screen from then, not from before the swap, whose copy to the display takes 3-6 ms
        // here and longer on a busy machine.
        glFinish();
        swap_buffers(w);
        ctx.shown_at = std::chrono::steady_clock::now();
      }
      if (o.screenshot && !screenshot_taken) signal->request();
      if (now - last_save >= o.auto_save_interval) {
        save_memory(o.memory_file, memory_handed);
        last_save = now;
      }
      if (closing || screenshot_taken) break;
    }
    app->on_exit();
    save_memory(o.memory_file, memory_handed);
    app.reset();
    ImGui_ImplOpenGL3_Shutdown();
    glfwSetWindowUserPointer(w, nullptr);
    // With the display's server gone the window system's teardown has nobody to talk to, and
    // its requests would only fill Xlib's buffer for good: the process ends without it. A window
    // of ours destroyed leaves the connection working, and it is closed as usual.
    if (vl_platform::display_connection_broke()) cursors->forget();
  }
  if (vl_platform::display_connection_broke()) return failure;
  glfwDestroyWindow(w);
  glfwTerminate();
  return failure;
}

}  // namespace vorelle::ui
