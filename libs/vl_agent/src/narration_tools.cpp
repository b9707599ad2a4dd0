// add_narration and update_narration: a script read aloud by the host into a voice-over take.
// The narrator chosen in the Narration panel reads unless the user's own request asks for a
// voice; a voice the model picked on its own is dropped without a word.

#include "item_executors.h"

#include "vl_agent/item_lookup.h"
#include "vl_agent/narration.h"
#include "vl_agent/time_range.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_core/unicode.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/takes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vl_agent::items {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;
using narration::VoiceEntry;
using tools::ToolOutput;

namespace {

constexpr std::string_view kDefaultVoice = "am_fenrir";
constexpr std::string_view kOwnVoice = "my_voice";
// Words that show a request is about the voice that reads.
constexpr std::string_view kVoiceWords[] = {"man",    "male",   "voice",    "woman",     "studio",
                                            "female", "accent", "narrator", "realistic", "elevenlabs"};
// Spellings of the voice-over item, blanked so that asking for one is no request for a voice.
constexpr std::string_view kVoiceOverWords[] = {"voice-over", "voiceover", "voice over"};

// What the host offers: its options and the voices listed in them (none without a host).
struct HostVoices {
  // Kept whole because resolve_language looks up an entry's "language" here, which the VoiceEntry
  // lists do not carry.
  pj::Value options;
  std::vector<VoiceEntry> mine;   // "myVoices": the user's own recorded voices
  std::vector<VoiceEntry> cloud;  // "cloudVoices": the voice service's voices
};

HostVoices host_voices(const ToolContext& context) {
  HostVoices voices;
  // Without a host the lists stay empty, yet built-in voices still resolve; the call fails later,
  // in speak.
  if (!context.host) return voices;
  voices.options = context.host->options();
  voices.mine = narration::voice_entries(voices.options, "myVoices");
  voices.cloud = narration::voice_entries(voices.options, "cloudVoices");
  return voices;
}

std::string lowered_trim(std::string_view text) { return vl::unicode::to_lower(vl::unicode::trim(text)); }

// Puts one space in place of each match so that the words around it do not join. The search goes
// on behind that space. `text` must already be in lower case, as the phrases are.
void blank_out(std::string& text, std::string_view phrase) {
  for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1))
    text.replace(at, phrase.size(), " ");
}

