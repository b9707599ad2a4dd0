// The sidebar's pieces that draw more than rows: the cursor style tiles, the chapter list with
// its YouTube text, the colour-grade wheels, and the background's swatches, wallpapers and
// shadow sliders.

#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/cursor_style_picker.h"
#include "app/editor/panels/sidebar/grade_wheels.h"
#include "support/drawn_triangles.h"
#include "support/layer_fixture.h"
#include "support/view_frames.h"
#include "ui/clipboard.h"
#include "vl_engine/chapters.h"
#include "vl_project/chapters.h"
#include "ui/input.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorelle::editor {
namespace {
using namespace testing;
using vl_project::Config;
using vl_project::GradientStop;

// Draws single pieces of the sidebar, or a whole section's view, in headless frames and clicks,
// drags and types into them by control name or rectangle. The outcome is read from the project,
// the selection, the clipboard and the triangles drawn, and the undo history is counted to show
// what makes up one step. Pure helpers for times, colours and wheel positions are checked directly
// with worked numbers. Tests that write to the project directly bypass the history, so their step
// counts cover only what was done through the controls.
TEST(CursorPicker, PreviewsAreEncodedOnceAndAMissingArrowStillReportsItsTile) {
  ui::ImageCache images;
  std::optional<std::string> clicked;
  std::vector<ui::Rect> rects;
  vorelle::testing::KitFrames f({430, 300});
  f.body = [&](ui::Context& ctx) {
    rects.clear();
    // The folder does not exist, so the recording's own arrow cannot be loaded for the first tile.
    sidebar::cursor_style_picker(ctx, images, std::filesystem::path(VL_TEST_TMP) / "no-such-recording" / "cursors" /
                                                  "arrow.png",
                                 5, clicked, &rects);
  };
  f.frame();
  f.frame();
  // Two frames were drawn, yet there are five entries and not ten: the second frame reuses what
  // the first one encoded.
  EXPECT_EQ(images.bytes_count(), 5u);
  for (const std::string_view id : {"macos", "light", "pixel", "dot", "touch"})
    EXPECT_TRUE(images.has_bytes(sidebar::cursor_set_address(id))) << id;
  EXPECT_FALSE(images.has_bytes(sidebar::cursor_set_address("macos-tahoe")));
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_EQ(rects[0].width(), 72);
  EXPECT_EQ(rects[0].height(), 66);
  EXPECT_EQ(rects[1].min.x - rects[0].max.x, 8);

  f.click(rects[0].center());
  EXPECT_EQ(clicked, "macos-tahoe");
  // Cleared so that the next check can only pass on a report from the second click.
  clicked.reset();
  f.click(rects[5].center());  // the selected tile reports too
  EXPECT_EQ(clicked, "touch");
  EXPECT_EQ(images.bytes_count(), 5u);
}

TEST(CursorPicker, PicturesFitTheirSquareCentred) {
  // The longer side decides the scale: 28 / 48 = 0.583, so the width is 32 × 0.583 = 18.667 and
  // the height fills the square.
  const ui::Rect r = sidebar::fit_in_square({100, 50}, 28, {32, 48});
  EXPECT_NEAR(r.width(), 18.667, 0.001);
  EXPECT_NEAR(r.height(), 28, 0.001);
  EXPECT_NEAR(r.center().x, 100, 0.001);
  EXPECT_NEAR(r.center().y, 50, 0.001);
  // Counted as 1 × 1, the empty picture scales to the full 28 and no division by zero arises.
  const ui::Rect empty = sidebar::fit_in_square({0, 0}, 28, {0, 0});  // sides count as at least 1
  EXPECT_NEAR(empty.width(), 28, 0.001);
}

// Intro at 0, Setup at 0.9 s, Demo at 2 s on the fixture's 3 s timeline, and one chapter at a
// recording moment the slices leave out.
void chapters_project(vl_project::Project& p) {
  std::vector<vl_project::Chapter> list;
  for (const auto& [id, ms, title] : std::initializer_list<std::tuple<const char*, double, const char*>>{
           {"c1", 0, "Intro"}, {"c2", 900, "Setup"}, {"c3", 2000, "Demo"}, {"c4", 9000, "Outro"}}) {
    vl_project::Chapter c;
    c.id = id;
    c.source_ms = ms;
    c.title = title;
    list.push_back(c);
  }
  vl_project::tracks::write_chapters(p.scenes.front(), list);
}

TEST(ChaptersView, RowsHiddenCountAndCopyForYouTube) {
  Opened o = open_inspector("chapters-view", chapters_project);
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  ViewFrames f(e, SidebarSection::Chapters);
  f.frame();
  EXPECT_TRUE(f.has("chapter title Intro"));
  EXPECT_TRUE(f.has("chapter title Demo"));
  // The hidden chapter has no row and shows up only in the count below.
  EXPECT_FALSE(f.has("chapter title Outro"));
  EXPECT_TRUE(f.has("1 more chapter is inside a cut and left out until that part is restored."));
  // Setup runs from 0.9 s to 2 s, which is 1.1 s.
  EXPECT_TRUE(f.has("\u201CSetup\u201D is shorter than 10 s; YouTube needs every chapter to be at least that long."));

  f.click("Copy YouTube chapters");
  // Times are cut to whole seconds, not rounded: Setup at 900 ms is listed at 00:00 like Intro.
  // The hidden chapter is not copied.
  EXPECT_EQ(ui::clipboard_text(), "00:00 Intro\n00:00 Setup\n00:02 Demo");
  ASSERT_TRUE(e.status);
  EXPECT_EQ(e.status->text, "Copied the chapters for YouTube");

  f.click("chapter time Demo");
  EXPECT_EQ(e.document.selection.chapter, "c3");
  EXPECT_EQ(e.playhead, 2000);
  // Choosing a chapter moves the selection and the playhead, neither of which belongs in the undo
  // history.
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  f.click("chapter remove Setup");
  // Three of four remain because the hidden Outro is still stored; removing a visible row must not
  // lose it.
  EXPECT_EQ(vl_project::tracks::read_chapters(e.project().scenes.front()).size(), 3u);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
}

// A whole new word typed into a title is one undo step, made when the field lets go; a layer
// item's text fields drawn in the same frames, without the focus, leave the spell running.
TEST(ChaptersView, TypingATitleIsOneUndoStep) {
  for (const bool with_item : {false, true}) {
    SCOPED_TRACE(with_item ? "a text item selected" : "nothing selected");
    Opened o = open_inspector(with_item ? "chapters-typing-item" : "chapters-typing", [](vl_project::Project& p) {
      chapters_project(p);
      // Written after the chapters, which have to survive this call: the test goes on to click the
      // Intro row.
      vl_project::tracks::write_tracks(p.scenes.front(), {text_track({title_item("t", 0, 2000, "Hello")})});
    });
    ASSERT_TRUE(o.editor);
    Editor& e = *o;
    if (with_item) e.document.selection.item = selected::LayerItem{"t"};
    ViewFrames f(e, SidebarSection::Chapters);
    f.click("chapter title Intro");
    EXPECT_EQ(e.document.selection.chapter, "c1");
    f.type("Go");
    // Reads the project afresh at each call, so the same helper shows the titles while typing and
    // after the undo.
    const auto titles = [&] {
      std::vector<std::string> out;
      for (const auto& c : vl_project::tracks::read_chapters(e.project().scenes.front())) out.push_back(c.title);
      return out;
    };
    EXPECT_EQ(titles().front(), "IntroGo");
    // The project already holds the new title while the history is still empty; the step is added
    // only when the field loses the focus.
    EXPECT_TRUE(e.document.history.undo_steps().empty());
    EXPECT_TRUE(e.dirty);
    f.click_at({420, 1590});  // away from every field
    f.frame();
    EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
    // A snapshot still held here would mean the spell of typing had not been closed.
    EXPECT_FALSE(e.gesture_snapshots.typing.held());
    e.undo();
    EXPECT_EQ(titles().front(), "Intro");
  }
}

// Escape leaves a field as a click elsewhere does: what was typed stays (the preview showed it
// already), the field lets go of the keyboard and the spell of typing ends as one undo step.
TEST(SidebarTextFields, EscapeLeavesTheFieldAndKeepsWhatWasTyped) {
  // Each field is read through a plain function taking the editor, since every pass of the loop
  // opens a new one and nothing may be captured from an earlier pass.
  struct Field {
    const char* control;
    std::string (*text)(const Editor&);
    const char* before;
  };
  const Field fields[] = {
      {"Words", [](const Editor& e) { return item_of(e, "t").text->content; }, "Hello"},
      {"chapter title Intro",
       [](const Editor& e) { return vl_project::tracks::read_chapters(e.project().scenes.front()).front().title; },
       "Intro"},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.control);
    // The first letter of the starting text tells the two passes apart: "Hello" gives the words
    // project, "Intro" the chapter one.
    Opened o = open_inspector(std::string("escape-keeps-") + (field.before[0] == 'H' ? "words" : "chapter"),
                              [](vl_project::Project& p) {
                                chapters_project(p);
                                vl_project::tracks::write_tracks(p.scenes.front(),
                                                                 {text_track({title_item("t", 0, 2000, "Hello")})});
                              });
    ASSERT_TRUE(o.editor);
    Editor& e = *o;
    // Selected in both passes, so the item's text field and the chapter titles are drawn in the
    // same view and Escape is tried with the other field present.
    e.document.selection.item = selected::LayerItem{"t"};
    ViewFrames f(e, SidebarSection::Chapters);
    f.click(field.control);
    f.type("Go");
    f.frame();
    // Shows that the field really has the keyboard; without this, the check after Escape would
    // also pass for a field that was never entered.
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    ASSERT_EQ(field.text(e), std::string(field.before) + "Go");
    f.frame({ui::ev::Key{ui::key::Escape, true}});
    f.frame({ui::ev::Key{ui::key::Escape, false}});
    f.frame();
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);
    // ImGui's own text input puts the old text back on Escape, so keeping the typed text is
    // behaviour the sidebar has to secure itself.
    EXPECT_EQ(field.text(e), std::string(field.before) + "Go");
    f.frame();
    EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
    e.undo();
    EXPECT_EQ(field.text(e), field.before);
  }
}

