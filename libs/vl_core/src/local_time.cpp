#include "vl_core/local_time.h"

namespace vl {

std::tm local_time(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string time_text(const std::tm& local, const char* format) {
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

std::string local_time_text(std::time_t t, const char* format) { return time_text(local_time(t), format); }

}  // namespace vl
