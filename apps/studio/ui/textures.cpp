#include "ui/textures.h"

#include "ui/png.h"

#include <GL/gl.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vorelle::ui {

TextureStore::~TextureStore() {
  if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
}

Texture TextureStore::upload(const vl::RgbaImage& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.pixels.data());
  names_.push_back(name);
  return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(name)),
          {static_cast<float>(image.width), static_cast<float>(image.height)}};
}

void TextureStore::replace(Texture& t, const vl::RgbaImage& image) {
  const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id));
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) return;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.pixels.data());
  t.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void TextureStore::release(const Texture& t) {
  const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id));
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return;
  names_.erase(it);
  glDeleteTextures(1, &name);
}

std::optional<Texture> ImageCache::file(const std::filesystem::path& path) {
  if (!store_) return std::nullopt;
  if (auto it = entries_.find(path); it != entries_.end()) return it->second;
  std::optional<Texture> t;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (auto image = decode_png(bytes)) t = store_->upload(*image);
  entries_.emplace(path, t);
  return t;
}

void ImageCache::forget(const std::filesystem::path& path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  if (it->second) store_->release(*it->second);
  entries_.erase(it);
}

bool ImageCache::has_bytes(std::string_view address) const { return bytes_.find(address) != bytes_.end(); }

void ImageCache::insert_bytes(std::string address, std::vector<std::uint8_t> bytes) {
  bytes_.try_emplace(std::move(address), std::move(bytes));
}

std::optional<Texture> ImageCache::image(std::string_view address) {
  constexpr std::string_view kFile = "file://", kBytes = "bytes://";
  if (address.starts_with(kFile)) return file(std::filesystem::path(address.substr(kFile.size())));
  if (!address.starts_with(kBytes) || !store_) return std::nullopt;
  if (auto it = byte_pictures_.find(address); it != byte_pictures_.end()) return it->second;
  const auto bytes = bytes_.find(address);
  if (bytes == bytes_.end()) return std::nullopt;  // not inserted yet: asked again later
  std::optional<Texture> t;
  if (auto image = decode_png(bytes->second)) t = store_->upload(*image);
  byte_pictures_.emplace(std::string(address), t);
  return t;
}

}  // namespace vorelle::ui
