// The four builders of every tool result, and the fixed decisions the editing tools share.

#include "vl_agent/edit_helpers.h"
#include "vl_agent/narration.h"
#include "vl_agent/project_document.h"
#include "vl_agent/tool_output.h"
#include "vl_json/print.h"
#include "vl_project/ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace pj = vl_json;
using vl_agent::tools::ToolOutput;

TEST(AgentToolResult, ContentIsTheCompactReplyByteForByte) {
  // Whole doubles keep their ".0", and minus zero keeps its sign. Control characters are escaped,
  // while the slash and letters beyond ASCII pass through as they are. Keys stay in the order they
  // were added, so "z" comes before "a". The literal with \x1f is split in two because the "b"
  // would otherwise be read as another hex digit.
  const struct {
    pj::Value reply;
    const char* content;
  } cases[] = {
      {pj::Object{{"ok", true}}, R"({"ok":true})"},
      {pj::Array{1, 1.0, -1, 0.5, 1e16, -0.0}, "[1,1.0,-1,0.5,1e+16,-0.0]"},
      {pj::Value("a\x1f" "b"), R"("a\u001fb")"},
      {pj::Value("\"\\\b\t\n\f\r"), R"("\"\\\b\t\n\f\r")"},
      {pj::Value("a/b é ✓"), "\"a/b é ✓\""},
      {pj::Value("plain"), "\"plain\""},
      {pj::Object{{"z", 1}, {"a", pj::Object{{"y", nullptr}, {"b", pj::Array{}}}}}, R"({"z":1,"a":{"y":null,"b":[]}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // A changing and a reading builder must give the same content for the same reply; they differ
    // in the flag, not in the text.
    EXPECT_EQ(ToolOutput::changed(c.reply, "s").content, c.content);
    EXPECT_EQ(ToolOutput::read_str(c.reply, "s").content, c.content);
  }
}

TEST(AgentToolResult, BuildersSetSummaryAndChangedFlag) {
  const pj::Value ok = pj::Object{{"ok", true}};
  std::string fixed = "Added a title card";
  const ToolOutput outputs[] = {ToolOutput::changed(ok, "Changed cursor/size"), ToolOutput::changed_str(ok, fixed),
                                ToolOutput::read(ok, "Read the options"), ToolOutput::read_str(ok, fixed)};
  // Overwrites the string after the outputs were built. The summaries below still expect the old
  // text, so the builders must have taken a copy of it.
  fixed = "changed afterwards";
  // Row i belongs to `outputs[i]`, so the two lists must keep the same order and length.
  const struct {
    const char* summary;
    bool changed;
  } expected[] = {{"Changed cursor/size", true}, {"Added a title card", true}, {"Read the options", false},
                  {"Added a title card", false}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outputs[i].content, R"({"ok":true})");
    EXPECT_EQ(outputs[i].summary, expected[i].summary);
    EXPECT_EQ(outputs[i].project_changed, expected[i].changed);
    EXPECT_TRUE(outputs[i].images.empty());
  }
}

TEST(AgentToolResult, EmptiedTextAndOverlayTracksGo) {
  using vl_project::ItemTrackKind;
  auto track = [](const char* id, ItemTrackKind kind, std::optional<std::string> role, bool with_clip) {
    // Filled by position, so the order of the values must follow the order of the fields in
    // `Track`.
    vl_project::Track t{id, kind, std::move(role), false, {}, {}};
    if (with_clip) t.clips.emplace_back().id = "c";
    return t;
  };
  std::vector<vl_project::Track> tracks = {
      track("overlay", ItemTrackKind::Video, "overlay", false), track("text-with-clip", ItemTrackKind::Text, {}, true),
      track("text-empty", ItemTrackKind::Text, {}, false),       track("captions", ItemTrackKind::Captions, {}, false),
      track("video", ItemTrackKind::Video, {}, false),           track("Overlay", ItemTrackKind::Video, "Overlay", false),
      track("audio", ItemTrackKind::Audio, {}, false),           track("other", ItemTrackKind::Other, "overlay", false),
  };
  // An empty track goes if it is a text track, or a video track whose role is exactly "overlay".
  // The role "Overlay" with a capital does not match, and the role alone is not enough for a track
  // of kind `Other`. Empty captions, video and audio tracks stay.
  vl_agent::layers::drop_empty_tracks(tracks);
  std::vector<std::string> kept;
  for (const auto& t : tracks) kept.push_back(t.id);
  EXPECT_EQ(kept, (std::vector<std::string>{"text-with-clip", "captions", "video", "Overlay", "audio", "other"}));
}

