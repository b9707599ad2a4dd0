/*
 * Runs ONNX models through the ONNX Runtime C API. ort_environment creates one environment for the
 * process, OrtOptions owns the session options tied to it, and open_session turns both into a
 * RuntimeSession, whose run wraps the caller's buffers as inputs and copies the outputs back.
 * Runtime statuses go through take_message, which frees them and turns success into an empty
 * string. ort_environment has to succeed before the other calls, because only there is a missing
 * API table detected.
 */
#include "vl_tts/ort.h"

#include <onnxruntime_c_api.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>

namespace vl_tts {
namespace {

namespace fs = std::filesystem;

// The headers' API version; a runtime that serves it (1.30 serves 24) returns its table.
const OrtApi* ort_api() {
  // GetApi returns null for a version the runtime does not support, and that answer is kept for
  // the life of the process.
  static const OrtApi* api = OrtGetApiBase()->GetApi(ORT_API_VERSION);
  return api;
}

// The status's message, releasing the status; empty for success.
std::string take_message(OrtStatus* status) {
  if (!status) return {};
  // The text belongs to the status, so it is copied before the status is released.
  std::string message = ort_api()->GetErrorMessage(status);
  ort_api()->ReleaseStatus(status);
  return message;
}

// Errors and fatal messages are logged as errors, everything lower as a warning. Null strings
// become empty ones before formatting.
void log_runtime(void*, OrtLoggingLevel level, const char*, const char* logid, const char* location,
                 const char* message) {
  const auto spd_level = level >= ORT_LOGGING_LEVEL_ERROR ? spdlog::level::err : spdlog::level::warn;
  spdlog::log(spd_level, "vl_tts::ort: [{}] {} ({})", logid ? logid : "", message ? message : "",
              location ? location : "");
}

std::string shape_text(const std::vector<std::int64_t>& shape) {
  std::string out = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) out += (i ? ", " : "") + std::to_string(shape[i]);
  return out + "]";
}

// Owns the session handle and shares the environment. The destructor body releases the session
// before the members are destroyed, so the environment is still there at that moment.
class RuntimeSession final : public InferenceSession {
 public:
  RuntimeSession(std::shared_ptr<OrtEnvironment> env, ::OrtSession* session, int threads)
      : env_(std::move(env)), session_(session), threads_(threads) {}
  ~RuntimeSession() override { ort_api()->ReleaseSession(session_); }

  // Reads the model's input and output names once.
  vl::Result<void, Error> read_names() {
    const OrtApi* api = ort_api();
    OrtAllocator* allocator = nullptr;
    // The default allocator belongs to the runtime and must not be released here.
    if (auto m = take_message(api->GetAllocatorWithDefaultOptions(&allocator)); !m.empty()) return fail(m);
    // Fills one list and returns the error message, empty for success. The order of the names is
    // the model's own, which run relies on when it pairs outputs with names.
    auto read = [&](bool inputs, std::vector<std::string>& names) -> std::string {
      std::size_t count = 0;
      auto m = take_message(inputs ? api->SessionGetInputCount(session_, &count)
                                   : api->SessionGetOutputCount(session_, &count));
      if (!m.empty()) return m;
      for (std::size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        m = take_message(inputs ? api->SessionGetInputName(session_, i, allocator, &name)
                                : api->SessionGetOutputName(session_, i, allocator, &name));
        if (!m.empty()) return m;
        // The runtime allocated the name, so it is copied first and then given back to the same
        // allocator.
        names.emplace_back(name);
        take_message(api->AllocatorFree(allocator, name));
      }
      return {};
    };
    if (auto m = read(true, inputs_); !m.empty()) return fail(m);
    if (auto m = read(false, outputs_); !m.empty()) return fail(m);
    return {};
  }

  const std::vector<std::string>& input_names() const override { return inputs_; }
  int threads() const { return threads_; }

  // Requests all the outputs named by read_names. Each return after the memory info exists goes
  // through release, so a new exit path must call it too.
  vl::Result<Tensors, Error> run(std::span<const NamedTensor> inputs) override {
    const OrtApi* api = ort_api();
    OrtMemoryInfo* memory = nullptr;
    if (auto m = take_message(api->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory)); !m.empty())
      return fail(m);
    // Null marks a value not yet created, which lets release work after a failure at any step: if
    // the third input fails, only the first two are freed.
    std::vector<OrtValue*> in_values(inputs.size(), nullptr);
    std::vector<OrtValue*> out_values(outputs_.size(), nullptr);
    auto release = [&] {
      for (OrtValue* v : in_values) if (v) api->ReleaseValue(v);
      for (OrtValue* v : out_values) if (v) api->ReleaseValue(v);
      api->ReleaseMemoryInfo(memory);
    };

