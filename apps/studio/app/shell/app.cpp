#include "app/shell/app.h"
#include "app/editor/screen/screen.h"
#include "app/shell/appearance.h"

#include "ui/screenshot_gate.h"

#include "app/base/path_names.h"
#include "app/base/quit_keys.h"
#include "app/base/update.h"
#include "app/base/widgets.h"
#include "app/projects/open_targets.h"
#include "app/projects/project_picker.h"
#include "app/projects/trash.h"
#include "app/screens/recorder/recording_controls.h"
#include "app/screens/screen_window.h"
#include "app/screens/start_bar.h"
#include "app/screens/start_bar_rules.h"
#include "app/shell/start_up.h"
#include "app/shell/window_layouts.h"
#include "ui/window_scope.h"
#include "vl_capture/discover.h"
#include "vl_core/env.h"
#include "vl_core/log.h"
#include "vl_core/overloaded.h"
#include "vl_session/preview_picture.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>

namespace vorelle::shell {
App::App(AppInit init)
    : prefs_(std::move(init.prefs)),
      textures_(std::move(init.textures)),
      screen_(screens::screen::Start{}),
      pending_open_(std::move(init.pending_open)),
      window_handle_(init.window_handle),
      dialogs_(std::move(init.dialogs)),
      jobs_(std::move(init.jobs)),
      shares_(std::move(init.share_body), std::move(init.notify)),
      decode_audio_(std::move(init.decode_audio)),
      shaper_(std::move(init.shaper)),
      tray_(std::move(init.tray)),
      desktop_(std::move(init.desktop)),
      discover_devices_(std::move(init.discover_devices)),
      raise_window_(std::move(init.raise_window)),
      hide_window_(std::move(init.hide_window)),
      show_window_(std::move(init.show_window)),
      updater_(std::move(init.updater)),
      quit_signal_(std::move(init.quit_signal)),
      window_watch_(std::move(init.window_watch)),
      relaunch_(std::move(init.relaunch)) {
  if (tray_) tray_tried_ = true;
  if (init.show_permissions) {
    permissions_.emplace();
    permissions_->statuses = recorder::permissions::forced_statuses();
  }
  refresh_sources();
}

void App::refresh_sources() {
  if (screens::Home* h = start_home()) recorder::refresh_sources(h->discovery_target(), desktop_, discover_devices_);
}

float App::window_height(float wanted) const { return bar_window_height(wanted, window_handle_.has_value()); }

void App::resize_window(ui::Context& ctx, float w, float h) {
  ctx.send(ui::cmd::Resize{{w, h}});
  if (auto m = ctx.window().monitor_size()) ctx.send(ui::cmd::Move{bottom_centre(*m, w, h)});
}

void App::set_editor_window(ui::Context& ctx, bool on) {
  if (on == editor_window_) return;
  editor_window_ = on;
  if (on) {
    ctx.send(ui::cmd::Decorated{true});
    ctx.send(ui::cmd::AlwaysOnTop{false});
    ctx.send(ui::cmd::Resizable{true});
    const EditorLayout l = editor_layout(ctx.window().monitor_size());
    ctx.send(ui::cmd::Resize{l.size});
    ctx.send(ui::cmd::Move{l.position});
    ctx.send(ui::cmd::Focus{});
    settle_frames_ = 3;
  } else {
    ctx.send(ui::cmd::Decorated{false});
    ctx.send(ui::cmd::Resizable{false});
    ctx.send(ui::cmd::AlwaysOnTop{true});
    set_title(ctx, "Vorelle");
    resize_window(ctx, screens::kBarWidth, window_height(bar_height_));
  }
}

void App::set_screen(Screen next) {
  if (auto* e = std::get_if<shell::Editing>(&screen_)) left_editors_.push_back(std::move(*e));
  screen_ = std::move(next);
}

bool App::keep_open_editor() { return save_open_editor().has_value(); }

vl::Result<void, std::string> App::save_open_editor() {
  auto* s = std::get_if<shell::Editing>(&screen_);
  if (!s) return {};
  screen::ended_takes_step(*s->editor, *s->panels, true);
  return s->editor->save_if_changed();
}

bool App::ready_to_leave(WayOut way) {
  auto kept = save_open_editor();
  if (!kept) {
    leave_question_ = LeaveQuestion{std::move(kept).error(), std::move(way)};
    return false;
  }
  // The way out waits for the save's write, the window drawn: keep_dialogs goes on with it.
  if (const editor::Editor* e = open_editor(); e && e->save_pending()) {
    leave_waiting_ = std::move(way);
    return false;
  }
  return true;
}

void App::go_out(ui::Context& ctx, const WayOut& way) {
  std::visit(vl::Overloaded{[&](const ToStart&) { back_to_start(ctx); }, [&](const QuitApp&) { quit(ctx); },
                            [&](const OpenInstead& o) { load_in_place(ctx, o.path); }},
             way);
}

void App::set_title(ui::Context& ctx, const std::string& title) {
  if (title_ == title) return;
  title_ = title;
  ctx.send(ui::cmd::Title{title});
}

void App::back_to_start(ui::Context& ctx) {
  keep_open_editor();
  set_screen(screens::screen::Start{});
  refresh_sources();
  bar_height_ = screens::kBarHeight;
  set_editor_window(ctx, false);
  resize_window(ctx, screens::kBarWidth, window_height(bar_height_));
}

void App::show_editor(ui::Context& ctx, std::unique_ptr<editor::Editor> editor) {
  set_screen(shell::Editing{std::move(editor), screen::open_panels()});
  set_editor_window(ctx, true);
  set_title(ctx, "");
}

shell::DropContext App::drop_context() const {
  shell::DropContext c;
  c.recording = std::holds_alternative<screens::screen::Recording>(screen_);
  if (const auto* e = std::get_if<shell::Editing>(&screen_)) {
    c.editor_shown = true;
    c.my_voice_open = e->editor->panel_memory.get<panels::SampleRecorder>().open;
  }
  return c;
}

void App::hold_screenshot_while_opening() const {
  const auto* e = std::get_if<shell::Editing>(&screen_);
  ui::hold_screenshot(std::holds_alternative<screens::screen::Opening>(screen_) || pending_open_.has_value() ||
                      (e && !e->editor->preview_texture));
}

void App::share_step(ui::Context& ctx) {
  screen::EditorPanels* panels = editor_panels();
  editor::Editor* ed = open_editor();
  const std::optional<editor::EditorView> view = ed ? std::optional<editor::EditorView>(ed->view()) : std::nullopt;
  shares_.step(view ? &*view : nullptr, panels ? &panels->export_state : nullptr, ctx);
}

App::ScreenOutcome App::screen_step(ui::Context& ctx) {
  ScreenOutcome out;
  std::visit(vl::Overloaded{[&](screens::screen::Start& s) {
                              out.start_action = screens::start_bar(
                                  ctx, s.home,
                                  {prefs_.recent, prefs_, base::snapshot(*updater_), updater_.get(),
                                   screens::texture_sink(textures_.get()), textures_.get(), background_drag_, desktop_,
                                   discover_devices_, screens::current_exe_path(),
                                   {vl_session::preview::preview_pending, vl_session::preview::spawn_preview},
                                   [](const std::string& id) { return panels::open_input_stream(id); }});
                              follow_start_height(ctx, s.home);
                            },
                            [&](screens::screen::Recording& s) {
                              out.recording = screens::draw_recording(ctx, s, background_drag_, recorder_services());
                            },
                            [&](shell::Editing& s) { out.go_back = draw_editor(ctx, s); },
                            [&](screens::screen::Opening& s) {
                              if (screens::draw_opening(ctx, s)) s.progress->cancel.request_stop();
                            },
                            [&](screens::screen::NewProject&) {
                              out.new_project = screens::draw_new_project(ctx, loom_text);
                              // No project is open here: Ctrl+Q quits as the start bar's Quit does.
                              if (base::take_quit_keys(ctx)) out.start_action = screens::action::Quit{};
                            }},
             screen_);
  return out;
}

bool App::recording_finishes() const {
  const auto* r = std::get_if<screens::screen::Recording>(&screen_);
  const auto* finishing = r ? std::get_if<recorder::phase::Finishing>(&r->screen.phase) : nullptr;
  return finishing && finishing->work;
}

bool App::close_held_for_editor(ui::Context& ctx) {
  if (!finished_recording_) return false;
  // The recording finished in this frame (its project opens at the frame's end), or it opens.
  const auto* opening = std::get_if<screens::screen::Opening>(&screen_);
  if (opening ? base::same_path(*finished_recording_, opening->path)
              : std::holds_alternative<screens::screen::Recording>(screen_)) {
    if (!quitting_ && ctx.close_requested()) {
      ctx.cancel_close();
      close_held_ = true;
    }
    return false;
  }
  finished_recording_.reset();
  // The editor shows (or the project could not be opened, and the start screen tells why).
  return std::exchange(close_held_, false) && editor_panels();
}

bool App::close_goes_back(ui::Context& ctx) {
  if (quitting_ || !ctx.close_requested()) return false;
  auto* panels = editor_panels();
  if (!panels) return false;
  ctx.cancel_close();
  // Over a busy export the window asks first whether to cancel it (draw_editor goes on).
  if (panels->export_state.busy()) {
    panels->export_state.ask_to_leave(jobs::LeaveWhileExporting::Close);
    ctx.request_repaint();
    return false;
  }
  // Over a running agent turn as well (keep_dialogs asks); one told to stop no longer holds it.
  if (panels->agent_turn_goes_on()) {
    agent_question_ = WayOut(ToStart{});
    ctx.request_repaint();
    return false;
  }
  return !panels->export_state.running();
}

void App::update(ui::Context& ctx) {
  // The frame that drew them last has been painted.
  left_editors_.clear();
  hold_screenshot_while_opening();
  // 1. The open request of this frame (the last writer wins).
  std::optional<std::filesystem::path> open_request = std::exchange(pending_open_, std::nullopt);
  // 2. Share jobs.
  share_step(ctx);
  // 3. Theme.
  widgets::theme::sync_palette(ctx);
  // 4. The permissions window.
  if (permissions_) permissions_step(ctx);
  // The program started again reads what this one wrote, and this one ends without waiting:
  // the writes handed over end first. The writer asks for the frame that sees their end.
  if (relaunch_when_written_ && ui::disk_writer().idle()) relaunch_();
  // 5. Settling after a change of window form.
  if (editor_window_ && settle_frames_ > 0) {
    --settle_frames_;
    ctx.request_repaint();
  }
  // 6. Tray.
  tray_step(ctx, open_request);
  // 7. Drag and drop.
  drop_step(ctx, open_request);
  // 8. First start-screen sizing.
  if (!start_setup_done_ && std::holds_alternative<screens::screen::Start>(screen_)) {
    start_setup_done_ = true;
    // A program of this user that records already is told at once, not at a click on a source.
    if ((recording_elsewhere_ = recorder::RecordingLock::holder(recorder::recording_lock_file())))
      alert = std::string(recorder::kRecordingElsewhere);
    resize_window(ctx, screens::kBarWidth, window_height(bar_height_));
  }
  // 8b. What a killed program left: after the look above, which its lock would answer.
  kept_at_start_step();
  // 9. The current screen.
  ScreenOutcome screen = screen_step(ctx);
  if (auto* o = std::get_if<screens::screen::Opening>(&screen_)) receive(ctx, *o);
  append_when_saved(ctx);
  trash_step(ctx);
  recording_step(ctx, screen.recording, open_request);
  if (screen.new_project) dispatch_new_project(ctx, *screen.new_project, open_request);
  // 10. The installer's quit request.
  if (updater_->quit_requested.exchange(false)) quit_asking(ctx);
  // 10b. A signal to quit on (SIGTERM, SIGINT, SIGHUP): the same quit, with nobody to ask.
  quit_signal_step(ctx);
  // 11. A close of the window: the editor goes back to the start screen instead; during a
  // recording it ends the program as the quit does, the recording kept; while the recording
  // just finished opens, it waits for the editor.
  bool go_back = screen.go_back;
  const bool held_close = close_held_for_editor(ctx);
  if (close_goes_back(ctx) || held_close) go_back = true;
  if (!quitting_ && !close_held_ && ctx.close_requested() && std::holds_alternative<screens::screen::Recording>(screen_)) {
    // A close during the finish waits for its editor, as one just after it does.
    if (recording_finishes()) {
      ctx.cancel_close();
      close_held_ = true;
    } else {
      quit(ctx);
    }
  }
  // 13. Keep-or-trash, then a request to go back that still stands.
  keep_dialogs(ctx, go_back);
  if (go_back && ready_to_leave(ToStart{})) back_to_start(ctx);
  // 14. Starting at New.
  std::optional<screens::StartAction>& start_action = screen.start_action;
  if (!start_action && !start_new_done_ && vl::env::is_set("VL_START_NEW")) {
    start_new_done_ = true;
    start_action = screens::action::NewProject{};
  }
  // 15. The start action.
  if (start_action) carry_out(ctx, *start_action, open_request);
  // 16. The selection overlays.
  if (window_pick_) window_step(ctx);
  if (area_pick_) area_step(ctx);
  // 17. Opening.
  if (open_request) start_loader(ctx, *open_request);
  // 18. The alert.
  if (alert) draw_alert(ctx);
  // 19. The window's shape.
  shape_step(ctx);
  // 20. The other program's recording stays in sight over this start bar while it is told of.
  if (alert && *alert == recorder::kRecordingElsewhere) keep_other_recording_above(ctx);
}

void App::kept_at_start_step() {
  if (!std::exchange(kept_at_start_begun_, true)) kept_at_start_.start();
  std::optional<KeptAtStart> kept = kept_at_start_.take();
  if (!kept) return;
  for (const std::filesystem::path& package : kept->packages) base::prefs::remember_recent(prefs_, package);
  // Told as a recording that stopped by itself is: the alert stays until the user closes it.
  for (const std::string& notice : kept->notices) alert = alert ? *alert + "\n" + notice : notice;
}

void App::watch(ui::Context& ctx) {
  if (const editor::Editor* e = open_editor()) screen::watch(ctx, *e);
}

recorder::RecorderServices App::recorder_services() const {
  recorder::RecorderServices s = recorder::system_recorder_services();
  if (desktop_) s.discover = [d = desktop_] { return vl_capture::discover::discover_sources(*d); };
  s.hide_window = hide_window_;
  s.show_window = show_window_;
  return s;
}

void App::recording_step(ui::Context& ctx, const recorder::ControlsOutcome& outcome,
                         std::optional<std::filesystem::path>& open) {
  // A recording that failed to start or to go on is told in the alert, which stays until the
  // user closes it: a notice that goes by itself could be missed.
  if (const auto* stopped = std::get_if<recorder::outcome::Stopped>(&outcome)) {
    back_to_start(ctx);
    if (stopped->message) {
      vl::log::warn("vorelle::app", "The recording stopped: " + *stopped->message);
      alert = *stopped->message;
    }
  } else if (const auto* finished = std::get_if<recorder::outcome::Finished>(&outcome)) {
    // Opened as the project just made: leaving it asks whether to keep it. It is on the recent
    // cards at once, as the program may end before the editor shows it.
    base::prefs::remember_recent(prefs_, finished->package);
    pending_fresh_ = finished->package;
    finished_recording_ = finished->package;
    open = finished->package;
    if (finished->notice) alert = *finished->notice;
  }
}

void App::tray_step(ui::Context& ctx, std::optional<std::filesystem::path>& open) {
  if (!tray_tried_) {
    tray_tried_ = true;
    tray_ = make_tray();
  }
  if (!tray_) return;
  std::optional<double> recorded;
  if (const auto* r = std::get_if<screens::screen::Recording>(&screen_)) recorded = recorder::recorded_ms(r->screen);
  tray_->set_tooltip(tray_tooltip(recorded));
  // A choice made between frames wakes the loop itself: nothing here polls for one.
  tray_->wake(ctx.repaint_signal());
  for (const TrayCommand c : tray_->take()) {
    switch (c) {
      case TrayCommand::NewRecording:
        if (!std::holds_alternative<screens::screen::Recording>(screen_) && ready_to_leave(ToStart{})) back_to_start(ctx);
        ctx.send(ui::cmd::Focus{});
        break;
      case TrayCommand::OpenProject:
        // Opening now would replace a running recording and lose it.
        if (std::holds_alternative<screens::screen::Recording>(screen_)) break;
        if (dialogs_)
          if (auto p = projects::pick_project_folder(*dialogs_)) open = *p;
        break;
      case TrayCommand::Quit:
        quit_asking(ctx);
        break;
    }
  }
}

void App::drop_step(ui::Context& ctx, std::optional<std::filesystem::path>& open) {
  const shell::DropContext c = drop_context();
  std::vector<std::filesystem::path> hovered(ctx.hovered_files.begin(), ctx.hovered_files.end());
  bool small = false;
  if (auto text = shell::hover_text(hovered, c, jobs_.is_package, &small)) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    shell::draw_drop_overlay(ImGui::GetForegroundDrawList(), vp->Size.x, vp->Size.y, *text, small);
  }
  if (ctx.dropped_files().empty()) return;
  std::vector<std::filesystem::path> dropped(ctx.dropped_files().begin(), ctx.dropped_files().end());
  shell::DropTargets t = shell::sort_drops(dropped, c, jobs_.is_package);
  if (auto* e = open_editor(); e && !t.my_voice.empty()) {
    if (auto folder = panels::my_voice_folder(); folder && decode_audio_)
      shell::take_my_voice_recordings(e->panel_memory.get<panels::SampleRecorder>(), t.my_voice, *folder,
                                         decode_audio_, [e](ui::DiskWriter::Handle handle, auto then) {
                                           e->when_written(std::move(handle), std::move(then));
                                         });
  }
  if (t.open) open = t.open;
  if (auto* e = open_editor(); e && t.append) {
    std::error_code ec;
    const auto a = std::filesystem::canonical(*t.append, ec);
    std::error_code ec2;
    const auto b = std::filesystem::canonical(e->folder(), ec2);
    if (base::same_path(*t.append, e->folder()) || (!ec && !ec2 && a == b)) {
      alert = "That is the project open here. Drop another project to add it to the end of this one.";
    } else {
      start_appender(ctx, *t.append);
    }
  }
}

