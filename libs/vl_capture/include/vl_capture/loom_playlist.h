#pragma once
// Reading Loom's signed HLS playlists for a download: the CloudFront cookie a signed URL
// stands for, the variant and audio rendition a master playlist offers, and media playlists
// rewritten to name local part files. Pure text work; the fetching is loom_download.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_recording/folder/loom_routines.h"

namespace vl_capture::loom {

// The value of `name` in the URL's query, as it stands (nothing decoded).
std::optional<std::string_view> query_param(std::string_view url, std::string_view name);

// "CloudFront-Policy=P" (or "CloudFront-Expires=E" without a Policy), then
// "; CloudFront-Signature=S; CloudFront-Key-Pair-Id=K" from the URL's query; none without a
// Signature, a Key-Pair-Id, and a Policy or an Expires.
std::optional<std::string> signed_cookie(std::string_view url);

// Whether a request to `url` may carry the cookie of `source_url`: only over https and only to
// the source's own host (and port), so that a playlist naming another host or plain http cannot
// draw the signature out.
bool may_carry_cookie(std::string_view url, std::string_view source_url);

struct VariantChoice {
  std::string video;                // the media playlist's absolute URL
  std::optional<std::string> audio;  // its audio rendition's playlist, when there is one
  friend bool operator==(const VariantChoice&, const VariantChoice&) = default;
};

// The variant of the highest BANDWIDTH (the first of equals; a missing or unreadable one is 0)
// and, of its AUDIO group, the rendition marked DEFAULT=YES, else the first. None when the text
// has no variant: it is then a media playlist itself.
std::optional<VariantChoice> pick_variant(std::string_view master, std::string_view master_url);

struct LocalPlaylist {
  std::string text;                    // every entry and every MAP or KEY URI replaced by a local name
  vl_recording::loom::NameList parts;  // (absolute URL, local name), each URL once, in order
};
LocalPlaylist localise_playlist(std::string_view text, std::string_view url, std::string_view prefix);

// The arguments (after the program's name) that copy the local playlists' streams into one MP4
// at `destination`: the video of the first, the audio of the second or, with one, of the first
// when it has any. Each input may only read local files (and decrypt them): a playlist tag we
// left as it was cannot make ffmpeg fetch a URL or read any other file.
std::vector<std::string> remux_args(const std::vector<std::filesystem::path>& playlists,
                                    const std::filesystem::path& destination);

// "Could not put the Loom video together: " and the last line of ffmpeg's standard error (a
// final line end starts no new line), or "ffmpeg failed" when it wrote nothing.
std::string remux_failure_text(std::string_view errors);

}  // namespace vl_capture::loom
