// The presets dialog and the Presets menu on real packages: presets written to, listed from and
// applied out of a presets folder under a home folder of each test's own.
#include "scoped_env.h"
#include "support/editor_fixture.h"
#include "support/editor_frames.h"
#include "support/kit_frames.h"
#include "support/drawn_triangles.h"
#include "support/held_disk_writer.h"
#include "support/native_shot.h"
#include "support/xvfb.h"
#include "support/text_boxes.h"

#include "app/editor/panels/presets/preset_actions.h"
#include "app/editor/panels/presets/preset_dialog.h"
#include "app/editor/panels/presets/presets_menu.h"
#include "app/shell/app.h"
#include "ui/disk_writer.h"
#include "ui/modal.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/preset.h"
#include "vl_services/templates.h"
#include "vl_session/preview_picture.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

// The tests' fixtures are named after the dialog and the menu, so the dialog's state goes by
// `DialogState` here.
namespace vorelle::presets_testing {
namespace {
namespace fs = std::filesystem;
using namespace vorelle::editor;
using namespace vorelle::presets;
using DialogState = presets::PresetDialog;
using editor::testing::EditorFrames;
namespace preset = vl_project::preset;
using editor::testing::open_fixture;
using editor::testing::Opened;
using vl_session::testing::ScopedEnv;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_text(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A home folder of the test's own, with a stand-in for the desktop's opener on PATH.
class PresetsHome : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = vl_session::testing::scratch_dir(std::string("presets-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
            "home";
    fs::remove_all(home_);
    fs::create_directories(home_);
    write_text(home_ / "bin" / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(home_ / "bin" / "xdg-open", fs::perms::owner_all);
    home_env_.emplace("HOME", home_.string());
    path_env_.emplace("PATH", (home_ / "bin").string() + ":" + std::getenv("PATH"));
  }
  void TearDown() override {
    home_env_.reset();
    path_env_.reset();
  }

  fs::path presets() const { return home_ / "Documents" / "Vorelle Presets"; }
  // The editor of a fixture package whose look is the default with a chosen crop.
  Opened editor(const std::string& name) {
    return open_fixture("presets-" + name, [](vl_project::Project& p) {
      p.config = vl_project::Config{};
      p.config.crop.rect01 = {0.25, 0.125, 0.5, 0.5};
    });
  }
  // Runs the dialog's confirmed action to its end; the dialog's error, "" on success.
  static std::string confirm(Editor& ed, PresetDialogMode mode, std::string name) {
    DialogState d{std::move(mode), std::move(name), std::nullopt, false, std::nullopt};
    confirm_preset_dialog(ed.view(), d);
    written();
    const bool ok = preset_dialog_written(ed.view(), d);
    EXPECT_EQ(ok, !d.error.has_value());
    EXPECT_FALSE(d.writing);
    return d.error.value_or("");
  }
  // What was handed to the disk writer is on disk.
  static void written() { EXPECT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60))); }
  static std::string status(const Editor& ed) { return ed.status ? ed.status->text : ""; }

  fs::path home_;
  std::optional<ScopedEnv> home_env_, path_env_;
};
// Frames of the editor until a control shows, as the menu's list is read off the interface
// thread; false when it never does.
bool frames_until_control(EditorFrames& f, const std::string& name) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!f.has(name)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.frame();
  }
  return true;
}
class PresetDialog : public PresetsHome {};
class PresetsMenu : public PresetsHome {};

TEST_F(PresetDialog, SaveAsWritesTheDescriptionAndTheFlatAssets) {
  Opened o = editor("save");
  ASSERT_TRUE(o.editor);
  const fs::path assets = o.dir / "assets";
  write_text(assets / "logo.png", "png");
  write_text(assets / "sub" / "inner.png", "inner");
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "  Look: one?  "), "");
  EXPECT_EQ(status(*o), "Saved preset Look one");

  const fs::path folder = presets() / "Look one.vorellepreset";
  EXPECT_EQ(read_text(folder / "meta.json"), read_text(fs::path(VL_SOURCE_DIR) / "apps/studio/tests/golden/new_preset_meta.json"));
  EXPECT_EQ(read_text(folder / "assets" / "logo.png"), "png");
  EXPECT_FALSE(fs::exists(folder / "assets" / "sub"));  // the copy is flat

  // It reads back as a preset with the project's look.
  auto read = preset::read_preset(folder);
  ASSERT_TRUE(read) << read.error().fmt();
  vl_project::Config look = o->project().config;
  look.crop = {};
  EXPECT_EQ(read->description.project_config, look);

  // A project without assets saves an empty assets folder.
  fs::remove_all(assets);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Bare"), "");
  EXPECT_TRUE(fs::is_directory(presets() / "Bare.vorellepreset" / "assets"));
  EXPECT_TRUE(fs::is_empty(presets() / "Bare.vorellepreset" / "assets"));
}

