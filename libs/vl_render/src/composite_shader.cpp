/*
 * Holds the GLSL text that composites quads and builds programs from it. variant_for reduces a
 * quad's values to a mode and a detail number; compile_composite_program puts these as macros in
 * front of the shared text, so code for other modes can be dropped at compile time. Both stages
 * get the same version line, macros and Params block, and link then sets the block binding and
 * sampler units. Two smaller programs share a vertex shader and fill the insides of pictures.
 * Compiling needs a current GL context, and the caller owns the returned program.
 */
#include "composite_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gl_program.h"

namespace vl_render {
namespace {

// The block mirrors vl_render::Params (std140; offsets checked by the tests).
constexpr const char* kParamsBlock = R"(
layout(std140) uniform Params {
  vec2 out_size;
  vec2 pivot;
  vec4 dst;
  vec4 uv;
  float radius;
  uint mode;
  float blur;
  float alpha;
  vec4 color;
  vec2 grad_start;
  vec2 grad_end;
  float rotation;
  uint mirror;
  uint stop_count;
  uint grade;
  vec4 extra;
  vec4 stops[8];
  vec4 grade_lift;
  vec4 grade_gamma;
  vec4 grade_gain;
  vec4 grade_offset;
  vec4 grade_a;
  vec4 grade_b;
  vec4 grade_c;
  vec4 grade_d;
} P;
)";

constexpr const char* kVertex = R"(
out vec2 px;
// Mode 2's divisors, the same for every pixel of a quad, computed once per vertex:
// [i] = 1 / max(b - a, 0.00001) for the stop pair i - 1, i ([0] is not used).
flat out float inverse_span[8];
// Mode 2's position along the gradient line: affine in the pixel position, so interpolating
// it from the vertices is exact.
out float gradient_s;

const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                 vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));

