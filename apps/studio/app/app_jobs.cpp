// The application's side of the project loader and appender: starting them, the opening
// screen, and what is done with their one message.
#include "app/app.h"
#include "app/progress_texts.h"
#include "app/shell_helpers.h"
#include "app/theme.h"
#include "app/trash.h"
#include "app/widgets.h"
#include "app/worker.h"
#include "vl_capture/loom_link.h"
#include "vl_core/unicode.h"

#include <imgui.h>

#include <cstdio>
#include <thread>

namespace vorelle::app {
using theme::color_u32;
namespace role = theme::role;

namespace {
// A window over the whole viewport, painted in the window colour; the draw list to paint on.
// The caller ends the window.
ImDrawList* begin_filled_screen(const char* name) {
  // Begin's result is not looked at, because ImGui wants a matching End in either case. Each path
  // out of the caller has to reach that End, early returns included.
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(vp->Pos, ImVec2(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y), color_u32(role::WindowBg));
  return dl;
}

// Measures without a wrap limit, so the text stays on one line unless it holds line breaks, and
// shifts it by half its size both ways.
void text_centred(ImDrawList* dl, float size, ImVec2 centre, std::uint32_t color, const std::string& s) {
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, s.c_str());
  dl->AddText(ImGui::GetFont(), size, ImVec2(centre.x - ts.x / 2, centre.y - ts.y / 2), color, s.c_str());
}
}  // namespace

// Saves the open editor, then starts the job and shows its screen. The worker gets the sending end
// of the channel and the screen keeps the receiving end. The progress is shared, since the worker
// can outlive the screen, for instance when another open replaces it.
void App::start_loader(ui::Context& ctx, const std::filesystem::path& path) {
  appending_ = false;
  if (auto* e = open_editor()) e->save_if_changed();
  auto [tx, rx] = vl::Channel<LoaderMsg>::make();
  auto progress = std::make_shared<OpenProgress>();
  // A replaced job is told to stop: it would otherwise go on importing into the same folders.
  if (auto* o = std::get_if<screen::Opening>(&screen_)) o->progress->cancel.request_stop();
  // Comes after the stop request above, which reaches the old job through screen_ and so has to
  // happen before screen_ is assigned below.
  spawn_worker("open-project", "spawn project loader", jobs_.load, std::move(tx), path, progress);
  screen_ = screen::Opening{std::move(rx), path, progress, std::nullopt};
  set_editor_window(ctx, true);
  ctx.send(ui::cmd::Title{""});
  ctx.request_repaint();
}

// Call only while a project is open in the editor, because the folder and the duration come from
// it. The job is started before screen_ is assigned, as that assignment ends the editor e points
// to. The window already has the editor form, so it is not changed.
void App::start_appender(ui::Context& ctx, const std::filesystem::path& item) {
  editor::Editor* e = open_editor();
  e->save_if_changed();
  auto [tx, rx] = vl::Channel<LoaderMsg>::make();
  auto progress = std::make_shared<OpenProgress>();
  spawn_worker("append-to-project", "spawn project appender", jobs_.append, std::move(tx), e->folder(), item, progress,
               append_error_, e->duration_s);
  // Chooses the wording of the opening screen. start_loader sets it back to false.
  appending_ = true;
  screen_ = screen::Opening{std::move(rx), item, progress, std::nullopt};
  ctx.request_repaint();
}