TEST_F(PresetDialog, RefusalsKeepTheDialogOpenWithTheReason) {
  Opened o = editor("refusals");
  ASSERT_TRUE(o.editor);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Look"), "");
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Other"), "");
  const fs::path look = presets() / "Look.vorellepreset";
  const fs::path broken = presets() / "Broken.vorellepreset";
  write_text(broken / "meta.json", "{");
  const std::string unreadable = preset::read_preset(broken).error().fmt();
  ASSERT_TRUE(unreadable.starts_with("JSON error in "));
  // A file of the package's assets that cannot be copied: a folder stands in its place.
  write_text(o.dir / "assets" / "logo.png", "png");
  fs::create_directories(presets() / "Blocked.vorellepreset" / "assets" / "logo.png");

  const struct {
    const char* what;
    PresetDialogMode mode;
    std::string name;
    std::string error;
  } cases[] = {
      {"only removed characters", SaveAsPreset{}, " ?*:/ ", "Give the preset a name."},
      {"a name in other case", SaveAsPreset{}, "LOOK", "A preset called \u201cLOOK\u201d already exists."},
      {"rename onto another", RenamePreset{look}, "other", "A preset called \u201cother\u201d already exists."},
      {"rename to nothing", RenamePreset{look}, "\"\"", "Give the preset a name."},
      {"rename unreadable", RenamePreset{broken}, "Fixed", unreadable},
      {"delete unreadable", DeletePreset{broken}, "Broken", unreadable},
      // The system's text follows the path.
      {"an asset that does not copy", SaveAsPreset{}, "Blocked",
       "I/O error at " + (presets() / "Blocked.vorellepreset" / "assets" / "logo.png").string() + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    o->status.reset();
    const std::string error = confirm(*o, c.mode, c.name);
    if (c.error.ends_with(": ")) EXPECT_TRUE(error.starts_with(c.error) && error.size() > c.error.size()) << error;
    else EXPECT_EQ(error, c.error);
    EXPECT_FALSE(o->status);
  }
  EXPECT_TRUE(fs::exists(broken / "meta.json"));

  // No home folder, and a presets folder that cannot be made.
  {
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(confirm(*o, SaveAsPreset{}, "New"), "no home folder");
  }
  {
    const fs::path other_home = home_ / "other";
    write_text(other_home / "Documents", "a file");
    ScopedEnv home("HOME", other_home.string());
    EXPECT_EQ(confirm(*o, DeletePreset{look}, "Look"), std::make_error_code(std::errc::not_a_directory).message());
  }
}

TEST_F(PresetDialog, RenamesAndDeletes) {
  Opened o = editor("rename");
  ASSERT_TRUE(o.editor);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Look"), "");
  // Its own name in other case skips the duplicate check; the folder follows the name.
  ASSERT_EQ(confirm(*o, RenamePreset{presets() / "Look.vorellepreset"}, "LOOK"), "");
  EXPECT_EQ(status(*o), "Renamed preset to LOOK");
  const fs::path renamed = presets() / "LOOK.vorellepreset";
  EXPECT_EQ(preset::preset_name(*preset::read_preset(renamed)), "LOOK");
  EXPECT_FALSE(fs::exists(presets() / "Look.vorellepreset"));
  // Its own name exactly: rewritten in place.
  ASSERT_EQ(confirm(*o, RenamePreset{renamed}, "LOOK"), "");
  ASSERT_EQ(confirm(*o, DeletePreset{renamed}, "ignored"), "");
  EXPECT_EQ(status(*o), "Deleted preset LOOK");
  EXPECT_FALSE(fs::exists(renamed));
  EXPECT_EQ(folder_stem_text("/p/My.look.vorellepreset"), "My.look");
  EXPECT_EQ(folder_stem_text("/p/.hidden"), ".hidden");
  EXPECT_EQ(folder_stem_text("/p/"), "");
}

// The dialog's contents in a frame of their own, with the keys of that frame.
struct DialogFrame {
  vorelle::testing::KitFrames frames{{600, 400}};
  bool close = false;
  void run(Editor& ed, DialogState& state, std::vector<ui::InputEvent> events = {}) {
    frames.body = [&](ui::Context& ctx) {
      preset_dialog_contents(ctx, state, ui::kOpaqueWhite, ui::Rgba{255, 0, 0, 255}, ed.view(), close);
    };
    frames.frame(std::move(events));
  }
};

TEST_F(PresetDialog, KeysOfOneFrame) {
  Opened o = editor("keys");
  ASSERT_TRUE(o.editor);
  const struct {
    const char* what;
    std::vector<ui::InputEvent> keys;
    bool saved, closed;
  } cases[] = {
      {"Enter and Escape together confirm", {ui::ev::Key{ui::key::Escape, true}, ui::ev::Key{ui::key::Enter, true}},
       true, true},
      {"Escape cancels", {ui::ev::Key{ui::key::Escape, true}}, false, true},
      {"nothing pressed", {}, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Keys " + std::to_string(n++);
    DialogState state{SaveAsPreset{}, name, std::nullopt, false, std::nullopt};
    DialogFrame f;
    f.run(*o, state);
    f.run(*o, state, c.keys);
    written();
    f.run(*o, state);  // the frame that sees the write end
    EXPECT_TRUE(state.focus_requested);
    EXPECT_EQ(fs::exists(presets() / (name + ".vorellepreset")), c.saved);
    EXPECT_EQ(f.close, c.closed);
  }
  // A failed attempt keeps the dialog open with the reason.
  DialogState state{SaveAsPreset{}, " ", std::nullopt, false, std::nullopt};
  DialogFrame f;
  f.run(*o, state);
  f.run(*o, state, {ui::ev::Key{ui::key::Enter, true}});
  EXPECT_FALSE(f.close);
  EXPECT_EQ(state.error, "Give the preset a name.");
}

TEST_F(PresetDialog, ShellKeepsTheDialogUntilItCloses) {
  Opened o = editor("shell");
  ASSERT_TRUE(o.editor);
  vorelle::testing::KitFrames frames({800, 500});
  frames.body = [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); };
  const auto open = [&](std::string name) {
    o.panels->preset_dialog = DialogState{SaveAsPreset{}, std::move(name), std::nullopt, false, std::nullopt};
    frames.frame();
    frames.frame();
  };
  const auto keys = [&](std::vector<int> codes) {
    std::vector<ui::InputEvent> down, up;
    for (int c : codes) down.push_back(ui::ev::Key{c, true}), up.push_back(ui::ev::Key{c, false});
    frames.frame(std::move(down));
    frames.frame(std::move(up));
  };
  open("Kept");
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
  ASSERT_TRUE(o.panels->preset_dialog);  // open while nothing is pressed
  EXPECT_TRUE(o.panels->preset_dialog->focus_requested);
  keys({ui::key::Escape});
  EXPECT_FALSE(o.panels->preset_dialog);
  EXPECT_FALSE(fs::exists(presets() / "Kept.vorellepreset"));

  // Enter with Escape confirms; when the attempt fails the dialog stays with the reason.
  open(" ");
  keys({ui::key::Escape, ui::key::Enter});
  ASSERT_TRUE(o.panels->preset_dialog);
  EXPECT_EQ(o.panels->preset_dialog->error, "Give the preset a name.");

  // A click on the backdrop closes it; one inside the frame does not.
  frames.click({400, 470});
  EXPECT_FALSE(o.panels->preset_dialog);
  open("Kept");
  frames.click({400, ui::modal_top(500) + 30});
  EXPECT_TRUE(o.panels->preset_dialog);

  keys({ui::key::Enter});
  written();
  frames.frame();
  EXPECT_FALSE(o.panels->preset_dialog);
  EXPECT_TRUE(fs::exists(presets() / "Kept.vorellepreset" / "meta.json"));
  EXPECT_EQ(status(*o), "Saved preset Kept");
}

// Whether the last frame drew anything inside `r` in the palette's colour `role`.
bool drawn_in(ui::Rect r, std::size_t role) {
  const ImU32 want = ImGui::ColorConvertFloat4ToU32(ui::style_color(widgets::theme::ACTIVE_PALETTE.read().colors[role]));
  for (const auto& [x, y, u, v, color] : vorelle::testing::triangles())
    if (color == want && r.contains({x, y})) return true;
  return false;
}

// A delete cannot be undone: as in every question that loses work, Cancel is the primary button
// at the row's right end and takes Enter (either Enter), Delete is drawn as a danger left of it
// and only its click deletes.
TEST_F(PresetDialog, DeleteIsADangerThatOnlyItsButtonConfirms) {
  namespace role = widgets::theme::role;
  Opened o = editor("delete");
  ASSERT_TRUE(o.editor);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Doomed"), "");
  const fs::path doomed = presets() / "Doomed.vorellepreset";
  vorelle::testing::KitFrames frames({800, 500});
  frames.body = [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); };
  const auto open = [&] {
    o.panels->preset_dialog = DialogState{DeletePreset{doomed}, "Doomed", std::nullopt, false, std::nullopt};
    frames.frame();
    frames.frame();
  };
  for (const int key : {ui::key::Enter, ui::key::KeypadEnter, ui::key::Escape}) {
    SCOPED_TRACE(key);
    open();
    frames.frame({ui::ev::Key{key, true}});
    frames.frame({ui::ev::Key{key, false}});
    EXPECT_FALSE(o.panels->preset_dialog) << "the question is still there";
    EXPECT_TRUE(fs::exists(doomed / "meta.json")) << "the key deleted the preset";
    if (!fs::exists(doomed)) (void)confirm(*o, SaveAsPreset{}, "Doomed");  // back for the next key
  }
  open();
  ASSERT_TRUE(o->controls.count("preset dialog Delete") && o->controls.count("preset dialog Cancel"));
  const ui::Rect del = o->controls.at("preset dialog Delete"), cancel = o->controls.at("preset dialog Cancel");
  EXPECT_TRUE(drawn_in(cancel, role::Accent)) << "Cancel is not the primary button";
  EXPECT_FALSE(drawn_in(del, role::Accent)) << "Delete is drawn as the primary button";
  EXPECT_TRUE(drawn_in(del, role::Danger)) << "Delete is not drawn as a danger";
  EXPECT_GT(cancel.min.x, del.max.x) << "Cancel is not right of Delete, where the other questions keep it";
  frames.click(o->controls.at("preset dialog Delete").center());
  written();
  frames.frame();
  EXPECT_FALSE(o.panels->preset_dialog);
  EXPECT_FALSE(fs::exists(doomed));
  EXPECT_EQ(status(*o), "Deleted preset Doomed");
}

