/*
 * Chooses what fills the frame behind the layers: a colour, a picture or the project's gradient,
 * which also stands in whenever a picture cannot be found or loaded. The loaded picture is kept in
 * background_texture under a key of kind and path, so frames with the same setting reuse it.
 */
#include "vl_session/edit_session.h"

#include <system_error>

#include "vl_render/image.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;

enum class PictureKind { Image, System };

struct PictureSource {
  PictureKind kind;
  std::string path;
};

// Gives null unless the value is an object holding a string under `key`, so callers need no
// further type checks.
const vl_json::Value* text_member(const std::optional<vl_json::Value>& v, std::string_view key) {
  if (!v || !v->is_object()) return nullptr;
  const auto* m = v->find(key);
  return m && m->is_string() ? m : nullptr;
}

std::optional<PictureSource> picture_source(const vl_project::Background& bg) {
  if (bg.type == "unsplash") {
    if (const auto* image = text_member(bg.unsplash, "image")) {
      return PictureSource{PictureKind::Image, "assets/" + std::string(image->as_string())};
    }
  } else if (bg.type == "system") {
    if (bg.system_name) return PictureSource{PictureKind::System, *bg.system_name};
  } else if (bg.type == "image") {
    if (bg.image && bg.image->is_string()) {
      const std::string text(bg.image->as_string());
      // A bare name such as "beach.jpg" becomes "assets/beach.jpg"; text with a slash is taken as
      // a path from the package folder.
      return PictureSource{PictureKind::Image, text.find('/') != std::string::npos ? text : "assets/" + text};
    }
  }
  return std::nullopt;
}

// `file` must already be canonical, since only the folder is resolved here. Comparing whole path
// parts keeps "/a/bc" out of "/a/b", as the relative path is then "../bc".
bool is_within(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const auto rel = file.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

vl_render::FrameBackground EditSession::background_layer() {
  using vl_render::FrameBackground;
  const vl_project::Background& bg = package.project.config.styles.background;
  const FrameBackground gradient{FrameBackground::Gradient{gradient_of(bg.gradient)}};
  if (bg.type == "color") {
    return FrameBackground{
        FrameBackground::Solid{vl_render::parse_hex_color(bg.color).value_or(vl_render::Color{0, 0, 0, 1})}};
  }
  const auto source = picture_source(bg);
  if (!source) return gradient;
  const std::string key = std::string(source->kind == PictureKind::Image ? "image" : "system") + ":" + source->path;
  if (!background_texture || background_texture->first != key) {
    std::optional<fs::path> file;
    if (source->kind == PictureKind::System) {
      file = assets::background_path(assets, source->path);
    } else {
      // A picture the project names must lie inside the package or an assets folder.
      std::error_code ec;
      // An absolute source path replaces the package folder in this join, so the folder checks
      // below matter for it too.
      const fs::path candidate = fs::weakly_canonical(package.folder / source->path, ec);
      bool allowed = !ec && is_within(candidate, package.folder);
      if (!allowed && !ec) {
        for (const auto& folder : assets.dirs()) allowed = allowed || is_within(candidate, folder);
      }
      if (allowed) file = candidate;
    }
    // Dropped before loading, so a failure shows the gradient and not the previous picture, and
    // the next frame tries again.
    background_texture.reset();
    if (!file) return gradient;
    auto texture = vl_render::load_image_rgba(gpu, *file);
    if (!texture) return gradient;
    background_texture.emplace(key, *texture);
  }
  return FrameBackground{FrameBackground::Image{background_texture->second}};
}

}  // namespace vl_session
