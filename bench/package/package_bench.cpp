// Open and save of a package whose project has 2,000 slices, 500 zooms and 300 clips, beside the
// bare parse and print of the same files (read, parsed into values, printed back) in the same
// run, and beside the same with the printed files written out. Goal: open + save within 2x of
// the bare parse and print. Rates are per CPU second.

#include "big_project.h"
#include "ratio_reporter.h"
#include "vl_core/env.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/file_io.h"
#include "vl_project/new_items.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/tracks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vl_project;

ProjectPackage big_package(const fs::path& folder) {
  ProjectPackage package;
  package.folder = folder;
  package.meta = PackageMeta::create();
  package.project = vl_bench::big_project("bench00001");
  for (int i = 0; i < 20; ++i) package.markers.push_back(vl_json::Object{{"id", "m" + std::to_string(i)}, {"timeMs", i * 9000}});
  return package;
}

struct Fixture {
  fs::path folder;
  std::vector<fs::path> files;
  std::size_t bytes = 0;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    out.folder = fs::path(vl::env::value("TMPDIR").value_or("/tmp")) / "vl-bench-package" / "Bench.vorelle";
    fs::remove_all(out.folder);
    fs::create_directories(out.folder);
    if (!save_project(big_package(out.folder))) std::abort();
    for (const char* name : {"project.json", "meta.json", "recording-markers.json",
                             "data/last-playback-position-source-time-ms"}) {
      out.files.push_back(out.folder / name);
      out.bytes += fs::file_size(out.folder / name);
    }
    return out;
  }();
  return f;
}

void BM_OpenSave(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto package = open_package(f.folder);
    if (!package) {
      state.SkipWithError(package.error().fmt().c_str());
      break;
    }
    if (auto saved = save_project(*package); !saved) {
      state.SkipWithError(saved.error().fmt().c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_OpenSave)->Name("package/ours")->Unit(benchmark::kMillisecond);

void BM_ParsePrint(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    for (const fs::path& file : f.files) {
      auto bytes = read_file(file);
      auto v = vl_json::parse(*bytes);
      std::string out = vl_json::print_pretty(*v);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ParsePrint)->Name("package/parse_print")->Unit(benchmark::kMillisecond);

// The same, with each printed file written out (plain writes, no backup, no rename), so the
// comparison with the save also holds the cost of putting the bytes on disk.
void BM_ParsePrintWrite(benchmark::State& state) {
  const Fixture& f = fixture();
  const fs::path scratch = f.folder.parent_path() / "scratch";
  fs::create_directories(scratch);
  for (auto _ : state) {
    for (const fs::path& file : f.files) {
      auto bytes = read_file(file);
      auto v = vl_json::parse(*bytes);
      if (!write_file(scratch / file.filename(), vl_json::print_pretty(*v))) state.SkipWithError("write failed");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ParsePrintWrite)->Name("package/parse_print_write")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
