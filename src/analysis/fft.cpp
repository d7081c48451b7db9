#include "analysis/fft.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace velmext::analysis {

namespace {

using Complex = std::complex<float>;

// e^(-2 pi i k / max_fft_size) for k below max_fft_size / 2, computed once.
const std::vector<Complex>& twiddles() {
  static const std::vector<Complex> table = [] {
    std::vector<Complex> t(max_fft_size / 2);
    for (std::size_t k = 0; k < t.size(); ++k) {
      const double angle =
          -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(max_fft_size);
      t[k] = Complex(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    }
    return t;
  }();
  return table;
}

// In place, iterative decimation in time; data.size() a power of two.
void complex_fft(std::span<Complex> data) {
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  const std::vector<Complex>& w = twiddles();
  for (std::size_t half = 1; half < n; half <<= 1) {
    const std::size_t stride = max_fft_size / (2 * half);
    for (std::size_t start = 0; start < n; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const Complex t = w[k * stride] * data[start + k + half];
        data[start + k + half] = data[start + k] - t;
        data[start + k] += t;
      }
    }
  }
}

}  // namespace

void real_fft(std::span<const float> in, std::span<std::complex<float>> out) {
  // Packs the real input as n/2 complex values, transforms them, and splits
  // the result into the spectrum of the real sequence.
  const std::size_t n = in.size();
  const std::size_t h = n / 2;
  std::array<Complex, max_fft_size / 2> packed_storage;
  const std::span<Complex> packed(packed_storage.data(), h);
  for (std::size_t i = 0; i < h; ++i) packed[i] = Complex(in[2 * i], in[2 * i + 1]);
  complex_fft(packed);
  const std::vector<Complex>& w = twiddles();
  const std::size_t stride = max_fft_size / n;
  for (std::size_t k = 0; k <= h; ++k) {
    const Complex a = packed[k % h];
    const Complex b = std::conj(packed[(h - k) % h]);
    const Complex even = 0.5F * (a + b);
    const Complex odd = Complex(0.0F, -0.5F) * (a - b);
    const Complex twiddle = k < h ? w[k * stride] : Complex(-1.0F, 0.0F);
    out[k] = even + twiddle * odd;
  }
}

}  // namespace velmext::analysis
