// The editor on a disk whose writes stall, as a user meets it: the program's own window under a
// virtual display, its home and the project on a loop-mounted disk the test freezes. An edit's
// automatic save, an export's save, a quit's save, a rename with its undo and redo and a move to
// the Trash each wait on the disk while the window draws and answers; after the thaw the package
// holds the edit under its name, the export runs, the quit ends.
#include "export_fixture.h"
#include "jobs/export_screen_shapes.h"
#include "loop_disk.h"
#include "support/disk_waits.h"
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include "app/base/prefs.h"
#include "vl_core/testing/proc_files.h"
#include "vl_export/export_chapters.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace vorelle::editor {
namespace {

using namespace vorelle::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a window that answers may take to show a click: far beyond its pace, so that only a
// window that never answers meets it.
constexpr auto kAnswersWithin = 60s;
// The title bar's row, and the top bar's "Move project to Trash" in it, in window pixels.
constexpr int kTitleY = 28, kTrashX = 69;

// The timeline's playhead in a shot: the column of the lower part of the window with the most
// pixels of the playhead's colour (the line runs down the lanes), and the top of its marker.
struct Playhead {
  int x, top;
};
std::optional<Playhead> find_playhead(const vl::RgbaImage& img) {
  const int w = int(img.width), h = int(img.height);
  if (w == 0) return std::nullopt;
  std::optional<Playhead> best;
  int most = 40;
  for (int x = 0; x < w; ++x) {
    int n = 0, top = -1;
    for (int y = int(h * 0.55f); y < h; ++y)
      for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT})
        if (near_color(&img.pixels[(std::size_t(y) * w + x) * 4], palette->colors[22])) {
          ++n;
          if (top < 0) top = y;
          break;
        }
    if (n > most) {
      most = n;
      best = Playhead{x, top};
    }
  }
  return best;
}

std::size_t slices_in(const fs::path& package) {
  auto opened = vl_project::open_package(package);
  return opened ? opened->project.scenes.front().slices.size() : 0;
}

// The program on a two-second project on a disk of the test's own, its window found, the
// timeline's ends known (the playhead at the start, then clicked past the end).
struct FrozenDiskEditor {
  fs::path dir, package;
  std::optional<vl_capture::testing::LoopDisk> disk;
  std::unique_ptr<EditorOnScreen> on;
  std::string display;
  Playhead start{}, end{};
  std::size_t slices_before = 0;

  // The disk thaws before the program is killed: a process held by a frozen disk dies only
  // once the disk lets its write go.
  ~FrozenDiskEditor() {
    if (disk) (void)disk->thaw();
  }

  // False, with the test failed or skipped, when any of it cannot be had.
  bool start_up(const std::string& name, std::vector<std::string> extra = {}) {
    const auto shown = virtual_display();
    if (!shown) {
      ADD_FAILURE() << "no Xvfb";
      return false;
    }
    display = *shown;
    dir = fs::path(VL_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto made_disk = vl_capture::testing::LoopDisk::make(dir, 256);
    if (!made_disk) {
      ADD_FAILURE() << made_disk.error();
      return false;
    }
    disk.emplace(std::move(*made_disk));
    const fs::path made = vl_export::testing::two_second_package(name + "-package");
    package = disk->folder() / "projects" / "Demo.vorelle";
    fs::create_directories(package.parent_path());
    fs::copy(made, package, fs::copy_options::recursive);
    fs::remove_all(made);
    slices_before = slices_in(package);
    on = start_editor_on_screen(display, disk->folder(), package, std::move(extra));
    if (!on) return false;
    if (!eventually([&] { return (found = find_playhead(on->screen.shot())).has_value(); })) {
      ADD_FAILURE() << "no playhead on the timeline";
      return false;
    }
    start = *found;
    // Past the end (left of the sidebar): the playhead stops at the timeline's end.
    click_ruler(int(on->screen.bounds().width) - 500);
    if (!eventually([&] { return (found = find_playhead(on->screen.shot())) && found->x > start.x + 100; })) {
      ADD_FAILURE() << "a click on the ruler did not move the playhead";
      return false;
    }
    end = *found;
    return true;
  }
  // A click on the ruler, above the playhead's marker.
  void click_ruler(int x) const {
    xdotool({"mousemove", on->screen.x(x), on->screen.y(start.top - 8), "sleep", "0.3", "mousedown", "1", "sleep", "0.3",
             "mouseup", "1"});
  }
  int at(double fraction) const { return start.x + int((end.x - start.x) * fraction); }
  // The playhead drawn within 3 px of `x`.
  bool playhead_at(int x, std::chrono::seconds limit = kAnswersWithin) {
    return eventually([&] { return (found = find_playhead(on->screen.shot())) && std::abs(found->x - x) <= 3; }, limit);
  }
  void press(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"mousemove", on->screen.x(at(0.5)), on->screen.y(start.top - 120), "sleep", "0.3"};
    for (const auto& k : keys) args.insert(args.end(), {"keydown", k});
    args.insert(args.end(), {"sleep", "0.3"});
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) args.insert(args.end(), {"keyup", *k});
    xdotool(args);
  }
  // A split at the middle, by its key: the automatic save follows 1.5 s later.
  void split_in_the_middle() {
    click_ruler(at(0.5));
    ASSERT_TRUE(playhead_at(at(0.5)));
    press({"s"});
  }
  std::optional<Playhead> found;
};

