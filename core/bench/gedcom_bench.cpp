// GEDCOM on a real file of 11,718 people (Hasselblatt.ged, Mac Roman with CR
// line ends): reading it into records, importing it including AutoArrange,
// and writing the imported document back out. When Gramps is installed, its
// import of the same file is timed in the same run, with how many times
// longer it takes. The file comes from the corpus beside the checkout (or the
// folder named by TRESSOLIND_CORPUS); without it these are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tressolind/gedcom.h"

namespace {

std::string corpusFile(const std::string& name) {
  const char* env = std::getenv("TRESSOLIND_CORPUS");
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/') + 1);
  std::string folder = env && *env ? env : here + "../../../shared/corpus";
  return folder + "/gedcom/" + name;
}

const std::string& hasselblatt() {
  static const std::string bytes = [] {
    std::ifstream in(corpusFile("Hasselblatt.ged"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

bool haveFile(benchmark::State& state) {
  if (!hasselblatt().empty()) return true;
  state.SkipWithError("Hasselblatt.ged not found (set TRESSOLIND_CORPUS)");
  return false;
}

void BM_GedcomDecodeAndParse(benchmark::State& state) {
  if (!haveFile(state)) return;
  for (auto _ : state) {
    tressolind::GedcomTree tree = tressolind::parseGedcom(tressolind::decodeGedcom(hasselblatt()));
    benchmark::DoNotOptimize(tree.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(hasselblatt().size()));
}
BENCHMARK(BM_GedcomDecodeAndParse)->Unit(benchmark::kMillisecond);

double importSeconds(int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    tressolind::GenoDocument doc = tressolind::importGedcom(hasselblatt());
    benchmark::DoNotOptimize(doc.root().kids.size());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// What the user waits for: bytes in, a laid-out document out.
void BM_GedcomImportHasselblatt(benchmark::State& state) {
  if (!haveFile(state)) return;
  for (auto _ : state) {
    tressolind::GenoDocument doc = tressolind::importGedcom(hasselblatt());
    benchmark::DoNotOptimize(doc.root().kids.size());
  }
  state.counters["people"] = 11718;
}
BENCHMARK(BM_GedcomImportHasselblatt)->Unit(benchmark::kMillisecond);

void BM_GedcomExportHasselblatt(benchmark::State& state) {
  if (!haveFile(state)) return;
  const tressolind::GenoDocument doc = tressolind::importGedcom(hasselblatt());
  for (auto _ : state) {
    std::string text = tressolind::exportGedcom(doc);
    benchmark::DoNotOptimize(text.size());
  }
}
BENCHMARK(BM_GedcomExportHasselblatt)->Unit(benchmark::kMillisecond);

// Gramps' command-line import of the same file into a new family tree, in a
// fresh home folder so that nothing of the user's is touched.
void BM_GrampsImportHasselblatt(benchmark::State& state) {
  if (!haveFile(state)) return;
  if (std::system("command -v gramps >/dev/null 2>&1") != 0) {
    state.SkipWithError("gramps is not installed");
    return;
  }
  const double ours = importSeconds(5);
  for (auto _ : state) {
    char home[] = "/tmp/tressolind-gramps-XXXXXX";
    if (!mkdtemp(home)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    const std::string command = "HOME=" + std::string(home) + " gramps -y -C bench -i '" +
                                corpusFile("Hasselblatt.ged") + "' >/dev/null 2>&1; rm -rf '" + home + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("gramps failed");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["times_ours"] = seconds / ours;
  }
}
BENCHMARK(BM_GrampsImportHasselblatt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
