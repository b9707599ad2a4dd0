// The Audio view (see audio_section.h): the table of the recording's own audio, then the
// background music with its sources, library and the choice of a track.
#include "app/editor/panels/sidebar/audio_section.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/audio_section_state.h"
#include "app/editor/panels/sidebar/music_jobs.h"
#include "app/editor/panels/sidebar/music_panel.h"
#include "app/editor/panels/sidebar/music_rows.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/recorded_audio.h"
#include "ui/clipboard.h"
#include "ui/dialogs.h"
#include "ui/disk_writer.h"
#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "vl_engine/audio_lanes.h"
#include "vl_json/object_ops.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_services/download/files.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/jamendo.h"
#include "vl_services/music/library.h"
#include "vl_session/assets/asset_catalog.h"
#include "vl_session/assets/track_names.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/frame.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace vorelle::sidebar {
namespace {

namespace fs = std::filesystem;
namespace role = widgets::theme::role;
using editor::EditorView;
using vl_project::MusicClip;

// ---- the recording's own audio

bool has_recorded_audio(const EditorView& v) {
  return !v.session.media.microphone_files.empty() || !v.session.media.system_audio_files.empty();
}
// Only the presence of the clip list's key in the first scene counts, not what is stored under it.
// Needs at least one scene, which audio_section checks before any row is drawn.
bool audio_edited_separately(const EditorView& v) {
  return vl_json::object_get(v.project().scenes.front().extra, vl_project::tracks::kAudioClipList.key) != nullptr;
}
// Hands playback the project as it now stands. The mute switches and the microphone mode run it
// after their edit; apply_choice runs it before it seeks or starts playing.
void reload_playback(const EditorView& v) { v.playback.load_project(v.project(), v.project_dir); }

// The row's `shown` test lets this button appear only while separate edits exist, so the click
// needs no further check.
void relink_button(ui::Context& ctx, const EditorView& v) {
  const ui::Response r = widgets::secondary_button(ctx, "Re-link audio to video");
  v.controls["inspector Re-link audio to video"] = r.rect;
  widgets::hover_text(r, "Discard separate audio edits; audio follows the video clips again");
  if (r.clicked) editor::relink_recorded_audio(v);
}

// Labels and stored presets are paired by index. The static_assert compares only the lengths, so a
// reordering in one table must be repeated in the other.
const std::string kMicrophoneModes[] = {"Standard", "Noise reduction", "Podcast"};
constexpr std::string_view kMicrophonePresets[] = {"voice", "noise-reduction", "podcast"};
static_assert(std::size(kMicrophoneModes) == std::size(kMicrophonePresets), "microphone mode table out of sync");
const ChoiceSpec kMicrophoneMode{
    kMicrophoneModes,
    [](const Config& c) -> std::optional<std::size_t> {
      // Index 0 is left out because it is also the fallback: "podcast" matches at i = 2, while a
      // text that equals neither later preset ends at 0.
      for (std::size_t i = 1; i < std::size(kMicrophonePresets); ++i)
        if (c.audio.microphone_audio_preset == kMicrophonePresets[i]) return i;
      return 0;  // "voice", empty and unknown texts alike
    },
    [](Config& c, std::size_t i) { c.audio.microphone_audio_preset = std::string(kMicrophonePresets[i]); }};

// The hints under "Audio track" exclude each other: nothing recorded, recorded and following the
// video, or recorded and edited separately. The re-link button shares the last condition. The
// switches and the mode reload playback after a change; the volume slider has no such step.
const Control kAudioRows[] = {
    {.row = Row::Title, .label = "Audio track"},
    {.row = Row::Hint, .label = "This recording has no microphone or system audio. Add background music below.",
     .shown = [](const Config&, const EditorView& v) { return !has_recorded_audio(v); }, .id = "no recorded audio"},
    {.row = Row::Hint,
     .label = "Audio follows the video clips. Click or drag a clip on the audio track to edit it separately: split, "
              "move, trim or mute.",
     .shown = [](const Config&, const EditorView& v) { return has_recorded_audio(v) && !audio_edited_separately(v); },
     .id = "audio follows"},
    {.row = Row::Hint,
     .label = "The audio track is edited separately from the video: select a clip to split (S), move, trim or mute it.",
     .shown = [](const Config&, const EditorView& v) { return has_recorded_audio(v) && audio_edited_separately(v); },
     .id = "audio separate"},
    {.row = Row::Custom, .label = "Re-link audio to video",
     .shown = [](const Config&, const EditorView& v) { return has_recorded_audio(v) && audio_edited_separately(v); },
     .custom = relink_button},
    {.row = Row::Title, .label = "Microphone"},
    {.row = Row::Hint, .label = "No microphone recorded",
     .shown = [](const Config&, const EditorView& v) { return v.session.media.microphone_files.empty(); }},
    {.row = Row::Switch, .label = "Mute microphone", .flag = [](const Config& c) { return c.audio.mute_microphone; },
     .set_flag = [](Config& c, bool on) { c.audio.mute_microphone = on; }, .pattern = Pattern::Discrete,
     .after = reload_playback},
    {.row = Row::Slider, .label = "Microphone volume", .min = 0, .max = 2, .reset = 1.0,
     .number = [](const Config& c) { return c.audio.volume; },
     .set_number = [](Config& c, double v) { c.audio.volume = v; }, .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Microphone audio mode"},
    {.row = Row::Choice, .label = "Microphone audio mode", .choice = &kMicrophoneMode, .pattern = Pattern::Discrete,
     .after = reload_playback},
    {.row = Row::Hint,
     .label = "Noise reduction removes steady background hiss and hum. Podcast also evens out and boosts your voice. "
              "Applied in preview and export.",
     .id = "mode hint"},
    {.row = Row::Hint,
     .label = "Too quiet? Select a clip or voice-over on the timeline and use Boost: it raises that clip only.",
     .id = "boost hint"},
    {.row = Row::Title, .label = "System audio"},
    {.row = Row::Hint, .label = "No system audio recorded",
     .shown = [](const Config&, const EditorView& v) { return v.session.media.system_audio_files.empty(); }},
    {.row = Row::Switch, .label = "Mute system audio", .flag = [](const Config& c) { return c.audio.mute_system_audio; },
     .set_flag = [](Config& c, bool on) { c.audio.mute_system_audio = on; }, .pattern = Pattern::Discrete,
     .after = reload_playback},
};

// ---- the background music

struct MusicTarget {
  // Held by value, like the other fields, so that a target can outlive the frame of the click:
  // add_background_audio keeps one until its file is copied.
  std::vector<MusicClip> parts;
  std::optional<MusicClip> part;  // the selected music part
  std::optional<std::string> current;  // the part's own file, else the background audio file
};

// Works out what the section edits in this frame. A selected id that is no longer among the parts
// leaves `part` empty, and the section then acts on all the music.
MusicTarget music_target(const EditorView& v) {
  MusicTarget t;
  t.parts = vl_engine::lanes::music_parts(v.project(), v.session.segments);
  if (const auto id = v.document.selection.music()) {
    const auto it = std::find_if(t.parts.begin(), t.parts.end(), [&](const MusicClip& c) { return c.id == *id; });
    if (it != t.parts.end()) t.part = *it;
  }
  // A part without a file of its own inherits the project's background track. The result is empty
  // when neither names a file, and the "None" row is then the checked one.
  t.current = t.part && t.part->file_name ? t.part->file_name : v.project().config.audio.background_audio_file_name;
  return t;
}

// The parts as the timeline plays them stored, so that the implicit whole-timeline part
// becomes a stored clip on its first edit; `change` edits the one with `id`. False (nothing
// written) when it has gone.
bool write_part(const EditorView& v, const std::string& id, const std::function<void(MusicClip&)>& change) {
  // Read afresh rather than taken from a MusicTarget, because the target may be from an earlier
  // frame and writing its list back would undo later changes to other parts.
  std::vector<MusicClip> parts = vl_engine::lanes::music_parts(v.project(), v.session.segments);
  const auto it = std::find_if(parts.begin(), parts.end(), [&](const MusicClip& c) { return c.id == id; });
  if (it == parts.end()) return false;
  // Takes no undo snapshot and sends no change notice; the callers see to both around this call.
  change(*it);
  vl_project::tracks::write_music_clips(v.project().scenes.front(), parts);
  return true;
}

// Every stored clip changed by `change`, written back only when clips are stored.
void change_stored_clips(const EditorView& v, const std::function<void(MusicClip&)>& change) {
  vl_project::Scene& scene = v.project().scenes.front();
  // No value means that no clips are stored. Returning then keeps the whole-timeline part
  // implicit, so it goes on following the settings in the config.
  auto clips = vl_project::tracks::read_music_clips(scene);
  if (!clips) return;
  for (MusicClip& c : *clips) change(c);
  vl_project::tracks::write_music_clips(scene, clips);
}

// Whole seconds, rounded down: 65,900 ms gives s = 65 and the text "1:05". Negative times give
// "0:00".
std::string whole_time_text(double ms) {
  const auto s = static_cast<long long>(std::floor(std::max(ms, 0.0) / 1000));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

void label_13(std::string_view text, ui::Rgba color) {
  // The position is saved before Dummy reserves the space, since Dummy moves the cursor on to the
  // next line and the text is painted at the old place.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // At least 1, so that a panel with no width left never gives a zero or negative wrap width.
  const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const ui::Vec2 size = widgets::text_size(13, text, wrap);
  ImGui::Dummy(ImVec2(size.x, size.y));
  widgets::painter().text({at.x, at.y}, 13, color, text, std::nullopt, wrap);
}

// Records the rectangle of the item ImGui drew last, so it must be called right after the widget
// it names, before anything else is drawn.
void mark_last(const EditorView& v, const std::string& name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  v.controls["inspector " + name] = {{a.x, a.y}, {b.x, b.y}};
}

// Compares track ids, not file names, so a file in the project and a library entry match whenever
// both names lead to the same id.
bool is_library_track(std::span<const std::string> catalogue, const std::string& file) {
  const std::string key = vl_session::assets::track_id_of_file(file);
  return std::any_of(catalogue.begin(), catalogue.end(),
                     [&](const std::string& e) { return vl_session::assets::track_id_of_file(e) == key; });
}

// Shows what is playing: the credit with its licence notes when one can be read for the file,
// otherwise just the title. The favourite button follows in both cases.
void current_track(ui::Context& ctx, const EditorView& v, AudioSectionState& st, const fs::path& assets,
                   const std::string& file) {
  if (is_library_track(*st.catalogue, file)) return;  // its heart is in the library list
  const widgets::theme::Palette p = widgets::palette();
  if (const auto credit = vl_services::music::read_credit(assets, file)) {
    widgets::framed({p.colors[role::Raised], p.colors[role::Border], 1, 6, {10, 10, 8, 8}},
                    [&](float) { music::credit_line(ctx, *credit); });
    if (vl_services::music::is_non_commercial(credit->license_url))
      label_13("Non-commercial licence: only for a video that earns nothing. No ads, sponsors, paid courses, or "
               "promoting a product or business.",
               p.colors[role::Danger]);
    widgets::hint_label(ctx, "Creative Commons music: put this credit in the video's description wherever you publish it.");
    // One text serves both the hover and the clipboard, so the user sees exactly what will be
    // copied.
    const std::string line = vl_services::music::credit_line(*credit);
    const ui::Response copy = widgets::secondary_button(ctx, "Copy credit");
    mark_last(v, "Copy credit");
    widgets::hover_text(copy, line);
    if (copy.clicked) ui::set_clipboard_text(line);
  } else {
    widgets::hint_label(ctx, "Playing your track \"" + vl_session::assets::track_title_of_file(file) + "\".");
  }
  MusicPanelState& m = st.music;
  // Built from the panel's two lists on each draw; the lists are assigned back after a toggle, so
  // that the next frame shows the new state.
  vl_services::music::Library library{m.favorites, m.recent};
  const bool favourite = library.find(file).has_value();
  const ui::Response r = widgets::secondary_button(ctx, favourite ? "In favorites" : "Add to favorites");
  mark_last(v, "favourite");
  widgets::hover_text(r, favourite ? "Remove it from your favorites" : "Keep this track in Favorites, for every project");
  if (r.clicked) {
    // The tracks toggle_favourite is given to look in: the current search results first, then the
    // recent ones.
    std::vector<vl_services::music::Track> known = m.results;
    known.insert(known.end(), m.recent.begin(), m.recent.end());
    auto toggled = library.toggle_favourite(assets, file, known, !favourite);
    m.favorites = library.favorites;
    m.recent = library.recent;
    // Success clears an earlier notice. A failure is shown both in the panel and in the status
    // line.
    if (toggled) {
      m.notice.reset();
    } else {
      m.notice = toggled.error();
      v.set_status(toggled.error());
    }
  }
  widgets::space(4);
}

// The index of a label is cast to and from MusicSource, so labels, kNames and the enum must keep
// the same order.
void source_strip(ui::Context& ctx, const EditorView& v, MusicPanelState& m) {
  const std::string favourites = m.favorites.empty() ? "Favorites" : "Favorites (" + std::to_string(m.favorites.size()) + ")";
  const std::string labels[] = {"Library", "Jamendo", favourites, "Recent", "Link"};
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, static_cast<std::size_t>(m.source), labels, &rects);
  // Fixed names for the recorded rectangles: the visible label changes with the count, as in
  // "Favorites (3)", but the key "inspector source Favorites" does not.
  constexpr std::string_view kNames[] = {"Library", "Jamendo", "Favorites", "Recent", "Link"};
  for (std::size_t i = 0; i < rects.size() && i < std::size(kNames); ++i)
    v.controls["inspector source " + std::string(kNames[i])] = rects[i];
  if (picked) m.source = static_cast<MusicSource>(*picked);
}

// Declared ahead because the completion callback in add_background_audio calls it.
void apply_choice(const EditorView& v, const MusicTarget& t, const std::string& chosen);

// The picked file is copied by the disk writer; the track is chosen, for the target of the
// click, in the frame that sees the copy in place.
void add_background_audio(const EditorView& v, const fs::path& assets, const MusicTarget& t) {
  // Without a dialog service the button does nothing.
  if (v.dialogs == nullptr) return;
  ui::DialogRequest request;
  request.title = "Add background audio";
  request.filters = {{"Audio", {"mp3", "m4a", "wav", "aac", "mp4"}}};
  const auto picked = v.dialogs->ask(request);
  if (!picked) return;
  // Shared between the copy job, which fills in the name, and the callback, which reads it. Both
  // run after this function's locals may be gone, so neither can refer to a local variable.
  auto name = std::make_shared<std::optional<std::string>>();
  const ui::DiskWriter::Handle handle =
      ui::disk_writer().submit((assets / picked->filename()).string(), [picked = *picked, assets, name]() -> std::optional<std::string> {
        *name = copy_into_assets(picked, assets);
        return std::nullopt;
      });
  // The view and the target are captured by value for the same reason. When the copy gave no name,
  // no track is chosen and the music stays as it was.
  v.actions.when_written(handle, [v, t, name](const std::optional<std::string>&) {
    if (*name) apply_choice(v, t, **name);
  });
}

void library_block(ui::Context& ctx, const EditorView& v, AudioSectionState& st, const MusicTarget& t,
                   const fs::path& assets, std::optional<std::string>& chosen) {
  const std::vector<std::string>& catalogue = *st.catalogue;
  if (catalogue.empty())
    widgets::hint_label(ctx, "No music library on this Mac yet. Add your own track with \"Add background audio\u2026\" below.");
  // With a part selected this row deletes that part; otherwise it removes the background music
  // altogether.
  const ui::Response none = widgets::check_row(ctx, !t.current, t.part ? "None (delete this part)" : "None");
  v.controls["inspector None"] = none.rect;
  // A click while nothing is playing has no effect, so it cannot reach either removal.
  if (none.clicked && t.current) {
    if (t.part)
      v.actions.delete_selection();
    else
      v.actions.remove_music();
    // Skips the rest of the block for this frame, because `t` still describes the music that was
    // just removed.
    return;
  }
  vl_services::music::Library library{st.music.favorites, st.music.recent};
  const std::optional<std::string> current_key =
      t.current ? std::optional(vl_session::assets::track_id_of_file(*t.current)) : std::nullopt;
  for (const std::string& folder : library_folders(catalogue)) {
    // The slash keeps folders with a common beginning apart: "jazz/" does not match an entry in
    // "jazzy/".
    const std::string prefix = folder + "/";
    const bool holds_current =
        current_key && std::any_of(catalogue.begin(), catalogue.end(), [&](const std::string& e) {
          return e.starts_with(prefix) && vl_session::assets::track_id_of_file(e) == *current_key;
        });
    // ImGui shows only the text before "##" but uses all of it for the id. "Jazz##jazz" reads
    // "Jazz", and folders whose headings look the same keep separate open states.
    const std::string header = folder_heading(folder) + "##" + folder;
    // The folder with the current track starts open. The flag is only a default: once the user has
    // opened or closed the header, ImGui's stored state decides.
    const bool open = ImGui::CollapsingHeader(header.c_str(), holds_current ? ImGuiTreeNodeFlags_DefaultOpen : 0);
    mark_last(v, "folder " + folder);
    if (open) music::library_list(ctx, catalogue, folder, t.current, library, chosen);
  }
  // Assigned back after the last folder, so that a change made to the favorites in any of the
  // lists is kept.
  st.music.favorites = library.favorites;
  st.music.recent = library.recent;
  const ui::Response add = widgets::secondary_button(ctx, "Add background audio\u2026");
  mark_last(v, "Add background audio");
  if (add.clicked) add_background_audio(v, assets, t);
}

// A chosen track: stored for all the music or the selected part, heard at once from where its
// music plays.
void apply_choice(const EditorView& v, const MusicTarget& t, const std::string& chosen) {
  if (t.part) {
    // The snapshot comes before the write, so that undo returns to the project as it was before
    // the choice.
    v.snapshot_step();
    // Choosing a track also unmutes the part, since the track is meant to be heard at once.
    write_part(v, t.part->id, [&](MusicClip& c) {
      c.file_name = chosen;
      c.muted = false;
    });
    v.project_changed();
  } else {
    v.snapshot_step();
    auto& audio = v.project().config.audio;
    audio.background_audio_file_name = chosen;
    audio.mute_background_audio = false;
    // A very low volume would make the new track seem missing: 0.1 becomes 0.3, while 0.2 and
    // above stay as they are.
    if (audio.background_audio_volume < 0.2) audio.background_audio_volume = 0.3;
    // Stored clips lose their own file names and so inherit the track just set; otherwise they
    // would go on naming their earlier files.
    change_stored_clips(v, [](MusicClip& c) { c.file_name.reset(); });
    v.project_changed();
  }
  // Must come after the edit and before the seek and start below, so that playback runs with the
  // new track.
  reload_playback(v);

  // Read again after the edit, because a first track can bring a part into being that `t` does not
  // have.
  const std::vector<MusicClip> parts = vl_engine::lanes::music_parts(v.project(), v.session.segments);
  const double at = v.playhead;
  // The end is exclusive: a part that starts at 2,000 ms and lasts 3,000 ms covers 4,999 but not
  // 5,000.
  const bool inside = std::any_of(parts.begin(), parts.end(), [&](const MusicClip& c) {
    return c.output_start_ms <= at && at < c.output_start_ms + c.duration_ms;
  });
  std::optional<double> moved_to;
  // The playhead moves only when it lies outside the music; with no parts there is nowhere to move
  // it.
  if (!inside && !parts.empty()) {
    std::optional<double> later, earliest;
    for (const MusicClip& c : parts) {
      // Prefers the next part and falls back to the earliest. With parts starting at 1,000 and
      // 8,000 and the playhead in a gap at 5,000, `later` is 8,000. From 12,000, past both,
      // `later` stays empty and the target is 1,000.
      if (c.output_start_ms >= at) later = std::min(later.value_or(c.output_start_ms), c.output_start_ms);
      earliest = std::min(earliest.value_or(c.output_start_ms), c.output_start_ms);
    }
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires low <=
    // high.
    const double target = std::clamp(later.value_or(*earliest), 0.0, std::max(0.0, v.actions.timeline_end()));
    v.actions.seek(target);  // stops playback and moves the engine with the playhead
    moved_to = target;
  }
  // If playback is still running, no seek has stopped it, and toggling would pause it, so it is
  // restarted at the playhead instead. In the other case the toggle starts it.
  if (v.actions.is_playing())
    v.playback.start(v.playhead);
  else
    v.actions.toggle_playback();
  const std::string title = vl_session::assets::track_title_of_file(chosen);
  // The start time is given only when the playhead was moved, to explain the jump: a target of
  // 8,000 ms reads "0:08".
  v.set_status(moved_to ? "Background music: " + title + " (its clip starts at " + whole_time_text(*moved_to) + ")"
                        : "Background music: " + title);
}

// Edits either the settings of all the music or those of the selected part. A change to all the
// music also clears the matching override in the stored clips, so that no part keeps a value of
// its own.
void mute_and_volume(ui::Context& ctx, const EditorView& v, const MusicTarget& t) {
  auto& audio = v.project().config.audio;
  if (!t.part) {
    // The widget edits a local copy. The project is written only on a change, after the snapshot,
    // so the undo step holds the old value.
    bool muted = audio.mute_background_audio;
    if (widgets::setting_row(ctx, "Mute background audio", "", muted)) {
      v.snapshot_step();
      v.project().config.audio.mute_background_audio = muted;
      // Clears the clips' own mutes whichever way the switch goes; a part muted earlier would
      // otherwise stay silent after the music is switched on again.
      change_stored_clips(v, [](MusicClip& c) { c.muted = false; });
      v.project_changed();
    }
    mark_last(v, "Mute background audio");
    double volume = audio.background_audio_volume;
    const widgets::SliderResult r = widgets::field_with_label(ctx, "Background audio volume", volume, 0, 1, 0.05, "");
    v.controls["inspector Background audio volume"] = r.slider.rect;
    v.controls["inspector Background audio volume Reset"] = r.reset_rect;
    // The slider's edit goes through config_gesture instead of a snapshot here. `volume` is
    // captured by value, as it is a local that the widget has just updated.
    config_gesture(v, "audio Background audio volume", r, [&v, volume](Config& c) {
      c.audio.background_audio_volume = volume;
      change_stored_clips(v, [](MusicClip& clip) { clip.volume.reset(); });
    });
    return;
  }
  const std::string id = t.part->id;
  bool muted = t.part->muted;
  if (widgets::setting_row(ctx, "Mute this part", "", muted)) {
    v.snapshot_step();
    write_part(v, id, [muted](MusicClip& c) { c.muted = muted; });
    v.project_changed();
  }
  mark_last(v, "Mute this part");
  // An implicit part (nothing stored yet) plays at the background audio's volume.
  double volume = t.part->volume.value_or(audio.background_audio_volume);
  const widgets::SliderResult r = widgets::field_with_label(ctx, "Volume of this part", volume, 0, 1, std::nullopt, "");
  v.controls["inspector Volume of this part"] = r.slider.rect;
  // The Config argument is ignored because a part's volume is stored with the scene's music clips,
  // not in the config.
  config_gesture(v, "audio Volume of this part", r,
                 [&v, id, volume](Config&) { write_part(v, id, [volume](MusicClip& c) { c.volume = volume; }); });
}

void background_music(ui::Context& ctx, const EditorView& v) {
  AudioSectionState& st = v.panel_memory.get<AudioSectionState>();
  // Listed once for as long as the panel's memory lasts. An empty library is remembered too, since
  // the optional then holds an empty list.
  if (!st.catalogue) st.catalogue = vl_session::assets::background_audio(v.session.assets);
  const fs::path assets = v.project_dir / "assets";
  MusicTarget t = music_target(v);

  if (t.part) {
    widgets::section_title(ctx, "Background audio \u00b7 selected part");
    widgets::hint_label(ctx, "Changes apply to the music part at " + audio_time_text(t.part->output_start_ms) + " \u2013 " +
                                 audio_time_text(t.part->output_start_ms + t.part->duration_ms) + " only.");
    // Dropping the selection takes effect in the next frame; `t` was read earlier, so the rest of
    // this one still edits the part.
    const ui::Response all = widgets::secondary_button(ctx, "Change all the music instead");
    mark_last(v, "Change all the music instead");
    if (all.clicked) v.document.selection.drop<editor::selected::Music>();  // this frame still shows the part
  } else {
    widgets::section_title(ctx, "Background audio");
  }

  // Runs before current_track and source_strip, which both read the favorites.
  refresh_library(st.music);
  if (t.current) current_track(ctx, v, st, assets, *t.current);

  // Drawn before the panel, so that a newly picked source already shows its own content in this
  // frame.
  source_strip(ctx, v, st.music);
  widgets::space(8);
  // The panel and the library list below share this one result, so at most one track is applied in
  // a frame.
  std::optional<std::string> chosen = music::panel(ctx, st, v.images, assets, t.current, v.controls);
  if (st.music.source == MusicSource::Library) library_block(ctx, v, st, t, assets, chosen);
  if (chosen) {
    apply_choice(v, t, *chosen);
    // Read again so that the rows below start from what apply_choice wrote, such as the cleared
    // mute and the raised volume, and not from the old values.
    t = music_target(v);
  }
  mute_and_volume(ctx, v, t);
}

}  // namespace

std::span<const Control> audio_rows() { return kAudioRows; }

// Minutes are split off first and the rest keeps two decimals: 61,250 ms is 61.25 s, so 1 minute
// and 1.25 s, padded to "1:01.25".
std::string audio_time_text(double ms) {
  const double t = std::max(ms / 1000, 0.0);
  const auto minutes = static_cast<long long>(std::floor(t / 60));
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%05.2f", minutes, t - 60.0 * static_cast<double>(minutes));
  return text;
}

// Entries of a folder must stand together in the catalogue for it to be listed once: "a/1", "b/2",
// "a/3" give a, b, a. An entry without a slash counts as a folder by its whole text.
std::vector<std::string> library_folders(std::span<const std::string> catalogue) {
  std::vector<std::string> out;
  for (const std::string& e : catalogue) {
    std::string folder = e.substr(0, e.find('/'));
    if (out.empty() || out.back() != folder) out.push_back(std::move(folder));
  }
  return out;
}

// Takes the first Unicode character, not the first byte: the "é" of "électro" is two bytes in
// UTF-8, and the rest is appended from byte 2 on.
std::string folder_heading(std::string_view folder) {
  const std::string_view first = vl::unicode::take_scalars(folder, 1);
  return vl::unicode::to_upper(first) + std::string(folder.substr(first.size()));
}

std::optional<std::string> copy_into_assets(const fs::path& picked, const fs::path& assets) {
  std::error_code ec;
  fs::create_directories(assets, ec);
  const auto same_bytes = [](const fs::path& a, const fs::path& b) {
    std::error_code e;
    // Sizes are compared first, so that files of different length are never read. A size that
    // fails reads as the largest value and differs from a real one; when both fail the values are
    // equal, and `e` gives the false.
    if (fs::file_size(a, e) != fs::file_size(b, e) || e) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    // This form of std::equal does not check where the second file ends, so it relies on the sizes
    // having been found equal.
    return std::equal(std::istreambuf_iterator<char>(fa), {}, std::istreambuf_iterator<char>(fb));
  };
  std::string name = picked.filename().string();
  const fs::path existing = assets / name;
  if (fs::exists(existing, ec)) {
    // The user may have picked the very file in the assets folder, or one with the same content;
    // its name is returned and nothing is copied.
    if (fs::equivalent(existing, picked, ec) || same_bytes(existing, picked)) return name;
    // Another part's music may be that file: the new one gets a name of its own.
    name = vl_services::download::unique_file_name(assets, picked.stem().string(),
                                                   picked.extension().string().substr(picked.has_extension() ? 1 : 0));
  }
  // A set result means failure, and the caller then gets no name.
  if (vl::copy_file_replacing(picked, assets / name)) return std::nullopt;
  return name;
}

// The rows and the music block both use scenes.front() without a test of their own, so the check
// for an empty list has to stay ahead of them.
void audio_section(ui::Context& ctx, const EditorView& view) {
  if (view.project().scenes.empty()) return;  // the lists of the audio live in the first scene
  draw_view(ctx, view, audio_rows());
  background_music(ctx, view);
}

}  // namespace vorelle::sidebar
