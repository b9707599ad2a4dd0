#pragma once
// The application object: the current screen, the preferences, the running jobs, the window,
// the alert, and the per-frame update that routes between the screens.

#include "app/base/prefs.h"
#include "app/base/update.h"
#include "app/jobs/share.h"
#include "app/projects/project_jobs.h"
#include "app/screens/new_project.h"
#include "app/screens/opening.h"
#include "app/screens/recorder/area_select.h"
#include "app/screens/recorder/permissions.h"
#include "app/screens/recorder/source_refresh.h"
#include "app/screens/recorder/window_select.h"
#include "app/screens/recording.h"
#include "app/screens/start.h"
#include "app/screens/start_action.h"
#include "app/shell/drop.h"
#include "app/shell/editor.h"
#include "app/shell/kept_at_start.h"
#include "app/shell/tray.h"
#include "app/shell/window_shape.h"
#include "ui/dialogs.h"
#include "ui/disk_writer.h"
#include "ui/runner.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"
#include "vl_capture/sources.h"
#include "vl_platform/desktop.h"
#include "vl_platform/display_loss.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The screens, each drawn by its own file under screens/ (the editor by app/editor/screen/screen.h).
namespace vorelle::shell {
struct Editing {
  std::unique_ptr<editor::Editor> editor;
  std::unique_ptr<screen::EditorPanels> panels;  // destroyed first, as they were made last
};
}  // namespace vorelle::shell

namespace vorelle::shell {
using Screen = std::variant<screens::screen::Start, screens::screen::Recording, shell::Editing, screens::screen::Opening, screens::screen::NewProject>;

// The window selection with the request it completes.
struct WindowPick {
  recorder::window_select::WindowSelect state;
  recorder::RecordingRequest request;
};

struct AppInit {
  base::Prefs prefs;
  std::optional<std::filesystem::path> pending_open;
  std::optional<std::uintptr_t> window_handle;  // the X11 window the shape is applied to
  std::shared_ptr<ui::Dialogs> dialogs;
  projects::ProjectJobs jobs = projects::default_project_jobs();
  jobs::share::ShareJobBody share_body;
  jobs::share::Notifier notify = jobs::notify_desktop;
  shell::AudioDecoder decode_audio;
  std::unique_ptr<ui::TextureStore> textures;  // none without a GPU context (headless tests)
  std::unique_ptr<WindowShaper> shaper;        // none: the shape is only computed
  std::unique_ptr<Tray> tray;                  // none: made on the first frame unless VL_NO_TRAY
  std::shared_ptr<vl_platform::Desktop> desktop;  // displays and windows; none: nothing to pick
  // The body of the source discovery job; tests give scripted ones.
  recorder::DiscoverDevices discover_devices = recorder::discover_devices;
  std::function<void(std::uint64_t)> raise_window;  // brings another program's window forward
  // The bar window off the screen (the window system done with it) and back; none: no window.
  std::function<void()> hide_window, show_window;
  bool show_permissions = false;               // VL_SHOW_PERMISSIONS was set
  // The permissions window's "Quit and reopen": starts the program again and ends this one.
  std::function<void()> relaunch = recorder::permissions::relaunch_and_exit;
  std::shared_ptr<base::Updater> updater = std::make_shared<base::Updater>();
  // Set to a signal caught to quit on (quit_signal.h); none: the program is not told of any.
  std::shared_ptr<std::atomic<int>> quit_signal;
  // The window's destruction by another program told at once as the display's loss, until the
  // application goes (before the window system destroys the window itself).
  vl_platform::OwnWindowWatch window_watch;
};

class App final : public ui::AppHooks {
 public:
  explicit App(AppInit init);

  void update(ui::Context& ctx) override;
  // Between frames: the open editor's look at its project on disk.
  void watch(ui::Context& ctx) override;
  void on_exit() override;
  std::array<float, 4> clear_color(const ui::Context& ctx) const override;
  void raw_input_hook(ui::Context& ctx, ui::RawInput& input) override;

