// vl-widget-gallery OUT.png: draws the 56 vector icons in a labelled grid and every control
// of the widget kit in its states (enabled, hovered, selected, disabled) in the dark and the
// light palette, through the OpenGL renderer, and writes the window's picture to OUT.png.
// Without a display it starts a virtual one of its own.
#include "ui/runner.h"
#include "vl_core/env.h"
#include "vl_platform/xvfb_server.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/copy_field.h"
#include "widgets/fonts.h"
#include "widgets/icon.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace vorelle;
namespace w = widgets;
namespace role = widgets::theme::role;

// The window size is repeated in the virtual display's "1400x1340x24" in main, so the two have to
// change together. Each kit panel takes half of the width.
constexpr float kWidth = 1400, kHeight = 1340;
// Fourteen cells of 100 fill the 1400 wide window, and the 56 icons make four rows of 70.
constexpr float kCell = 100, kCellH = 70;

// A small caption in front of a row of states.
void caption(const char* text) {
  const widgets::theme::Palette p = w::palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Painting does not move the layout cursor. The Dummy below reserves the space, and SameLine
  // keeps the first control on the caption's row.
  w::painter().text({at.x, at.y + 6}, 12, p.colors[role::FaintText], text);
  ImGui::Dummy(ImVec2(110, 20));
  ImGui::SameLine();
}

void state_label(const char* text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  w::painter().text({at.x, at.y}, 9, w::palette().colors[role::MutedText], text);
  // Only 1 wide, so the control and not its label sets the column's width.
  ImGui::Dummy(ImVec2(1, 11));
}

// One control in a labelled column of the row.
template <class F>
void state(const char* label, F draw) {
  // The group turns label and control into one item, so SameLine puts the next column beside both
  // and not beside the control alone.
  ImGui::BeginGroup();
  state_label(label);
  draw();
  ImGui::EndGroup();
  ImGui::SameLine(0, 14);
}

void hovered(auto draw) {
  // The control is drawn as hovered while this object lives, so it needs a name: an unnamed
  // temporary would be gone before draw runs.
  const w::ShowHovered scope;
  draw();
}
void disabled(auto draw) {
  ImGui::BeginDisabled();
  draw();
  ImGui::EndDisabled();
}

void end_row() {
  // Each state leaves the cursor on the same line for a next column; this ends the row so the next
  // caption starts below it.
  ImGui::NewLine();
  ImGui::Dummy(ImVec2(0, 2));
}

void icon_grid() {
  const widgets::theme::Palette p = w::palette();
  const ImVec2 o = ImGui::GetCursorScreenPos();
  ui::Painter& pt = w::painter();
  for (std::size_t i = 0; i < w::kIconCount; ++i) {
    // Icons fill the grid row by row: index 15 is column 1, row 1, so its cell starts 100 right of
    // and 70 below the origin.
    const float x = o.x + static_cast<float>(i % 14) * kCell, y = o.y + static_cast<float>(i / 14) * kCellH;
    // The frame is 38 wide around the cell's middle, x + 50, and the 32 x 32 icon sits 3 inside it
    // on every side.
    pt.stroke_rect({{x + 31, y + 2}, {x + 69, y + 40}}, 3, p.colors[role::Border], 1);
    w::paint_icon(pt, {{x + 34, y + 5}, {x + 66, y + 37}}, static_cast<w::Icon>(i), p.colors[role::Text]);
    const std::string label = std::to_string(i) + " " + w::icon_name(static_cast<w::Icon>(i));
    // The text is measured first so that half its width can be taken off to centre it under the
    // icon.
    const ui::Vec2 ts = pt.measure_text(11, label);
    pt.text({x + 50 - ts.x / 2, y + 46}, 11, p.colors[role::MutedText], label);
  }
  // The grid is only painted, so its 1400 x 280 has to be reserved here or the panels would be
  // laid out over it.
  ImGui::Dummy(ImVec2(14 * kCell, 4 * kCellH));
}

