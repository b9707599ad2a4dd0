#pragma once
// Writes a whisper model file in the ggml format with tiny sizes and random weights: the text it
// recognises is noise, but loading, recognition and the segment and token walk are real.

#include <ggml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vl_transcribe::testing {

struct TinyWhisperShape {
  std::int32_t n_vocab = 51865;  // the multilingual vocabulary: language detection works
  std::int32_t n_audio_ctx = 1500;
  std::int32_t n_state = 64;
  std::int32_t n_head = 2;
  std::int32_t n_audio_layer = 1;
  std::int32_t n_text_ctx = 448;
  std::int32_t n_text_layer = 1;
  std::int32_t n_mels = 80;
  // Without tensors whisper.cpp runs its encoder on zeroed weights and ends every window after
  // the first token: recognition then costs the same two windows a minute, which a benchmark
  // needs (random weights decode noise of a length that depends on the noise).
  bool weights = true;
};


class TinyWhisperWriter {
 public:
  explicit TinyWhisperWriter(const std::filesystem::path& path) : out_(path, std::ios::binary) {}

  void write(const TinyWhisperShape& s) {
    i32(0x67676d6c);  // "ggml"
    for (std::int32_t v : {s.n_vocab, s.n_audio_ctx, s.n_state, s.n_head, s.n_audio_layer, s.n_text_ctx, s.n_state,
                           s.n_head, s.n_text_layer, s.n_mels, std::int32_t(1) /* f16 weights */})
      i32(v);
    mel_filters(s.n_mels, 201);
    vocabulary(50257);  // the text tokens; whisper adds the special ones itself
    if (!s.weights) return;

    const int st = s.n_state;
    tensor("encoder.positional_embedding", {st, s.n_audio_ctx});
    tensor("encoder.conv1.weight", {3, s.n_mels, st});
    tensor("encoder.conv1.bias", {1, st}, Fill::Zero);
    tensor("encoder.conv2.weight", {3, st, st});
    tensor("encoder.conv2.bias", {1, st}, Fill::Zero);
    tensor("encoder.ln_post.weight", {st}, Fill::One);
    tensor("encoder.ln_post.bias", {st}, Fill::Zero);
    for (int i = 0; i < s.n_audio_layer; ++i) block("encoder.blocks." + std::to_string(i) + ".", st, false);
    tensor("decoder.positional_embedding", {st, s.n_text_ctx});
    tensor("decoder.token_embedding.weight", {st, s.n_vocab});
    tensor("decoder.ln.weight", {st}, Fill::One);
    tensor("decoder.ln.bias", {st}, Fill::Zero);
    for (int i = 0; i < s.n_text_layer; ++i) block("decoder.blocks." + std::to_string(i) + ".", st, true);
  }

 private:
  enum class Fill { Random, Zero, One };

  void i32(std::int32_t v) { out_.write(reinterpret_cast<const char*>(&v), 4); }
  void f32(float v) { out_.write(reinterpret_cast<const char*>(&v), 4); }

  void mel_filters(int n_mel, int n_fft) {
    i32(n_mel);
    i32(n_fft);
    for (int m = 0; m < n_mel; ++m)
      for (int f = 0; f < n_fft; ++f) {
        const float centre = float(m + 1) * float(n_fft) / float(n_mel + 1);
        const float d = std::abs(float(f) - centre);
        f32(d < 2.0f ? 1.0f - d / 2.0f : 0.0f);
      }
  }

  void vocabulary(int n) {
    i32(n);
    for (int i = 0; i < n; ++i) {
      // whisper looks up the lone space (220 in its real vocabulary) while it decodes.
      std::string word = i % 3 == 0 || i == 220 ? " " : "";
      for (int v = i; i != 220; v /= 26) {
        word += char('a' + v % 26);
        if (v < 26) break;
      }
      i32(std::int32_t(word.size()));
      out_.write(word.data(), std::streamsize(word.size()));
    }
  }

  void tensor(const std::string& name, std::vector<std::int32_t> ne, Fill fill = Fill::Random) {
    // Matrices and convolution kernels are half floats in an f16 model; the rest stays f32.
    const bool half = ne.size() >= 2 && name.ends_with(".weight");
    i32(std::int32_t(ne.size()));
    i32(std::int32_t(name.size()));
    i32(half ? 1 : 0);
    std::size_t n = 1;
    for (auto d : ne) {
      i32(d);
      n *= std::size_t(d);
    }
    out_.write(name.data(), std::streamsize(name.size()));
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::vector<float> data(n);
    for (auto& v : data) v = fill == Fill::Random ? noise(rng_) : fill == Fill::One ? 1.0f : 0.0f;
    if (!half) {
      out_.write(reinterpret_cast<const char*>(data.data()), std::streamsize(n * 4));
      return;
    }
    std::vector<ggml_fp16_t> halves(n);
    for (std::size_t i = 0; i < n; ++i) halves[i] = ggml_fp32_to_fp16(data[i]);
    out_.write(reinterpret_cast<const char*>(halves.data()), std::streamsize(n * sizeof(ggml_fp16_t)));
  }

  void attention(const std::string& p, int st) {
    tensor(p + "query.weight", {st, st});
    tensor(p + "query.bias", {st}, Fill::Zero);
    tensor(p + "key.weight", {st, st});
    tensor(p + "value.weight", {st, st});
    tensor(p + "value.bias", {st}, Fill::Zero);
    tensor(p + "out.weight", {st, st});
    tensor(p + "out.bias", {st}, Fill::Zero);
  }

  void block(const std::string& p, int st, bool cross) {
    tensor(p + "mlp_ln.weight", {st}, Fill::One);
    tensor(p + "mlp_ln.bias", {st}, Fill::Zero);
    tensor(p + "mlp.0.weight", {st, 4 * st});
    tensor(p + "mlp.0.bias", {4 * st}, Fill::Zero);
    tensor(p + "mlp.2.weight", {4 * st, st});
    tensor(p + "mlp.2.bias", {st}, Fill::Zero);
    tensor(p + "attn_ln.weight", {st}, Fill::One);
    tensor(p + "attn_ln.bias", {st}, Fill::Zero);
    attention(p + "attn.", st);
    if (cross) {
      tensor(p + "cross_attn_ln.weight", {st}, Fill::One);
      tensor(p + "cross_attn_ln.bias", {st}, Fill::Zero);
      attention(p + "cross_attn.", st);
    }
  }

  std::ofstream out_;
  std::mt19937 rng_{20261216};
};

inline void write_tiny_whisper_model(const std::filesystem::path& path, const TinyWhisperShape& shape = {}) {
  TinyWhisperWriter(path).write(shape);
}

}  // namespace vl_transcribe::testing
