// The voices the narration tools accept, the time text of the tools' messages, and the
// lookups and collision test of the item and layer tools.

#include "vl_agent/item_lookup.h"
#include "vl_agent/narration.h"
#include "vl_agent/project_document.h"
#include "vl_agent/time_text.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

namespace pj = vl_json;
using vl_agent::narration::VoiceEntry;

TEST(AgentToolHelpers, VoiceEntriesOfTheHostOptions) {
  // An entry counts when it is an object with both `voice` and `name` as strings; further keys are
  // ignored. The four others in `myVoices` are skipped without spoiling the rest, and the order of
  // the list is kept.
  auto options = pj::parse(R"({
    "myVoices": [{"voice": "my_voice:1", "name": "Mine"}, {"voice": "x"}, "bare", {"voice": 3, "name": "n"},
                 {"name": "no voice"}, {"voice": "my_voice:2", "name": "Second", "extra": true}],
    "cloudVoices": {"voice": "not a list", "name": "n"}
  })");
  ASSERT_TRUE(options);
  EXPECT_EQ(vl_agent::narration::voice_entries(*options, "myVoices"),
            (std::vector<VoiceEntry>{{"my_voice:1", "Mine"}, {"my_voice:2", "Second"}}));
  // An object where a list belongs, a missing key and options that are no object give an empty
  // list rather than an error.
  EXPECT_TRUE(vl_agent::narration::voice_entries(*options, "cloudVoices").empty());
  EXPECT_TRUE(vl_agent::narration::voice_entries(*options, "missing").empty());
  EXPECT_TRUE(vl_agent::narration::voice_entries(pj::Value(pj::Array{}), "myVoices").empty());
}

