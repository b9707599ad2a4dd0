// Parse and print throughput of our JSON layer on a long recording's input events (about 20 MB
// in the recorder's own layout), beside nlohmann::ordered_json on the same text.

#include "ratio_reporter.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_recording/input_event.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

// Pointer moves, clicks and key strokes, one compact object a line, keys in bytewise order.
const std::string& events_text() {
  // Built once, on the first call, and kept until the program ends, so every benchmark here works
  // on the same bytes through the returned reference.
  static const std::string text = [] {
    // The fixed seed gives the same coordinates on each run, which keeps runs of one build
    // comparable.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(0, 2560);
    std::string s = "[";
    double t = 1520.25;
    const char* modifiers[] = {"[]", "[\"shift\"]", "[\"command\",\"shift\"]"};
    // Size ends the loop, not a count. It is tested before an object is added, so the text passes
    // 20,000,000 bytes by at most one object, its separator and the closing bracket.
    for (std::size_t i = 0; s.size() < 20'000'000; ++i) {
      // The separator goes before each object but the first, since JSON allows no comma after the
      // last one.
      if (i) s += ",\n";
      // The clock steps before the event is printed: the first has processTimeMs 1528.583 and,
      // rounded to whole milliseconds, unixTimeMs 1714566897529.
      t += 8.333;
      char buf[320];
      // Of every 50 events one is a key stroke (i = 7, 57, 107), five are clicks (i ending in 3)
      // and 44 are moves. No index is both key and click, as 7, 57 and so on end in 7.
      if (i % 50 == 7) {
        std::snprintf(buf, sizeof buf,
                      "{\"activeModifiers\":%s,\"character\":\"a\",\"isARepeat\":false,\"keyCode\":%zu,"
                      "\"processTimeMs\":%.3f,\"type\":\"keyDown\",\"unixTimeMs\":%.0f}",
                      modifiers[i % 3], i % 120, t, 1714566896000.0 + t);
      } else {
        // The test i % 10 == 3 stands twice and must stay the same in both places, so that
        // "button" appears in mouseDown events and in no others.
        std::snprintf(buf, sizeof buf,
                      "{\"activeModifiers\":%s,%s\"cursorId\":\"arrow-%zu\",\"processTimeMs\":%.3f,"
                      "\"type\":\"%s\",\"unixTimeMs\":%.0f,\"x\":%.2f,\"y\":%.1f}",
                      modifiers[i % 3], i % 10 == 3 ? "\"button\":\"left\"," : "", i % 4, t,
                      i % 10 == 3 ? "mouseDown" : "mouseMoved", 1714566896000.0 + t, coord(rng), coord(rng));
      }
      s += buf;
    }
    s += "]";
    return s;
  }();
  return text;
}

void BM_ParseOurs(benchmark::State& state) {
  const std::string& text = events_text();
  for (auto _ : state) {
    auto v = vl_json::parse(text);
    if (!v) state.SkipWithError(v.error().text().c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseOurs)->Name("parse/ours")->Unit(benchmark::kMillisecond);

void BM_ParseNlohmann(benchmark::State& state) {
  const std::string& text = events_text();
  for (auto _ : state) {
    // Malformed text makes this parse throw, so there is no result to test as on our side.
    auto v = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseNlohmann)->Name("parse/nlohmann")->Unit(benchmark::kMillisecond);

void BM_PrintOurs(benchmark::State& state) {
  // Parsed before the loop, so the time measured is that of printing alone.
  const auto v = *vl_json::parse(events_text());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = vl_json::print_pretty(v);
    // The rate counts bytes printed, not bytes of the source: the indented output is longer than
    // the compact text it came from.
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintOurs)->Name("print/ours")->Unit(benchmark::kMillisecond);

void BM_PrintNlohmann(benchmark::State& state) {
  const auto v = nlohmann::ordered_json::parse(events_text());
  std::size_t bytes = 0;
  for (auto _ : state) {
    // An indent of 2 gives nested lines; without an argument dump would print everything on one
    // line.
    std::string out = v.dump(2);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintNlohmann)->Name("print/nlohmann")->Unit(benchmark::kMillisecond);

// The input events straight into their records, as opening a recording reads them.
void BM_ReadEventsOurs(benchmark::State& state) {
  const std::string& text = events_text();
  for (auto _ : state) {
    auto events = vl_json::read_text<std::vector<vl_recording::InputEvent>>(text);
    if (!events) state.SkipWithError(events.error().text().c_str());
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadEventsOurs)->Name("records/ours")->Unit(benchmark::kMillisecond);

void BM_ReadEventsNlohmann(benchmark::State& state) {
  const std::string& text = events_text();
  for (auto _ : state) {
    // The same records through the baseline: parse, then take each field.
    auto v = nlohmann::ordered_json::parse(text);
    std::vector<vl_recording::InputEvent> events;
    // One slot for each element of the array, so push_back never has to move the records already
    // read.
    events.reserve(v.size());
    for (const auto& e : v) {
      // A new record for each event, so that a field absent from this one can't keep the value of
      // the event before.
      vl_recording::InputEvent ev;
      // at() throws when the key is missing, which suits the four fields that every generated
      // event has: type, both times and the modifiers.
      ev.type = e.at("type").get<std::string>();
      ev.process_time_ms = e.at("processTimeMs").get<double>();
      ev.unix_time_ms = e.at("unixTimeMs").get<double>();
      // The remaining keys depend on the kind of event: a key stroke has no x, y or cursorId, and
      // a move has no button. They are looked up with find, and an absent one leaves its field as
      // constructed.
      if (auto it = e.find("x"); it != e.end()) ev.x = it->get<double>();
      if (auto it = e.find("y"); it != e.end()) ev.y = it->get<double>();
      ev.active_modifiers = e.at("activeModifiers").get<std::vector<std::string>>();
      if (auto it = e.find("cursorId"); it != e.end()) ev.cursor_id = it->get<std::string>();
      if (auto it = e.find("button"); it != e.end()) ev.button = it->get<std::string>();
      if (auto it = e.find("character"); it != e.end()) ev.character = it->get<std::string>();
      if (auto it = e.find("keyCode"); it != e.end()) ev.key_code = it->get<std::uint32_t>();
      if (auto it = e.find("isARepeat"); it != e.end()) ev.is_a_repeat = it->get<bool>();
      events.push_back(std::move(ev));
    }
    benchmark::DoNotOptimize(events);
  }
  // Source bytes again, as for our reader, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadEventsNlohmann)->Name("records/nlohmann")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