// A disk that holds the writes holds none of the window: a confirmed dialog stays open, drawn
// and answering, while the writer has its action, and the frame that sees the action end closes
// it with the status. The presets folder is made by the writer too, opened once it is there.
TEST_F(PresetDialog, TheDiskWriterDoesTheActionWhileTheDialogWaits) {
  Opened o = editor("held");
  ASSERT_TRUE(o.editor);
  write_text(o.dir / "assets" / "logo.png", "png");
  vorelle::testing::KitFrames frames({800, 500});
  frames.body = [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); };
  const fs::path look = presets() / "Look.vorellepreset", renamed = presets() / "Warm.vorellepreset";
  const auto exists = [](const fs::path& p) { return fs::exists(p / "meta.json"); };
  const struct {
    const char* what;
    PresetDialogMode mode;
    const char* name;
    const char* button;
    fs::path gone, made;
    std::string status;
  } cases[] = {
      {"save", SaveAsPreset{}, "Look", "Save", {}, look, "Saved preset Look"},
      {"rename", RenamePreset{look}, "Warm", "Rename", look, renamed, "Renamed preset to Warm"},
      {"delete", DeletePreset{renamed}, "Warm", "Delete", renamed, {}, "Deleted preset Warm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    o->status.reset();
    {
      vorelle::testing::HeldDiskWriter held;
      o.panels->preset_dialog = DialogState{c.mode, c.name, std::nullopt, false, std::nullopt};
      for (int i = 0; i < 4; ++i) frames.frame();  // the modal takes its size, then its place
      const std::string button = std::string("preset dialog ") + c.button;
      ASSERT_TRUE(o->controls.count(button));
      frames.click(o->controls.at(button).center());
      for (int i = 0; i < 5; ++i) frames.frame();
      ASSERT_TRUE(o.panels->preset_dialog) << "the dialog closed before its action was written";
      EXPECT_TRUE(o.panels->preset_dialog->writing);
      EXPECT_FALSE(o->status);
      if (!c.gone.empty()) {
        EXPECT_TRUE(exists(c.gone)) << "written on the interface thread";
      }
      if (!c.made.empty()) {
        EXPECT_FALSE(exists(c.made)) << "written on the interface thread";
      }
      frames.click(o->controls.at(button).center());  // a second confirm hands over nothing more
    }
    written();
    frames.frame();
    EXPECT_FALSE(o.panels->preset_dialog);
    EXPECT_EQ(status(*o), c.status);
    if (!c.gone.empty()) {
      EXPECT_FALSE(fs::exists(c.gone));
    }
    if (!c.made.empty()) {
      EXPECT_TRUE(exists(c.made));
    }
  }

  // Cancelled while the disk holds its action: the action still ends, and the status says so.
  {
    vorelle::testing::HeldDiskWriter held;
    o.panels->preset_dialog = DialogState{SaveAsPreset{}, "Later", std::nullopt, false, std::nullopt};
    for (int i = 0; i < 4; ++i) frames.frame();
    frames.click(o->controls.at("preset dialog Save").center());
    frames.click(o->controls.at("preset dialog Cancel").center());
    EXPECT_FALSE(o.panels->preset_dialog);
  }
  editor::testing::written(*o);
  EXPECT_TRUE(exists(presets() / "Later.vorellepreset"));
  EXPECT_EQ(status(*o), "Saved preset Later");

  fs::remove_all(presets());
  {
    vorelle::testing::HeldDiskWriter held;
    open_presets_folder(o->view());
    EXPECT_FALSE(fs::exists(presets())) << "made on the interface thread";
  }
  written();
  EXPECT_TRUE(fs::is_directory(presets()));
}

