#pragma once
// The fonts installed on the computer, as the system font database (fontconfig) lists them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_render::text {

using SystemFaceId = std::uint32_t;  // position in the database, insertion order

struct SystemFaceEntry {
  std::string path;
  std::uint32_t index = 0;  // face index within the file
  std::vector<std::string> families;
  int weight = 400;  // OpenType scale, 100..1000
  int width = 100;   // percent of normal
  bool italic = false;
};

class SystemFontDb {
 public:
  // Every installed font, loaded on the first call (FONTCONFIG_FILE picks another configuration).
  static const SystemFontDb& instance();
  explicit SystemFontDb(std::vector<SystemFaceEntry> faces) : faces_(std::move(faces)) {}

  // The best face of exactly that family (never a substitute): nearest width, then the slant,
  // then the weight by the CSS rule (heavier first when asking for 500 and above).
  std::optional<SystemFaceId> query(std::string_view family, int weight, int width,
                                    bool italic) const;
  const SystemFaceEntry* face(SystemFaceId id) const;
  std::size_t size() const { return faces_.size(); }

 private:
  std::vector<SystemFaceEntry> faces_;
};

}  // namespace vl_render::text
