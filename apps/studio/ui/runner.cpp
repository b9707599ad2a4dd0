#include "ui/runner.h"

#include "ui/clipboard.h"
#include "ui/frame_waiter.h"
#include "ui/png.h"
#include "vl_core/log.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <thread>

namespace vorelle::ui {
namespace {

constexpr std::string_view kLog = "vorelle::ui";

// The GLFW window behind the Window commands.
class GlfwWindow final : public Window {
 public:
  explicit GlfwWindow(GLFWwindow* w) : w_(w) {}
  void send(WindowCommand command) override {
    std::visit([this](const auto& c) { apply(c); }, command);
  }
  float pixels_per_point() const override {
    float x = 1, y = 1;
    glfwGetWindowContentScale(w_, &x, &y);
    return x > 0 ? x : 1.0f;
  }
  Vec2 inner_size() const override {
    int x = 0, y = 0;
    glfwGetWindowSize(w_, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
  }

  // The system move follows the pointer while the primary button is held.
  void follow_move() {
    if (!moving_) return;
    if (glfwGetMouseButton(w_, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
      moving_ = false;
      return;
    }
    const Vec2 now = pointer_on_screen();
    glfwSetWindowPos(w_, static_cast<int>(win_at_.x + now.x - grab_at_.x),
                     static_cast<int>(win_at_.y + now.y - grab_at_.y));
  }

 private:
  Vec2 pointer_on_screen() const {
    int wx = 0, wy = 0;
    double cx = 0, cy = 0;
    glfwGetWindowPos(w_, &wx, &wy);
    glfwGetCursorPos(w_, &cx, &cy);
    return {static_cast<float>(wx + cx), static_cast<float>(wy + cy)};
  }
  void apply(const cmd::Resize& c) {
    glfwSetWindowSize(w_, static_cast<int>(c.size.x + 0.5f), static_cast<int>(c.size.y + 0.5f));
  }
  void apply(const cmd::Move& c) {
    glfwSetWindowPos(w_, static_cast<int>(c.position.x), static_cast<int>(c.position.y));
  }
  void apply(const cmd::Decorated& c) { glfwSetWindowAttrib(w_, GLFW_DECORATED, c.on ? GLFW_TRUE : GLFW_FALSE); }
  void apply(const cmd::Resizable& c) { glfwSetWindowAttrib(w_, GLFW_RESIZABLE, c.on ? GLFW_TRUE : GLFW_FALSE); }
  void apply(const cmd::AlwaysOnTop& c) { glfwSetWindowAttrib(w_, GLFW_FLOATING, c.on ? GLFW_TRUE : GLFW_FALSE); }
  void apply(const cmd::Title& c) { glfwSetWindowTitle(w_, c.text.c_str()); }
  void apply(const cmd::Close&) {}  // the context ends the loop after the next frame
  void apply(const cmd::Focus&) {
    glfwShowWindow(w_);
    glfwFocusWindow(w_);
  }
  void apply(const cmd::StartMove&) {
    int wx = 0, wy = 0;
    glfwGetWindowPos(w_, &wx, &wy);
    win_at_ = {static_cast<float>(wx), static_cast<float>(wy)};
    grab_at_ = pointer_on_screen();
    moving_ = true;
  }

  GLFWwindow* w_;
  bool moving_ = false;
  Vec2 win_at_, grab_at_;
};

// What the GLFW callbacks gather between frames.
struct Gathered {
  Context* ctx = nullptr;
  FrameWaiter* waiter = nullptr;
  RawInput input;
  void add(InputEvent e) {
    input.events.push_back(std::move(e));
    if (waiter) waiter->note_input();
  }
};

Gathered& gathered(GLFWwindow* w) { return *static_cast<Gathered*>(glfwGetWindowUserPointer(w)); }

ev::Modifiers modifiers(int mods) {
  return {(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0,
          (mods & GLFW_MOD_SUPER) != 0};
}

void install_callbacks(GLFWwindow* w) {
  glfwSetCursorPosCallback(w, [](GLFWwindow* w, double x, double y) {
    gathered(w).add(ev::PointerMoved{{static_cast<float>(x), static_cast<float>(y)}});
  });
  glfwSetCursorEnterCallback(w, [](GLFWwindow* w, int entered) {
    if (!entered) gathered(w).add(ev::PointerGone{});
  });
  glfwSetMouseButtonCallback(w, [](GLFWwindow* w, int button, int action, int mods) {
    gathered(w).add(modifiers(mods));
    gathered(w).add(ev::Button{button, action == GLFW_PRESS});
  });
  glfwSetKeyCallback(w, [](GLFWwindow* w, int code, int, int action, int mods) {
    gathered(w).add(modifiers(mods));
    if (action != GLFW_REPEAT) gathered(w).add(ev::Key{code, action == GLFW_PRESS});
  });
  glfwSetCharCallback(w, [](GLFWwindow* w, unsigned c) { gathered(w).add(ev::Text{static_cast<char32_t>(c)}); });
  glfwSetScrollCallback(w, [](GLFWwindow* w, double dx, double dy) {
    gathered(w).add(ev::Scroll{{static_cast<float>(dx), static_cast<float>(dy)}});
  });
  glfwSetDropCallback(w, [](GLFWwindow* w, int n, const char** paths) {
    for (int i = 0; i < n; ++i) gathered(w).input.dropped_files.emplace_back(paths[i]);
    if (gathered(w).waiter) gathered(w).waiter->note_input();
  });
  glfwSetWindowCloseCallback(w, [](GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_FALSE);  // the application decides in its next frame
    gathered(w).ctx->request_close_from_system();
    if (gathered(w).waiter) gathered(w).waiter->note_input();
  });
  glfwSetWindowSizeCallback(w, [](GLFWwindow* w, int, int) {
    if (gathered(w).waiter) gathered(w).waiter->note_input();
  });
  glfwSetWindowRefreshCallback(w, [](GLFWwindow* w) {
    if (gathered(w).waiter) gathered(w).waiter->note_input();
  });
}

void set_cursor(GLFWwindow* w, ImGuiMouseCursor c, GLFWcursor* hand, GLFWcursor* beam, ImGuiMouseCursor& shown) {
  if (c == shown) return;
  shown = c;
  glfwSetCursor(w, c == ImGuiMouseCursor_Hand ? hand : c == ImGuiMouseCursor_TextInput ? beam : nullptr);
}

void save_memory(const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  std::error_code ec;
  std::filesystem::create_directories(file->parent_path(), ec);
  ImGui::SaveIniSettingsToDisk(file->c_str());
}

}  // namespace

std::optional<std::string> run_native(const NativeOptions& o, const Creator& creator) {
  glfwSetErrorCallback([](int code, const char* text) {
    vl::log::warn(kLog, "window system error " + std::to_string(code) + ": " + text);
  });
  if (!glfwInit()) return "the window system could not be started (is there a display?)";
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, o.transparent ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, o.decorated ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, o.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, o.always_on_top ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, o.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, o.app_id.c_str());
  GLFWwindow* w = glfwCreateWindow(static_cast<int>(o.inner_size.x), static_cast<int>(o.inner_size.y),
                                   o.title.c_str(), nullptr, nullptr);
  if (!w) {
    glfwTerminate();
    return "the window could not be created (OpenGL 3.3 is required)";
  }
  glfwMakeContextCurrent(w);
  glfwSwapInterval(1);
  if (o.icon) {
    GLFWimage img{o.icon->width, o.icon->height, const_cast<unsigned char*>(o.icon->rgba.data())};
    glfwSetWindowIcon(w, 1, &img);
  }