void App::follow_start_height(ui::Context& ctx, const screens::Home& home) {
  // The window follows the start screen's wanted height.
  if (std::abs(home.window_height - bar_height_) > 0.5f) {
    const float old_h = window_height(bar_height_);
    bar_height_ = home.window_height;
    const float new_h = window_height(bar_height_);
    if (std::abs(new_h - old_h) > 0.5f) resize_window(ctx, screens::kBarWidth, new_h);
  }
}

bool App::draw_editor(ui::Context& ctx, shell::Editing& s) {
  bool back = screen::update(ctx, *s.editor, *s.panels);
  if (auto path = s.editor->take_recent_path()) {
    base::prefs::prune_recent(prefs_);
    base::prefs::remember_recent(prefs_, *path);
  }
  set_title(ctx, s.editor->shown_name());
  // A way out chosen over a busy export goes on, as it does without an export, once the
  // cancelled export has ended and its partial file is gone; the window shows it ending meanwhile.
  jobs::Export& ex = s.panels->export_state;
  if (ex.leave_chosen != jobs::LeaveWhileExporting::None && !ex.running()) {
    if (std::exchange(ex.leave_chosen, jobs::LeaveWhileExporting::None) == jobs::LeaveWhileExporting::Quit)
      s.editor->quit_requested = true;
    else
      back = true;
  }
  if (std::exchange(s.editor->quit_requested, false)) {
    if (s.panels->agent_turn_goes_on()) {
      // The turn would end with the program: asked first (keep_dialogs), the quit after.
      agent_question_ = WayOut(QuitApp{});
    } else if (s.editor->fresh) {
      // Leaving a project just made asks first, as closing the window does; the quit follows
      // the answer (keep_dialogs).
      keep_asking_ = true;
      quit_after_keep_ = true;
    } else {
      // As the start bar's quit, once the project is saved.
      quit_asking(ctx);
    }
  }
  return back;
}

