#pragma once
// What a panel is given of the editor: the document it edits, the session that shows the
// project, the playhead, the status line, the playback engine and the editor's actions. A panel
// draws from it and acts through it, never through the Editor itself.

#include "app/editor/document.h"
#include "app/editor/gesture.h"
#include "app/editor/panel_memory.h"
#include "app/editor/recorded_peaks.h"
#include "app/editor/sidebar_section.h"
#include "app/editor/tool_kind.h"
#include "ui/disk_writer.h"
#include "ui/interact.h"
#include "vl_engine/audio_lanes.h"
#include "vl_playback/playback.h"
#include "vl_session/edit_session.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace vl_capture {
struct AudioDevice;
}
namespace vl_platform::audio {
class Host;
}

namespace vorelle::ui {
class Context;
class Dialogs;
class ImageCache;
}

namespace vorelle::editor {

// The playback engine and its decoded audio, as the editor and its panels name them.
using vl_playback::DecodedSource;
using vl_playback::DecodedTrack;
using vl_playback::Playback;
using vl_playback::PlaybackShared;
using vl_playback::TrackKind;

using Instant = std::chrono::steady_clock::time_point;
// The editor's clock: timers and the status line read it; tests replace it.
using Clock = std::function<Instant()>;
// The calendar clock, for what names itself after the time ("Preset 12345"); tests replace it.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

struct StatusLine {
  std::string text;
  Instant at;
};

// What one frame of a live gesture asks beyond marking the project changed.
struct LiveChange {
  bool rebuild = true;      // the session built again from the project
  bool redraw = true;       // the preview drawn again
  bool sync_audio = false;  // the playback engine given the new timeline
};

// What an edit does to the editor beyond the project and its history; the Editor answers it.
class EditRefresh {
 public:
  virtual ~EditRefresh() = default;
  // After a committed change: the session rebuilt, the audio lanes packed, the preview sized and
  // drawn again, the project marked changed, the playhead kept on the timeline, playback
  // resynchronised.
  virtual void project_changed() = 0;
  // After one frame's value of a live gesture: the project marked changed, and what `change`
  // asks (by default the session rebuilt and the preview drawn again).
  virtual void live_changed(LiveChange change) = 0;
};

// What a panel asks of the editor beyond the document; the Editor answers it.
class EditorActions {
 public:
  virtual ~EditorActions() = default;

  // ---- the timeline and playback ----
  // The output end of the last segment, 0 without segments.
  virtual double timeline_end() const = 0;
  virtual bool is_playing() const = 0;
  // Moves the playhead to `output_ms` (within 0 and the timeline's end) and pauses.
  virtual void seek(double output_ms) = 0;
  virtual void toggle_playback() = 0;
  // Stops playback where it is.
  virtual void pause() = 0;

  // ---- the selection, with the sidebar brought forward where the item has an inspector ----
  virtual void select_layer_item(std::string id) = 0;
  virtual void select_mask(std::string id) = 0;
  virtual void select_zoom(std::string id) = 0;
  virtual void select_music_clip(std::string id) = 0;
  virtual void select_voice_over(std::string id) = 0;
  virtual void select_clip(std::size_t index) = 0;
  virtual void show_inspector() = 0;
  virtual void set_sidebar_section(SidebarSection section) = 0;

  // ---- edits that reach beyond the project: playback, the package folder, the recorder ----
  virtual void apply_tool(ToolKind tool) = 0;
  virtual void open_voice_over_recorder() = 0;
  virtual void split_at_playhead() = 0;
  virtual void split_music_clip(const std::string& id, double t) = 0;
  virtual void split_audio_clip(const std::string& id, double t, bool right_part_below) = 0;
  virtual void split_voice_over(const std::string& id, double t) = 0;
  virtual void delete_selection() = 0;
  virtual void remove_music() = 0;
  virtual void remove_zoom(std::string id) = 0;
  virtual void remove_mask(std::string id) = 0;
  virtual void move_to_adjacent_layer(const vl_engine::lanes::LaneKey& lane_item, std::int32_t direction) = 0;
  virtual void set_audio_clip_speed(const std::string& id, double speed) = 0;
  // One step: the background's image becomes `name`, a file in the package's assets folder.
  virtual void set_background_image(std::string name) = 0;

