// The title card's section: its length (written when the slider is let go, so a drag is one
// step and the items after the card move once), its fill, and the fill put behind the video.
#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "vl_engine/title_cards.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <array>
#include <string>
#include <vector>

namespace vorelle::sidebar {
namespace {

// A nullopt colour must stay distinct from black: it clears the card's background instead of
// writing one.
struct Fill {
  std::string_view label;
  std::optional<std::string_view> colour;  // none: the project's background shows through
};
// Order matters. shown_card_fill returns the last position for a card without a background, so the
// entry without a colour has to stay last, and position 0 is what it returns for an unlisted
// colour. The positions also match the labels handed to the choice control.
constexpr std::array<Fill, 4> kFills = {{{"Night", "#0f1220"}, {"Black", "#000000"}, {"White", "#ffffff"},
                                         {"Wallpaper", std::nullopt}}};
constexpr double kResetLengthS = 3;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z are folded, which is enough for hex digits. Texts of different length never match,
// so "#fff" and "#ffffff" count as different.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// Takes milliseconds, while the slider and kResetLengthS work in seconds.
void set_length(const editor::EditorView& view, std::size_t index, double ms) {
  panels::discrete_edit(view, [index, ms](vl_project::Scene& s) { vl_engine::tracks::set_card_duration(s, index, ms); });
}

// The slider shows the value under the pointer while dragged (kept in the toolkit's storage),
// and the card keeps its length until the drag ends.
void length_row(ui::Context& ctx, const editor::EditorView& view, std::size_t index, double stored_ms) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // Both keys come from ImGui's ID stack, so they depend on the "title card" ID pushed by
  // title_card_inspector.
  const ImGuiID drafting = ImGui::GetID("length drafting"), draft = ImGui::GetID("length draft");
  const bool was_drafting = storage->GetBool(drafting);
  // During a drag the card still has its old length, so the draft is what the slider must be fed.
  // With 3000 ms stored and the slider dragged to 5, the next frame starts from 5; reading the
  // card would pull it back to 3.
  double seconds = was_drafting ? storage->GetFloat(draft) : stored_ms / 1000;
  const auto r = widgets::field_with_label(ctx, "Length", seconds, 1.0, 10.0, kResetLengthS, " s");
  view.controls["inspector Length"] = r.slider.rect;
  view.controls["inspector Length Reset"] = r.reset_rect;
  // Tested first, so a reset wins over a drag and drops its draft, then writes 3 * 1000 = 3000 ms.
  if (r.reset) {
    storage->SetBool(drafting, false);
    set_length(view, index, kResetLengthS * 1000);
  } else if (r.held) {
    storage->SetBool(drafting, true);
    storage->SetFloat(draft, static_cast<float>(seconds));
  } else if (was_drafting || r.slider.changed) {
    storage->SetBool(drafting, false);
    set_length(view, index, seconds * 1000);
  }
}

}  // namespace

std::size_t shown_card_fill(const std::optional<std::string>& background) {
  if (!background) return kFills.size() - 1;
  // The entry without a colour can't match here, because an empty optional never equals a text.
  // "#000000" gives 1, and a colour outside the list gives 0.
  for (std::size_t i = 0; i < kFills.size(); ++i)
    if (kFills[i].colour == *background) return i;
  return 0;
}

// The type is tested too, so a background of another type doesn't match even if its color field
// holds the same text.
bool fill_matches_background(const std::string& colour, const vl_project::Background& background) {
  return background.type == "color" && same_ignoring_case(background.color, colour);
}

void title_card_inspector(ui::Context& ctx, const editor::EditorView& view, std::size_t index) {
  const auto& slices = view.project().scenes.front().slices;
  // Leaves before PushID, so the ID stack stays balanced when the index is past the end or the
  // slice has no card.
  if (index >= slices.size() || !slices[index].card) return;
  // A copy, because the controls below can edit the project in the middle of the frame. The rest
  // of the section keeps working with the values the frame began with.
  const vl_project::Card card = *slices[index].card;
  ImGui::PushID("title card");
  widgets::section_title(ctx, "Title card");
  widgets::hint_label(ctx, "A clip with only a background and its titles. Click its title on the timeline to write the words.");
  length_row(ctx, view, index, card.duration_ms);

  widgets::section_title(ctx, "Fill");
  widgets::hint_label(ctx, "Wallpaper uses the project's background (wallpaper, gradient or colour).");
  std::vector<std::string> labels;
  for (const Fill& f : kFills) labels.emplace_back(f.label);
  if (const auto pick = panels::choice(ctx, view, shown_card_fill(card.background), labels)) {
    // The view points at a string literal in kFills, so the edit below can capture it by value
    // without owning the text.
    const std::optional<std::string_view> colour = kFills[*pick].colour;
    panels::discrete_edit(view, [index, colour](vl_project::Scene& s) {
      // The edit checks the index again because it works on the scene it is handed, not on the
      // slices checked above.
      if (index >= s.slices.size() || !s.slices[index].card) return;
      auto& bg = s.slices[index].card->background;
      if (colour) bg = std::string(*colour);
      else bg.reset();
    });
  }

  if (card.background) {
    widgets::space(4);
    if (fill_matches_background(*card.background, view.project().config.styles.background)) {
      widgets::hint_label(ctx, "The video uses this fill behind the recording too.");
    } else {
      const ui::Response r = widgets::secondary_button(ctx, "Use behind the whole video");
      panels::mark_item(view, "Use behind the whole video");
      if (r.hovered) widgets::tooltip_text("Set the project's background to this fill, so the card and the video share it");
      if (r.clicked) {
        // Comes before the write, while the project still has its old background; project_changed
        // follows once both fields are set.
        view.snapshot_step();
        auto& bg = view.project().config.styles.background;
        // Type and colour are set together since fill_matches_background needs both. On the next
        // frame the hint then takes the button's place.
        bg.type = "color";
        bg.color = *card.background;
        view.project_changed();
        view.set_status("The video's background now matches the title card");
      }
    }
  }
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
