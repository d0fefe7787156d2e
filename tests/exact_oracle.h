// The capacitor voltage of the series C-R circuit (CR = 2 ms, from 0 V) in
// closed form, worked out here apart from the program: the convolution of the
// source with the circuit's impulse response, interval by interval.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

namespace testing_support {

constexpr double kTau = 0.002, kLevel = 10.0;

inline double DcOracle(double t) { return kLevel * (1 - std::exp(-t / kTau)); }

// Under a source that is level sin(w s) on the intervals [kT, kT + tc]
// (tc = T angle / 360) and 0 V elsewhere:
// v(t) = 1/CR integral_0^t e^(-(t - s)/CR) e(s) ds, each interval's
// integral through the complex exponential.
inline double SineOracle(double periodS, double angle, double t) {
  const double w = 2 * M_PI / periodS, tc = periodS * angle / 360;
  const std::complex<double> s(1 / kTau, w);
  double sum = 0;
  for (int k = 0; k * periodS < t; ++k) {
    const double a = k * periodS, b = std::min(k * periodS + tc, t);
    if (b <= a) continue;
    const std::complex<double> part = (std::exp(s * (b - t)) - std::exp(s * (a - t))) / s;
    sum += (part * std::exp(std::complex<double>(0, w * t))).imag();
  }
  return kLevel / kTau * sum;
}

}  // namespace testing_support