// Polls without blocking. An empty channel that is still open means the job is not done yet. A
// closed one means the worker ended without a message; this is turned into a failure, as the
// opening screen would otherwise wait for ever.
void App::receive(ui::Context& ctx, screen::Opening& s) {
  vl::Channel<LoaderMsg>::Empty why;
  std::optional<LoaderMsg> m = s.receiver.try_recv(&why);
  if (!m) {
    if (why != vl::Channel<LoaderMsg>::Empty::Closed) return;
    m = loader::Failed{JobError::of(std::string("the project loader stopped unexpectedly"))};
  }
  const std::filesystem::path path = s.path;  // `s` goes with the screen
  if (auto* f = std::get_if<loader::Failed>(&*m)) {
    const JobError error = f->error;
    back_to_start(ctx);
    // Looked up after back_to_start, which has just made a new start screen. A cancelled import
    // and a folder without a recording are ordinary outcomes and get a notice there; other errors
    // get the alert.
    Home* home = start_home();
    if (error.has<vl_project::Error::Cancelled>()) {
      if (home) home->set_notice("Import of \u201C" + display_name(path) + "\u201D cancelled");
    } else if (error.has<vl_project::Error::NotAPackage>()) {
      if (home) home->set_notice("\u201C" + display_name(path) + "\u201D has no recording in it");
    } else {
      alert = "Could not open " + path.string() + ":\n" + error.text();
    }
    return;
  }
  const std::filesystem::path folder = std::get<loader::Loaded>(*m).folder;
  auto e = std::make_unique<editor::Editor>(folder);
  // The mark is taken out whether or not the path matches, so it counts for this load only and
  // cannot make a later project look new.
  if (auto fresh = std::exchange(pending_fresh_, std::nullopt); fresh && same_path(*fresh, path)) {
    e->fresh = true;
    e->made_from_template = story_template_of(*fresh) || fresh->string().starts_with(kTemplateFilePrefix);
  }
  // The two differ when the project lies somewhere other than the path that was opened, as when a
  // video is added to an existing project: path is then the video and folder the project.
  if (!same_path(folder, path)) prefs::prune_recent(prefs_);
  prefs::remember_recent(prefs_, folder);
  // The editor opens even when the addition failed; the alert below then appears over the project.
  // After this call s is gone, so the rest uses the copied path.
  show_editor(ctx, std::move(e));
  std::optional<std::string> append_failure;
  if (std::unique_lock lock(append_error_->m, std::try_to_lock); lock) append_failure = std::exchange(append_error_->text, std::nullopt);
  if (append_failure) alert = "Could not add " + path.string() + " to this project:\n" + *append_failure;
}