// The window paints only when a frame is asked for: the write's end asks for the frame that sees
// it, and that frame, which closes the dialog, asks for the one that draws it gone. A write the
// disk holds for more than a second says so in the dialog.
TEST_F(PresetDialog, TheWritesEndClosesTheDialogWithoutInput) {
  Opened o = editor("close-frame");
  ASSERT_TRUE(o.editor);
  Instant now = std::chrono::steady_clock::now();
  o->clock = [&now] { return now; };
  vorelle::testing::KitFrames frames({800, 500});
  frames.body = [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); };
  const auto asked = [&] { return frames.runner().signal()->take_deadline().has_value(); };
  const auto says = [](std::string_view text) {
    for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs())
      if (r.text.starts_with(text)) return true;
    return false;
  };
  vorelle::testing::HeldDiskWriter held;
  o.panels->preset_dialog = DialogState{SaveAsPreset{}, "Closes", std::nullopt, false, std::nullopt};
  for (int i = 0; i < 4; ++i) frames.frame();
  frames.click(o->controls.at("preset dialog Save").center());
  frames.frame();
  ASSERT_TRUE(o.panels->preset_dialog && o.panels->preset_dialog->writing);
  EXPECT_FALSE(says("Saving")) << "said before the disk took a second";
  now += std::chrono::milliseconds(1100);
  frames.frame();
  EXPECT_TRUE(says("Saving")) << "a held write is not told";

  (void)asked();
  held.let_go();
  written();
  EXPECT_TRUE(asked()) << "the write's end asked for no frame";
  frames.frame();
  EXPECT_FALSE(o.panels->preset_dialog);
  EXPECT_TRUE(asked()) << "the frame that closed the dialog asked for none to draw it gone";
  frames.frame();
  EXPECT_FALSE(says("Save preset as"));
  EXPECT_EQ(status(*o), "Saved preset Closes");
}

