// The General view over fixture editors, drawn alone with injected input on its marked
// controls: the speed chips for one clip and for the whole recording, the background tabs,
// the wallpaper categories and their memory, the random picks with an injected clock, the
// colour rows, the image copy and the frame rows under the tabs.
#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/colour_row.h"
#include "app/editor/panels/sidebar/photo_panel_state.h"
#include "app/editor/panels/sidebar/random_color.h"
#include "app/editor/panels/sidebar/speed_chips.h"
#include "support/library_hosts.h"
#include "support/held_disk_writer.h"
#include "support/view_frames.h"
#include "ui/dialogs.h"
#include "vl_json/object_ops.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using std::chrono::system_clock;

// Creates missing parent folders first, so tests can name nested paths freely. The stream is a
// temporary closed at the end of its statement, so the bytes are in the file when this returns.
void general_write_file(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
// A file that cannot be opened reads as an empty string, so comparing the result with expected
// text also fails when the file is absent.
std::string general_read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Returns a reference into the live project, so calling it again after a click reads the new
// state.
const vl_project::Background& background_of(Opened& o) { return o->project().config.styles.background; }
// The tests count undo steps to tell a recorded edit from a click that changed nothing.
std::size_t general_steps(Opened& o) { return o->document.history.undo_steps().size(); }

// The shared assets hold four wallpapers in three categories.
struct BackgroundSection : ::testing::Test {
  // The folder carries the running test's name, so tests of this fixture don't write into each
  // other's files.
  fs::path root = vl_session::testing::scratch_dir(std::string("background-section-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    // Files left by an earlier run would add names to the catalogue and shift the random picks,
    // which depend on its size and order.
    fs::remove_all(root / "assets");
    // The folder in each name is the wallpaper's category. The content is plain text because these
    // tests look only at names and tiles, never at decoded pixels.
    for (const char* name : {"Dusk/a.jpg", "Dusk/b.jpg", "Neon/c.jpg", "Aurora/x.jpg"})
      general_write_file(root / "assets" / "backgrounds" / name, "not a picture");
    ::setenv("VL_ASSETS", (root / "assets").c_str(), 1);
  }
  // The variable belongs to the whole process, so it is removed before another test can see a
  // folder that isn't its own.
  void TearDown() override { ::unsetenv("VL_ASSETS"); }

  // The editor's wallpapers are these tests' alone, not those of the machine's other asset
  // folders.
  Opened opened(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {}) {
    // `edit` changes the project before the view is drawn. A failed opening comes back without an
    // editor, which is why callers assert `o.editor` before using it.
    Opened o = open_inspector(name, edit);
    if (!o.editor) return o;
    o->sidebar_section = SidebarSection::General;
    o->session.assets = vl_session::assets::AssetCatalog({root / "assets"}, nullptr);
    return o;
  }
};

// A time scale is the inverse of a speed: 2× is stored as 0.5 and 4× as 0.25. Only the first scene
// is read.
std::vector<double> scales_of(Opened& o) {
  std::vector<double> out;
  for (const auto& s : o->project().scenes.front().slices) out.push_back(s.time_scale);
  return out;
}

TEST_F(BackgroundSection, AChipIsMarkedOnlyWhenEverySliceRunsAtItsSpeed) {
  struct Case {
    std::vector<double> scales;
    // The index of the marked chip, counted from 0: 1× is 0, 1.5× is 1 and 2× is 2. Empty means
    // that no chip is marked.
    std::optional<std::size_t> marked;
  };
  // Slices that disagree mark nothing, and neither does a speed without a chip such as 2.5×. A
  // scale of 1 / 1.0005 still counts as 1×, so the match has a tolerance. No slices and a scale of
  // 0, which has no inverse, must both give an empty answer.
  const Case cases[] = {
      {{}, std::nullopt},           {{1}, 0},          {{1 / 1.5}, 1},        {{0.5, 0.5}, 2},
      {{1, 0.5}, std::nullopt},     {{1 / 1.0005}, 0}, {{1 / 2.5}, std::nullopt}, {{0}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<vl_project::Slice> slices;
    for (const double s : c.scales) {
      slices.emplace_back();
      slices.back().time_scale = s;
    }
    EXPECT_EQ(sidebar::marked_speed(slices), c.marked) << c.scales.size() << " slices, first " << (c.scales.empty() ? 0 : c.scales[0]);
  }
}

TEST_F(BackgroundSection, AClipsSpeedKeepsThePlayheadOnItsMomentAndTheOtherSlicesAlone) {
  Opened o = opened("general-clip-speed", [](vl_project::Project& p) {
    // Three slices of 1500 ms of source each. At 1.5× the third lasts 1000 ms in the output, while
    // the first two keep their length, so its output start doesn't move when its speed changes.
    slices_of(p, {{0, 1500}, {1500, 3000}, {3000, 4500}});
    p.scenes.front().slices[2].time_scale = 1 / 1.5;
  });
  ASSERT_TRUE(o.editor);
  // Selecting a clip narrows the speed chips to that clip; without a selection they act on the
  // whole recording, as the next test shows. The index counts from 0, so the status text calls
  // this one clip 3.
  o->select_clip(2);
  const vl_engine::TimelineSegment third = o->session.segments.at(2);
  o->playhead = third.output_start_ms + 400;  // source 3000 + 400 × 1.5 = 3600
  ViewFrames v(*o, SidebarSection::General);

  // Choosing the speed a clip already has must not leave an empty undo step.
  v.click("Speed 1.5×");  // the marked chip
  EXPECT_EQ(general_steps(o), 0u);
  v.click("Speed 2×");
  EXPECT_EQ(scales_of(o), (std::vector<double>{1, 1, 0.5}));
  EXPECT_EQ(general_steps(o), 1u);
  ASSERT_TRUE(o->status);
  EXPECT_EQ(o->status->text, "Clip 3 speed 2×");
  // The playhead stood 600 ms into the clip's source. At 2× that moment comes 600 / 2 = 300 ms
  // after the clip's start, instead of 400.
  const double moved = o->session.segments.at(2).output_start_ms + 300;
  EXPECT_NEAR(o->playhead, moved, 1e-6);
  // Playback keeps its own position beside the editor's, and both must land on the same moment.
  // The fields are read under the mutex, and the empty anchor shows that no clock start from
  // before the change is still in use.
  const auto& shared = o->playback.shared();
  std::lock_guard lock(shared->mutex);
  EXPECT_NEAR(shared->position_ms, moved, 1e-6);
  EXPECT_FALSE(shared->clock_anchor);
}

// Audio clips are placed in output time, so a new speed for the whole recording has to rescale
// their starts as well as the slices. Each start is multiplied by the clip's old speed over the
// new one.
TEST_F(BackgroundSection, TheWholeRecordingsSpeedMovesTheAudioClipsWithIt) {
  Opened o = opened("general-whole-speed", [](vl_project::Project& p) {
    p.scenes.front().slices[1].time_scale = 0.5;
    // This is a copy of the list, so the changes reach the scene only through the write below.
    auto clips = *vl_project::tracks::read_audio_clips(p.scenes.front());
    clips[0].output_start_ms = 1000;
    clips[1].output_start_ms = 3000;
    clips[1].speed = 1;
    vl_project::tracks::write_audio_clips(p.scenes.front(), clips);
  });
  ASSERT_TRUE(o.editor);
  o->playhead = 500;  // inside the first slice, source 500
  ViewFrames v(*o, SidebarSection::General);
  v.click("Speed 4×");
  EXPECT_EQ(scales_of(o), (std::vector<double>{0.25, 0.25}));
  // The start was 1000 at speed 2, so it becomes 1000 × 2 / 4 = 500. The other clip began at 3000
  // with speed 1, giving 3000 × 1 / 4 = 750.
  EXPECT_EQ(audio_clip_of(*o, "mic0").output_start_ms, 500);  // × 2 / 4
  EXPECT_EQ(audio_clip_of(*o, "mic1").output_start_ms, 750);  // × 1 / 4
  EXPECT_EQ(audio_clip_of(*o, "mic0").speed, 4);
  EXPECT_EQ(audio_clip_of(*o, "mic1").speed, 4);
  ASSERT_TRUE(o->status);
  EXPECT_EQ(o->status->text, "Speed 4× for the whole recording");
  // Source moment 500 in a first slice now four times as fast: 500 / 4 = 125.
  EXPECT_NEAR(o->playhead, 125, 1e-6);
  EXPECT_EQ(general_steps(o), 1u);
  v.click("Speed 4×");  // every slice at 4 now marks it
  EXPECT_EQ(general_steps(o), 1u);
  // Slices and audio clips were changed in one step, so a single undo must bring both back.
  o->undo();
  EXPECT_EQ(scales_of(o), (std::vector<double>{1, 0.5}));
  EXPECT_EQ(audio_clip_of(*o, "mic0").output_start_ms, 1000);
}

TEST_F(BackgroundSection, AnUnreadableAudioClipListIsLeftAsItIsWhileTheSlicesChange) {
  Opened o = opened("general-broken-clips", [](vl_project::Project& p) {
    // A string stands where a list of clips belongs, so there are no starts to rescale.
    vl_json::object_insert(p.scenes.front().extra, "vlAudioClips", vl_json::Value("broken"));
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  v.click("Speed 2×");
  EXPECT_EQ(scales_of(o), (std::vector<double>{0.5, 0.5}));
  const vl_json::Value* kept = vl_json::object_get(o->project().scenes.front().extra, "vlAudioClips");
  ASSERT_NE(kept, nullptr);
  // The value must survive unchanged: replacing it with an empty list would lose data that the
  // editor could not read.
  EXPECT_EQ(*kept, vl_json::Value("broken"));
}

TEST_F(BackgroundSection, AnUnknownTypeMarksWallpaperShowsNoBodyAndOnlyAnotherTabChangesIt) {
  // The Unsplash tab browses at once: a local backend answers it, so the search's worker ends
  // within the test instead of outliving it (a worker still running at exit crashes the process).
  vorelle::testing::LibraryHosts hosts{"general-tabs"};
  // An empty page of results is a complete answer, so the browse can finish without any photo.
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"results": [], "totalPages": 0})"});
  Opened o = opened("general-tabs", [](vl_project::Project& p) { p.config.styles.background.type = "wallpaper"; });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  v.frame();
  EXPECT_FALSE(v.has("Pick random wallpaper"));
  EXPECT_TRUE(v.has("Padding")) << "the rows under the tabs stay";
  // The Wallpaper tab already counts as chosen, so clicking it must not rewrite the stored type or
  // record a step.
  v.click("Background Wallpaper");
  EXPECT_EQ(background_of(o).type, "wallpaper");
  EXPECT_EQ(general_steps(o), 0u);

  // Each tab is paired with a control that proves its body is drawn. Wallpaper comes after other
  // tabs so that its click is a real change this time. Unsplash is paired with a row under the
  // tabs, so its check doesn't depend on search results.
  const std::pair<const char*, const char*> tabs[] = {
      {"Gradient", "Stop 1"}, {"Color", "Background color"}, {"Image", "Choose image…"},
      {"Wallpaper", "Pick random wallpaper"}, {"Unsplash", "Padding"}};
  std::size_t steps = 0;
  for (const auto& [tab, body] : tabs) {
    v.click(std::string("Background ") + tab);
    EXPECT_EQ(general_steps(o), ++steps) << tab;
    v.frame();
    EXPECT_TRUE(v.has(body)) << tab;
  }
  EXPECT_EQ(background_of(o).type, "unsplash");
  EXPECT_EQ(background_of(o).system_name, "macOS/san-francisco-dark.jpg") << "switching tabs keeps each tab's choice";

  // Frames keep being drawn while waiting, so the view can take up what its workers deliver. The
  // deadline of 20 seconds turns a search that never ends into a failed check instead of a hang.
  const auto& photos = o->panel_memory.get<sidebar::unsplash::PanelState>();
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       (photos.search || photos.thumbnail_job) && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    v.frame();
  }
  EXPECT_FALSE(photos.search) << "the first browse answered";
  EXPECT_TRUE(v.has("Padding"));
}

TEST_F(BackgroundSection, CategoriesListWindowsThenThePreferredOrderThenTheRest) {
  // Windows leads although its file comes later, two Neon files give one category, and loose.jpg
  // gives none because it has no folder. Abc and Zebra come out alphabetically although the input
  // has them the other way round.
  const std::vector<std::string> catalogue = {"Aurora/a.jpg", "Neon/b.jpg", "Neon/c.jpg", "Windows/d.jpg",
                                              "Zebra/e.jpg",  "Abc/f.jpg",  "loose.jpg"};
  EXPECT_EQ(sidebar::wallpaper_categories(catalogue),
            (std::vector<std::string>{"Windows", "Aurora", "Neon", "Abc", "Zebra"}));
  EXPECT_TRUE(sidebar::wallpaper_categories({}).empty());
}

TEST_F(BackgroundSection, TheChosenCategoryStartsFromTheWallpaperAndIsKeptForOtherProjects) {
  Opened o = opened("general-wp-cat", [](vl_project::Project& p) { p.config.styles.background.system_name = "Dusk/b.jpg"; });
  Opened other = opened("general-wp-cat-other",
                        [](vl_project::Project& p) { p.config.styles.background.system_name = "Aurora/x.jpg"; });
  ASSERT_TRUE(o.editor && other.editor);
  ViewFrames v(*o, SidebarSection::General);
  v.frame();
  EXPECT_TRUE(v.has("wallpaper Dusk/a.jpg"));
  EXPECT_TRUE(v.has("wallpaper Dusk/b.jpg"));
  EXPECT_FALSE(v.has("wallpaper Neon/c.jpg"));
  // Six tiles a row with 40 points to spare, as wide as the button above them.
  const float side = std::floor((v.control("Pick random wallpaper").width() - 40) / 6);
  EXPECT_EQ(v.control("wallpaper Dusk/a.jpg").width(), side);
  EXPECT_EQ(v.control("wallpaper Dusk/b.jpg").min.x - v.control("wallpaper Dusk/a.jpg").max.x, 8);
  EXPECT_LT(v.control("category Aurora").min.x, v.control("category Dusk").min.x);

  v.click("category Neon");
  v.frame();
  EXPECT_TRUE(v.has("wallpaper Neon/c.jpg"));
  EXPECT_FALSE(v.has("wallpaper Dusk/a.jpg"));
  EXPECT_EQ(general_steps(o), 0u) << "choosing a category changes no project";

  // The same window now draws the second project, whose own wallpaper is in Aurora. Seeing a Neon
  // tile there shows that the remembered choice wins over the project's wallpaper.
  v.draw = [&other](ui::Context& ctx) { sidebar::inspector(ctx, other->view(), SidebarSection::General); };
  v.frame();
  v.frame();
  EXPECT_TRUE(other->controls.contains("inspector wallpaper Neon/c.jpg")) << "the choice holds for another project";

  // Clearing the override returns to drawing the first editor, so the click below edits `o`.
  v.draw = nullptr;
  v.click("wallpaper Neon/c.jpg");
  EXPECT_EQ(background_of(o).system_name, "Neon/c.jpg");
  EXPECT_EQ(general_steps(o), 1u);
}

TEST_F(BackgroundSection, ARandomWallpaperComesFromTheWholeCatalogueByTheClock) {
  Opened o = opened("general-random-wallpaper",
                    [](vl_project::Project& p) { p.config.styles.background.system_name = "Dusk/a.jpg"; });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  // The catalogue, sorted: Aurora/x.jpg, Dusk/a.jpg, Dusk/b.jpg, Neon/c.jpg.
  o->wall_clock = [] { return system_clock::time_point(std::chrono::nanoseconds(7)); };
  v.click("Pick random wallpaper");
  EXPECT_EQ(background_of(o).system_name, "Neon/c.jpg");
  v.frame();
  EXPECT_TRUE(v.has("wallpaper Dusk/a.jpg")) << "the category shown does not follow the pick";
  // A clock set before 1970 gives a negative count, which must still lead to a valid index, here
  // 0.
  o->wall_clock = [] { return system_clock::time_point(-std::chrono::seconds(5)); };
  v.click("Pick random wallpaper");
  EXPECT_EQ(background_of(o).system_name, "Aurora/x.jpg");
  EXPECT_EQ(general_steps(o), 2u);

  // With an empty catalogue there is nothing to pick from, so the click must neither record a step
  // nor clear the current wallpaper.
  o->session.assets = vl_session::assets::AssetCatalog({}, nullptr);
  v.click("Pick random wallpaper");
  EXPECT_EQ(general_steps(o), 2u);
  EXPECT_EQ(background_of(o).system_name, "Aurora/x.jpg");
  EXPECT_TRUE(v.has("No wallpapers found"));
}

TEST_F(BackgroundSection, RandomColoursComeFromTheClockAtOneValueAndSaturation) {
  // Hue 14 puts green at 51 + 153 × 14 / 60 = 86.7, cut to 86 or 0x56, between red at 204 (0xcc)
  // and blue at 51 (0x33). A time before the epoch must give a readable colour too.
  EXPECT_EQ(sidebar::random_color(system_clock::time_point(-std::chrono::hours(1))), "#cc5633") << "hue 14";
  EXPECT_EQ(sidebar::random_color(system_clock::time_point(std::chrono::nanoseconds(1))), "#cc5633");
  for (const long long ns : {0LL, 123456789LL, 1'700'000'000'000'000'000LL, 42LL}) {
    const std::string c = sidebar::random_color(system_clock::time_point(std::chrono::nanoseconds(ns)));
    ASSERT_EQ(c.size(), 7u);
    int bytes[3];
    for (int i = 0; i < 3; ++i) bytes[i] = std::stoi(c.substr(1 + 2 * i, 2), nullptr, 16);
    // Value 0.8 fixes the largest channel at 0.8 × 255 = 204, and saturation 0.75 fixes the
    // smallest at 204 × 0.25 = 51. Only the hue varies, so this holds whichever channel is
    // largest.
    EXPECT_EQ(*std::max_element(bytes, bytes + 3), 204) << c;
    EXPECT_EQ(*std::min_element(bytes, bytes + 3), 51) << c;
    EXPECT_EQ(c, sidebar::random_color(system_clock::time_point(std::chrono::nanoseconds(ns)))) << "the same clock, the same colour";
  }
}

TEST_F(BackgroundSection, AColourTextShowsItsColourAndAPickedOneIsWrittenAsLowerHex) {
  using Rgb = std::array<float, 3>;
  EXPECT_EQ(sidebar::shown_colour("#FFF"), (Rgb{1, 1, 1}));
  // Eight digits carry an alpha, which is dropped. Below, a wrong length, a missing # or a digit
  // outside hex gives black instead of an error.
  EXPECT_EQ(sidebar::shown_colour("#ff000080"), (Rgb{1, 0, 0}));
  for (const char* unreadable : {"", "red", "#12345", "#ggg"}) EXPECT_EQ(sidebar::shown_colour(unreadable), (Rgb{0, 0, 0})) << unreadable;
  EXPECT_EQ(sidebar::colour_text({1, 0, 0}), "#ff0000");
  // Channels are clamped to 0..1 and then cut, not rounded: 0.5 × 255 = 127.5 becomes 127 or 7f,
  // 1.5 becomes ff and -0.2 becomes 00.
  EXPECT_EQ(sidebar::colour_text({0.5f, 1.5f, -0.2f}), "#7fff00");
}

// Opens the colour picker of the swatch `name` and clicks the top right corner of its
// saturation and value square: the hue kept from a grey or black colour is red.
void general_pick_pure_red(ViewFrames& v, const std::string& name) {
  v.click(name);
  for (int i = 0; i < 3; ++i) v.frame();  // the popup sizes itself, then finds its place
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // A failed assertion here leaves only this helper; the calling test goes on and fails at its own
  // checks.
  ASSERT_FALSE(g.OpenPopupStack.empty());
  ImGuiWindow* popup = g.OpenPopupStack.back().Window;
  ASSERT_NE(popup, nullptr);
  const float fh = ImGui::GetFrameHeight();
  // The picker is twelve frame heights wide, and the hue bar with its spacing takes its share of
  // that. With a frame height of 20 and a spacing of 4, the square's side is 240 - 24 = 216. This
  // follows ImGui's own layout, so a change of the picker's width or flags must be matched here.
  const float sv = fh * 12 - (fh + g.Style.ItemInnerSpacing.x);
  const ImVec2 at = popup->DC.CursorStartPos;
  // One point inside the right edge is still full saturation, and the top row is full value. The
  // full side would land just outside the square.
  v.click_at({at.x + sv - 1, at.y});
  // Escape closes the popup so that later clicks reach the view, and the release lets a later
  // press count as a new one.
  v.frame({ui::ev::Key{ui::key::Escape, true}});
  v.frame({ui::ev::Key{ui::key::Escape, false}});
}

TEST_F(BackgroundSection, ColourRowsShowUnreadableTextAsBlackAndStoreThePickedColour) {
  Opened o = opened("general-colour", [](vl_project::Project& p) {
    p.config.styles.background.type = "color";
    // Text that is no colour is drawn as black but stays stored as it is until a colour is picked,
    // which is why the undo below must return it word for word.
    p.config.styles.background.color = "not a colour";
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  general_pick_pure_red(v, "Background color");
  EXPECT_EQ(background_of(o).color, "#ff0000");
  // The pick spans several frames with the popup open, yet it must make one undo step.
  EXPECT_EQ(general_steps(o), 1u);
  o->undo();
  EXPECT_EQ(background_of(o).color, "not a colour");

  o->wall_clock = [] { return system_clock::time_point(std::chrono::nanoseconds(1)); };
  v.click("Randomize background color");
  EXPECT_EQ(background_of(o).color, "#cc5633");
}

TEST_F(BackgroundSection, GradientStopsTakePickedAndRandomColoursButNeedTwoStopsToRandomize) {
  Opened o = opened("general-gradient", [](vl_project::Project& p) {
    p.config.styles.background.type = "gradient";
    // The middle stop sits at 0.4 so that a pick which also reset the position would show. Grey
    // has no hue of its own, so the picker starts from red.
    p.config.styles.background.gradient.stops = {{"#000000", 0}, {"#808080", 0.4}, {"#ffffff", 1}};
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  general_pick_pure_red(v, "Stop 2");
  // A function instead of a stored reference, so each check reads the list as it is after the
  // latest edit.
  const auto& stops = [&o]() -> const std::vector<vl_project::GradientStop>& { return background_of(o).gradient.stops; };
  EXPECT_EQ(stops()[1].color, "#ff0000");
  EXPECT_EQ(stops()[1].at, 0.4);
  EXPECT_EQ(general_steps(o), 1u);

  o->wall_clock = [] { return system_clock::time_point(std::chrono::nanoseconds(1)); };
  v.click("Randomize gradient colors");
  EXPECT_EQ(stops()[0].color, "#cc5633");
  EXPECT_EQ(stops()[1].color, "#cc5633") << "both colours drawn at the same instant";
  // Randomizing touches the first two stops only; a third keeps its colour.
  EXPECT_EQ(stops()[2].color, "#ffffff");
  EXPECT_EQ(general_steps(o), 2u);

  // This edits the project directly, past the history, so the step count stays at 2. With one stop
  // left the button must do nothing.
  o->project().config.styles.background.gradient.stops.resize(1);
  v.click("Randomize gradient colors");
  EXPECT_EQ(general_steps(o), 2u);
  v.frame();
  EXPECT_FALSE(v.has("Stop 2"));
}

TEST_F(BackgroundSection, AChosenImageIsCopiedIntoTheAssetsOverAnEarlierCopy) {
  Opened o = opened("general-image", [](vl_project::Project& p) { p.config.styles.background.type = "image"; });
  ASSERT_TRUE(o.editor);
  general_write_file(root / "one" / "beach.png", "first");
  general_write_file(root / "two" / "beach.png", "second");
  ui::ScriptedDialogs dialogs;
  // The answers are used up in order, one per click: a file, a cancelled dialog, another file of
  // the same name, and a path that doesn't exist.
  dialogs.answers = {root / "one" / "beach.png", std::nullopt, root / "two" / "beach.png", root / "gone" / "x.png"};
  o->dialogs = &dialogs;
  ViewFrames v(*o, SidebarSection::General);

  {
    // A disk that holds the copy holds none of the window, and the project names the image
    // only once it is in place.
    vorelle::testing::HeldDiskWriter held;
    v.click("Choose image…");
    for (int i = 0; i < 3; ++i) v.frame();
    EXPECT_FALSE(fs::exists(o.dir / "assets" / "beach.png")) << "copied on the interface thread";
    EXPECT_NE(background_of(o).image, vl_json::Value("beach.png"));
    EXPECT_EQ(general_steps(o), 0u);
  }
  // The copy and the edit that follows it finish after the click, so the results are checked only
  // after this wait.
  written(*o);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  ASSERT_EQ(dialogs.asked[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filters[0].name, "Image");
  EXPECT_EQ(dialogs.asked[0].filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
  EXPECT_EQ(general_read_file(o.dir / "assets" / "beach.png"), "first");
  // The project stores the bare file name, not the path the picture was chosen from, because the
  // copy lies in its own assets folder.
  EXPECT_EQ(background_of(o).image, vl_json::Value("beach.png"));
  EXPECT_EQ(background_of(o).type, "image");
  EXPECT_EQ(general_steps(o), 1u);

  v.click("Choose image…");  // cancelled
  written(*o);
  EXPECT_EQ(general_steps(o), 1u);
  v.click("Choose image…");
  written(*o);
  EXPECT_EQ(general_read_file(o.dir / "assets" / "beach.png"), "second");
  // The stored name is the same as before, but the picture behind it changed, so the choice still
  // counts as a step.
  EXPECT_EQ(general_steps(o), 2u);
  v.click("Choose image…");  // a file that is not there: no copy, no change
  written(*o);
  EXPECT_EQ(background_of(o).image, vl_json::Value("beach.png"));
  EXPECT_EQ(general_steps(o), 2u);
}

TEST_F(BackgroundSection, TheInsetSwitchShowsItsRowsInTheSameFrame) {
  Opened o = opened("general-inset");
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  v.frame();
  EXPECT_FALSE(v.has("Inset size"));
  v.click("Inset");
  // Switching on sets a size of 8 and switching off sets 0. The rows are checked with no further
  // frame drawn, so they must follow the new size at once.
  EXPECT_EQ(o->project().config.styles.screen_inset.size, 8);
  for (const char* row : {"Inset size", "Inset opacity", "Inset color"}) EXPECT_TRUE(v.has(row)) << row;
  v.click("Inset");
  EXPECT_EQ(o->project().config.styles.screen_inset.size, 0);
  EXPECT_FALSE(v.has("Inset size"));
  EXPECT_EQ(general_steps(o), 2u);
}

TEST_F(BackgroundSection, APaddingDragIsOneUndoStepWrittenAsAFraction) {
  Opened o = opened("general-padding");
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  v.frame();
  const ui::Rect rail = v.control("Padding");
  // The rail runs from 0 to 0.4, or 0 to 40 percent: the drag starts at the current 0.1 and ends
  // at 25 / 40 of the rail, which is 0.25. The tolerance allows for positions that don't fall
  // exactly on the value.
  v.drag(along(rail, 10.0f / 40), along(rail, 25.0f / 40));
  EXPECT_NEAR(o->project().config.output.padding_ratio01, 0.25, 0.01);
  EXPECT_EQ(general_steps(o), 1u);
  EXPECT_FALSE(o->status.has_value()) << "sliders set no status";
  o->undo();
  // Exact equality holds because undo restores the stored value instead of computing it from the
  // slider.
  EXPECT_EQ(o->project().config.output.padding_ratio01, 0.1);
}

TEST_F(BackgroundSection, TheShadowStyleTabsSetDirectionalOnlyForDirectional) {
  Opened o = opened("general-shadow", [](vl_project::Project& p) { p.config.styles.shadow.is_directional = false; });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::General);
  // Classic is already the style here, so this click must leave the history alone; the two real
  // changes below make the two steps.
  v.click("Shadow style Classic");
  EXPECT_EQ(general_steps(o), 0u);
  v.click("Shadow style Directional");
  EXPECT_TRUE(o->project().config.styles.shadow.is_directional);
  v.click("Shadow style Classic");
  EXPECT_FALSE(o->project().config.styles.shadow.is_directional);
  EXPECT_EQ(general_steps(o), 2u);
  v.frame();
  EXPECT_FALSE(v.has("Shadow Distance")) << "the advanced settings start closed";
  v.click("Advanced shadow settings");
  v.frame();
  EXPECT_TRUE(v.has("Shadow Distance"));
}

}  // namespace
}  // namespace vorelle::editor
