/*
 * Checks how preferences turn into JSON text and back, how they are saved and loaded on disk, how
 * the recent list is ordered, and what start-up decides about update checks, the command-line
 * argument and the window height. The text tests compare exact bytes and exact error messages, so
 * a change of wording or layout in the code under test shows up here. The strict parser and the
 * forgiving file loader are tested apart, since they treat the same bad member differently. Tests
 * that touch the disk each work in a folder of their own, emptied first.
 */
#include "app/base/prefs.h"
#include "app/shell/start_up.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorelle::shell {
namespace {

// Whatever an earlier run left under this name is deleted first, so each test needs a name of its
// own: two tests sharing one would wipe each other's files.
std::filesystem::path scratch(const std::string& name) {
  auto d = std::filesystem::path(VL_TEST_TMP) / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

std::string slurp(const std::filesystem::path& p) {
  // Binary mode keeps the bytes as they are on disk for exact comparison. A file that cannot be
  // opened gives an empty string, not an error.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrefsFile, ByteExactWithNoneAndOneRecent) {
  base::Prefs p = base::default_prefs();
  EXPECT_EQ(base::prefs_text(p),
            "{\n  \"recent\": [],\n  \"appearance\": \"vorelle\",\n  \"check_updates\": true,\n"
            "  \"last_update_check\": null\n}");
  // One entry is enough to change the layout: an empty list stays on one line as [], a filled one
  // puts each path on its own line.
  p.recent = {"/home/u/Demo.vorelle"};
  p.appearance = base::Appearance::OsakaJade;
  p.check_updates = false;
  p.last_update_check = 1700000000;
  EXPECT_EQ(base::prefs_text(p),
            "{\n  \"recent\": [\n    \"/home/u/Demo.vorelle\"\n  ],\n  \"appearance\": \"osaka-jade\",\n"
            "  \"check_updates\": false,\n  \"last_update_check\": 1700000000\n}");
  auto back = base::parse_prefs(base::prefs_text(p));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);
}

TEST(PrefsFile, ReaderAcceptsAndRejects) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> error;
  };
  // No error means the text must parse. Only `recent` has to be present; duplicate and empty paths
  // in it are accepted, an unknown member such as `other` is ignored, and a variant may also be
  // written as an object whose value is null. A repeated member is an error even when both values
  // agree.
  const Case cases[] = {
      {R"({"recent": []})", std::nullopt},
      {R"({"recent": ["a", "a", ""], "appearance": {"vorelle-light": null}, "other": [1]})", std::nullopt},
      {R"({"appearance": "dark"})", "missing field `recent`"},
      {R"({"recent": [], "appearance": "Dark"})",
       "unknown variant `Dark`, expected one of `vorelle`, `vorelle-light`, `system`, `light`, `dark`, `osaka-jade`"},
      {R"({"recent": ["a", 1]})", "invalid type: integer `1`, expected path string"},
      {R"({"recent": [], "appearance": {"dark": true}})", "invalid type: boolean `true`, expected unit"},
      {R"({"recent": null})", "invalid type: null, expected a sequence"},
      {R"({"recent": [], "check_updates": "true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"recent": [], "last_update_check": -1})", "invalid value: integer `-1`, expected u64"},
      {R"({"recent": [], "last_update_check": 1.5})", "invalid type: floating point `1.5`, expected u64"},
      {R"({"recent": [], "recent": []})", "duplicate field `recent`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = base::parse_prefs(c.text);
    // Fatal on a mismatch, because error() below may be read only when parsing failed.
    ASSERT_EQ(p.has_value(), !c.error);
    if (c.error) {
      EXPECT_EQ(p.error().message, *c.error);
    }
  }
  // Members left out take their defaults: update checks on, and no time of a last check. The
  // recent list comes back as written, duplicates included.
  auto three = base::parse_prefs(R"({"recent": ["a", "a", ""], "appearance": {"vorelle-light": null}})");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->recent, (std::vector<std::filesystem::path>{"a", "a", ""}));
  EXPECT_EQ(three->appearance, base::Appearance::VorelleLight);
  EXPECT_TRUE(three->check_updates);
  EXPECT_FALSE(three->last_update_check);
}

