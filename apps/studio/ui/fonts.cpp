#include "ui/fonts.h"

#include "vl_core/log.h"
#include "vl_core/unicode.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>

namespace vorelle::ui {

const char32_t kScriptSamples[8] = {U'\u0928', U'\u0645', U'\u4F60', U'\u3053',
                                    U'\uC548', U'\u0E44', U'\u0995', U'\u0BA4'};

namespace {

std::vector<GlyphRange> from_imgui(const ImWchar* r) {
  std::vector<GlyphRange> out;
  for (; r[0]; r += 2) out.emplace_back(r[0], r[1]);
  return out;
}

// The blocks each script sample brings in (ideographs: the common ones).
std::vector<GlyphRange> script_ranges(char32_t sample) {
  ImFontAtlas lists;  // only for its glyph range tables
  switch (sample) {
    case U'\u0928': return {{0x0900, 0x097F}, {0x200C, 0x200D}};
    case U'\u0645': return {{0x0600, 0x06FF}, {0xFE70, 0xFEFF}};
    case U'\u4F60': return from_imgui(lists.GetGlyphRangesChineseSimplifiedCommon());
    case U'\u3053': return {{0x3000, 0x30FF}, {0x31F0, 0x31FF}};
    case U'\uC548': return from_imgui(lists.GetGlyphRangesKorean());
    case U'\u0E44': return {{0x0E00, 0x0E7F}};
    case U'\u0995': return {{0x0980, 0x09FF}};
    case U'\u0BA4': return {{0x0B80, 0x0BFF}};
  }
  return {{sample, sample}};
}

bool is_large_script(char32_t sample) { return sample == U'\u4F60' || sample == U'\uC548'; }
const std::vector<float> kLargeScriptSizes = {13, 14};

std::optional<FaceFile> match(FcPattern* pattern, std::optional<char32_t> must_cover) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  std::optional<FaceFile> out;
  if (found) {
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* cs = nullptr;
    const bool covers = !must_cover || (FcPatternGetCharSet(found, FC_CHARSET, 0, &cs) == FcResultMatch &&
                                        FcCharSetHasChar(cs, *must_cover));
    if (covers && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      out = FaceFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  return out;
}

// `sample`: a character the face must have (a symbol font has no letters).
std::optional<FaceFile> family_face(const char* family, char32_t sample = U'A') {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  auto f = match(p, sample);
  // fontconfig always answers; only a face of that family will do. Font files are named after
  // their family without spaces ("Noto Sans Symbols2" is NotoSansSymbols2-Regular.ttf).
  std::string stem(family);
  std::erase(stem, ' ');
  if (f && f->path.find(stem.substr(0, 6)) == std::string::npos) return std::nullopt;
  return f;
}

std::optional<FontSource> source_from(const std::string& name, const std::optional<FaceFile>& face,
                                      std::vector<GlyphRange> ranges = {}) {
  if (!face) return std::nullopt;
  FontBytes bytes = read_font_file(face->path);
  if (!bytes) return std::nullopt;
  return FontSource{name, std::move(bytes), face->index, std::move(ranges), std::nullopt};
}

}  // namespace

FontBytes read_font_file(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, FontBytes> cache;  // process-wide: font bytes are shared
  std::lock_guard lock(mutex);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // One read of the whole file: copied a byte at a time, the CJK collection (about 20 MB) took
  // seconds in the unoptimised, instrumented build, in every process that draws text.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size <= 0) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(size));
  if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes->data()), size)) return nullptr;
  cache.emplace(path, bytes);
  return bytes;
}

std::optional<FaceFile> fallback_face(char32_t c) {
  FcPattern* p = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  FcCharSetDestroy(cs);
  return match(p, c);
}

FontDefinitions default_font_definitions() {
  FontDefinitions d;
  if (auto s = source_from("sans", family_face("DejaVu Sans"))) {
    d.fonts.push_back(std::move(*s));
    d.proportional.push_back("sans");
  }
  if (auto m = source_from("mono", family_face("DejaVu Sans Mono"))) {
    d.fonts.push_back(std::move(*m));
    d.monospace.push_back("mono");
  }
  // The built-in monospace font serves every proportional text as its fallback.
  if (!d.monospace.empty() &&
      std::find(d.proportional.begin(), d.proportional.end(), d.monospace.front()) == d.proportional.end())
    d.proportional.push_back(d.monospace.front());
  return d;
}

