// The video details request and the reading of its answer.

#include "vl_agent/details_request.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_engine::DetailsInput;

// Two pure steps are checked here without any network: an input becomes a request body, and a
// reply together with that same input becomes title, description and tags. The input is needed
// again for reading because its chapter lines are appended to the description. Its defaults are
// deliberate: the padded name must come out trimmed as "Demo", and 1500 ms must come out as "2 s".
// Most checks compare exact text, so a changed word, space or key order in the request or an error
// message fails them.
DetailsInput input_of(std::string transcript, std::vector<std::string> chapters = {}, std::string lines = {}) {
  return DetailsInput{"  Demo  ", std::move(transcript), std::move(chapters), std::move(lines), 1500};
}

// Returns an owned copy, because the request body that holds the text is destroyed when this
// function returns.
std::string user_text(const DetailsInput& input) {
  const pj::Value body = vl_agent::details::build_request(input);
  return std::string(body.find("messages")->as_array()[0].find("content")->as_string());
}

// Wraps the text as the single block of a reply that ended normally; pass another stop reason to
// test an answer that must be refused whatever its text says.
pj::Value answer_reply(std::string_view json_text, std::string_view stop_reason = "end_turn") {
  return pj::Object{{"content", pj::Array{pj::Object{{"type", "text"}, {"text", json_text}}}},
                    {"stop_reason", stop_reason}};
}

TEST(AgentDetails, TheRequestBody) {
  const pj::Value body = vl_agent::details::build_request(input_of("hello there", {"Intro", "Setup"}));
  // The whole body is compared as printed, so key order counts too. The instructions go through
  // the same printer, which makes their escapes match.
  EXPECT_EQ(pj::print_compact(body),
            R"({"max_tokens":4000,"system":)" + pj::print_compact(pj::Value(vl_agent::details::kInstructions)) +
                R"(,"output_config":{"effort":"low","format":{"type":"json_schema","schema":{"type":"object",)"
                R"("properties":{"title":{"type":"string"},"description":{"type":"string"},)"
                R"("tags":{"type":"array","items":{"type":"string"}}},"required":["title","description","tags"],)"
                R"("additionalProperties":false}}},"messages":[{"role":"user","content":)"
                R"("Project name: Demo\nLength: 2 s\n\nChapters:\nIntro\nSetup\n\nTranscript:\nhello there"}]})");
}

TEST(AgentDetails, TranscriptCutAndPlaceholders) {
  // Exactly 24,000 characters pass uncut; with one more, the "b" is dropped and the note follows
  // on its own line.
  const std::string whole(24000, 'a');
  EXPECT_TRUE(user_text(input_of(whole)).ends_with("Transcript:\n" + whole));
  EXPECT_TRUE(user_text(input_of(whole + "b")).ends_with("Transcript:\n" + whole + "\n[the rest of the transcript is left out]"));
  // Characters, not bytes: 24,000 two-byte letters are whole.
  std::string wide;
  for (int i = 0; i < 24000; ++i) wide += "\xc3\xa9";
  EXPECT_TRUE(user_text(input_of(wide)).ends_with(wide));
  // A transcript of only spaces and line breaks counts as none, just like an empty one. The input
  // has no chapters either, so both placeholders show.
  for (const char* empty : {"", "  \n "})
    EXPECT_TRUE(user_text(input_of(empty)).ends_with(
        "Chapters:\n(none)\n\nTranscript:\n(no transcript: nothing is said, or it was not transcribed)"));
  DetailsInput timing = input_of("x");
  // Length is rounded to whole seconds: 1499 gives 1 and 1500 gives 2. The line breaks around the
  // searched text make it match a full line.
  for (const auto& [ms, text] : {std::pair{1499.0, "Length: 1 s"}, {1500.0, "Length: 2 s"}, {0.0, "Length: 0 s"}}) {
    timing.duration_ms = ms;
    EXPECT_NE(user_text(timing).find(std::string("\n") + text + "\n"), std::string::npos) << ms;
  }
}

TEST(AgentDetails, TheInstructionsStateTheFiveRulesInOrder) {
  const std::string_view text = vl_agent::details::kInstructions;
  EXPECT_GT(text.size(), 600u);
  EXPECT_LT(text.size(), 760u);
  std::size_t at = 0;
  // Each search starts where the previous match ended, so the pieces must occur in this order. The
  // assert stops the loop on a miss, before the position is computed from npos.
  for (std::string_view piece : {"YouTube", "title", "description", "tags", "chapter titles", "transcript",
                                 "Title:", "70 characters", "clickbait", "emoji", "quotes", "Description:",
                                 "two to four", "first paragraph", "No hashtags", "links", "timestamps",
                                 "chapter list", "Tags:", "5 to 12", "lowercase", "most important first"}) {
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string_view::npos) << piece;
    at = found + piece.size();
  }
}

