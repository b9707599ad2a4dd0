/*
 * Draws the rows of a finished export anew each frame, straight from the Export record, keeping no
 * state of its own. export_results picks the sections from which of the record's optional fields
 * are set, and the sections lay out their values through result_row, which runs the callback it is
 * given before returning. The file row measures itself against ImGui's current item width, so the
 * caller pushes that width first, as the results screen does with kContentWidth.
 */
#include "app/jobs/export_results.h"

#include "app/jobs/labels.h"
#include "app/jobs/share.h"
#include "vl_export/export_chapters.h"
#include "vl_services/share_link.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/copy_field.h"
#include "widgets/progress.h"
#include "widgets/rows.h"
#include "widgets/system_open.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::jobs {
namespace {

constexpr float kLabelColumn = 78;

ui::Rgba muted() { return widgets::palette().colors[widgets::theme::role::MutedText]; }

// The separator depends on what is already in the text, not on the index: {"a", "b"} gives "a, b",
// while an empty first tag adds no comma, so {"", "a"} gives "a".
std::string joined(const std::vector<std::string>& tags) {
  std::string out;
  for (const auto& t : tags) out += (out.empty() ? "" : ", ") + t;
  return out;
}

void links_section(ui::Context& ctx, Export& e) {
  widgets::space(6);
  widgets::subheading(ctx, "Links");
  // The share_pending test matters: start_export clears share_result only for an export that is
  // shared, so after an unshared one an earlier share's result can still be here. It must not pass
  // for this export's outcome.
  const auto* shared = e.share_pending && e.share_result ? std::get_if<jobs::share::ShareLinks>(&*e.share_result) : nullptr;
  // This share's own links come first. Otherwise project_link supplies a bare page address with
  // the other two fields empty, so after a failed upload the error and the project's link can both
  // show.
  std::optional<jobs::share::ShareLinks> link;
  if (shared) link = *shared;
  else if (auto page = project_link(e)) link = jobs::share::ShareLinks{*page, std::nullopt, std::nullopt};
  if (e.share_pending && e.share_result)
    if (const auto* error = std::get_if<std::string>(&*e.share_result)) {
      label(ctx, "The upload failed: " + *error, 13, widgets::palette().colors[widgets::theme::role::Danger]);
      widgets::space(4);
    }
  if (link) {
    const std::string title = shared && e.details ? e.details->title : std::string();
    for (const jobs::share::LinkFormat& f : jobs::share::link_formats(*link, title)) {
      if (f.label == "Page") result_row(ctx, "Page", [&] { widgets::qr_code(ctx, f.value, &e.show_qr); });
      else result_row(ctx, f.label, [&] { widgets::copy_field(ctx, f.value, f.description); });
      widgets::space(4);
    }
  }
  if (!e.share_pending)
    widgets::hint_label(
        ctx, "This project's link. Export with \u201CMake a share link too\u201D to put the latest video behind it.");
}

// Dereferences e.details unchecked, so it must be set; export_results tests it before calling.
void details_section(ui::Context& ctx, const Export& e) {
  const VideoDetails& d = *e.details;
  widgets::space(6);
  widgets::subheading(ctx, d.by_agent ? "Details \u00B7 written by AI" : "Details");
  result_row(ctx, "Title", [&] { widgets::copy_field(ctx, d.title, "Copy the title"); });
  widgets::space(4);
  if (!d.description.empty()) {
    result_row(ctx, "Description",
               [&] { widgets::copy_field(ctx, d.description, "Copy the description (with the chapters)"); });
    widgets::space(4);
  }
  if (!d.tags.empty()) {
    result_row(ctx, "Tags", [&] { widgets::copy_field(ctx, joined(d.tags), "Copy the tags"); });
    widgets::space(4);
  }
  // The result holds either a path or an error text, and only a path has a details file to name.
  if (const auto* path = e.result ? std::get_if<std::filesystem::path>(&*e.result) : nullptr)
    widgets::hint_label(ctx, "Also saved beside the video in " + shown(vl_export::details_path(*path).filename()) + ".");
}

}  // namespace

std::optional<std::string> project_link(const Export& e) {
  if (!e.project_id.empty()) return vl_services::share::link_url(e.project_id);
  if (e.share_result)
    if (const auto* links = std::get_if<jobs::share::ShareLinks>(&*e.share_result)) return links->page_url;
  return std::nullopt;
}

void result_row(ui::Context& ctx, std::string_view text, const std::function<void()>& content) {
  ImGui::BeginGroup();
  const float top = ImGui::GetCursorPosY();
  const float left = ImGui::GetCursorPosX();
  label(ctx, text, 13, muted());
  ImGui::SetCursorPos({left + kLabelColumn, top});
  // The inner group keeps every line of the content at the column's left edge; without it a second
  // line, such as the hint under the file name, would start back under the label.
  ImGui::BeginGroup();
  content();
  ImGui::EndGroup();
  ImGui::EndGroup();
}

void file_row(ui::Context& ctx, const std::filesystem::path& path) {
  // A name too long for the column is shortened with "…" so that the folder button beside it
  // stays in reach; the whole path is the name's tooltip.
  const float button = widgets::icon_button_size(13).x + ImGui::GetStyle().ItemSpacing.x;
  // The available width already starts past the label, but the item width spans the whole row, so
  // the label column comes off it: an item width of 440 leaves at most 362.
  const float column = std::min(ImGui::GetContentRegionAvail().x, ImGui::CalcItemWidth() - kLabelColumn);
  // The floor of 40 keeps the width given to fit_label positive when the column is narrower than
  // the button.
  const float room = std::max(column - button, 40.0f);
  const widgets::FittedLabel fitted =
      widgets::fit_label(shown(path.filename()), room, [](std::string_view s) { return widgets::text_size(13, s).x; });
  const ui::Response name = label(ctx, fitted.text, 13, widgets::palette().colors[widgets::theme::role::Text]);
  widgets::hover_text(name, shown(path));
  ImGui::SameLine();
  if (widgets::icon_button(ctx, widgets::Icon::Folder, 13, "Show in Files", widgets::palette().colors[widgets::theme::role::Text])
          .clicked)
    show_in_file_manager(path);
}

void show_in_file_manager(const std::filesystem::path& path) { widgets::open_path(path.parent_path()); }

void export_results(ui::Context& ctx, Export& e, bool device_known) {
  // A failed export holds a string here, so get_if gives null and no file row is drawn.
  if (const auto* path = e.result ? std::get_if<std::filesystem::path>(&*e.result) : nullptr) {
    result_row(ctx, "File", [&] {
      file_row(ctx, *path);
      // Wrapped in the column beside the label: the window's item width is its content's.
      if (e.replaces_file)
        widgets::hint_label(ctx, "It replaced the file of the same name that was there.",
                            ImGui::CalcItemWidth() - kLabelColumn);
    });
    widgets::space(4);
  }
  if (e.share_pending || device_known) links_section(ctx, e);
  if (e.details) details_section(ctx, e);
}

}  // namespace vorelle::jobs