void App::carry_out(ui::Context& ctx, const screens::StartAction& a, std::optional<std::filesystem::path>& open_request) {
  std::visit(vl::Overloaded{[&](const screens::action::OpenRecent& r) { open_request = r.path; },
                            [&](const screens::action::OpenProject&) {
                              if (!dialogs_) return;
                              if (auto p = projects::pick_project_folder(*dialogs_)) open_request = *p;
                            },
                            [&](const screens::action::NewProject&) {
                              set_screen(screens::screen::NewProject{});
                              set_editor_window(ctx, true);
                              set_title(ctx, "New project");
                            },
                            [&](const screens::action::FromStoryTemplate& t) {
                              pending_fresh_ = std::filesystem::path(std::string(projects::kStoryTemplatePrefix) + t.id);
                              open_request = pending_fresh_;
                            },
                            [&](const screens::action::FromUserTemplate& t) {
                              pending_fresh_ =
                                  std::filesystem::path(std::string(projects::kTemplateFilePrefix) + t.path.string());
                              open_request = pending_fresh_;
                            },
                            [&](const screens::action::TrashTemplate& t) { trash_home_item(t.path, true); },
                            [&](const screens::action::TrashRecent& t) { trash_home_item(t.path, false); },
                            [&](const screens::action::StartRecording& r) { start_recording(ctx, r.request); },
                            [&](const screens::action::SelectArea& r) { open_overlay(r.request, true); },
                            [&](const screens::action::SelectWindow& r) { open_overlay(r.request, false); },
                            [&](const screens::action::SetAppearance& s) {
                              prefs_.appearance = s.appearance;
                              base::prefs::save_user_change(prefs_);
                              apply_appearance(s.appearance, ctx);
                            },
                            [&](const screens::action::SetCheckUpdates& s) {
                              prefs_.check_updates = s.on;
                              base::prefs::save_user_change(prefs_);
                            },
                            [&](const screens::action::CheckForUpdates&) { base::spawn_check(updater_); },
                            [&](const screens::action::Quit&) { quit(ctx); }},
             a);
}