void main() {
  vec2 corner = kCorners[gl_VertexID];
  vec2 line = P.grad_end - P.grad_start;
  float inverse_length = 1.0 / max(dot(line, line), 0.000001);
  inverse_span[0] = 0.0;
  for (int i = 1; i < 8; i++) inverse_span[i] = 1.0 / max(P.stops[i].w - P.stops[i - 1].w, 0.00001);
  // A shadow quad grows so the whole feathered, shifted body fits: it fades to nothing at
  // `blur` beyond the body's edge, and a pixel further out would only blend in zero.
  float margin = 0.0;
  if (P.mode == 3u) {
    margin = P.blur + max(abs(P.grad_start.x), abs(P.grad_start.y)) + 1.0;
  }
  vec2 origin = P.dst.xy - vec2(margin);
  vec2 size = P.dst.zw + vec2(2.0 * margin);
  vec2 pos = origin + corner * size;
  px = pos;
  gradient_s = dot(pos / P.out_size - P.grad_start, line) * inverse_length;
  vec2 drawn = pos;
  if (P.mode == 4u && P.rotation != 0.0) {
    float c = cos(P.rotation);
    float s = sin(P.rotation);
    vec2 d = pos - P.pivot;
    drawn = P.pivot + vec2(c * d.x - s * d.y, s * d.x + c * d.y);
  }
  // Rows run top-down: output row 0 lands in framebuffer row 0, which readback returns first
  // and which a texture made from the target samples at v = 0.
  gl_Position = vec4(drawn.x / P.out_size.x * 2.0 - 1.0, drawn.y / P.out_size.y * 2.0 - 1.0,
                     0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 px;
flat in float inverse_span[8];
in float gradient_s;
out vec4 frag;

uniform sampler2D tex;
uniform sampler3D lut;

float sd_box(vec2 p, vec2 half_size, float r) {
  float rr = min(r, min(half_size.x, half_size.y));
  vec2 q = abs(p) - half_size + vec2(rr);
  return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - rr;
}

// Interleaved gradient noise.
float ign(vec2 q) {
  return fract(52.9829189 * fract(0.06711056 * q.x + 0.00583715 * q.y));
}

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 gradient_at(float s) {
  s = clamp(s, 0.0, 1.0);
  vec3 c = P.stops[0].rgb;
  // The variant's detail is min(stop_count, 8): a constant count, so the loop unrolls.
  for (int i = 1; i < MODE_DETAIL; i++) {
    vec4 a = P.stops[i - 1];
    vec4 b = P.stops[i];
    float f = clamp((s - a.w) * inverse_span[i], 0.0, 1.0);
    if (s >= a.w) c = mix(a.rgb, b.rgb, f);
  }
  return c;
}

// blurred(t), the 64-tap disc blur, is generated with the taps written out (see blur_function).
BLUR_FUNCTION

vec3 camera_grade(vec3 c, vec2 t, vec2 p) {
  float temperature = P.grade_a.x;
  float tint = P.grade_a.y;
  float contrast = P.grade_a.z;
  float pivot = P.grade_a.w;
  float shadows = P.grade_b.x;
  float highlights = P.grade_b.y;
  float boost = P.grade_b.z;
  float saturation = P.grade_b.w;
  float hue = P.grade_c.x;
  float lut_mix = P.grade_c.y;
  float grain = P.grade_c.z;
  float sharpen = P.grade_c.w;
  vec2 texel = P.grade_d.yz;

  if (sharpen > 0.0) {
    vec3 n = textureLod(tex, t + vec2(texel.x, 0.0), 0.0).rgb +
             textureLod(tex, t - vec2(texel.x, 0.0), 0.0).rgb +
             textureLod(tex, t + vec2(0.0, texel.y), 0.0).rgb +
             textureLod(tex, t - vec2(0.0, texel.y), 0.0).rgb;
    c = c + (c - n * 0.25) * sharpen * 1.5;
  }
  c = c * vec3(1.0 + 0.25 * temperature + 0.12 * tint, 1.0 - 0.2 * tint,
               1.0 - 0.25 * temperature + 0.12 * tint);
  c = c + P.grade_offset.rgb;
  c = c + P.grade_lift.rgb * (1.0 - c);
  c = pow(max(c, vec3(0.0)), P.grade_gamma.rgb);
  c = c * P.grade_gain.rgb;
  c = (c - vec3(pivot)) * contrast + vec3(pivot);
  float y = clamp(luma(c), 0.0, 1.0);
  c = c + vec3(shadows * 0.3 * (1.0 - y) * (1.0 - y));
  c = c + vec3(highlights * 0.3 * y * y);
  y = luma(c);
  float s = clamp(max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b)), 0.0, 1.0);
  c = vec3(y) + (c - vec3(y)) * (1.0 + boost * (1.0 - s));
  y = luma(c);
  c = vec3(y) + (c - vec3(y)) * saturation;
  if (hue != 0.0) {
    float Y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    float I = 0.596 * c.r - 0.274 * c.g - 0.322 * c.b;
    float Q = 0.211 * c.r - 0.523 * c.g + 0.312 * c.b;
    float a = hue * 6.28318530;
    float I2 = cos(a) * I - sin(a) * Q;
    float Q2 = sin(a) * I + cos(a) * Q;
    c = vec3(Y + 0.956 * I2 + 0.621 * Q2, Y - 0.272 * I2 - 0.647 * Q2, Y - 1.106 * I2 + 1.703 * Q2);
  }
  if (lut_mix > 0.0) {
    float n = P.grade_d.x;
    vec3 u = clamp(c, 0.0, 1.0) * (n - 1.0) / n + vec3(0.5 / n);
    vec3 l = textureLod(lut, u, 0.0).rgb;
    c = c + (l - c) * lut_mix;
  }
  if (grain > 0.0) {
    float seed = P.grade_d.w;
    float g = ign(p + vec2(seed * 17.0, seed * 29.0)) - 0.5;
    c = c + vec3(g * grain * 0.18);
  }
  return clamp(c, 0.0, 1.0);
}

