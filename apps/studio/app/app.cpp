/*
 * Runs the application frame by frame: update draws the one current screen, gathers what that
 * screen asked for, and only then changes screen_. The wishes travel in locals (go_back,
 * start_action, open_request), because replacing the variant while std::visit holds a reference
 * into it would destroy the state being drawn. The order in update matters: a close request can
 * turn into going back, going back comes before the start action, and an open request is the last
 * to set the screen. The window has two forms, the bar and the editor window, and editor_window_
 * records which one was asked for last.
 */
#include "app/app.h"

#include "app/start_up.h"
#include "app/theme.h"
#include "app/update.h"
#include "app/widgets.h"

#include <imgui.h>

#include <cstdlib>

namespace vorelle::app {
namespace {
constexpr ImGuiWindowFlags kFullWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;
// Merges several lambdas into one callable for std::visit. Each alternative of the variant needs a
// matching lambda, so a new screen or action does not compile until the visits here handle it.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Applies to the next ImGui::Begin only, so it has to come before the window it is meant for.
void cover_window() {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
}
}  // namespace

// Runs for each new start screen, so going back also resets the chosen mode and the wanted height.
// The variable counts as set whatever its value is, even an empty one.
Home Home::make() {
  Home h;
  h.show_templates = std::getenv("VL_SHOW_TEMPLATES") != nullptr;
  return h;
}

// The path given at launch waits in pending_open_ until the first update takes it, so the start
// screen is the current one when that frame begins.
App::App(AppInit init)
    : prefs_(std::move(init.prefs)),
      screen_(screen::Start{Home::make()}),
      pending_open_(std::move(init.pending_open)),
      window_handle_(init.window_handle),
      dialogs_(std::move(init.dialogs)) {}

// Turns a height of the bar into a height of the window. The result also depends on whether there
// is a window handle, so keep the two kinds of height apart.
float App::window_height(float wanted) const { return bar_window_height(wanted, window_handle_.has_value()); }

// Sends a size only when turning the editor form on. A caller that turns it off has to send the
// size of the bar itself, as back_to_start does.
void App::set_editor_window(ui::Context& ctx, bool on) {
  editor_window_ = on;
  ctx.send(ui::cmd::Decorated{on});
  ctx.send(ui::cmd::Resizable{on});
  ctx.send(ui::cmd::AlwaysOnTop{!on});
  if (on) {
    // update counts this down and asks for a repaint each time, so three frames follow the change
    // even without input.
    settle_frames_ = 3;
    ctx.send(ui::cmd::Resize{{1280, 800}});
  }
}

// The save has to come before the assignment to screen_, which destroys the editor. It is skipped
// when the project folder no longer exists; with the error code, a failing check counts as "does
// not exist" instead of throwing.
void App::back_to_start(ui::Context& ctx) {
  if (auto* e = std::get_if<screen::Editor>(&screen_); e && e->editor->has_unsaved_changes()) {
    std::error_code ec;
    if (std::filesystem::exists(e->editor->folder(), ec)) e->editor->save();
  }
  screen_ = screen::Start{Home::make()};
  bar_height_ = kBarHeight;
  set_editor_window(ctx, false);
  ctx.send(ui::cmd::Title{"Vorelle"});
  resize_window(ctx, kBarWidth, window_height(kBarHeight));
}

// Takes over the editor. The earlier screen and all references into it end at the first
// assignment.
void App::show_editor(ui::Context& ctx, std::unique_ptr<editor::Editor> editor) {
  screen_ = screen::Editor{std::move(editor)};
  set_editor_window(ctx, true);
  ctx.send(ui::cmd::Title{""});
}

void App::update(ui::Context& ctx) {
  // 1. The open request of this frame (the last writer wins).
  std::optional<std::filesystem::path> open_request = std::exchange(pending_open_, std::nullopt);
  // 3. Theme.
  theme::sync_palette(ctx);
  // 5. Settling after a change of window form.
  if (editor_window_ && settle_frames_ > 0) {
    --settle_frames_;
    ctx.request_repaint();
  }
  // 8. First start-screen sizing.
  if (!start_setup_done_ && std::holds_alternative<screen::Start>(screen_)) {
    // Sent once in the life of the application. Later sizes of the bar come from draw_start and
    // back_to_start.
    start_setup_done_ = true;
    resize_window(ctx, kBarWidth, window_height(bar_height_));
  }
  // 9. The current screen.
  std::optional<StartAction> start_action;
  bool go_back = false;
  std::visit(Overload{[&](screen::Start& s) { start_action = draw_start(ctx, s); },
                      [&](screen::Recording&) { draw_placeholder("Recording", true, go_back); },
                      [&](screen::Editor& s) { go_back = draw_editor(ctx, s); },
                      [&](screen::Opening& s) {
                        bool unused = false;
                        draw_placeholder(("Opening " + s.path.filename().string()).c_str(), false, unused);
                      },
                      [&](screen::NewProject&) { draw_placeholder("New project", true, go_back); }},
             screen_);
  // 10. The installer's quit request.
  if (update::QUIT_REQUESTED.exchange(false)) {
    // Stays set, so that step 11 lets the close request that follows go through, even when the
    // editor is shown.
    quitting_ = true;
    ctx.send(ui::cmd::Close{});
  }
  // 11. A close of the window: the editor goes back to the start screen instead.
  if (!quitting_ && ctx.close_requested()) {
    if (auto* e = std::get_if<screen::Editor>(&screen_)) {
      // The close is cancelled even while a task runs. In that case go_back stays as it is and the
      // editor remains on the screen.
      ctx.cancel_close();
      if (!e->editor->task_running()) go_back = true;
    }
  }
  // 13. Going back.
  if (go_back) back_to_start(ctx);
  // 15. The start action.
  if (start_action) carry_out(ctx, *start_action, open_request);
  // 17. Opening.
  if (open_request) {
    screen_ = screen::Opening{*open_request};
    if (!editor_window_) set_editor_window(ctx, true);
    ctx.send(ui::cmd::Title{""});
  }
  // 18. The alert.
  if (alert) draw_alert(ctx);
}

// Must be called between Begin and End of the start window, since the hover test is about the
// current window. The flag makes one drag send StartMove once; releasing the button clears it.
void App::background_drag(ui::Context& ctx) {
  // A drag that starts on the bar's background (no widget under it) moves the window.
  if (!ImGui::IsMouseDown(0)) {
    background_drag_ = false;
    return;
  }
  if (!background_drag_ && ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() && ImGui::IsMouseDragging(0)) {
    background_drag_ = true;
    ctx.send(ui::cmd::StartMove{});
  }
}

std::optional<StartAction> App::draw_start(ui::Context& ctx, screen::Start& s) {
  std::optional<StartAction> out;
  cover_window();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  if (ImGui::Begin("##start", nullptr, kFullWindow)) {
    const ImVec2 o = ImGui::GetWindowPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(o, ImVec2(o.x + kBarWidth, o.y + kBarHeight), theme::color_u32(theme::role::OverlayFill), 10);
    dl->AddRect(o, ImVec2(o.x + kBarWidth, o.y + kBarHeight), theme::color_u32(theme::role::OverlayStroke), 10);
    dl->AddText(ImGui::GetFont(), 18, ImVec2(o.x + 24, o.y + 30), theme::color_u32(theme::role::Text), "Vorelle");
    static constexpr const char* kModes[] = {"Display", "Window", "Area", "Device"};
    // The four tiles start at 130, 200, 270 and 340, which leaves x at 410. The divider then
    // stands at 418 and the "Open" button at 434, all measured from the left edge of the bar.
    float x = o.x + 130;
    for (int i = 0; i < 4; ++i, x += 70)
      if (picker::mode_tile(ctx, {x, o.y + 18}, static_cast<std::uint8_t>(i), kModes[i], s.home.mode == i).clicked)
        s.home.mode = i;
    picker::bar_divider({x + 8, o.y + 21});
    x += 24;
    if (home::icon_link_button(ctx, {x, o.y + 27}, 31, "Open", "Open a project").clicked) out = action::OpenProject{};
    x += home::icon_link_button_width("Open") + 8;
    if (home::icon_link_button(ctx, {x, o.y + 27}, 45, "New", "New project from a video").clicked)
      out = action::NewProject{};
    const float qx = o.x + kBarWidth - 30 - 24;
    if (agent_panel::composer_button(ctx, {qx, o.y + 26}, 50, false, "Quit Vorelle").clicked) out = action::Quit{};
    background_drag(ctx);
  }
  ImGui::End();
  ImGui::PopStyleVar();
  // The window follows the start screen's wanted height.
  if (std::abs(s.home.wanted_height - bar_height_) > 0.5f) {
    // Both heights go through window_height, so the window is resized only when its own height
    // changes, not whenever the bar's does. The half-point margin keeps rounding differences from
    // sending a resize in every frame.
    const float old_h = window_height(bar_height_);
    bar_height_ = s.home.wanted_height;
    const float new_h = window_height(bar_height_);
    if (std::abs(new_h - old_h) > 0.5f) resize_window(ctx, kBarWidth, new_h);
  }
  return out;
}

bool App::draw_editor(ui::Context& ctx, screen::Editor& s) {
  const bool back = s.editor->update(ctx);
  if (auto path = s.editor->take_recent_path()) {
    prefs::prune_recent(prefs_);
    prefs::remember_recent(prefs_, *path);
  }
  return back;
}

// Only ever sets back to true, so a wish to go back from earlier in the frame is kept.
void App::draw_placeholder(const char* text, bool with_back, bool& back) {
  cover_window();
  if (ImGui::Begin("##screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted(text);
    if (with_back && ImGui::Button("Back")) back = true;
  }
  ImGui::End();
}

// Runs after the screen has been drawn, so it may replace screen_. A folder picked here takes the
// place of a request already waiting, and update opens it in the same frame; a dialog that gives
// no path leaves the request as it was.
void App::carry_out(ui::Context& ctx, const StartAction& a, std::optional<std::filesystem::path>& open_request) {
  std::visit(Overload{[&](const action::OpenProject&) {
                        if (!dialogs_) return;
                        if (auto p = dialogs_->ask({ui::DialogRequest::Kind::PickFolder, "Open a project", {}}))
                          open_request = *p;
                      },
                      [&](const action::NewProject&) {
                        screen_ = screen::NewProject{};
                        set_editor_window(ctx, true);
                        ctx.send(ui::cmd::Title{"New project"});
                      },
                      [&](const action::SetAppearance& s) {
                        prefs_.appearance = s.appearance;
                        prefs::save_user_change(prefs_);
                        apply_appearance(s.appearance, ctx);
                      },
                      [&](const action::SetCheckUpdates& s) {
                        prefs_.check_updates = s.on;
                        prefs::save_user_change(prefs_);
                      },
                      [&](const action::Quit&) {
                        quitting_ = true;
                        ctx.send(ui::cmd::Close{});
                      }},
             a);
}

// Needs alert to hold a text. The backdrop covers the whole viewport and catches clicks; the alert
// itself is given the focus in each frame so that it stays above the backdrop.
void App::draw_alert(ui::Context& ctx) {
  using theme::color_u32;
  namespace role = theme::role;
  const bool on_start = std::holds_alternative<screen::Start>(screen_);
  cover_window();
  // Colour 0 has no opacity, so behind an alert on the start screen the area around the bar stays
  // see-through.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, on_start ? 0u : color_u32(role::OrangeItem));
  ImGui::Begin("##alert-backdrop", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  const bool backdrop_clicked = ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0);
  ImGui::End();
  ImGui::PopStyleColor();

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowFocus();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, color_u32(role::WindowBg));
  ImGui::PushStyleColor(ImGuiCol_Border, color_u32(role::Border));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22, 20));
  bool ok = false;
  if (ImGui::Begin("##alert", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted("Something went wrong");
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360);
    ImGui::TextUnformatted(alert->c_str());
    ImGui::PopTextWrapPos();
    ok = ImGui::Button("OK");
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    alert_frame_ = ui::Rect{{p.x, p.y}, {p.x + sz.x, p.y + sz.y}};
  }
  ImGui::End();
  // These counts must match the three style variables and two colours pushed above.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);

  const ImVec2 m = ImGui::GetIO().MousePos;
  // alert_frame_ and the mouse position are both in ImGui's screen co-ordinates, so they compare
  // directly.
  const bool outside = backdrop_clicked && alert_frame_ && !alert_frame_->contains({m.x, m.y});
  // An open popup has the first claim on Escape: the test on the left then fails and the key is
  // not consumed here.
  const bool escape = !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup) && ctx.consume_key(ui::key::Escape);
  if (ok || outside || escape) {
    alert.reset();
    alert_frame_.reset();
  }
}

