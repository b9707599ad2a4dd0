/*
 * Copies what fontconfig lists into plain entries once per process, then answers exact-family
 * lookups from that copy. query() scans the whole list and returns a position, and face() turns
 * the position back into an entry. Positions stay valid because nothing changes the list after
 * construction.
 */
#include "text/system_font_db.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <tuple>

namespace vl_render::text {
namespace {

std::vector<SystemFaceEntry> load_system_fonts() {
  std::vector<SystemFaceEntry> out;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* pattern = set->fonts[i];
    FcChar8* file = nullptr;
    // A pattern without a file is dropped, so ids count the entries kept and can differ from
    // fontconfig's own positions.
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) continue;
    SystemFaceEntry entry;
    entry.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) == FcResultMatch) {
      // The upper bits of a fontconfig index name a variable-font instance; the face is the low part.
      entry.index = static_cast<std::uint32_t>(index) & 0xFFFFu;
    }
    FcChar8* family = nullptr;
    // A face can carry several family names, for instance in different languages; all are kept so
    // that query() matches any of them.
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      entry.families.emplace_back(reinterpret_cast<const char*>(family));
    }
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch) {
      // Fontconfig counts weight on its own scale, where regular is 80 and bold 200; these become
      // 400 and 700.
      entry.weight = FcWeightToOpenType(weight);
    }
    int width = FC_WIDTH_NORMAL;
    if (FcPatternGetInteger(pattern, FC_WIDTH, 0, &width) == FcResultMatch) entry.width = width;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) == FcResultMatch) {
      entry.italic = slant != FC_SLANT_ROMAN;
    }
    out.push_back(std::move(entry));
  }
  // The strings read above belong to the patterns and go with the config, so the entries must hold
  // copies by now.
  FcConfigDestroy(config);
  return out;
}

// CSS font matching of a weight: at 500 and above heavier faces come first (nearest first),
// then lighter ones; below 500 the other way round.
int weight_rank(int have, int want) {
  const bool heavier_first = want >= 500;
  const bool preferred_side = heavier_first ? have >= want : have <= want;
  const int distance = std::abs(have - want);
  // The 10000 outweighs any distance on the 100..1000 scale. Wanting 500, a 900 ranks 400 but a
  // 400 ranks 10100.
  return preferred_side ? distance : 10000 + distance;
}

}  // namespace

const SystemFontDb& SystemFontDb::instance() {
  // The object is never deleted, so references to it hold even while other statics are destroyed
  // at exit.
  static const auto* db = new SystemFontDb(load_system_fonts());
  return *db;
}

std::optional<SystemFaceId> SystemFontDb::query(std::string_view family, int weight, int width,
                                                bool italic) const {
  std::optional<SystemFaceId> best;
  std::tuple<int, int, int> best_rank{};
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const SystemFaceEntry& face = faces_[i];
    bool named = false;
    for (const std::string& name : face.families) named = named || name == family;
    if (!named) continue;
    // Tuples compare from the left: a nearer width beats a matching slant, and weight decides only
    // between faces equal in both.
    const std::tuple<int, int, int> rank{std::abs(face.width - width), face.italic != italic,
                                         weight_rank(face.weight, weight)};
    // The strict comparison lets the earliest entry win a tie.
    if (!best || rank < best_rank) {
      best = static_cast<SystemFaceId>(i);
      best_rank = rank;
    }
  }
  return best;
}

const SystemFaceEntry* SystemFontDb::face(SystemFaceId id) const {
  return id < faces_.size() ? &faces_[id] : nullptr;
}

}  // namespace vl_render::text