void add_fallbacks(FontDefinitions& defs) {
  auto append = [&](const std::string& name) {
    defs.proportional.push_back(name);
    defs.monospace.push_back(name);
  };
  if (auto sym = source_from("symbols", family_face("Noto Sans Symbols2", U'\u23F1'),
                             {{0x2190, 0x23FF}, {0x2460, 0x27BF}, {0x2900, 0x2BFF}})) {
    defs.fonts.push_back(std::move(*sym));
    append("symbols");
  }
  for (char32_t sample : kScriptSamples) {
    auto face = fallback_face(sample);
    if (!face) continue;
    FontBytes bytes = read_font_file(face->path);
    if (!bytes) continue;
    auto same = std::find_if(defs.fonts.begin(), defs.fonts.end(), [&](const FontSource& f) {
      return f.bytes == bytes && f.face_index == face->index && f.name.starts_with("script-");
    });
    if (same != defs.fonts.end() && face->index == 0) {
      // The face is already in: it serves this script's characters as well.
      auto more = script_ranges(sample);
      same->ranges.insert(same->ranges.end(), more.begin(), more.end());
      continue;
    }
    std::string name = "script-";
    vl::unicode::append_utf8(name, sample);
    FontSource src{name, std::move(bytes), face->index, script_ranges(sample), std::nullopt};
    if (is_large_script(sample)) src.only_sizes = kLargeScriptSizes;
    defs.fonts.push_back(std::move(src));
    append(name);
  }
}

// Latin with its supplement, and the punctuation, letterlike signs, arrows and the minus sign
// texts of the interface use (typographic quotes, dashes, the ellipsis, ™, ↑ ↓, −): the symbols
// fallback has no arrows of the basic block nor the minus sign.
constexpr ImWchar kTextRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x2100, 0x214F, 0x2190, 0x2193, 0x2212, 0x2212, 0};

void FontTable::build(ImFontAtlas& atlas, const FontDefinitions& defs, const std::vector<float>& proportional_sizes,
                      const std::vector<float>& monospace_sizes) {
  defs_ = defs;
  fonts_.clear();
  range_storage_.clear();
  atlas.Clear();
  for (Family family : {Family::Proportional, Family::Monospace}) {
    const std::vector<std::string>& names = defs_.family(family);
    for (float size : family == Family::Proportional ? proportional_sizes : monospace_sizes) {
      ImFont* font = nullptr;
      for (const std::string& name : names) {
        auto src = std::find_if(defs_.fonts.begin(), defs_.fonts.end(), [&](const FontSource& f) { return f.name == name; });
        if (src == defs_.fonts.end()) continue;
        if (src->only_sizes && std::find(src->only_sizes->begin(), src->only_sizes->end(), size) == src->only_sizes->end())
          continue;
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.FontNo = src->face_index;
        cfg.MergeMode = font != nullptr;
        cfg.OversampleH = font ? 1 : 2;  // fallbacks: many glyphs, plain sampling keeps start-up short
        const ImWchar* ranges = kTextRanges;
        if (!src->ranges.empty()) {
          std::vector<unsigned short>& r = range_storage_.emplace_back();
          for (const auto& [lo, hi] : src->ranges) {
            if (lo > 0xFFFF) continue;  // the toolkit is built with 16-bit characters
            r.push_back(static_cast<unsigned short>(lo));
            r.push_back(static_cast<unsigned short>(std::min<char32_t>(hi, 0xFFFF)));
          }
          r.push_back(0);
          ranges = r.data();
        }
        auto* data = const_cast<std::uint8_t*>(src->bytes->data());
        ImFont* f = atlas.AddFontFromMemoryTTF(data, static_cast<int>(src->bytes->size()), size, &cfg, ranges);
        if (!font) font = f;
      }
      if (!font) {
        ImFontConfig cfg;
        cfg.SizePixels = size;
        font = atlas.AddFontDefault(&cfg);
      }
      fonts_[{family, size}] = font;
    }
  }
  atlas.Build();
}

ImFont* FontTable::get(Family family, float size) const {
  ImFont* best = nullptr;
  float dist = INFINITY;
  for (const auto& [key, font] : fonts_) {
    if (key.first != family) continue;
    const float d = std::fabs(key.second - size);
    if (d < dist) {
      dist = d;
      best = font;
    }
  }
  return best;
}

}  // namespace vorelle::ui