TEST(PrefsFile, SavesThroughATemporaryFileAndReadsBack) {
  const auto dir = scratch("prefs-save");
  // The test never creates "cfg", so saving has to make the parent folder itself.
  const auto file = dir / "cfg" / "prefs.json";
  base::Prefs p = base::default_prefs();
  p.recent = {"/a/B.vorelle"};
  base::prefs::save_to(p, file);
  EXPECT_EQ(slurp(file), base::prefs_text(p));
  // The temporary sibling must be gone once the save is done, leaving just the finished file.
  EXPECT_FALSE(std::filesystem::exists(dir / "cfg" / "prefs.json.tmp"));
  EXPECT_EQ(base::prefs::load_from(file), p);
  // A file that does not exist is no failure: loading it gives the defaults.
  EXPECT_EQ(base::prefs::load_from(dir / "absent.json"), base::default_prefs());
}

TEST(PrefsFile, OneBadMemberKeepsTheRestAndHoldsTheFile) {
  const auto dir = scratch("prefs-damaged");
  const auto file = dir / "prefs.json";
  const std::string damaged = R"({"recent": ["/p/One.vorelle"], "appearance": "Dark", "check_updates": false})";
  { std::ofstream(file) << damaged; }
  // parse_prefs refuses an unknown variant such as "Dark", but loading drops just that member to
  // its default, keeps the other two and sets hold_damaged_file.
  base::Prefs p = base::prefs::load_from(file);
  EXPECT_EQ(p.recent, std::vector<std::filesystem::path>{"/p/One.vorelle"});
  EXPECT_EQ(p.appearance, base::Appearance::Vorelle);
  EXPECT_FALSE(p.check_updates);
  EXPECT_TRUE(p.hold_damaged_file);
  // The update check's time stamp is no user change: the file stays as it was.
  p.last_update_check = 5;
  // While the flag is set, saving leaves the file byte for byte as it was, even though a member
  // has changed.
  base::prefs::save_to(p, file);
  EXPECT_EQ(slurp(file), damaged);
  // A changed preference replaces it, with the members that read.
  p.hold_damaged_file = false;
  base::prefs::save_to(p, file);
  EXPECT_EQ(base::prefs::load_from(file).recent, p.recent);
}

TEST(RecentList, EquivalentPathsAndCap) {
  // A trailing or doubled slash does not make a different path, but letter case does. The first
  // entry is therefore replaced by the new spelling, and "/a/b.vorelle" stays as an entry of its
  // own.
  std::vector<std::filesystem::path> recent = {"/a/B.vorelle/", "/x/Y.vorelle", "/a/b.vorelle"};
  base::prefs::put_recent_first(recent, "/a//B.vorelle");
  EXPECT_EQ(recent, (std::vector<std::filesystem::path>{"/a//B.vorelle", "/x/Y.vorelle", "/a/b.vorelle"}));
  recent.clear();
  // Thirteen paths, 0 to 12, go in with the newest first. The front is 12 and the back is 1, so
  // the list holds 12 and "/p/0" fell off the end.
  for (int i = 0; i < 13; ++i) base::prefs::put_recent_first(recent, "/p/" + std::to_string(i));
  ASSERT_EQ(recent.size(), base::kMaxRecent);
  EXPECT_EQ(recent.front(), "/p/12");
  EXPECT_EQ(recent.back(), "/p/1");
  // A path already in a full list moves to the front, so no other entry is pushed out.
  base::prefs::put_recent_first(recent, "/p/5");
  EXPECT_EQ(recent.size(), base::kMaxRecent);
  EXPECT_EQ(recent.front(), "/p/5");
}