  // Shows a loaded project in the editor.
  void show_editor(ui::Context& ctx, std::unique_ptr<editor::Editor> editor);
  // Leaves the editor, saving it first; never asks, so what a failed save left off the disk is
  // lost (the user roads ask first, through ready_to_leave).
  void back_to_start(ui::Context& ctx);
  // Every quit ends here: a recording under way is finished into its project, as the stop
  // button finishes it, and put first on the recent cards; then `quitting` is set and the
  // window closes after this frame. Never asks, so it also serves a quit that no user is there
  // to answer.
  void quit(ui::Context& ctx);
  // A quit that no user asked for and nobody can answer (a signal; the display gone): logs
  // `cause`, saves the open editor (quitting anyway when that fails), then the quit. Call it
  // from the interface thread, once a frame at most; once quitting, it does nothing.
  void quit_unasked(ui::Context& ctx, const std::string& cause);
  // A quit the user asked for: the open editor is saved first, and when its edits could not be,
  // the leave question asks whether to quit without them.
  void quit_asking(ui::Context& ctx);
  // Lists the displays into the start screen's sources at once and starts the discovery of the
  // other sources; nothing off the start screen.
  void refresh_sources();

  const Screen& screen() const { return screen_; }
  screens::Home* start_home() {
    auto* s = std::get_if<screens::screen::Start>(&screen_);
    return s ? &s->home : nullptr;
  }
  editor::Editor* open_editor() {
    auto* s = std::get_if<shell::Editing>(&screen_);
    return s ? s->editor.get() : nullptr;
  }
  // The open editor's panels, when the editor is the current screen.
  screen::EditorPanels* editor_panels() {
    auto* s = std::get_if<shell::Editing>(&screen_);
    return s ? s->panels.get() : nullptr;
  }
  // Before the open editor is left: the takes still finishing are added, then the project is
  // saved when changed. False when edits are left that are not on disk.
  bool keep_open_editor();
  base::Prefs& prefs() { return prefs_; }
  std::optional<std::string> alert;
  bool quitting() const { return quitting_; }
  float bar_height() const { return bar_height_; }
  bool editor_window() const { return editor_window_; }
  bool keep_dialog_asking() const { return keep_asking_; }
  const std::vector<jobs::share::RunningShare>& share_jobs() const { return shares_.jobs(); }
  const std::optional<WindowPick>& window_pick() const { return window_pick_; }
  const std::optional<recorder::area_select::AreaSelect>& area_pick() const { return area_pick_; }
  const std::optional<recorder::permissions::PermissionsWindow>& permissions() const { return permissions_; }
  Tray* tray() { return tray_.get(); }
  base::Updater& updater() { return *updater_; }
  // Where the open dialog's buttons were drawn last frame, by label.
  const std::map<std::string, ui::Rect>& dialog_buttons() const { return dialog_buttons_; }
  // The sentence of the dialog drawn last frame; empty without one.
  const std::string& dialog_text() const { return dialog_text_; }
  // Sets the link field of the new-project screen (as typing would).
  std::string loom_text;

