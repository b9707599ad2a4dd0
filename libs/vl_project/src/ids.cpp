#include "vl_project/ids.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>
#include <utility>

namespace vl_project {
namespace {

thread_local RandomDraw t_override;

void system_draw(std::array<std::uint8_t, 16>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Without the kernel's random source no id can be unpredictable; carrying on with a
      // weaker one would hand out colliding ids silently.
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string new_id_from(const RandomDraw& draw) {
  std::string id;
  id.reserve(kIdLength);
  std::array<std::uint8_t, 16> bytes{};
  while (id.size() < kIdLength) {
    draw(bytes);
    for (std::uint8_t b : bytes) {
      const unsigned position = b & 63u;
      if (position >= kIdAlphabet.size()) continue;
      id.push_back(kIdAlphabet[position]);
      if (id.size() == kIdLength) break;
    }
  }
  return id;
}

std::string new_id() {
  if (t_override) return new_id_from(t_override);
  return new_id_from(system_draw);
}

ScopedRandomDraw::ScopedRandomDraw(RandomDraw draw) : previous_(std::exchange(t_override, std::move(draw))) {}
ScopedRandomDraw::~ScopedRandomDraw() { t_override = std::move(previous_); }

}  // namespace vl_project