    std::vector<const char*> in_names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const NamedTensor& in = inputs[i];
      in_names.push_back(in.name.c_str());
      // The value refers to the tensor's own buffer without copying it, so the inputs must stay
      // alive and in place until Run has returned.
      auto made = make_value(memory, in, in_values[i]);
      if (!made) {
        release();
        return vl::Err(made.error());
      }
    }
    std::vector<const char*> out_names;
    for (const auto& n : outputs_) out_names.push_back(n.c_str());
    // The output slots are null on entry, which tells the runtime to allocate the outputs itself;
    // release frees them later.
    auto m = take_message(api->Run(session_, nullptr, in_names.data(), in_values.data(), in_values.size(),
                                   out_names.data(), out_names.size(), out_values.data()));
    if (!m.empty()) {
      release();
      return fail(m);
    }
    Tensors outputs;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      auto t = read_value(out_values[i]);
      if (!t) {
        release();
        return vl::Err(t.error());
      }
      // An output of an unread element type is left out, so the result can be shorter than
      // outputs_, and find_output then reports that name as missing.
      if (*t) outputs.push_back({outputs_[i], std::move(**t)});
    }
    release();
    return outputs;
  }

 private:
  static vl::Err<Error> fail(std::string message) { return vl::Err(Error{std::move(message), {}}); }

  // A tensor over the caller's buffer; its values must fill the shape exactly.
  vl::Result<void, Error> make_value(OrtMemoryInfo* memory, const NamedTensor& in, OrtValue*& value) {
    const Tensor& t = in.tensor;
    // A shape of 2 by 3 needs 6 values, an empty shape needs 1 because it is a scalar, and a zero
    // dimension needs none. The 64-bit start value keeps the product in 64 bits.
    const auto needed = std::accumulate(t.shape.begin(), t.shape.end(), std::int64_t{1}, std::multiplies<>());
    // The sign is tested before the cast, which would turn a negative product into a huge count.
    if (needed < 0 || static_cast<std::size_t>(needed) != t.value_count()) {
      return fail("the tensor " + in.name + " holds " + std::to_string(t.value_count()) + " values, its shape " +
                  shape_text(t.shape) + " needs " + std::to_string(needed));
    }
    static float empty_data = 0;  // a zero-size tensor still needs a valid address
    const bool is_float = t.type == ElementType::Float32;
    // The C API takes a pointer to mutable data even for inputs, hence the const_cast.
    void* data = is_float ? static_cast<void*>(const_cast<float*>(t.floats.data()))
                          : static_cast<void*>(const_cast<std::int64_t*>(t.ints.data()));
    if (!data) data = &empty_data;
    const std::size_t bytes = t.value_count() * (is_float ? sizeof(float) : sizeof(std::int64_t));
    return status_result(ort_api()->CreateTensorWithDataAsOrtValue(
        memory, data, bytes, t.shape.data(), t.shape.size(),
        is_float ? ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT : ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64, &value));
  }

  static vl::Result<void, Error> status_result(OrtStatus* status) {
    if (auto m = take_message(status); !m.empty()) return fail(m);
    return {};
  }

  // The output copied to the CPU; none for element types the speech models never read.
  vl::Result<std::optional<Tensor>, Error> read_value(OrtValue* value) {
    const OrtApi* api = ort_api();
    OrtTensorTypeAndShapeInfo* info = nullptr;
    if (auto m = take_message(api->GetTensorTypeAndShape(value, &info)); !m.empty()) return fail(m);
    ONNXTensorElementDataType type{};
    std::size_t dims = 0;
    std::size_t count = 0;
    std::string m = take_message(api->GetTensorElementType(info, &type));
    // Each query runs only if the earlier ones succeeded, so the first message is kept and info is
    // released at one place for every outcome.
    if (m.empty()) m = take_message(api->GetDimensionsCount(info, &dims));
    // A scalar has no dimensions, which leaves the shape empty while the element count is 1.
    std::vector<std::int64_t> shape(dims);
    if (m.empty()) m = take_message(api->GetDimensions(info, shape.data(), dims));
    if (m.empty()) m = take_message(api->GetTensorShapeElementCount(info, &count));
    api->ReleaseTensorTypeAndShapeInfo(info);
    if (!m.empty()) return fail(m);
    if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT && type != ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64)
      return std::optional<Tensor>();
    void* data = nullptr;
    // An empty tensor leaves data null, and the copies below test count before they touch the
    // pointer.
    if (count > 0) {
      if (auto e = take_message(api->GetTensorMutableData(value, &data)); !e.empty()) return fail(e);
    }
    if (type == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
      const auto* f = static_cast<const float*>(data);
      return std::optional<Tensor>(Tensor::f32(std::move(shape), count ? std::vector<float>(f, f + count) : std::vector<float>()));
    }
    const auto* i = static_cast<const std::int64_t*>(data);
    return std::optional<Tensor>(
        Tensor::i64(std::move(shape), count ? std::vector<std::int64_t>(i, i + count) : std::vector<std::int64_t>()));
  }

  std::shared_ptr<OrtEnvironment> env_;  // outlives the session
  ::OrtSession* session_;
  int threads_;
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
};