// Reads the palette on entry, so the caller has to apply it first. The name is both the title and
// the id of the child window, so the two panels need different names.
void kit_panel(ui::Context& ctx, const char* name) {
  const widgets::theme::Palette p = w::palette();
  const std::vector<std::string> sizes{"Small", "Medium", "Large", "A label far too long for one chip of this row"};
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ui::style_color(p.colors[role::Panel]));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 8));
  // Each panel is 1400 / 2 - 12 = 688 wide, and height 0 takes what is left of the window. A child
  // without a border ignores the pushed padding unless AlwaysUseWindowPadding is set.
  ImGui::BeginChild(name, ImVec2(kWidth / 2 - 12, 0), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
  w::section_title(ctx, name);

  caption("text buttons");
  state("primary", [&] { w::primary_button(ctx, "Export"); });
  state("primary disabled", [&] { disabled([&] { w::primary_button(ctx, "Export"); }); });
  state("secondary", [&] { w::secondary_button(ctx, "Cancel"); });
  state("secondary disabled", [&] { disabled([&] { w::secondary_button(ctx, "Cancel"); }); });
  state("danger", [&] { w::danger_button(ctx, "Quit anyway"); });
  end_row();

  caption("icon buttons");
  state("icon", [&] { w::icon_button(ctx, w::Icon::Trash, 13, "", p.colors[role::Text]); });
  state("hovered", [&] { hovered([&] { w::icon_button(ctx, w::Icon::Trash, 13, "", p.colors[role::Danger]); }); });
  state("disabled", [&] { disabled([&] { w::icon_button(ctx, w::Icon::Trash, 13, "", p.colors[role::Text]); }); });
  state("square", [&] { w::square_icon_button(ctx, w::Icon::ZoomIn, ""); });
  state("hovered", [&] { hovered([&] { w::square_icon_button(ctx, w::Icon::ZoomOut, ""); }); });
  state("tool", [&] { w::tool_button(ctx, w::Icon::Crop, false, ""); });
  state("hovered", [&] { hovered([&] { w::tool_button(ctx, w::Icon::Crop, false, ""); }); });
  state("active", [&] { w::tool_button(ctx, w::Icon::Crop, true, ""); });
  end_row();

  caption("dropdown, notice");
  state("dropdown", [&] { w::dropdown_button(ctx, w::Icon::Format, "16:9", true); });
  state("hovered", [&] { hovered([&] { w::dropdown_button(ctx, w::Icon::Settings, "Quality", true); }); });
  state("no chevron", [&] { w::dropdown_button(ctx, w::Icon::Sparkle, "Presets", false); });
  state("sparkle", [&] { w::sparkle_button(ctx, "Update ready"); });
  state("hovered", [&] { hovered([&] { w::sparkle_button(ctx, "Restart"); }); });
  end_row();

  caption("check rows");
  state("selected", [&] { w::check_row(ctx, true, "Built-in mic"); });
  state("not selected", [&] { w::check_row(ctx, false, "USB mic"); });
  state("hovered", [&] { hovered([&] { w::check_row(ctx, true, "Default"); }); });
  state("disabled", [&] { disabled([&] { w::check_row(ctx, true, "Off"); }); });
  end_row();

  caption("toggles");
  // Local values start afresh in each frame, so a stray click cannot leave a toggle flipped in the
  // picture.
  bool on = true, off = false;
  state("on", [&] { w::toggle_chip(ctx, on, "Countdown"); });
  state("off", [&] { w::toggle_chip(ctx, off, "Countdown"); });
  state("hovered", [&] { hovered([&] { w::toggle_chip(ctx, on, "Countdown"); }); });
  state("disabled", [&] { disabled([&] { w::toggle_chip(ctx, off, "Countdown"); }); });
  state("switch on", [&] { w::toggle_switch(ctx, on); });
  state("switch off", [&] { w::toggle_switch(ctx, off); });
  end_row();

  bool cursor = true;
  w::setting_row(ctx, "Show the cursor", "The recorded pointer, smoothed", cursor);
  w::chip_row(ctx, 1, sizes);
  // The same labels again in 190 of width, so that the row has to wrap and shorten; the missing
  // selection shows the chips with none picked.
  ImGui::BeginChild("narrow chips", ImVec2(190, 76));
  w::chip_row(ctx, std::nullopt, sizes);  // the long label is cut to fit
  ImGui::EndChild();
  w::choice_row(ctx, 0, sizes);
  w::hint_label(ctx, "Hints wrap at the available width and use the muted text colour of the palette.");
  double volume = 40;
  w::field_with_label(ctx, "Volume", volume, 0, 100, 100.0, " %");
  // One empty and one filled string, to show a field with its hint and with text.
  std::string empty, filled = "My first video";
  // A negative width is measured from the right edge: the fields end 10 before it.
  ImGui::PushItemWidth(-10);
  w::text_field(ctx, empty, "Search music");
  w::text_field(ctx, filled, "Title");
  std::string words;
  w::text_field_multiline(ctx, words, "Wrap words in * to colour them", 2);
  w::copy_field(ctx, "A title\nwith a second line", "Copy the title");
  bool qr = true;
  w::qr_code(ctx, "https://vorelle.dev/v/9f3a2c", &qr);
  ImGui::PopItemWidth();
  ImGui::EndChild();
  // Style variable and colour are popped once each, matching the two pushes at the top, or they
  // would leak into the next panel.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}

class Gallery : public ui::AppHooks {
 public:
  // The palette is shared state, so the order matters: dark before the window begins, light only
  // once the dark panel is complete, and dark again for the rest of the frame.
  void update(ui::Context& ctx) override {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    use(ctx, ui::ThemePreference::Dark);
    ImGui::Begin("gallery", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    icon_grid();
    kit_panel(ctx, "Dark palette");
    ImGui::SameLine();
    use(ctx, ui::ThemePreference::Light);
    kit_panel(ctx, "Light palette");
    use(ctx, ui::ThemePreference::Dark);
    ImGui::End();
  }
  std::array<float, 4> clear_color(const ui::Context&) const override { return {0.1f, 0.1f, 0.1f, 1}; }

 private:
  static void use(ui::Context& ctx, ui::ThemePreference t) {
    // The preference is set first because apply_palette gets nothing but the context to choose
    // from.
    ctx.theme_preference = t;
    widgets::theme::apply_palette(ctx);
  }
};

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when the display or the run fails, and 0 when the
// run reports no failure.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vl-widget-gallery OUT.png\n");
    return 2;
  }
  // Declared outside the condition so that a virtual display started below lives until main
  // returns, after the window is done with it.
  std::optional<vl_platform::XvfbServer> display;
  // A DISPLAY that is set but empty counts as no display.
  if (!vl::env::non_empty("DISPLAY")) {
    display.emplace("1400x1340x24");
    if (!display->ok()) {
      std::fprintf(stderr, "vl-widget-gallery: no display, and Xvfb could not start\n");
      return 1;
    }
  }
  ui::NativeOptions o;
  o.title = "Widget gallery";
  o.app_id = "vl-widget-gallery";
  o.inner_size = {kWidth, kHeight};
  o.resizable = false;
  o.screenshot = argv[1];
  o.screenshot_after_frames = 4;
  const auto failure = ui::run_native(o, [](ui::CreationContext& cc) -> std::unique_ptr<ui::AppHooks> {
    // install_fonts takes no context, so the one being set up has to be the current one before the
    // call.
    cc.ui.make_current();
    widgets::install_fonts();
    return std::make_unique<Gallery>();
  });
  if (failure) {
    std::fprintf(stderr, "vl-widget-gallery: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}