TEST(FrozenDiskOnScreen, TheRulerMovesThePlayheadWhileTheSaveOfAnEditWaits) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-edit"));
  ASSERT_TRUE(ed.disk->freeze());
  ASSERT_NO_FATAL_FAILURE(ed.split_in_the_middle());
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the save never reached the disk";
  for (const double fraction : {0.2, 0.8, 0.35, 0.65}) {
    ed.click_ruler(ed.at(fraction));
    EXPECT_TRUE(ed.playhead_at(ed.at(fraction)))
        << "a click at " << fraction << " of the ruler did not move the playhead; it stands at "
        << (ed.found ? std::to_string(ed.found->x) : std::string("no place")) << " (" << ed.start.x << " to " << ed.end.x
        << ")";
  }
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "saving.png");
  EXPECT_TRUE(waits_on_disk(ed.on->child.pid())) << "the save ended on a frozen disk";
  EXPECT_EQ(slices_in(ed.package), ed.slices_before);
  ASSERT_TRUE(ed.disk->thaw());
  EXPECT_TRUE(eventually([&] { return slices_in(ed.package) == ed.slices_before + 1; })) << "the split never reached the package";
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "saved.png");
}

TEST(FrozenDiskOnScreen, AnExportStartsAfterItsSaveIsWrittenAndTheWindowAnswersMeanwhile) {
  const fs::path outside = fs::path(VL_TEST_TMP) / "frozen-disk-export-tools";
  fs::remove_all(outside);
  fs::create_directories(outside);
  // The export's encoder (the ffmpeg reading frames from its standard input) says when it starts.
  const fs::path wrapper = outside / "ffmpeg", started = outside / "encoder-started";
  std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in *\"-i pipe:0\"*) touch '" << started.string()
                         << "';;\nesac\nexec ffmpeg \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-export", {"VL_FFMPEG=" + wrapper.string()}));
  ASSERT_TRUE(ed.disk->freeze());

  // Ctrl+E until the settings show their Export button, then Export: the busy screen, its
  // save held by the disk.
  std::optional<Blob> button;
  for (int attempt = 0; attempt < 20 && !button; ++attempt) {
    ed.press({"ctrl", "e"});
    eventually([&] { return (button = lowest_button(ed.on->screen.shot())).has_value(); }, 10s);
  }
  ASSERT_TRUE(button) << "no settings screen";
  ASSERT_TRUE(ed.on->screen.wait_for([&](const vl::RgbaImage& img) { return (button = lowest_button(img)).has_value(); },
                                     ed.dir / "export-settings.png"));
  ed.on->screen.click(*button);
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the export's save never reached the disk";
  vl::RgbaImage busy, before;
  ASSERT_TRUE(eventually([&] {
    before = std::exchange(busy, ed.on->screen.shot());
    return busy.width > 0 && busy == before;
  }));
  ed.on->screen.save(busy, ed.dir / "export-saving.png");
  EXPECT_FALSE(fs::exists(started)) << "the export started before its save was written";

  // The window answers: a close asks whether to leave the export, and Escape keeps it going.
  ASSERT_TRUE(ed.on->screen.ask_to_close(ed.display));
  vl::RgbaImage question;
  ASSERT_TRUE(eventually([&] { return (question = ed.on->screen.shot()).width > 0 && question != busy; }, kAnswersWithin))
      << "the window never answered";
  ASSERT_TRUE(eventually([&] {
    before = std::exchange(question, ed.on->screen.shot());
    return question == before;
  }));
  ed.on->screen.save(question, ed.dir / "export-question.png");
  xdotool({"key", "Escape"});
  EXPECT_TRUE(eventually([&] { return ed.on->screen.shot() != question; }, kAnswersWithin)) << "the question stayed";
  EXPECT_FALSE(fs::exists(started));

  ASSERT_TRUE(ed.disk->thaw());
  EXPECT_TRUE(eventually([&] { return fs::exists(started); })) << "the export never started after the thaw";
  const fs::path out = ed.disk->folder() / "home" / "Vorelle Projects" / "Demo.mp4";
  EXPECT_TRUE(eventually([&] { return fs::exists(vl_export::details_path(out)); })) << "the export never ended";
}

