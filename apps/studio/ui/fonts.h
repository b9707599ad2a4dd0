#pragma once
// Fonts: named font sources in two families (proportional and monospace), each family an
// ordered list where later fonts only serve characters the earlier ones lack. The atlas holds
// one merged font per (family, size).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace vorelle::ui {

using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
using GlyphRange = std::pair<char32_t, char32_t>;  // inclusive

struct FontSource {
  std::string name;
  FontBytes bytes;
  int face_index = 0;
  std::vector<GlyphRange> ranges;  // empty: the basic Latin and Latin-1 set
  // Built only into fonts of these sizes (none: every size). The ideographic and Hangul sets
  // are large; they go into the body sizes only, which keeps the atlas and start-up small.
  std::optional<std::vector<float>> only_sizes;
};

enum class Family : std::uint8_t { Proportional, Monospace };

struct FontDefinitions {
  std::vector<FontSource> fonts;
  std::vector<std::string> proportional, monospace;
  std::vector<std::string>& family(Family f) { return f == Family::Proportional ? proportional : monospace; }
};

// The whole file, shared for the process (read once per path); none when it cannot be read.
FontBytes read_font_file(const std::string& path);

// The system face that covers a character (fontconfig), as its file and face index.
struct FaceFile {
  std::string path;
  int index = 0;
};
std::optional<FaceFile> fallback_face(char32_t c);

// Our own default definitions: a proportional and a monospace face from the system, or the
// toolkit's built-in font when none is found.
FontDefinitions default_font_definitions();

// The eight script samples, in their order.
extern const char32_t kScriptSamples[8];
// Adds "symbols" and the script fallbacks of the samples to both families, in order.
void add_fallbacks(FontDefinitions& defs);

// Builds the atlas: one font per family and size, the family's list merged in order.
class FontTable {
 public:
  void build(ImFontAtlas& atlas, const FontDefinitions& defs, const std::vector<float>& proportional_sizes,
             const std::vector<float>& monospace_sizes);
  // The font of the nearest built size (null before build).
  ImFont* get(Family family, float size) const;

 private:
  std::map<std::pair<Family, float>, ImFont*> fonts_;
  std::vector<std::vector<unsigned short>> range_storage_;  // the atlas keeps pointers into these
  FontDefinitions defs_;  // keeps the font bytes alive for the atlas
};

}  // namespace vorelle::ui