void main() {
  const uint mode = FIXED_MODE;
  vec2 half_size = P.dst.zw * 0.5;
  vec2 centre = P.dst.xy + half_size;
  vec2 p = px - centre;
  float sd = sd_box(p, half_size, P.radius);
  vec2 q = (px - P.dst.xy) / P.dst.zw;
  if (P.mirror == 1u) q.x = 1.0 - q.x;
  vec2 t = vec2(P.uv.x + (P.uv.z - P.uv.x) * q.x, P.uv.y + (P.uv.w - P.uv.y) * q.y);
  float coverage = 1.0 - smoothstep(-0.5, 0.5, sd);

  if (mode == 2u) {
    frag = vec4(gradient_at(gradient_s), 1.0) * P.alpha;
  } else if (mode == 3u) {
    float sd_body = sd_box(p - P.grad_start, half_size, P.radius);
    float k = 1.0 - smoothstep(-P.blur * 0.5, P.blur, sd_body);
    if (P.extra.x > 0.0) {
      float fall = 1.0 - clamp(sd / P.extra.x, 0.0, 1.0);
      k = k * fall * fall;
    }
    float a = k * P.alpha;
    frag = vec4(P.color.rgb * a, a);
  } else if (mode == 0u) {
    float a = coverage * P.alpha * P.color.a;
    frag = vec4(P.color.rgb * a, a);
  } else if (mode == 4u) {
    vec4 s = textureLod(tex, t, 0.0);
    float inside = (q.x >= 0.0 && q.x <= 1.0 && q.y >= 0.0 && q.y <= 1.0) ? 1.0 : 0.0;
    frag = s * P.alpha * inside;
  } else if (mode == 5u) {
    vec3 c = mix(blurred(t).rgb, P.color.rgb, P.extra.z);
    float a = coverage * P.alpha;
    frag = vec4(c * a, a);
  } else if (mode == 6u) {
    float outside = 1.0;
    for (int i = 0; i < MODE_DETAIL; i++) {  // min(stop_count, 8) holes
      vec4 h = P.stops[i];
      float inside_i = 1.0 - smoothstep(-0.5, 0.5, sd_box(px - (h.xy + h.zw * 0.5), h.zw * 0.5, 0.0));
      outside = outside * (1.0 - inside_i);
    }
    float a = coverage * outside * P.color.a * P.alpha;
    frag = vec4(P.color.rgb * a, a);
  } else if (mode == 7u) {
    float d = length(p);
    float r = P.extra.x;
    float w = P.extra.y;
    float disc = 1.0 - smoothstep(r - 0.75, r + 0.75, d);
    float ring = w > 0.0 ? 1.0 - smoothstep(w, w + 1.0, abs(d - r)) : 0.0;
    vec4 ring_color = P.stops[0];
    float e = ring * ring_color.a;
    float fa = disc * (1.0 - e) * P.color.a;
    float a = (e + fa) * P.alpha;
    frag = vec4((ring_color.rgb * e + P.color.rgb * fa) * P.alpha, a);
  } else if (mode == 8u) {
    // The variant's detail is 1 exactly when extra.x or extra.y is above 0.
    vec4 s = MODE_DETAIL == 1 ? blurred(t) : textureLod(tex, t, 0.0);
    frag = s * coverage * P.alpha;
  } else {
    vec3 c = textureLod(tex, t, 0.0).rgb;
    // The variant's detail is 1 exactly when grade is 1.
    if (MODE_DETAIL == 1) c = camera_grade(c, t, px);
    float a = coverage * P.alpha;
    frag = vec4(c * a, a);
  }
}
)";

// The inside of an opaque picture, where the rounded edge's coverage is exactly 1: the same
// texture coordinate as the full shader (affine in the pixel position, so interpolated from the
// corners) and the same colour, with none of the edge arithmetic. Drawn without blending.
constexpr const char* kOpaqueVertex = R"(
out vec2 t;

const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                 vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));

void main() {
  vec2 corner = kCorners[gl_VertexID];
  vec2 pos = P.dst.xy + corner * P.dst.zw;
  vec2 q = corner;
  if (P.mirror == 1u) q.x = 1.0 - q.x;
  t = vec2(P.uv.x + (P.uv.z - P.uv.x) * q.x, P.uv.y + (P.uv.w - P.uv.y) * q.y);
  gl_Position = vec4(pos.x / P.out_size.x * 2.0 - 1.0, pos.y / P.out_size.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Writes alpha 1 whatever the texture holds and does not apply P.alpha, so it suits only pictures
// drawn at full alpha.
constexpr const char* kOpaqueFragment = R"(
in vec2 t;
out vec4 frag;
uniform sampler2D tex;

void main() { frag = vec4(textureLod(tex, t, 0.0).rgb, 1.0); }
)";
// Scaling all four channels keeps a premultiplied texel premultiplied: (0.5, 0, 0, 0.5) at alpha
// 0.5 becomes (0.25, 0, 0, 0.25).
constexpr const char* kPremultipliedInsideFragment = R"(
in vec2 t;
out vec4 frag;
uniform sampler2D tex;
void main() { frag = textureLod(tex, t, 0.0) * P.alpha; }
)";

