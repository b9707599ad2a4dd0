#include "blur_passes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "composite_shader.h"
#include "frame_reader.h"
#include "gl_objects.h"
#include "gl_program.h"

namespace vl_render {
namespace {

// Below this many output pixels a region's one pass costs less than the copy's passes and
// their framebuffer switches.
constexpr double kMinPassesArea = 256.0 * 256.0;
// The fewest of the copy's pixels a radius spans: a shorter one would show the copy's pixels.
constexpr double kMinCopyRadius = 4;
constexpr std::uint32_t kFactors[] = {16, 8, 4, 2};
constexpr std::uint32_t kBlurRegionMode = 5, kPictureMode = 1;

constexpr const char* kCopyVertex = R"(#version 330 core
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                 vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
void main() { gl_Position = vec4(kCorners[gl_VertexID] * 2.0 - 1.0, 0.0, 1.0); }
)";

// Each pixel of the copy is the mean of the picture over its footprint (four filtered taps
// spanning it), each tap held inside the clip window as the one-pass blur holds its taps.
constexpr const char* kCopyDownscale = R"(#version 330 core
uniform sampler2D tex;
uniform vec2 origin;
uniform vec2 step;
uniform vec2 lo;
uniform vec2 hi;
out vec4 frag;
void main() {
  vec2 t = origin + gl_FragCoord.xy * step;
  vec2 d = step * 0.25;
  frag = 0.25 * (textureLod(tex, clamp(t + vec2(-d.x, -d.y), lo, hi), 0.0) +
                 textureLod(tex, clamp(t + vec2(d.x, -d.y), lo, hi), 0.0) +
                 textureLod(tex, clamp(t + vec2(-d.x, d.y), lo, hi), 0.0) +
                 textureLod(tex, clamp(t + vec2(d.x, d.y), lo, hi), 0.0));
}
)";

// One axis of the Gaussian, `taps` texels on each side, the edge texel repeated beyond the
// copy; the second axis mixes in the tint and makes the copy opaque, as the region is drawn.
constexpr const char* kCopySeparable = R"(#version 330 core
uniform sampler2D tex;
uniform ivec2 dir;
uniform int taps;
uniform float weights[33];
uniform vec4 tint;  // colour, amount (below 0 on the first axis: the sum as it is)
out vec4 frag;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(tex, 0) - ivec2(1);
  vec4 sum = texelFetch(tex, p, 0) * weights[0];
  for (int k = 1; k <= taps; k++) {
    sum += (texelFetch(tex, clamp(p + dir * k, ivec2(0), last), 0) +
            texelFetch(tex, clamp(p - dir * k, ivec2(0), last), 0)) * weights[k];
  }
  frag = tint.a < 0.0 ? sum : vec4(mix(sum.rgb, tint.rgb, tint.a), 1.0);
}
)";

vl::Result<GLuint, RenderError> compile_copy_stage(GLenum stage, const char* text) {
  return compile_stage(stage, std::span(&text, 1), "blur copy's");
}

vl::Result<GLuint, RenderError> link_copy_program(const char* fragment_text) {
  auto program = link_program(compile_copy_stage(GL_VERTEX_SHADER, kCopyVertex),
                              compile_copy_stage(GL_FRAGMENT_SHADER, fragment_text), "blur copy's");
  if (!program) return program;
  glUseProgram(*program);
  glUniform1i(glGetUniformLocation(*program, "tex"), kTextureUnit);
  glUseProgram(0);
  return program;
}

// What a blur-region quad shows, in the picture's texture coordinates.
struct UvRegion {
  double left, top, right, bottom;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

UvRegion shown(const Params& p) { return {p.uv[0], p.uv[1], p.uv[2], p.uv[3]}; }

// What the blur of the shown region reads: the region and a radius around it, within the clip.
UvRegion read_by_blur(const Params& p) {
  const UvRegion r = shown(p);
  return {std::max(r.left - p.extra[0], double(p.grad_start[0])), std::max(r.top - p.extra[1], double(p.grad_start[1])),
          std::min(r.right + p.extra[0], double(p.grad_end[0])), std::min(r.bottom + p.extra[1], double(p.grad_end[1]))};
}

// The one-pass blur's weight exp(-2 (d / radius)^2) is a Gaussian of deviation radius / 2; the
// box of the downscale and the filter that scales the copy back add a quarter of a copy pixel
// squared to its variance, taken off here. Normalised over the taps on both sides.
std::array<float, kMaxSideTaps + 1> gaussian_weights(double radius, int taps) {
  const double variance = std::max(radius * radius / 4 - 0.25, 0.25);
  std::array<float, kMaxSideTaps + 1> w{};
  double sum = 0;
  for (int k = 0; k <= taps; ++k) {
    const double v = std::exp(-double(k) * k / (2 * variance));
    w[std::size_t(k)] = float(v);
    sum += k == 0 ? v : 2 * v;
  }
  for (int k = 0; k <= taps; ++k) w[std::size_t(k)] = float(w[std::size_t(k)] / sum);
  return w;
}

void draw_copy_pass(GLuint fbo, std::uint32_t w, std::uint32_t h) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, GLsizei(w), GLsizei(h));
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void bind_pass_texture(GLuint name) {
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, name);
}

}  // namespace