// Each opening of "Save preset as" selects the proposed name, so that typing replaces it; the
// toolkit keeps a field's caret from its last opening.
TEST_F(PresetDialog, EachOpeningSelectsTheProposedName) {
  Opened o = editor("select");
  ASSERT_TRUE(o.editor);
  vorelle::testing::KitFrames frames({800, 500});
  frames.body = [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); };
  for (const char* typed : {"first", "second", "third"}) {
    SCOPED_TRACE(typed);
    o.panels->preset_dialog = DialogState{SaveAsPreset{}, "Preset 95674", std::nullopt, false, std::nullopt};
    for (int i = 0; i < 4; ++i) frames.frame();
    std::vector<ui::InputEvent> text;
    for (const char c : std::string(typed)) text.push_back(ui::ev::Text{static_cast<char32_t>(c)});
    frames.frame(std::move(text));
    frames.frame();
    ASSERT_TRUE(o.panels->preset_dialog);
    EXPECT_EQ(o.panels->preset_dialog->name, typed);
    frames.frame({ui::ev::Key{ui::key::Enter, true}});
    frames.frame({ui::ev::Key{ui::key::Enter, false}});
    written();
    frames.frame();
    frames.frame();
    EXPECT_FALSE(o.panels->preset_dialog);
  }
}

TEST_F(PresetsMenu, ApplyingIsOneUndoStepThatKeepsTheCropAndTheAssets) {
  Opened source = editor("apply-source");
  ASSERT_TRUE(source.editor);
  source->project().config.cursor.size = 99;
  source->project().config.camera.lut = "look.cube";
  ASSERT_EQ(confirm(*source, SaveAsPreset{}, "Big cursor"), "");
  write_text(presets() / "Big cursor.vorellepreset" / "assets" / "logo.png", "png");
  write_text(presets() / "Big cursor.vorellepreset" / "assets" / "look.cube", "LUT_3D_SIZE 2");
  const auto listed = preset::list_presets(presets());
  ASSERT_EQ(listed.size(), 1u);

  Opened o = open_fixture("presets-apply-target", [](vl_project::Project& p) {
    p.config.crop.rect01 = {0.1, 0.1, 0.8, 0.8};
  });
  ASSERT_TRUE(o.editor);
  const vl_project::Config before = o->project().config;
  {
    // The look shows at once; the files are copied off the interface thread, and the setting
    // that names one follows its copy, within the same undo step.
    vorelle::testing::HeldDiskWriter held;
    apply_preset(o->view(), listed[0]);
    EXPECT_FALSE(fs::exists(o.dir / "assets" / "logo.png")) << "copied on the interface thread";
    EXPECT_EQ(o->project().config.cursor.size, 99) << "the look waits for the disk";
    EXPECT_EQ(status(*o), "Applied preset Big cursor");
    EXPECT_EQ(o->project().config.camera.lut, before.camera.lut) << "a file named before its copy";
    EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  }
  editor::testing::written(*o);
  EXPECT_EQ(status(*o), "Applied preset Big cursor");
  EXPECT_EQ(o->project().config.cursor.size, 99);
  EXPECT_EQ(o->project().config.camera.lut, "look.cube");
  EXPECT_EQ(read_text(o.dir / "assets" / "look.cube"), "LUT_3D_SIZE 2");
  EXPECT_EQ(o->project().config.crop, before.crop);
  EXPECT_TRUE(o->dirty);
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  o->undo();
  EXPECT_EQ(o->project().config, before);
  EXPECT_EQ(read_text(o.dir / "assets" / "logo.png"), "png");  // the copied files stay

  // Assets that cannot be copied: said, and the look applied all the same.
  fs::remove_all(o.dir / "assets");
  write_text(o.dir / "assets", "a file");
  apply_preset(o->view(), listed[0]);
  editor::testing::written(*o);
  EXPECT_TRUE(status(*o).starts_with("Applied preset Big cursor but its assets could not be copied: I/O error at " +
                                     (o.dir / "assets").string() + ": "))
      << status(*o);
  EXPECT_EQ(o->project().config.cursor.size, 99);
  EXPECT_EQ(o->project().config.camera.lut, before.camera.lut) << "a file named that was not copied";
  o->undo();
  EXPECT_EQ(o->project().config, before);

  // An edit made while the copy waits on the disk stays, and so does its undo step.
  fs::remove_all(o.dir / "assets");
  {
    vorelle::testing::HeldDiskWriter held;
    apply_preset(o->view(), listed[0]);
    o->snapshot_step();
    o->project().config.cursor.size = 12;
  }
  editor::testing::written(*o);
  EXPECT_EQ(o->project().config.cursor.size, 12);
  EXPECT_EQ(o->project().config.camera.lut, before.camera.lut);
  o->undo();
  EXPECT_EQ(o->project().config.cursor.size, 99);
}

