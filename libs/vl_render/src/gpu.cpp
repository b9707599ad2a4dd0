/*
 * Creates or adopts an EGL context for OpenGL, reads its limits, and uploads pictures and lookup
 * tables into textures held by shared objects. The GL work on textures and tables runs inside a
 * ContextScope, which makes the needed context current and afterwards puts back another one it
 * displaced. Pixel writes may go through a second context that shares objects with the first, so
 * they are ordered against drawing by two fences: `last_drawn`, waited for before writing, and
 * `written`, left for the drawing to wait on. Errors already pending are drained before a GL
 * operation, so that what is read after it belongs to it.
 */
#include "vl_render/gpu.h"


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gl_objects.h"
#include "half_float.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace detail {

// The transfer context goes first and goes even when this context was adopted, since it was made
// here either way. An adopted context is then left alone. One of ours is taken off this thread
// before it is destroyed, because EGL puts off destroying a context for as long as it is current.
GlContext::~GlContext() {
  transfer.reset();
  if (context == EGL_NO_CONTEXT || !owned) return;
  if (eglGetCurrentContext() == context) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, context);
  // The display is shared by every context of the process: it is not terminated here.
}

// Returning early when the context is already current also keeps whatever surfaces it is bound to;
// a second eglMakeCurrent without surfaces would detach an adopted context from its window.
bool GlContext::make_current() const {
  if (eglGetCurrentContext() == context) return true;
  return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

// Three cases: another context is current, and it is remembered with its display and surfaces to
// be put back; this context is already current, and nothing changes; or none is current, and this
// one is left current afterwards unless `leave_current` is false. Callers must test ok() before
// any GL call.
ContextScope::ContextScope(const GlContext& context, bool leave_current) {
  const EGLContext current = eglGetCurrentContext();
  if (current != EGL_NO_CONTEXT && current != context.context) {
    display_ = eglGetCurrentDisplay();
    previous_ = current;
    draw_ = eglGetCurrentSurface(EGL_DRAW);
    read_ = eglGetCurrentSurface(EGL_READ);
  }
  ok_ = context.make_current();
  if (ok_ && current == EGL_NO_CONTEXT && !leave_current) {
    display_ = context.display;
    release_ = true;
  }
}

// At most one of the two lines acts: `previous_` is recorded only when some context was current,
// `release_` only when none was. The previous context is bound again even if the switch in the
// constructor failed.
ContextScope::~ContextScope() {
  if (previous_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, draw_, read_, previous_);
  if (release_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The second context shares textures and sync objects with `base`, so it is created with the same
// configuration where `base` has one. A context made without a configuration reports id 0 and
// keeps EGL_NO_CONFIG_KHR here. Returns null on failure, which transfer_context() answers by
// falling back to the base context.
std::unique_ptr<GlContext> shared_context(const GlContext& base) {
  EGLConfig config = EGL_NO_CONFIG_KHR;
  EGLint config_id = 0;
  if (eglQueryContext(base.display, base.context, EGL_CONFIG_ID, &config_id) == EGL_TRUE && config_id > 0) {
    // With EGL_CONFIG_ID in the list eglChooseConfig ignores every other attribute, its defaults
    // included, so the one configuration with that id is found whatever surfaces it supports.
    const EGLint wanted[] = {EGL_CONFIG_ID, config_id, EGL_NONE};
    EGLint found = 0;
    if (eglChooseConfig(base.display, wanted, &config, 1, &found) != EGL_TRUE || found < 1) {
      config = EGL_NO_CONFIG_KHR;
    }
  }
  // The bound API is a setting of each thread, and this may run on a thread other than the one
  // that ran create(); without it eglCreateContext could make an OpenGL ES context.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return nullptr;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  const EGLContext shared = eglCreateContext(base.display, config, base.context, attributes);
  if (shared == EGL_NO_CONTEXT) return nullptr;
  // Only made current and destroyed: it needs no limits of its own, nor a transfer context.
  auto out = std::make_unique<GlContext>();
  out->display = base.display;
  out->context = shared;
  return out;
}

// Made on first use and tried only once, so a driver that refuses is not asked again at each
// write. Callers tell the two outcomes apart by comparing the address of the result with their own
// context.
const GlContext& GlContext::transfer_context() {
  if (!transfer_tried) {
    transfer_tried = true;
    transfer = shared_context(*this);
  }
  return transfer ? *transfer : *this;
}

// Waits in up to 30 turns of one second each, 1'000'000'000 being nanoseconds. A failed wait ends
// the loop at once and gives false, as does running out of turns. The flush bit sends the fence to
// the GPU; an unflushed fence might never signal.
bool wait_for(GLsync sync) {
  GLenum waited = GL_TIMEOUT_EXPIRED;
  for (int i = 0; i < 30 && waited == GL_TIMEOUT_EXPIRED; ++i) {
    waited = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
  }
  return waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED;
}

// Polls with a timeout of zero and without flushing, so it turns true only once the fence has been
// flushed elsewhere. No frame or no fence counts as finished; a failed query counts as unfinished.
bool finished(const FrameFence* frame) {
  if (!frame || !frame->sync) return true;
  const GLenum state = glClientWaitSync(frame->sync, 0, 0);
  return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

// With the drawing or transfer context current, the fence is deleted directly and no context is
// switched.
FrameFence::~FrameFence() {
  if (!sync) return;
  // Any context of the share group deletes it; only with none of them current is one made so.
  const EGLContext current = eglGetCurrentContext();
  const bool ours = current == context->context || (context->transfer && current == context->transfer->context);
  if (ours) {
    glDeleteSync(sync);
    return;
  }
  ContextScope scope(*context);
  if (scope.ok()) glDeleteSync(sync);
}

TextureObject::~TextureObject() {
  // Letting go of the fence may run ~FrameFence, which sees to its own context, so it needs no
  // scope here.
  last_drawn.reset();
  ContextScope scope(*context);
  if (!scope.ok()) return;
  if (written) glDeleteSync(written);
  if (memory != 0) {
    // Memory of ours goes when its object does, whatever is still drawing into it: the frames
    // in flight are waited for first.
    glFinish();
  }
  if (name != 0) glDeleteTextures(1, &name);
  delete_memory_object(memory);  // after the texture over it; the mapping goes after both
}

// Needs a context of the share group to be current. The fence is dropped only after a successful
// wait: later calls then return at once, while after a failure the next call waits again.
bool TextureObject::wait_until_drawn() const {
  if (!last_drawn) return true;
  if (!wait_for(last_drawn->sync)) return false;
  last_drawn.reset();
  return true;
}

// Takes over the texture, its memory object and the mapping. The names in `texture` are set to 0,
// so only the new object deletes them, and holding `pixels` keeps the addresses in `host_frame`
// mapped.
std::shared_ptr<TextureObject> texture_object_over(std::shared_ptr<GlContext> context, HostTexture& texture,
                                                   std::uint32_t width, std::uint32_t height, std::string label) {
  auto object = std::make_shared<TextureObject>();
  object->context = std::move(context);
  object->name = std::exchange(texture.name, 0);
  object->width = width;
  object->height = height;
  object->label = std::move(label);
  object->memory = std::exchange(texture.memory, 0);
  object->host = std::move(texture.pixels);
  object->host_frame = texture.frame;
  return object;
}

LutObject::~LutObject() {
  ContextScope scope(*context);
  if (name != 0 && scope.ok()) glDeleteTextures(1, &name);
}

}  // namespace detail

namespace {

// eglGetError reports on the latest EGL call of this thread and resets the code, so this must be
// called before any other EGL call. A bad display, for example, reads "EGL error 0x3008".
RenderError egl_error(std::string what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return RenderError{std::move(what), std::string("EGL error ") + code, {}};
}

// The code is passed in, because take_gl_error() has already cleared it from GL by the time the
// message is built.
RenderError gl_error(std::string what, GLenum code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(code));
  return RenderError{std::move(what), std::string("GL error ") + text, {}};
}

RenderError context_lost() { return egl_error("the GPU context could not be made current"); }

// A query that GL rejects writes nothing, so the result is then 0; a negative value also becomes 0
// instead of a huge unsigned number.
std::uint32_t gl_integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return static_cast<std::uint32_t>(std::max(value, 0));
}

// A new texture of `target` with one mip level and linear filtering, left bound.
GLuint new_texture(GLenum target) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return name;
}

// Drains GL's error flags; returns the first.
GLenum take_gl_error() {
  GLenum first = GL_NO_ERROR;
  // GL may hold several error flags and glGetError clears one per call, hence the loop until none
  // is left.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

}  // namespace

vl::Result<Gpu, RenderError> Gpu::create() {
  auto context = std::make_shared<detail::GlContext>();
  context->display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                           nullptr);
  if (context->display == EGL_NO_DISPLAY) return vl::Err(egl_error("no surfaceless EGL display"));
  if (eglInitialize(context->display, nullptr, nullptr) != EGL_TRUE) {
    return vl::Err(egl_error("EGL initialisation failed"));
  }
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return vl::Err(egl_error("no OpenGL API in EGL"));

  // Rendering goes to framebuffer objects only, so no configuration is needed where the
  // driver allows it; otherwise any configuration that can render OpenGL.
  EGLConfig config = EGL_NO_CONFIG_KHR;
  const char* extensions = eglQueryString(context->display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_no_config_context")) {
    // The surface type is spelled out because eglChooseConfig otherwise looks for window surfaces,
    // which a surfaceless display has no use for.
    const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT, EGL_NONE};
    EGLint configs = 0;
    if (eglChooseConfig(context->display, config_attributes, &config, 1, &configs) != EGL_TRUE ||
        configs < 1) {
      return vl::Err(egl_error("no EGL configuration for OpenGL"));
    }
  }
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3,
                                       EGL_CONTEXT_MINOR_VERSION, 3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
  context->context = eglCreateContext(context->display, config, EGL_NO_CONTEXT, context_attributes);
  if (context->context == EGL_NO_CONTEXT) {
    return vl::Err(egl_error("no OpenGL 3.3 core context"));
  }
  // Current for reading the limits; a context current before on this thread stays so.
  detail::ContextScope scope(*context);
  if (!scope.ok()) return vl::Err(context_lost());
  // The returned Gpu is built before `scope` is destroyed, so the limits are read while the
  // context is still current.
  return Gpu(read_limits(std::move(context)));
}

