#pragma once
// The editor of one open project: the session with its project, the document (undo and redo,
// the selection), the playhead and playback, the preview and the status line. The panels' states
// live beside it in the screen's EditorPanels. It answers the application shell too (its folder,
// unsaved changes, saving, the path for Recent, keep-or-trash marks).
//
// An edit reaches the project in one of two ways: copy the project, change it in place and
// commit() the copy (a Gesture does so for a drag or typing); or snapshot_step(), change it,
// project_changed() and one set_status().

#include "ui/disk_writer.h"
#include "ui/repaint.h"
#include "app/editor/crop.h"
#include "app/editor/document.h"
#include "app/editor/editor_view.h"
#include "app/editor/gesture.h"
#include "app/editor/picture_seeker.h"
#include "app/editor/tool_kind.h"
#include "app/editor/recorded_peaks.h"
#include "app/editor/sidebar_section.h"
#include "ui/textures.h"
#include "vl_capture/sources.h"
#include "vl_engine/audio_lanes.h"
#include "vl_playback/playback.h"
#include "vl_playback/show_delay.h"
#include "vl_render/compositor.h"
#include "vl_render/gpu.h"
#include "vl_session/edit_session.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorelle::ui {
class Context;
class Dialogs;
}  // namespace vorelle::ui
namespace vorelle::base {
struct Updater;
}

namespace vorelle::editor {

// The package folder's extension, which the title bar shows after the project's name.
inline constexpr std::string_view kPackageSuffix = ".vorelle";

// The part of a rectangle under the pointer, per axis: -1 the near edge, 0 between, +1 the far
// edge; (0, 0) is the body (a move).
struct EdgeGrab {
  std::int8_t x = 0, y = 0;
  friend bool operator==(const EdgeGrab&, const EdgeGrab&) = default;
};

struct CropMode {
  Crop rect;  // the crop being edited, fractions of the recording
  bool dragging = false;
  Crop drag_start_rect{};
  EdgeGrab grab{};
  ui::Vec2 press_pos{};
};

// A mask rectangle being dragged on the preview, committed as one step on release.
struct MaskDrag {
  Gesture gesture;
  std::string mask_id;
  std::size_t index = 0;
  Crop start_rect;  // fractions of the source frame
  ui::Vec2 press_pos{};
  EdgeGrab grab{};
};

// A layer item dragged on the preview with the members of its group drawn in the frame, each
// as it was when the drag began (boxes in preview render pixels); one step on release.
struct PreviewDragItem {
  vl_project::Clip clip;
  vl::Rect box;
};
struct PreviewDrag {
  Gesture gesture;
  PreviewDragItem grabbed;
  std::vector<PreviewDragItem> moving;  // the grabbed item included, in group order
  ui::Vec2 press{};
};

// What moving the package folder came to.
struct FolderMove {
  std::optional<std::string> refused;       // nothing moved: the status line's text
  std::optional<std::string> reopen_error;  // moved, but the sources did not open from there
};


struct Editor final : EditRefresh, EditorActions {
  Editor(std::filesystem::path dir, vl_session::EditSession s, vl_render::Compositor c, editor::Playback p)
      : project_dir(std::move(dir)), session(std::move(s)), compositor(std::move(c)), playback(std::move(p)) {}

  // Persistence and document.
  std::filesystem::path project_dir;
  vl_session::EditSession session;
  Document document{session.package.project, {}, {}};  // the project, undo, redo and the selection
  bool dirty = false;
  std::optional<Instant> last_edit_at;
  std::optional<std::filesystem::file_time_type> project_json_mtime;
  bool preview_picture_pending = false;
  // Why the last save failed, as told; the next save that works tells that too.
  std::optional<std::string> save_failure;
  // The save handed to the disk writer and not yet seen to end: since when (the first of the
  // saves that followed each other without a pause), whether it was announced, and whether the
  // status has said "Saving…".
  // A move of the package folder is handed over the same way, so that leaving, quitting and
  // exporting wait for it as for a save: where it goes and what follows its end.
  struct FolderMoveInFlight {
    std::filesystem::path to;
    std::function<void(const FolderMove&)> then;
  };
  struct SaveInFlight {
    ui::DiskWriter::Handle handle;
    bool announce = false;
    Instant since;
    bool told = false;
    std::optional<FolderMoveInFlight> move;
  };
  std::optional<SaveInFlight> saving;
  // The update's install waits for the save handed over before it; a failed save cancels it.
  bool install_after_save = false;
  // After a failed write the automatic save tries again from then, not in every frame.
  std::optional<Instant> save_retry_at;
  // The other writes handed over for this project, each with what follows its end.
  struct AfterWrite {
    ui::DiskWriter::Handle handle;
    std::function<void(const std::optional<std::string>&)> then;
  };
  std::vector<AfterWrite> after_writes;
  // The interface's repaint signal (set by each frame): a save's end asks it for the frame
  // that shows it.
  std::shared_ptr<ui::RepaintSignal> repaint;

