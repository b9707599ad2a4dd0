// Tools 31-36: detached audio, audio items, narration takes and music.

#include "item_tool_parts.h"
#include "schema_build.h"

namespace vl_agent::items {

using namespace catalogue;

namespace {

// The descriptions below are prose for the model, which picks a tool and fills in its arguments
// from them. Adjacent literals join without a separator, so each piece has to end with its own
// space. A tool or field name quoted in the prose must match the name registered in
// add_audio_tools.
constexpr std::string_view kSetAudioDetached =
    "Detach the recorded audio (microphone and system audio) from the video: it becomes clips that can be split, "
    "moved, sped up, muted or deleted on their own (update_audio, and split given an id). Or relink "
    "it: with detached false the audio follows the video clips again and its own edits are dropped.";

// One tool serves three kinds of item, so the text has to say which field belongs to which kind:
// speed to audio clips, disabled to voice-overs, fades, duration and track to music parts. The
// schema cannot express this, as it lists all the fields side by side and requires only the id.
constexpr std::string_view kUpdateAudio =
    "Change an audio item from get_project: a detached audio clip, a music part or a voice-over. start_ms moves it "
    "on the timeline; volume 0 to 2 (1 = as recorded); muted; speed for audio clips, 0.25 to 16; boost_db for "
    "audio clips and voice-overs: 0, 6, 12 or 18 dB of gain with a limiter, for a quiet clip, applying to that "
    "clip only; disabled for voice-overs; duration_ms, fade_in_ms, fade_out_ms and track for music parts (the "
    "track from get_options music).";

constexpr std::string_view kAddNarration =
    "Read text aloud with an AI voice made on this computer and add it as a voice-over take starting at start_ms; "
    "the take's words become captions. Write the text as spoken sentences in the narration language, which the "
    "editor context names: a native narrator reads only its own language, so translate the user's words into it "
    "when they wrote in another language. Make one call per passage you place (one per section of the video); the "
    "result gives the take's end, so start the next passage after it. Keep each passage within the part of the "
    "video it describes. Voices on this computer, free: am_fenrir male, am_michael male, am_puck male, af_heart "
    "female, af_bella female, af_nicole female. The narrator is the one the user selected in the Narration panel "
    "(get_options narrationVoice): leave voice out so that this narrator reads, and never choose a voice "
    "yourself; give voice only when the user asks for a different voice in the message (by name, or with words "
    "such as \"studio quality\" or \"a female voice\"). ElevenLabs voices (studio quality, read online, free): "
    "el_eric male, the one to take when the user asks for studio quality or a more realistic voice without naming "
    "one; el_brian male; el_george male British; el_daniel male British; el_sarah female; el_matilda female; "
    "el_alice female British; el_jessica female. These read every language. More ElevenLabs voices, native "
    "speakers of other languages, are in get_options cloudVoices, whose entries have voice, name, female, style "
    "and language. For narration in another language the user selects a native narrator in the panel; suggest "
    "one only when asked. The cloudVoices entry with studio true is the user's own voice cloned by ElevenLabs "
    "(studio quality, read online): use it when the user asks for their own voice in studio quality, more "
    "realistic, or with ElevenLabs. language is the language the text is in, as a code (\"es\", \"fr\", \"de\", "
    "\"ja\"\u2026). Leave it out for the language chosen in the Narration panel (narrationLanguage in get_options; "
    "English when that is absent); give it when the user asks for narration in another language, and write the "
    "text in that language then. Only ElevenLabs voices read languages other than English. The user's own voices "
    "are in get_options myVoices by name and are read free on this computer. When the user asks for a voice by "
    "name (\"read it with Grandpa\"), use that entry's voice. my_voice alone means the own voice chosen in the "
    "Narration panel: use it when the user asks for their own voice without a name. It fails if the user has not "
    "made it under Narration \u2192 My voice; then tell them to make it there. Its first reading downloads its "
    "model, about 0.7 GB, and it reads slower than the other voices. Leave speed out too (the panel's speed "
    "applies), and keep the panel's narrator for the whole video unless the user asks otherwise. speed is "
    "0.7\u20131.3, 1 being normal; ElevenLabs reads 0.7\u20131.2. The first on-device narration downloads the voice "
    "model, about 330 MB, and can take a minute. Lower the music (set_music volume 0.2\u20130.3) so that the voice "
    "is heard.";

// The "voice" of add_narration and update_narration; "the lists above" are add_narration's,
// which the model reads first.
constexpr std::string_view kVoice =
    "A voice id from the lists above; a voice from get_options myVoices, given by its voice or simply by its name "
    "(\"Grandpa\"); my_voice for the user's own voice chosen in the Narration panel; or a voice's name (\"Heart\", "
    "\"Eric\"). Leave it out unless the user names a different voice in the message: left out, the narrator "
    "chosen in the Narration panel reads (get_options narrationVoice).";

// What a call leaves out keeps the take's value, with language as the exception. For example, a
// call with only id and speed keeps the text and the voice, but the text tells the model that the
// language will be the one of the Narration panel, even if the take was read in another.
constexpr std::string_view kUpdateNarration =
    "Read a narration take again, in the same place, with new text, another voice, another speed or another "
    "language. Give any of them: what you leave out stays, except language, which is the Narration panel's unless "
    "given. id is a voice-over from get_project that has aiVoice (a take recorded with a microphone cannot be read "
    "again). Use it when the user asks to change what a narration says or to narrate it in another voice (\"read "
    "the intro with Grandpa\"). To change every take's voice, call it once per take.";

// The music volume is described as 0 to 1, while update_audio describes 0 to 2 for an item; keep
// the two ranges apart when editing either text.
constexpr std::string_view kSetMusic =
    "Background music for the whole video. track: a name from get_options music, a file brought in with "
    "import_file or use_music, or null for no music. volume 0 to 1 (0.2 to 0.3 sits under a voice). muted. "
    "Choosing a track replaces the music parts' own tracks.";

// Leaving track out has a meaning of its own here, the project's music, so the text spells out
// both cases.
constexpr std::string_view kAddMusic =
    "Music over a range only (another part when there is music already). Without track it plays the project's "
    "music; with one, that track.";

}  // namespace

// Appends six definitions to the caller's list without clearing it, in the order of the numbers
// given at the top. Each one pairs a tool name with its text and an input schema; the last
// argument of object_schema names the fields that a call must give. The schemas state types only,
// so ranges and units reach the model through the texts alone.
void add_audio_tools(pj::Array& out) {
  // The flag is required because the same tool works in both directions: true detaches the audio,
  // false relinks it.
  out.push_back(definition("set_audio_detached", kSetAudioDetached,
                           object_schema({{"detached", typed("boolean")}}, {"detached"})));
  // Only id is required, so a call can change a single property, for example id and muted, and
  // name nothing else.
  out.push_back(definition("update_audio", kUpdateAudio,
                           object_schema({{"id", typed("string")},
                                          {"start_ms", typed("number")},
                                          {"volume", typed("number")},
                                          {"muted", typed("boolean")},
                                          {"speed", typed("number")},
                                          {"disabled", typed("boolean")},
                                          {"boost_db", typed("number")},
                                          {"duration_ms", typed("number")},
                                          {"fade_in_ms", typed("number")},
                                          {"fade_out_ms", typed("number")},
                                          {"track", typed("string")}},
                                         {"id"})));
  // Both the words and their place are required. voice, speed and language stay optional because
  // leaving them out is how the panel's settings come to apply.
  out.push_back(definition("add_narration", kAddNarration,
                           object_schema({{"text", typed("string")},
                                          {"start_ms", typed("number")},
                                          {"voice", described("string", kVoice)},
                                          {"speed", typed("number")},
                                          {"language", typed("string")}},
                                         {"text", "start_ms"})));
  // The voice field reuses kVoice, so its wording stays the same in both narration tools. That
  // wording refers back to add_narration's lists, which is why this definition has to come after
  // that one.
  out.push_back(definition("update_narration", kUpdateNarration,
                           object_schema({{"id", typed("string")},
                                          {"text", typed("string")},
                                          {"voice", described("string", kVoice)},
                                          {"speed", typed("number")},
                                          {"language", typed("string")}},
                                         {"id"})));
  // track accepts null as well as a string, because null is the request for no music, whereas an
  // absent track says nothing about it. With no required field, a call can set just the volume,
  // such as 0.2 under a voice.
  out.push_back(definition("set_music", kSetMusic,
                           object_schema({{"track", typed_either("string", "null")},
                                          {"volume", typed("number")},
                                          {"muted", typed("boolean")}},
                                         {})));
  // Both ends of the range are required, in milliseconds. Unlike in set_music, track takes no null
  // here: a part without a track of its own is asked for by leaving the field out.
  out.push_back(definition("add_music", kAddMusic,
                           object_schema({{"start_ms", typed("number")}, {"end_ms", typed("number")},
                                          {"track", typed("string")}},
                                         {"start_ms", "end_ms"})));
}

}  // namespace vl_agent::items
