#pragma once
// Item ids: ten characters of 0-9, A-Z, a-z drawn from a secure random source.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vl_project {

inline constexpr std::string_view kIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kIdLength = 10;

// Fills one draw of 16 random bytes.
using RandomDraw = std::function<void(std::array<std::uint8_t, 16>&)>;

// A new id from the given source: each byte's low six bits index the alphabet, 62 and 63 are
// skipped (so every character is equally likely), and draws of 16 bytes continue until ten
// characters are there.
std::string new_id_from(const RandomDraw& draw);

// A new id from the system's random source, or from the source a ScopedRandomDraw has put in
// place on this thread.
std::string new_id();

// For tests: replaces the random source behind new_id() on the current thread while alive.
class ScopedRandomDraw {
 public:
  explicit ScopedRandomDraw(RandomDraw draw);
  ~ScopedRandomDraw();
  ScopedRandomDraw(const ScopedRandomDraw&) = delete;
  ScopedRandomDraw& operator=(const ScopedRandomDraw&) = delete;

 private:
  RandomDraw previous_;
};

}  // namespace vl_project