  // Playhead, playback and preview.
  vl_render::Compositor compositor;
  editor::Playback playback;
  double playhead = 0;  // timeline ms
  bool playing = false;
  std::optional<Instant> play_clock;
  // How long the pictures of playback took to reach the screen: the picture drawn is the one
  // for the moment it will be there.
  vl_playback::ShowDelay show_delay;
  std::uint32_t preview_width = 0, preview_height = 1080;
  std::optional<double> preview_rendered_at;
  // Why the picture shown is not the playhead's: a recording that cannot be read there. Shown
  // over the preview while it stands.
  std::optional<std::string> preview_note;
  bool preview_performance = false;
  std::optional<ui::Texture> preview_texture;  // the compositor's target as the toolkit shows it
  std::optional<std::pair<std::uint32_t, std::uint32_t>> preview_texture_size;
  // Decodes the preview's pictures after a seek; after the session, so it stops before it goes.
  std::unique_ptr<PictureSeeker> seeker = std::make_unique<PictureSeeker>();
  std::optional<MaskDrag> mask_drag;
  // Where the preview frame drew each layer item, by id, in preview render pixels.
  vl_session::ItemBoxes layer_boxes;
  std::optional<PreviewDrag> preview_drag;
  // The title whose words are typed over it on the preview, and the project from before.
  std::optional<std::string> inline_title;
  bool inline_focus_requested = false;
  Gesture inline_typing;
  std::map<std::string, ui::Rect> controls;  // where the screen drew its controls last frame

  // Screen state.
  bool sidebar_open = true;
  SidebarSection sidebar_section = SidebarSection::Agent;
  std::optional<StatusLine> status;
  std::optional<CropMode> crop_mode;
  std::optional<std::vector<vl_capture::AudioDevice>> microphones;
  GestureSnapshots gesture_snapshots;
  PanelMemory panel_memory;
  std::optional<Instant> disk_checked_at;
  std::optional<vl_capture::AudioDevice> microphone;
  bool voice_over_panel_open = false;
  float preview_scale = 1;
  std::uint8_t bar_frames = 0;
  std::optional<std::string> rename_buffer;
  std::optional<std::filesystem::path> renamed_to;
  // The package folder each name of the project had: undoing or redoing a rename moves the
  // folder back to the one its name had.
  std::map<std::string, std::filesystem::path> folder_of_name;
  bool trash_requested = false;  // "Move project to Trash"
  bool quit_requested = false;   // Ctrl+Q: the shell saves and quits

  // What the shell keeps here: keep-or-trash marks.
  bool fresh = false;
  bool made_from_template = false;

  Clock clock = [] { return std::chrono::steady_clock::now(); };
  WallClock wall_clock = [] { return std::chrono::system_clock::now(); };
  // The audio device layer's host of the editor's output, takes and meters.
  std::shared_ptr<vl_platform::audio::Host> audio_host;
  ui::Dialogs* dialogs = nullptr;  // the system's file dialogs; none: the image tool does nothing
  // The application's pictures by address; the default one has no store and makes no pictures.
  std::shared_ptr<ui::ImageCache> images = std::make_shared<ui::ImageCache>();
  // The application's self-updater the top bar offers; none: no update button.
  std::shared_ptr<base::Updater> updater;

  // What the panels are given of the editor.
  EditorView view() {
    return {document,        session,       playhead,     status,         clock,          *this,
            controls,        *this,         playback,     project_dir,    gesture_snapshots, sidebar_open,
            sidebar_section, last_edit_at,  wall_clock,   *images,        layer_boxes,    preview_width,
            preview_height,  panel_memory,  dialogs};
  }

  // ---- the project ----
  vl_project::Project& project() { return session.package.project; }
  const vl_project::Project& project() const { return session.package.project; }
  // The output end of the last segment, 0 without segments.
  double timeline_end() const override;