TEST_F(PresetsMenu, ProposesANameOfTheTime) {
  using namespace std::chrono;
  const struct {
    system_clock::time_point at;
    const char* name;
  } cases[] = {
      {system_clock::time_point(seconds(1234500123)), "Preset 123"},
      {system_clock::time_point(seconds(1700000000)), "Preset 0"},
      {system_clock::time_point(seconds(-5)), "Preset 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(proposed_preset_name(c.at), c.name);

  Opened o = editor("name");
  ASSERT_TRUE(o.editor);
  o->wall_clock = [] { return system_clock::time_point(seconds(1234500123)); };
  o.panels->preset_dialog = DialogState{DeletePreset{"/x"}, "x", "old error", true, std::nullopt};
  ask_new_preset_name(o->view(), o.panels->preset_dialog);
  ASSERT_TRUE(o.panels->preset_dialog);
  EXPECT_TRUE(std::holds_alternative<SaveAsPreset>(o.panels->preset_dialog->mode));
  EXPECT_EQ(o.panels->preset_dialog->name, "Preset 123");
  EXPECT_FALSE(o.panels->preset_dialog->error);
  EXPECT_FALSE(o.panels->preset_dialog->focus_requested);

  open_presets_folder(o->view());
  written();
  EXPECT_TRUE(fs::is_directory(presets()));
}

TEST_F(PresetsMenu, SavesTheProjectAsATemplate) {
  Opened o = editor("template");
  ASSERT_TRUE(o.editor);
  const fs::path picture = vl_project::preview_image_path(o.dir);
  o->project().name = "Demo";
  o->dirty = true;  // an unsaved edit
  save_project_as_template(o->view());
  EXPECT_FALSE(o->dirty);
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  o->save_step();
  EXPECT_EQ(status(*o), "Saved as template \u201cDemo\u201d: it is under Templates on the start panel");
  const auto templates = vl_services::templates::list_templates(home_ / "Documents" / "Vorelle Templates");
  ASSERT_EQ(templates.size(), 1u);
  EXPECT_EQ(templates[0].name, "Demo");
  EXPECT_NE(read_text(templates[0].path / "project.json").find("\"Demo\""), std::string::npos);

  // Without a documents folder the picture is still made and no template is written.
  ASSERT_TRUE(vl_session::preview::wait_for_pending_writes(std::chrono::seconds(60)));
  fs::remove(picture);
  ScopedEnv no_home("HOME", std::nullopt);
  o->dirty = true;
  save_project_as_template(o->view());
  EXPECT_FALSE(o->dirty);
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  o->save_step();
  EXPECT_TRUE(fs::exists(picture));
  EXPECT_EQ(status(*o), "Could not save the template: there is no Documents folder to keep templates in");
  EXPECT_EQ(vl_services::templates::list_templates(home_ / "Documents" / "Vorelle Templates").size(), 1u);
}

TEST_F(PresetsMenu, RowsAndTheirIcons) {
  Opened o = editor("rows");
  ASSERT_TRUE(o.editor);
  const std::string long_name = "A preset name long enough to need two lines";
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Short"), "");
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, long_name), "");
  const vl_project::Project before = o->project().clone();

  vorelle::testing::KitFrames frames({600, 400});
  std::vector<std::string> labels;
  PresetsListing listing;
  frames.body = [&](ui::Context& ctx) {
    labels = {preset_row_label("Short", true), preset_row_label(long_name, false), preset_row_label(long_name, true)};
    presets_menu(ctx, o->view(), listing, o.panels->preset_dialog);
  };
  frames.frame();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!listing.settled() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    frames.frame();
  }
  ASSERT_TRUE(listing.settled()) << "the list was never read";
  frames.frame();
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
  EXPECT_EQ(labels[0], "Short");
  EXPECT_EQ(labels[1], "A preset name long enough to\u2026");
  EXPECT_EQ(labels[2], labels[1]);

  // The rows in the listing's order ("A preset…" first), 26 high and 2 apart; the delete icon
  // sits at the right end of a row while the pointer is over it.
  const ImVec2 pad = ImGui::GetStyle().WindowPadding;
  const ui::Vec2 delete_icon{pad.x + kPresetRowWidth - 7, pad.y + 28 + 13};
  frames.click(delete_icon);
  ASSERT_TRUE(o.panels->preset_dialog);
  ASSERT_TRUE(std::holds_alternative<DeletePreset>(o.panels->preset_dialog->mode));
  EXPECT_EQ(std::get<DeletePreset>(o.panels->preset_dialog->mode).folder, presets() / "Short.vorellepreset");
  EXPECT_EQ(o.panels->preset_dialog->name, "Short");
  EXPECT_EQ(o->project(), before);
  EXPECT_TRUE(o->document.history.undo_steps().empty());
}


