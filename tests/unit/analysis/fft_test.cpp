/*
 * Compares the real-input transform with a direct sum over the defining formula, for sizes from
 * the smallest to the largest supported. The reference is computed in double precision, so its own
 * rounding is negligible beside that of the float result.
 */
#include "analysis/fft.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "case_name.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;

struct SizeCase {
  const char* name;
  std::size_t size;
};

class RealFft : public ::testing::TestWithParam<SizeCase> {};

// Against the DFT's definition, on an input with no symmetry to hide errors.
TEST_P(RealFft, MatchesTheDefinition) {
  const std::size_t n = GetParam().size;
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i * i % 101)) + (i == 1 ? 2 : 0));
  // For real input the bins above n / 2 mirror the lower ones as conjugates, so n / 2 + 1 outputs
  // hold everything: 5 for size 8.
  std::vector<std::complex<float>> out(n / 2 + 1);
  real_fft(x, out);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    std::complex<double> expected = 0;
    for (std::size_t i = 0; i < n; ++i)
      expected +=
          static_cast<double>(x[i]) *
          std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(n));
    // The tolerance grows with the size because a bin sums n terms: 0.004 for size 4, 0.512 for
    // size 512.
    EXPECT_NEAR(out[k].real(), expected.real(), 1e-3 * static_cast<double>(n)) << "bin " << k;
    EXPECT_NEAR(out[k].imag(), expected.imag(), 1e-3 * static_cast<double>(n)) << "bin " << k;
  }
}

// The direct sum costs about n * n / 2 steps, so the largest size dominates the running time.
INSTANTIATE_TEST_SUITE_P(Sizes, RealFft,
                         ::testing::Values(SizeCase{"Smallest", 4}, SizeCase{"Eight", 8},
                                           SizeCase{"Window512", 512}, SizeCase{"Window2048", 2048},
                                           SizeCase{"Largest", max_fft_size}),
                         velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext::analysis
