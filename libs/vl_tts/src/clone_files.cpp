/*
 * Turns a fixed table of model files into a download list. A row's path serves twice, as the
 * file's relative path and as the tail of its URL below the host, and it travels with the expected
 * digest and byte size. The host is looked up anew at each call of downloads().
 */
#include "vl_tts/clone_files.h"

#include "vl_core/env.h"

#include <string>
#include <string_view>

namespace vl_tts::clone {
namespace {

// The public host at the pinned revision; VL_CLONE_MODEL_REPO puts another in its place.
constexpr std::string_view kRepo =
    "https://huggingface.co/ResembleAI/chatterbox-turbo-ONNX/resolve/d21799bd0354adb85e348b8a0442a8405110a2cf";

// The views point at string literals, so the table needs no allocation; downloads() copies them
// into owned strings.
struct Entry {
  std::string_view path;
  std::string_view sha256;  // published digest at the pinned revision
  std::uint64_t size;
};

// An .onnx graph refers to its .onnx_data weights by relative file name, so the two must stay side
// by side under these names.
constexpr Entry kFiles[] = {
    {"tokenizer.json", "3f04e34bea22f9144d1a19151154095bc9ce0430bf421304f5797e716288a906", 3'562'272},
    {"onnx/speech_encoder_q4.onnx", "37956c20b67bed85a0da4bc83509d67b5969a1b257d1c546516a5236a17ad71e", 1'200'346},
    {"onnx/speech_encoder_q4.onnx_data", "58956db217c6443e49c91bdd54d7cf76b4a243f225c748b7bf746459fc27bc7d", 229'560'112},
    {"onnx/embed_tokens_q4.onnx", "fd6ba1d22902e8f539d3dd6d7c1c44b98ebb4c84ebbb5e47fcb826ddcf667561", 2'844},
    {"onnx/embed_tokens_q4.onnx_data", "f54a51e234b509b64c3a03bb79e1149fba7e2eba6c2d9c222f18883379e1f5d8", 37'286'384},
    {"onnx/language_model_q4.onnx", "b39d03d3f8b943b9e60c6fce3fb41191dbc1df4589f913291db1e214eef669b1", 274'572},
    {"onnx/language_model_q4.onnx_data", "2c029dc0acf48752473d8c74c72b5ceaaad76b9886fe106eaf2022142d5b5d5e", 204'456'572},
    {"onnx/conditional_decoder_q4.onnx", "dccb7a6cea3472dc7f7d070eeb70ade18e6327fb4ec61a3d62cf211bfed90ea2", 2'179'022},
    {"onnx/conditional_decoder_q4.onnx_data", "b5c5317e0b79a1a19dd3d5e2b2091ea06b15716716ab801a54eaeb906c6971ec",
     246'397'384},
};

}  // namespace

std::vector<ModelFile> downloads() {
  // Trailing slashes go because the loop adds its own "/" before the path.
  const std::string host = vl::env::without_trailing_slashes(vl::env::value_or("VL_CLONE_MODEL_REPO", kRepo));
  std::vector<ModelFile> files;
  for (const Entry& e : kFiles)
    files.push_back({std::string(e.path), host + "/" + std::string(e.path), std::string(e.sha256), e.size});
  return files;
}

}  // namespace vl_tts::clone
