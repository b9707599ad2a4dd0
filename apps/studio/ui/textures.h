#pragma once
// Textures for the toolkit's images: a store of uploaded RGBA pictures and a cache of decoded
// images by path or by address, beside the encoded bytes that "bytes://" addresses name.
// Uploading needs the interface's OpenGL context current.

#include "ui/runner.h"
#include "vl_core/channel.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // Without a store (no GPU context, as in headless tests) the bytes are kept but no picture
  // is ever made.
  ImageCache() = default;
  explicit ImageCache(TextureStore& store) : store_(&store) {}
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The picture of an image file, decoded and uploaded once; none when it does not read (also
  // remembered, so a broken file is not read every frame). A PNG is decoded at once; any other
  // picture (a JPEG cover or photo, which may be large) is read and decoded on a thread of its
  // own, and until a later call finds it done the answer is none: the caller's placeholder.
  std::optional<Texture> file(const std::filesystem::path& path);
  void forget(const std::filesystem::path& path);

  // Encoded pictures kept under an address ("bytes://name.png") for the cache's life. The
  // first bytes under an address stay: a later insert under it changes nothing.
  bool has_bytes(std::string_view address) const;
  void insert_bytes(std::string address, std::vector<std::uint8_t> bytes);
  std::size_t bytes_count() const { return bytes_.size(); }

  // The picture of an address: "bytes://" from the bytes above, "file://" from that file;
  // none for any other address, for bytes that do not decode, and without a store. Bytes
  // other than PNG are decoded off the interface thread as files are.
  std::optional<Texture> image(std::string_view address);

  // Where the cache uploads its pictures, for drawings that upload their own; none headless.
  TextureStore* store() const { return store_; }

 private:
  // A picture decoded on its own thread: none when it did not decode.
  using Decoded = std::optional<vl::RgbaImage>;
  struct Entry {
    std::optional<Texture> texture;
    std::optional<vl::Receiver<Decoded>> decoding;  // while the thread runs
  };
  Entry png_entry(std::span<const std::uint8_t> bytes);
  static Entry decoded_aside(std::function<std::vector<std::uint8_t>()> bytes);
  // Uploads a decode that finished since the last call.
  std::optional<Texture> settled(Entry& entry);
  TextureStore* store_ = nullptr;
  std::map<std::filesystem::path, Entry> entries_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> bytes_;
  std::map<std::string, Entry, std::less<>> byte_pictures_;
};

}  // namespace vorelle::ui
