/*
 * Turns image files and encoded bytes into OpenGL textures and remembers the outcome per path or
 * address, failures included. On a first lookup a PNG is decoded and uploaded within the call,
 * while other data goes to a detached thread that sends pixels back over a channel. That thread
 * makes no OpenGL calls: a later lookup of the same key collects the pixels and uploads them, so
 * lookups belong on the thread where the context is current. The store owns the texture names and
 * deletes the remaining ones in its destructor, which needs the context too.
 */
#include "ui/textures.h"

#include "ui/png.h"
#include "ui/repaint.h"
#include "vl_image/decode.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace vorelle::ui {

namespace {

bool is_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

// `head` holds bytes already taken from the stream; the rest is appended, so the caller need not
// rewind after looking at the signature.
std::vector<std::uint8_t> read_all(std::ifstream& in, std::vector<std::uint8_t> head = {}) {
  head.insert(head.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return head;
}

}  // namespace

TextureStore::~TextureStore() {
  if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
}

Texture TextureStore::upload(const vl::RgbaImage& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter expects mipmaps. None are made here, so without this line the
  // texture would be incomplete and not sample its picture.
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
  // A name this store does not hold changes nothing, neither pixels nor size.
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) return;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Specifies the storage anew under the same name, so the image may have other dimensions. Other
  // copies of the Texture keep a valid id but their old size.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.pixels.data());
  t.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void TextureStore::release(const Texture& t) {
  const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id));
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return;
  // The name leaves the list before it is deleted: OpenGL may hand it out again, and the
  // destructor must not delete it a second time.
  names_.erase(it);
  glDeleteTextures(1, &name);
}

ImageCache::Entry ImageCache::png_entry(std::span<const std::uint8_t> bytes) {
  Entry e;
  if (auto image = decode_png(bytes)) e.texture = store_->upload(*image);
  return e;
}

ImageCache::Entry ImageCache::decoded_aside(std::function<std::vector<std::uint8_t>()> bytes) {
  auto [tx, rx] = vl::channel<Decoded>();
  try {
    // `bytes` is called on the new thread, so reading a file happens there as well. It must own
    // what it uses, since the thread can outlast the caller.
    std::thread([tx = std::move(tx), bytes = std::move(bytes)] {
      auto image = vl_image::decode_image_rgba(bytes());
      // A failed decode is sent too, as an empty value. The repaint brings a frame in which the
      // picture can be collected.
      if (tx.send(image ? Decoded(std::move(*image)) : Decoded())) request_global_repaint();
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the sender went with it, and the closed channel reads as a failed decode.
  }
  Entry e;
  e.decoding.emplace(std::move(rx));
  return e;
}

// A value or a closed channel ends the wait, and the entry then answers from `texture` alone,
// which stays none after a failure. While neither has arrived, `decoding` is kept and the next
// call polls again.
std::optional<Texture> ImageCache::settled(Entry& entry) {
  if (!entry.decoding) return entry.texture;
  vl::ChannelEmpty why = vl::ChannelEmpty::No;
  if (std::optional<Decoded> decoded = entry.decoding->try_recv(&why)) {
    if (*decoded) entry.texture = store_->upload(**decoded);
    entry.decoding.reset();
  } else if (why == vl::ChannelEmpty::Closed) {
    entry.decoding.reset();
  }
  return entry.texture;
}

std::optional<Texture> ImageCache::file(const std::filesystem::path& path) {
  if (!store_) return std::nullopt;
  if (auto it = entries_.find(path); it != entries_.end()) return settled(it->second);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> head(8);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A short file leaves fewer than eight bytes and one that cannot be opened leaves none. With
  // none, the empty entry is stored as it is and no thread starts.
  head.resize(static_cast<std::size_t>(in.gcount()));
  Entry e;
  if (is_png(head)) {
    e = png_entry(read_all(in, std::move(head)));
  } else if (!head.empty()) {
    e = decoded_aside([path] {
      std::ifstream again(path, std::ios::binary);
      return read_all(again);
    });
  }
  return entries_.emplace(path, std::move(e)).first->second.texture;
}

void ImageCache::forget(const std::filesystem::path& path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  // A texture is only ever made through the store, so `store_` is set here. An entry still
  // decoding loses its receiver with the erase, and its picture is never uploaded.
  if (it->second.texture) store_->release(*it->second.texture);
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
  if (auto it = byte_pictures_.find(address); it != byte_pictures_.end()) return settled(it->second);
  const auto bytes = bytes_.find(address);
  if (bytes == bytes_.end()) return std::nullopt;  // not inserted yet: asked again later
  // The thread gets its own copy because it may still run after the cache and its bytes are gone.
  Entry e = is_png(bytes->second) ? png_entry(bytes->second) : decoded_aside([copy = bytes->second] { return copy; });
  return byte_pictures_.emplace(std::string(address), std::move(e)).first->second.texture;
}

}  // namespace vorelle::ui