TEST(FrozenDiskOnScreen, AQuitWaitsForTheWriteInFlightAndEndsOnceItIsWritten) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-quit"));
  ASSERT_TRUE(ed.disk->freeze());
  ASSERT_NO_FATAL_FAILURE(ed.split_in_the_middle());
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the save never reached the disk";
  vl::RgbaImage editing, before;
  ASSERT_TRUE(eventually([&] {
    before = std::exchange(editing, ed.on->screen.shot());
    return editing.width > 0 && editing == before;
  }));
  ed.press({"ctrl", "q"});
  // The window answers: the question of the write in flight, and the program still there.
  EXPECT_TRUE(eventually([&] { return ed.on->screen.shot() != editing; }, kAnswersWithin)) << "the window never answered";
  vl::RgbaImage asking;
  ASSERT_TRUE(eventually([&] {
    before = std::exchange(asking, ed.on->screen.shot());
    return asking.width > 0 && asking == before;
  }));
  ed.on->screen.save(asking, ed.dir / "quit-waiting.png");
  auto still = ed.on->child.try_wait();
  ASSERT_TRUE(still);
  EXPECT_FALSE(*still) << "the program quit with its write held by the disk";
  EXPECT_EQ(slices_in(ed.package), ed.slices_before);

  ASSERT_TRUE(ed.disk->thaw());
  std::optional<std::uint32_t> code;
  EXPECT_TRUE(eventually([&] {
    auto done = ed.on->child.try_wait();
    if (done && *done) code = **done;
    return code.has_value();
  })) << "the program did not quit once its write was done";
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(slices_in(ed.package), ed.slices_before + 1) << "the split was lost";
}

// The Recent list of the program's preferences as the file holds it.
std::vector<fs::path> recent_in(const FrozenDiskEditor& ed) {
  return base::prefs::load_from(ed.disk->folder() / "config" / "vorelle" / "prefs.json").recent;
}
bool lists(const std::vector<fs::path>& recent, const fs::path& folder) {
  return std::find(recent.begin(), recent.end(), folder) != recent.end();
}

// The project's name, typed over the old one in the title bar, and Enter.
void type_name(const FrozenDiskEditor& ed, const std::string& name) {
  const int middle = int(ed.on->screen.bounds().width) / 2;
  xdotool({"mousemove", ed.on->screen.x(middle), ed.on->screen.y(kTitleY), "sleep", "0.3", "mousedown", "1", "sleep", "0.3",
           "mouseup", "1", "sleep", "0.5", "keydown", "ctrl", "keydown", "a", "sleep", "0.2", "keyup", "a", "keyup", "ctrl",
           "sleep", "0.2"});
  xdotool({"type", "--delay", "80", name});  // `type` takes every word after it as text
  xdotool({"sleep", "0.3", "keydown", "Return", "sleep", "0.3", "keyup", "Return"});
}