 private:
  // What the current screen asked for this frame.
  struct ScreenOutcome {
    std::optional<screens::StartAction> start_action;
    std::optional<screens::NewProjectAction> new_project;
    bool go_back = false;  // the editor is left
    recorder::ControlsOutcome recording = recorder::outcome::Continue{};
  };
  // A development screenshot waits while a project opens and for the editor's first preview.
  void hold_screenshot_while_opening() const;
  void share_step(ui::Context& ctx);
  ScreenOutcome screen_step(ui::Context& ctx);
  // A close of the window while the editor shows: cancelled, and true when no task runs, so
  // the editor goes back to the start screen instead.
  bool close_goes_back(ui::Context& ctx);
  // A close from the recording's finish until its editor shows is cancelled and held: true once
  // the editor shows, whose close asks whether to keep the recording.
  bool close_held_for_editor(ui::Context& ctx);
  // Whether the recording screen's finish runs (on its own thread).
  bool recording_finishes() const;
  // Restacks the windows of the program that records (recording_elsewhere_) above this one's,
  // every half second: this start bar, mapped after them, would cover its controls.
  void keep_other_recording_above(ui::Context& ctx);
  // The window follows the start screen's wanted height.
  void follow_start_height(ui::Context& ctx, const screens::Home& home);
  bool draw_editor(ui::Context& ctx, shell::Editing& s);
  void dispatch_new_project(ui::Context& ctx, const screens::NewProjectAction& a, std::optional<std::filesystem::path>& open);
  void receive(ui::Context& ctx, screens::screen::Opening& s);
  // Opens `path` in place of the current screen; an open editor is saved first, and when its
  // edits could not be, the leave question asks before the editor is replaced.
  void start_loader(ui::Context& ctx, const std::filesystem::path& path);
  // The same without asking: what a failed save left off the disk is lost.
  void load_in_place(ui::Context& ctx, const std::filesystem::path& path);
  void start_appender(ui::Context& ctx, const std::filesystem::path& item);
  // Each frame: the appender asked for starts once the editor's save is written.
  void append_when_saved(ui::Context& ctx);
  // Moves a project's folder to the Trash in the disk writer; in the frame that sees it end,
  // Recent forgets the folder when it moved, and `then` tells the result (none: it moved).
  using TrashEnd = std::function<void(ui::Context&, const std::optional<std::string>&)>;
  void trash_later(ui::Context& ctx, const std::filesystem::path& folder, TrashEnd then);
  void trash_step(ui::Context& ctx);
  void drop_step(ui::Context& ctx, std::optional<std::filesystem::path>& open);
  void tray_step(ui::Context& ctx, std::optional<std::filesystem::path>& open);
  void keep_dialogs(ui::Context& ctx, bool& go_back);
  // keep_open_editor with the reason edits are left off the disk.
  vl::Result<void, std::string> save_open_editor();
  // Where a way out of the open editor goes: back to the start screen, the quit, or another
  // project opened in the editor's place.
  struct ToStart {};
  struct QuitApp {};
  struct OpenInstead {
    std::filesystem::path path;
  };
  using WayOut = std::variant<ToStart, QuitApp, OpenInstead>;
  // Saves the open editor on a way out the user asked for: true when its edits are on disk (or
  // no editor is open), else the leave question asks first and false.
  bool ready_to_leave(WayOut way);
  // Takes the way out without asking.
  void go_out(ui::Context& ctx, const WayOut& way);
  void carry_out(ui::Context& ctx, const screens::StartAction& a, std::optional<std::filesystem::path>& open_request);
  void trash_home_item(const std::filesystem::path& path, bool is_template);
  void shape_step(ui::Context& ctx);
  void open_overlay(const recorder::RecordingRequest& request, bool area);
  void area_step(ui::Context& ctx);
  void window_step(ui::Context& ctx);
  void start_recording(ui::Context& ctx, recorder::RecordingRequest request);
  recorder::RecorderServices recorder_services() const;
  // A recording that ended goes back to the start screen or on to its new project.
  void recording_step(ui::Context& ctx, const recorder::ControlsOutcome& outcome,
                      std::optional<std::filesystem::path>& open);
  void permissions_step(ui::Context& ctx);
  // A signal caught to quit on: quit_unasked.
  void quit_signal_step(ui::Context& ctx);
  // The recording under way, if one is (its countdown over), finished into its project and put
  // first on the recent cards; the log says what was kept, or why nothing could be.
  void keep_recording_at_quit();
  void draw_alert(ui::Context& ctx);
  void set_editor_window(ui::Context& ctx, bool on);
  // Every change of screen goes here, so a left editor outlives the frame that drew it.
  void set_screen(Screen next);
  // The window's title, sent only when it changes.
  void set_title(ui::Context& ctx, const std::string& title);
  // The inner size, and the bottom centre of the monitor when it is known.
  void resize_window(ui::Context& ctx, float w, float h);
  float window_height(float wanted) const;
  shell::DropContext drop_context() const;

