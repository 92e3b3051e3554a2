// Reading and writing documents: our XML reader and writer and the .gno
// container on synthetic documents of 1k, 10k and 100k people, next to
// libxml2 and pugixml reading the same bytes. After the runs it prints the
// ratios that matter (against the reference parsers, writing against reading,
// 100k against 10k) and the memory a parsed document takes against its text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "tressolind/container.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/synth.h"
#include "tressolind/xml.h"

// ---- allocation accounting ------------------------------------------------
// Every operator new of the program goes through here, so the bytes a parsed
// tree holds (and the most it held while being built) can be read off exactly.

namespace {
// Counting starts off, so the timed runs are not slowed by accounting; only the memory table in
// `printSummary` turns it on.
bool gCounting = false;
size_t gLive = 0;
size_t gPeak = 0;

void* countedAlloc(size_t size) {
  // A zero-byte request asks malloc for one byte, so `new` of size zero returns a usable pointer;
  // a null pointer becomes `bad_alloc`, as a throwing operator new requires.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    // Usable sizes are recorded, not requested ones, so adding here and subtracting in
    // `countedFree` use the same measure for each block.
    gLive += malloc_usable_size(p);
    if (gLive > gPeak) gPeak = gLive;
  }
  return p;
}

void countedFree(void* p) {
  if (!p) return;
  if (gCounting) {
    size_t n = malloc_usable_size(p);
    // The count is clamped at zero because a block allocated before counting began may be freed
    // while counting, which would otherwise wrap `gLive` around.
    gLive = gLive > n ? gLive - n : 0;
  }
  std::free(p);
}
}  // namespace

// Only operator new and delete are replaced; memory taken with malloc directly is not counted.
void* operator new(size_t size) { return countedAlloc(size); }
void* operator new[](size_t size) { return countedAlloc(size); }
// The nothrow forms reuse the throwing path and turn its `bad_alloc` into a null return.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
// The sized forms ignore the size given, since `countedFree` reads the usable size from the
// pointer.
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }

namespace tressolind {
namespace {

// The same document held both as XML text and as .gno container bytes.
struct Sample {
  std::string xml;
  std::string gno;
};

// Documents are built once per size and shared by every benchmark.
const Sample& sample(int people) {
  // The cache is filled on first use of a size. Each benchmark calls `sample` before its timing
  // loop, so synthesis and compression are never timed.
  static std::map<int, std::unique_ptr<Sample>> cache;
  auto& slot = cache[people];
  if (!slot) {
    slot = std::make_unique<Sample>();
    slot->xml = synthesizeDocument(people, 1).toXml();
    slot->gno = writeContainer(slot->xml, zlibDeflateRaw, LocalTime{});
  }
  return *slot;
}

void bytesProcessed(benchmark::State& state, size_t bytes) {
  // Every benchmark reports the XML size, even `ReadGno` and `WriteGno`, so their MB/s rates
  // compare directly with `Parse`.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void Synthesize(benchmark::State& state) {
  int people = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(synthesizeDocument(people, 1));
}

void Parse(benchmark::State& state) {
  const std::string& xml = sample(static_cast<int>(state.range(0))).xml;
  for (auto _ : state) benchmark::DoNotOptimize(parseXml(xml));
  bytesProcessed(state, xml.size());
}

void Serialize(benchmark::State& state) {
  const std::string& xml = sample(static_cast<int>(state.range(0))).xml;
  // The tree is parsed once, outside the loop, so only writing is timed.
  auto tree = parseXml(xml);
  for (auto _ : state) benchmark::DoNotOptimize(serializeXml(*tree));
  bytesProcessed(state, xml.size());
}

void ReadGno(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  // This measures inflating the container and then parsing the XML it yields.
  for (auto _ : state) benchmark::DoNotOptimize(parseXml(readContainer(s.gno, zlibInflateRaw)));
  bytesProcessed(state, s.xml.size());
}

void WriteGno(benchmark::State& state) {
  const std::string& xml = sample(static_cast<int>(state.range(0))).xml;
  for (auto _ : state) benchmark::DoNotOptimize(writeContainer(xml, zlibDeflateRaw, LocalTime{}));
  bytesProcessed(state, xml.size());
}

void Libxml2Parse(benchmark::State& state) {
  const std::string& xml = sample(static_cast<int>(state.range(0))).xml;
  for (auto _ : state) {
    // XML_PARSE_HUGE lifts libxml2's size limits for the 100k document, and XML_PARSE_NONET keeps
    // it off the network.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc) {
      state.SkipWithError("libxml2 refused the document");
      // The `break` ends the timing loop after the skip is recorded.
      break;
    }
    xmlFreeDoc(doc);
  }
  bytesProcessed(state, xml.size());
}

void PugixmlParse(benchmark::State& state) {
  const std::string& xml = sample(static_cast<int>(state.range(0))).xml;
  for (auto _ : state) {
    pugi::xml_document doc;
    // Whitespace text is kept, as our reader keeps it.
    pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!ok) {
      state.SkipWithError("pugixml refused the document");
      break;
    }
    benchmark::DoNotOptimize(doc.first_child());
  }
  bytesProcessed(state, xml.size());
}