TEST(ChaptersView, TimesAndWarningsFollowYouTubesRules) {
  const auto lines = [](std::initializer_list<std::pair<double, const char*>> at, double total) {
    std::vector<vl_engine::TimelineChapter> list;
    // The title fills both text members, as these cases need no separate ids.
    for (const auto& [ms, title] : at) list.push_back({title, title, ms});
    return vl_engine::youtube_chapters(list, total);
  };
  // The chapters last 45, 85 and 170 s, the last one up to the total. With three of them and the
  // first at 0, no rule is broken.
  const auto three = lines({{0, "Intro"}, {45000, "Setup"}, {130000, "Demo"}}, 300000);
  EXPECT_EQ(three.text, "00:00 Intro\n00:45 Setup\n02:10 Demo");
  EXPECT_TRUE(three.warnings.empty());
  // The first line is forced to 00:00 in the text, while the warning names the chapter's real
  // time.
  const auto late = lines({{12000, "Intro"}, {45000, "Setup"}, {130000, "Demo"}}, 300000);
  EXPECT_TRUE(late.text.starts_with("00:00 Intro"));
  EXPECT_EQ(late.warnings, std::vector<std::string>{"YouTube starts the first chapter at 0:00, so \u201CIntro\u201D is "
                                                    "listed there instead of 00:12."});
  EXPECT_EQ(lines({{0, "A"}, {60000, "B"}}, 300000).warnings,
            std::vector<std::string>{"YouTube shows chapters only when there are at least 3."});
  // B lasts from 60 s to 68 s, 8 s in all; three chapters and a start at 0 leave that as the only
  // warning.
  EXPECT_EQ(lines({{0, "A"}, {60000, "B"}, {68000, "C"}}, 300000).warnings,
            std::vector<std::string>{"\u201CB\u201D is shorter than 10 s; YouTube needs every chapter to be at least that long."});
  // The total decides the form: 3,900,000 ms is 65 minutes, so even time 0 is written with hours.
  EXPECT_EQ(vl_engine::chapter_time_label(0, 3900000), "0:00:00");
  // 125,000 ms is 2 min 5 s on top of the three hours.
  EXPECT_EQ(vl_engine::chapter_time_label(3 * 3600000 + 125000, 4 * 3600000), "3:02:05");
  EXPECT_EQ(vl_engine::chapter_time_label(75000, 300000), "01:15");
  // A negative time is shown as zero.
  EXPECT_EQ(vl_engine::chapter_time_label(-5, 300000), "00:00");
}

