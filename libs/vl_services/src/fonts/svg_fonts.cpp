#include "vl_services/svg_fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vl_services {
namespace {

struct GenericFamily {
  std::string_view generic;
  std::string_view family;
};
// sans-serif is Inter, the program's own face, in place of Arial.
constexpr std::array<GenericFamily, 5> kGenericFamilies = {{
    {"serif", "Times New Roman"},
    {"sans-serif", "Inter"},
    {"cursive", "Comic Sans MS"},
    {"fantasy", "Impact"},
    {"monospace", "Courier New"},
}};

// Rules that put each generic family's face just before the generic name, wherever it stands in
// the families asked for ("Foo, sans-serif" asks for Foo, then Inter). They run before the
// installed configuration's own rules, which then add their preferred faces after ours.
std::string generic_family_rules() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  for (const GenericFamily& g : kGenericFamilies) {
    xml += "  <match target=\"pattern\"><test name=\"family\"><string>";
    xml += g.generic;
    xml += "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>";
    xml += g.family;
    xml += "</string></edit></match>\n";
  }
  return xml + "</fontconfig>\n";
}

constexpr std::array<int, 6> kCopyWeights = {400, 500, 600, 700, 800, 900};

// "Montserrat" for a face with a family beginning so (same case), "Inter" for one named exactly
// Inter, none for any other face ("Inter Display", "montserrat").
std::optional<std::string_view> copied_family(FcPattern* face) {
  bool inter = false;
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    const std::string_view family(reinterpret_cast<const char*>(name));
    if (family.starts_with("Montserrat")) return "Montserrat";
    inter = inter || family == "Inter";
  }
  if (inter) return "Inter";
  return std::nullopt;
}

// The same face (file, index, width and every other property) under one family name, at one
// weight, upright. Its font version is the lowest: fontconfig breaks ties by the newest version,
// and a face of the family's own at that weight must come before any copy, as it comes first in
// the database.
FcPattern* weight_copy(FcPattern* face, std::string_view family, int weight) {
  FcPattern* copy = FcPatternDuplicate(face);
  for (const char* object :
       {FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FULLNAME, FC_FULLNAMELANG, FC_WEIGHT, FC_SLANT, FC_FONTVERSION})
    FcPatternDel(copy, object);
  FcPatternAddInteger(copy, FC_FONTVERSION, 0);
  FcPatternAddString(copy, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  FcPatternAddString(copy, FC_FAMILYLANG, reinterpret_cast<const FcChar8*>("en-us"));
  FcPatternAddInteger(copy, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(copy, FC_SLANT, FC_SLANT_ROMAN);
  return copy;
}

void add_weight_copies(FcConfig* config) {
  std::vector<std::pair<FcPattern*, std::string_view>> collected;
  for (FcSetName set : {FcSetSystem, FcSetApplication}) {
    FcFontSet* faces = FcConfigGetFonts(config, set);
    for (int i = 0; faces && i < faces->nfont; ++i)
      if (auto family = copied_family(faces->fonts[i])) collected.emplace_back(faces->fonts[i], *family);
  }
  // After every face of the database, so that a face of the family's own weight comes first.
  FcFontSet* target = FcConfigGetFonts(config, FcSetApplication);
  if (!target) target = FcConfigGetFonts(config, FcSetSystem);
  if (!target) return;
  for (const auto& [face, family] : collected)
    for (int weight : kCopyWeights) FcFontSetAdd(target, weight_copy(face, family, weight));
}

}  // namespace

std::shared_ptr<const SvgFonts> SvgFonts::build(const Sources& sources) {
  FcConfig* config = FcConfigCreate();
  const std::string rules = generic_family_rules();
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue);
  // No name: fontconfig's own choice, FONTCONFIG_FILE or else its fonts.conf.
  FcConfigParseAndLoad(config, sources.installed ? reinterpret_cast<const FcChar8*>(sources.installed->c_str()) : nullptr,
                       FcFalse);
  FcConfigBuildFonts(config);
  for (const std::filesystem::path& file : sources.added)
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
  add_weight_copies(config);
  return std::shared_ptr<const SvgFonts>(new SvgFonts(config));
}

SvgFonts::~SvgFonts() { FcConfigDestroy(config_); }

void SvgFonts::use_on_this_thread() const {
  // The map this thread made last; Pango's thread default holds it (and the map its
  // configuration) until the thread ends or another default is set.
  thread_local PangoFontMap* made = nullptr;
  if (made && pango_cairo_font_map_get_default() == made &&
      pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(made)) == config_)
    return;
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!map) return;
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config_);
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
  g_object_unref(map);
  made = map;
}

std::shared_ptr<const SvgFonts> fonts() {
  // Never destroyed: detached drawing threads may still hold it while the process exits.
  static const auto* database = new std::shared_ptr<const SvgFonts>(SvgFonts::build({std::nullopt, builtin_font_files()}));
  return *database;
}

void prepare_fonts() {
  std::thread([] { (void)fonts(); }).detach();
}

}  // namespace vl_services