  GlfwWindow window(w);
  auto signal = std::make_shared<RepaintSignal>([] { glfwPostEmptyEvent(); });
  std::optional<std::string> failure;
  {
    Context ctx(window, signal);
    Gathered g;
    g.ctx = &ctx;
    glfwSetWindowUserPointer(w, &g);
    FrameWaiter waiter(*signal, {[] { glfwWaitEvents(); }, [](double s) { glfwWaitEventsTimeout(s); },
                                 [] { glfwPollEvents(); }});
    g.waiter = &waiter;
    install_callbacks(w);
    install_clipboard(ImGui::GetIO(), w);
    if (o.memory_file && std::filesystem::exists(*o.memory_file)) ImGui::LoadIniSettingsFromDisk(o.memory_file->c_str());
    ImGui_ImplOpenGL3_Init("#version 330");

    CreationContext cc{ctx, true, static_cast<std::uintptr_t>(glfwGetX11Window(w))};
    std::unique_ptr<AppHooks> app = creator(cc);
    ImGui_ImplOpenGL3_DestroyFontsTexture();  // the creator may have replaced the fonts
    ImGui_ImplOpenGL3_CreateFontsTexture();

    GLFWcursor* hand = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    GLFWcursor* beam = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    ImGuiMouseCursor shown = ImGuiMouseCursor_Arrow;
    auto last = Clock::now();
    auto last_save = last;
    int frames = 0;
    int after_input = 0;
    for (;;) {
      waiter.wait_for_frame();
      window.follow_move();
      RawInput input = std::exchange(g.input, RawInput{});
      input.screen_size = window.inner_size();
      const bool had_input = !input.events.empty() || !input.dropped_files.empty();
      const auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      ImGui_ImplOpenGL3_NewFrame();
      int fbw = 0, fbh = 0;
      glfwGetFramebufferSize(w, &fbw, &fbh);
      ImGuiIO& io = ImGui::GetIO();
      const Vec2 size = *input.screen_size;
      if (size.x > 0 && size.y > 0) io.DisplayFramebufferScale = ImVec2(fbw / size.x, fbh / size.y);
      const bool closing = run_frame(ctx, *app, std::move(input), dt);
      set_cursor(w, ImGui::GetMouseCursor(), hand, beam, shown);
      glViewport(0, 0, fbw, fbh);
      const auto c = app->clear_color(ctx);
      glClearColor(c[0], c[1], c[2], c[3]);
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      ++frames;
      if (o.screenshot && frames == o.screenshot_after_frames) {
        if (auto err = write_png(*o.screenshot, read_framebuffer(fbw, fbh)))
          vl::log::error(kLog, "screenshot: " + *err);
        else
          vl::log::info(kLog, "screenshot written to " + o.screenshot->string());
        ctx.send(cmd::Close{});
      }
      glfwSwapBuffers(w);
      // The toolkit settles hover and layout one frame after the input that changed them.
      if (had_input) after_input = 2;
      if (after_input > 0 && --after_input > 0) signal->request();
      if (o.screenshot && frames < o.screenshot_after_frames) signal->request();
      if (now - last_save >= o.auto_save_interval) {
        save_memory(o.memory_file);
        last_save = now;
      }
      if (closing) break;
    }
    app->on_exit();
    save_memory(o.memory_file);
    app.reset();
    glfwDestroyCursor(hand);
    glfwDestroyCursor(beam);
    ImGui_ImplOpenGL3_Shutdown();
    glfwSetWindowUserPointer(w, nullptr);
  }
  glfwDestroyWindow(w);
  glfwTerminate();
  return failure;
}


}  // namespace vorelle::ui
