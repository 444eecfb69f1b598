// Throughput of the kanji conversions and header decoding on generated Japanese text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "lib/ruvivaz/ruvivaz.h"

namespace {

// About 8 MB of Shift-JIS: lines of kanji, kana and ASCII words, CR LF ends.
const std::string& SjisText() {
  // Built once on first use from seed 7, so every benchmark converts the same bytes. The loop
  // stops only after passing 8 MiB, so the text ends slightly over that size.
  static const std::string text = [] {
    std::mt19937 random(7);
    std::string out;
    while (out.size() < 8 * 1024 * 1024) {
      // Each line has 5 to 19 parts. A part is kanji 4 times in 10, hiragana 4 times in 10 or "
      // mail " 2 times in 10, and is repeated 1 to 4 times.
      const int parts = 5 + static_cast<int>(random() % 15);
      for (int p = 0; p < parts; ++p) {
        const unsigned kind = random() % 10;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < count; ++k) {
          if (kind < 4) {  // level-1 kanji, rows 0x30-0x4F
            const unsigned j1 = 0x30 + random() % 0x20;
            const unsigned j2 = 0x21 + random() % 0x5E;
            // JIS to Shift-JIS: j1 = 0x30 gives s1 = (0x0F >> 1) + 0x81 = 0x88. With j1 at most
            // 0x4F, s1 stays at most 0x98, so the lead bytes never reach the range that would need
            // a jump past 0x9F.
            const unsigned s1 = ((j1 - 0x21) >> 1) + 0x81;
            // For odd rows, the +1 at j2 >= 0x60 skips the byte 0x7F; for example, j2 = 0x60 gives
            // 0x80. For even rows, j2 = 0x21 gives 0x9F.
            const unsigned s2 = (j1 & 1) ? j2 + 0x1F + (j2 >= 0x60 ? 1 : 0) : j2 + 0x7E;
            out.push_back(static_cast<char>(s1));
            out.push_back(static_cast<char>(s2));
          } else if (kind < 8) {  // hiragana
            out.push_back('\x82');
            // Second bytes run from 0x9F to 0xF0.
            out.push_back(static_cast<char>(0x9F + random() % 0x52));
          } else {
            out += " mail ";
          }
        }
      }
      out += "\r\n";
    }
    return out;
  }();
  return text;
}

void Run(benchmark::State& state, const std::string& input,
         std::string (*convert)(std::string_view)) {
  for (auto _ : state) benchmark::DoNotOptimize(convert(input));
  // Counts input bytes per run, so the rate is input bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input.size()));
}

void BM_SjisToJis(benchmark::State& state) { Run(state, SjisText(), ruvivaz::SjisToJis); }
void BM_JisToSjis(benchmark::State& state) {
  // Static, so the JIS input is made once, outside any timing.
  static const std::string jis = ruvivaz::SjisToJis(SjisText());
  Run(state, jis, ruvivaz::JisToSjis);
}
void BM_SjisToEuc(benchmark::State& state) { Run(state, SjisText(), ruvivaz::SjisToEuc); }
void BM_EucToSjis(benchmark::State& state) {
  static const std::string euc = ruvivaz::SjisToEuc(SjisText());
  Run(state, euc, ruvivaz::EucToSjis);
}
void BM_Cp932ToUtf8(benchmark::State& state) { Run(state, SjisText(), ruvivaz::Cp932ToUtf8); }

// A typical subject: two ISO-2022-JP words and some text, decoded as the mail list does.
void BM_DecodeHeaderToSjis(benchmark::State& state) {
  // Every generated unit (a two-byte character, " mail " or CR LF) has an even length, so the
  // 60-byte cut never splits a character.
  const std::string jis = ruvivaz::SjisToJis(SjisText().substr(0, 60));
  const std::string value = "Re: " + ruvivaz::EncodeHeaderWords(jis) + " [office:01234]";
  for (auto _ : state) benchmark::DoNotOptimize(ruvivaz::DecodeHeaderToSjis(value));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(value.size()));
}

void BM_Base64Decode(benchmark::State& state) {
  // The Base64 text is about 4/3 of the 8 MiB input. The same `data` string is passed to every
  // decode call.
  const std::string text = ruvivaz::Base64Encode(SjisText());
  std::string data;
  for (auto _ : state) benchmark::DoNotOptimize(ruvivaz::Base64Decode(text, data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_SjisToJis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SjisToEuc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EucToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp932ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHeaderToSjis);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