TEST(GradeWheels, PushFromThePointerAndThePuckFromThePush) {
  const auto near = [](const sidebar::Push& a, const sidebar::Push& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
  };
  // Red lies at the top and green at the lower right. Each channel gets half the dot product of
  // the pointer with its direction: 0.5 for red here, and 0.5 × -0.5 = -0.25 for the other two, so
  // the push sums to zero.
  near(sidebar::push_from_pointer({0, -1}), {0.5, -0.25, -0.25});
  near(sidebar::push_from_pointer({0, -3}), {0.5, -0.25, -0.25});  // outside the rim: on it
  const sidebar::Push lower_right = sidebar::push_from_pointer({0.8660254f, 0.5f});
  EXPECT_NEAR(lower_right[1], 0.5, 1e-6);
  // Close to the centre the push is exactly neutral. Without that, green would get about 0.5 ×
  // 0.866 × 0.00001 = 4.3e-6, more than the tolerance of 1e-6.
  near(sidebar::push_from_pointer({0.00001f, 0}), {0, 0, 0});
  // All three points lie on or within the rim. A point outside could not come back, since its push
  // is that of the rim.
  for (const ui::Vec2 t : {ui::Vec2{0, -1}, ui::Vec2{0.3f, 0.4f}, ui::Vec2{-0.6f, 0.2f}}) {
    const ui::Vec2 q = sidebar::puck_from_push(sidebar::push_from_pointer(t));
    EXPECT_NEAR(q.x, t.x, 1e-5);
    EXPECT_NEAR(q.y, t.y, 1e-5);
  }
  EXPECT_EQ(sidebar::wheel_rim_color(0, true), (ui::Rgba{217, 76, 76, 255}));
  EXPECT_EQ(sidebar::wheel_rim_color(0, false), (ui::Rgba{242, 85, 85, 255}));
  // The rim has 48 steps a turn, so step 16 is a third of the way round, at green, and step 48 is
  // step 0 again.
  EXPECT_EQ(sidebar::wheel_rim_color(16, true), (ui::Rgba{76, 217, 76, 255}));
  EXPECT_EQ(sidebar::wheel_rim_color(48, true), sidebar::wheel_rim_color(0, true));
}

