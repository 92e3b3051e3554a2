// Cost of measuring and wrapping captions: every redraw and every AutoArrange
// measures each person's name and years.
#include <benchmark/benchmark.h>

#include <string>

#include "tressolind/text_metrics.h"

namespace {

std::string longName(int words) {
  std::string name;
  for (int i = 0; i < words; ++i) name += i % 3 == 0 ? "Anna-Maria " : i % 3 == 1 ? "Smith " : "Ren\xC3\xA9 ";
  return name;
}

void BM_TextWidth(benchmark::State& state) {
  const std::string text = longName(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::textWidth(std::string_view(text), 11));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextWidth)->Arg(1)->Arg(4)->Arg(64);

// A name wrapped under a medium symbol with the usual three-line limit; long
// names force the widening passes.
void BM_WrapName(benchmark::State& state) {
  const std::string text = longName(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::wrapText(std::string_view(text), 11, 32, 3, true));
}
BENCHMARK(BM_WrapName)->Arg(1)->Arg(4)->Arg(64);

// Label text: no line limit, one pass.
void BM_WrapBoxText(benchmark::State& state) {
  const std::string text = longName(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::wrapText(std::string_view(text), 11, 200, 0, false));
}
BENCHMARK(BM_WrapBoxText)->Arg(64)->Arg(1024);

void BM_LabelExtents(benchmark::State& state) {
  tressolind::LabelInfo label{7, 8, "Anna-Maria Smith", 3, "12 Mar 1950", "2001"};
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::labelExtents(label));
}
BENCHMARK(BM_LabelExtents);

}  // namespace

BENCHMARK_MAIN();
