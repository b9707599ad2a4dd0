#pragma once
// The error of the speech model store and the transcription job: a message with the causes
// beneath it, shown to the user as one line joined by ": ".

#include <string>
#include <vector>

namespace vl_transcribe {

struct Error {
  std::string message;
  std::vector<std::string> causes;  // outermost first

  // `message` over `cause` and everything beneath it.
  static Error wrap(std::string message, const Error& cause);
  static Error wrap(std::string message, std::string cause);
  // What a step stopped by its cancel returns.
  static Error cancelled() { return {"cancelled", {}}; }
  std::string text() const;
  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace vl_transcribe