// Marks the context as not owned, so it outlives the Gpu. It must be current on the calling
// thread, as read_limits() queries it without a scope.
vl::Result<Gpu, RenderError> Gpu::adopt_current() {
  auto context = std::make_shared<detail::GlContext>();
  context->display = eglGetCurrentDisplay();
  context->context = eglGetCurrentContext();
  context->owned = false;
  if (context->context == EGL_NO_CONTEXT) {
    return vl::Err(RenderError{"no EGL context is current on this thread", std::nullopt, {}});
  }
  return Gpu(read_limits(std::move(context)));
}

// Reads the limits of the context current on this thread.
std::shared_ptr<detail::GlContext> Gpu::read_limits(std::shared_ptr<detail::GlContext> context) {
  context->max_texture_size = gl_integer(GL_MAX_TEXTURE_SIZE);
  context->max_3d_texture_size = gl_integer(GL_MAX_3D_TEXTURE_SIZE);
  // Kept at 1 or more, so that a failed query, which gives 0, cannot lead to a division by zero
  // when offsets are rounded to it.
  context->uniform_offset_alignment = std::max(gl_integer(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT), 1u);
  if (const GLubyte* name = glGetString(GL_RENDERER)) {
    context->renderer = reinterpret_cast<const char*>(name);
  }
  // The renderer string carries more than the bare name, so it is searched, not compared. The flag
  // decides whether upload_rgba_kept() keeps a CPU copy and whether write_rgba() leaves a fence.
  for (const char* rasteriser : {"llvmpipe", "softpipe"}) {
    if (context->renderer.find(rasteriser) != std::string::npos) context->software = true;
  }
  take_gl_error();
  return context;
}

