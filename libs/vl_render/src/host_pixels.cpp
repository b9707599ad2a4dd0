#include "host_pixels.h"

#include <EGL/egl.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace vl_render::detail {
namespace {

// The memory-object entry points, which the dispatch library does not export.
constexpr GLenum kHandleTypeOpaqueFd = 0x9586;
using CreateMemoryObjects = void (*)(GLsizei, GLuint*);
using DeleteMemoryObjects = void (*)(GLsizei, const GLuint*);
using ImportMemoryFd = void (*)(GLuint, GLuint64, GLenum, GLint);
using TexStorageMem2D = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLuint, GLuint64);

struct MemoryObjectCalls {
  CreateMemoryObjects create = nullptr;
  DeleteMemoryObjects destroy = nullptr;
  ImportMemoryFd import_fd = nullptr;
  TexStorageMem2D storage = nullptr;
  bool complete() const { return create && destroy && import_fd && storage; }
};

const MemoryObjectCalls& memory_object_calls() {
  static const MemoryObjectCalls calls{
      reinterpret_cast<CreateMemoryObjects>(eglGetProcAddress("glCreateMemoryObjectsEXT")),
      reinterpret_cast<DeleteMemoryObjects>(eglGetProcAddress("glDeleteMemoryObjectsEXT")),
      reinterpret_cast<ImportMemoryFd>(eglGetProcAddress("glImportMemoryFdEXT")),
      reinterpret_cast<TexStorageMem2D>(eglGetProcAddress("glTexStorageMem2DEXT")),
  };
  return calls;
}

// The software rasteriser imports only memory laid out as it lays out its own: at the start
// of the file the file's size, where the pixels start and its tag (the first 16 bytes of the
// SHA-1 of its name, "llvmpipe"); and where the pixels start, in the 8 bytes before them, again
// (it finds the mapping's start from there when it lets the memory go). Only the version whose
// layout this is, is handed such memory.
constexpr std::string_view kLayoutVersion = "Mesa 22.3.";
struct DriverHeader {
  std::uint64_t file_bytes = 0;
  std::uint64_t pixels_at = 0;
  std::array<std::uint8_t, 16> tag{0x6c, 0xb9, 0xee, 0x07, 0x4a, 0x0b, 0xad, 0x7b,
                                   0x01, 0x2e, 0x1b, 0xe9, 0x69, 0x7e, 0x53, 0x0f};
};

bool imports_host_memory() {
  const GLubyte* renderer = glGetString(GL_RENDERER);
  const GLubyte* version = glGetString(GL_VERSION);
  if (!renderer || !version ||
      std::string_view(reinterpret_cast<const char*>(renderer)).find("llvmpipe") == std::string_view::npos ||
      std::string_view(reinterpret_cast<const char*>(version)).find(kLayoutVersion) == std::string_view::npos) {
    return false;
  }
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  bool listed = false;
  for (GLint i = 0; i < count && !listed; ++i) {
    const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    listed = name && std::string_view(reinterpret_cast<const char*>(name)) == "GL_EXT_memory_object_fd";
  }
  return listed && memory_object_calls().complete();
}

constexpr std::array<std::uint8_t, 4> kFill{1, 2, 3, 4}, kRowMark{9, 8, 7, 6}, kLastMark{5, 6, 7, 8};

void clear_box(GLint x, GLint y, GLsizei w, GLsizei h, const std::array<std::uint8_t, 4>& c) {
  glScissor(x, y, w, h);
  glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

bool pixel_is(const std::uint8_t* at, const std::array<std::uint8_t, 4>& c) {
  return std::memcmp(at, c.data(), 4) == 0;
}

// Draws marks into the texture and finds them in host memory: where the second row starts,
// and that the last pixel lies where that row length puts it. 0 when they are not found.
std::size_t checked_row_bytes(GLuint texture, const HostPixels& host, std::uint32_t width, std::uint32_t height) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
    clear_box(0, 0, w, h, kFill);
    if (h > 1) clear_box(0, 1, 1, 1, kRowMark);
    clear_box(w - 1, h - 1, 1, 1, kLastMark);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  if (!complete) return 0;

  const std::uint8_t* p = host.pixels();
  const std::size_t packed = std::size_t{width} * 4;
  std::size_t row_bytes = packed;
  if (height > 1) {
    // Rows may be padded; the mark on the second row tells by how much.
    const std::size_t limit = std::min(packed + 4096, (host.file_bytes() - HostPixels::kHeaderBytes) / height);
    for (row_bytes = packed; row_bytes < limit && !pixel_is(p + row_bytes, kRowMark); row_bytes += 4) {}
    if (row_bytes >= limit) return 0;
  }
  const std::size_t last = (height - 1) * row_bytes + packed - 4;
  if (last + 4 > host.file_bytes() - HostPixels::kHeaderBytes) return 0;
  const bool first_row_filled = height == 1 ? width == 1 || pixel_is(p, kFill) : pixel_is(p, kFill) && pixel_is(p + packed - 4, kFill);
  if (!first_row_filled || !pixel_is(p + last, kLastMark)) return 0;
  return row_bytes;
}

}  // namespace

