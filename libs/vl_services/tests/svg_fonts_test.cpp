// The SVG font database: faces asked for through its configuration, the weight copies of the
// Inter and Montserrat faces (fixture faces renamed with fonttools), text drawn by librsvg, and
// fontconfig's process-wide configuration left alone.
#include "vl_services/svg_fonts.h"

#include "vl_http/testing/payload.h"
#include "vl_image/png_encode.h"
#include "vl_platform/child_process.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <tuple>

namespace vl_services {
namespace {

namespace fs = std::filesystem;

// This test's own folder (the tests run side by side), with the program's cache folder in it,
// where the built-in faces go.
struct CacheFolder {
  fs::path root = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "svg-fonts");
  CacheFolder() { ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1); }
  ~CacheFolder() { ::unsetenv("XDG_CACHE_HOME"); }
};

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Copies `from` with its family names (name IDs 1 and 16) set to `family`; with a weight, also
// its weight class, and an older version (1.0) than the built-in face's.
void renamed_copy(const fs::path& from, const fs::path& to, const std::string& family, int weight = 0) {
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "src, dst, family, weight = sys.argv[1:5]\n"
      "font = TTFont(src)\n"
      "tag = family.replace(' ', '')\n"
      "for record in font['name'].names:\n"
      "    if record.nameID in (1, 16): record.string = family\n"
      "    elif record.nameID == 4: record.string = family + ' Fixture'\n"
      "    elif record.nameID == 6: record.string = tag + '-Fixture'\n"
      "if int(weight):\n"
      "    font['OS/2'].usWeightClass = int(weight)\n"
      "    font['head'].fontRevision = 1.0\n"
      "font.save(dst)\n";
  auto run = vl_platform::run_to_completion(
      vl_platform::Command{"/usr/bin/python3", {"-c", script, from.string(), to.string(), family, std::to_string(weight)},
                           vl_platform::Stream::Null, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
  ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->stderr_bytes : run.error().message());
}

// Installed fonts of the fixture: the built-in Inter under "Inter Display", and as an older
// Inter at weight 400; the built-in Montserrat under "montserrat"; named by a configuration file
// of their own.
struct Fixture {
  CacheFolder cache;
  std::vector<fs::path> builtin = builtin_font_files();
  fs::path installed = cache.root / "installed";
  fs::path config_file = cache.root / "fonts.conf";

  Fixture() {
    if (builtin.size() != 2) return;
    fs::create_directories(installed);
    renamed_copy(builtin[0], installed / "inter-display.ttf", "Inter Display");
    renamed_copy(builtin[0], installed / "inter-installed.ttf", "Inter", 400);
    renamed_copy(builtin[1], installed / "montserrat-lower.ttf", "montserrat");
    write(config_file, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + installed.string() + "</dir>\n  <cachedir>" +
                           (cache.root / "fc-cache").string() + "</cachedir>\n</fontconfig>\n");
  }
  const fs::path& inter() const { return builtin[0]; }
  const fs::path& montserrat() const { return builtin[1]; }
};

struct Face {
  std::string file;
  int weight = 0;  // OpenType scale
  std::string family;
  bool copy = false;  // a weight copy (it has no style name of its own)
  friend bool operator==(const Face&, const Face&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Face& f) {
    return os << f.family << " " << f.weight << (f.copy ? " copy " : " ") << f.file;
  }
};

// The face fontconfig picks for families at a weight, the way Pango asks for one.
Face match(FcConfig* config, std::initializer_list<const char*> families, int weight) {
  FcPattern* want = FcPatternCreate();
  for (const char* family : families) FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(want, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcConfigSubstitute(config, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* got = FcFontMatch(config, want, &result);
  Face face;
  if (got) {
    FcChar8* text = nullptr;
    if (FcPatternGetString(got, FC_FILE, 0, &text) == FcResultMatch) face.file = reinterpret_cast<char*>(text);
    if (FcPatternGetString(got, FC_FAMILY, 0, &text) == FcResultMatch) face.family = reinterpret_cast<char*>(text);
    int w = 0;
    if (FcPatternGetInteger(got, FC_WEIGHT, 0, &w) == FcResultMatch) face.weight = FcWeightToOpenType(w);
    face.copy = FcPatternGetString(got, FC_STYLE, 0, &text) != FcResultMatch;
    FcPatternDestroy(got);
  }
  FcPatternDestroy(want);
  return face;
}

// The first family a request for `generic` turns into.
std::string first_family(FcConfig* config, const char* generic) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcConfigSubstitute(config, want, FcMatchPattern);
  FcChar8* family = nullptr;
  std::string out;
  if (FcPatternGetString(want, FC_FAMILY, 0, &family) == FcResultMatch) out = reinterpret_cast<char*>(family);
  FcPatternDestroy(want);
  return out;
}

// Every face whose only family is Inter or Montserrat (the weight copies): file, family, weight.
std::set<std::tuple<std::string, std::string, int>> weight_copies(FcConfig* config) {
  std::set<std::tuple<std::string, std::string, int>> out;
  for (FcSetName set : {FcSetSystem, FcSetApplication}) {
    FcFontSet* faces = FcConfigGetFonts(config, set);
    for (int i = 0; faces && i < faces->nfont; ++i) {
      FcPattern* p = faces->fonts[i];
      FcChar8 *family = nullptr, *file = nullptr, *second = nullptr;
      int weight = 0;
      if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch ||
          FcPatternGetString(p, FC_FAMILY, 1, &second) == FcResultMatch)
        continue;
      const std::string name = reinterpret_cast<char*>(family);
      if (name != "Inter" && name != "Montserrat") continue;
      FcPatternGetString(p, FC_FILE, 0, &file);
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      out.emplace(reinterpret_cast<char*>(file), name, FcWeightToOpenType(weight));
    }
  }
  return out;
}

TEST(SvgFonts, GenericFamiliesAndWeightsAskedThroughTheConfiguration) {
  const Fixture fixture;
  ASSERT_EQ(fixture.builtin.size(), 2u) << "the built-in faces were not written";
  const auto db = SvgFonts::build({fixture.config_file, fixture.builtin});
  FcConfig* config = db->config();

  // A face of the family's own at the weight asked for comes before every copy, also before the
  // copy of a newer face.
  const Face inter_regular{(fixture.installed / "inter-installed.ttf").string(), 400, "Inter", false};
  EXPECT_EQ(match(config, {"sans-serif"}, 400), inter_regular);
  EXPECT_EQ(match(config, {"Inter"}, 400), inter_regular);
  EXPECT_EQ(match(config, {"Inter"}, 600), (Face{fixture.inter().string(), 600, "Inter", false}));
  // Between copies, the database's order: the installed face's come first.
  EXPECT_EQ(match(config, {"sans-serif"}, 800), (Face{inter_regular.file, 800, "Inter", true}));
  // fontconfig compares family names without case: at its own weight (800) the installed
  // "montserrat" face comes first, being earlier in the database than the weight copies.
  for (int weight = 400; weight <= 900; weight += 100) {
    SCOPED_TRACE(weight);
    const Face expected = weight == 800
                              ? Face{(fixture.installed / "montserrat-lower.ttf").string(), 800, "montserrat", false}
                              : Face{fixture.montserrat().string(), weight, "Montserrat", true};
    EXPECT_EQ(match(config, {"Montserrat"}, weight), expected);
  }
  // A generic family after a named one stands behind it: the named face still comes first.
  EXPECT_EQ(match(config, {"Montserrat", "sans-serif"}, 600), (Face{fixture.montserrat().string(), 600, "Montserrat", true}));
  EXPECT_EQ(match(config, {"Inter Display", "sans-serif"}, 600).file, (fixture.installed / "inter-display.ttf").string());
  EXPECT_EQ(match(config, {"Nothing Like It", "sans-serif"}, 400).family, "Inter");
  const std::pair<const char*, const char*> generics[] = {{"serif", "Times New Roman"},
                                                          {"sans-serif", "Inter"},
                                                          {"cursive", "Comic Sans MS"},
                                                          {"fantasy", "Impact"},
                                                          {"monospace", "Courier New"}};
  for (const auto& [generic, family] : generics) EXPECT_EQ(first_family(config, generic), family) << generic;
}

TEST(SvgFonts, OnlyInterAndMontserratFacesGainTheSixWeights) {
  const Fixture fixture;
  ASSERT_EQ(fixture.builtin.size(), 2u);
  const auto db = SvgFonts::build({fixture.config_file, fixture.builtin});
  std::set<std::tuple<std::string, std::string, int>> expected;
  const std::pair<fs::path, std::string> gaining[] = {{fixture.installed / "inter-installed.ttf", "Inter"},
                                                      {fixture.inter(), "Inter"},
                                                      {fixture.montserrat(), "Montserrat"}};
  for (const auto& [file, family] : gaining)
    for (int weight = 400; weight <= 900; weight += 100) expected.emplace(file.string(), family, weight);
  // "Inter Display" and "montserrat" are other families: they gain none.
  EXPECT_EQ(weight_copies(db->config()), expected);
}

// `svg` drawn by librsvg on a white 480 x 200 picture.
vl::RgbaImage draw(const std::string& svg) {
  constexpr int kWidth = 480, kHeight = 200;
  vl::RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  EXPECT_TRUE(handle) << (error ? error->message : "");
  if (!handle) return image;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, kWidth, kHeight};
  EXPECT_TRUE(rsvg_handle_render_document(handle, cr, &viewport, &error)) << (error ? error->message : "");
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto* px = data + y * stride + x * 4;  // opaque BGRA in native order
      std::uint8_t* out = image.pixels.data() + (y * kWidth + x) * 4;
      out[0] = px[2], out[1] = px[1], out[2] = px[0], out[3] = 255;
    }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  if (error) g_error_free(error);
  return image;
}

