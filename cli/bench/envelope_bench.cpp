// Encrypted files natively (OpenSSL), not a test: the key derivation
// (PBKDF2-HMAC-SHA-256, 600,000 rounds) and, apart from it, sealing and opening
// a 10 MB document with an already derived key.
#include <benchmark/benchmark.h>

#include <string>

#include "../envelope.h"

using namespace tressolind::cli;

namespace {

// A fixed salt and IV make every run seal the same bytes; the array lengths come from envelope.h.
const unsigned char kSalt[kSaltLength] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const unsigned char kIv[kIvLength] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// Deterministic pseudo-random content from a linear congruential step seeded with 7, keeping the
// top byte of the 32-bit state for each character; unsigned overflow wraps.
std::string document(size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 7;
  for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  return bytes;
}

// Times only the PBKDF2 derivation; DoNotOptimize keeps the key from being optimised away.
void DeriveKey(benchmark::State& state) {
  unsigned char key[32];
  for (auto _ : state) {
    deriveEnvelopeKey("benchmark password", kSalt, key);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(DeriveKey)->Unit(benchmark::kMillisecond);

void Seal10MB(benchmark::State& state) {
  unsigned char key[32];
  deriveEnvelopeKey("benchmark password", kSalt, key);
  // 10 << 20 is 10,485,760 bytes, made once outside the timed loop.
  const std::string plain = document(10 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(sealEnvelope(plain, key, kSalt, kIv));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(Seal10MB)->Unit(benchmark::kMillisecond);

void Open10MB(benchmark::State& state) {
  unsigned char key[32];
  deriveEnvelopeKey("benchmark password", kSalt, key);
  // Sealed once beforehand, so each iteration times only the tag check and decryption.
  const std::string sealed = sealEnvelope(document(10 << 20), key, kSalt, kIv);
  for (auto _ : state) {
    Secret plain;
    if (!openEnvelope(sealed, key, plain)) state.SkipWithError("the envelope did not open");
    benchmark::DoNotOptimize(plain.str().data());
  }
  // The throughput counts the envelope's size, which is the plaintext plus the 43-byte header and
  // the 16-byte tag: 10,485,819 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sealed.size()));
}
BENCHMARK(Open10MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
