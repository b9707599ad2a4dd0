/*
 * Asks the model for a title, a description and tags for a video, and reads them out of its reply.
 * build_request puts the project's name, length, chapters and transcript into one user message and
 * demands an answer that follows a JSON schema. read_answer takes the reply to that request
 * together with the same input, cleans each field and adds the chapter list to the description.
 * The input must therefore stay the same between the two steps.
 */
#include "vl_agent/details_request.h"

#include "vl_core/ascii.h"
#include "vl_core/unicode.h"
#include "vl_json/text_reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vl_agent::details {

namespace pj = vl_json;

// The ban on a chapter list in the description matters to the code: read_answer adds the list
// itself, so one written by the model would appear twice.
const std::string_view kInstructions =
    "You write the details people paste when they publish a screen recording on YouTube or similar sites: a title, "
    "a description and tags. Write from what is said in the video and from its chapter titles, and claim nothing "
    "that the transcript does not support. Title: specific and plain, at most 70 characters, no clickbait, no "
    "emoji, no quotes around it. Description: two to four short paragraphs in the speaker's language that say what "
    "the viewer will see and learn; the first paragraph must work on its own as a summary. No hashtags, no links, "
    "no timestamps and no chapter list: the chapter list is added after the description. Tags: 5 to 12 short search "
    "phrases, lowercase unless a name needs capitals, most important first.";

namespace {

std::string transcript_text(std::string_view transcript) {
  // The limit counts Unicode scalars, so the cut cannot split a UTF-8 sequence. The sizes compared
  // below are in bytes, and a shorter kept part means something was cut, which the model is then
  // told.
  const std::string_view kept = vl::unicode::take_scalars(transcript, kTranscriptLimit);
  std::string text(kept);
  if (kept.size() < transcript.size()) text += "\n[the rest of the transcript is left out]";
  if (vl::unicode::trim(text).empty()) return "(no transcript: nothing is said, or it was not transcribed)";
  return text;
}

std::string chapters_text(const std::vector<std::string>& titles) {
  // Says so in words, so the model does not find a heading with nothing under it.
  if (titles.empty()) return "(none)";
  std::string text;
  for (const std::string& t : titles) {
    if (!text.empty()) text += '\n';
    text += t;
  }
  return text;
}

// All three fields are required and others are forbidden, so the keys here must match those that
// read_answer looks up.
pj::Value answer_schema() {
  return pj::Object{
      {"type", "object"},
      {"properties", pj::Object{{"title", pj::Object{{"type", "string"}}},
                                {"description", pj::Object{{"type", "string"}}},
                                {"tags", pj::Object{{"type", "array"}, {"items", pj::Object{{"type", "string"}}}}}}},
      {"required", pj::Array{"title", "description", "tags"}},
      {"additionalProperties", false}};
}

// Returns a view into v, valid only as long as v is. A missing member and one of another type both
// give an empty view.
std::string_view string_member(const pj::Value& v, std::string_view key) {
  const pj::Value* m = v.find(key);
  return m && m->is_string() ? m->as_string() : std::string_view();
}

// Keeps the model's order, which puts the most important tags first, so the limits cut from the
// end. Elements that are not strings, are empty or are too long are skipped, but reaching the
// count or the budget ends the list.
std::vector<std::string> accepted_tags(const pj::Value* tags) {
  std::vector<std::string> accepted;
  if (!tags || !tags->is_array()) return accepted;
  std::size_t budget = 0;
  for (const pj::Value& tag : tags->as_array()) {
    if (!tag.is_string()) continue;
    std::string_view t = vl::unicode::trim(tag.as_string());
    while (t.starts_with('#')) t.remove_prefix(1);
    // Trimmed again because removing the # can expose a space: "# screen recording" becomes
    // "screen recording".
    t = vl::unicode::trim(t);
    const std::size_t chars = vl::unicode::scalar_count(t);
    if (t.empty() || chars > kTagLimit) continue;
    // Checked before the budget, so a repeated tag costs nothing. "Demo" followed by "demo" keeps
    // only "Demo"; letters outside ASCII have to match exactly.
    if (std::any_of(accepted.begin(), accepted.end(),
                    [t](const std::string& a) { return vl::equal_ignoring_ascii_case(a, t); }))
      continue;
    if (accepted.size() == kMostTags) break;
    // Each tag costs its length plus 2: tags of 10 and 5 characters use 12 + 7 = 19. The first tag
    // to exceed the budget ends the list, even if a shorter one follows.
    budget += chars + 2;
    if (budget > kTagBudget) break;
    accepted.emplace_back(t);
  }
  return accepted;
}

}  // namespace

pj::Value build_request(const vl_engine::DetailsInput& input) {
  // Rounded to the nearest second, with halves going up: 90500 ms is sent as 91 s.
  const long long seconds = std::llround(input.duration_ms / 1000);
  const std::string user = "Project name: " + std::string(vl::unicode::trim(input.name)) +
                           "\nLength: " + std::to_string(seconds) + " s\n\nChapters:\n" +
                           chapters_text(input.chapter_titles) + "\n\nTranscript:\n" + transcript_text(input.transcript);
  pj::Object body;
  body.insert("max_tokens", 4000);
  body.insert("system", kInstructions);
  body.insert("output_config",
              pj::Object{{"effort", "low"}, {"format", pj::Object{{"type", "json_schema"}, {"schema", answer_schema()}}}});
  body.insert("messages", pj::Array{pj::Object{{"role", "user"}, {"content", user}}});
  return body;
}

vl::Result<vl_engine::VideoDetails, std::string> read_answer(const pj::Value& reply,
                                                             const vl_engine::DetailsInput& input) {
  // Checked before parsing, because a cut-off answer would otherwise show up as a confusing JSON
  // error.
  const std::string_view reason = string_member(reply, "stop_reason");
  if (reason == "max_tokens") return vl::Err(std::string("Claude's answer was cut off."));
  if (reason == "refusal") return vl::Err(std::string("Claude declined to write details for this video."));

  std::string text;
  // The answer may be spread over several text blocks, which are joined in order; blocks of other
  // types are passed over.
  if (const pj::Value* content = reply.find("content"); content && content->is_array())
    for (const pj::Value& block : content->as_array()) {
      const pj::Value* type = block.find("type");
      const pj::Value* t = block.find("text");
      if (type && type->is_string() && type->as_string() == "text" && t && t->is_string()) text += t->as_string();
    }
  auto answer = pj::parse(vl::unicode::trim(text));
  if (!answer) return vl::Err("Claude's answer could not be read: " + answer.error().text());

  vl_engine::VideoDetails details;
  details.title = vl_engine::clean_details_title(string_member(*answer, "title"));
  // Only the title is indispensable, and it is tested after cleaning. A missing description or
  // missing tags do not make the answer fail.
  if (details.title.empty()) return vl::Err(std::string("Claude's answer has no title."));
  details.description = vl_engine::description_with_chapters(
      vl::unicode::trim(string_member(*answer, "description")), input.chapters_text);
  details.tags = accepted_tags(answer->find("tags"));
  details.by_agent = true;
  return details;
}

}  // namespace vl_agent::details
