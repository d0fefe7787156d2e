// The long differential run of the machine's arithmetic: the x87 against
// the integer implementation on tens of millions of operands per operation.
//   arith_differential [cases per operation, default 20000000] [seed]
// Uses every core; prints the counts and exits 1 on any mismatch.
#include "arith_differential.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
#if defined(__x86_64__)
  const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  // The machine is shared: at most 8 threads.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<arith_differential::Result> results(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    const std::uint64_t share = total / threads + (t < total % threads ? 1 : 0);
    workers.emplace_back([&results, t, share, seed] {
      results[t] = arith_differential::Run(seed * 1000003 + t, share);
    });
  }
  for (std::thread& w : workers) w.join();
  std::uint64_t bad = 0;
  for (int op = 0; op < arith_differential::kOpCount; ++op) {
    std::uint64_t cases = 0, mismatches = 0;
    for (const auto& r : results) {
      cases += r.cases[op];
      mismatches += r.mismatches[op];
    }
    bad += mismatches;
    std::printf("%-12s %12llu cases %8llu mismatches\n", arith_differential::OpName(op),
                static_cast<unsigned long long>(cases),
                static_cast<unsigned long long>(mismatches));
  }
  for (const auto& r : results) {
    if (!r.firstMismatch.empty()) {
      std::printf("%s", r.firstMismatch.c_str());
      break;
    }
  }
  return bad == 0 ? 0 : 1;
#else
  (void)argc;
  (void)argv;
  std::printf("arith_differential: needs an x86-64 machine (the x87 is the reference)\n");
  return 0;
#endif
}
