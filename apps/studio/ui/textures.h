#pragma once
// Textures for the toolkit's images: a store of uploaded RGBA pictures and a cache of decoded
// image files (PNG) by path. Both need the interface's OpenGL context current.

#include "ui/runner.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vorelle::ui {

struct Texture {
  void* id = nullptr;  // the toolkit's texture id (an OpenGL texture name)
  Vec2 size;
  friend bool operator==(const Texture&, const Texture&) = default;
};

class TextureStore {
 public:
  TextureStore() = default;
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;
  ~TextureStore();

  Texture upload(const vl::RgbaImage& image);
  // Replaces the whole picture of a texture of this store (its size follows the image).
  void replace(Texture& t, const vl::RgbaImage& image);
  void release(const Texture& t);

 private:
  std::vector<unsigned> names_;
};

class ImageCache {
 public:
  explicit ImageCache(TextureStore& store) : store_(store) {}
  // The picture of a PNG file, decoded and uploaded once; none when it does not read (also
  // remembered, so a broken file is not read every frame).
  std::optional<Texture> file(const std::filesystem::path& path);
  void forget(const std::filesystem::path& path);

 private:
  TextureStore& store_;
  std::map<std::filesystem::path, std::optional<Texture>> entries_;
};

}  // namespace vorelle::ui
