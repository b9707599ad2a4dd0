// 20 get_project calls in one "vl mcp" session beside 20 reads of the same package with
// open_package, in the same run. Goal: the session within 1.5x of the reads (the ratio line at
// the end at 0.67 or more).

#include "ratio_reporter.h"
#include "vl_core/env.h"
#include "vl_platform/child_process.h"
#include "vl_project/package.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kCalls = 20;

const fs::path& package() {
  static const fs::path folder = [] {
    const fs::path out = fs::path(vl::env::value("TMPDIR").value_or("/tmp")) / "vl-bench-mcp" / "Bench.vorelle";
    fs::remove_all(out.parent_path());
    fs::create_directories(out.parent_path());
    fs::copy(VL_PACKAGE, out, fs::copy_options::recursive);
    return out;
  }();
  return folder;
}

class Session {
 public:
  Session() {
    vl_platform::Command command{VL_BIN, {"mcp"}};
    command.stdin_mode = command.stdout_mode = vl_platform::Stream::Pipe;
    auto child = vl_platform::ChildProcess::spawn(command);
    if (!child) std::abort();
    child_ = std::move(*child);
  }
  // One request and the line of its answer.
  void get_project() {
    const std::string line =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_project","arguments":{"project":")" +
        package().string() + "\"}}}\n";
    if (!child_.write_stdin(std::as_bytes(std::span(line.data(), line.size())))) std::abort();
    for (;;) {
      const auto end = pending_.find('\n');
      if (end != std::string::npos) {
        if (pending_.find("\"isError\":false") > end) std::abort();
        pending_.erase(0, end + 1);
        return;
      }
      std::byte chunk[65536];
      auto n = child_.read_stdout(chunk);
      if (!n || *n == 0) std::abort();
      pending_.append(reinterpret_cast<const char*>(chunk), *n);
    }
  }

 private:
  vl_platform::ChildProcess child_;
  std::string pending_;
};

void BM_GetProject_ours(benchmark::State& state) {
  Session session;
  session.get_project();  // the session opens the package once
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) session.get_project();
}
BENCHMARK(BM_GetProject_ours)->Name("get_project/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GetProject_open_package(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) {
      auto opened = vl_project::open_package(package());
      if (!opened) std::abort();
      benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_GetProject_open_package)->Name("get_project/open_package")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