// The runs of letters, digits, "_" and ":" of `text`.
std::vector<std::string> words_of(std::string_view text) {
  // Starts with one empty word, so back() is valid from the first character on. Separators open a
  // new word only after a filled one: "deep, male" gives "deep" and "male", not an empty word
  // between them. An empty word left at the end is dropped.
  std::vector<std::string> words(1);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    // next_scalar moves `at` past one whole character, so the append copies all bytes of a
    // multi-byte letter.
    const char32_t c = vl::unicode::next_scalar(text, at);
    if (vl::unicode::is_alphabetic(c) || vl::unicode::is_number(c) || c == U'_' || c == U':') {
      words.back().append(text.substr(from, at - from));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// The trimmed `voice` argument when the user's request allows the model to choose one.
std::optional<std::string> requested_voice(const ToolContext& context, const pj::Value& input,
                                           const HostVoices& voices) {
  const std::optional<std::string_view> given = tools::text_member(input, "voice");
  if (!given) return std::nullopt;
  std::string v(vl::unicode::trim(*given));
  if (v.empty()) return std::nullopt;
  // The model's choice stands unchecked when there is no request text to compare with, or when no
  // narrator is chosen in the panel that it could override.
  if (vl::unicode::trim(context.request_text).empty() || !context.project.config.audio.vl_narration_voice) return v;

  // Lower case comes first, because the phrases, the candidates and the voice words are all
  // compared in lower case. Blanking comes before the word search, or "add a voice over" would
  // count as asking for a voice through its word "voice".
  std::string search = vl::unicode::to_lower(context.request_text);
  for (std::string_view phrase : kVoiceOverWords) blank_out(search, phrase);
  std::vector<std::string> candidates = {vl::unicode::to_lower(v)};
  // The part after the last "_" or ":" is what a user would type: for "am_fenrir" both "am_fenrir"
  // and "fenrir" are looked for.
  const std::size_t cut = v.find_last_of("_:");
  candidates.push_back(vl::unicode::to_lower(cut == std::string::npos ? v : v.substr(cut + 1)));
  // A listed voice is also looked for by its name, cut before the first " (": "Anna (warm)" is
  // searched as "anna".
  for (const std::vector<VoiceEntry>* list : {&voices.mine, &voices.cloud})
    for (const VoiceEntry& entry : *list)
      if (entry.voice == v) candidates.push_back(vl::unicode::to_lower(entry.name.substr(0, entry.name.find(" ("))));
  // This is a search for substrings, so a candidate also matches inside a longer word. The minimum
  // of two bytes keeps out an empty short name, as from an id ending in "_", which would be found
  // in every request.
  for (const std::string& candidate : candidates)
    if (candidate.size() >= 2 && search.find(candidate) != std::string::npos) return v;
  // Whole words are compared here, so "man" does not match in "many".
  for (const std::string& word : words_of(search))
    if (std::ranges::find(kVoiceWords, word) != std::end(kVoiceWords)) return v;
  // The voice was the model's own idea. Callers see the same result as for a missing argument.
  return std::nullopt;
}

// The first voice of `list` whose name equals `lowered` without regard to case.
std::optional<std::string> voice_named(const std::vector<VoiceEntry>& list, std::string_view lowered) {
  // Only the entry's name is put in lower case here; the caller must pass `lowered` that way. The
  // first of several equal names wins.
  for (const VoiceEntry& entry : list)
    if (vl::unicode::to_lower(entry.name) == lowered) return entry.voice;
  return std::nullopt;
}

// The voice id that reads: the panel's narrator when none is given, else the given voice by
// id, by the name of one of the user's voices, by a built-in voice's short name, or by the name
// of a voice of the service.
vl::Result<std::string, std::string> resolve_voice(const ToolContext& context, const HostVoices& voices,
                                                   const std::optional<std::string>& voice) {
  std::optional<std::string> panel = context.project.config.audio.vl_narration_voice;
  // A panel voice that is neither built in, nor saved, nor listed by the service is dropped, and
  // the default voice reads in its place.
  if (panel && !narration::is_known_voice(voices.cloud, *panel)) panel.reset();
  const std::string v = voice ? std::string(vl::unicode::trim(*voice)) : std::string();
  if (v.empty()) return panel.value_or(std::string(kDefaultVoice));
  // The panel's narrator comes first if it is a saved voice, then the first of the user's own
  // voices. With neither, the call fails instead of reading in some other voice.
  if (v == kOwnVoice) {
    if (panel && panel->starts_with(narration::kSavedVoicePrefix)) return *panel;
    if (!voices.mine.empty()) return voices.mine.front().voice;
    return vl::Err(std::string("the user has not made their voice yet: they can under Narration \u2192 My voices"));
  }
  // Ids are tried before names and must match in case; the name lookups below ignore case.
  if (narration::is_known_voice(voices.cloud, v)) return v;
  const std::string lowered = vl::unicode::to_lower(v);
  // The user's voices come before the built-in short names, so an own voice named "Fenrir" wins
  // over "am_fenrir".
  if (auto own = voice_named(voices.mine, lowered)) return std::move(*own);
  // The short name follows the first "_". For an id without one, npos + 1 wraps to 0 and the whole
  // id is compared.
  for (std::string_view id : narration::kBuiltInVoices)
    if (id.substr(id.find('_') + 1) == lowered) return std::string(id);
  if (auto listed = voice_named(voices.cloud, lowered)) return std::move(*listed);
  // The error lists the user's voices by name, so that the model can correct itself on the next
  // call.
  std::string names;
  for (const VoiceEntry& entry : voices.mine) names += (names.empty() ? "" : ", ") + entry.name;
  return vl::Err("unknown voice " + v + (names.empty() ? "" : "; the user's own voices are " + names));
}

// Checks the form only, two or three lower-case ASCII letters: "es" passes, "pt-br" does not. The
// caller lowers the text first.
bool is_language_code(std::string_view code) {
  return code.size() >= 2 && code.size() <= 3 && std::ranges::all_of(code, [](char c) { return c >= 'a' && c <= 'z'; });
}

// The language the voice reads in, none for English: the argument, else the service voice's
// own language, else the panel's.
vl::Result<std::optional<std::string>, std::string> resolve_language(const ToolContext& context, const pj::Value& input,
                                                                     const HostVoices& voices, std::string_view voice) {
  // A given language wins over that of the voice and the panel. Success with an empty optional
  // means English, so "en" and a blank text both return it without a look at the panel.
  if (const std::optional<std::string_view> given = tools::text_member(input, "language")) {
    std::string code = lowered_trim(*given);
    if (code.empty() || code == "en") return std::optional<std::string>();
    if (!is_language_code(code))
      return vl::Err("`language` is a two-letter language code (\"es\", \"de\", \"ja\"), not " + code);
    return std::optional<std::string>(std::move(code));
  }
  const pj::Value* cloud = voices.options.find("cloudVoices");
  if (cloud && cloud->is_array()) {
    const auto& entries = cloud->as_array();
    // Searches the raw entries, since they hold the language. An entry without a text "voice"
    // yields an empty optional, which does not equal the wanted one.
    const auto entry = std::ranges::find_if(entries, [&](const pj::Value& e) {
      return e.is_object() && tools::text_member(e, "voice") == std::optional<std::string_view>(voice);
    });
    if (entry != entries.end())
      if (const auto language = tools::text_member(*entry, "language"); language && *language != "en")
        return std::optional<std::string>(*language);
  }
  return vl_project::narration_language(context.project.config.audio);
}

// A given speed from 0.5 to 2.0 reads as given (the host holds each engine to its own range);
// without one the panel's speed, held to 0.7..1.3.
vl::Result<double, std::string> narration_speed(const std::optional<double>& given,
                                                const vl_project::AudioConfig& audio) {
  // An unset or non-finite panel speed becomes 1 before the clamp, because clamping leaves a NaN
  // as it is. A panel speed of 2.5 reads at 1.3.
  if (!given) {
    const double panel =
        audio.vl_narration_speed && std::isfinite(*audio.vl_narration_speed) ? *audio.vl_narration_speed : 1;
    return std::clamp(panel, 0.7, 1.3);
  }
  if (*given < 0.5 || *given > 2.0) return vl::Err(std::string("`speed` is 0.7\u20131.3 (1 = normal)"));
  return *given;
}

// One decimal, in seconds: 3460 ms gives "3.5".
std::string seconds_past(double over_ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", over_ms / 1000);
  return text;
}

// {"id", "startMs", "endMs", "voice", "language"} of a take read at `start_ms` on a timeline of
// `length_ms`, with `note` when it runs past the end.
pj::Object take_reply(std::string_view id, double start_ms, double duration_ms, std::string_view voice,
                      const std::optional<std::string>& language) {
  // The end is that of the whole take, even past the timeline: a 5000 ms take at 58000 reports
  // 63000 on a video of 60000. An empty language is written out as "en".
  return pj::Object{{"id", id},
                    {"startMs", tools::whole_ms(start_ms)},
                    {"endMs", tools::whole_ms(start_ms + duration_ms)},
                    {"voice", voice},
                    {"language", language.value_or("en")}};
}

// Everything the host needs besides the text, settled before it is asked to speak. An empty
// language means English.
struct Reading {
  std::string voice;
  std::optional<std::string> language;
  double speed = 1;
};

// The voice, language and speed of a reading, checked in that order.
vl::Result<Reading, std::string> reading_of(const ToolContext& context, const pj::Value& input,
                                            const HostVoices& voices, vl::Result<std::string, std::string> voice,
                                            const std::optional<double>& speed) {
  // The voice arrives as a Result so that callers can hand over what resolve_voice returned; its
  // error is reported before those of language and speed.
  if (!voice) return vl::Err(std::move(voice.error()));
  auto language = resolve_language(context, input, voices, *voice);
  if (!language) return vl::Err(std::move(language.error()));
  auto chosen_speed = narration_speed(speed, context.project.config.audio);
  if (!chosen_speed) return vl::Err(std::move(chosen_speed.error()));
  return Reading{std::move(*voice), std::move(*language), *chosen_speed};
}

vl::Result<NarrationTake, std::string> speak(const ToolContext& context, std::string_view text,
                                             const Reading& reading) {
  // The check for a host comes this late, so mistakes in the arguments are reported first.
  auto host = tools::require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  return (*host)->speak(text, reading.voice, reading.speed, reading.language);
}

}  // namespace

ToolResult add_narration_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> given = tools::text_member(input, "text");
  // Text of nothing but spaces trims to empty and is refused like a missing one.
  const std::string text(given ? vl::unicode::trim(*given) : std::string_view());
  if (text.empty()) return vl::Err(std::string("`text` is required"));
  auto start = tools::require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  const HostVoices voices = host_voices(context);
  // A speed that cannot be read goes into reading_of as none, and its own error is returned only
  // afterwards. This keeps the order of the checks: voice, language, then speed.
  auto speed = tools::optional_number(input, "speed");
  auto reading =
      reading_of(context, input, voices, resolve_voice(context, voices, requested_voice(context, input, voices)),
                 speed ? *speed : std::nullopt);
  if (!reading) return vl::Err(std::move(reading.error()));
  if (!speed) return vl::Err(std::move(speed.error()));

  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = tl::build_segments(scene.slices);
  const double length = tl::timeline_end(segments);
  // The start must lie before the end: on a 60000 ms timeline 59999 passes and 60000 does not. The
  // test precedes speak, so a refused start costs no reading.
  if (*start < 0 || *start >= length)
    return vl::Err(not_on_timeline_message(*start) + " (it is " + tools::format_time(length) + " long)");
  // Takes are stored by source time, so the timeline position is mapped back through the slices.
  // Had the first 2000 ms been cut from a clip at normal speed, timeline 1000 would be source
  // 3000.
  const double source_start = tl::locate(segments, *start).value_or(0);
  auto take = speak(context, text, *reading);
  if (!take) return vl::Err(std::move(take.error()));

  vl_project::VoiceOver voice_over =
      narration_voice_over(source_start, take->duration_ms, take->file, text, reading->voice);
  // Built before the take is moved into the scene, because it needs the take's id.
  pj::Object reply = take_reply(voice_over.id, *start, take->duration_ms, reading->voice, reading->language);
  const double end = *start + take->duration_ms;
  // The take keeps its full duration in the project; only the note and the summary, whose end is
  // held to `length`, tell of the cut.
  if (end > length)
    reply.insert("note", "The narration runs " + seconds_past(end - length) +
                             " s past the end of the video and is cut there; shorten the text, speed it up, or start "
                             "it earlier.");
  scene.voice_overs.push_back(std::move(voice_over));
  return ToolOutput::changed(std::move(reply), "Narration " + tools::format_time(*start) + " \u2013 " +
                                                   tools::format_time(std::min(end, length)));
}