TEST(FrozenDiskOnScreen, ARenameWaitsOnTheDiskWhileTheRulerAnswersAndEndsUnderTheNewName) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-rename"));
  const fs::path renamed = ed.package.parent_path() / "Renamed.vorelle";
  ASSERT_TRUE(ed.on->screen.wait_until_at_rest());
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "before-rename.png");
  ASSERT_TRUE(ed.disk->freeze());
  ASSERT_NO_FATAL_FAILURE(type_name(ed, "Renamed"));
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the rename never reached the disk";
  for (const double fraction : {0.2, 0.8}) {
    ed.click_ruler(ed.at(fraction));
    EXPECT_TRUE(ed.playhead_at(ed.at(fraction))) << "a click at " << fraction << " of the ruler did not move the playhead";
  }
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "renaming.png");
  EXPECT_TRUE(waits_on_disk(ed.on->child.pid())) << "the rename ended on a frozen disk";
  EXPECT_TRUE(fs::exists(ed.package));
  EXPECT_FALSE(fs::exists(renamed));

  ASSERT_TRUE(ed.disk->thaw());
  EXPECT_TRUE(eventually([&] {
    auto opened = vl_project::open_package(renamed);
    return opened && opened->project.name == "Renamed";
  })) << "the package never held the new name in its new folder";
  EXPECT_FALSE(fs::exists(ed.package));
  std::vector<fs::path> recent;
  EXPECT_TRUE(eventually([&] {
    recent = recent_in(ed);
    return lists(recent, renamed) && !lists(recent, ed.package);
  })) << "Recent does not list the renamed project alone: " << ::testing::PrintToString(recent);
  // Still open under the new name: an edit reaches the renamed package.
  ASSERT_NO_FATAL_FAILURE(ed.split_in_the_middle());
  EXPECT_TRUE(eventually([&] { return slices_in(renamed) == ed.slices_before + 1; })) << "the edit never reached the renamed package";
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "renamed.png");
}

// The project's name in `package` as its file holds it; empty when it does not open.
std::string name_in(const fs::path& package) {
  auto opened = vl_project::open_package(package);
  return opened ? opened->project.name : std::string();
}

// The undo and the redo of a rename move the folder back and forth: each waits on the frozen
// disk while the ruler answers, and ends with the folder under its name once the disk thaws.
TEST(FrozenDiskOnScreen, TheUndoAndTheRedoOfARenameWaitOnTheDiskWhileTheRulerAnswers) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-rename-undo"));
  const fs::path renamed = ed.package.parent_path() / "Renamed.vorelle";
  const std::string first_name = name_in(ed.package);
  ASSERT_NO_FATAL_FAILURE(type_name(ed, "Renamed"));
  ASSERT_TRUE(eventually([&] { return name_in(renamed) == "Renamed"; })) << "the rename never reached the disk";
  struct Step {
    std::vector<std::string> keys;
    fs::path from, to;
    std::string name;
  };
  const Step steps[] = {{{"ctrl", "z"}, renamed, ed.package, first_name}, {{"ctrl", "shift", "z"}, ed.package, renamed, "Renamed"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(ed.on->screen.wait_until_at_rest());
    ASSERT_TRUE(ed.disk->freeze());
    ed.press(step.keys);
    ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the move never reached the disk";
    for (const double fraction : {0.2, 0.8}) {
      ed.click_ruler(ed.at(fraction));
      EXPECT_TRUE(ed.playhead_at(ed.at(fraction))) << "a click at " << fraction << " of the ruler did not move the playhead";
    }
    EXPECT_FALSE(interface_waits_on_disk(ed.on->child.pid())) << "the interface thread waits on the disk";
    ed.on->screen.save(ed.on->screen.shot(), ed.dir / ("moving-to-" + step.to.stem().string() + ".png"));
    EXPECT_TRUE(waits_on_disk(ed.on->child.pid())) << "the move ended on a frozen disk";
    EXPECT_TRUE(fs::exists(step.from));
    EXPECT_FALSE(fs::exists(step.to));
    ASSERT_TRUE(ed.disk->thaw());
    EXPECT_TRUE(eventually([&] { return name_in(step.to) == step.name; }))
        << "the package never held the name " << step.name << " in its folder";
    EXPECT_FALSE(fs::exists(step.from));
  }
  // Still open where the redo left it: an edit reaches the renamed package.
  ASSERT_NO_FATAL_FAILURE(ed.split_in_the_middle());
  EXPECT_TRUE(eventually([&] { return slices_in(renamed) == ed.slices_before + 1; })) << "the edit never reached the renamed package";
}

