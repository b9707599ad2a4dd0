/*
 * Copies an image, video or audio file into the media folder of a project package and returns the
 * item that describes it. The kind comes from the extension alone, while the stored name and the
 * id come from a digest of the file's bytes. Importing the same bytes again under the same name
 * therefore reuses the stored file. Adding the returned item to a scene is left to the caller.
 */
#include "vl_project/media_import.h"

#include "vl_core/ascii.h"
#include "vl_core/file_checks.h"
#include "vl_core/replace_file.h"
#include "vl_core/sha256.h"
#include "vl_core/path_text.h"
#include "vl_core/unicode.h"
#include "vl_project/file_io.h"
#include "vl_project/ids.h"

namespace vl_project {
namespace fs = std::filesystem;
namespace {

struct KindByExtension {
  std::string_view extension;
  MediaKind kind;
};
constexpr KindByExtension kKinds[] = {
    {"png", MediaKind::Image},  {"jpg", MediaKind::Image},  {"jpeg", MediaKind::Image}, {"gif", MediaKind::Image},
    {"bmp", MediaKind::Image},  {"tif", MediaKind::Image},  {"tiff", MediaKind::Image}, {"webp", MediaKind::Image},
    {"mp4", MediaKind::Video},  {"mov", MediaKind::Video},  {"m4v", MediaKind::Video},  {"mkv", MediaKind::Video},
    {"webm", MediaKind::Video}, {"wav", MediaKind::Audio},  {"mp3", MediaKind::Audio},  {"m4a", MediaKind::Audio},
    {"aac", MediaKind::Audio},  {"ogg", MediaKind::Audio},  {"flac", MediaKind::Audio},
};

MediaImportError system_error(const std::error_code& e) { return {e, e.message()}; }

// The first four bytes of the SHA-256 digest as eight lower-case hexadecimal digits.
std::string content_digits(std::string_view bytes) {
  vl::Sha256 hash;
  hash.update(bytes);
  return hash.hex_digest().substr(0, 8);
}

}  // namespace

std::optional<MediaKind> media_kind_of(const fs::path& file) {
  // The extension keeps its dot, so a size below 2 means none at all or a bare dot: "cat.PNG"
  // gives ".PNG" and is compared as "PNG". A file named just ".png" has no extension and is
  // refused.
  const std::string ext = file.filename().extension().native();
  if (ext.size() < 2 || !vl::unicode::is_valid_utf8(ext)) return std::nullopt;
  for (const KindByExtension& k : kKinds)
    if (vl::equal_ignoring_ascii_case(k.extension, std::string_view(ext).substr(1))) return k.kind;
  return std::nullopt;
}

vl::Result<MediaItem, MediaImportError> import_media(const fs::path& package_folder, const fs::path& source,
                                                     std::optional<double> duration_ms, bool has_audio) {
  const auto kind = media_kind_of(source);
  if (!kind)
    return vl::Err(MediaImportError{std::make_error_code(std::errc::invalid_argument),
                                    "not an image, video or audio file: " + vl::path_text(source)});
  // The digest and the stored copy are both made from this one buffer, so the name matches what is
  // written even if the source changes meanwhile.
  auto bytes = read_file(source);
  if (!bytes) return vl::Err(system_error(std::get<Error::Io>(bytes.error().kind).source));

  const std::string digits = content_digits(*bytes);
  const std::string name = source.filename().empty() || !vl::unicode::is_valid_utf8(source.filename().native())
                               ? std::string("media")
                               : source.filename().native();
  const std::string relative = "media/" + digits + "-" + name;
  const fs::path target = package_folder / relative;
  std::error_code ec;
  if (!vl::is_plain_file(target)) {
    fs::create_directories(package_folder / "media", ec);
    if (ec) return vl::Err(system_error(ec));
    // The new id in the name keeps two imports from sharing one temporary file.
    const fs::path temporary = package_folder / "media" / (".import-" + new_id() + ".tmp");
    if (auto replaced = vl::replace_file_via(temporary, target, *bytes); !replaced) {
      // The outcome of this removal is ignored on purpose: the caller gets the error of the failed
      // replace.
      fs::remove(temporary, ec);
      return vl::Err(system_error(replaced.error().code));
    }
  }
  MediaItem item;
  // Made from the content only, so the same bytes give the same id whatever the source file is
  // called.
  item.id = "m_" + digits;
  item.path = relative;
  item.kind = *kind;
  item.duration_ms = duration_ms;
  item.has_audio = has_audio;
  item.alpha = false;
  item.origin = vl_json::Value("import");
  return item;
}

}  // namespace vl_project