std::string svg_text(const std::string& family, int weight = 400) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"200\">"
         "<text x=\"12\" y=\"70\" font-family=\"" + family + "\" font-size=\"48\" font-weight=\"" +
         std::to_string(weight) + "\">Vorelle 2026 Qg</text>"
         "<text x=\"12\" y=\"160\" font-family=\"Montserrat\" font-size=\"48\" font-weight=\"" +
         std::to_string(weight) + "\">Montserrat</text></svg>";
}

std::size_t inked(const vl::RgbaImage& image) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) n += image.pixels[i] < 128;
  return n;
}

// Runs `f` on a thread of its own: each thread has its own default Pango font map.
template <class F>
void on_new_thread(F f) {
  std::thread(f).join();
}

TEST(SvgFonts, SansSerifTextDrawnByLibrsvgIsInter) {
  const CacheFolder cache;
  vl::RgbaImage sans, inter, plain_sans;
  on_new_thread([&] {
    fonts()->use_on_this_thread();
    sans = draw(svg_text("sans-serif"));
    inter = draw(svg_text("Inter"));
  });
  // Without the database, sans-serif is the system's face and Montserrat a substitute.
  on_new_thread([&] { plain_sans = draw(svg_text("sans-serif")); });

  vl::RgbaImage sheet{sans.width, sans.height * 3, sans.pixels};
  sheet.pixels.insert(sheet.pixels.end(), inter.pixels.begin(), inter.pixels.end());
  sheet.pixels.insert(sheet.pixels.end(), plain_sans.pixels.begin(), plain_sans.pixels.end());
  auto png = vl_image::encode_png(sheet, vl_image::kFastPng);
  ASSERT_TRUE(png);
  write(cache.root / "sans-serif-inter-plain.png", std::string(png->begin(), png->end()));

  EXPECT_GT(inked(sans), 2000u);
  EXPECT_TRUE(sans == inter) << "sans-serif and Inter drew differently";
  EXPECT_FALSE(sans == plain_sans) << "the database made no difference";
}

