// The layer tools: titles and overlays fitted to the timeline, their style and placement
// arguments, title cards, transitions and the short-video format's safe area.

#include "item_tool_checks.h"
#include "vl_agent/layer_tools.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/media.h"
#include "vl_project/track_edits.h"

#include <gtest/gtest.h>

namespace layer_tools_test {

namespace pj = vl_json;
namespace tr = vl_project::tracks;
namespace layers = vl_agent::layers;
using vl_agent::testing::call_tool;
using vl_agent::testing::expect_refused;
using vl_agent::testing::FakeHost;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// Text that does not parse is recorded as a test failure and gives a default Value, so the caller
// goes on instead of dereferencing an empty result.
pj::Value json(std::string_view text) {
  auto v = pj::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : pj::Value();
}

// Reads the tracks anew from the first scene at each call, so a list taken before a tool call does
// not show that call's edits.
std::vector<vl_project::Track> tracks_of(const ToolContext& c) { return tr::read_tracks(c.project.scenes[0]); }

// The returned reference points into a static list that the next call refills. Finish with one
// clip, or copy it, before asking for another.
const vl_project::Clip& clip_of(const ToolContext& c, std::string_view id) {
  static std::vector<vl_project::Track> kept;
  kept = tracks_of(c);
  const vl_project::Clip* clip = tr::find_clip(kept, id);
  EXPECT_TRUE(clip) << id;
  // An unknown id has already failed the check above; this static empty clip gives the reference
  // something that outlives the call.
  static const vl_project::Clip none;
  return clip ? *clip : none;
}

// Returns the id from a successful add call's JSON reply. A refused call fails the test and gives
// an empty id, which a later clip_of then reports as well.
std::string added_id(const vl_agent::tools::ToolResult& r) {
  EXPECT_TRUE(r) << r.error();
  if (!r) return "";
  return std::string(json(r->content).find("id")->as_string());
}

// The single slice starts at 0 in the recording, so timeline and recording times are equal until a
// title card is put in front.
ToolContext timeline_of(double length_ms) { return tool_context_of(ProjectBuilder().slice("a", 0, length_ms).build()); }

// Names are matched exactly, including case and trailing spaces. run_layer_tool gives a false
// result for a name it does not handle, and call_tool turns that into the unknown tool error.
TEST(AgentLayerTools, OnlyTheEightExactNamesAreLayerTools) {
  ToolContext c = timeline_of(2000);
  for (const char* name : {"Add_title", "add_title ", "set_Format", "add_chapter"})
    EXPECT_FALSE(layers::run_layer_tool(c, name, json(R"({"content":"x","start_ms":0})"))) << name;
  EXPECT_EQ(call_tool(c, "Add_title", R"({"content":"x","start_ms":0})").error(), "unknown tool Add_title");
}

TEST(AgentLayerTools, TitlesAreFittedToTheTimeline) {
  struct Case {
    const char* input;
    const char* error;  // empty: the title lasts `length`
    double length;
  };
  // On a 2000 ms timeline, a title without a duration runs to the end. A start at 1900 leaves 100
  // ms, below the 200 ms minimum, and a start at 2000 is already outside because the end is
  // exclusive. The -5 start is refused too, though its message shows it as 0:00.0.
  const Case cases[] = {
      {R"({"content":"Hi","start_ms":0})", "", 2000},
      {R"({"content":"Hi","start_ms":500,"duration_ms":1000})", "", 1000},
      {R"({"content":"Hi","start_ms":1900})", "a title or overlay must be at least 0.2 s long (and inside the video)", 0},
      {R"({"content":"Hi","start_ms":2000})", "start 0:02.0 is outside the video (0:02.0 long)", 0},
      {R"({"content":"Hi","start_ms":-5})", "start 0:00.0 is outside the video (0:02.0 long)", 0},
      {R"({"content":"Hi"})", "`start_ms` must be a number", 0},
      {R"({"content":"   ","start_ms":0})", "`content` is required", 0},
      {R"({"content":42,"start_ms":0})", "`content` is required", 0},
      {R"([1,2])", "`content` is required", 0},
      {R"({"content":"Hi","start_ms":0,"font":"Serif"})", "unknown font Serif (sans-serif, heavy, serif, mono)", 0},
  };
  for (const Case& k : cases) {
    ToolContext c = timeline_of(2000);
    // The first character decides: an empty error string begins with the terminator and marks a
    // case that must succeed.
    if (*k.error) {
      expect_refused(c, "add_title", k.input, k.error);
      continue;
    }
    const std::string id = added_id(call_tool(c, "add_title", k.input));
    EXPECT_DOUBLE_EQ(clip_of(c, id).output_length(), k.length) << k.input;
  }
}

// Only the summary is shortened and loses its stars; the stored content keeps both lines and the
// star marks. The \n in the raw string is a JSON escape that becomes a line break when parsed.
TEST(AgentLayerTools, TitleSummaryShowsTheFirstLineWithoutStars) {
  ToolContext c = timeline_of(60000);
  auto r = call_tool(c, "add_title", R"({"content":"Meet *Vorelle* now\nsecond line","start_ms":1000,"duration_ms":3000})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Title \"Meet Vorelle now\" 0:01.0 \u2013 0:04.0");
  EXPECT_TRUE(r->project_changed);
  const vl_project::Clip& clip = clip_of(c, added_id(r));
  EXPECT_EQ(clip.text->content, "Meet *Vorelle* now\nsecond line");
  ASSERT_TRUE(clip.link);  // pinned unless told otherwise
  EXPECT_DOUBLE_EQ(clip.link->source_ms, 1000);
  EXPECT_EQ(tracks_of(c)[0].kind, vl_project::ItemTrackKind::Text);
}

// A card has no recording beneath it, so there is nothing to link to and even an explicit
// pinned:true leaves the title free. The card goes in at index 0 and lasts 3 s by default, so
// timeline 4000 ms is recording time 4000 - 3000 = 1000 ms.
TEST(AgentLayerTools, ATitleOnATitleCardIsNotPinned) {
  ToolContext c = timeline_of(10000);
  auto card = call_tool(c, "add_title_card", R"({"content":"Intro","index":0})");
  ASSERT_TRUE(card) << card.error();
  const std::string id = added_id(call_tool(c, "add_title", R"({"content":"On the card","start_ms":500,"pinned":true})"));
  EXPECT_FALSE(clip_of(c, id).link);
  const std::string later = added_id(call_tool(c, "add_title", R"({"content":"On the video","start_ms":4000})"));
  ASSERT_TRUE(clip_of(c, later).link);
  EXPECT_DOUBLE_EQ(clip_of(c, later).link->source_ms, 1000);  // 1 s into the recording after the 3 s card
}

TEST(AgentLayerTools, TitleStyleArguments) {
  struct Case {
    const char* args;
    const char* error;  // empty: read
  };
  // The first case shows how loosely some values are read: a font that is not a string leaves the
  // default, colours are lowercased, size_ratio 0.5 is limited to 0.2, and the position 1.5, -1 is
  // pulled to 1, 0. Malformed colours and incomplete positions are refused instead.
  const Case cases[] = {
      {R"({"font":3,"color":"#AbCdEf","accent_color":"#00FF00","size_ratio":0.5,"position":{"x":1.5,"y":-1},"shadow":0.3})", ""},
      {R"({"color":"#fff"})", "`color` must be #rrggbb, not #fff"},
      {R"({"accent_color":"red"})", "`accent_color` must be #rrggbb, not red"},
      {R"({"color":"#abcdeg"})", "`color` must be #rrggbb, not #abcdeg"},
      {R"({"size_ratio":"big"})", "`size_ratio` must be a number"},
      {R"({"position":{"x":0.5}})", "`y` must be a number"},
      {R"({"position":3})", "`x` must be a number"},
      {R"({"align":"middle"})", "unknown align middle (left, center, right)"},
      {R"({"content":" "})", "`content` is empty"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    vl_project::TextStyle text;
    auto r = layers::read_title_style(text, json(k.args));
    if (*k.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), k.error);
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(text.font, "sans-serif");
    EXPECT_EQ(text.color, "#abcdef");
    EXPECT_EQ(text.accent_color, "#00ff00");
    EXPECT_DOUBLE_EQ(text.size_ratio, 0.2);
    EXPECT_EQ(text.position01, (vl_project::Point{1, 0}));
    EXPECT_TRUE(text.shadow);
  }
  // Starts with a subtitle and a shadow already set, to show that an empty subtitle clears the old
  // one and that the string "yes" does not count as true. A null position leaves 0.06, 0.8, unlike
  // the number 3 above, which is refused.
  vl_project::TextStyle text;
  text.subtitle = "old";
  text.shadow = true;
  ASSERT_TRUE(layers::read_title_style(text, json(R"({"subtitle":"","shadow":"yes","size_ratio":0.001,"position":null})")));
  EXPECT_EQ(text.subtitle, "");
  EXPECT_FALSE(text.shadow);
  EXPECT_DOUBLE_EQ(text.size_ratio, 0.02);
  EXPECT_EQ(text.position01, (vl_project::Point{0.06, 0.8}));
}

// A rect overrides a named placement and makes it custom. With x at 0.9, the width 0.5 is cut to
// the 0.1 left before the right edge, and the height 0.01 is raised to 0.02. The other numbers are
// limited to their ranges, and shadow:true means 0.5.
TEST(AgentLayerTools, OverlayPlacementArguments) {
  vl_project::Clip clip;
  ASSERT_TRUE(layers::read_overlay_placement(
      clip, json(R"({"placement":"pip-br","rect":{"x":0.9,"y":0,"width":0.5,"height":0.01},"corner_ratio":0.7,"shadow":true,"backdrop_blur":2,"backdrop_dim":-1})")));
  EXPECT_EQ(clip.placement, "custom");
  ASSERT_TRUE(clip.rect01);
  EXPECT_DOUBLE_EQ(clip.rect01->x, 0.9);
  EXPECT_NEAR(clip.rect01->width, 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(clip.rect01->height, 0.02);
  EXPECT_DOUBLE_EQ(clip.corner_ratio, 0.5);
  EXPECT_DOUBLE_EQ(clip.shadow, 0.5);
  EXPECT_DOUBLE_EQ(clip.backdrop_blur, 1);
  EXPECT_DOUBLE_EQ(clip.backdrop_dim, 0);
  // The given x leaves only 0.01 of the width, yet the result is 0.02: the minimum size wins over
  // the cut at the edge. Numeric shadows are limited to 1, and a negative corner ratio becomes 0.
  ASSERT_TRUE(layers::read_overlay_placement(clip, json(R"({"rect":{"x":0.99,"y":0,"width":0.5,"height":0.5},"shadow":2,"corner_ratio":-1})")));
  EXPECT_DOUBLE_EQ(clip.rect01->width, 0.02);
  EXPECT_DOUBLE_EQ(clip.shadow, 1);
  EXPECT_DOUBLE_EQ(clip.corner_ratio, 0);
  EXPECT_EQ(layers::read_overlay_placement(clip, json(R"({"rect":{"x":0,"y":0,"height":1}})")).error(),
            "`width` must be a number");
  EXPECT_EQ(layers::read_overlay_placement(clip, json(R"({"placement":"corner"})")).error(),
            "unknown placement corner (full, center, pip-br, pip-bl, pip-tr, pip-tl, custom)");
}

// The duration stays empty unless given, as for the image below; the video passes one because its
// clip length is limited by it.
vl_project::MediaItem media_item(std::string id, std::string path, vl_project::MediaKind kind,
                                 std::optional<double> duration_ms = std::nullopt) {
  vl_project::MediaItem m;
  m.id = std::move(id);
  m.path = std::move(path);
  m.kind = kind;
  m.duration_ms = duration_ms;
  return m;
}

// A 60 s timeline with a host whose answers are keyed by method name: svg artwork is answered by
// import_overlay and a file path by probe_file. The test shares the host pointer with the context,
// so it can swap answers and read the calls between tool calls.
struct OverlayProject {
  ToolContext c = timeline_of(60000);
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  OverlayProject() {
    c.host = host;
    host->media_answers.insert_or_assign("import_overlay", media_item("img1", "media/logo.png", vl_project::MediaKind::Image));
    host->media_answers.insert_or_assign("probe_file", media_item("vid1", "/home/u/clip.mp4", vl_project::MediaKind::Video, 2500));
  }
};

TEST(AgentLayerTools, OverlaysComeFromTheHost) {
  {
    ToolContext c = timeline_of(60000);
    // The start is checked before the host is needed, so this error appears even with no host set.
    expect_refused(c, "add_overlay", R"({"path":"a.png"})", "`start_ms` must be a number");
    expect_refused(c, "add_overlay", R"({"path":"a.png","start_ms":0})", "not available here (no editor)");
  }
  OverlayProject o;
  // An svg of only spaces counts as not given.
  expect_refused(o.c, "add_overlay", R"({"svg":"  ","start_ms":0})",
                 "give `path` (an image or video file) or `svg` (artwork you write)");
  // Clearing the log makes the exact comparison below cover the next call alone.
  o.host->calls.clear();
  // svg wins over path; an image lasts 4 s, cut at the timeline's end.
  auto image = call_tool(o.c, "add_overlay", R"({"svg":"<svg/>","path":"x.mp4","start_ms":58000})");
  EXPECT_EQ(o.host->calls, (std::vector<std::string>{"import_overlay <svg/>"}));
  EXPECT_DOUBLE_EQ(clip_of(o.c, added_id(image)).output_length(), 2000);
  EXPECT_EQ(image->summary, "Overlay logo.png 0:58.0 \u2013 1:00.0");
  // A video keeps its own length; the summary shows the span asked for.
  auto video = call_tool(o.c, "add_overlay", R"({"path":"clip.mp4","start_ms":1000,"duration_ms":10000,"placement":"pip-tl"})");
  const vl_project::Clip& clip = clip_of(o.c, added_id(video));
  EXPECT_DOUBLE_EQ(clip.output_length(), 2500);
  EXPECT_EQ(clip.placement, "pip-tl");
  EXPECT_EQ(video->summary, "Overlay clip.mp4 0:01.0 \u2013 0:11.0");
  // Media items are kept in the order they were added: the image first, then the video.
  const std::vector<vl_project::MediaItem> media = tr::read_media(o.c.project.scenes[0]);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[1].id, "vid1");
  const auto tracks = tracks_of(o.c);
  // The clips span 58 to 60 s and 1 to 3.5 s. They do not overlap, so one overlay track holds
  // both.
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].role, "overlay");

  // Replaces the earlier video answer. The host's media kind decides the refusal, so it comes only
  // after the file has been probed.
  o.host->media_answers.insert_or_assign("probe_file", media_item("au", "song.mp3", vl_project::MediaKind::Audio));
  expect_refused(o.c, "add_overlay", R"({"path":"song.mp3","start_ms":0})",
                 "that is an audio file: use import_file with use_as music, or add_narration");
  // A host error reaches the model unchanged as the tool's own error.
  o.host->media_answers.insert_or_assign("probe_file", vl::Err(std::string("no such file: gone.png")));
  expect_refused(o.c, "add_overlay", R"({"path":"gone.png","start_ms":0})", "no such file: gone.png");
}

TEST(AgentLayerTools, UpdateClipChangesTrackGroupAndSpan) {
  ToolContext c = timeline_of(60000);
  const std::string a = added_id(call_tool(c, "add_title", R"({"content":"A","start_ms":0,"group":"intro"})"));
  const std::string b = added_id(call_tool(c, "add_title", R"({"content":"B","start_ms":5000,"duration_ms":1000})"));
  // A ends before B starts at 5000 ms, so they share a track. The hidden check and the later move
  // onto A both depend on this.
  ASSERT_EQ(tracks_of(c).size(), 1u);

  ASSERT_TRUE(call_tool(c, "update_clip", R"({"id":")" + b + R"(","hidden":true,"placement":"full","font":"mono"})"));
  EXPECT_TRUE(tracks_of(c)[0].hidden);  // the whole track, with A on it
  EXPECT_EQ(clip_of(c, b).text->font, "mono");
  // Placement belongs to overlays; given for a title it is ignored without an error, while the
  // other arguments in the same call still apply.
  EXPECT_FALSE(clip_of(c, b).placement);

  ASSERT_TRUE(call_tool(c, "update_clip", R"({"id":")" + a + R"(","color":"#FFAA00"})"));
  EXPECT_EQ(tr::group_text(clip_of(c, a), "vlGroup"), "intro");  // no key: the group stays
  // A null group differs from an absent key: it takes the clip out of its group and keeps the old
  // name under vlWasGroup.
  ASSERT_TRUE(call_tool(c, "update_clip", R"({"id":")" + a + R"(","group":null})"));
  EXPECT_FALSE(tr::group_text(clip_of(c, a), "vlGroup"));
  EXPECT_EQ(tr::group_text(clip_of(c, a), "vlWasGroup"), "intro");

  // start_ms null still fits the clip again, at its current start.
  ASSERT_TRUE(call_tool(c, "update_clip", R"({"id":")" + b + R"(","start_ms":null,"duration_ms":500})"));
  EXPECT_DOUBLE_EQ(clip_of(c, b).output_start_ms, 5000);
  EXPECT_DOUBLE_EQ(clip_of(c, b).output_length(), 500);

  // Moved onto A, B goes to a new text track.
  ASSERT_TRUE(call_tool(c, "update_clip", R"({"id":")" + b + R"(","start_ms":1000})"));
  const auto tracks = tracks_of(c);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].clips.size(), 1u);
  EXPECT_EQ(tracks[1].clips[0].id, b);
  EXPECT_EQ(tracks[1].kind, vl_project::ItemTrackKind::Text);

  expect_refused(c, "update_clip", R"({"id":"nope"})", "no title or overlay nope");
  // An id that is not a string is treated as not given, so the error differs from that for an
  // unknown id.
  expect_refused(c, "update_clip", R"({"id":7})", "`id` is required");
  expect_refused(c, "update_clip", R"({"id":")" + a + R"(","content":""})", "`content` is empty");
}

// The overlay and the title both start at 0 but sit on separate tracks because their kinds differ.
// Removing the only overlay must take its track along and leave the text track. A second removal
// is refused because the id is gone.
TEST(AgentLayerTools, RemoveClipDropsTheEmptiedOverlayTrack) {
  OverlayProject o;
  const std::string id = added_id(call_tool(o.c, "add_overlay", R"({"svg":"<svg/>","start_ms":0})"));
  ASSERT_TRUE(call_tool(o.c, "add_title", R"({"content":"kept","start_ms":0})"));
  ASSERT_EQ(tracks_of(o.c).size(), 2u);
  auto r = call_tool(o.c, "remove_clip", R"({"id":")" + id + R"("})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  const auto tracks = tracks_of(o.c);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].kind, vl_project::ItemTrackKind::Text);
  expect_refused(o.c, "remove_clip", R"({"id":")" + id + R"("})", "no title or overlay " + id);
}

TEST(AgentLayerTools, UnreadableStoredTracksAreNotOverwritten) {
  ToolContext c = timeline_of(60000);
  // A string where a list is expected makes the stored tracks unreadable. If add_title took that
  // for an empty list, its write would replace whatever was stored.
  c.project.scenes[0].extra.insert("vlTracks", pj::Value("not a list"));
  const std::string error = call_tool(c, "add_title", R"({"content":"x","start_ms":0})").error();
  // A result of 0 from rfind with start 0 means the message begins with this text; what follows it
  // is left open.
  EXPECT_EQ(error.rfind("the project's titles and overlays cannot be read", 0), 0u) << error;
  EXPECT_EQ(*c.project.scenes[0].extra.get("vlTracks"), pj::Value("not a list"));
}

// Two recorded slices: 0..12 s and 12..32 s of the timeline.
ToolContext two_slices() { return tool_context_of(ProjectBuilder().slice("a", 0, 12000).slice("b", 20000, 40000).build()); }

TEST(AgentLayerTools, TitleCardIndexAndLength) {
  // The upper limit is the current number of slices, here two, and that last index appends the
  // card.
  const char* const index_error = "index must be a clip index from 0 to 2 (the card goes before that clip; 2 = at the end)";
  struct Case {
    const char* input;
    const char* error;
  };
  // The length limits are inclusive: 500 and 10000 ms pass, while 499 and 10001 fail. A fractional
  // index is refused here, whereas remove_title_card cuts it to a whole number.
  const Case cases[] = {
      {R"({"content":"End","index":2,"duration_ms":500})", ""},
      {R"({"content":"End","index":1,"duration_ms":10000})", ""},
      {R"({"content":"End","index":3})", index_error},
      {R"({"content":"End","index":1.5})", index_error},
      {R"({"content":"End","index":-1})", index_error},
      {R"({"content":"End","duration_ms":499})", "a title card lasts 0.5\u201310 s"},
      {R"({"content":"End","duration_ms":10001})", "a title card lasts 0.5\u201310 s"},
      {R"({"content":"End","background":"dark"})", "`background` must be #rrggbb, not dark"},
      {R"({"content":" "})", "`content` is required"},
  };
  for (const Case& k : cases) {
    ToolContext c = two_slices();
    if (*k.error) {
      expect_refused(c, "add_title_card", k.input, k.error);
      continue;
    }
    auto r = call_tool(c, "add_title_card", k.input);
    ASSERT_TRUE(r) << r.error();
    // A card is itself a slice, so two recorded slices become three.
    EXPECT_EQ(c.project.scenes[0].slices.size(), 3u) << k.input;
  }
}

TEST(AgentLayerTools, TitleCardBackgroundSubtitleAndReply) {
  ToolContext c = two_slices();
  auto r = call_tool(c, "add_title_card", R"({"content":"Intro","subtitle":"part one"})");
  ASSERT_TRUE(r) << r.error();
  const pj::Value reply = json(r->content);
  // With no index given, the card goes to the front.
  EXPECT_EQ(pj::print_compact(*reply.find("index")), "0");
  EXPECT_EQ(r->summary, "Added a title card");
  const vl_project::Scene& scene = c.project.scenes[0];
  ASSERT_TRUE(scene.slices[0].card);
  EXPECT_EQ(scene.slices[0].card->background, "#0f1220");
  EXPECT_EQ(clip_of(c, reply.find("title_id")->as_string()).text->subtitle, "part one");
  // Index 3 is accepted because the intro card has already raised the slice count to three, so
  // this card is appended as slice 3.
  ASSERT_TRUE(call_tool(c, "add_title_card", R"({"content":"Outro","index":3,"background":"#ABCDEF"})"));
  EXPECT_EQ(c.project.scenes[0].slices[3].card->background, "#abcdef");
}

// Removing the card also removes its own title and the unpinned clips that lie wholly on it. Over
// the card's 12 to 16 s, the title at 13 to 14 s goes. The one at 15 to 18 s reaches past the card
// and stays, as does the pinned one before it.
TEST(AgentLayerTools, RemovingATitleCardTakesTheFreeClipsOnIt) {
  ToolContext c = two_slices();
  auto card = call_tool(c, "add_title_card", R"({"content":"Middle","index":1,"duration_ms":4000})");  // 12..16 s
  ASSERT_TRUE(card) << card.error();
  const std::string card_title(json(card->content).find("title_id")->as_string());
  const std::string on_card = added_id(call_tool(c, "add_title", R"({"content":"free","start_ms":13000,"duration_ms":1000,"pinned":false})"));
  const std::string past_end = added_id(call_tool(c, "add_title", R"({"content":"long","start_ms":15000,"duration_ms":3000,"pinned":false})"));
  const std::string pinned = added_id(call_tool(c, "add_title", R"({"content":"pinned","start_ms":11000,"duration_ms":500})"));

  // The index is cut to a whole number and negatives become 0, so 0.7 and -1 both name clip 0, and
  // 1.9 below names the card at 1. The huge value must appear in full in the message, not wrapped
  // by an integer conversion.
  expect_refused(c, "remove_title_card", R"({"index":0.7})", "clip 0 is not a title card");
  expect_refused(c, "remove_title_card", R"({"index":-1})", "clip 0 is not a title card");
  expect_refused(c, "remove_title_card", R"({"index":"1"})", "`index` must be a number");
  expect_refused(c, "remove_title_card", R"({"index":1e20})", "clip 100000000000000000000 is not a title card");
  auto r = call_tool(c, "remove_title_card", R"({"index":1.9})");
  ASSERT_TRUE(r) << r.error();
  // The reply lists the card's own title first, then the other clip taken with it.
  EXPECT_EQ(r->content, R"({"ok":true,"removed_titles":[")" + card_title + R"(",")" + on_card + R"("]})");
  EXPECT_EQ(c.project.scenes[0].slices.size(), 2u);
  auto tracks = tracks_of(c);
  EXPECT_FALSE(tr::find_clip(tracks, on_card));
  EXPECT_TRUE(tr::find_clip(tracks, past_end));
  EXPECT_TRUE(tr::find_clip(tracks, pinned));
}

TEST(AgentLayerTools, Transitions) {
  struct Case {
    const char* input;
    const char* result;  // a summary, or the error text
    bool ok;
  };
  // The only inner cut is at 12000 ms. A time 40 ms away still finds it, while one 60 ms away does
  // not. An index must be written as an integer, so 2.0 is refused as if none were given. A bad
  // at_ms is reported even when a valid index is present.
  const Case cases[] = {
      {R"({"kind":"none","index":0})", "Hard cut into clip 0", true},
      {R"({"kind":"fade-black","index":0})", "fade black at 0:00.0", true},
      {R"({"kind":"blur","index":0})", "the first clip has nothing before it: only fade-black (fade in from black) works there", false},
      {R"({"kind":"crossfade","at_ms":12040})", "crossfade at 0:12.0", true},
      {R"({"kind":"crossfade","at_ms":12060})", "there is no cut at 0:12.1; use a clip's startMs from get_project", false},
      {R"({"kind":"blur","index":2.0})", "give the clip `index` or the cut's `at_ms`", false},
      {R"({"kind":"blur","index":"1"})", "give the clip `index` or the cut's `at_ms`", false},
      {R"({"kind":"blur","index":1,"at_ms":"x"})", "`at_ms` must be a number", false},
      {R"({"kind":"blur","index":2})", "there is no clip 2 (the video has 2)", false},
      {R"({"kind":"Crossfade","index":1})", "unknown kind Crossfade (crossfade, fade-black, blur, none)", false},
      {R"({"index":1})", "`kind` is required", false},
  };
  for (const Case& k : cases) {
    // Each case gets a new context, so a transition set by one cannot affect the next.
    ToolContext c = two_slices();
    if (!k.ok) {
      expect_refused(c, "set_transition", k.input, k.result);
      continue;
    }
    auto r = call_tool(c, "set_transition", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->summary, k.result);
  }
  ToolContext c = two_slices();
  // Durations are limited instead of refused: 5000 ms becomes 2000, and 20 ms below becomes 100.
  // Each call replaces the transition on that slice, and none removes it.
  ASSERT_TRUE(call_tool(c, "set_transition", R"({"kind":"blur","index":1,"duration_ms":5000})"));
  EXPECT_DOUBLE_EQ(c.project.scenes[0].slices[1].transition->duration_ms, 2000);
  ASSERT_TRUE(call_tool(c, "set_transition", R"({"kind":"crossfade","index":1,"duration_ms":20})"));
  EXPECT_EQ(c.project.scenes[0].slices[1].transition->kind.text(), "crossfade");
  EXPECT_DOUBLE_EQ(c.project.scenes[0].slices[1].transition->duration_ms, 100);
  ASSERT_TRUE(call_tool(c, "set_transition", R"({"kind":"none","index":1})"));
  EXPECT_FALSE(c.project.scenes[0].slices[1].transition);
}

TEST(AgentLayerTools, SetFormatRepliesWithTheSafeAreaAndTitleBand) {
  struct Case {
    const char* platform;
    const char* safe_area;
    const char* title_y;
  };
  // The platform name is trimmed and matched without regard to case. The title band is the safe
  // area's top and bottom moved inward by 0.04: for TikTok, 0.115 + 0.04 = 0.155 and 0.75 - 0.04 =
  // 0.71.
  const Case cases[] = {
      {" TikTok ", R"({"left":0.056,"top":0.115,"right":0.87,"bottom":0.75})", "[0.155,0.71]"},
      {"reels", R"({"left":0.06,"top":0.141,"right":0.889,"bottom":0.651})", "[0.181,0.611]"},
      {"shorts", R"({"left":0.044,"top":0.15,"right":0.822,"bottom":0.65})", "[0.19,0.61]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.platform);
    ToolContext c = timeline_of(60000);
    auto r = call_tool(c, "set_format", std::string(R"({"platform":")") + k.platform + "\"}");
    ASSERT_TRUE(r) << r.error();
    const pj::Value reply = json(r->content);
    EXPECT_EQ(pj::print_compact(*reply.find("safeArea01")), k.safe_area);
    EXPECT_EQ(pj::print_compact(*reply.find("titleY")), k.title_y);
    // 0.5625 is 1080 / 1920, the upright 9:16 frame.
    EXPECT_EQ(c.project.config.output.aspect_ratio.ratio, 0.5625);
    EXPECT_EQ(layers::project_platform(c.project)->label, reply.find("label")->as_string());
  }
  ToolContext c = timeline_of(60000);
  c.project.config.captions.size_ratio = 0.05;
  auto r = call_tool(c, "set_format", R"({"platform":"tiktok"})");
  ASSERT_TRUE(r) << r.error();
  // The format also places the captions: centred, with y just above the safe area's bottom at
  // 0.75. The reply reports the same y that is stored.
  EXPECT_EQ(c.project.config.captions.position01, (vl_project::Point{0.5, 0.739}));
  EXPECT_EQ(r->summary, "Format: TikTok (1080\u00d71920, safe area kept)");
  EXPECT_NE(r->content.find(R"("captionsY":0.739,"titlesMoved":0,)"), std::string::npos) << r->content;

  auto none = call_tool(c, "set_format", R"({"platform":"NONE"})");
  ASSERT_TRUE(none) << none.error();
  EXPECT_EQ(none->summary, "No platform format");
  EXPECT_TRUE(none->project_changed);
  // Without this entry the project no longer has a platform format, yet the frame keeps its
  // upright shape.
  EXPECT_FALSE(c.project.config.output.extra.contains("vlFormat"));
  EXPECT_EQ(c.project.config.output.aspect_ratio.ratio, 0.5625);  // the size stays
  EXPECT_TRUE(call_tool(c, "set_format", R"({"platform":"none"})"));  // also without a format

  expect_refused(c, "set_format", R"({"platform":"youtube"})", "unknown platform youtube: tiktok, reels, shorts or none");
  expect_refused(c, "set_format", R"({"platform":9})", "`platform` is required: tiktok, reels, shorts or none");
}

// Builds a title with only the fields that the fitting tests vary; the others keep their defaults.
vl_project::TextStyle title(std::string content, std::string align, double x, double y, double size = 0.06) {
  vl_project::TextStyle t;
  t.content = std::move(content);
  t.align = std::move(align);
  t.position01 = {x, y};
  t.size_ratio = size;
  return t;
}

TEST(AgentLayerTools, TitlesAreKeptInsideTheSafeArea) {
  const layers::PlatformFormat tiktok = *layers::find_platform("tiktok");
  // The horizontal limits are TikTok's side insets in a 1080-wide frame plus a 0.02 margin: about
  // 0.0756 to 0.8504, which leaves 0.7748 for the text.
  const double lo = 60.0 / 1080 + 0.02, hi = 1 - 140.0 / 1080 - 0.02;

  // 40 characters at 0.06 are 2.133 frame widths: shrunk to the available 0.7748.
  vl_project::TextStyle wide = title(std::string(40, 'w'), "left", 0.1, 0.5);
  EXPECT_TRUE(layers::fit_title_to_safe_area(tiktok, wide));
  // Each character counts as half the size, and 1920 / 1080 converts from frame heights to widths:
  // 40 * 0.06 * 0.5 * 1.7778 = 2.133. The size then shrinks in proportion: 0.06 * 0.7748 / 2.133 =
  // 0.021792.
  EXPECT_NEAR(wide.size_ratio, 0.021792, 1e-6);
  EXPECT_NEAR(wide.position01.x, lo, 1e-9);  // the full width leaves one place for its left edge

  vl_project::TextStyle centred = title("Hi", "center", 0.02, 0.5);
  EXPECT_TRUE(layers::fit_title_to_safe_area(tiktok, centred));
  // The two letters are about 0.1067 wide. For centred text x is the middle, so its lowest value
  // is lo plus half the width, about 0.129. For left-aligned text x is the left edge, so its
  // highest value is hi minus the full width, about 0.744.
  const double c = 2 * 0.06 * 0.5 * 1920 / 1080;
  EXPECT_NEAR(centred.position01.x, lo + c / 2, 1e-9);
  vl_project::TextStyle left = title("Hi", "left", 0.9, 0.5);
  EXPECT_TRUE(layers::fit_title_to_safe_area(tiktok, left));
  EXPECT_NEAR(left.position01.x, hi - c, 1e-9);

  // Taller than the band: put at its middle. Stars take no width; a subtitle adds 0.7 line.
  vl_project::TextStyle tall = title("a\nb\nc\nd\ne\nf\ng\nh", "left", 0.3, 0.2, 0.08);
  EXPECT_TRUE(layers::fit_title_to_safe_area(tiktok, tall));
  // Eight lines at 1.25 * 0.08 take 0.8 of the height, more than the 0.635 between the insets. The
  // title is centred there, at about 0.432.
  EXPECT_NEAR(tall.position01.y, (220.0 / 1920 + 1 - 480.0 / 1920) / 2, 1e-9);
  vl_project::TextStyle starred = title("**Hi**", "left", 0.3, 0.7);
  starred.subtitle = "sub";
  EXPECT_TRUE(layers::fit_title_to_safe_area(tiktok, starred));
  // y is the middle of the text block, so half its height is taken from the bottom limit: 0.75 -
  // 0.06375 = 0.68625.
  EXPECT_NEAR(starred.position01.y, 0.75 - 1.25 * 0.06 * 1.7 / 2, 1e-9);
  EXPECT_DOUBLE_EQ(starred.size_ratio, 0.06);

  vl_project::TextStyle inside = title("Hello", "left", 0.3, 0.5);
  // The copy proves that a false result means no field was changed, not just the position.
  const vl_project::TextStyle before = inside;
  EXPECT_FALSE(layers::fit_title_to_safe_area(tiktok, inside));
  EXPECT_EQ(inside, before);
  // With no platform there is no area to fit into, so even a wide title at the corner is left
  // alone. The assignment inside the call reuses the earlier variable.
  EXPECT_FALSE(layers::fit_title_to_safe_area(std::nullopt, wide = title(std::string(40, 'w'), "left", 0, 0)));

  // set_format moves and counts the stored titles; add_title keeps new ones inside from then on.
  ToolContext ctx = timeline_of(60000);
  ASSERT_TRUE(call_tool(ctx, "add_title", R"({"content":"inside","start_ms":0,"position":{"x":0.3,"y":0.5}})"));
  const std::string out = added_id(call_tool(ctx, "add_title", R"({"content":"low","start_ms":5000,"position":{"x":0.3,"y":0.95}})"));
  auto r = call_tool(ctx, "set_format", R"({"platform":"tiktok"})");
  ASSERT_TRUE(r);
  // Only the title at y 0.95 counts as moved; the one at 0.3, 0.5 already fits.
  EXPECT_NE(r->content.find(R"("titlesMoved":1,)"), std::string::npos) << r->content;
  EXPECT_LE(clip_of(ctx, out).text->position01.y, 0.75);
  const std::string later = added_id(call_tool(ctx, "add_title", R"({"content":"later","start_ms":9000,"position":{"x":0.0,"y":0.0}})"));
  EXPECT_GE(clip_of(ctx, later).text->position01.x, lo);
  // Editing a position goes through the same fitting as adding a title, so y 1 cannot push the
  // title below the area.
  ASSERT_TRUE(call_tool(ctx, "update_clip", R"({"id":")" + later + R"(","position":{"x":0.3,"y":1}})"));
  EXPECT_LE(clip_of(ctx, later).text->position01.y, 0.75);
}

}  // namespace layer_tools_test
