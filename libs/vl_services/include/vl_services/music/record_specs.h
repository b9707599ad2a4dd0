#pragma once
// The JSON tables of the music and photo records: key, presence and order of each field, read
// from either form (object or array) and from a value or from text. Unknown keys are dropped.

#include "vl_json/enum_codec.h"
#include "vl_json/record.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/photo.h"
#include "vl_services/music/search_reply.h"
#include "vl_services/music/track.h"

namespace vl_json {

template <>
struct EnumSpec<vl_services::music::TrackKind> {
  static constexpr std::array<std::string_view, 3> names = {"jamendo", "library", "own"};
  // The library file's kind fails in text with the texts of a parsed value.
  static constexpr bool typed_text_errors = true;
};

template <>
struct RecordSpec<vl_services::music::Track> {
  using T = vl_services::music::Track;
  static constexpr std::string_view name = "Track";
  static constexpr auto fields = vl_json::Fields{
      required("id", &T::id),
      required("name", &T::name),
      required("artist", &T::artist),
      defaulted("duration", &T::duration, [] { return std::uint32_t{0}; }),
      required("download", &T::download),
      optional("image", &T::image),
      optional("licenseUrl", &T::license_url),
      optional("shareUrl", &T::share_url),
      defaulted("kind", &T::kind, [] { return vl_services::music::TrackKind::Jamendo; }),
  };
};

template <>
struct RecordSpec<vl_services::music::Credit> {
  using C = vl_services::music::Credit;
  static constexpr std::string_view name = "Credit";
  static constexpr auto fields = vl_json::Fields{
      required("title", &C::title),
      required("artist", &C::artist),
      optional("url", &C::url),
      optional("licenseUrl", &C::license_url),
  };
};

template <>
struct RecordSpec<vl_services::music::Photo> {
  using P = vl_services::music::Photo;
  static constexpr std::string_view name = "Photo";
  static constexpr auto fields = vl_json::Fields{
      required("id", &P::id),
      required("thumb", &P::thumb),
      required("full", &P::full),
      optional("color", &P::color),
      optional("author", &P::author),
      optional("authorUrl", &P::author_url),
      optional("photoUrl", &P::photo_url),
      required("downloadLocation", &P::download_location),
      optional("description", &P::description),
  };
};

template <class T>
struct RecordSpec<vl_services::music::SearchReply<T>> {
  using R = vl_services::music::SearchReply<T>;
  static constexpr std::string_view name = "SearchReply";
  static constexpr auto fields = vl_json::Fields{
      required("results", &R::results),
      defaulted("totalPages", &R::total_pages, [] { return std::uint32_t{0}; }),
  };
};

}  // namespace vl_json