  // ---- shared editing steps ----
  void project_changed() override;
  void live_changed(LiveChange change = {}) override;
  void commit(vl_project::Project before) { view().commit(std::move(before)); }
  void undo();
  void redo();
  // A copy of the project onto the undo stack, the redo stack emptied; never trims.
  void push_undo();
  // A copy of the project as one undo step, the oldest dropped beyond the history's limit.
  void snapshot_step() { view().snapshot_step(); }
  void set_status(std::string text) { view().set_status(std::move(text)); }

  void select_layer_item(std::string id) override;
  // A mask or zoom selection brings the inspector forward: the Agent view has none, so the
  // sidebar opens on General from it.
  void select_mask(std::string id) override;
  void select_zoom(std::string id) override;
  void show_inspector() override;
  void select_music_clip(std::string id) override;
  void select_voice_over(std::string id) override;
  // The clip selection with the sidebar brought forward, as the transition tool makes it.
  void select_clip(std::size_t index) override;
  void set_sidebar_section(SidebarSection section) override;
  // Play or pause; the screen's toggle_playback ends a running voice-over take instead.
  void toggle_playback() override;
  bool is_playing() const override { return playing; }
  void pause() override;
  // Moves the playhead to `output_ms` (within 0 and the timeline's end) and pauses: every seek
  // of the timeline and the cut keys goes through here.
  void seek(double output_ms) override;
  // Keeps `recorded` the waveform of the first recorded track of `kinds` (microphone
  // first) among the playback engine's decoded tracks; returns at once while it is current.
  void recorded_audio_peaks(std::optional<RecordedPeaks>& recorded, std::span<const TrackKind> kinds) override;
  // The recording's audio is still being decoded for the waveform: a frame should follow.
  bool recorded_audio_pending() const override;
  bool audio_sources_pending() const override;
  // The playback engine's decoded take or music file under `key`; none until its worker stored it.
  const DecodedSource* audio_source(const std::string& key, const std::filesystem::path& file,
                                    double boost_db) override;

  // ---- undoable edits every action shares (snapshot step, edit, refresh; no status) ----
  void remove_zoom(std::string id) override;
  void remove_mask(std::string id) override;
  void delete_slice(std::size_t index);
  void delete_clip(std::size_t index) { delete_slice(index); }
  void set_slice_transition(std::string_view kind, std::size_t index);
  void set_transition(std::string_view kind, std::size_t index) { set_slice_transition(kind, index); }
  void set_background_image(std::string name) override;

  // ---- the package folder ----
  // Moves the package folder to `to` (never over anything there) in the disk writer and
  // reopens the session's sources from it; the shell puts it into Recent. `then` runs in the
  // frame that sees the move end (at once when it is refused), and saves meanwhile wait for it.
  void move_package_later(const std::filesystem::path& to, std::function<void(const FolderMove&)> then);
  // Tells in the status line what a move came to (nothing when it went well); false when
  // nothing moved.
  bool report_move(const FolderMove& moved);

  // ---- saving and outside changes ----
  // Hands the package to the disk writer; save_step tells what came of it ("Save failed: …" is
  // then the status). The first save that works after a failed one says "Saved again" when it
  // is not announced.
  bool save(bool announce) override;
  // The automatic save: save(false) when the project folder still exists; when it is gone
  // nothing is written (the package writer would make a new folder holding only the project)
  // and the save fails, naming the folder, as a failed write does.
  enum class AutomaticSave { Written, WriteFailed, FolderGone };
  AutomaticSave save_automatically();
  // Each frame: what came of the save in flight. "Saving…" once it has taken a second; its end
  // as the status (saved, failed, saved again), a failure making the edits unsaved again. The
  // time until "Saving…" is due, when it is; the writer itself asks for the frame of the end.
  static constexpr std::chrono::milliseconds kSavingShownAfter{1000};
  std::optional<std::chrono::steady_clock::duration> save_step();
  bool save_pending() const override { return saving.has_value(); }
  void when_written(ui::DiskWriter::Handle handle, std::function<void(const std::optional<std::string>&)> then) override;
  // Leaving the project: hands over a save (announced) when dirty or a preview picture is
  // pending and the folder still exists. An error, the reason, when the folder is gone (nothing
  // is written where it was); a write's own failure shows in save_step, once it has ended.
  vl::Result<void, std::string> save_if_changed();
  // The once-a-second comparison of project.json's modification time, and the reload.
  void check_disk();
  // Between frames: when project.json's time differs from the one last seen, how long until
  // check_disk looks again (zero when it would now); none when nothing changed. Draws nothing.
  std::optional<std::chrono::steady_clock::duration> disk_change_due() const;
  void reload_from_disk(std::filesystem::file_time_type seen);

