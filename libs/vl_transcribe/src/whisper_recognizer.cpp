/*
 * Recognises speech with whisper.cpp on the CPU. load_whisper prepares logging and backends once
 * per process, loads the model without a run state and gives the context to a WhisperRecognizer.
 * Each recognize() call creates its own state, runs the model and copies segments and tokens out
 * before that state is freed. Standard exceptions from loading and running become Errors.
 */
#include "vl_transcribe/recognizer.h"
#include "vl_transcribe/whisper_params.h"

#include "vl_core/log.h"
#include "vl_core/unicode.h"

#include <dlfcn.h>
#include <ggml-backend.h>
#include <whisper.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

namespace vl_transcribe {
namespace {

struct ContextFree {
  void operator()(whisper_context* c) const { whisper_free(c); }
};
struct StateFree {
  void operator()(whisper_state* s) const { whisper_free_state(s); }
};

// Travels through whisper's void* user data. It points at recognize()'s own parameters, so it is
// valid only during that call.
struct Callbacks {
  const PercentProgress* progress;
  const std::stop_token* cancel;
};

class WhisperRecognizer final : public Recognizer {
 public:
  explicit WhisperRecognizer(std::unique_ptr<whisper_context, ContextFree> ctx) : ctx_(std::move(ctx)) {}

  vl::Result<std::vector<RecognizedSegment>, Error> recognize(std::span<const float> samples,
                                                              const RecognizeOptions& options,
                                                              const PercentProgress& progress,
                                                              std::stop_token cancel) override {
    // The context was loaded without a state, so each run makes one. The results stay in it, which
    // is why everything returned below is copied.
    std::unique_ptr<whisper_state, StateFree> state(whisper_init_state(ctx_.get()));
    if (!state) return vl::Err(Error{"creating the speech model state", {}});

    // Has to be a named local that outlives the run, because the parameters keep only its c_str().
    // "auto" asks whisper to detect the language.
    const std::string language = options.language.value_or("auto");
    whisper_full_params p = job_whisper_params(options, language);
    Callbacks callbacks{&progress, &cancel};
    // whisper takes plain function pointers, so the lambdas capture nothing and get their data
    // through the user pointer. An empty progress function is skipped, as calling it would throw.
    p.progress_callback = [](whisper_context*, whisper_state*, int percent, void* data) {
      auto* cb = static_cast<Callbacks*>(data);
      if (*cb->progress) (*cb->progress)(percent);
    };
    p.progress_callback_user_data = &callbacks;
    // Returning true makes whisper give up the computation. The run then ends with a non-zero
    // code, which is handled below.
    p.abort_callback = [](void* data) { return static_cast<Callbacks*>(data)->cancel->stop_requested(); };
    p.abort_callback_user_data = &callbacks;

    if (samples.empty())
      return vl::Err(Error::wrap("running the speech model", "the audio has no samples"));
    int rc = 0;
    // whisper.cpp is C++ inside: an exception must not cross the worker thread's edge.
    try {
      rc = whisper_full_with_state(ctx_.get(), state.get(), p, samples.data(), int(samples.size()));
    } catch (const std::exception& e) {
      return vl::Err(Error::wrap("running the speech model", e.what()));
    }
    if (rc != 0) {
      // The code alone does not say whether a stop or a failure ended the run, so the token
      // decides the text.
      const std::string why = cancel.stop_requested() ? "stopped" : "whisper failed with code " + std::to_string(rc);
      return vl::Err(Error::wrap("running the speech model", why));
    }

    std::vector<RecognizedSegment> out;
    const int n = whisper_full_n_segments_from_state(state.get());
    // A negative count would turn into a huge size in the conversion, so it is raised to 0.
    out.reserve(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      RecognizedSegment seg;
      // A null text leaves seg.text unset, and transcript_items skips such a segment.
      if (const char* text = whisper_full_get_segment_text_from_state(state.get(), i)) seg.text = text;
      seg.t0 = whisper_full_get_segment_t0_from_state(state.get(), i);
      seg.t1 = whisper_full_get_segment_t1_from_state(state.get(), i);
      const int tokens = whisper_full_n_tokens_from_state(state.get(), i);
      for (int t = 0; t < tokens; ++t) {
        const whisper_token_data data = whisper_full_get_token_data_from_state(state.get(), i, t);
        // Needs the context besides the state, because the vocabulary that maps tokens to text
        // belongs to the model.
        const char* text = whisper_full_get_token_text_from_state(ctx_.get(), state.get(), i, t);
        seg.tokens.push_back({text ? text : "", data.t0, data.t1});
      }
      out.push_back(std::move(seg));
    }
    return out;
  }

