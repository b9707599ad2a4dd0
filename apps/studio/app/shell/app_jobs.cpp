// The application's side of the project loader and appender: starting them and what is done
// with their one message; the keep-or-trash dialogs of a fresh or trashed project, and the
// question asked when leaving would lose edits that could not be saved, or waits for their write.
#include "ui/disk_writer.h"
#include "app/base/path_names.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "app/projects/keep_texts.h"
#include "app/projects/open_targets.h"
#include "app/projects/trash.h"
#include "app/shell/app.h"
#include "ui/modal.h"
#include "ui/window_scope.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_core/log.h"
#include "vl_session/frame_overlays.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <initializer_list>
#include <utility>

namespace vorelle::shell {
namespace {
// The editors' GPU is the window's own context (made current by the runner, never released
// here). One window, one interface thread: a process-wide mark.
bool window_gpu = false;
// What the sessions the loader and the appender open hand to their overlay videos' decoders.
constexpr std::uint32_t kLoadedOverlayVideoWidth = 90;

std::string could_not_add(const std::filesystem::path& item, const std::string& why) {
  return "Could not add " + item.string() + " to this project:\n" + why;
}

// The answers of the questions below, as the buttons report them.
enum class Answer : std::uint8_t { None, GoOn, Trash, Cancel };

using Look = widgets::ChoiceLook;
struct Choice {
  const char* label;
  Answer answer;
  Look look;
};

ui::Response choice_button(ui::Context& ctx, const Choice& c) { return widgets::choice_button(ctx, c.label, c.look); }
}  // namespace

void App::start_loader(ui::Context& ctx, const std::filesystem::path& path) {
  if (ready_to_leave(OpenInstead{path})) load_in_place(ctx, path);
}

void App::load_in_place(ui::Context& ctx, const std::filesystem::path& path) {
  keep_open_editor();
  auto [tx, rx] = jobs::job_channel<projects::LoaderMsg>();
  auto progress = std::make_shared<projects::OpenProgress>();
  // A replaced job is told to stop: it would otherwise go on importing into the same folders.
  if (auto* o = std::get_if<screens::screen::Opening>(&screen_)) o->progress->cancel.request_stop();
  jobs::spawn_worker("open-project", "spawn project loader", jobs_.load, std::move(tx), path, progress);
  set_screen(screens::screen::Opening{std::move(rx), path, progress, std::nullopt, false});
  set_editor_window(ctx, true);
  set_title(ctx, "");
  ctx.request_repaint();
}

void App::start_appender(ui::Context& ctx, const std::filesystem::path& item) {
  editor::Editor* e = open_editor();
  // The job reopens the project from its files: unsaved edits would be lost, so it waits for a
  // save that worked, and without one the editor stays as it is.
  if (!keep_open_editor()) {
    alert = could_not_add(item, e->status ? e->status->text : std::string("the project could not be saved"));
    return;
  }
  append_waiting_ = item;
  append_when_saved(ctx);
}

void App::append_when_saved(ui::Context& ctx) {
  if (!append_waiting_) return;
  editor::Editor* e = open_editor();
  if (!e) {
    append_waiting_.reset();
    return;
  }
  e->save_step();
  if (e->saving) {
    e->saving->handle.wake_on_end(ctx.repaint_signal());
    return;
  }
  const std::filesystem::path item = *std::exchange(append_waiting_, std::nullopt);
  if (e->dirty) {
    alert = could_not_add(item, e->status ? e->status->text : std::string("the project could not be saved"));
    return;
  }
  auto [tx, rx] = jobs::job_channel<projects::LoaderMsg>();
  auto progress = std::make_shared<projects::OpenProgress>();
  jobs::spawn_worker("append-to-project", "spawn project appender", jobs_.append, std::move(tx), e->folder(), item, progress,
               append_error_, e->duration_s());
  set_screen(screens::screen::Opening{std::move(rx), item, progress, std::nullopt, true});
  ctx.request_repaint();
}

void App::receive(ui::Context& ctx, screens::screen::Opening& s) {
  std::optional<projects::LoaderMsg> m =
      jobs::answer(s.receiver, projects::LoaderMsg(projects::loader::Failed{projects::JobError::of(std::string("the project loader stopped unexpectedly"))}));
  if (!m) return;
  const std::filesystem::path path = s.path;  // `s` goes with the screen
  if (auto* f = std::get_if<projects::loader::Failed>(&*m)) {
    const projects::JobError error = f->error;
    back_to_start(ctx);
    screens::Home* home = start_home();
    if (error.cancelled()) {
      if (home) home->set_notice("Import of \u201C" + projects::display_name(path) + "\u201D cancelled");
    } else if (error.has<vl_project::Error::NotAPackage>()) {
      vl::log::warn("vorelle::app", projects::could_not_open(path, error.text()));
      if (home) home->set_notice("\u201C" + projects::display_name(path) + "\u201D has no recording in it");
    } else {
      alert = projects::could_not_open(path, error.text());
    }
    return;
  }
  const std::filesystem::path folder = std::get<projects::loader::Loaded>(*m).folder;
  auto opened = open_loaded(folder);
  if (!opened) {
    back_to_start(ctx);
    alert = projects::could_not_open(path, opened.error());
    return;
  }
  std::unique_ptr<editor::Editor> e = std::move(*opened);
  if (auto fresh = std::exchange(pending_fresh_, std::nullopt); fresh && base::same_path(*fresh, path)) {
    e->fresh = true;
    e->made_from_template = projects::story_template_of(*fresh) || fresh->string().starts_with(projects::kTemplateFilePrefix);
  }
  if (!base::same_path(folder, path)) base::prefs::prune_recent(prefs_);
  base::prefs::remember_recent(prefs_, folder);
  show_editor(ctx, std::move(e));
  std::optional<std::string> append_failure;
  if (std::unique_lock lock(append_error_->m, std::try_to_lock); lock) append_failure = std::exchange(append_error_->text, std::nullopt);
  if (append_failure) alert = could_not_add(path, *append_failure);
}

vl::Result<std::unique_ptr<editor::Editor>, std::string> App::open_loaded(const std::filesystem::path& folder) {
  if (!gpu_) {
    // The window's own context when it has one, so the preview shows the compositor's picture
    // straight from the GPU; a context of its own otherwise (headless runs).
    if (textures_)
      if (auto adopted = vl_render::Gpu::adopt_current()) gpu_ = std::move(*adopted);
    window_gpu = gpu_.has_value();
    if (!gpu_) {
      auto made = vl_render::Gpu::create();
      if (!made) return vl::Err(made.error().to_string());
      gpu_ = std::move(*made);
    }
  }
  auto session = vl_session::EditSession::open(folder, *gpu_, {vl_session::frame_overlays(), std::nullopt});
  if (!session) return vl::Err(session.error().text());
  session->overlay_video_width_limit = kLoadedOverlayVideoWidth;
  auto e = editor::open(folder, std::move(*session), *gpu_, {nullptr, {}, updater_});
  if (!images_) images_ = textures_ ? std::make_shared<ui::ImageCache>(*textures_) : std::make_shared<ui::ImageCache>();
  if (e) {
    (*e)->dialogs = dialogs_.get();
    (*e)->images = images_;
  }
  // The window's own context, when there is one, must be current again on this thread.
  if (!window_gpu) gpu_->release_current();
  return e;
}

void App::dispatch_new_project(ui::Context& ctx, const screens::NewProjectAction& a, std::optional<std::filesystem::path>& open) {
  if (const auto* l = std::get_if<screens::new_project::Loom>(&a)) open = std::filesystem::path(l->link);
  else if (std::holds_alternative<screens::new_project::BackToProjects>(a)) back_to_start(ctx);
  else if (dialogs_) {
    const ui::FileFilter videos{"Video", {vl_capture::import::kVideoExtensions.begin(), vl_capture::import::kVideoExtensions.end()}};
    const auto chosen = dialogs_->ask({ui::DialogRequest::Kind::OpenFile, "", {videos}, {}, {}});
    if (!chosen) return;
    // A name typed into the chooser passes by its filter: such a file would be taken for a
    // package, so nothing is made of it and the start bar says which videos open.
    if (vl_capture::import::has_video_extension(*chosen)) {
      open = *chosen;
    } else {
      back_to_start(ctx);
      if (screens::Home* home = start_home()) home->set_notice(std::string(projects::kVideosItOpens));
    }
  }
}

void App::keep_dialogs(ui::Context& ctx, bool& go_back) {
  dialog_buttons_.clear();
  dialog_text_.clear();
  editor::Editor* e = open_editor();
  if (!e) return;
  const std::string name = e->project_name();
  auto dialog = [&](const char* title, const std::string& body, std::initializer_list<Choice> choices) -> Answer {
    const ui::ModalLayer modal(ctx);
    ui::modal_backdrop("##keep-backdrop");
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The export window's frame: an opaque panel with its title inside its margins, so that
    // nothing of the editor shows through the question.
    const widgets::theme::Palette p = widgets::palette();
    const ui::ModalFrame frame{p.colors[widgets::theme::role::WindowBg], p.colors[widgets::theme::role::Border]};
    ImGui::SetNextWindowSize(ImVec2(380 + 2 * frame.margin.x, 0));
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::style_color(frame.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, ui::style_color(frame.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, frame.radius);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.margin.x, frame.margin.y));
    Answer chosen = Answer::None;
    {
      const ui::WindowScope window(title, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                              ImGuiWindowFlags_NoMove);
      widgets::wrapped_label(18, p.colors[widgets::theme::role::Text], title, 380);
      widgets::space(6);
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 380);
      ImGui::TextUnformatted(body.c_str());
      dialog_text_ = body;
      ImGui::PopTextWrapPos();
      ImGui::Dummy(ImVec2(1, 10));
      bool first = true;
      const bool keeps_one =
          std::any_of(choices.begin(), choices.end(), [](const Choice& c) { return c.look == Look::Keeps; });
      for (const Choice& c : choices) {
        if (!std::exchange(first, false)) ImGui::SameLine();
        const ui::Response r = choice_button(ctx, c);
        // The keyboard's navigation starts there too, so Space takes it as well (and its ring
        // marks it), never the first button; in a question without one, on Cancel.
        if (c.look == Look::Keeps || (c.answer == Answer::Cancel && !keeps_one)) ImGui::SetItemDefaultFocus();
        if (r.clicked) chosen = c.answer;
        dialog_buttons_[c.label] = r.rect;
      }
    }
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    if (ctx.consume_key(ui::key::Escape)) return Answer::Cancel;
    if (ctx.consume_key(ui::key::Enter) || ctx.consume_key(ui::key::KeypadEnter))
      for (const Choice& c : choices)
        if (c.look == Look::Keeps) return c.answer;
    return chosen;
  };
  if (agent_question_) {
    go_back = false;  // a close of the window meanwhile: the question stands
    const bool quits = std::holds_alternative<QuitApp>(*agent_question_);
    const auto* panels = editor_panels();
    // A turn that ended while the question showed leaves nothing to stop: the way out goes on
    // as a plain one, rather than asking about work that is done.
    const bool works = panels && panels->agent_turn_goes_on();
    const Answer c = !works ? Answer::GoOn
                            : dialog(quits ? "Quit while the agent works?" : "Leave while the agent works?",
                                     "The agent has not finished your request: stopping it keeps the edits it has made "
                                     "so far, and the rest of the request is not done.",
                                     {{quits ? "Stop the agent and quit" : "Stop the agent and leave", Answer::GoOn,
                                       Look::Loses},
                                      {"Keep working", Answer::Cancel, Look::Keeps}});
    if (c == Answer::None) return;
    agent_question_.reset();
    ctx.request_repaint();  // the question's frame is gone in the next one
    if (c != Answer::GoOn) return;
    if (works) panels->agent.turn->request_stop();
    // The way out goes on as if no turn had run: a quit in the next frame, as Ctrl+Q's; a leave
    // now, a project just made asking first whether to keep it.
    if (quits) e->quit_requested = true;
    else go_back = true;
  }
  if (go_back && e->fresh && !leave_question_) {
    keep_asking_ = true;
    go_back = false;
  }
  if (leave_waiting_) {
    go_back = false;  // a close of the window meanwhile: the wait goes on
    e->save_step();
    if (!e->saving) {
      const WayOut way = *std::exchange(leave_waiting_, std::nullopt);
      // A write that failed left the edits unsaved: the question says why.
      if (e->dirty && e->save_failure) leave_question_ = LeaveQuestion{*e->save_failure, way};
      else go_out(ctx, way);
      return;
    }
    e->saving->handle.wake_on_end(ctx.repaint_signal());
    // A write that ends within a second leaves without a question, as a quick disk does.
    const auto took = e->clock() - e->saving->since;
    if (took < editor::Editor::kSavingShownAfter) {
      ctx.request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(editor::Editor::kSavingShownAfter - took));
      return;
    }
    const bool quits = std::holds_alternative<QuitApp>(*leave_waiting_);
    const Answer c = dialog("Saving your changes\u2026",
                            quits ? "Your last changes are still being written to the disk. Quit anyway loses "
                                    "the changes made since the project was last saved."
                                  : "Your last changes are still being written to the disk. Leave anyway and "
                                    "the write goes on, but a failure of it will not be told.",
                            {{quits ? "Quit anyway" : "Leave anyway", Answer::GoOn, Look::Loses},
                             {"Cancel", Answer::Cancel, Look::Keeps}});
    if (c == Answer::None) return;
    const WayOut way = *std::exchange(leave_waiting_, std::nullopt);
    if (c == Answer::GoOn) {
      if (quits) ui::disk_writer().abandon();
      go_out(ctx, way);
    }
    return;
  }
  if (leave_question_) {
    go_back = false;  // a close of the window meanwhile: the question stands
    const bool quits = std::holds_alternative<QuitApp>(leave_question_->way);
    const Answer c = dialog("Your changes are not saved", "Your last changes could not be saved: " + leave_question_->cause,
                            {{quits ? "Quit anyway" : "Leave anyway", Answer::GoOn, Look::Loses},
                             {"Cancel", Answer::Cancel, Look::Keeps}});
    if (c == Answer::None) return;
    const WayOut way = std::exchange(leave_question_, std::nullopt)->way;
    if (c == Answer::GoOn) go_out(ctx, way);
    return;
  }
  if (keep_asking_) {
    const bool tpl = e->made_from_template;
    const Answer c = dialog(tpl ? "Keep this project?" : "Keep this recording?",
                            projects::keep_question(name, tpl ? projects::kJustFromTemplate : projects::kJustRecorded),
                            {{"Keep", Answer::GoOn, Look::Keeps},
                             {"Move to Trash", Answer::Trash, Look::Loses},
                             {"Cancel", Answer::Cancel, Look::Plain}});
    if (c != Answer::None) keep_asking_ = false;
    const bool quit_after = c != Answer::None && std::exchange(quit_after_keep_, false);
    if (c == Answer::GoOn) {
      e->save();
      e->fresh = false;
      if (!ready_to_leave(quit_after ? WayOut(QuitApp{}) : WayOut(ToStart{}))) return;
      back_to_start(ctx);
      if (quit_after) quit(ctx);
      return;
    }
    if (c == Answer::Trash) {
      const std::filesystem::path folder = e->folder();
      back_to_start(ctx);
      trash_later(ctx, folder, [this, quit_after](ui::Context& c, const std::optional<std::string>& error) {
        if (error) alert = "Could not move the recording to the Trash: " + *error;
        else if (quit_after) quit(c);  // a failure stays on screen to be read
      });
      return;
    }
  }
  if (e->trash_requested) {
    const Answer c = dialog("Move to Trash?", projects::trash_notice(name),
                            {{"Move to Trash", Answer::Trash, Look::Asked}, {"Cancel", Answer::Cancel, Look::Plain}});
    if (c == Answer::Cancel) e->trash_requested = false;
    if (c == Answer::Trash) {
      e->trash_requested = false;
      const std::filesystem::path folder = e->folder();
      back_to_start(ctx);
      trash_later(ctx, folder, [this, name](ui::Context&, const std::optional<std::string>& error) {
        if (error) alert = "Could not move \u201C" + name + "\u201D to the Trash: " + *error;
        else if (screens::Home* h = start_home()) h->set_notice("Moved \u201C" + name + "\u201D to the Trash");
      });
    }
  }
}

void App::trash_later(ui::Context& ctx, const std::filesystem::path& folder, TrashEnd then) {
  // The editor has let go of the folder; the writer waits on the disk, the window goes on.
  ui::DiskWriter::Handle handle = ui::disk_writer().submit(
      "trash " + folder.string(), [folder] { return projects::move_to_recycle_bin_patiently(folder); });
  handle.wake_on_end(ctx.repaint_signal());
  trashing_.push_back({std::move(handle), folder, std::move(then)});
}

void App::trash_step(ui::Context& ctx) {
  for (std::size_t i = 0; i < trashing_.size();) {
    if (!trashing_[i].handle.ended()) {
      ++i;
      continue;
    }
    TrashInFlight ended = std::move(trashing_[i]);
    trashing_.erase(trashing_.begin() + std::ptrdiff_t(i));
    const std::optional<std::string> error = ended.handle.error();
    if (!error) base::prefs::forget_recent(prefs_, ended.folder);
    ended.then(ctx, error);
  }
}

}  // namespace vorelle::shell