// The macro supplies the text after `->`, so every benchmark runs at 1k, 10k and 100k people.
#define SIZES Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(Synthesize)->SIZES;
BENCHMARK(Parse)->SIZES;
BENCHMARK(Serialize)->SIZES;
BENCHMARK(ReadGno)->SIZES;
BENCHMARK(WriteGno)->SIZES;
BENCHMARK(Libxml2Parse)->SIZES;
BENCHMARK(PugixmlParse)->SIZES;

// Keeps the CPU seconds per iteration of every run for the summary (the
// machine may be shared, so wall time is noisier).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Keys are run names such as "Parse/10000", which `printSummary` builds in the same form.
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows, failed runs and runs with no iterations are left out; the last would
      // divide by zero.
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }
  }
};

void printSummary(const SummaryReporter& reporter) {
  // A missing run reads as 0 seconds, and `ratio` returns 0 for a zero divisor, so a skipped
  // benchmark shows 0.00x rather than infinity.
  auto time = [&](const char* name, int people) {
    auto it = reporter.seconds.find(std::string(name) + "/" + std::to_string(people));
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nSummary (higher speed ratios are better for us)\n");
  std::printf("%8s %10s %9s %12s %12s %14s\n", "people", "XML MB", "parse MB/s", "vs libxml2", "vs pugixml",
              "write/read");
  for (int people : {1000, 10000, 100000}) {
    double mb = static_cast<double>(sample(people).xml.size()) / 1e6;
    double parse = time("Parse", people);
    // The rivals' times are divided by ours, so a value above 1 means we are faster. For example,
    // 0.05 s for libxml2 against 0.02 s for us prints 2.50x. The write/read column is parse time
    // over serialize time.
    std::printf("%8d %10.2f %9.1f %11.2fx %11.2fx %13.2fx\n", people, mb, ratio(mb, parse),
                ratio(time("Libxml2Parse", people), parse), ratio(time("PugixmlParse", people), parse),
                ratio(parse, time("Serialize", people)));
  }
  // The 100k sample holds ten times the data of the 10k one, so times that scale linearly print
  // about 10.0x.
  std::printf("100k/10k time: parse %.1fx, serialize %.1fx, read .gno %.1fx, write .gno %.1fx (10x the data)\n",
              ratio(time("Parse", 100000), time("Parse", 10000)),
              ratio(time("Serialize", 100000), time("Serialize", 10000)),
              ratio(time("ReadGno", 100000), time("ReadGno", 10000)),
              ratio(time("WriteGno", 100000), time("WriteGno", 10000)));

  std::printf("\nMemory of a parsed document (operator new, usable sizes)\n");
  std::printf("%8s %10s %12s %10s %12s %10s\n", "people", "XML MB", "peak MB", "peak/XML", "kept MB", "kept/XML");
  for (int people : {1000, 10000, 100000}) {
    // `sample` runs before counting starts, so building a cached sample is never counted.
    const std::string& xml = sample(people).xml;
    gLive = gPeak = 0;
    gCounting = true;
    auto tree = parseXml(xml);
    // Both values are read before `reset`: `kept` is what the finished tree holds, and `peak` is
    // the most held at any point during parsing.
    size_t kept = gLive, peak = gPeak;
    tree.reset();
    gCounting = false;
    double mb = static_cast<double>(xml.size()) / 1e6;
    std::printf("%8d %10.2f %12.2f %9.2fx %12.2f %9.2fx\n", people, mb, static_cast<double>(peak) / 1e6,
                static_cast<double>(peak) / static_cast<double>(xml.size()), static_cast<double>(kept) / 1e6,
                static_cast<double>(kept) / static_cast<double>(xml.size()));
  }
}

}  // namespace
}  // namespace tressolind

// This replaces BENCHMARK_MAIN so that the `SummaryReporter` collects every run and the summary
// prints after all runs. Leftover unrecognized arguments end the program with exit code 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tressolind::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  tressolind::printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