  // ---- the audio the editor decodes once for every panel ----
  // Keeps `recorded` the waveform of the first recorded track of `kinds` (microphone first)
  // among the playback engine's decoded tracks; returns at once while it is current.
  virtual void recorded_audio_peaks(std::optional<RecordedPeaks>& recorded, std::span<const TrackKind> kinds) = 0;
  // The recording's audio is still being decoded for the waveform: a frame should follow.
  virtual bool recorded_audio_pending() const = 0;
  // Voice-over takes or music files are still being decoded for the playback engine.
  virtual bool audio_sources_pending() const = 0;
  // The playback engine's decoded take or music file under `key` (`file` and `boost_db` name
  // what it was decoded from); none until the engine's worker stored it.
  virtual const DecodedSource* audio_source(const std::string& key, const std::filesystem::path& file,
                                            double boost_db) = 0;

  // ---- the voice microphone the recorders share ----
  // The rows of a microphone menu; a choice becomes the editor's and the process's microphone.
  virtual void microphone_menu(ui::Context& ctx) = 0;
  // The device list read again from the editor's audio host.
  virtual void read_microphones() = 0;
  // The chosen microphone (none: the system default) and the name it is shown by.
  virtual const std::optional<vl_capture::AudioDevice>& voice_microphone() const = 0;
  virtual std::string voice_microphone_name() = 0;
  // The audio device layer's host of the takes and meters.
  virtual vl_platform::audio::Host& microphone_host() = 0;

  // ---- the package ----
  // Hands the package to the disk writer; the status tells what came of it ("Save failed: …").
  virtual bool save(bool announce) = 0;
  virtual bool has_unsaved_changes() const = 0;
  // A save handed over has not been seen to end: what reads the package from disk waits.
  virtual bool save_pending() const = 0;
  // Another write handed to the disk writer for this project (a template, a captions file):
  // `then` runs in the frame that sees it end, with its failure's text or none.
  virtual void when_written(ui::DiskWriter::Handle handle, std::function<void(const std::optional<std::string>&)> then) = 0;
};

struct EditorView {
  Document& document;
  vl_session::EditSession& session;
  double& playhead;  // timeline ms
  std::optional<StatusLine>& status;
  const Clock& clock;
  EditRefresh& refresh;
  std::map<std::string, ui::Rect>& controls;  // where the panels drew their named controls this frame
  EditorActions& actions;
  Playback& playback;
  const std::filesystem::path& project_dir;  // the package folder
  GestureSnapshots& gestures;
  bool& sidebar_open;
  SidebarSection& sidebar_section;
  // When the project last changed, which the timeline's lane caches key on.
  const std::optional<Instant>& last_edit_at;
  const WallClock& wall_clock;
  ui::ImageCache& images;  // the application's pictures by address
  // Where the preview frame drew each layer item, by id, in preview render pixels, and the
  // preview's render size.
  const vl_session::ItemBoxes& layer_boxes;
  const std::uint32_t& preview_width;
  const std::uint32_t& preview_height;
  PanelMemory& panel_memory;  // the panels' states that live as long as the editor
  ui::Dialogs* dialogs = nullptr;  // the system's file dialogs; none: a panel's file choice does nothing

  vl_project::Project& project() const { return document.project; }
  // The status line's text from now on.
  void set_status(std::string text) const { status = StatusLine{std::move(text), clock()}; }

  // The two ways an edit lands: copy the project, change it in place and commit() the copy; or
  // snapshot_step(), change it, project_changed().
  void commit(vl_project::Project before) const;
  // A copy of the project as one undo step, the oldest dropped beyond the history's limit.
  void snapshot_step() const { document.history.commit(project().clone()); }
  void project_changed() const { refresh.project_changed(); }
  void live_changed(LiveChange change = {}) const { refresh.live_changed(change); }
};

}  // namespace vorelle::editor