std::unique_ptr<HostPixels> HostPixels::create(std::size_t pixel_bytes, Pages pages) {
  const int fd = memfd_create("vl-render-target", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  const std::size_t file_bytes = kHeaderBytes + pixel_bytes;
  DriverHeader header;
  header.file_bytes = file_bytes;
  header.pixels_at = kHeaderBytes;
  const std::uint64_t pixels_at = kHeaderBytes;
  if (ftruncate(fd, static_cast<off_t>(file_bytes)) != 0 ||
      pwrite(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      pwrite(fd, &pixels_at, sizeof pixels_at, kHeaderBytes - sizeof pixels_at) != static_cast<ssize_t>(sizeof pixels_at)) {
    close(fd);
    return nullptr;
  }
  // Writable: a decoder may write pictures here for the driver to sample.
  const int populate = pages == Pages::MadeNow ? MAP_POPULATE : 0;
  void* mapping = mmap(nullptr, file_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | populate, fd, 0);
  if (mapping == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<HostPixels>(new HostPixels(fd, static_cast<std::uint8_t*>(mapping), file_bytes));
}

HostPixels::~HostPixels() {
  munmap(mapping_, file_bytes_);
  close(fd_);
}

std::unique_ptr<HostTexture> import_host_texture(std::shared_ptr<const HostPixels> host, std::uint32_t width,
                                                 std::uint32_t height) {
  if (!host || width == 0 || height == 0 || !imports_host_memory()) return nullptr;
  const int handed = fcntl(host->fd(), F_DUPFD_CLOEXEC, 0);  // the driver takes it over
  if (handed < 0) return nullptr;
  const MemoryObjectCalls& gl = memory_object_calls();
  while (glGetError() != GL_NO_ERROR) {}
  auto texture = std::make_unique<HostTexture>();
  texture->pixels = std::move(host);
  gl.create(1, &texture->memory);
  gl.import_fd(texture->memory, texture->pixels->file_bytes() - HostPixels::kHeaderBytes, kHandleTypeOpaqueFd,
               handed);
  glGenTextures(1, &texture->name);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  gl.storage(GL_TEXTURE_2D, 1, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
             texture->memory, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    delete_host_texture(*texture);
    return nullptr;
  }
  texture->frame = HostFrame{texture->pixels->pixels(), std::size_t{width} * 4};
  return texture;
}

std::unique_ptr<HostTexture> make_host_texture(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return nullptr;
  // Room for rows padded to 64 bytes and the height rounded up to whole 64-pixel tiles, as
  // the driver may lay them out; what it does not use costs no memory.
  const auto padded = [](std::size_t v, std::size_t to) { return (v + to - 1) / to * to; };
  auto texture = import_host_texture(HostPixels::create(padded(std::size_t{width} * 4, 64) * padded(height, 64) + 4096),
                                     width, height);
  if (!texture) return nullptr;
  const std::size_t row_bytes = checked_row_bytes(texture->name, *texture->pixels, width, height);
  while (glGetError() != GL_NO_ERROR) {}
  if (row_bytes == 0) {
    delete_host_texture(*texture);
    return nullptr;
  }
  texture->frame.row_bytes = row_bytes;
  return texture;
}

void delete_host_texture(HostTexture& texture) {
  glDeleteTextures(1, &texture.name);
  delete_memory_object(texture.memory);
  texture = HostTexture{};
}

void delete_memory_object(GLuint memory) {
  if (memory != 0) memory_object_calls().destroy(1, &memory);
}

void copy_host_frame(HostFrame from, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out) {
  const std::size_t packed = std::size_t{width} * 4;
  out.resize(packed * height);
  if (from.row_bytes == packed) {
    std::memcpy(out.data(), from.pixels, out.size());
    return;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(out.data() + y * packed, from.pixels + y * from.row_bytes, packed);
  }
}

void hand_over_host_frame(HostFrame from, std::uint32_t width, std::uint32_t height, const ReadBackConversion* convert,
                          std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& scratch) {
  if (!convert || !*convert) return copy_host_frame(from, width, height, out);
  const std::size_t packed = std::size_t{width} * 4;
  if (from.row_bytes == packed) return (*convert)({from.pixels, packed * height}, width, height, out);
  copy_host_frame(from, width, height, scratch);
  (*convert)(scratch, width, height, out);
}

}  // namespace vl_render::detail
