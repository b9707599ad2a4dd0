/*
 * Stands in for an inference session by passing each call's inputs to a test's function and
 * returning its result. Calls are logged in a shared vector, which a test can inspect afterwards.
 */
#pragma once
// A session whose outputs a test computes from the inputs, keeping a copy of every call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vl_tts/session.h"

namespace vl_tts::testing {

class ScriptedSession final : public InferenceSession {
 public:
  using Script = std::function<vl::Result<Tensors, Error>(const Tensors& inputs, std::size_t call)>;

  ScriptedSession(std::vector<std::string> input_names, Script script,
                  std::shared_ptr<std::vector<Tensors>> calls = std::make_shared<std::vector<Tensors>>())
      : input_names_(std::move(input_names)), script_(std::move(script)), calls_(std::move(calls)) {}

  const std::vector<std::string>& input_names() const override { return input_names_; }
  vl::Result<Tensors, Error> run(std::span<const NamedTensor> inputs) override {
    // The copy is stored before the script runs, so a call whose script fails is logged too. The
    // script sees that copy and a zero-based index: 0 on the first call.
    calls_->emplace_back(inputs.begin(), inputs.end());
    return script_(calls_->back(), calls_->size() - 1);
  }
  const std::shared_ptr<std::vector<Tensors>>& calls() const { return calls_; }

 private:
  std::vector<std::string> input_names_;
  Script script_;
  std::shared_ptr<std::vector<Tensors>> calls_;
};

// The first match wins. An unknown name gives a shared empty tensor, so the returned reference
// stays valid.
inline const Tensor& input(const Tensors& inputs, const std::string& name) {
  for (const auto& t : inputs)
    if (t.name == name) return t.tensor;
  static const Tensor none;
  return none;
}

}  // namespace vl_tts::testing