// The 64-tap disc blur on a Vogel spiral, turned per pixel by noise, taps kept inside the
// clip window. Tap i lies at radius r = sqrt((i + 0.5) / 64) and angle i x 2.39996323 +
// phase, with weight exp(-2 r^2). The taps are written out with their unturned direction,
// radius and weight as constants, so each pixel turns the spiral with one sine and one
// cosine and no loop or table lookup remains (software rasterisers gain most from this).
std::string blur_function() {
  // The generated text uses px, tex and ign, so it has to stand below their declarations in the
  // fragment shader.
  std::string text =
      "vec4 blurred(vec2 t) {\n"
      "  float phase = ign(px) * 6.28318530;\n"
      "  float c = cos(phase);\n"
      "  float s = sin(phase);\n"
      "  vec4 sum = vec4(0.0);\n";
  double weights = 0;
  char line[256];
  for (int i = 0; i < 64; ++i) {
    // Tap 0 has r = sqrt(0.5 / 64) = 0.088 and weight 0.984; tap 63 has r = 0.996 and weight
    // 0.137.
    const double r = std::sqrt((i + 0.5) / 64), angle = i * 2.39996323, w = std::exp(-2 * r * r);
    const double x = std::cos(angle), y = std::sin(angle);
    weights += w;
    // x and y each go in twice, because turning a tap by the phase gives (x * c - y * s, y * c + x
    // * s). The fixed text is about 120 characters and each of the six numbers at most 15, so a
    // line fits the buffer; a longer one would be cut off and break the shader.
    std::snprintf(line, sizeof line,
                  "  sum += textureLod(tex, clamp(t + vec2(%.9g * c - %.9g * s, %.9g * c + %.9g * s)"
                  " * (%.9g * P.extra.xy), P.grad_start, P.grad_end), 0.0) * %.9g;\n",
                  x, y, y, x, r, w);
    text += line;
  }
  // Dividing by the total makes the weights add up to 1, so a flat picture keeps its brightness.
  std::snprintf(line, sizeof line, "  return sum * %.9g;\n}\n", 1 / weights);
  return text + line;
}

vl::Result<GLuint, RenderError> compile(GLenum stage, const std::string& defines, const char* body,
                                        const char* what) {
  // GLSL allows only comments and white space before #version, so the macros and the block follow
  // it.
  const char* sources[] = {"#version 330 core\n", defines.c_str(), kParamsBlock, body};
  return compile_stage(stage, sources, std::string("composite ") + what);
}

}  // namespace

ShaderVariant variant_for(std::uint32_t mode, std::uint32_t grade, std::uint32_t stop_count,
                          float extra_x, float extra_y) {
  // With both extents 0 the 64 taps would all read the same place, so a single fetch does.
  if (mode == 8) return {8, extra_x > 0 || extra_y > 0 ? 1u : 0u};
  // P.stops has 8 entries, so 12 stops give {2, 8}. The cap also keeps variant_index unique: {2,
  // 9} would share index 27 with {3, 0}.
  if (mode == 2 || mode == 6) return {mode, std::min(stop_count, 8u)};
  // This matches the shader's final else branch. Only a grade of exactly 1 counts: mode 12 with
  // grade 2 gives {1, 0}.
  if (mode == 1 || mode > 8) return {1, grade == 1 ? 1u : 0u};
  return {mode, 0};
}

namespace {

vl::Result<GLuint, RenderError> link(const std::string& defines, const char* vertex_text, const char* fragment_text) {
  auto linked = link_program(compile(GL_VERTEX_SHADER, defines, vertex_text, "vertex"),
                             compile(GL_FRAGMENT_SHADER, defines, fragment_text, "fragment"), "composite");
  if (!linked) return linked;
  const GLuint program = *linked;
  // GLSL 3.30 cannot state a block's binding in the shader text, so it is set after linking.
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Params"), kParamsBinding);
  // glUniform1i writes to the program in use. The sampler units then stay with the program, so
  // draws need not set them again.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "tex"), kTextureUnit);
  // The location is -1 where the program has no active lut, as in the two inside programs, which
  // do not declare it.
  if (GLint lut = glGetUniformLocation(program, "lut"); lut >= 0) glUniform1i(lut, kLutUnit);
  glUseProgram(0);
  return program;
}

}  // namespace

vl::Result<GLuint, RenderError> compile_composite_program(ShaderVariant variant) {
  // {2, 3} defines FIXED_MODE as 2u and MODE_DETAIL as 3. The u is needed because the shader
  // stores the mode in a uint and GLSL 3.30 does not convert int to uint; the detail stays an int
  // for the loop bounds.
  const std::string defines = "#define FIXED_MODE " + std::to_string(variant.mode) +
                              "u\n#define MODE_DETAIL " + std::to_string(variant.detail) + "\n";
  std::string fragment_text = kFragment;
  const std::string marker = "BLUR_FUNCTION";
  // Replaces the first match, so the marker must not appear earlier in kFragment, not even in a
  // comment. If it were gone, find would return npos and replace would throw.
  fragment_text.replace(fragment_text.find(marker), marker.size(), blur_function());
  return link(defines, kVertex, fragment_text.c_str());
}

vl::Result<GLuint, RenderError> compile_opaque_picture_program() {
  // These shaders use neither macro, so the defines are empty. The quad fills all of dst without
  // rounding, so the draw itself must be kept to fully covered pixels.
  return link("", kOpaqueVertex, kOpaqueFragment);
}

vl::Result<GLuint, RenderError> compile_premultiplied_inside_program() {
  return link("", kOpaqueVertex, kPremultipliedInsideFragment);
}

}  // namespace vl_render
