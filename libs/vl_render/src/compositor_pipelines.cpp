// The compositor's programs, compiled on first use, and the objects every quad is drawn with.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "compositor_state.h"

namespace vl_render {
namespace {

std::uint32_t round_up(std::uint32_t value, std::uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

using CompileProgram = vl::Result<GLuint, RenderError> (*)();
constexpr CompileProgram kCheapProgramCompilers[] = {compile_opaque_picture_program,
                                                     compile_premultiplied_inside_program};
static_assert(std::size(kCheapProgramCompilers) == std::size_t(CheapProgram::Count),
              "cheap program compilers out of sync");

// `program`, compiled by `compile` if it is 0 (not yet compiled).
template <class Compile>
vl::Result<GLuint, RenderError> compiled_on_first_use(GLuint& program, const Compile& compile) {
  if (program == 0) {
    auto compiled = compile();
    if (!compiled) return vl::Err(compiled.error());
    program = *compiled;
  }
  return program;
}

}  // namespace

vl::Result<void, RenderError> Compositor::State::make_pipelines() {
  for (ShaderVariant v : {ShaderVariant{0, 0}, ShaderVariant{1, 0}}) {
    auto program = compile_composite_program(v);
    if (!program) return vl::Err(program.error());
    programs[variant_index(v)] = *program;
  }
  stride = round_up(static_cast<std::uint32_t>(sizeof(Params)), gpu.uniform_offset_alignment());
  glGenVertexArrays(1, &vertex_array);
  glGenBuffers(1, &uniforms);
  glGenSamplers(1, &sampler);
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glSamplerParameteri(sampler, axis, GL_CLAMP_TO_EDGE);
  }
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0);
  glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, 32);
  return {};
}

void Compositor::State::release_pipelines() {
  glDeleteBuffers(1, &uniforms);
  glDeleteSamplers(1, &sampler);
  glDeleteVertexArrays(1, &vertex_array);
  for (GLuint program : programs) {
    if (program != 0) glDeleteProgram(program);
  }
  for (GLuint program : cheap_programs) {
    if (program != 0) glDeleteProgram(program);
  }
}

vl::Result<GLuint, RenderError> Compositor::State::program_for(const Params& p) {
  const ShaderVariant variant = variant_for(p.mode, p.grade, p.stop_count, p.extra[0], p.extra[1]);
  return compiled_on_first_use(programs[variant_index(variant)], [variant] { return compile_composite_program(variant); });
}

vl::Result<GLuint, RenderError> Compositor::State::cheap_program(CheapProgram which) {
  const auto k = std::size_t(which);
  return compiled_on_first_use(cheap_programs[k], kCheapProgramCompilers[k]);
}

void Compositor::State::upload_uniforms(const std::vector<QuadDraw>& quads) {
  const std::size_t bytes = std::max<std::size_t>(quads.size(), 1) * stride;
  uniform_bytes.assign(bytes, 0);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    std::memcpy(uniform_bytes.data() + i * stride, &quads[i].params, sizeof(Params));
  }
  glBindBuffer(GL_UNIFORM_BUFFER, uniforms);
  // A fresh store each frame, so the driver need not wait for the previous frame's draws.
  // Given the bytes, a store of the same size is written in place instead, which waits for
  // every frame in flight; given none, it is replaced, and the bytes go into the new one.
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uniform_bytes.data());
}

}  // namespace vl_render