std::uint32_t blur_downscale(const Params& p) {
  const UvRegion r = shown(p);
  if (p.mode != kBlurRegionMode || !(r.width() > 0 && r.height() > 0) || double(p.dst[2]) * p.dst[3] < kMinPassesArea) return 1;
  const UvRegion read = read_by_blur(p);
  if (!(read.width() > 0 && read.height() > 0)) return 1;
  const double radius = std::min(p.extra[0] * p.dst[2] / r.width(), p.extra[1] * p.dst[3] / r.height());
  for (std::uint32_t f : kFactors) {
    if (radius / f >= kMinCopyRadius) return f;
  }
  return 1;
}

std::optional<PixelBox> texels_read_by_blur(const Params& p, std::uint32_t width, std::uint32_t height) {
  if (p.mode != kBlurRegionMode) return std::nullopt;
  const UvRegion read = read_by_blur(p);
  // Two texels more a side: what a bilinear tap at the edge of the region reads beyond it.
  const auto at = [](double uv, std::uint32_t texels, double shift) {
    return std::int32_t(std::clamp(std::floor(uv * texels) + shift, 0.0, double(texels)));
  };
  return PixelBox{at(read.left, width, -2), at(read.top, height, -2), at(read.right, width, 3),
                  at(read.bottom, height, 3)};
}

vl::Result<void, RenderError> BlurPasses::programs() {
  if (downscale_ == 0) {
    auto made = link_copy_program(kCopyDownscale);
    if (!made) return vl::Err(made.error());
    downscale_ = *made;
  }
  if (separable_ == 0) {
    auto made = link_copy_program(kCopySeparable);
    if (!made) return vl::Err(made.error());
    separable_ = *made;
  }
  return {};
}

vl::Result<void, RenderError> BlurPasses::copy_of_size(Copy& copy, std::uint32_t w, std::uint32_t h) {
  if (copy.picture && copy.picture.width() == w && copy.picture.height() == h) return {};
  for (auto [texture, fbo] : {std::pair{&copy.picture, &copy.picture_fbo}, std::pair{&copy.between, &copy.between_fbo}}) {
    auto made = gpu_.blank_texture(w, h, "blur-copy");
    if (!made) return vl::Err(made.error());
    *texture = *made;
    if (*fbo == 0) glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->gl_name(), 0);
  }
  return {};
}

namespace {

// The copy of blur-region quad `p` a pixel of which spans `factor` output pixels: it covers
// what the blur reads, at most `limit` pixels a side.
BlurCopyPlan plan_copy(const Params& p, std::uint32_t factor, double limit) {
  const UvRegion r = shown(p), read = read_by_blur(p);
  const double out_x = p.dst[2] / r.width(), out_y = p.dst[3] / r.height();
  BlurCopyPlan plan;
  plan.width = std::uint32_t(std::clamp(std::ceil(read.width() * out_x / factor), 1.0, limit));
  plan.height = std::uint32_t(std::clamp(std::ceil(read.height() * out_y / factor), 1.0, limit));
  plan.origin = {float(read.left), float(read.top)};
  plan.step = {float(read.width() / plan.width), float(read.height() / plan.height)};
  plan.lo = p.grad_start;
  plan.hi = p.grad_end;
  const auto pass_of = [](double radius) {  // in copy pixels
    BlurCopyPlan::Pass pass;
    pass.taps = std::min(int(radius), kMaxSideTaps);
    pass.weights = gaussian_weights(radius, pass.taps);
    return pass;
  };
  plan.across = pass_of(p.extra[0] / plan.step[0]);
  plan.down = pass_of(p.extra[1] / plan.step[1]);
  plan.tint = {p.color[0], p.color[1], p.color[2]};
  plan.tint_amount = p.extra[2];
  return plan;
}

// The quad then draws the copy as a picture (which is what the region draws of its tinted
// blur), where the shown region lies in it.
void draw_as_copy(QuadDraw& q, const GpuTexture& copy) {
  Params& p = q.params;
  const UvRegion r = shown(p), read = read_by_blur(p);
  q.texture = copy;
  p.mode = kPictureMode;
  p.uv = {float((r.left - read.left) / read.width()), float((r.top - read.top) / read.height()),
          float((r.right - read.left) / read.width()), float((r.bottom - read.top) / read.height())};
  p.extra = {0, 0, 0, 0};
  p.grad_start = {0, 0};
  p.grad_end = {1, 1};
  p.color = {0, 0, 0, 1};
}

}  // namespace