void App::draw_opening(ui::Context& ctx, screen::Opening& s) {
  ImDrawList* dl = begin_filled_screen("##opening");
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 o = vp->Pos, sz = vp->Size;
  const float cx = o.x + sz.x / 2, cy = o.y + sz.y / 2;
  // Each count is read once, so that the test and the division below work with the same numbers
  // even if the worker moves on in between.
  const std::uint64_t done = s.progress->done, total = s.progress->total;
  // Also covers a total of 0, when there is nothing to measure yet. Past this branch total is at
  // least 1, so the division is defined.
  if (done >= total) {
    const float t = float(ImGui::GetTime());
    // An arc of 4.5 radians, about 70% of a circle, turning 5 radians a second, or once in about
    // 1.3 seconds.
    dl->PathArcTo(ImVec2(cx, cy - 22), 10, t * 5, t * 5 + 4.5f, 20);
    dl->PathStroke(color_u32(role::MutedText), 0, 2.5f);
    text_centred(dl, 14, ImVec2(cx, cy + 10), color_u32(role::MutedText), "Opening " + display_name(s.path));
    ctx.request_repaint_after(std::chrono::milliseconds(30));
    ImGui::End();
    return;
  }
  const double fraction = std::min(1.0, double(done) / double(total));
  const bool cancelling = s.progress->cancel.stop_requested();
  // The estimate starts with this job, not with an earlier job on the same path.
  if (!s.started) s.started = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *s.started).count();
  const OpeningKind kind = opening_kind(s.path, appending_);
  const OpeningTexts texts = opening_texts(s.path, kind);
  dl->AddRectFilled(o, ImVec2(o.x + sz.x, o.y + sz.y), IM_COL32(0, 0, 0, 100));
  // 400 wide in a large window, otherwise 20 free on each side: a window 300 wide gives 260. The
  // rows below are placed from y0, with the bar at y0 + 58, the detail line at y0 + 74 and the
  // separator at y0 + 106.
  const float w = std::min(400.0f, sz.x - 40), x0 = cx - w / 2, y0 = cy - 90;
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + 40, y0 + 40), color_u32(role::Raised), 7);
  widgets::paint_icon(dl, ui::Rect{{x0 + 11, y0 + 11}, {x0 + 29, y0 + 29}}, 31, color_u32(role::Accent));
  dl->AddText(ImGui::GetFont(), 15, ImVec2(x0 + 50, y0 + 2), color_u32(role::Text), texts.title.c_str());
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0 + 50, y0 + 22), color_u32(role::MutedText), texts.source.c_str());
  char pct[16];
  // Rounds to the nearest whole number, so 37 of 50 shows "74%" and 399 of 400 already shows
  // "100%".
  std::snprintf(pct, sizeof pct, "%.0f%%", fraction * 100);
  const ImVec2 ps = ImGui::GetFont()->CalcTextSizeA(15, FLT_MAX, 0, pct);
  dl->AddText(ImGui::GetFont(), 15, ImVec2(x0 + w - ps.x, y0 + 12), color_u32(role::Text), pct);
  const float by = y0 + 40 + 18;
  dl->AddRectFilled(ImVec2(x0, by), ImVec2(x0 + w, by + 6), color_u32(role::HoverBg), 2);
  dl->AddRectFilled(ImVec2(x0, by), ImVec2(x0 + w * float(fraction), by + 6),
                    color_u32(cancelling ? role::FaintText : role::Accent), 2);
  const float dy = by + 6 + 10;
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0, dy), color_u32(role::MutedText),
              detail_text(kind, done, total).c_str());
  const std::string time = time_text(cancelling, fraction, elapsed);
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(12.5f, FLT_MAX, 0, time.c_str());
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0 + w - ts.x, dy), color_u32(role::MutedText), time.c_str());
  const float sy = dy + 16 + 16;
  dl->AddLine(ImVec2(x0, sy), ImVec2(x0 + w, sy), color_u32(role::Border));
  const float fy = sy + 14;
  dl->AddText(ImGui::GetFont(), 13, ImVec2(x0, fy), color_u32(role::MutedText), texts.note.c_str(), nullptr, 0);
  ImGui::PushTextWrapPos(x0 + w - 100);
  ImGui::SetCursorScreenPos(ImVec2(x0 + w - 80, fy));
  // While the job is stopping, the button is disabled. ImGui then reports it as not hovered, so
  // the tooltip goes too.
  ImGui::BeginDisabled(cancelling);
  const bool cancel = ImGui::Button("Cancel", ImVec2(80, 0));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Esc");
  ImGui::EndDisabled();
  ImGui::PopTextWrapPos();
  // Only asks the worker to stop. The screen stays, with its bar in the faint colour, until the
  // worker's message reaches receive.
  if (cancel || ctx.consume_key(ui::key::Escape)) s.progress->cancel.request_stop();
  // The counts change on another thread and not through input, so the next redraw has to be asked
  // for.
  ctx.request_repaint_after(std::chrono::milliseconds(100));
  ImGui::End();
}

// A window of 1280 by 800 gives the full zone of 640 by 440 and a row of 400. One 500 wide gives a
// zone 380 wide and a row of 332, which keeps 24 free on each side of the row.
NewProjectLayout new_project_layout(ui::Vec2 w) {
  const ui::Vec2 zone{std::min(w.x - 120, 640.0f), std::min(w.y - 120, 440.0f)};
  return {zone, std::min(zone.x - 48, 400.0f)};
}

