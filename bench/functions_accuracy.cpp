// The own sine and log10 against MPFR on many arguments: the worst error in
// units of the last place and how often the result is the exact truncation;
// then a digest of both functions' bits on arguments drawn as bits (no
// floating-point step, so the same arguments in every build): it must be
// the same in every build.
//   functions_accuracy [sine arguments, default 2000000] [log10 arguments]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "functions_oracle.h"
#include "platform/arith.h"

int main(int argc, char** argv) {
  const platform::MachineRounding rounding;
  const long sines = argc > 1 ? std::atol(argv[1]) : 2000000;
  const long logs = argc > 2 ? std::atol(argv[2]) : sines / 2;
  functions_oracle::Oracle oracle;
  functions_oracle::Arguments args(20261220);
  double worst = 0.0;
  long truncations = 0, over = 0;
  for (long i = 0; i < sines; ++i) {
    const double e = oracle.SinError(args.Sine());
    truncations += oracle.LastWasTruncation();
    over += e >= 1.0;
    if (e > worst) worst = e;
  }
  std::printf(
      "sine:  %ld arguments, worst %.6f ulp, %ld at 1 ulp or more, %.3f %% exact truncations\n",
      sines, worst, over, 100.0 * static_cast<double>(truncations) / static_cast<double>(sines));
  double worstLog = 0.0;
  long overLog = 0, truncLog = 0;
  for (long i = 0; i < logs; ++i) {
    const double e = oracle.Log10Error(args.Log10());
    truncLog += oracle.LastWasTruncation();
    overLog += e >= 1.0;
    if (e > worstLog) worstLog = e;
  }
  std::printf(
      "log10: %ld arguments, worst %.6f ulp, %ld at 1 ulp or more, %.3f %% exact truncations\n",
      logs, worstLog, overLog, 100.0 * static_cast<double>(truncLog) / static_cast<double>(logs));
  // FNV-1a over the results' ten bytes each.
  std::uint64_t digest = 0xcbf29ce484222325ull;
  auto mix = [&digest](platform::Extended v) {
    const platform::soft::X80 bits = v.Bits();
    for (int i = 0; i < 8; ++i) {
      digest = (digest ^ ((bits.mant >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
    }
    for (int i = 0; i < 2; ++i) {
      digest = (digest ^ ((bits.signExp >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
    }
  };
  std::mt19937_64 bits(20261221);
  for (long i = 0; i < sines + logs; ++i) {
    const std::uint64_t mant = bits() | std::uint64_t{1} << 63;
    const std::uint64_t pick = bits();
    if (i < sines) {
      // |x| from 2^-70 to 2^24.
      const auto exponent = static_cast<std::uint16_t>(16383 - 70 + pick % 95);
      mix(platform::Sin(platform::Extended::FromBits(
          {mant, static_cast<std::uint16_t>(exponent | (pick & 0x8000))})));
    } else {
      const auto exponent = static_cast<std::uint16_t>(1 + pick % 0x7FFE);
      mix(platform::Log10(platform::Extended::FromBits({mant, exponent})));
    }
  }
  std::printf("digest of both functions' bits: %016llx\n", static_cast<unsigned long long>(digest));
  return over == 0 && overLog == 0 ? 0 : 1;
}