TEST(AgentToolResult, ZoomsSortByStartKeepingTies) {
  auto zoom = [](const char* id, double start) {
    vl_project::Zoom z;
    z.id = id;
    z.source_start_ms = start;
    return z;
  };
  // -0.0 and 0.0 compare as equal, so these two are a tie just like the two zooms at 200. The sort
  // has to be stable to leave both pairs in the order given here.
  std::vector<vl_project::Zoom> zooms = {zoom("500", 500), zoom("200-first", 200), zoom("200-second", 200),
                                         zoom("-0", -0.0), zoom("0", 0.0), zoom("-5", -5)};
  vl_agent::tools::sort_zooms(zooms);
  std::vector<std::string> order;
  for (const auto& z : zooms) order.push_back(z.id);
  EXPECT_EQ(order, (std::vector<std::string>{"-5", "-0", "0", "200-first", "200-second", "500"}));
}

TEST(AgentToolResult, PatchLabels) {
  // The prefix "/config/" is taken off as often as it repeats, so "/config//config/x" ends as "x".
  // Leading slashes go after that and the prefix is not tried again, which is why "//config/x"
  // keeps its "config/". "/config" lacks the closing slash and only loses the first one.
  const std::pair<const char*, const char*> cases[] = {
      {"/config/cursor/size", "cursor/size"}, {"/config//config/x", "x"}, {"//config/x", "config/x"},
      {"/scenes/0/zooms", "scenes/0/zooms"},   {"/config/", ""},          {"/name", "name"},
      {"/config", "config"},                   {"", ""},
  };
  for (const auto& [path, label] : cases) EXPECT_EQ(vl_agent::json::setting_label(path), label) << path;
}

TEST(AgentToolResult, TitleCardBackground) {
  // The default stands in only for a missing colour; a given one comes back unchanged.
  EXPECT_EQ(vl_agent::layers::title_card_background(std::nullopt), "#0f1220");
  EXPECT_EQ(vl_agent::layers::title_card_background("#aabbcc"), "#aabbcc");
}

TEST(AgentToolResult, LayoutKinds) {
  // Compared as printed text, so the order of the kinds counts as well as their names.
  EXPECT_EQ(pj::print_compact(vl_agent::items::layout_kinds()),
            R"(["screen-only","camera-overlay","split-screen","fullscreen-camera","cutout-camera"])");
}

TEST(AgentToolResult, NarrationTakeRecord) {
  // While this object lives, the random bytes behind new ids are all 1, which makes the id of the
  // take below predictable.
  const vl_project::ScopedRandomDraw fixed([](std::array<std::uint8_t, 16>& bytes) { bytes.fill(1); });
  // An empty text is recorded like any other, and the source keeps its `text` key.
  for (const char* text : {"Hello there", ""}) {
    SCOPED_TRACE(text);
    const vl_project::VoiceOver take =
        vl_agent::items::narration_voice_over(1500, 2250.5, "narration-1.wav", text, "el_sarah");
    EXPECT_EQ(take.id, "1111111111");
    EXPECT_EQ(take.file_name, "narration-1.wav");
    EXPECT_EQ(take.source_start_ms, 1500);
    EXPECT_EQ(take.voiceover_duration_ms, 2250.5);
    // The sample text is put into the expected JSON without escaping, so a new sample must not
    // contain quotes, backslashes or control characters.
    EXPECT_EQ(pj::print_compact(take.source),
              std::string(R"({"type":"kokoro","text":")") + text + R"(","voiceId":"el_sarah"})");
    EXPECT_EQ(take.attach_mode, "first-frame");
    EXPECT_EQ(take.time_scale, 1.0);
    EXPECT_EQ(take.volume, 1.0);
    EXPECT_EQ(take.file_offset_ms, 0.0);
    EXPECT_EQ(take.boost_db, 0.0);
    // A new take starts on row 0 whatever it overlaps. The tool entry moves overlapping takes
    // apart when it repacks after a changed result.
    EXPECT_EQ(take.layer, 0u);
    EXPECT_FALSE(take.is_disabled);
    EXPECT_FALSE(take.hide_recording);
    EXPECT_TRUE(take.extra.empty());
  }
}

}  // namespace
