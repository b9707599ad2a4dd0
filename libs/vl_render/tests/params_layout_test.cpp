/*
 * Compares the C++ Params record with the uniform block of the linked shader program, by asking GL
 * for the offset of each listed field, the block's size and the stride of its stops array. The
 * second test checks the step between records in the compositor's buffer. Both rely on the shared
 * test GPU.
 */
#include <gtest/gtest.h>

#include <string>

#include "composite_shader.h"
#include "gpu_fixture.h"
#include "vl_render/params.h"

namespace vl_render {
namespace {

// The compiled shader's view of the uniform block must agree byte for byte with Params.
TEST(ParamsLayout, ShaderOffsetsMatchTheRecord) {
  // GL calls act on the current context, so this comes before the compile and the queries.
  ASSERT_TRUE(testing::test_gpu().make_current());
  auto program = compile_composite_program(ShaderVariant{1, 1});
  ASSERT_TRUE(program) << program.error().to_string();

  struct Field {
    const char* name;
    std::size_t offset;
  };
  const Field fields[] = {
      {"out_size", offsetof(Params, out_size)},     {"pivot", offsetof(Params, pivot)},
      {"dst", offsetof(Params, dst)},               {"uv", offsetof(Params, uv)},
      {"radius", offsetof(Params, radius)},         {"mode", offsetof(Params, mode)},
      {"blur", offsetof(Params, blur)},             {"alpha", offsetof(Params, alpha)},
      {"color", offsetof(Params, color)},           {"grad_start", offsetof(Params, grad_start)},
      {"grad_end", offsetof(Params, grad_end)},     {"rotation", offsetof(Params, rotation)},
      {"mirror", offsetof(Params, mirror)},         {"stop_count", offsetof(Params, stop_count)},
      {"grade", offsetof(Params, grade)},           {"extra", offsetof(Params, extra)},
      {"stops[0]", offsetof(Params, stops)},        {"grade_lift", offsetof(Params, grade_lift)},
      {"grade_gamma", offsetof(Params, grade_gamma)}, {"grade_gain", offsetof(Params, grade_gain)},
      {"grade_offset", offsetof(Params, grade_offset)}, {"grade_a", offsetof(Params, grade_a)},
      {"grade_b", offsetof(Params, grade_b)},       {"grade_c", offsetof(Params, grade_c)},
      {"grade_d", offsetof(Params, grade_d)},
  };
  // The offsets the block is specified with.
  EXPECT_EQ(offsetof(Params, mode), 52u);
  EXPECT_EQ(offsetof(Params, grad_end), 88u);
  EXPECT_EQ(offsetof(Params, grade), 108u);
  EXPECT_EQ(offsetof(Params, grade_offset), 304u);

  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // GL names a member of a block with an instance name by the block's name, a dot and the
    // member.
    const std::string name = std::string("Params.") + f.name;
    const char* names[] = {name.c_str()};
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(*program, 1, names, &index);
    // An unknown name, or a uniform the linker dropped, leaves the index invalid, and the offset
    // query must not be given that.
    ASSERT_NE(index, GL_INVALID_INDEX);
    GLint offset = -1;
    glGetActiveUniformsiv(*program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    EXPECT_EQ(static_cast<std::size_t>(offset), f.offset);
  }
  const GLuint block = glGetUniformBlockIndex(*program, "Params");
  GLint size = 0;
  glGetActiveUniformBlockiv(*program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
  EXPECT_EQ(size, 384);
  GLint stride = 0;
  const char* stops[] = {"Params.stops[0]"};
  GLuint index = 0;
  glGetUniformIndices(*program, 1, stops, &index);
  glGetActiveUniformsiv(*program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &stride);
  // Matching the offset of stops[0] says nothing about later elements; the stride settles where
  // they lie.
  EXPECT_EQ(stride, 16);
  glDeleteProgram(*program);
}

TEST(ParamsLayout, StrideIsTheRecordRoundedToTheUniformAlignment) {
  Compositor compositor = testing::make_compositor();
  const std::uint32_t alignment = testing::test_gpu().uniform_offset_alignment();
  EXPECT_GE(compositor.stride(), 384u);
  EXPECT_EQ(compositor.stride() % alignment, 0u);
  // Together the three checks allow one value, the smallest multiple that holds a record. With an
  // alignment of 256 that is 512: 256 is too small and 768 leaves 384 spare.
  EXPECT_LT(compositor.stride() - 384, alignment);
}

}  // namespace
}  // namespace vl_render
