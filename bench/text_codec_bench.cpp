/*
 * Measures how fast the text codec decodes, encodes and splits text of growing size. Each
 * benchmark builds its input before the timed loop, so that work is not timed, and reports
 * throughput over the bytes of that input. The arguments are line or repeat counts, not bytes,
 * each 16 times the one before, so a linear cost shows as a steady byte rate across sizes.
 */
#include <benchmark/benchmark.h>

#include "text/text_codec.h"

namespace zelkov {
namespace {

// A data file of group headers and mesh codes, `lines` lines long.
std::string DataText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text +=
        i % 50 == 0 ? "三面分布図 ｻﾝﾌﾟﾙ群\r\n" : "5339452" + std::to_string(i % 1000) + ".12\r\n";
  return text;
}

std::string Cp932Text(int lines) { return EncodeText(DataText(lines), TextEncoding::kCp932); }

void BM_DecodeCp932(benchmark::State& state) {
  const std::string bytes = Cp932Text(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeCp932)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Every fourth byte cannot be decoded: the cost must stay linear.
void BM_DecodeCp932Broken(benchmark::State& state) {
  std::string bytes;
  // In CP932, 8E 4F is 三 and B1 is ｱ; the 80 between them is the bad byte. At 1 << 20 repeats the
  // input is 4 MiB.
  for (int64_t i = 0; i < state.range(0); ++i) bytes += "\x8E\x4F\x80\xB1";
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeCp932Broken)
    ->Arg(1 << 12)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8(benchmark::State& state) {
  const std::string bytes = DataText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeUtf8)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf16(benchmark::State& state) {
  const std::string bytes =
      EncodeText(DataText(static_cast<int>(state.range(0))), TextEncoding::kUtf16Le);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(bytes));
  // Counts UTF-16 bytes, two for each digit, so the rate does not compare directly with that of
  // BM_DecodeUtf8.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeUtf16)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Every third character has no CP932 code.
void BM_EncodeCp932WithUnencodable(benchmark::State& state) {
  std::string text;
  // One repeat is 10 bytes of UTF-8 (3 + 4 + 3); the rate counts these, not the CP932 bytes
  // produced.
  for (int64_t i = 0; i < state.range(0); ++i) text += "三😀ｱ";
  for (auto _ : state) benchmark::DoNotOptimize(EncodeText(text, TextEncoding::kCp932));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncodeCp932WithUnencodable)
    ->Arg(1 << 12)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_SplitLines(benchmark::State& state) {
  const std::string text = DataText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SplitLines(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelkov
