// The Chapters view: the chapters at their times in the edited video, each renamed, visited or
// removed from its row, and the list as text for a YouTube description with YouTube's checks.
// A row only records what was asked; the requests are acted on after all rows, so the list
// never changes while it is drawn.

#include "app/editor/chapter_edits.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/views.h"
#include "app/editor/typing_spell.h"
#include "ui/clipboard.h"
#include "vl_engine/chapters.h"
#include "vl_project/chapters.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using vl_engine::TimelineChapter;

// Caps only the height of the YouTube box; a longer text scrolls inside it.
constexpr std::size_t kMostBoxRows = 12;

// Filled by chapter_row and carried out by chapters_section once the loop is over. It holds at
// most one jump and one removal per frame, and a later row would overwrite an earlier one.
struct Requests {
  std::optional<std::pair<std::string, double>> go_to;  // chapter id and time
  std::optional<std::string> remove;
  bool title_focus = false;
};

// A hint recorded under its own text.
void marked_hint(ui::Context& ctx, const editor::EditorView& view, const std::string& text) {
  widgets::hint_label(ctx, text);
  // ImGui reports the rectangle of the last item, so this must directly follow the hint.
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  view.controls["inspector " + text] = {{a.x, a.y}, {b.x, b.y}};
}

// A label at `size` points that takes its place in the layout.
ui::Response label(ui::Context& ctx, float size, ui::Rgba color, std::string_view text) {
  // The text is measured first, because the layout needs its size before it can give the place to
  // paint in.
  const ui::Vec2 ts = widgets::painter().measure_text(size, text);
  const ui::Response r = widgets::allocate(ctx, ts);
  widgets::painter().text(r.rect.min, size, color, text);
  return r;
}

// A new title for the chapter with `id`: the first keystroke of a spell keeps the project as it
// was, and the project is only marked changed (nothing is rebuilt while typing).
void retitle(const editor::EditorView& view, const std::string& id, const std::string& title) {
  vl_project::Scene& scene = view.project().scenes.front();
  // Reads the scene's full list rather than the rows on screen, which leave out chapters inside a
  // cut. Writing back the shown rows would delete those.
  std::vector<vl_project::Chapter> list = vl_project::tracks::read_chapters(scene);
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.id == id; });
  // An unknown id changes nothing and records no keystroke.
  if (it == list.end()) return;
  // Must come before write_chapters, so that what is kept is the project without this keystroke.
  editor::typing_keystroke(view, "chapter titles");
  it->title = title;
  vl_project::tracks::write_chapters(scene, list);
  view.live_changed({.rebuild = false, .redraw = false});
}

// Places the time, the title field and the remove button by hand in a row 36 high, each centred
// from row_top. Apart from a title edit and the selection, which take effect at once, clicks only
// go into out.
void chapter_row(ui::Context& ctx, const editor::EditorView& view, const TimelineChapter& c, double total,
                 Requests& out) {
  const widgets::theme::Palette p = widgets::palette();
  const bool selected = view.document.selection.chapter == c.id;
  const std::string time = vl_engine::chapter_time_label(c.at_ms, total);
  const ImVec2 row_top = ImGui::GetCursorScreenPos();
  const float field_h = 36;
  // Centres the 13 point time and lifts it by one: (36 - 13) / 2 - 1 = 10.5 below the row's top.
  ImGui::SetCursorScreenPos(ImVec2(row_top.x, row_top.y + (field_h - 13) / 2 - 1));
  const ui::Response at = label(ctx, 13, p.colors[selected ? role::Accent : role::MutedText], time);
  widgets::hover_text(at, "Go to this chapter");
  view.controls["inspector chapter time " + c.title] = at.rect;
  if (at.clicked) out.go_to = {c.id, c.at_ms};

  ImGui::SameLine();
  // SameLine returns to the height of the lowered time label, so y is set back to the row's top
  // and only x is kept.
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_top.y));
  // The field edits a copy. c.title stays as it was, so the names the row's controls are recorded
  // under agree for the whole frame.
  std::string title = c.title;
  // The 30 held back at the right make room for the gap of 4 and the remove button.
  const ui::Response field = widgets::chapter_title_field(ctx, ImGui::GetContentRegionAvail().x - 30, title);
  view.controls["inspector chapter title " + c.title] = field.rect;
  if (field.has_focus) {
    // Tells chapters_section that typing may go on, so it doesn't end the spell this frame.
    out.title_focus = true;
    if (!selected) view.document.selection.chapter = c.id;
  }
  if (field.changed) retitle(view, c.id, title);

  ImGui::SameLine(0, 4);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_top.y + (field_h - 21) / 2));
  const ui::Response remove =
      widgets::icon_button(ctx, widgets::Icon::Trash, 13, "Remove this chapter", p.colors[role::Text]);
  view.controls["inspector chapter remove " + c.title] = remove.rect;
  if (remove.clicked) out.remove = c.id;
  ImGui::SetCursorScreenPos(ImVec2(row_top.x, row_top.y + field_h));
  // An empty item makes ImGui count the moved cursor as part of the layout, so the next row starts
  // below the full 36.
  ImGui::Dummy(ImVec2(0, 0));
}