bool Gpu::make_current() const { return context_->make_current(); }

void Gpu::release_current() const {
  // Another context current on this thread is left as it is.
  if (eglGetCurrentContext() != context_->context) return;  // a transfer context is never left current
  glFlush();
  eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
std::uint32_t Gpu::max_texture_size() const { return context_->max_texture_size; }
std::uint32_t Gpu::max_3d_texture_size() const { return context_->max_3d_texture_size; }
std::uint32_t Gpu::uniform_offset_alignment() const { return context_->uniform_offset_alignment; }
const std::string& Gpu::renderer() const { return context_->renderer; }
bool Gpu::software() const { return context_->software; }

// `pixels` is either null, which reserves storage with undefined contents, or points to width x
// height x 4 bytes; the length is not checked here. The size check comes before any GL call.
vl::Result<GpuTexture, RenderError> Gpu::make_texture(std::uint32_t width, std::uint32_t height,
                                                      const std::uint8_t* pixels,
                                                      std::string_view label) const {
  if (width > context_->max_texture_size || height > context_->max_texture_size) {
    return vl::Err(RenderError{"texture " + std::string(label) + " of " + std::to_string(width) +
                                   " x " + std::to_string(height) +
                                   " exceeds the largest texture size " +
                                   std::to_string(context_->max_texture_size),
                               std::nullopt, {}});
  }
  detail::ContextScope scope(*context_);
  if (!scope.ok()) return vl::Err(context_lost());
  take_gl_error();  // left by another user of an adopted context: not ours
  auto object = std::make_shared<detail::TextureObject>();
  object->context = context_;
  object->width = width;
  object->height = height;
  object->label = std::string(label);
  detail::use_packed_rows();
  object->name = new_texture(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFlush();  // the transfer context may write it next
  // On this return `object` is the last holder, so its destructor deletes the texture name again.
  if (GLenum e = take_gl_error(); e != GL_NO_ERROR) {
    return vl::Err(gl_error("texture " + object->label + " could not be created", e));
  }
  return GpuTexture(std::move(object));
}

vl::Result<GpuTexture, RenderError> Gpu::upload_rgba(std::uint32_t width, std::uint32_t height,
                                                     std::span<const std::uint8_t> pixels,
                                                     std::string_view label) const {
  // A side of 0 becomes 1 before the length is checked: 0 x 5 is treated as 1 x 5 and needs 20
  // bytes, so an empty span is refused.
  width = std::max(width, 1u);
  height = std::max(height, 1u);
  // Worked out in 64 bits: 32768 x 32768 x 4 is 4294967296, which would wrap to 0 in 32 bits and
  // let an empty span pass.
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (pixels.size() != expected) {
    return vl::Err(RenderError{"texture " + std::string(label) + " of " + std::to_string(width) +
                                   " x " + std::to_string(height) + " needs " +
                                   std::to_string(expected) + " bytes, got " +
                                   std::to_string(pixels.size()),
                               std::nullopt, {}});
  }
  return make_texture(width, height, pixels.data(), label);
}

vl::Result<GpuTexture, RenderError> Gpu::upload_rgba_kept(std::uint32_t width, std::uint32_t height,
                                                          std::span<const std::uint8_t> pixels,
                                                          std::string_view label) const {
  auto texture = upload_rgba(width, height, pixels, label);
  // Only a compositor on the software rasteriser blends on the CPU: elsewhere a copy is waste.
  if (texture && software()) {
    // A non-null `kept_pixels` also tells write_rgba() to renew the copy at each write.
    texture->object_->kept_pixels = std::make_shared<const std::vector<std::uint8_t>>(pixels.begin(), pixels.end());
  }
  return texture;
}

// The contents are undefined until something is written or drawn into the texture.
vl::Result<GpuTexture, RenderError> Gpu::blank_texture(std::uint32_t width, std::uint32_t height,
                                                       std::string_view label) const {
  return make_texture(std::max(width, 1u), std::max(height, 1u), nullptr, label);
}

bool Gpu::wait_until_drawn(const GpuTexture& texture) const {
  // Tested before the scope, so a texture with nothing in flight costs no context switch.
  if (!texture || !texture.object_->last_drawn) return true;
  detail::ContextScope scope(*context_);
  return scope.ok() && texture.object_->wait_until_drawn();
}

// Replaces the whole picture; the size stays that of the texture. On the drawing context GL's own
// command order keeps writes and draws apart, while on the transfer context the fences have to do
// it.
vl::Result<void, RenderError> Gpu::write_rgba(const GpuTexture& texture,
                                              std::span<const std::uint8_t> pixels) const {
  const std::uint64_t expected = std::uint64_t{texture.width()} * texture.height() * 4;
  if (pixels.size() != expected) {
    return vl::Err(RenderError{"texture " + texture.label() + " needs " +
                                   std::to_string(expected) + " bytes, got " +
                                   std::to_string(pixels.size()),
                               std::nullopt, {}});
  }
  const detail::GlContext& transfer = context_->transfer_context();
  const bool apart = &transfer != context_.get();
  // The transfer context is released at the end of the scope if none was current before; the
  // drawing context may stay current.
  detail::ContextScope scope(transfer, !apart);
  if (!scope.ok()) return vl::Err(context_lost());
  take_gl_error();  // left by another user of an adopted context: not ours
  const detail::TextureObject& object = *texture.object_;
  // Written apart from the drawing, it must wait for the frames that still sample it.
  if (apart && !object.wait_until_drawn()) {
    return vl::Err(RenderError{"texture " + texture.label() + " could not be written",
                               "the frame drawing it never finished", {}});
  }
  detail::use_packed_rows();
  glBindTexture(GL_TEXTURE_2D, object.name);
  // Counted before the upload is known to have succeeded, so a write that GL rejects changes the
  // generation as well.
  ++object.generation;
  if (object.kept_pixels) {
    // A new vector replaces the old one instead of being written over it, so whoever still holds
    // the old pointer keeps reading the earlier pixels unchanged.
    object.kept_pixels = std::make_shared<const std::vector<std::uint8_t>>(pixels.begin(), pixels.end());
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(texture.width()),
                  static_cast<GLsizei>(texture.height()), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // The drawing waits for the write to land before it samples the texture. A software
  // rasteriser's write has landed when the call returns, and a fence made on its transfer
  // context would stand behind all the drawing in flight, which the next frame would wait for.
  if (apart && !context_->software) {
    // The older fence can go: the new one follows it in the same transfer context, so waiting for
    // the new one covers the earlier write too.
    if (object.written) glDeleteSync(object.written);
    object.written = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The fence must reach the GPU before another context waits on it, since that context cannot
    // flush this one.
    glFlush();
  }
  if (GLenum e = take_gl_error(); e != GL_NO_ERROR) {
    return vl::Err(gl_error("texture " + texture.label() + " could not be written", e));
  }
  return {};
}

vl::Result<GpuLut, RenderError> Gpu::upload_lut(const Lut& table, std::string_view label) const {
  const std::uint64_t n = table.size;
  // For a huge n this product could wrap, but it is used only after n has been held to the largest
  // 3D texture size.
  const std::uint64_t entries = n * n * n;
  if (n == 0 || n > context_->max_3d_texture_size) {
    return vl::Err(RenderError{"lookup table " + std::string(label) + " of size " +
                                   std::to_string(n) + " does not fit a 3D texture",
                               std::nullopt, {}});
  }
  // Dividing by 3 drops an incomplete last triple, and surplus entries are ignored. A table of
  // size 33 needs 35937 entries, or 107811 floats.
  if (table.entries.size() / 3 < entries) {
    return vl::Err(RenderError{"lookup table " + std::string(label) + " has " +
                                   std::to_string(table.entries.size() / 3) + " entries, needs " +
                                   std::to_string(entries),
                               std::nullopt, {}});
  }
  std::vector<std::uint16_t> texels(entries * 4);
  const std::uint16_t one = to_half(1.0f);
  for (std::uint64_t i = 0; i < entries; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Values outside [0, 1] are cut to the nearer end: 1.5 is stored as 1.0, which is 0x3c00 in
      // half precision, and 0.5 as 0x3800. A NaN passes through the clamp and stays a NaN.
      texels[i * 4 + c] = to_half(std::clamp(table.entries[i * 3 + c], 0.0f, 1.0f));
    }
    texels[i * 4 + 3] = one;
  }
  detail::ContextScope scope(*context_);
  if (!scope.ok()) return vl::Err(context_lost());
  take_gl_error();  // left by another user of an adopted context: not ours
  auto object = std::make_shared<detail::LutObject>();
  object->context = context_;
  object->size = table.size;
  object->title = table.title;
  object->domain_min = table.domain_min;
  object->domain_max = table.domain_max;
  detail::use_packed_rows();
  object->name = new_texture(GL_TEXTURE_3D);
  const auto side = static_cast<GLsizei>(n);
  // The first axis varies fastest: entry i lands at x = i % n, y = i / n % n, z = i / (n x n).
  // With n = 33, entry 1123 is texel (1, 1, 1), as 1123 = 1089 + 33 + 1.
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA16F, side, side, side, 0, GL_RGBA, GL_HALF_FLOAT,
               texels.data());
  glBindTexture(GL_TEXTURE_3D, 0);
  if (GLenum e = take_gl_error(); e != GL_NO_ERROR) {
    return vl::Err(gl_error("lookup table " + std::string(label) + " could not be created", e));
  }
  return GpuLut(std::move(object));
}

// These read through `object_` without a test, so the handle must hold a texture.
std::uint32_t GpuTexture::width() const { return object_->width; }
std::uint32_t GpuTexture::height() const { return object_->height; }
const std::string& GpuTexture::label() const { return object_->label; }
// The name stays valid only while some handle or holder keeps the object alive, and only in
// contexts of its share group.
unsigned GpuTexture::gl_name() const { return object_->name; }

// As with textures, the handle must hold a table. The domain is stored beside the texels and not
// applied to them during upload, so whoever samples the table has to map its input by it.
std::uint32_t GpuLut::size() const { return object_->size; }
const std::string& GpuLut::title() const { return object_->title; }
const std::array<float, 3>& GpuLut::domain_min() const { return object_->domain_min; }
const std::array<float, 3>& GpuLut::domain_max() const { return object_->domain_max; }
unsigned GpuLut::gl_name() const { return object_->name; }

}  // namespace vl_render