// Opens a session of the file; the runtime's message (or the missing file) on failure.
vl::Result<std::unique_ptr<InferenceSession>, Error> open_session(const OrtOptions& options, const fs::path& file) {
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined is reported as missing.
  if (!fs::exists(file, ec)) return vl::Err(Error{"File at `" + file.string() + "` does not exist", {}});
  ::OrtSession* raw = nullptr;
  if (auto m = take_message(ort_api()->CreateSession(options.environment()->get(), file.c_str(), options.get(), &raw));
      !m.empty()) {
    return vl::Err(Error{m, {}});
  }
  // The handle gets its owner before the names are read, so a failure in read_names still releases
  // the session.
  auto session = std::make_unique<RuntimeSession>(options.environment(), raw, options.intra_op_threads());
  if (auto names = session->read_names(); !names) return vl::Err(names.error());
  return std::unique_ptr<InferenceSession>(std::move(session));
}

}  // namespace

OrtEnvironment::~OrtEnvironment() { ort_api()->ReleaseEnv(env_); }

// The lock makes concurrent first calls create a single environment. A failure leaves the slot
// empty, so a later call tries again; after success the static pointer keeps the environment alive
// until the process ends.
vl::Result<std::shared_ptr<OrtEnvironment>, Error> ort_environment() {
  static std::mutex lock;
  static std::shared_ptr<OrtEnvironment> slot;
  std::lock_guard guard(lock);
  if (slot) return slot;
  if (!ort_api()) {
    return vl::Err(Error{fill("starting ONNX Runtime: {}",
                              "the runtime does not serve API version " + std::to_string(ORT_API_VERSION)),
                         {}});
  }
  OrtEnv* env = nullptr;
  if (auto m = take_message(ort_api()->CreateEnvWithCustomLogger(log_runtime, nullptr, ORT_LOGGING_LEVEL_WARNING,
                                                                 "vorelle", &env));
      !m.empty()) {
    return vl::Err(Error{fill("starting ONNX Runtime: {}", m), {}});
  }
  slot = std::make_shared<OrtEnvironment>(env);
  return slot;
}

vl::Result<OrtOptions, Error> OrtOptions::create(std::shared_ptr<OrtEnvironment> env) {
  OrtSessionOptions* raw = nullptr;
  if (auto m = take_message(ort_api()->CreateSessionOptions(&raw)); !m.empty()) return vl::Err(Error{m, {}});
  // From here options owns the raw handle, so the error return below frees it.
  OrtOptions options(std::move(env), raw);
  // Lets the runtime choose its execution providers, with a preference for efficiency over speed.
  if (auto m = take_message(ort_api()->SessionOptionsSetEpSelectionPolicy(raw, OrtExecutionProviderDevicePolicy_MAX_EFFICIENCY));
      !m.empty()) {
    return vl::Err(Error{m, {}});
  }
  return options;
}

// The source is left with a null handle, which its destructor skips; otherwise both objects would
// release the same options.
OrtOptions::OrtOptions(OrtOptions&& other) noexcept
    : env_(std::move(other.env_)), options_(std::exchange(other.options_, nullptr)), threads_(other.threads_) {}

OrtOptions::~OrtOptions() {
  if (options_) ort_api()->ReleaseSessionOptions(options_);
}

vl::Result<void, Error> OrtOptions::set_intra_op_threads(int threads) {
  if (auto m = take_message(ort_api()->SetIntraOpNumThreads(options_, threads)); !m.empty()) return vl::Err(Error{m, {}});
  // Recorded only after the runtime accepted the number, since sessions opened from these options
  // report it.
  threads_ = threads;
  return {};
}

// A processor count of zero gives 4 threads; otherwise the count is capped at 8, so 6 gives 6 and
// 16 gives 8.
int stock_voice_threads(unsigned processors) { return processors == 0 ? 4 : static_cast<int>(std::min(processors, 8u)); }
// Uses the same value for zero but has no cap, so 16 processors give 16 threads.
int clone_threads(unsigned processors) { return processors == 0 ? 4 : static_cast<int>(processors); }

vl::Result<std::unique_ptr<InferenceSession>, Error> ort_session_from_model(const fs::path& folder,
                                                                            const OrtOptions& options) {
  return open_session(options, folder / "model.onnx");
}

// Opens the "_q4.onnx" file of that name in the "onnx" subfolder and puts the name in front of
// each error. The runtime copies the options when it creates the session, so the local ones can be
// released on return.
vl::Result<std::unique_ptr<InferenceSession>, Error> ort_session_from_file(std::shared_ptr<OrtEnvironment> env,
                                                                           int threads, const fs::path& folder,
                                                                           std::string_view name) {
  auto wrap = [&](const Error& e) {
    return vl::Err(Error{"loading the voice model (" + std::string(name) + "): " + e.message, {}});
  };
  auto options = OrtOptions::create(std::move(env));
  if (!options) return wrap(options.error());
  if (auto set = options->set_intra_op_threads(threads); !set) return wrap(set.error());
  auto session = open_session(*options, folder / "onnx" / (std::string(name) + "_q4.onnx"));
  if (!session) return wrap(session.error());
  return session;
}

int session_intra_op_threads(const InferenceSession& session) {
  // Another implementation of InferenceSession has no thread count to read here and gives 0.
  const auto* ort = dynamic_cast<const RuntimeSession*>(&session);
  return ort ? ort->threads() : 0;
}

}  // namespace vl_tts
