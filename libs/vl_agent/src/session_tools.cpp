// Tools 14-25: what the pickers offer, presets, photos, music, file import, transcription,
// export, undoing the agent's own answers and the playhead.

#include "project_tool_parts.h"
#include "schema_build.h"

namespace vl_agent::tools {

using namespace catalogue;

namespace {

// Other descriptions in this file point to this tool's result by field name: kApplyPreset to
// presets, kSearchMusic and kUseMusic to favoriteMusic, kFavoriteMusic to music and favoriteMusic.
// A renamed field has to be changed in those texts too.
constexpr std::string_view kGetOptions =
    "What the pickers offer and where every setting lives: wallpapers, gradients, music tracks (those the user "
    "hearted have favorite: true), the user's favourite Jamendo tracks (favoriteMusic), cursor sets, camera looks "
    "(LUTs), saved presets, recorded audio tracks, and a map of the sidebar's settings to project paths with their "
    "ranges. Read it before you change a setting you have not changed before.";

constexpr std::string_view kApplyPreset =
    "Apply one of the user's saved presets (names from get_options presets) to the project's look.";

// First of two steps: the id in a result is the whole input of use_photo, so this text has to name
// that tool.
constexpr std::string_view kSearchPhotos =
    "Search Unsplash for a background photo. Returns photos with an id, a description when Unsplash has one, the "
    "photographer and the main colour; then call use_photo with the best match. An empty query lists popular "
    "wallpapers.";

constexpr std::string_view kUsePhoto =
    "Download an Unsplash photo found by search_photos into the project and make it the background. The result "
    "carries the credit line for the photographer: always give it to the user, and tell them to put it in the "
    "video's description wherever they publish it.";

// Sets an order of choice: the user's favourites, then the built-in tracks, then a search. The two
// kinds of favourite play through different tools, a Jamendo id through use_music and a built-in
// track through set_music, so the text spells out which goes where.
constexpr std::string_view kSearchMusic =
    "Search Jamendo for free Creative Commons background music. First look at the user's favourites: get_options "
    "favoriteMusic (Jamendo tracks: play one by calling use_music with the track's id) and the built-in tracks "
    "that have favorite: true in get_options music (play those with set_music). When one of them fits what the "
    "user asks for, use it and do not search. Search only when no favourite fits and the built-in tracks "
    "(get_options music) do not fit either. Only CC BY tracks come back: usable under any video, commercial ones "
    "too, as long as the artist is credited. Returns tracks with an id, name, artist, length in seconds and "
    "licence; then call use_music with the best match. Search with a few mood or genre words, such as \"calm "
    "piano\" or \"upbeat corporate\". An empty query lists this month's popular tracks. instrumental (default "
    "true) leaves out songs with vocals, which compete with a voice.";

constexpr std::string_view kUseMusic =
    "Download a Jamendo track (an id from get_options favoriteMusic or a search_music result) into the project and "
    "make it the background music for the whole video, like set_music, never as a voice-over. The result carries "
    "the credit line the licence requires: always give it to the user, and tell them to put it in the video's "
    "description wherever they publish it.";

// Three kinds of value share the one track string, and leaving it out is a fourth case, the music
// playing now. So the schema below requires nothing: an empty input is a complete request to add
// the current music.
constexpr std::string_view kFavoriteMusic =
    "Add a music track to the user's favourites, shown under Audio \u2192 Favorites and available in every project, or "
    "take it out with favorite: false. Use it when the user says they like the music, or asks to keep, save or "
    "favourite it. Leave track out for the background music playing now; otherwise give a name from get_options "
    "music, a Jamendo id (from favoriteMusic or a search_music result), or a music file in the project as "
    "set_music shows it. It does not change the video.";

constexpr std::string_view kImportFile =
    "Bring a file the user named (a path on this computer) into the project and use it as the background image, "
    "as music, or as a camera look (a .cube LUT). For background music the path may also be an HTTPS link to an "
    "audio file (MP3, M4A, AAC, WAV, OGG, FLAC or AIFF), which is then downloaded.";

// The work outlasts the call, so the words are not there yet for the same answer; hence the
// instruction to have the user ask again.
constexpr std::string_view kTranscribe =
    "Start transcribing the recording on this computer, as Captions \u2192 Generate transcript does. It runs in the "
    "background for a minute or more and replaces an existing transcript. Tell the user to ask again when it is "
    "done, for edits that need the words.";

constexpr std::string_view kOpenExport = "Open the export dialog so the user can export the video.";

// Counts answers that changed the project, not answers in general. After three of them, count 2
// leaves the work of the first. Because the project returns to an earlier state, hand edits made
// since then go with it.
constexpr std::string_view kUndoAnswers =
    "Undo your own earlier answers in this chat: the project goes back to how it was before the last `count` "
    "answers that changed it (default 1), or, with all: true, to how it was before your first such answer. Use it "
    "for requests like \"undo that\", \"undo all your changes\" or \"go back to how it was\" instead of "
    "reversing edits one by one. Edits the user made by hand after those answers are undone too: say so when "
    "there were any. get_project's answersToUndo says how many such answers there are.";

constexpr std::string_view kSeek = "Move the editor's playhead, e.g. to show the user a moment you changed.";

}  // namespace

// Appends twelve definitions, which the header numbers 14 to 25 in this order; what out already
// holds stays in front. In object_schema the first list gives the members and the second the names
// that must be present.
void add_session_tools(pj::Array& out) {
  constexpr std::string_view kUses[] = {"background", "music", "camera_look"};
  out.push_back(definition("get_options", kGetOptions, object_schema({}, {})));
  out.push_back(definition("apply_preset", kApplyPreset, object_schema({{"name", typed("string")}}, {"name"})));
  // query is required though it may be empty: the empty string is itself a request, for popular
  // wallpapers.
  out.push_back(definition("search_photos", kSearchPhotos, object_schema({{"query", typed("string")}}, {"query"})));
  out.push_back(definition("use_photo", kUsePhoto, object_schema({{"id", typed("string")}}, {"id"})));
  // The default for instrumental is stated in the description alone, not in the schema, so a
  // changed default means a changed text.
  out.push_back(definition(
      "search_music", kSearchMusic,
      object_schema({{"query", typed("string")}, {"instrumental", typed("boolean")}}, {"query"})));
  out.push_back(definition("use_music", kUseMusic,
                           object_schema({{"id", typed("string")}, {"volume", typed("number")}}, {"id"})));
  out.push_back(definition("favorite_music", kFavoriteMusic,
                           object_schema({{"track", typed("string")}, {"favorite", typed("boolean")}}, {})));
  // Both are required, since a path alone does not say which of the three uses is meant.
  out.push_back(definition("import_file", kImportFile,
                           object_schema({{"path", typed("string")}, {"use_as", enumerated(kUses)}}, {"path", "use_as"})));
  out.push_back(definition(
      "transcribe", kTranscribe,
      object_schema({{"language", described("string", "Code such as en or de; omit to detect")}}, {})));
  out.push_back(definition("open_export", kOpenExport, object_schema({}, {})));
  // count is written out as an object to carry its minimum, so 0 does not pass the schema. With
  // neither member given, the request means one answer, the default in the description.
  out.push_back(definition(
      "undo_answers", kUndoAnswers,
      object_schema({{"count", pj::Object{{"type", "integer"}, {"minimum", 1}}}, {"all", typed("boolean")}}, {})));
  // at_ms carries no bounds here; seek_tool clamps it to the video, so 90000 on a 60 s video lands
  // at 60000.
  out.push_back(definition("seek", kSeek, object_schema({{"at_ms", typed("number")}}, {"at_ms"})));
}

}  // namespace vl_agent::tools