TEST(FrozenDiskOnScreen, AMoveToTheTrashWaitsOnTheDiskWhileTheStartBarShowsAndTellsItsEnd) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-trash"));
  ASSERT_TRUE(ed.on->screen.wait_until_at_rest());
  ASSERT_TRUE(ed.disk->freeze());
  xdotool({"mousemove", ed.on->screen.x(kTrashX), ed.on->screen.y(kTitleY), "sleep", "0.3", "mousedown", "1", "sleep",
           "0.3", "mouseup", "1"});
  std::optional<Blob> button;
  vl::RgbaImage question;
  ASSERT_TRUE(ed.on->screen.wait_for(
      [&](const vl::RgbaImage& img) { return (button = lowest_button(question = img)).has_value(); },
      ed.dir / "trash-question.png"));
  ed.on->screen.click(*button);
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the move never reached the disk";
  // The window answers: the editor gives way to the start bar, and the interface comes to rest.
  EXPECT_TRUE(eventually([&] { return ed.on->screen.shot() != question; }, kAnswersWithin)) << "the question stayed";
  EXPECT_FALSE(interface_waits_on_disk(ed.on->child.pid())) << "the interface thread waits on the disk";
  ed.on->screen.save(ed.on->screen.shot(), ed.dir / "trashing.png");
  EXPECT_TRUE(waits_on_disk(ed.on->child.pid())) << "the move ended on a frozen disk";
  EXPECT_TRUE(fs::exists(ed.package));

  ASSERT_TRUE(ed.disk->thaw());
  EXPECT_TRUE(eventually([&] { return !fs::exists(ed.package); })) << "the project never left its folder";
  EXPECT_TRUE(fs::exists(ed.disk->folder() / "data" / "Trash" / "files" / "Demo.vorelle"));
  EXPECT_TRUE(fs::exists(ed.disk->folder() / "data" / "Trash" / "info" / "Demo.vorelle.trashinfo"));
  EXPECT_TRUE(eventually([&] { return !lists(recent_in(ed), ed.package); })) << "Recent still lists the trashed project";
}

// Where the editor draws the Presets button, its "Save preset as…" and the dialog's Save, from
// its layout at `size` drawn headless.
struct PresetPlaces {
  ui::Rect presets, save_as, save;
};
PresetPlaces preset_places(ui::Vec2 size) {
  PresetPlaces at;
  testing::Opened o = testing::open_fixture("frozen-disk-preset-layout");
  if (!o.editor) {
    ADD_FAILURE() << "the fixture did not open";
    return at;
  }
  testing::EditorFrames f(o, size);
  f.frame();
  f.frame();
  at.presets = f.control("Presets");
  f.click("Presets");
  for (int i = 0; i < 10 && !f.has("Save preset as\u2026"); ++i) f.frame();
  at.save_as = f.control("Save preset as\u2026");
  f.click("Save preset as\u2026");
  for (int i = 0; i < 10 && !f.has("preset dialog Save"); ++i) f.frame();
  for (int i = 0; i < 4; ++i) f.frame();  // the modal takes its size, then its place
  at.save = f.control("preset dialog Save");
  o.panels->preset_dialog.reset();
  return at;
}

