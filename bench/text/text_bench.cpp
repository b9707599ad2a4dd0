// A 40-word caption page at 1080p shaped and rasterised by the text engine, beside HarfBuzz
// shaping alone of the same words with the same face (the baseline). Prints the ratio.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vl_render/text/layouts.h"
#include "vl_render/text/raster.h"
#include "vl_render/text/shaping.h"

namespace {

using namespace vl_render::text;

const std::vector<std::string>& page_words() {
  static const std::vector<std::string> words = [] {
    std::istringstream text(
        "So today I want to show you how the new export settings work and why the default "
        "preset is usually the right choice for most screen recordings that you share with "
        "your team on a busy Monday morning before the weekly planning call starts again");
    std::vector<std::string> out;
    for (std::string w; text >> w && out.size() < 40;) out.push_back(w);
    return out;
  }();
  return words;
}

CaptionText caption_page() {
  CaptionText c;
  for (const std::string& w : page_words()) c.words.push_back({w, 1, 0, true, false});
  c.words[7].active = true;
  c.text_color = {1, 1, 1, 1};
  c.highlight_color = {1, 0.85f, 0.2f, 1};
  c.box_color = {0, 0, 0};
  c.box_opacity = 0.6f;
  c.size = 0.05f * 1080;
  c.max_width = 0.9f * 1920;
  c.shadow = true;
  return c;
}

// Every benchmark runs ten times; the fastest run is the one least disturbed by other work on
// a shared machine, so the ratios are taken between minima.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }
void repeated(benchmark::internal::Benchmark* b) {
  b->Repetitions(10)->ReportAggregatesOnly(true)->ComputeStatistics("min", fastest);
}

void BM_HarfBuzzShapeOnly(benchmark::State& state) {
  hb_font_t* font = font_set(FontKind::Sans).front()->font;
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    for (const std::string& word : page_words()) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, word.data(), static_cast<int>(word.size()), 0, -1);
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, &count));
    }
  }
  hb_buffer_destroy(buffer);
}
BENCHMARK(BM_HarfBuzzShapeOnly)->Apply(repeated);

// Our engine's shaping and rasterising of the caption page as the caption layout places it
// at 1080p: one line that must fit 0.9 x 1920, so it shrinks (here to about a third), every
// word rasterised into the caption's coverage. The box, shadow and colour of the caption
// are left out (BM_RenderCaptionPage has them).
void BM_ShapeAndRasterizeCaption(benchmark::State& state) {
  const auto faces = font_set(FontKind::Sans);
  const float size = 0.05f * 1080;
  const float max_width = 0.9f * 1920;
  const auto& words = page_words();
  const auto total_of = [&](const FontSet& set, const std::vector<ShapedText>& shaped) {
    float total = 0;
    for (std::size_t i = 0; i < shaped.size(); ++i) {
      total += shaped[i].width + (i > 0 ? word_gap(set, words[i - 1], words[i]) : 0);
    }
    return total;
  };
  for (auto _ : state) {
    float u = size;
    std::vector<ShapedText> shaped;
    for (const std::string& word : words) shaped.push_back(shape_text(FontSet::at(faces, u), word));
    float total = total_of(FontSet::at(faces, u), shaped);
    if (0.9f * u + total > max_width) {
      const float factor = std::max((max_width - 0.9f * u) / total, 0.2f);
      u *= factor;
      for (ShapedText& s : shaped) s = rescaled(std::move(s), factor);
      total = total_of(FontSet::at(faces, u), shaped);
    }
    const FontSet set = FontSet::at(faces, u);
    const std::size_t w = static_cast<std::size_t>(std::ceil(total + 0.9f * u));
    const std::size_t h = static_cast<std::size_t>(std::ceil(0.35f * u + 0.56f * u + u));
    std::vector<float> coverage(w * h, 0.0f);
    const float baseline = 0.28f * u + line_metrics(set).ascent;
    float x = 0.45f * u;
    for (std::size_t i = 0; i < shaped.size(); ++i) {
      if (i > 0) x += shaped[i - 1].width + word_gap(set, words[i - 1], words[i]);
      rasterize_shaped(set, shaped[i], x, baseline, coverage, w, h);
    }
    benchmark::DoNotOptimize(coverage.data());
  }
}
BENCHMARK(BM_ShapeAndRasterizeCaption)->Apply(repeated);

// The same words at the full caption size of a 1080p output, wrapped into lines 0.9 x 1920
// wide instead of shrunk: every glyph three times as tall, nine times the coverage.
void BM_ShapeAndRasterizePage(benchmark::State& state) {
  const float size = 0.05f * 1080;
  const float line_width = 0.9f * 1920;
  const FontSet set = FontSet::at(font_set(FontKind::Sans), size);
  const float space = space_width(set);
  const float ascent = line_metrics(set).ascent;
  const std::size_t w = static_cast<std::size_t>(line_width);
  const std::size_t h = static_cast<std::size_t>(6 * 1.12f * size);
  for (auto _ : state) {
    std::vector<float> coverage(w * h, 0.0f);
    float x = 0, top = 0;
    for (const std::string& word : page_words()) {
      const ShapedText shaped = shape_text(set, word);
      if (x > 0 && x + shaped.width > line_width) {
        x = 0;
        top += 1.12f * size;
      }
      rasterize_shaped(set, shaped, x, top + ascent, coverage, w, h);
      x += shaped.width + space;
    }
    benchmark::DoNotOptimize(coverage.data());
  }
}
BENCHMARK(BM_ShapeAndRasterizePage)->Apply(repeated);

// The whole caption entry point with box, shadow and an active word (shrinks to one line).
void BM_RenderCaptionPage(benchmark::State& state) {
  const CaptionText page = caption_page();
  for (auto _ : state) benchmark::DoNotOptimize(render_caption(page));
}
BENCHMARK(BM_RenderCaptionPage)->Apply(repeated);

// Keeps the fastest time of every benchmark, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto base = reporter.seconds.find("BM_HarfBuzzShapeOnly");
  for (const char* name :
       {"BM_ShapeAndRasterizeCaption", "BM_ShapeAndRasterizePage", "BM_RenderCaptionPage"}) {
    const auto ours = reporter.seconds.find(name);
    if (base == reporter.seconds.end() || ours == reporter.seconds.end()) continue;
    std::printf("%s / BM_HarfBuzzShapeOnly (fastest runs): %.2fx\n", name, ours->second / base->second);
  }
  std::printf("goal: shaping and rasterising the caption page under 3x HarfBuzz shaping alone\n");
  benchmark::Shutdown();
  return 0;
}