void App::trash_home_item(const std::filesystem::path& path, bool is_template) {
  const std::string name = base::file_stem(path);
  if (auto error = projects::move_to_recycle_bin(path)) {
    alert = is_template ? "Could not move the template \u201C" + name + "\u201D to the Trash: " + *error
                        : "Could not move \u201C" + name + "\u201D to the Trash: " + *error;
    return;
  }
  if (!is_template) base::prefs::forget_recent(prefs_, path);
  if (screens::Home* h = start_home()) {
    h->set_notice(is_template ? "Moved the template \u201C" + name + "\u201D to the Trash"
                              : "Moved \u201C" + name + "\u201D to the Trash");
  }
}

void App::shape_step(ui::Context& ctx) {
  if (!window_handle_) return;
  Shape wanted = WholeWindow{};
  std::vector<PointRect> rects;
  if (!editor_window_) {
    if (const screens::Home* h = start_home()) {
      rects.push_back({base::laid_out(h->bar_rect) ? h->bar_rect : ui::Rect{}, 10});
      rects.push_back({h->panel_open && base::laid_out(h->panel_rect) ? h->panel_rect : ui::Rect{}, 10});
      // The hint line stands above the bar, outside both: cut away, it would never be seen.
      if (h->hint && base::laid_out(h->bar_rect)) rects.push_back({screens::hint_line_rect(h->bar_rect, *h->hint), screens::kHintRadius});
    } else if (const auto* r = std::get_if<screens::screen::Recording>(&screen_)) {
      if (base::laid_out(r->screen.controls_rect)) rects.push_back({r->screen.controls_rect, 10});
      if (base::laid_out(r->screen.error_line_rect)) rects.push_back({r->screen.error_line_rect, 7});
    }
  }
  if (!rects.empty()) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* w : g.Windows) {
      // The toolkit's implicit fallback window is open in every frame though nothing draws in
      // it: kept, it would show as a black box on a desktop without a compositor.
      if (!w->Active || w->Hidden || w->IsFallbackWindow || (w->Flags & ImGuiWindowFlags_ChildWindow)) continue;
      // Windows over the whole window that draw only what the rectangles above keep; the
      // alert's backdrop is there to catch the clicks beside the alert and draws nothing.
      static constexpr std::string_view kCovers[] = {"##start", "##recording", "##alert-backdrop"};
      if (std::find(std::begin(kCovers), std::end(kCovers), std::string_view(w->Name)) != std::end(kCovers)) continue;
      // Kept as drawn, rounded corners included: anything wider shows black without a compositor.
      const ui::Vec2 at{w->Pos.x - vp->Pos.x, w->Pos.y - vp->Pos.y};
      rects.push_back({ui::Rect{at, {at.x + w->Size.x, at.y + w->Size.y}}, w->WindowRounding});
    }
    wanted = to_pixels(rects, ctx.window().pixels_per_point());
  }
  if (wanted == shape_) return;
  if (!shaper_ || shaper_->apply(wanted)) shape_ = wanted;
}