  // ---- editing actions ----
  // The voice-over tool here only opens or closes the recorder: ending a running take is the
  // screen's apply_tool (app/editor/screen/screen.h).
  void apply_tool(ToolKind tool) override;
  void open_voice_over_recorder() override;
  void set_crop();
  void split_at_playhead() override;
  void split_music_clip(const std::string& id, double t) override;
  void split_audio_clip(const std::string& id, double t, bool right_part_below) override;
  void split_voice_over(const std::string& id, double t) override;
  void delete_selection() override;
  void remove_music() override;
  void move_to_adjacent_layer(const vl_engine::lanes::LaneKey& lane_item, std::int32_t direction) override;
  void set_audio_clip_speed(const std::string& id, double speed) override;

  // ---- the voice-over recorder's microphones ----
  // The rows of a microphone menu; a choice becomes the editor's and the process's microphone.
  void microphone_menu(ui::Context& ctx) override;
  // The device list read again from the editor's audio host.
  void read_microphones() override;
  const std::optional<vl_capture::AudioDevice>& voice_microphone() const override { return microphone; }
  std::string voice_microphone_name() override;
  vl_platform::audio::Host& microphone_host() override { return *audio_host; }

  // The session's caption words computed again from the transcripts; the preview goes stale.
  void refresh_captions();

  // ---- what the shell asks ----
  const std::filesystem::path& folder() const { return project_dir; }
  bool has_unsaved_changes() const override { return dirty || preview_picture_pending || saving.has_value(); }
  void save() { save(true); }
  // The renamed package folder to put into Recent, once.
  std::optional<std::filesystem::path> take_recent_path() { return std::exchange(renamed_to, std::nullopt); }
  // The title the shell shows: the package folder's name.
  std::string project_name() const { return project_dir.stem().string(); }
  // The name as the title bar shows it, with the package's extension: the window's title.
  std::string shown_name() const { return project().name + std::string(kPackageSuffix); }
  double duration_s() const { return timeline_end() / 1000.0; }

 private:
  void refresh_preview_size();
  // Undo (`forward` false) or redo: the project the history steps to replaces the open one,
  // once the package folder has moved back to the one a rename gave its name.
  void step_history(bool forward);
  const vl_project::Project* next_step(bool forward) const;
  void take_step(bool forward);
  // The folder a rename gave the name of `next`, when the package must move there to follow it.
  std::optional<std::filesystem::path> folder_to_follow(const vl_project::Project& next) const;
  // The save handed over; none (a write's failure shows in save_step).
  std::optional<std::string> write_package(bool announce);
  // After the folder moved to `to`: the sources reopened from there, and the shell's Recent told.
  FolderMove moved_package(const std::filesystem::path& to);
  // save_step's part for the project's own save.
  std::optional<std::chrono::steady_clock::duration> project_save_step();
  // "Save failed: " and `reason` in the status line, and in the log once while the reason stays
  // the same, whatever the status line said between two attempts.
  void tell_save_failed(const std::string& reason);
};

// How an editor is opened beyond the session and the GPU: the application's updater; tests give
// their own audio host and clock.
struct OpenOptions {
  std::shared_ptr<vl_platform::audio::Host> audio_host;
  Clock clock;
  std::shared_ptr<base::Updater> updater;
};

// A ready editor of the opened session: lanes packed, the preview size, the compositor, the audio
// output, the restored playhead, the start section and crop mode (the panels are opened apart). Fails
// only when the compositor cannot be built on `gpu`.
vl::Result<std::unique_ptr<Editor>, std::string> open(std::filesystem::path project_dir,
                                                      vl_session::EditSession session, const vl_render::Gpu& gpu,
                                                      OpenOptions options = {});

// The preview size of a canvas: 1080 high, the width rounded, within 0..4294967295, made even.
std::pair<std::uint32_t, std::uint32_t> preview_size(double canvas_width, double canvas_height);

// The modification time of project.json in the folder, none when it cannot be read.
std::optional<std::filesystem::file_time_type> project_json_mtime(const std::filesystem::path& folder);

// The stored playback position's key among project.json's kept keys.
inline constexpr std::string_view kPlaybackPositionKey = "last-playback-position-source-time-ms";

}  // namespace vorelle::editor
