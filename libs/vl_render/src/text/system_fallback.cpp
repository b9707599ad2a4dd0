#include "text/system_fallback.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/face_parser.h"

namespace vl_render::text {
namespace {

// Families asked for first, in this order, before every installed face is walked.
constexpr std::array<std::string_view, 15> kPreferredFamilies = {
    "Kohinoor Devanagari", "Noto Sans Devanagari", "Devanagari Sangam MN", "Geeza Pro",
    "Noto Sans Arabic",    "PingFang SC",          "Hiragino Sans",        "Apple SD Gothic Neo",
    "Noto Sans CJK SC",    "Noto Sans CJK JP",     "Noto Sans CJK KR",     "Noto Serif CJK SC",
    "Noto Serif CJK JP",   "Noto Serif CJK KR",    "Arial Unicode MS"};
constexpr int kPreferredWeight = 700;
constexpr int kNormalWidth = 100;

std::atomic<std::size_t> g_searches{0};
std::atomic<std::size_t> g_walks{0};

// Each cache has its own lock and no lock is held while another is taken.
struct ParsedFaces {
  std::mutex lock;
  std::unordered_map<SystemFaceId, const Face*> faces;  // null: did not parse
};
struct MappedFiles {
  std::mutex lock;
  std::unordered_map<std::string, std::span<const std::uint8_t>> files;
};
struct FallbackAnswers {
  std::mutex lock;
  std::unordered_map<char32_t, const Face*> answers;  // null: nothing covers it
};

// The caches are never destroyed (not even at exit), like the faces they hold.
ParsedFaces& parsed_faces() {
  static auto* cache = new ParsedFaces;
  return *cache;
}
MappedFiles& mapped_files() {
  static auto* cache = new MappedFiles;
  return *cache;
}
FallbackAnswers& fallback_answers() {
  static auto* cache = new FallbackAnswers;
  return *cache;
}

// The whole file mapped read-only for the life of the process; none when it cannot be opened
// or mapped (nothing is remembered then, so a later search tries again).
std::optional<std::span<const std::uint8_t>> mapped_file(const std::string& path) {
  MappedFiles& cache = mapped_files();
  std::lock_guard guard(cache.lock);
  if (auto it = cache.files.find(path); it != cache.files.end()) return it->second;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  void* map = MAP_FAILED;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(map),
                                            static_cast<std::size_t>(info.st_size));
  cache.files.emplace(path, bytes);
  return bytes;
}

const Face* covering(const Face* face, char32_t c) {
  return face && face->covers(c) ? face : nullptr;
}

const Face* search(char32_t c) {
  g_searches.fetch_add(1, std::memory_order_relaxed);
  const SystemFontDb& db = SystemFontDb::instance();
  for (std::string_view family : kPreferredFamilies) {
    const auto id = db.query(family, kPreferredWeight, kNormalWidth, false);
    if (!id) continue;
    if (const Face* face = load_face(*id, c)) return face;
  }
  g_walks.fetch_add(1, std::memory_order_relaxed);
  for (SystemFaceId id = 0; id < db.size(); ++id) {
    if (const Face* face = load_face(id, c)) return face;
  }
  return nullptr;
}

}  // namespace

const Face* load_face(SystemFaceId id, char32_t c) {
  ParsedFaces& cache = parsed_faces();
  {
    std::lock_guard guard(cache.lock);
    if (auto it = cache.faces.find(id); it != cache.faces.end()) return covering(it->second, c);
  }
  const SystemFaceEntry* entry = SystemFontDb::instance().face(id);
  if (!entry) return nullptr;
  const auto bytes = mapped_file(entry->path);
  if (!bytes) return nullptr;
  const Face* face = parse_face(*bytes, entry->index);
  {
    // Two threads may parse the same face; the first stored one is kept and answered to both,
    // so one id always gives one Face.
    std::lock_guard guard(cache.lock);
    const auto [it, stored] = cache.faces.emplace(id, face);
    if (!stored) {
      discard_unshared_face(face);
      face = it->second;
    }
  }
  return covering(face, c);
}

const Face* fallback_face(char32_t c) {
  FallbackAnswers& cache = fallback_answers();
  {
    std::lock_guard guard(cache.lock);
    if (auto it = cache.answers.find(c); it != cache.answers.end()) return it->second;
  }
  const Face* answer = search(c);
  std::lock_guard guard(cache.lock);
  cache.answers[c] = answer;
  return answer;
}

std::size_t system_font_searches() { return g_searches.load(std::memory_order_relaxed); }
std::size_t system_font_walks() { return g_walks.load(std::memory_order_relaxed); }

}  // namespace vl_render::text