vl::Result<void, RenderError> BlurPasses::draw_passes(const QuadDraw& q, const BlurCopyPlan& plan, Copy& copy,
                                                      GLuint sampler) {
  const std::uint32_t w = plan.width, h = plan.height;
  if (auto made = copy_of_size(copy, w, h); !made) return made;
  glBindSampler(kTextureUnit, sampler);
  glUseProgram(downscale_);
  glUniform2f(glGetUniformLocation(downscale_, "origin"), plan.origin[0], plan.origin[1]);
  glUniform2f(glGetUniformLocation(downscale_, "step"), plan.step[0], plan.step[1]);
  glUniform2f(glGetUniformLocation(downscale_, "lo"), plan.lo[0], plan.lo[1]);
  glUniform2f(glGetUniformLocation(downscale_, "hi"), plan.hi[0], plan.hi[1]);
  bind_pass_texture(q.texture.gl_name());
  draw_copy_pass(copy.picture_fbo, w, h);

  glUseProgram(separable_);
  const struct {
    const GpuTexture& from;
    GLuint into;
    int dx, dy;
    const BlurCopyPlan::Pass& pass;
    float tint_amount;
  } passes[] = {{copy.picture, copy.between_fbo, 1, 0, plan.across, -1},
                {copy.between, copy.picture_fbo, 0, 1, plan.down, plan.tint_amount}};
  for (const auto& pass : passes) {
    glUniform2i(glGetUniformLocation(separable_, "dir"), pass.dx, pass.dy);
    glUniform1i(glGetUniformLocation(separable_, "taps"), pass.pass.taps);
    glUniform1fv(glGetUniformLocation(separable_, "weights"), GLsizei(pass.pass.weights.size()), pass.pass.weights.data());
    glUniform4f(glGetUniformLocation(separable_, "tint"), plan.tint[0], plan.tint[1], plan.tint[2], pass.tint_amount);
    bind_pass_texture(pass.from.gl_name());
    draw_copy_pass(pass.into, w, h);
  }
  return {};
}

vl::Result<GpuTexture, RenderError> BlurPasses::make_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan,
                                                            Copy& copy) {
  GpuTexture& into = copy.written[copy.next_written];
  copy.next_written = (copy.next_written + 1) % kWrittenInTurn;
  if (!into || into.width() != plan.width || into.height() != plan.height) {
    auto made = gpu_.blank_texture(plan.width, plan.height, "blur-copy");
    if (!made) return vl::Err(made.error());
    into = *made;
  }
  blur_copy_on_cpu(picture, plan, copy.pixels);
  copy.pixels_made = true;
  detail::use_packed_rows();
  bind_pass_texture(into.gl_name());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(plan.width), GLsizei(plan.height), GL_RGBA, GL_UNSIGNED_BYTE,
                  copy.pixels.data());
  return into;
}

vl::Result<void, RenderError> BlurPasses::prepare(std::vector<QuadDraw>& quads, GLuint vertex_array, GLuint sampler,
                                                  const HostRowsOf& host_rows, BlurCopiesDrawn& drawn) {
  std::size_t used = 0;
  bool passes_set_up = false;
  for (QuadDraw& q : quads) {
    const std::uint32_t factor = q.texture ? blur_downscale(q.params) : 1;
    if (factor == 1) continue;
    if (used == copies_.size()) copies_.emplace_back();
    Copy& copy = copies_[used++];
    copy.pixels_made = false;
    const BlurCopyPlan plan = plan_copy(q.params, factor, gpu_.max_texture_size());
    drawn.sources.push_back(q.texture);
    const std::optional<PictureRows> picture = host_rows ? host_rows(q.texture) : std::nullopt;
    if (picture && picture->width > 1 && picture->height > 1) {  // a bilinear tap reads two texels each way
      auto written = make_on_cpu(*picture, plan, copy);
      if (!written) return vl::Err(written.error());
      draw_as_copy(q, *written);
    } else {
      if (!passes_set_up) {
        if (auto made = programs(); !made) return made;
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(vertex_array);
        passes_set_up = true;
      }
      if (auto blurred = draw_passes(q, plan, copy, sampler); !blurred) return blurred;
      draw_as_copy(q, copy.picture);
    }
    drawn.copies.push_back(q.texture);
  }
  return {};
}

std::optional<PictureRows> BlurPasses::copy_rows(const GpuTexture& copy) {
  if (!copy) return std::nullopt;
  for (Copy& c : copies_) {
    const bool made_here = c.pixels_made && std::any_of(c.written.begin(), c.written.end(), [&](const GpuTexture& t) {
      return t.gl_name() == copy.gl_name();
    });
    if (!made_here) {
      if (c.picture.gl_name() != copy.gl_name()) continue;
      if (!detail::read_framebuffer(c.picture_fbo, copy.width(), copy.height(), c.pixels)) return std::nullopt;
    }
    return PictureRows{c.pixels.data(), std::size_t(copy.width()) * 4, copy.width(), copy.height()};
  }
  return std::nullopt;
}

void BlurPasses::release() {
  for (Copy& c : copies_) {
    for (GLuint fbo : {c.picture_fbo, c.between_fbo}) {
      if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    }
  }
  copies_.clear();
  if (downscale_ != 0) glDeleteProgram(downscale_);
  if (separable_ != 0) glDeleteProgram(separable_);
  downscale_ = separable_ = 0;
}

}  // namespace vl_render