TEST(AgentDetails, ReadingTheAnswer) {
  // The first two rows carry a valid title, so the stop reason alone must refuse them. Without a
  // text block the parser gets empty text, hence column 0. A title of only spaces and quotes is
  // empty once those are stripped.
  const struct {
    const char* what;
    pj::Value reply;
    const char* error;  // nullptr: read
  } failures[] = {
      {"cut off", answer_reply(R"({"title":"T"})", "max_tokens"), "Claude's answer was cut off."},
      {"refusal", answer_reply(R"({"title":"T"})", "refusal"), "Claude declined to write details for this video."},
      {"no text block", pj::Object{{"content", pj::Array{pj::Object{{"type", "tool_use"}}}}},
       "Claude's answer could not be read: EOF while parsing a value at line 1 column 0"},
      {"fenced", answer_reply("```json\n{\"title\":\"T\"}\n```"), "Claude's answer could not be read: expected value at line 1 column 1"},
      {"not an object", answer_reply(R"("A title")"), "Claude's answer has no title."},
      {"blank title", answer_reply(R"({"title":" \" \" "})"), "Claude's answer has no title."},
  };
  for (const auto& f : failures) {
    auto r = vl_agent::details::read_answer(f.reply, input_of("x"));
    ASSERT_FALSE(r) << f.what;
    EXPECT_EQ(r.error(), f.error) << f.what;
  }

  // Split over two blocks, with other blocks between.
  const pj::Value split = pj::Object{
      {"content", pj::Array{pj::Object{{"type", "text"}, {"text", R"( {"title":"  \u201cMy   video\u201d",)"}},
                            pj::Object{{"type", "thinking"}, {"text", "ignored"}},
                            pj::Object{{"type", "text"}, {"text", R"("description":" Shows it. ","tags":["#AI"," ai ","Ai",5]} )"}}}}};
  // The two text blocks join into one JSON object while the thinking block's text is skipped. The
  // reply has no stop reason and is still read.
  auto r = vl_agent::details::read_answer(split, input_of("x", {"Intro", "End"}, "0:00 Intro\n1:00 End"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->title, "My video");
  EXPECT_EQ(r->description, "Shows it.\n\nChapters\n0:00 Intro\n1:00 End");
  // After the hash and spaces are stripped, the three spellings are equal regardless of case, and
  // the first is kept. The number 5 is skipped, not refused.
  EXPECT_EQ(r->tags, (std::vector<std::string>{"AI"}));
  EXPECT_TRUE(r->by_agent);

  // With no description the chapter list stands alone, without the blank line that otherwise
  // separates the two.
  auto empty = vl_agent::details::read_answer(answer_reply(R"({"title":"T"})"), input_of("x", {"Intro"}, "0:00 Intro"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->description, "Chapters\n0:00 Intro");
  EXPECT_TRUE(empty->tags.empty());

  // 150 characters are cut to 100: 99 letters and the ellipsis, which is one character but three
  // bytes.
  const std::string long_title(150, 'w');
  auto cut = vl_agent::details::read_answer(answer_reply(R"({"title":")" + long_title + "\"}"), input_of("x"));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->title, std::string(99, 'w') + "\xe2\x80\xa6");
}

// Sends the tags through printed JSON and the real reader. A failed read is reported here and
// gives an empty list, so the caller's own check can still run.
std::vector<std::string> tags_of(const pj::Array& tags) {
  auto r = vl_agent::details::read_answer(
      answer_reply(R"({"title":"T","tags":)" + pj::print_compact(pj::Value(pj::value_clone(tags))) + "}"), input_of("x"));
  EXPECT_TRUE(r);
  return r ? r->tags : std::vector<std::string>();
}

TEST(AgentDetails, TagLimits) {
  pj::Array thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back(pj::Value("tag" + std::to_string(i)));
  EXPECT_EQ(tags_of(thirteen).size(), 12u);

  // 60-character tags cost 62: eight fit (496), the ninth would pass 500 and ends the list,
  // even though "b" after it would fit.
  pj::Array costly;
  // Nine different letters, since equal tags would be merged and never reach the limit.
  for (char c = 'a'; c < 'a' + 9; ++c) costly.push_back(pj::Value(std::string(60, c)));
  costly.push_back(pj::Value("b"));
  EXPECT_EQ(tags_of(costly).size(), 8u);

  // A tag that is too long, or empty after stripping, is only skipped and later tags still count,
  // unlike the total limit, which ends the list.
  const auto kept = tags_of(pj::Array{pj::Value(std::string(61, 'x')), pj::Value("after"), pj::Value("##  "), pj::Value("last")});
  EXPECT_EQ(kept, (std::vector<std::string>{"after", "last"}));
}

}  // namespace