// The text box of the YouTube lines: read-only (typing is dropped), as many rows as chapters up
// to twelve.
void youtube_box(const std::string& text, std::size_t chapters) {
  // The scale is relative to the current font size: at 16 it is 13 / 16 = 0.8125. It applies to
  // the whole window, so it has to be set back to 1 after the box.
  ImGui::SetWindowFontScale(13 / ImGui::GetFontSize());
  // InputTextMultiline wants a writable buffer even when read-only, and its size counts the
  // closing null, hence size() + 1.
  std::string shown = text;
  // 3 chapters give 3 rows, 20 give 12. The caller skips the block for an empty list, so there is
  // at least one.
  const float rows = static_cast<float>(std::min(chapters, kMostBoxRows));
  const float h = rows * ImGui::GetTextLineHeight() + 2 * ImGui::GetStyle().FramePadding.y;
  ImGui::InputTextMultiline("##youtube-chapters", shown.data(), shown.size() + 1,
                            ImVec2(ImGui::GetContentRegionAvail().x, h), ImGuiInputTextFlags_ReadOnly);
  ImGui::SetWindowFontScale(1);
}

void youtube_block(ui::Context& ctx, const editor::EditorView& view, const std::vector<TimelineChapter>& list,
                   double total) {
  const widgets::theme::Palette p = widgets::palette();
  widgets::space(14);
  // Box, clipboard and warnings all use this one result, so what is copied is what is shown.
  const vl_engine::YoutubeChapters yt = vl_engine::youtube_chapters(list, total);
  label(ctx, 16, p.colors[role::Text], "YouTube");
  widgets::space(4);
  youtube_box(yt.text, list.size());
  widgets::space(6);
  const ui::Response copy = widgets::primary_button(ctx, "Copy YouTube chapters");
  widgets::hover_text(copy, "Paste them into the video's description on YouTube");
  view.controls["inspector Copy YouTube chapters"] = copy.rect;
  if (copy.clicked) {
    ui::set_clipboard_text(yt.text);
    view.set_status("Copied the chapters for YouTube");
  }
  for (const std::string& w : yt.warnings) {
    widgets::space(4);
    marked_hint(ctx, view, w);
  }
}

}  // namespace

void chapters_section(ui::Context& ctx, const editor::EditorView& view) {
  widgets::section_title(ctx, "Chapters");
  widgets::hint_label(ctx,
                      "Chapters for a YouTube description. Each one stays with its moment of the recording when you "
                      "cut, and the list uses the times of the edited video.");
  widgets::space(8);
  const ui::Response add = widgets::secondary_button(ctx, "Add chapter at playhead");
  view.controls["inspector Add chapter at playhead"] = add.rect;
  // Handled before the list is read, so the rows are built from the project as it stands after the
  // add.
  if (add.clicked) editor::add_chapter_at(view, view.playhead);
  widgets::space(10);

  const vl_project::Scene& scene = view.project().scenes.front();
  const std::vector<TimelineChapter> list = vl_engine::timeline_chapters(scene, view.session.segments);
  const double total = view.actions.timeline_end();
  if (list.empty())
    widgets::hint_label(ctx, "No chapters yet. Add one here, double-click the row above the clips, or ask the agent "
                             "to add chapters from the transcript.");
  Requests req;
  for (const TimelineChapter& c : list) {
    // The chapter's id keeps rows with equal titles apart, and keeps a field's identity, and so
    // its focus, while its title is being typed.
    ImGui::PushID(c.id.data(), c.id.data() + c.id.size());
    chapter_row(ctx, view, c, total, req);
    ImGui::PopID();
    widgets::space(2);
  }

  // Runs on every frame in which no title field has focus, even with no chapters, so typing_ended
  // has to cope with repeated calls.
  if (!req.title_focus) editor::typing_ended(view, "chapter titles");
  if (req.go_to) {
    view.document.selection.chapter = req.go_to->first;
    // Keeps the jump inside the video: with a total of 60000, a chapter at 61000 seeks to 60000.
    // The clamp needs a total of at least 0.
    view.actions.seek(std::clamp(req.go_to->second, 0.0, total));
  }
  if (req.remove) editor::remove_chapter(view, *req.remove);

  const std::size_t stored = vl_project::tracks::read_chapters(view.project().scenes.front()).size();
  // list was read before a removal, stored after it. With 3 rows, none hidden and one just
  // removed, stored is 2, and the unsigned 2 - 3 would wrap to a huge count.
  const std::size_t hidden = stored > list.size() ? stored - list.size() : 0;
  if (hidden > 0)
    marked_hint(ctx, view, std::to_string(hidden) + " more " + (hidden == 1 ? "chapter is" : "chapters are") +
                           " inside a cut and left out until that part is restored.");
  if (!list.empty()) youtube_block(ctx, view, list, total);
}

}  // namespace vorelle::sidebar