// The four wheels alone in a view, over a project prepared by `edit`. The frames are declared
// after the opened editor and so are destroyed before it, which matters because they are built on
// that editor. The drawing function keeps `this`, so a fixture must stay where it was constructed
// and not be moved.
struct WheelsFixture {
  Opened o;
  std::unique_ptr<ViewFrames> f;
  explicit WheelsFixture(const std::string& name, const std::function<void(vl_project::Project&)>& edit) {
    o = open_inspector(name, edit);
    // Leaves `f` null when the project did not open; each test therefore asserts on the editor
    // before it touches the frames.
    if (!o.editor) return;
    f = std::make_unique<ViewFrames>(*o, SidebarSection::CameraStyle);
    f->draw = [this](ui::Context& ctx) {
      // The look is cloned from the project in each frame, so a wheel shows the result of the edit
      // made in the frame before.
      sidebar::grade_wheels(ctx, o->view(), sidebar::COLOR_WHEELS, o->project().config.camera.clone_look(),
                            sidebar::wheel_sizes(430));
    };
  }
};

TEST(GradeWheels, ADoubleClickOnGainResetsItAndANeutralGradeGoes) {
  WheelsFixture w("wheels-reset", [](vl_project::Project& p) {
    vl_project::ColorGrade g;
    // The first three numbers are the push of the colours, summing to zero, and the fourth is the
    // master value.
    g.gain = {0.1, -0.05, -0.05, 1.3};
    p.config.camera.vl_color_grade = g;
  });
  ASSERT_TRUE(w.o.editor);
  Editor& e = *w.o;
  w.f->double_click("wheel Gain");
  // With gain reset nothing in the grade differs from neutral, and the project then stores no
  // grade at all instead of one full of neutral values.
  EXPECT_FALSE(e.project().config.camera.vl_color_grade);
  // Undone until the history is empty, so the test does not depend on how many steps a double
  // click makes.
  ASSERT_FALSE(e.document.history.undo_steps().empty());
  while (!e.document.history.undo_steps().empty()) e.undo();
  ASSERT_TRUE(e.project().config.camera.vl_color_grade);
  EXPECT_EQ(e.project().config.camera.vl_color_grade->gain[3], 1.3);
}