  base::Prefs prefs_;
  // Made before the screens and gone after them: a screen gives back what it holds of the store
  // as it goes (the camera bubble's picture, an editor's images).
  std::unique_ptr<ui::TextureStore> textures_;
  std::shared_ptr<ui::ImageCache> images_;  // over textures_, shared by every editor opened
  Screen screen_;
  // Editors left this frame. The toolkit paints the frame after its update, and what the
  // editor drew (its preview from its compositor's texture) must still exist then: they go at
  // the start of the next frame.
  std::vector<shell::Editing> left_editors_;
  std::optional<std::filesystem::path> pending_open_;
  std::optional<std::filesystem::path> pending_fresh_;
  std::optional<std::uintptr_t> window_handle_;
  std::shared_ptr<ui::Dialogs> dialogs_;
  projects::ProjectJobs jobs_;
  jobs::share::ShareJobs shares_;
  shell::AudioDecoder decode_audio_;
  std::unique_ptr<WindowShaper> shaper_;
  std::unique_ptr<Tray> tray_;
  Shape shape_ = NotSet{};
  std::shared_ptr<projects::AppendErrorSlot> append_error_ = std::make_shared<projects::AppendErrorSlot>();
  std::optional<ui::Vec2> last_screen_size_, last_pointer_;
  float bar_height_ = screens::kBarHeight;
  bool editor_window_ = false;
  std::optional<std::string> title_;  // as last sent to the window
  // The GPU the editors' sessions and previews draw on, made with the first editor.
  std::optional<vl_render::Gpu> gpu_;
  // The session of a loaded folder opened into an editor; the error text otherwise.
  vl::Result<std::unique_ptr<editor::Editor>, std::string> open_loaded(const std::filesystem::path& folder);
  bool start_setup_done_ = false;
  bool tray_tried_ = false;
  bool start_new_done_ = false;
  bool quitting_ = false;
  bool keep_asking_ = false;
  bool quit_after_keep_ = false;  // the keep question was asked by a quit: Keep or Trash quits too
  // The package of the recording just finished until its editor shows, and whether a close came
  // meanwhile.
  std::optional<std::filesystem::path> finished_recording_;
  bool close_held_ = false;
  // Asked when the save on the way out left edits off the disk: why, and where the way out
  // goes. Cancel stays in the editor with the edits.
  struct LeaveQuestion {
    std::string cause;
    WayOut way;
  };
  std::optional<LeaveQuestion> leave_question_;
  // A way out taken while an agent turn runs: asked first, as over an export, since the turn
  // would end with it. Keep working stays; the other answer stops the turn and goes on.
  std::optional<WayOut> agent_question_;
  // A way out that waits for the open editor's save to be written; asked meanwhile whether to
  // go without it.
  std::optional<WayOut> leave_waiting_;
  // The item dropped on the editor to be appended once its save is written.
  std::optional<std::filesystem::path> append_waiting_;
  struct TrashInFlight {
    ui::DiskWriter::Handle handle;
    std::filesystem::path folder;
    TrashEnd then;
  };
  std::vector<TrashInFlight> trashing_;
  bool background_drag_ = false;  // a drag of the window by a screen's background
  std::uint8_t settle_frames_ = 0;
  std::optional<ui::Rect> alert_frame_;
  std::optional<std::string> logged_alert_;  // the alert text the log has had
  std::map<std::string, ui::Rect> dialog_buttons_;
  std::string dialog_text_;
  std::shared_ptr<vl_platform::Desktop> desktop_;
  std::optional<int> recording_elsewhere_;  // the process that records, found at the start
  // The recordings a killed program left, made projects off the interface thread at the start.
  KeepAtStart kept_at_start_;
  bool kept_at_start_begun_ = false;
  void kept_at_start_step();
  double restacked_at_ = -1;                // input time (s) of the last restack of its windows
  recorder::DiscoverDevices discover_devices_;
  std::function<void(std::uint64_t)> raise_window_;
  std::function<void()> hide_window_, show_window_;
  std::optional<WindowPick> window_pick_;
  std::optional<recorder::area_select::AreaSelect> area_pick_;
  std::optional<recorder::permissions::PermissionsWindow> permissions_;
  std::shared_ptr<base::Updater> updater_;
  std::shared_ptr<std::atomic<int>> quit_signal_;
  vl_platform::OwnWindowWatch window_watch_;
  std::function<void()> relaunch_;
  // "Quit and reopen" was chosen: the program starts again once what it handed to the disk
  // writer is written, the window drawn meanwhile.
  bool relaunch_when_written_ = false;
};

// Restores a minimised window and brings it to the front (X11: map, raise, activate).
void raise_window(std::uint64_t window);

// The creator the runner calls once the window exists.
std::unique_ptr<ui::AppHooks> create(ui::CreationContext& cc, const std::vector<std::string>& args);

}  // namespace vorelle::shell