 private:
  std::unique_ptr<whisper_context, ContextFree> ctx_;
};

// Text is valid exactly when the repair leaves it unchanged.
bool valid_utf8(const std::string& s) { return vl::unicode::to_valid_utf8(s) == s; }

// ggml's CPU backends sit beside libggml itself. ggml's own search starts from the folder the
// libraries were built into, which is gone once the checkout or package moves: look where the
// loaded library actually is, and fall back to ggml's search when that cannot be told.
void load_cpu_backends() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ggml_backend_load_all), &info) && info.dli_fname) {
    const auto folder = std::filesystem::path(info.dli_fname).parent_path();
    if (!folder.empty()) {
      ggml_backend_load_all_from_path(folder.c_str());
      // The load call returns no result, so the device count tells whether a backend was
      // registered. With none, control falls through to ggml's own search.
      if (ggml_backend_dev_count() > 0) return;
    }
  }
  ggml_backend_load_all();
}

// whisper.cpp and ggml print their progress to standard error; it goes to the process log at
// debug level instead, one line at a time. ggml's CPU backend is then loaded once, in the
// variant that suits the running CPU best (ggml is built for any x86-64 machine).
void prepare_whisper() {
  static std::once_flag once;
  // Threads that load a model at the same time wait here until the backends are ready. The log
  // callback is set first, so it is in place while they load.
  std::call_once(once, [] {
    whisper_log_set(
        [](enum ggml_log_level, const char* text, void*) {
          std::string_view line = text ? text : "";
          while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
          if (!line.empty()) vl::log::debug("vl_transcribe", line);
        },
        nullptr);
    load_cpu_backends();
  });
}

}  // namespace

whisper_context_params job_context_params() {
  whisper_context_params cp = whisper_context_default_params();
  cp.use_gpu = false;
  cp.flash_attn = false;
  cp.gpu_device = 0;
  cp.dtw_token_timestamps = false;
  cp.dtw_mem_size = 134'217'728;
  return cp;
}

whisper_full_params job_whisper_params(const RecognizeOptions& options, const std::string& language) {
  whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
  p.language = language.c_str();
  // A prompt of only white space counts as none, while any other is passed untrimmed. The pointer
  // leads into `options`, which must therefore outlive the run.
  if (options.prompt && !vl::unicode::trim(*options.prompt).empty()) p.initial_prompt = options.prompt->c_str();
  p.n_threads = options.threads;
  p.print_special = false;
  p.print_progress = false;
  p.print_realtime = false;
  p.print_timestamps = false;
  // These settings work together: whisper splits segments by length only when token timestamps are
  // on. A limit of one character that may break only between words then gives about one word per
  // segment.
  p.token_timestamps = true;
  p.max_len = 1;
  p.split_on_word = true;
  return p;
}

vl::Result<std::shared_ptr<Recognizer>, Error> load_whisper(const std::filesystem::path& model_path) {
  const std::string path = model_path.string();
  if (!valid_utf8(path)) return vl::Err(Error{"model path is not UTF-8", {}});
  // Must come before the model is loaded, which needs a registered CPU backend.
  prepare_whisper();
  const whisper_context_params cp = job_context_params();
  std::unique_ptr<whisper_context, ContextFree> ctx;
  try {
    ctx.reset(whisper_init_from_file_with_params_no_state(path.c_str(), cp));
  } catch (const std::exception& e) {
    return vl::Err(Error::wrap("loading " + path, e.what()));
  }
  // whisper reports an unreadable model by returning null and not by throwing, so both ways of
  // failing are handled.
  if (!ctx) return vl::Err(Error::wrap("loading " + path, "whisper could not read the model file"));
  return std::shared_ptr<Recognizer>(std::make_shared<WhisperRecognizer>(std::move(ctx)));
}

// hardware_concurrency() returns 0 when the number is unknown, which gives 4 threads. Otherwise
// the count is capped at 8: 6 stays 6 and 16 becomes 8.
int recognizer_threads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 4 : int(std::min(n, 8u));
}

}  // namespace vl_transcribe
