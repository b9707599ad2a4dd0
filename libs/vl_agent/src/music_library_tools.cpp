// search_music, use_music and favorite_music: library tracks as the background music, with the
// credit their licence asks for, and the user's favourites kept across projects.

#include "host_tools.h"
#include "item_executors.h"

#include "vl_agent/item_tools.h"
#include "vl_agent/tool_args.h"
#include "vl_core/unicode.h"

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

// The view points into the object, which must outlive it. A missing key and a value that is not a
// string look the same to the caller.
std::optional<std::string_view> text_of(const pj::Value& object, std::string_view key) {
  const pj::Value* v = object.find(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->as_string();
}

}  // namespace

ToolResult search_music_tool(ToolContext& context, const pj::Value& input) {
  // Without the flag the search asks for instrumental tracks; a caller who wants vocals has to
  // pass false.
  const bool instrumental = items::flag_member(input, "instrumental").value_or(true);
  return search_library(context, input, {"tracks", "Jamendo"}, [instrumental](Host& host, std::string_view query) {
    return host.search_music(query, instrumental);
  });
}

// The host provides the track first, and its file name is then handed to set_music as if that tool
// had been called directly. Of the host's answer only fileName is indispensable; name, artist and
// credit merely enrich the reply.
ToolResult use_music_tool(ToolContext& context, const pj::Value& input) {
  auto track = use_library_entry(context, input, &Host::use_music);
  if (!track) return vl::Err(std::move(track.error()));
  const std::optional<std::string_view> file = text_of(*track, "fileName");
  if (!file) return vl::Err(std::string("the download gave no file"));
  // The music tool owns what choosing a track means (unmuted, audible, on every part).
  pj::Object music{{"track", pj::Value(*file)}};
  // Passed on as it came and only when given, so judging the value is left to set_music.
  if (const pj::Value* volume = input.find("volume")) music.insert("volume", *volume);
  const std::optional<ToolResult> set = items::run_item_tool(context, "set_music", pj::Value(std::move(music)));
  // There are two layers to unwrap: the empty optional means no result came from the tool runner,
  // the inner error is set_music's own.
  if (!set) return vl::Err(std::string("no music setting"));
  if (!*set) return vl::Err(std::move(set->error()));
  const std::optional<std::string_view> name = text_of(*track, "name");
  // Both name and artist are needed for the readable label; if either is missing the file name
  // stands in.
  const std::optional<std::string_view> artist = text_of(*track, "artist");
  const std::string label =
      name && artist ? "\"" + std::string(*name) + "\" by " + std::string(*artist) : std::string(*file);
  // The credit key is in the reply even when the host gave none, then with an empty value.
  const pj::Value* credit = track->find("credit");
  return ToolOutput::changed(
      pj::Object{{"ok", true}, {"track", pj::Value(*file)}, {"credit", credit ? *credit : pj::Value()}},
      "Music: " + label);
}

ToolResult favorite_music_tool(ToolContext& context, const pj::Value& input) {
  const bool favorite = items::flag_member(input, "favorite").value_or(true);
  std::string track(vl::unicode::trim(text_member(input, "track").value_or("")));
  // A name of nothing but spaces counts as missing after the trim, and the project's current
  // background track is used. With neither, the call ends before the host is asked for.
  if (track.empty()) {
    const std::optional<std::string>& playing = context.project.config.audio.background_audio_file_name;
    if (!playing) return vl::Err(std::string("no background music is playing: name the track"));
    track = *playing;
  }
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto answer = (*host)->favorite_music(track, favorite);
  if (!answer) return vl::Err(std::move(answer.error()));
  // The host's answer may carry a readable name; otherwise the track text itself is shown.
  const std::string name(text_of(*answer, "name").value_or(track));
  // Reported as a read, not a change, because nothing in the project was altered.
  return ToolOutput::read(pj::Object{{"ok", true}, {"name", pj::Value(name)}, {"favorite", favorite}},
                          favorite ? "Added \"" + name + "\" to favorites" : "Removed \"" + name + "\" from favorites");
}

}  // namespace vl_agent::tools