// The open menu does not read the folder in each frame: it reads it when it opens and after a
// write of the dialog; a preset that appears otherwise shows at the next opening.
TEST_F(PresetsMenu, TheListIsReadWhenTheMenuOpensAndAfterTheDialogsWrites) {
  Opened o = editor("listing");
  ASSERT_TRUE(o.editor);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "First"), "");
  vorelle::testing::KitFrames frames({600, 400});
  PresetsListing listing;
  bool open = true;
  frames.body = [&](ui::Context& ctx) {
    if (open) presets_menu(ctx, o->view(), listing, o.panels->preset_dialog);
  };
  const auto lists = [&](const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
      o->controls.clear();
      frames.frame();
      if (listing.settled() && o->controls.count("preset " + name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  };
  ASSERT_TRUE(lists("First"));

  write_text(presets() / "Outside.vorellepreset" / "meta.json", read_text(presets() / "First.vorellepreset" / "meta.json"));
  for (int i = 0; i < 5; ++i) frames.frame();
  EXPECT_TRUE(listing.settled()) << "the open menu read the folder again with nothing changed by it";

  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Second"), "");
  EXPECT_TRUE(lists("Second")) << "the open menu does not list what the dialog saved";

  fs::remove_all(presets() / "Outside.vorellepreset");
  open = false;
  frames.frame();
  open = true;
  o->controls.clear();
  frames.frame();
  EXPECT_FALSE(listing.settled()) << "the opening read nothing";
  ASSERT_TRUE(lists("Second"));
  EXPECT_FALSE(o->controls.count("preset Outside"));
}

// What the last frame drew in the check rows' hover fill (the raised colour) in a menu:
// its bounds and its outline's vertices (a square's fill has eight).
struct RowFill {
  ui::Rect bounds{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  int vertices = 0;
};
// The open menu that holds `at` (a sub-menu opened from a row lies beside it).
const ImGuiWindow* menu_at(ui::Vec2 at) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const ImGuiPopupData& open : g.OpenPopupStack)
    if (open.Window && open.Window->Rect().Contains(ImVec2(at.x, at.y))) return open.Window;
  return nullptr;
}
RowFill row_fill_in(const ImGuiWindow* top) {
  RowFill fill;
  if (!top) return fill;
  const ImU32 kit = ui::toolkit_color(widgets::theme::ACTIVE_PALETTE.read().colors[widgets::theme::role::Raised]);
  for (const ImDrawVert& v : top->DrawList->VtxBuffer) {
    if (v.col != kit) continue;
    ++fill.vertices;
    fill.bounds = {{std::min(fill.bounds.min.x, v.pos.x), std::min(fill.bounds.min.y, v.pos.y)},
                   {std::max(fill.bounds.max.x, v.pos.x), std::max(fill.bounds.max.y, v.pos.y)}};
  }
  return fill;
}

// One look for every menu: the rows of the Presets menu and of a clip's right-click menu, under a
// resting pointer, get the fill the check rows of the quality menu get,
// as high and with rounded corners, and their labels start where the check rows' do.
TEST_F(PresetsMenu, EveryMenuRowLooksAsTheKitsCheckRowsDo) {
  Opened o = editor("one-look");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1240, 640});
  f.frame();
  const auto rest_on = [&](ui::Vec2 at) {
    for (int i = 0; i < 3; ++i) f.frame({ui::ev::PointerMoved{at}});
    return row_fill_in(menu_at(at));
  };
  // The kit's own rows.
  f.click("preview quality");
  f.frame();
  f.frame();
  ASSERT_TRUE(f.has("quality Performance"));
  const ui::Rect check_row = f.control("quality Performance");
  const RowFill kit = rest_on({check_row.center().x, check_row.center().y});
  ASSERT_GT(kit.vertices, 8) << "the quality menu's check row shows no rounded fill";
  f.key(ui::key::Escape);
  f.frame();

  const auto expect_like_the_kit = [&](const RowFill& fill) {
    ASSERT_GT(fill.vertices, 0) << "no fill of the kit's colour under the pointer";
    EXPECT_GT(fill.vertices, 8) << "a square fill";
    EXPECT_NEAR(fill.bounds.height(), kit.bounds.height(), 1.5f);
  };
  f.click("Presets");
  f.frame();
  f.frame();
  ASSERT_TRUE(f.has("Save preset as\u2026"));
  const ui::Rect save_as = f.control("Save preset as\u2026");
  {
    SCOPED_TRACE("the Presets menu");
    expect_like_the_kit(rest_on({save_as.center().x, save_as.center().y}));
  }
  f.key(ui::key::Escape);
  f.frame();

  // A clip's menu, from a right-click on the clip lane: a command row, and the entry of the
  // Speed sub-menu, whose label starts where the others' do.
  const ui::Rect main = f.control("panel main");
  const ui::Vec2 clip{main.min.x + 80, main.min.y + 48 + 90};
  for (int i = 0; i < 2; ++i) f.frame({ui::ev::PointerMoved{clip}});
  f.frame({ui::ev::Button{1, true}});
  f.frame({ui::ev::Button{1, false}});
  f.frame();
  f.frame();
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_FALSE(g.OpenPopupStack.empty()) << "no menu on the right-click";
  std::optional<ui::Rect> split, speed;
  for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs()) {
    if (r.text == "Split here") split = r.rect;
    if (r.text.starts_with("Speed")) speed = r.rect;
  }
  ASSERT_TRUE(split && speed) << "no Split here or Speed entry";
  {
    SCOPED_TRACE("the clip's menu");
    expect_like_the_kit(rest_on({split->min.x + 4, split->center().y}));
    // The check rows' labels start 30 points into the row, which starts at the window's padding.
    const ImGuiWindow* menu = menu_at(split->center());
    ASSERT_TRUE(menu);
    EXPECT_NEAR(split->min.x - menu->Pos.x, ImGui::GetStyle().WindowPadding.x + 30, 2.0f);
    EXPECT_NEAR(speed->min.x, split->min.x, 1.0f);
  }
}