std::array<float, 4> App::clear_color(const ui::Context&) const {
  if (!editor_window_) return {0, 0, 0, 0};
  const widgets::theme::Rgba c = widgets::theme::ACTIVE_PALETTE.color(widgets::theme::role::WindowBg);
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

void App::raw_input_hook(ui::Context&, ui::RawInput& input) {
  // A file dialog held the frame: keys typed meanwhile were for it (a path), not shortcuts.
  if (dialogs_ && dialogs_->take_closed()) ui::drop_presses(input);
  const bool has_move = std::any_of(input.events.begin(), input.events.end(), [](const ui::InputEvent& e) {
    return std::holds_alternative<ui::ev::PointerMoved>(e) || std::holds_alternative<ui::ev::PointerGone>(e);
  });
  // The bar keeps its bottom edge: when it grows, a resting pointer is lower in window
  // co-ordinates, though it did not move on the screen.
  if (input.screen_size && !has_move && !editor_window_ && last_screen_size_ && last_pointer_ &&
      input.screen_size->y != last_screen_size_->y && input.screen_size->x == last_screen_size_->x) {
    const float dy = input.screen_size->y - last_screen_size_->y;
    input.events.insert(input.events.begin(), ui::ev::PointerMoved{{last_pointer_->x, last_pointer_->y + dy}});
  }
  for (const ui::InputEvent& e : input.events) {
    if (const auto* m = std::get_if<ui::ev::PointerMoved>(&e)) last_pointer_ = m->position;
    if (std::holds_alternative<ui::ev::PointerGone>(e)) last_pointer_.reset();
  }
  if (input.screen_size) last_screen_size_ = input.screen_size;
}

void App::on_exit() {
  keep_open_editor();
}

}  // namespace vorelle::shell
