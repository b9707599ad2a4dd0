// "vl template ID --progress" run as the program's loader runs it: the built tool as a child,
// with a home and temporary folder of the test's own, its progress read from standard output.
#include "package_fixture.h"
#include "story_words.h"
#include "vl_image/decode.h"
#include "vl_platform/child_process.h"
#include "vl_project/package.h"
#include "vl_project/tracks.h"
#include "vl_render/color.h"
#include "vl_services/templates.h"
#include "vl_session/edit_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using vl_services::templates::BeatLabels;
using vl_services::templates::StoryTemplate;

// HOME and TMPDIR of the test's own, so what the tool makes or leaves is the test's to see.
struct TemplateHome {
  fs::path dir;
  fs::path projects() const { return dir / "home/Vorelle Projects"; }
  fs::path tmp() const { return dir / "tmp"; }

  explicit TemplateHome(const std::string& name) : dir(fs::path(VL_TEST_TMP) / "template" / name) {
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    fs::create_directories(tmp());
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TMPDIR", tmp().c_str(), 1);
    unsetenv("DISPLAY");
  }
  ~TemplateHome() { unsetenv("TMPDIR"); }

  vl_platform::Completed run(std::vector<std::string> args) const {
    auto done = vl_platform::run_to_completion({VL_BIN, std::move(args)});
    EXPECT_TRUE(done);
    return done ? *done : vl_platform::Completed{99, {}, {}};
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The new folder, after checking the progress lines before it: "progress N M", N rising to M.
fs::path folder_after_progress(const std::string& out) {
  const auto lines = lines_of(out);
  EXPECT_GE(lines.size(), 2u) << out;
  if (lines.size() < 2) return {};
  long last = 0, total = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    std::string word, rest;
    long n = -1, m = -1;
    line >> word >> n >> m;
    EXPECT_TRUE(word == "progress" && line && !(line >> rest)) << lines[i];
    EXPECT_GT(n, last) << lines[i];
    EXPECT_TRUE(total == 0 || m == total) << lines[i];
    EXPECT_LE(n, m) << lines[i];
    last = n;
    total = m;
  }
  EXPECT_EQ(last, total) << out;
  return lines.back();
}

std::vector<std::string> expected_labels(const BeatLabels& labels) {
  switch (labels.kind) {
    case BeatLabels::Kind::Numbered: {
      const std::string prefix(labels.prefix);
      return {prefix + " 1", prefix + " 2", prefix + " 3"};
    }
    case BeatLabels::Kind::Fixed: return {labels.labels.begin(), labels.labels.end()};
    case BeatLabels::Kind::None: break;
  }
  return {"", "", ""};
}

class CompanionTemplate : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> every_story_id() {
  std::vector<std::string> ids;
  for (const auto& story : vl_services::templates::story_template_table()) ids.emplace_back(story.id);
  return ids;
}

// The line that answers a missing or unknown id: every id, in the gallery's order.
std::string template_ids_line() {
  std::string line = "story templates: ";
  for (const std::string& id : every_story_id()) line += (line.ends_with(": ") ? "" : ", ") + id;
  return line;
}

// Help is asked for, not a mistake; a template asked for without an id names the ids there are.
TEST_F(CompanionTemplate, HelpAndAMissingIdAreAnswered) {
  TemplateHome home("command-line");
  const auto help = home.run({"--help"});
  EXPECT_EQ(help.exit_code, 0u);
  EXPECT_EQ(help.stdout_bytes, "usage: vl mcp\n       vl template ID [--progress]\n");
  const auto bare = home.run({"template"});
  EXPECT_EQ(bare.exit_code, 2u);
  EXPECT_TRUE(bare.stderr_bytes.starts_with("usage: vl mcp\n")) << bare.stderr_bytes;
  EXPECT_TRUE(bare.stderr_bytes.ends_with(template_ids_line() + "\n")) << bare.stderr_bytes;
  EXPECT_TRUE(fs::is_empty(home.tmp()));
}

TEST_P(CompanionTemplate, MakesAPackageTellingTheStory) {
  const StoryTemplate& story = *vl_services::templates::story_templates(GetParam());
  TemplateHome home("story-" + std::string(story.id));
  const auto done = home.run({"template", std::string(story.id), "--progress"});
  ASSERT_EQ(done.exit_code, 0u) << done.stderr_bytes;
  const fs::path folder = folder_after_progress(done.stdout_bytes);
  EXPECT_EQ(folder.parent_path(), home.projects());
  EXPECT_TRUE(fs::is_empty(home.tmp())) << "the work folder is left behind";

  auto package = vl_project::open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  EXPECT_EQ(package->project.name, story.name);
  auto session = vl_session::EditSession::open(folder, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();

  // One text track: the hook, the three beats with their labels, the end card.
  const auto tracks = vl_project::tracks::read_tracks(package->project.scenes.at(0));
  std::vector<const vl_project::Clip*> titles;
  for (const auto& track : tracks)
    if (track.kind == vl_project::ItemTrackKind::Text)
      for (const auto& clip : track.clips) titles.push_back(&clip);
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[0]->output_start_ms, 0);
  EXPECT_EQ(titles[0]->text->content, vl_companion::story_words(story.id).hook);
  const auto labels = expected_labels(story.beat_labels);
  for (std::size_t beat = 0; beat < 3; ++beat) {
    const std::string& content = titles[beat + 1]->text->content;
    if (labels[beat].empty())
      EXPECT_EQ(content.find('*'), std::string::npos) << content;
    else
      EXPECT_TRUE(content.starts_with("*" + labels[beat] + "*\n")) << content;
    EXPECT_EQ(titles[beat + 1]->text->accent_color, story.accent);
  }
  for (const auto* title : titles) EXPECT_EQ(title->anim_in->kind, story.title_animation);
  // Each beat and the end card lie over a card of the package's media.
  const auto media = vl_project::tracks::read_media(package->project.scenes.at(0));
  ASSERT_EQ(media.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(folder / media[0].path)) << media[0].path;
}

INSTANTIATE_TEST_SUITE_P(, CompanionTemplate, ::testing::ValuesIn(every_story_id()), [](const auto& info) {
  std::string name = info.param;
  std::erase(name, '-');
  return name;
});

// The frame at 1 s shows the hook title over the story's background.
TEST_F(CompanionTemplate, TheHookShowsAtOneSecond) {
  for (const std::string id : {"sale", "how-to-steps"}) {
    SCOPED_TRACE(id);
    TemplateHome home("frame-" + id);
    const auto done = home.run({"template", id});
    ASSERT_EQ(done.exit_code, 0u) << done.stderr_bytes;
    const std::string folder = lines_of(done.stdout_bytes).back();
    const fs::path png = fs::path(VL_TEST_TMP) / ("template-" + id + "-1s.png");
    auto frame = vl_platform::run_to_completion({VL_FRAME_BIN, {folder, "1000", png.string(), "--height", "360"}});
    ASSERT_TRUE(frame && frame->exit_code == 0) << (frame ? frame->stderr_bytes : "");
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto image = vl_image::decode_image_as(bytes, vl_image::ImageFormat::Png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height, 360u);
    const auto pixel = [&](double fx, double fy) {
      const std::size_t at = (std::size_t(fy * image->height) * image->width + std::size_t(fx * image->width)) * 4;
      return std::array<int, 3>{image->pixels[at], image->pixels[at + 1], image->pixels[at + 2]};
    };
    // The story's background in a corner, away from both glows; white letters along the middle.
    const auto corner = pixel(0.02, 0.98);
    const auto background = vl_render::parse_hex_color(vl_services::templates::story_templates(id)->background);
    ASSERT_TRUE(background);
    EXPECT_NEAR(corner[0], background->red * 255, 12);
    EXPECT_NEAR(corner[2], background->blue * 255, 12);
    int white = 0;
    for (double fx = 0.2; fx < 0.8; fx += 0.002)
      for (double fy : {0.46, 0.5, 0.54}) white += pixel(fx, fy)[0] > 230 && pixel(fx, fy)[2] > 230;
    EXPECT_GT(white, 20);
  }
}

// What cannot be made says why on standard error, exits with 1 and leaves nothing.
TEST_F(CompanionTemplate, FailuresSayWhyAndLeaveNothing) {
  struct Case {
    std::string name;
    std::string id;
    std::function<void(const TemplateHome&)> set_up;
    std::string error;
  };
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::vector<Case> cases = {
      {"unknown", "feature short", [](const TemplateHome&) {},
       "no story template named \u201Cfeature short\u201D; " + template_ids_line() + "\n"},
      {"blocked", "sale",
       [](const TemplateHome& home) { std::ofstream(home.projects()) << "a file where the folder goes"; },
       "The projects folder"},
      {"no-ffmpeg", "sale", [](const TemplateHome&) { setenv("PATH", "/nonexistent", 1); }, "ffmpeg was not found"},
      // An ffmpeg that fails: the work folder made so far goes again.
      {"failing-ffmpeg", "sale", [](const TemplateHome&) { setenv("VL_FFMPEG", "/bin/false", 1); },
       "could not make the story's background video"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateHome home("fail-" + c.name);
    c.set_up(home);
    const auto done = home.run({"template", c.id, "--progress"});
    setenv("PATH", path.c_str(), 1);
    unsetenv("VL_FFMPEG");
    EXPECT_EQ(done.exit_code, 1u);
    EXPECT_NE(done.stderr_bytes.find(c.error), std::string::npos) << done.stderr_bytes;
    EXPECT_TRUE(done.stderr_bytes.ends_with("\n"));
    EXPECT_EQ(done.stdout_bytes.find('/'), std::string::npos) << "no folder: " << done.stdout_bytes;
    EXPECT_TRUE(fs::is_empty(home.tmp()));
    std::error_code ec;
    EXPECT_TRUE(!fs::is_directory(home.projects(), ec) || fs::is_empty(home.projects())) << "a package left behind";
  }
}

}  // namespace