std::optional<NewProjectAction> App::draw_new_project() {
  std::optional<NewProjectAction> out;
  ImDrawList* dl = begin_filled_screen("##new-project");
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 o = vp->Pos, sz = vp->Size;
  const NewProjectLayout layout = new_project_layout({sz.x, sz.y});
  const float zw = layout.zone.x, zh = layout.zone.y;
  const float cx = o.x + sz.x / 2, cy = o.y + sz.y / 2;
  const ImVec2 z0(cx - zw / 2, cy - zh / 2), z1(cx + zw / 2, cy + zh / 2);
  auto dashed = [&](ImVec2 a, ImVec2 b) {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Dashes of 8 with gaps of 6, the last one cut at the end of the line: on a side of 440 it
    // runs from 434 to 440. A length of 0 never enters the loop, so nothing is divided by it.
    for (float t = 0; t < len; t += 14) {
      const float e = std::min(t + 8, len);
      dl->AddLine(ImVec2(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len),
                  ImVec2(a.x + (b.x - a.x) * e / len, a.y + (b.y - a.y) * e / len), color_u32(role::Border), 1.5f);
    }
  };
  dashed(z0, ImVec2(z1.x, z0.y));
  dashed(ImVec2(z1.x, z0.y), z1);
  dashed(z1, ImVec2(z0.x, z1.y));
  dashed(ImVec2(z0.x, z1.y), z0);
  widgets::paint_icon(dl, ui::Rect{{cx - 17, cy - 124 - 17}, {cx + 17, cy - 124 + 17}}, 45, color_u32(role::MutedText));
  text_centred(dl, 18, ImVec2(cx, cy - 78), color_u32(role::Text), "Drop a screencast or video here");
  text_centred(dl, 13, ImVec2(cx, cy - 49), color_u32(role::MutedText),
               "A .mov, .mp4 or .m4v becomes a new project you can edit");
  const float R = layout.row_width, L = cx - R / 2;
  auto place_button = [&](const char* label, float x, float y, float w, bool enabled) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label, ImVec2(w, 36));
    ImGui::EndDisabled();
    return clicked;
  };
  // With R = 400 each button is 196 wide, and 196 + 8 + 196 fills the row.
  if (place_button("Choose a video\u2026", L, cy - 17, (R - 8) / 2, true)) out = new_project::ChooseVideo{};
  if (place_button("Back to projects", L + (R - 8) / 2 + 8, cy - 17, (R - 8) / 2, true))
    out = new_project::BackToProjects{};
  const char* divider = "or import from Loom";
  const float tw = ImGui::GetFont()->CalcTextSizeA(12.5f, FLT_MAX, 0, divider).x;
  text_centred(dl, 12.5f, ImVec2(cx, cy + 56), color_u32(role::MutedText), divider);
  dl->AddLine(ImVec2(L, cy + 56), ImVec2(cx - (tw / 2 + 10), cy + 56), color_u32(role::Border));
  dl->AddLine(ImVec2(cx + (tw / 2 + 10), cy + 56), ImVec2(L + R, cy + 56), color_u32(role::Border));

  char buf[1024];
  // ImGui edits a plain buffer, so the text is copied in here and back after the field. Text
  // longer than 1023 bytes is cut.
  std::snprintf(buf, sizeof buf, "%s", loom_text.c_str());
  ImGui::SetCursorScreenPos(ImVec2(L, cy + 79));
  // Leaves room for the gap of 8 and the Import button of 96.
  ImGui::SetNextItemWidth(R - 104);
  const std::string hint = vl_capture::loom::domain() + "/share/\u2026";
  // The field is as tall as the buttons (36).
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (36 - ImGui::GetFontSize()) / 2)));
  const bool entered = ImGui::InputTextWithHint("##loom", hint.c_str(), buf, sizeof buf,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  // Copied back before the link is checked, so the Import button and the message match what was
  // typed in this frame.
  loom_text = buf;
  const auto valid = loom_link(loom_text);
  const bool import = place_button("Import", L + R - 96, cy + 79, 96, valid.has_value());
  // Still refers to the Import button, the last item placed. The flag lets the tooltip show while
  // the button is disabled for want of a valid link.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Download the Loom video and make a project of it");
  // Enter works like the button, but Enter can also arrive with an invalid link, hence the test of
  // valid.
  if ((entered || import) && valid) {
    out = new_project::Loom{*valid};
    loom_text.clear();
  }
  // An empty field is no error, so the warning appears only once something other than white space
  // has been typed.
  const bool ok = vl::unicode::trim(loom_text).empty() || valid;
  const char* msg = ok ? "Public Loom videos only. Their camera bubble stays in the picture."
                       : "That is not a Loom video link. Copy it from Share in Loom.";
  const ImVec2 ms = ImGui::GetFont()->CalcTextSizeA(12, FLT_MAX, R, msg);
  dl->AddText(ImGui::GetFont(), 12, ImVec2(cx - ms.x / 2, cy + 125), color_u32(ok ? role::FaintText : role::Danger), msg,
              nullptr, R);
  ImGui::End();
  return out;
}

