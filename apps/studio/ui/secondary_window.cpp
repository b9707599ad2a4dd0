#include "ui/secondary_window.h"

#include "ui/glfw_window.h"
#include "ui/runner.h"
#include "vl_platform/display_loss.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace vorelle::ui {

struct SecondaryWindow::State {
  GLFWwindow* main = nullptr;
  ImGuiContext* main_ui = nullptr;
  GLFWwindow* window = nullptr;
  std::unique_ptr<GlfwWindow> adapter;
  std::unique_ptr<Context> ctx;
  Gathered gathered;
  std::unique_ptr<CursorShapes> cursors;
  // Its destruction by another program is the display's loss at once, as the main window's.
  vl_platform::OwnWindowWatch watch;
  Clock::time_point last = Clock::now();
  // Focused once the server shows it: the focus cannot go to a window not yet viewable.
  bool focus_when_shown = false;

  // Makes this window's contexts current for the scope, then the main window's again.
  struct Scope {
    explicit Scope(State& s) : s(s) {
      glfwMakeContextCurrent(s.window);
      s.ctx->make_current();
    }
    ~Scope() {
      glfwMakeContextCurrent(s.main);
      ImGui::SetCurrentContext(s.main_ui);
    }
    State& s;
  };
};

SecondaryWindow::SecondaryWindow(std::unique_ptr<State> s) : s_(std::move(s)) {}

std::unique_ptr<SecondaryWindow> SecondaryWindow::open(const std::string& title, Vec2 size,
                                                       std::shared_ptr<RepaintSignal> repaint,
                                                       const SecondaryOptions& o) {
  auto s = std::make_unique<State>();
  s->main = glfwGetCurrentContext();
  if (!s->main) return nullptr;  // no window system (headless)
  s->main_ui = ImGui::GetCurrentContext();
  hint_window_form(o.decorated, o.transparent, o.always_on_top, o.resizable);
  glfwWindowHint(GLFW_FOCUS_ON_SHOW, o.focused ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, o.position ? GLFW_FALSE : GLFW_TRUE);
  s->window = glfwCreateWindow(static_cast<int>(size.x), static_cast<int>(size.y), title.c_str(), nullptr, s->main);
  glfwDefaultWindowHints();
  vl_platform::keep_error_handler();
  if (!s->window) return nullptr;
  s->watch = vl_platform::OwnWindowWatch(glfwGetX11Display(), glfwGetX11Window(s->window));
  s->adapter = std::make_unique<GlfwWindow>(s->window);
  if (o.position) {
    glfwSetWindowPos(s->window, static_cast<int>(o.position->x), static_cast<int>(o.position->y));
    s->adapter->show();
    s->focus_when_shown = o.focused;
  }
  // The main window's fonts and style, so its texts look the same here. Its atlas texture is
  // shared between the two OpenGL contexts; only an atlas already on the GPU is taken.
  ImGuiIO& main_io = ImGui::GetIO();
  ImFontAtlas* atlas = main_io.Fonts->TexID ? main_io.Fonts : nullptr;
  const ImTextureID main_texture = main_io.Fonts->TexID;
  ImFont* const main_font = main_io.FontDefault;
  const ImGuiStyle main_style = ImGui::GetStyle();
  s->ctx = std::make_unique<Context>(*s->adapter, std::move(repaint), atlas);
  ImGui::GetStyle() = main_style;
  if (atlas) ImGui::GetIO().FontDefault = main_font;
  s->gathered.ctx = s->ctx.get();
  glfwSetWindowUserPointer(s->window, &s->gathered);
  install_callbacks(s->window);
  s->cursors = std::make_unique<CursorShapes>();
  {
    State::Scope scope(*s);
    ImGui_ImplOpenGL3_Init("#version 330");
    if (atlas) {
      // The backend would upload the shared atlas again and clear its texture when this window
      // closes, leaving the main window without text: drop its copy and keep the main texture.
      ImGui_ImplOpenGL3_CreateDeviceObjects();
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      atlas->SetTexID(main_texture);
    }
  }
  return std::unique_ptr<SecondaryWindow>(new SecondaryWindow(std::move(s)));
}

SecondaryWindow::~SecondaryWindow() {
  {
    State::Scope scope(*s_);
    ImGui_ImplOpenGL3_Shutdown();
  }
  s_->ctx.reset();
  s_->ctx = nullptr;
  glfwSetWindowUserPointer(s_->window, nullptr);
  s_->watch = {};
  glfwDestroyWindow(s_->window);
  ImGui::SetCurrentContext(s_->main_ui);
}

bool SecondaryWindow::frame(const std::function<void(Context&)>& body) {
  State::Scope scope(*s_);
  if (s_->focus_when_shown && !vl_platform::display_lost() && glfwGetWindowAttrib(s_->window, GLFW_VISIBLE)) {
    glfwFocusWindow(s_->window);
    s_->focus_when_shown = false;
  }
  RawInput input = std::exchange(s_->gathered.input, RawInput{});
  input.screen_size = s_->adapter->inner_size();
  ImGui_ImplOpenGL3_NewFrame();
  const auto now = Clock::now();
  ImGui::GetIO().DeltaTime = std::max(1e-4f, std::chrono::duration<float>(now - s_->last).count());
  s_->last = now;
  s_->ctx->begin_frame(input);
  body(*s_->ctx);
  const bool closing = s_->ctx->end_frame();
  s_->cursors->show(s_->window, ImGui::GetMouseCursor());
  int w = 0, h = 0;
  glfwGetFramebufferSize(s_->window, &w, &h);
  glViewport(0, 0, w, h);
  const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  glClearColor(bg.x, bg.y, bg.z, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  swap_buffers(s_->window);
  return !closing;
}

}  // namespace vorelle::ui