TEST(SvgFonts, TheProcessWideConfigurationIsLeftAlone) {
  const CacheFolder cache;
  // What the text engine and the interface look fonts up in.
  FcConfig* current = FcConfigGetCurrent();
  const Face sans_before = match(current, {"sans-serif"}, 400);
  const Face montserrat_before = match(current, {"Montserrat"}, 400);
  FcConfig* engine = FcInitLoadConfigAndFonts();
  const int engine_faces = FcConfigGetFonts(engine, FcSetSystem)->nfont;
  FcConfigDestroy(engine);

  on_new_thread([] {
    fonts()->use_on_this_thread();
    (void)draw(svg_text("sans-serif", 700));
  });

  EXPECT_EQ(FcConfigGetCurrent(), current);
  EXPECT_EQ(match(current, {"sans-serif"}, 400), sans_before);
  EXPECT_EQ(match(current, {"Montserrat"}, 400), montserrat_before);
  EXPECT_NE(montserrat_before.family, "Montserrat");
  EXPECT_EQ(FcConfigGetFonts(current, FcSetApplication), nullptr);
  engine = FcInitLoadConfigAndFonts();
  EXPECT_EQ(FcConfigGetFonts(engine, FcSetSystem)->nfont, engine_faces);
  EXPECT_EQ(FcConfigGetFonts(engine, FcSetApplication), nullptr);
  FcConfigDestroy(engine);
}

}  // namespace
}  // namespace vl_services