// Starts no job itself: it leaves the choice in open for the caller. A Loom link travels as a
// path, so links and files take the same way. When the file dialog gives nothing, open is
// unchanged.
void App::dispatch_new_project(ui::Context& ctx, const NewProjectAction& a, std::optional<std::filesystem::path>& open) {
  if (const auto* l = std::get_if<new_project::Loom>(&a)) open = std::filesystem::path(l->link);
  else if (std::holds_alternative<new_project::BackToProjects>(a)) back_to_start(ctx);
  else if (dialogs_)
    if (auto p = dialogs_->ask({ui::DialogRequest::Kind::OpenFile, "", {{"Video", {"mov", "mp4", "m4v"}}}, {}}))
      open = *p;
}

// Has to run before the caller acts on go_back, since it can hold that wish back: leaving a fresh
// project first raises the question whether to keep it. The question then stays up over the
// following frames through keep_asking_.
void App::keep_dialogs(ui::Context& ctx, bool& go_back) {
  // Emptied in each frame, so it holds only the buttons drawn in this one.
  dialog_buttons_.clear();
  editor::Editor* e = open_editor();
  if (!e) return;
  if (go_back && e->fresh) {
    keep_asking_ = true;
    go_back = false;
  }
  // Copied, because the texts below still need the name after back_to_start has ended the editor.
  const std::string name = e->project_name;
  // Draws one dialog and returns the choice of this frame: 0 for none yet, 1 for the primary
  // button, 2 for the Trash button of the three-button form, 3 for Cancel. Escape wins over a
  // button pressed in the same frame. In the second dialog "Move to Trash" is the primary button
  // and so gives 1.
  auto dialog = [&](const char* title, const std::string& body, const char* primary, bool three) -> int {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(380 + 2 * ImGui::GetStyle().WindowPadding.x, 0));
    int chosen = 0;
    ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoMove);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 380);
    ImGui::TextUnformatted(body.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, 10));
    auto button = [&](const char* label, int id) {
      if (ImGui::Button(label)) chosen = id;
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      dialog_buttons_[label] = ui::Rect{{a.x, a.y}, {b.x, b.y}};
    };
    button(primary, 1);
    if (three) {
      ImGui::SameLine();
      button("Move to Trash", 2);
    }
    ImGui::SameLine();
    button("Cancel", 3);
    ImGui::End();
    if (ctx.consume_key(ui::key::Escape)) chosen = 3;
    return chosen;
  };
  if (keep_asking_) {
    const bool tpl = e->made_from_template;
    const int c = dialog(tpl ? "Keep this project?" : "Keep this recording?",
                         "\u201C" + name + "\u201D " + (tpl ? "was just made from a template" : "was just recorded") +
                             ". Keep it in your projects, or move it to the Trash?",
                         "Keep", true);
    if (c == 3) keep_asking_ = false;
    if (c == 1) {
      keep_asking_ = false;
      e->save();
      e->fresh = false;
      back_to_start(ctx);
      // e is no longer valid after back_to_start, so the test of trash_requested below must not be
      // reached.
      return;
    }
    if (c == 2) {
      keep_asking_ = false;
      // The folder is copied and the editor closed before the move. back_to_start can still save
      // into the folder, so that has to happen while the folder is in its old place.
      const std::filesystem::path folder = e->folder();
      back_to_start(ctx);
      if (auto error = trash_project_folder(prefs_, folder))
        alert = "Could not move the recording to the Trash: " + *error;
      return;
    }
  }
  if (e->trash_requested) {
    const int c = dialog("Move to Trash?",
                         "\u201C" + name + "\u201D and its recording will be moved to the Trash. You can put it back "
                                           "from the Trash in your file manager.",
                         "Move to Trash", false);
    if (c == 3) e->trash_requested = false;
    if (c == 1) {
      e->trash_requested = false;
      const std::filesystem::path folder = e->folder();
      back_to_start(ctx);
      // A returned value is the error text; nothing returned means the folder was moved, and the
      // new start screen says so.
      if (auto error = trash_project_folder(prefs_, folder))
        alert = "Could not move \u201C" + name + "\u201D to the Trash: " + *error;
      else if (Home* h = start_home())
        h->set_notice("Moved \u201C" + name + "\u201D to the Trash");
    }
  }
}

}  // namespace vorelle::app
