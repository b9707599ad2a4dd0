#pragma once
// ONNX Runtime behind the session interface: one process-wide environment named "vorelle",
// session options with automatic execution-provider selection (policy MAX_EFFICIENCY) and an
// intra-op thread count, and sessions opened from model files (external weights included).

#include <filesystem>
#include <memory>
#include <string_view>

#include "vl_core/result.h"
#include "vl_tts/error.h"
#include "vl_tts/session.h"

struct OrtEnv;
struct OrtSessionOptions;

namespace vl_tts {

class OrtEnvironment {
 public:
  explicit OrtEnvironment(OrtEnv* env) : env_(env) {}
  ~OrtEnvironment();
  OrtEnvironment(const OrtEnvironment&) = delete;
  OrtEnvironment& operator=(const OrtEnvironment&) = delete;
  OrtEnv* get() const { return env_; }

 private:
  OrtEnv* env_;
};

// Created once, on first use; a failed creation is tried again by the next call.
vl::Result<std::shared_ptr<OrtEnvironment>, Error> ort_environment();

class OrtOptions {
 public:
  // Options of a speech model session on `env`.
  static vl::Result<OrtOptions, Error> create(std::shared_ptr<OrtEnvironment> env);
  OrtOptions(OrtOptions&& other) noexcept;
  OrtOptions& operator=(OrtOptions&&) = delete;
  ~OrtOptions();
  vl::Result<void, Error> set_intra_op_threads(int threads);
  int intra_op_threads() const { return threads_; }
  OrtSessionOptions* get() const { return options_; }
  const std::shared_ptr<OrtEnvironment>& environment() const { return env_; }

 private:
  OrtOptions(std::shared_ptr<OrtEnvironment> env, OrtSessionOptions* options)
      : env_(std::move(env)), options_(options) {}
  std::shared_ptr<OrtEnvironment> env_;
  OrtSessionOptions* options_;
  int threads_ = 0;
};

// Intra-op threads from the processor count the system reports (0 when it reports none).
int stock_voice_threads(unsigned processors);  // at most 8; 4 for 0
int clone_threads(unsigned processors);        // no cap; 4 for 0

// A session of folder/model.onnx; the runtime's message on failure.
vl::Result<std::unique_ptr<InferenceSession>, Error> ort_session_from_model(const std::filesystem::path& folder,
                                                                            const OrtOptions& options);
// A session of folder/onnx/<name>_q4.onnx with its own options; failures are
// "loading the voice model (<name>): <message>".
vl::Result<std::unique_ptr<InferenceSession>, Error> ort_session_from_file(std::shared_ptr<OrtEnvironment> env,
                                                                           int threads,
                                                                           const std::filesystem::path& folder,
                                                                           std::string_view name);

// The thread count a session was opened with (for checks); 0 for sessions of other kinds.
int session_intra_op_threads(const InferenceSession& session);

}  // namespace vl_tts