TEST(AgentToolHelpers, KnownVoices) {
  const std::vector<VoiceEntry> cloud = {{"cloud_7", "Seven"}};
  // Some voices are known without a list. "my_voice" is accepted alone and with a colon, even if
  // nothing follows the colon. Names are compared exactly, so a capital or a trailing space makes
  // them unknown, and "cloud_7" is known only when the list that holds it is passed.
  const struct {
    const char* voice;
    bool with_list;
    bool known;
  } cases[] = {
      {"af_heart", false, true},  {"el_jessica", false, true}, {"my_voice", false, true},
      {"my_voice:3", false, true}, {"my_voice:", false, true},  {"my_voic", false, false},
      {"AF_HEART", false, false}, {"af_heart ", false, false}, {"cloud_7", false, false},
      {"cloud_7", true, true},    {"Cloud_7", true, false},    {"", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    // Both branches are spelled as spans so that the conditional has one type. The span only
    // points into `cloud`, which outlives the loop.
    const std::span<const VoiceEntry> listed = c.with_list ? std::span<const VoiceEntry>(cloud) : std::span<const VoiceEntry>();
    EXPECT_EQ(vl_agent::narration::is_known_voice(listed, c.voice), c.known);
  }
}

TEST(AgentToolHelpers, TimesInMinutesSecondsAndTenths) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The time is rounded to tenths before it is split into minutes and seconds: 59'950 ms is 599.5
  // tenths, rounds up to 600 and gives "1:00.0" instead of "0:60.0". Nothing is rounded to whole
  // milliseconds first, or 125'049.9 would become "2:05.1". Minutes run on past 59, and negative
  // times and NaN show as zero.
  const std::pair<double, const char*> cases[] = {
      {65'250, "1:05.3"},    {65'430, "1:05.4"},   {65'450, "1:05.5"}, {59'950, "1:00.0"},  {59'940, "0:59.9"},
      {59'960, "1:00.0"},    {3'723'400, "62:03.4"}, {3'600'000, "60:00.0"}, {4'500'000, "75:00.0"},
      {0, "0:00.0"},         {999, "0:01.0"},      {125'049.9, "2:05.0"}, {7'000, "0:07.0"},
      {-5, "0:00.0"},        {-65'250, "0:00.0"},  {kNaN, "0:00.0"},
  };
  for (const auto& [ms, text] : cases) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(vl_agent::tools::format_time(ms), text);
    EXPECT_EQ(vl_agent::items::not_on_timeline_message(ms), std::string(text) + " is not on the timeline");
    EXPECT_EQ(vl_agent::layers::no_cut_message(ms),
              "there is no cut at " + std::string(text) + "; use a clip's startMs from get_project");
  }
}

vl_project::Clip clip(const char* id, double output_start, double source_start, double source_end, double speed = 1) {
  vl_project::Clip c;
  c.id = id;
  c.output_start_ms = output_start;
  c.source_start_ms = source_start;
  c.source_end_ms = source_end;
  c.speed = speed;
  return c;
}

TEST(AgentToolHelpers, FindByIdAndClipIndexTakeTheFirst) {
  std::vector<vl_project::Zoom> zooms(3);
  zooms[0].id = "a";
  zooms[1].id = "b";
  zooms[2].id = "b";
  // Looks the zooms up through a const view as well. The results are compared by address, so a
  // pointer to a copy would not pass.
  const auto& read_only = zooms;
  EXPECT_EQ(vl_agent::tools::find_by_id(read_only, "b"), &zooms[1]);
  EXPECT_EQ(vl_agent::tools::find_by_id(zooms, "a"), &zooms[0]);
  EXPECT_EQ(vl_agent::tools::find_by_id(read_only, "B"), nullptr);
  EXPECT_EQ(vl_agent::tools::find_by_id(read_only, "b "), nullptr);

  const std::vector<vl_project::Clip> clips = {clip("x", 0, 0, 1), clip("y", 0, 0, 1), clip("y", 5, 0, 1)};
  // The result is a position in the list, and with two clips named "y" it is the first of them.
  EXPECT_EQ(vl_agent::layers::clip_index(clips, "y"), 1u);
  EXPECT_EQ(vl_agent::layers::clip_index(clips, "z"), std::nullopt);
}

TEST(AgentToolHelpers, OverlapRule) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // A clip covers the time from its output start for its source length divided by its speed. With
  // speed 0 the length 1000 is divided by 0.01, giving 100'000 ms, so 99'000 collides and 100'000
  // does not. Touching ends do not collide. A backwards source has length zero and leaves a point,
  // which collides at 1500 in the span 1000 to 2000 but not at 1000. A NaN start or a NaN span
  // fails the comparisons, so it never collides.
  const struct {
    const char* what;
    vl_project::Clip other;
    double from, to;
    bool overlaps;
  } cases[] = {
      {"inside", clip("o", 1000, 0, 1000), 1500, 1600, true},
      {"ends exactly at from", clip("o", 0, 0, 1000), 1000, 2000, false},
      {"starts exactly at to", clip("o", 2000, 0, 1000), 1000, 2000, false},
      {"backwards source: a point inside", clip("o", 1500, 1000, 0), 1000, 2000, true},
      {"backwards source: a point at from", clip("o", 1000, 1000, 0), 1000, 2000, false},
      {"speed 0 counts as 0.01", clip("o", 0, 0, 1000, 0), 99'000, 99'500, true},
      {"speed 0 ends at 100 s", clip("o", 0, 0, 1000, 0), 100'000, 100'500, false},
      {"negative speed", clip("o", 0, 0, 1000, -2), 50'000, 50'001, true},
      {"speed 2 halves the span", clip("o", 0, 0, 1000, 2), 500, 600, false},
      {"NaN speed counts as 0.01", clip("o", 0, 0, 1000, kNaN), 99'000, 99'500, true},
      {"NaN source length has no length", clip("o", 1500, kNaN, 1000), 1000, 2000, true},
      {"NaN start never collides", clip("o", kNaN, 0, 1000), 0, 1e9, false},
      {"NaN span asked", clip("o", 0, 0, 1000), kNaN, kNaN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clips with the asked id stand on both sides of the other one and would collide in rows that
    // expect false. At 1000 to 2000, for example, the last one starts at 1500. Each clip with that
    // id must be passed over, not just the first.
    const std::vector<vl_project::Clip> clips = {clip("me", 0, 0, 1e9), c.other, clip("me", 1500, 0, 1000)};
    EXPECT_EQ(vl_agent::layers::overlaps_other_clip(clips, "me", c.from, c.to), c.overlaps);
  }
}

TEST(AgentToolHelpers, ArrayToValueCopiesEachValueOfItsKind) {
  EXPECT_EQ(pj::print_compact(vl_agent::json::array_to_value({})), "[]");
  // Holds both 1 and 1.0, because a copy that turned one kind of number into the other would print
  // differently. The keys "b" and "a" are out of alphabetical order to show that their order
  // survives.
  const pj::Array items = {1, 1.0, -7, "s", nullptr, pj::Object{{"b", 1}, {"a", pj::Array{2.0}}}};
  const pj::Value copy = vl_agent::json::array_to_value(items);
  EXPECT_EQ(pj::print_compact(copy), R"([1,1.0,-7,"s",null,{"b":1,"a":[2.0]}])");
  // The copy is copied again and compared as a value, which checks nested parts without going
  // through the printed text.
  EXPECT_EQ(copy, vl_agent::json::value_to_value(copy));
}

}  // namespace