// The dialog shows in `img`: the place of its Save button differs from `editing`, the editor
// shot without it (the pointer may rest on the button, which then is not drawn in the accent).
bool dialog_shows(const vl::RgbaImage& img, const vl::RgbaImage& editing, ui::Rect save) {
  if (img.width != editing.width || img.height != editing.height) return true;
  int differ = 0;
  for (int y = int(save.min.y) + 2; y < int(save.max.y) - 2; ++y)
    for (int x = int(save.min.x) + 2; x < int(save.max.x) - 2; ++x) {
      if (x < 0 || y < 0 || x >= int(img.width) || y >= int(img.height)) continue;
      const std::size_t at = (std::size_t(y) * img.width + std::size_t(x)) * 4;
      if (std::abs(img.pixels[at] - editing.pixels[at]) > 8 || std::abs(img.pixels[at + 1] - editing.pixels[at + 1]) > 8 ||
          std::abs(img.pixels[at + 2] - editing.pixels[at + 2]) > 8)
        ++differ;
    }
  return differ > 20;
}

// "Save preset as" confirmed on a frozen disk: the dialog stays, drawn and answering, while the
// disk holds its write; at the thaw it goes with no pointer move or key after it. The window
// paints only when a frame is asked for: a write whose end asks for none left it drawn.
TEST(FrozenDiskOnScreen, SavePresetAsStaysWhileTheDiskHoldsItAndGoesAtTheThawWithoutInput) {
  FrozenDiskEditor ed;
  ASSERT_TRUE(ed.start_up("frozen-disk-preset"));
  OnScreen& screen = ed.on->screen;
  const PresetPlaces at = preset_places({float(screen.bounds().width), float(screen.bounds().height)});
  const auto blob = [](ui::Rect r) { return Blob{int(r.min.x), int(r.min.y), int(r.max.x), int(r.max.y)}; };
  ASSERT_TRUE(screen.wait_until_at_rest());
  const vl::RgbaImage editing = screen.shot();
  screen.click(blob(at.presets));
  ASSERT_TRUE(screen.wait_until_at_rest());
  screen.click(blob(at.save_as));
  ASSERT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return dialog_shows(img, editing, at.save); },
                              ed.dir / "preset-dialog.png"))
      << "no dialog after Save preset as";
  ASSERT_TRUE(ed.disk->freeze());
  screen.click(blob(at.save));
  ASSERT_TRUE(eventually([&] { return waits_on_disk(ed.on->child.pid()); })) << "the preset's write never reached the disk";
  ASSERT_TRUE(screen.wait_until_at_rest());
  const vl::RgbaImage confirmed = screen.shot();
  EXPECT_TRUE(dialog_shows(confirmed, editing, at.save)) << "the dialog went while its write was held";
  // A second on, the dialog says the disk holds its write ("Saving…" under the name).
  vl::RgbaImage saving;
  EXPECT_TRUE(eventually([&] { return (saving = screen.shot()).width > 0 && saving != confirmed; }, kAnswersWithin))
      << "the held write is not told";
  EXPECT_TRUE(dialog_shows(saving, editing, at.save));
  EXPECT_FALSE(interface_waits_on_disk(ed.on->child.pid())) << "the interface thread waits on the disk";
  screen.save(saving, ed.dir / "preset-saving.png");

  ASSERT_TRUE(ed.disk->thaw());
  const fs::path presets = ed.disk->folder() / "home" / "Documents" / "Vorelle Presets";
  ASSERT_TRUE(eventually([&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(presets, ec))
      if (fs::exists(entry.path() / "meta.json")) return true;
    return false;
  })) << "the preset was never written";
  // No input from here on: the dialog goes by itself.
  EXPECT_TRUE(eventually([&] { return !dialog_shows(screen.shot(), editing, at.save); }, kAnswersWithin))
      << "the dialog stayed after its write ended";
  screen.save(screen.shot(), ed.dir / "preset-saved.png");
}

}  // namespace
}  // namespace vorelle::editor