TEST(RecentList, PruneDropsMissingKeepsOrder) {
  const auto dir = scratch("prune");
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "c");
  base::Prefs p;
  // The middle folder "b" is never created, so it must go while "a" and "c" keep their order.
  p.recent = {dir / "a", dir / "b", dir / "c"};
  base::prefs::prune_recent(p);
  EXPECT_EQ(p.recent, (std::vector<std::filesystem::path>{dir / "a", dir / "c"}));
}

TEST(StartUp, UpdateDue) {
  struct Case {
    bool on;
    std::optional<std::uint64_t> last;
    std::int64_t now;
    bool fake;
    bool due;
  };
  // A check falls due 86400 seconds after the last one: 86399 is too early. A last check later
  // than now, as after a clock set back, is not due. With `fake` set, 10 seconds are enough, yet
  // checks switched off win over everything.
  const Case cases[] = {
      {true, std::nullopt, 100, false, true},  {true, 0, 86'399, false, false}, {true, 0, 86'400, false, true},
      {true, 200, 100, false, false},          {true, 0, -5, false, false},     {true, 50, 60, true, true},
      {false, std::nullopt, 100, true, false}, {false, 0, 999'999, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(update_due(c.on, c.last, c.now, c.fake), c.due);
  }
}

TEST(StartUp, CommandLineArgumentIsOpenedOrRefusedWithWhy) {
  const auto dir = scratch("args");
  std::filesystem::create_directories(dir / "Demo.vorelle");
  std::filesystem::create_directories(dir / ".vorelle-dir" / ".vorelle");
  std::ofstream(dir / ".vorelle-dir" / ".vorelle" / "project.json") << "{}";
  std::filesystem::create_directories(dir / "some-folder");
  // The link points at a real package but has no ending of its own, and it is refused: the
  // target's name does not count.
  std::filesystem::create_symlink(dir / "Demo.vorelle", dir / "link");
  std::ofstream(dir / "clip.MP4") << "";
  std::ofstream(dir / "notes.txt") << "notes";
  const std::string missing = ": No such file or directory";
  const std::string only = "Only projects and videos (MP4, MOV, M4V) can be opened here";
  struct Case {
    std::string arg;
    std::optional<std::string> refusal;
  };
  // A missing "Demo.vorelle" passes, while a missing "Demo.VORELLE" gets an I/O error, so the
  // package ending is matched by case; "clip.MP4" shows that a video's is not. Refusals repeat the
  // argument as typed, trailing slash included. The relative names must not exist in the folder
  // the tests run from.
  const Case cases[] = {
      {(dir / "Demo.vorelle").string(), std::nullopt},  // a package by its name: the loader looks inside
      {(dir / ".vorelle-dir" / ".vorelle").string(), std::nullopt},
      {(dir / "some-folder").string() + "/", "not a project package: " + (dir / "some-folder").string() + "/"},
      {(dir / "link").string(), only},
      {(dir / "Demo.VORELLE").string(), "I/O error at " + (dir / "Demo.VORELLE").string() + missing},
      {(dir / "clip.MP4").string(), std::nullopt},
      {(dir / "notes.txt").string(), only},
      {"movie.m4v", "I/O error at movie.m4v" + missing},
      {"x/Old.roverireveze", std::nullopt},
      {".vorelle", "I/O error at .vorelle" + missing},
      {"no-such-folder/..", "I/O error at no-such-folder/.." + missing},
      {"/nonexistent", "I/O error at /nonexistent" + missing},
      {"Demo.vorelle", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(argument_refusal(c.arg), c.refusal);
  }
}

TEST(StartUp, BarWindowHeight) {
  // The flag raises the height to at least 720; it never lowers a taller one, so 800 stays 800.
  EXPECT_EQ(bar_window_height(82, false), 82);
  EXPECT_EQ(bar_window_height(82, true), 720);
  EXPECT_EQ(bar_window_height(800, true), 800);
}

}  // namespace
}  // namespace vorelle::shell
