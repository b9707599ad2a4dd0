/*
 * Draws the sidebar's controls for the selected audio clip and turns each change into an edit of
 * the first scene. The clip is read anew in every call and used as a local copy; volume, boost and
 * mute write through on_clip(), which finds the clip again by its id, while speed goes through an
 * editor action. Rows later in the same call therefore still show the values read at its start.
 */
#include "app/base/shortcut_text.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/audio_clip_rows.h"
#include "app/editor/panels/sidebar/boost_choice.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/panels/sidebar/item_labels.h"
#include "vl_core/shortest_number.h"
#include "vl_project/audio_clips.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorelle::sidebar {
namespace {

using vl_project::AudioClip;
using vl_project::Scene;

constexpr double kSpeeds[] = {0.5, 0.75, 1, 1.2, 1.4, 1.6, 1.8, 2, 3, 4, 8};
// The index of 1 in kSpeeds; it must move along when a speed is added before it.
constexpr std::size_t kSpeedOne = 2;

// Built in the order of kSpeeds, so the index picked among the labels is also the index of the
// speed.
std::vector<std::string> speed_labels() {
  std::vector<std::string> out;
  for (const double v : kSpeeds) out.push_back(vl::shortest_number(v) + "\u00D7");
  return out;
}

const std::vector<std::string> kSpeedLabels = speed_labels();

// A speed outside the table, such as 1.3, is shown as 1×; the clip itself is not changed by that.
std::size_t shown_speed(double speed) {
  for (std::size_t i = 0; i < std::size(kSpeeds); ++i)
    if (std::abs(kSpeeds[i] - speed) <= 1e-6) return i;
  return kSpeedOne;
}

// Reads the list again, changes the clip with `id` and stores the whole list.
panels::SceneWrite on_clip(const std::string& id, std::function<void(AudioClip&)> change) {
  // Holds its own copy of the id and reads the scene it is given, so it does not depend on the
  // inspector's local list. When the list or the clip is gone by then, nothing is written.
  return [id, change = std::move(change)](Scene& s) {
    auto clips = vl_project::tracks::read_audio_clips(s);
    if (!clips) return;
    AudioClip* c = find_by_id(*clips, id);
    if (!c) return;
    change(*c);
    vl_project::tracks::write_audio_clips(s, clips);
  };
}

}  // namespace

// The project must have at least one scene. Without a selected audio clip nothing is drawn, and
// that return comes before PushID, so the ID stack stays balanced; a return added further down
// would have to pop first.
void audio_clip_inspector(ui::Context& ctx, const editor::EditorView& view) {
  auto clips = vl_project::tracks::read_audio_clips(view.project().scenes.front());
  const auto found = selected_copy<editor::selected::AudioClip>(view.document.selection, clips ? &*clips : nullptr);
  if (!found) return;
  const AudioClip& c = *found;
  const std::string id = c.id;
  ImGui::PushID("audio clip");
  widgets::section_title(ctx, "Audio clip");
  widgets::hint_label(ctx, audio_clip_place_line(c));

  panels::volume_row(ctx, view, "audio clip volume", c.volume,
             [&](double volume) { return on_clip(id, [volume](AudioClip& x) { x.volume = volume; }); });

  widgets::section_title(ctx, "Speed");
  if (auto pick = panels::choice(ctx, view, shown_speed(c.speed), kSpeedLabels))
    view.actions.set_audio_clip_speed(id, kSpeeds[*pick]);
  widgets::hint_label(ctx, "Audio speed is independent of the video clip below it; pitch is preserved.");

  std::vector<ui::Rect> boost_rects;
  const auto gain =
      sidebar::boost_choice(ctx, sidebar::audio_clip_boost_db(c, view.project().config.audio), &boost_rects);
  panels::mark_options(view, sidebar::boost_labels(), boost_rects);
  if (gain) {
    panels::discrete_edit(view, on_clip(id, [g = *gain](AudioClip& x) { x.boost_db = g; }));
    // After the edit, so that playback is given the project with the new boost.
    view.playback.load_project(view.project(), view.project_dir);
  }

  // A local copy for the row to change: when it reports a click, the lambda stores the new state,
  // not the one read from the clip.
  bool muted = c.muted;
  if (panels::mute_row(ctx, view, muted)) panels::discrete_edit(view, on_clip(id, [muted](AudioClip& x) { x.muted = muted; }));

  sidebar::audio_clip_actions(view, id);
  // Layers count from 0 in the project and from 1 on screen: layer 0 reads "Layer 1".
  const std::string layer_title = "Layer " + std::to_string(c.layer + 1);
  widgets::section_title(ctx, layer_title);
  panels::mark_item(view, layer_title);
  sidebar::audio_clip_layer_moves(view, id, c.layer);
  widgets::hint_label(ctx, "Clips on one layer never overlap; clips on different layers can, and play together. Drag a "
                           "clip down onto the empty lane to start a new layer (" +
                               base::shortcut_text(base::modifier::Alt, "\u2191") + " / " +
                               base::shortcut_text(base::modifier::Alt, "\u2193") + ").");
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
