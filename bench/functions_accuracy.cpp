// The own sine and log10 against MPFR on many arguments: the worst error in
// units of the last place and how often the result is the exact truncation.
//   functions_accuracy [sine arguments, default 2000000] [log10 arguments]
#include <cstdio>
#include <cstdlib>

#include "functions_oracle.h"
#include "platform/arith.h"

int main(int argc, char** argv) {
  platform::InitArithmetic();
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
  return over == 0 && overLog == 0 ? 0 : 1;
}