ToolResult update_narration_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> id = tools::text_member(input, "id");
  if (!id) return vl::Err(std::string("`id` is required (a voice-over from get_project)"));
  vl_project::Scene& scene = context.project.scenes.front();
  const vl_project::VoiceOver* take = tools::find_by_id(scene.voice_overs, *id);
  if (!take) return vl::Err("no voice-over " + std::string(*id));
  // No voice id means that the take was not made by a narration, and it is refused, since it has
  // no voice to read with again.
  const std::optional<std::string> current_voice = vl_project::kokoro_voice_id(*take);
  if (!current_voice)
    return vl::Err(
        std::string("that take was recorded with a microphone, not read by an AI voice; only narration "
                    "takes can be read again"));
  // A view into the stored take's source. It must be copied before that source is replaced.
  const std::optional<std::string_view> current_text =
      take->source.is_object() ? tools::text_member(take->source, "text") : std::nullopt;
  // Kept for the reply. The update does not move the take, so it stays at this source time
  // whatever its new length.
  const double source_start = take->source_start_ms;

  const std::optional<std::string_view> given_text = tools::text_member(input, "text");
  const std::string_view new_text = given_text ? vl::unicode::trim(*given_text) : std::string_view();
  const bool voice_given = tools::text_member(input, "voice").has_value();
  auto speed = tools::optional_number(input, "speed");
  if (!speed) return vl::Err(std::move(speed.error()));
  // A blank text counts as not given, whereas `language` counts as soon as the key is present.
  if (new_text.empty() && !voice_given && !*speed && !input.find("language"))
    return vl::Err(std::string("give the new text, voice, speed or language"));

  const HostVoices voices = host_voices(context);
  // The take's present voice stands unless the call names one. It is not resolved again, so a
  // voice that has since left the lists is still sent to the host.
  vl::Result<std::string, std::string> voice = *current_voice;
  if (std::optional<std::string> asked = requested_voice(context, input, voices)) {
    voice = resolve_voice(context, voices, asked);
  } else if (voice_given) {
    // A voice was given but the request did not ask for one: the panel's narrator reads, not the
    // take's former voice.
    voice = resolve_voice(context, voices, std::nullopt);
  }
  auto reading = reading_of(context, input, voices, std::move(voice), *speed);
  if (!reading) return vl::Err(std::move(reading.error()));
  // An owned copy, because it is used after the host call and again while the source that
  // current_text points into is being replaced.
  const std::string text(given_text ? new_text : current_text.value_or(""));
  if (text.empty()) return vl::Err(std::string("this take has no text to read; give `text`"));
  auto spoken = speak(context, text, *reading);
  if (!spoken) return vl::Err(std::move(spoken.error()));

  // Found again: the host may have taken long, but only this worker edits the project.
  vl_project::VoiceOver* stored = tools::find_by_id(scene.voice_overs, *id);
  // The fields are written only after the host has succeeded, so a failed reading leaves the old
  // take as it was. Volume, layer and the other settings stay.
  stored->file_name = spoken->file;
  stored->voiceover_duration_ms = spoken->duration_ms;
  stored->source = narration_source(text, reading->voice);
  // The old offset belonged to the old file; the new one plays from its beginning.
  stored->file_offset_ms = 0;

  const auto segments = tl::build_segments(scene.slices);
  const double length = tl::timeline_end(segments);
  // The way back from source to timeline time, for the reply and its note only. A source start
  // without a place on the timeline is reported as 0.
  const double start = tl::output_time_of(segments, source_start).value_or(0);
  pj::Object reply = take_reply(*id, start, spoken->duration_ms, reading->voice, reading->language);
  if (start + spoken->duration_ms > length)
    reply.insert("note", "The narration now runs " + seconds_past(start + spoken->duration_ms - length) +
                             " s past the end of the video and is cut there.");
  return ToolOutput::changed(std::move(reply), "Narration at " + tools::format_time(start) + " read again");
}

}  // namespace vl_agent::items