// The whole road on the editor's screen: the top bar's "Presets", "Save preset as…", a typed
// name and Enter save the look; the preset is listed, and picked from the menu of another
// project it gives that project the look while the project keeps its crop.
TEST_F(PresetsMenu, FlowSavesALookThatAnotherProjectTakes) {
  Opened o = editor("flow");
  ASSERT_TRUE(o.editor);
  o->project().config.cursor.size = 77;
  o->project().config.styles.background.color = "#204060";
  {
    EditorFrames f(o);
    f.frame();
    f.click("Presets");
    f.frame();  // the menu's first frame only measures it
    ASSERT_TRUE(f.has("Save preset as\u2026"));
    EXPECT_GE(f.control("Save preset as\u2026").width(), kPresetRowWidth);  // no preset yet, as wide as a row
    f.click("Save preset as\u2026");
    ASSERT_TRUE(o.panels->preset_dialog);
    f.frame();  // the field takes the focus
    f.key(ui::key::A, editor::testing::kCtrl);
    std::vector<ui::InputEvent> typed;
    for (char c : std::string("Flow look")) typed.push_back(ui::ev::Text{static_cast<char32_t>(c)});
    f.frame(std::move(typed));
    f.key(ui::key::Enter);
    written();
    f.frame();
    EXPECT_FALSE(o.panels->preset_dialog);
  }
  EXPECT_EQ(status(*o), "Saved preset Flow look");
  const auto listed = preset::list_presets(presets());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(preset::preset_name(listed[0]), "Flow look");

  Opened other = open_fixture("presets-flow-other", [](vl_project::Project& p) {
    p.config.crop.rect01 = {0.1, 0.2, 0.6, 0.7};
  });
  ASSERT_TRUE(other.editor);
  const vl_project::CropConfig crop = other->project().config.crop;
  {
    EditorFrames f(other);
    f.frame();
    f.click("Presets");
    ASSERT_TRUE(frames_until_control(f, "preset Flow look"));
    f.click("preset Flow look");
  }
  editor::testing::written(*other);
  EXPECT_EQ(status(*other), "Applied preset Flow look");
  EXPECT_EQ(other->project().config.cursor.size, 77);
  EXPECT_EQ(other->project().config.styles.background.color, "#204060");
  EXPECT_EQ(other->project().config.crop, crop);
  EXPECT_EQ(other->document.history.undo_steps().size(), 1u);
}

// A foreign preset whose settings do not read is listed, marked; choosing it changes nothing of
// the project and says why, where it used to put the default look over the project's.
TEST_F(PresetsMenu, AnUnreadablePresetIsMarkedAndNotApplied) {
  write_text(presets() / "Broken.roverirevezepreset" / "meta.json",
             R"({"json": {"name": "Broken", "projectConfig": {"audio": 1}}})");
  Opened o = editor("unreadable");
  ASSERT_TRUE(o.editor);
  o->project().config.cursor.size = 64;
  o->project().config.styles.background.color = "#102030";
  const vl_project::Project before = o->project();
  const std::string marked = "preset Broken (settings unreadable)";
  {
    EditorFrames f(o);
    f.frame();
    f.click("Presets");
    ASSERT_TRUE(frames_until_control(f, marked));
    EXPECT_FALSE(f.has("preset Broken"));
    f.click(marked);
  }
  EXPECT_EQ(status(*o), "Preset Broken was not applied: JSON error in " +
                            (presets() / "Broken.roverirevezepreset" / "meta.json").string() +
                            ": invalid type: integer `1`, expected struct AudioConfig");
  EXPECT_EQ(o->project(), before);
  EXPECT_TRUE(o->document.history.undo_steps().empty());
  EXPECT_FALSE(o->dirty);
}

// `draw` in a window of the X display for a few frames, written as a picture to look at.
void shoot(const fs::path& shot, ui::Vec2 size, std::function<void(ui::Context&)> draw) {
  editor::testing::shoot(shot, size, std::move(draw));
  EXPECT_TRUE(fs::exists(shot));
}

// The menu with three presets (one name too long for its row, one whose settings do not read),
// and the dialog saving a fourth in the editor's modal frame with a refusal under the name, each
// in a window of the X display.
TEST_F(PresetsMenu, AndDialogOnScreen) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  ScopedEnv x("DISPLAY", *display);
  Opened o = editor("screen");
  ASSERT_TRUE(o.editor);
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "Warm light"), "");
  ASSERT_EQ(confirm(*o, SaveAsPreset{}, "A preset whose name is far too long for one line"), "");
  write_text(presets() / "Broken.roverirevezepreset" / "meta.json", R"({"json": {"projectConfig": {"audio": 1}}})");
  const fs::path shots = home_.parent_path();
  PresetsListing listing;
  listing.presets = preset::list_presets(presets());  // as a read of the opening leaves it
  shoot(shots / "presets-menu.png", {300, 200}, [&](ui::Context& ctx) {
    ImGui::SetNextWindowPos(ImVec2(16, 16));
    ImGui::Begin("menu", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    presets_menu(ctx, o->view(), listing, o.panels->preset_dialog);
    ImGui::End();
  });
  o.panels->preset_dialog = DialogState{SaveAsPreset{}, "Warm light", "A preset called \u201cWarm light\u201d already exists.", false, std::nullopt};
  shoot(shots / "save-preset-dialog.png", {640, 400}, [&](ui::Context& ctx) { preset_dialog_shell(ctx, o->view(), o.panels->preset_dialog); });
  ASSERT_TRUE(o.panels->preset_dialog);
  EXPECT_TRUE(o.panels->preset_dialog->focus_requested);
}

}  // namespace
}  // namespace vorelle::presets_testing