TEST(GradeWheels, DraggingTheTopRimAndTheOffsetNumberWithinItsRange) {
  WheelsFixture w("wheels-drag", [](vl_project::Project& p) {
    vl_project::ColorGrade g;
    // One below the top of the range, so the drag to the right has to run into the limit.
    g.offset[3] = 74;
    p.config.camera.vl_color_grade = g;
  });
  ASSERT_TRUE(w.o.editor);
  Editor& e = *w.o;
  w.f->frame();
  const ui::Rect lift = w.f->control("wheel Lift");
  // Ends 30 points above the disc; the push is held at the rim and comes out as the full 0.5 for
  // red.
  w.f->drag(lift.center(), {lift.center().x, lift.min.y - 30});
  ASSERT_TRUE(e.project().config.camera.vl_color_grade);
  const auto l = e.project().config.camera.vl_color_grade->lift;
  EXPECT_NEAR(l[0], 0.5, 1e-6);
  EXPECT_NEAR(l[1], -0.25, 1e-6);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  const ui::Rect offset = w.f->control("master Offset");
  // Far more than the one unit left, so the value stops at 75.
  w.f->drag(offset.center(), {offset.center().x + 300, offset.center().y});
  EXPECT_EQ(e.project().config.camera.vl_color_grade->offset[3], 75);
  // Set directly, next to the lower limit of -25, and without an undo step: the three steps
  // counted below are the three drags.
  e.project().config.camera.vl_color_grade->offset[3] = -24;
  // Pressed away from the first press: two presses on one spot make the toolkit's double click.
  const ui::Vec2 from{offset.center().x + 20, offset.center().y};
  w.f->drag(from, {from.x - 300, from.y});
  EXPECT_EQ(e.project().config.camera.vl_color_grade->offset[3], -25);
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);
}

// The disc's top vertex carries the first rim colour of the theme shown.
TEST(GradeWheels, DiscColoursFollowTheTheme) {
  WheelsFixture w("wheels-theme", {});
  ASSERT_TRUE(w.o.editor);
  // The active palette is shared by the whole process, so it is kept here and written back at the
  // end for the tests that follow.
  const widgets::theme::Palette before = widgets::theme::ACTIVE_PALETTE.read();
  for (const widgets::theme::Palette* p : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
    widgets::theme::ACTIVE_PALETTE.write(*p);
    w.f->frame();
    const ui::Rect wheel = w.f->control("wheel Lift");
    const float top_y = wheel.min.y + 1;  // radius = diameter / 2 − 1
    const ui::Rgba want = sidebar::wheel_rim_color(0, p->dark != 0);
    bool found = false;
    // Looks for one vertex by position, within 0.01 of a point, and by its exact packed colour.
    for (const auto& [x, y, u, v, col] : vorelle::testing::triangles())
      found = found || (std::abs(x - wheel.center().x) < 0.01f && std::abs(y - top_y) < 0.01f &&
                        col == IM_COL32(want.r, want.g, want.b, 255));
    EXPECT_TRUE(found) << int(p->dark);
  }
  widgets::theme::ACTIVE_PALETTE.write(before);
}

TEST(BackgroundPieces, SwatchColoursAndExactStopSelection) {
  const vl_project::Gradient indigo = *vl_project::gradient_preset("Indigo");
  EXPECT_EQ(sidebar::swatch_color(indigo, 0, 0), (ui::Rgba{0x47, 0x76, 0xe6, 255}));
  EXPECT_EQ(sidebar::swatch_color(indigo, 1, 1), (ui::Rgba{0x8e, 0x54, 0xe9, 255}));
  // Halfway points are mixed per channel and rounded: red goes from 71 to 142, so 71 + 0.375 × 71
  // = 97.6 gives 98; green 118 - 12.75 gives 105; blue 230 + 1.1 gives 231.
  EXPECT_EQ(sidebar::swatch_color(indigo, 0.375f, 0.375f), (ui::Rgba{98, 105, 231, 255}));
  // A colour that cannot be read counts as black, and so does a gradient without stops.
  EXPECT_EQ(sidebar::swatch_color({{0, 0}, {1, 1}, {{"nope", 0}, {"#ffffff", 1}}}, 0, 0), (ui::Rgba{0, 0, 0, 255}));
  EXPECT_EQ(sidebar::swatch_color({{0, 0}, {1, 1}, {}}, 0.5f, 0.5f), (ui::Rgba{0, 0, 0, 255}));

  const auto mint = vl_project::gradient_preset("Mint Peach")->stops;
  EXPECT_TRUE(sidebar::swatch_selected(mint, mint));
  auto upper = mint;
  // One differing stop is enough for the swatch not to count as selected.
  upper[1].color = "#F3D0A6";
  EXPECT_FALSE(sidebar::swatch_selected(mint, upper));
}

