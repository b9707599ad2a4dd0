// The Camera Style view over fixture editors, drawn alone with injected input on its marked
// controls: the grade stored only while it differs from neutral, "Reset grade", the wheels'
// master reset, the Look chips and the LUT import, and the face-tracking rows with and
// without a detector.
#include "app/editor/panels/sidebar/grade_wheels.h"
#include "support/held_disk_writer.h"
#include "support/view_frames.h"
#include "ui/dialogs.h"
#include "vl_json/object_ops.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using vl_project::ColorGrade;

// A 2-point .cube: the identity table, with `tag` in its title so copies can be told apart.
void cam_style_write_cube(const fs::path& p, std::string_view tag) {
  // An ofstream does not create missing folders, so the parent is made first; without it the
  // stream would fail to open and the file would be missing with no error raised here. The stream
  // is a temporary, so it is flushed and closed when the statement ends, before a caller reads the
  // file.
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "TITLE \"" << tag << "\"\nLUT_3D_SIZE 2\n"
                   << "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
}
std::string cam_style_read(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, not as an error, so a check that some
  // text is absent says little unless the file is known to exist.
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A spring that stays where it is put: the view never moves the face window.
struct CamStyleStillSpring final : vl_session::face::Smoothing {
  double at = 0;
  void rest_on(double v) override { at = v; }
  double step(double, double) override { return at; }
};
vl_session::face::FaceTracker cam_style_tracker(bool with_detector) {
  // Left empty, the finder tells the tracker that there is no detector. Otherwise it is a detector
  // that reports no face for whatever picture it gets.
  std::optional<vl_session::face::FaceFinder> finder;
  if (with_detector)
    finder = [](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, bool) -> std::optional<vl_vision::FaceBox> {
      return std::nullopt;
    };
  // The tracker builds its springs through this factory. Each one starts at the initial value it
  // is given and, because step() ignores its arguments, stays there until rest_on() moves it.
  return vl_session::face::FaceTracker(std::move(finder), [](const vl_session::face::SpringSettings&, double initial) {
    auto s = std::make_unique<CamStyleStillSpring>();
    s->at = initial;
    return std::unique_ptr<vl_session::face::Smoothing>(std::move(s));
  });
}

// The shared assets hold one LUT, "Warm.cube"; the editor opens with a detector unless told.
struct CameraSection : ::testing::Test {
  // The folder is named after the running test, so tests do not share files. The initializer may
  // ask for the current test because googletest sets it before it constructs the fixture.
  fs::path root = vl_session::testing::scratch_dir(std::string("camera-section-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    // LUTs left by an earlier run of the same test would show up as extra Look chips, so the
    // folder is emptied before the one cube is written.
    fs::remove_all(root / "assets");
    cam_style_write_cube(root / "assets" / "luts" / "Warm.cube", "warm");
    ::setenv("VL_ASSETS", (root / "assets").c_str(), 1);
  }
  // The environment belongs to the whole process, so the variable has to go again or later tests
  // would look into this test's folder.
  void TearDown() override { ::unsetenv("VL_ASSETS"); }

  // Changes made by `edit` are part of the starting project and not an undo step, so the tests
  // count their steps from zero.
  Opened opened(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {},
                bool detector = true) {
    Opened o = open_inspector(name, edit);
    // A googletest ASSERT cannot be used in a function that returns a value. The setup is
    // therefore skipped when no editor opened, and each test asserts on o.editor itself.
    if (o.editor) {
      o->sidebar_section = SidebarSection::CameraStyle;
      o->session.face = cam_style_tracker(detector);
    }
    return o;
  }
  static std::size_t steps(Opened& o) { return o->document.history.undo_steps().size(); }
  static const std::optional<ColorGrade>& grade(Opened& o) { return o->project().config.camera.vl_color_grade; }
};

TEST_F(CameraSection, TheGradeIsStoredOnlyWhileItDiffersFromNeutral) {
  const auto rows = sidebar::camera_style_rows();
  vl_project::Config c;
  // With no grade stored, every row still reads a number, namely its neutral one. That is 0 for
  // the offsets but 1 for Contrast, 0.435 for Pivot and 50 for Saturation and Hue.
  for (const auto& [name, value] : std::vector<std::pair<std::string, double>>{
           {"Temperature", 0}, {"Tint", 0}, {"Contrast", 1}, {"Pivot", 0.435}, {"Color Boost", 0},
           {"Shadows", 0}, {"Highlights", 0}, {"Saturation", 50}, {"Hue", 50}})
    EXPECT_EQ(row(rows, name).number(c), value) << name;

  row(rows, "Saturation").set_number(c, 60);
  ASSERT_TRUE(c.camera.vl_color_grade);
  // Comparing with a default grade that has just the saturation changed shows that the write
  // created the grade and left its other fields neutral.
  ColorGrade want;
  want.saturation = 60;
  EXPECT_EQ(*c.camera.vl_color_grade, want);
  // 50 is the neutral saturation, so this write makes the whole grade neutral and the optional is
  // cleared instead of holding a neutral grade.
  row(rows, "Saturation").set_number(c, 50);
  EXPECT_FALSE(c.camera.vl_color_grade);

  // Kept keys are part of the grade: neutral numbers alone do not remove it.
  ColorGrade kept;
  kept.hue = 70;
  vl_json::object_insert(kept.extra, "vlFutureKnob", vl_json::Value("x"));
  c.camera.vl_color_grade = kept;
  row(rows, "Hue").set_number(c, 50);
  ASSERT_TRUE(c.camera.vl_color_grade);
  EXPECT_NE(vl_json::object_get(c.camera.vl_color_grade->extra, "vlFutureKnob"), nullptr);
  // Writing a wheel follows the same rule as the rows: the kept key alone is enough to hold the
  // grade in place.
  sidebar::write_wheel(c.camera, sidebar::COLOR_WHEELS[2], {0, 0, 0, 1});
  EXPECT_TRUE(c.camera.vl_color_grade);
}

TEST_F(CameraSection, ASliderResetBackToNeutralRemovesTheGradeInOneStep) {
  Opened o = opened("camera-saturation", [](vl_project::Project& p) {
    ColorGrade g;
    g.saturation = 60;
    p.config.camera.vl_color_grade = g;
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  // The reset puts 60 back to 50, and since nothing else differs from neutral, the grade goes with
  // it. Both belong to one step, so a single undo brings back the grade with its 60.
  v.click("Saturation Reset");
  EXPECT_FALSE(grade(o));
  EXPECT_EQ(steps(o), 1u);
  o->undo();
  ASSERT_TRUE(grade(o));
  EXPECT_EQ(grade(o)->saturation, 60);
}

TEST_F(CameraSection, ResetGradeDropsKeptKeysInOneStepAndIsDisabledWithoutAGrade) {
  ColorGrade kept;
  kept.temperature = 12;
  vl_json::object_insert(kept.extra, "vlFutureKnob", vl_json::Value("x"));
  Opened o = opened("camera-reset", [&kept](vl_project::Project& p) { p.config.camera.vl_color_grade = kept; });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  v.click("Reset grade");
  EXPECT_FALSE(grade(o));
  EXPECT_EQ(steps(o), 1u);
  v.click("Reset grade");  // disabled now: nothing to reset
  EXPECT_EQ(steps(o), 1u);
  o->undo();
  ASSERT_TRUE(grade(o));
  EXPECT_EQ(*grade(o), kept);

  // Neutral numbers with kept keys still count as a grade to throw away.
  o->project().config.camera.vl_color_grade->temperature = 0;
  // The temperature was zeroed directly in the project, leaving just the kept key. The button has
  // to depend on a grade being stored, not on its numbers differing from neutral.
  v.click("Reset grade");
  EXPECT_FALSE(grade(o));
}

TEST_F(CameraSection, ADoubleClickOnAMasterPutsItsNeutralValueBack) {
  Opened o = opened("camera-master", [](vl_project::Project& p) {
    ColorGrade g;
    // The fourth entry of a wheel is its master value. For gain 1 is neutral, so 1.3 is the one
    // thing that keeps this grade stored.
    g.gain[3] = 1.3;
    p.config.camera.vl_color_grade = g;
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  v.double_click("master Gain");
  v.frame();
  EXPECT_FALSE(grade(o)) << "gain back at 1 leaves a neutral grade";
  EXPECT_EQ(steps(o), 1u);
  // Typing after the double click changes nothing: it did not open the number for editing.
  v.type("3");
  v.frame();
  EXPECT_FALSE(grade(o));

  // A reset that changes nothing must neither create a neutral grade nor add an undo step, so the
  // count stays at the one from the Gain reset.
  v.double_click("master Lift");  // already neutral
  v.frame();
  EXPECT_FALSE(grade(o));
  EXPECT_EQ(steps(o), 1u);
}

// Ctrl and a click open the number for typing with the text it shows; a typed value is kept
// inside the master's range.
TEST_F(CameraSection, AMasterShowsTwoDecimalsAndATypedValueIsClamped) {
  Opened o = opened("camera-typed");
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  v.frame();
  const ui::Vec2 at = v.control("master Offset").center();
  // The pointer is placed on the control in a frame of its own. Ctrl then goes down ahead of the
  // button in the next frame, so the press is already a Ctrl click, and it is let go after the
  // button.
  v.frame({ui::ev::PointerMoved{at}});
  v.frame({ui::ev::Modifiers{.ctrl = true}, ui::ev::Button{0, true}});
  v.frame({ui::ev::Button{0, false}, ui::ev::Modifiers{}});
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  // The text is read from ImGui's internal state of the active text field, hence the include of
  // imgui_internal.h. 25 is the neutral Offset master, shown with two decimals.
  EXPECT_STREQ(ImGui::GetCurrentContext()->InputTextState.TextA.Data, "25.00");
  // The typed characters replace the opened text. 80 is then clamped to 75, the top of the range;
  // had they been appended, 25.0080 would lie inside the range and the check below would fail.
  for (const char c : std::string_view("80")) v.frame({ui::ev::Text{static_cast<char32_t>(c)}});
  v.frame({ui::ev::Key{ui::key::Enter, true}});
  v.frame({ui::ev::Key{ui::key::Enter, false}});
  v.frame();
  ASSERT_TRUE(grade(o));
  EXPECT_EQ(grade(o)->offset[3], 75);
  EXPECT_EQ(steps(o), 1u);
}

TEST_F(CameraSection, LookChipsListTheCatalogueThenAStrayNameAndChooseByWholeName) {
  Opened o = opened("camera-look", [](vl_project::Project& p) { p.config.camera.lut = "Film.CUBE"; });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  v.frame();
  // The catalogue chip drops the ".cube" of its file name, while the stray name is shown whole,
  // with its upper-case suffix.
  for (const char* chip : {"Look None", "Look Warm", "Look Film.CUBE", "Look intensity"})
    EXPECT_TRUE(v.has(chip)) << chip;
  EXPECT_LT(v.control("Look Warm").min.x, v.control("Look Film.CUBE").min.x) << "the stray name comes last";

  // Clicking the look that is already chosen is not an edit, so it adds no step.
  v.click("Look Film.CUBE");  // the marked chip
  EXPECT_EQ(steps(o), 0u);
  v.click("Look Warm");
  EXPECT_EQ(o->project().config.camera.lut, "Warm.cube");
  v.frame();
  EXPECT_FALSE(v.has("Look Film.CUBE")) << "a stray name goes once it is no longer chosen";
  v.click("Look None");
  EXPECT_FALSE(o->project().config.camera.lut);
  // One step for Warm and one for None; the first click on the marked chip does not count.
  EXPECT_EQ(steps(o), 2u);
  v.frame();
  EXPECT_FALSE(v.has("Look intensity"));
}

TEST_F(CameraSection, ImportCopiesTheCubeOverAnOlderOneAndAFailedCopyChangesNothing) {
  Opened o = opened("camera-import");
  ASSERT_TRUE(o.editor);
  // The package already has a Film.cube titled "old" and the picked file of the same name is
  // titled "new", so the title tells which of the two is in place.
  cam_style_write_cube(o.dir / "assets" / "Film.cube", "old");
  cam_style_write_cube(root / "picked" / "Film.cube", "new");
  ui::ScriptedDialogs dialogs;
  // The dialog gives its answers in order. The second path was never written, which makes the
  // second import fail while copying.
  dialogs.answers = {root / "picked" / "Film.cube", root / "picked" / "Missing.cube"};
  o->dialogs = &dialogs;
  ViewFrames v(*o, SidebarSection::CameraStyle);
  {
    // A disk that holds the copy holds none of the window, and the look names the file only
    // once it is in place.
    vorelle::testing::HeldDiskWriter held;
    v.click("Import .cube…");
    for (int i = 0; i < 3; ++i) v.frame();
    EXPECT_EQ(cam_style_read(o.dir / "assets" / "Film.cube").find("new"), std::string::npos) << "copied on the interface thread";
    EXPECT_FALSE(o->project().config.camera.lut);
    EXPECT_EQ(steps(o), 0u);
  }
  // With the block left, the disk writer is free again. The wait is needed because the look is set
  // once the copy is done, not at the click.
  written(*o);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  ASSERT_EQ(dialogs.asked[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filters[0].name, "3D LUT");
  EXPECT_EQ(dialogs.asked[0].filters[0].extensions, (std::vector<std::string>{"cube", "CUBE"}));
  EXPECT_EQ(o->project().config.camera.lut, "Film.cube");
  EXPECT_NE(cam_style_read(o.dir / "assets" / "Film.cube").find("new"), std::string::npos);
  EXPECT_EQ(steps(o), 1u);
  v.frame();
  EXPECT_TRUE(v.has("Look Film")) << "the imported name shows as a chip";

  v.click("Import .cube…");
  written(*o);
  // The failed copy keeps the look of the first import and adds no step to its one.
  EXPECT_EQ(o->project().config.camera.lut, "Film.cube");
  EXPECT_EQ(steps(o), 1u);
}

TEST_F(CameraSection, FramingFollowsTheSwitchAndIsStoredOnlyAwayFromOne) {
  const auto rows = sidebar::camera_style_rows();
  vl_project::Config c;
  // Zero, negative, NaN and infinite zooms cannot be used as framing, so the row reads each of
  // them as 1.
  for (const double stored : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
    c.camera.vl_face_tracking_zoom = stored;
    EXPECT_EQ(row(rows, "Framing").number(c), 1) << stored;
  }
  row(rows, "Framing").set_number(c, 1.5);
  EXPECT_EQ(c.camera.vl_face_tracking_zoom, 1.5);
  // A framing of 1 is stored as no value at all, in the same way as a neutral grade.
  row(rows, "Framing").set_number(c, 1);
  EXPECT_FALSE(c.camera.vl_face_tracking_zoom);

  Opened o = opened("camera-face");
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  v.frame();
  EXPECT_FALSE(v.has("Framing"));
  v.click("Follow my face");
  EXPECT_TRUE(o->project().config.camera.enable_face_tracking);
  EXPECT_TRUE(v.has("Framing")) << "shown in the frame of the click";
  EXPECT_EQ(steps(o), 1u);
}

TEST_F(CameraSection, WithoutADetectorTheFaceRowShowsTheStoredStateAndCannotChange) {
  Opened o = opened("camera-no-detector", [](vl_project::Project& p) { p.config.camera.enable_face_tracking = true; },
                    false);
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::CameraStyle);
  // The click lands on a disabled row, so tracking stays on as stored. Framing stays hidden as
  // well, although the switch is on, because its row needs a detector too.
  v.click("Follow my face");
  v.frame();
  EXPECT_TRUE(o->project().config.camera.enable_face_tracking);
  EXPECT_EQ(steps(o), 0u);
  EXPECT_FALSE(v.has("Framing"));
}

}  // namespace
}  // namespace vorelle::editor