// Behind the bar the clear colour is fully transparent. The editor window is always cleared
// opaque, whatever the alpha of the palette colour.
std::array<float, 4> App::clear_color(const ui::Context&) const {
  if (!editor_window_) return {0, 0, 0, 0};
  const theme::Rgba c = theme::ACTIVE_PALETTE.color(theme::role::WindowBg);
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

void App::raw_input_hook(ui::Context&, ui::RawInput& input) {
  const bool has_move = std::any_of(input.events.begin(), input.events.end(), [](const ui::InputEvent& e) {
    return std::holds_alternative<ui::ev::PointerMoved>(e) || std::holds_alternative<ui::ev::PointerGone>(e);
  });
  // The bar keeps its bottom edge: when it grows, a resting pointer is lower in window
  // co-ordinates, though it did not move on the screen.
  if (input.screen_size && !has_move && !editor_window_ && last_screen_size_ && last_pointer_ &&
      input.screen_size->y != last_screen_size_->y && input.screen_size->x == last_screen_size_->x) {
    // For example, growing from 82 to 200 with the pointer at y = 40 gives dy = 118 and a move to
    // y = 158. The move goes in front, so a click in the same batch already finds the pointer in
    // its new place.
    const float dy = input.screen_size->y - last_screen_size_->y;
    input.events.insert(input.events.begin(), ui::ev::PointerMoved{{last_pointer_->x, last_pointer_->y + dy}});
  }
  // Reads the inserted move too, so last_pointer_ is right for the next change of height.
  for (const ui::InputEvent& e : input.events) {
    if (const auto* m = std::get_if<ui::ev::PointerMoved>(&e)) last_pointer_ = m->position;
    if (std::holds_alternative<ui::ev::PointerGone>(e)) last_pointer_.reset();
  }
  if (input.screen_size) last_screen_size_ = input.screen_size;
}

// Follows the same rule as back_to_start: save only what has changed, and only into a folder that
// still exists.
void App::on_exit() {
  auto* e = std::get_if<screen::Editor>(&screen_);
  if (!e || !e->editor->has_unsaved_changes()) return;
  std::error_code ec;
  if (std::filesystem::exists(e->editor->folder(), ec)) e->editor->save();
}

}  // namespace vorelle::app