TEST(BackgroundPieces, SwatchMeshWallpaperRowsAndOneStepPerShadowDrag) {
  Opened o = open_inspector("background-pieces", [](vl_project::Project& p) {
    // The stops are a preset's but the end points are set here, so the click on Indigo below must
    // replace the whole gradient to equal the preset.
    p.config.styles.background.gradient = {{0.2, 0}, {0.8, 1}, vl_project::gradient_preset("Mint Peach")->stops};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Seven names at six a row put the last one alone on a second row, under the first.
  const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"};
  ViewFrames f(e, SidebarSection::General);
  f.draw = [&](ui::Context& ctx) {
    sidebar::gradient_presets(ctx, e.view(), e.project().config.styles.background.gradient.stops);
    sidebar::wallpaper_tiles(ctx, e.view(), names, "c.jpg", 40, 6);
    sidebar::shadow_sliders(ctx, e.view());
  };
  f.frame();
  const ui::Rect swatch = f.control("gradient Indigo");
  EXPECT_EQ(swatch.width(), 64);
  EXPECT_EQ(swatch.height(), 40);
  // The mesh has a vertex at 3/8 of each side, where the colour must be the one worked out for
  // 0.375 in the test above; a swatch filled from its corners alone would have no vertex there.
  const ui::Vec2 at{swatch.min.x + swatch.width() * 3 / 8, swatch.min.y + swatch.height() * 3 / 8};
  bool sampled = false;
  for (const auto& [x, y, u, v, col] : vorelle::testing::triangles())
    sampled = sampled || (std::abs(x - at.x) < 0.01f && std::abs(y - at.y) < 0.01f && col == IM_COL32(98, 105, 231, 255));
  EXPECT_TRUE(sampled);

  EXPECT_EQ(f.control("wallpaper g.jpg").min.x, f.control("wallpaper a.jpg").min.x);
  EXPECT_GT(f.control("wallpaper g.jpg").min.y, f.control("wallpaper a.jpg").max.y);
  EXPECT_GT(f.control("wallpaper f.jpg").min.x, f.control("wallpaper e.jpg").min.x);

  f.click("gradient Indigo");
  EXPECT_EQ(e.project().config.styles.background.gradient, *vl_project::gradient_preset("Indigo"));
  // Picking a gradient leaves the background's type at its default value.
  EXPECT_EQ(e.project().config.styles.background.type, vl_project::Background{}.type);
  f.click("wallpaper d.jpg");
  EXPECT_EQ(e.project().config.styles.background.system_name, "d.jpg");
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);

  const ui::Rect blur = f.control("Shadow Blur");
  // The track stands for 0 to 30, so the press lands on the current blur of 20 and the release on
  // about 25.
  f.drag(along(blur, 20.0f / 30), along(blur, 25.0f / 30));
  EXPECT_GT(e.project().config.styles.shadow.blur, 20);
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);
  // Written directly, so only the click on Reset adds a step.
  e.project().config.styles.shadow.angle = 90;
  f.click("Shadow Angle Reset");
  EXPECT_EQ(e.project().config.styles.shadow.angle, 45);
  EXPECT_EQ(e.document.history.undo_steps().size(), 4u);
  // The first undo takes back the angle's reset, the second the whole blur drag.
  e.undo();
  e.undo();
  EXPECT_EQ(e.project().config.styles.shadow.blur, 20);
}

}  // namespace
}  // namespace vorelle::editor
