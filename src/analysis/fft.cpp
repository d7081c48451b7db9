#include "analysis/fft.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace velmext::analysis {

namespace {

constexpr std::size_t max_complex = max_fft_size / 2;
constexpr std::size_t size_count = std::bit_width(max_complex);  // sizes 1, 2, 4 .. max_complex

// Tables built once. Twiddles per butterfly span: for span h (1, 2, 4 ..),
// e^(-pi i k / h) for k below h, stored from offset h; then the split step's
// e^(-2 pi i k / max_fft_size); and for each size its bit-reversal pairs.
struct Tables {
  std::vector<float> span_cos, span_sin, split_cos, split_sin;
  std::array<std::vector<std::pair<std::uint16_t, std::uint16_t>>, size_count> swaps;

  Tables()
      : span_cos(max_complex),
        span_sin(max_complex),
        split_cos(max_fft_size / 2),
        split_sin(max_fft_size / 2) {
    for (std::size_t h = 1; h < max_complex; h <<= 1) {
      for (std::size_t k = 0; k < h; ++k) {
        const double angle = -std::numbers::pi * static_cast<double>(k) / static_cast<double>(h);
        span_cos[h + k] = static_cast<float>(std::cos(angle));
        span_sin[h + k] = static_cast<float>(std::sin(angle));
      }
    }
    for (std::size_t k = 0; k < split_cos.size(); ++k) {
      const double angle =
          -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(max_fft_size);
      split_cos[k] = static_cast<float>(std::cos(angle));
      split_sin[k] = static_cast<float>(std::sin(angle));
    }
    for (std::size_t s = 0; s < size_count; ++s) {
      const std::size_t n = std::size_t{1} << s;
      for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j |= bit;
        if (i < j) swaps[s].emplace_back(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j));
      }
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// In place on n values held as separate real and imaginary parts, n a power
// of two: iterative decimation in time, each span's butterflies in a row so
// that the loop runs over contiguous values.
void complex_fft(float* re, float* im, std::size_t n) {
  const Tables& t = tables();
  for (const auto& [i, j] : t.swaps[static_cast<std::size_t>(std::countr_zero(n))]) {
    std::swap(re[i], re[j]);
    std::swap(im[i], im[j]);
  }
  // The first two spans in one pass, their twiddles being 1 and -i.
  if (n >= 4) {
    for (std::size_t s = 0; s < n; s += 4) {
      const float r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
      const float r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
      const float r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
      const float r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
      re[s] = r0 + r2;
      im[s] = i0 + i2;
      re[s + 2] = r0 - r2;
      im[s + 2] = i0 - i2;
      // (r3 + i i3) * -i = i3 - i r3
      re[s + 1] = r1 + i3;
      im[s + 1] = i1 - r3;
      re[s + 3] = r1 - i3;
      im[s + 3] = i1 + r3;
    }
  }
  for (std::size_t h = n >= 4 ? 4 : 1; h < n; h <<= 1) {
    const float* wr = t.span_cos.data() + h;
    const float* wi = t.span_sin.data() + h;
    for (std::size_t start = 0; start < n; start += 2 * h) {
      float* ar = re + start;
      float* ai = im + start;
      float* br = re + start + h;
      float* bi = im + start + h;
      for (std::size_t k = 0; k < h; ++k) {
        const float tr = wr[k] * br[k] - wi[k] * bi[k];
        const float ti = wr[k] * bi[k] + wi[k] * br[k];
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
      }
    }
  }
}

}  // namespace

void real_fft(std::span<const float> in, std::span<std::complex<float>> out) {
  // Transforms the real input packed as n/2 complex values (even samples
  // real, odd ones imaginary) and splits the result into the spectrum of the
  // real sequence.
  const std::size_t n = in.size();
  const std::size_t h = n / 2;
  std::array<float, max_complex> re;  // scratch, filled before use
  std::array<float, max_complex> im;
  for (std::size_t i = 0; i < h; ++i) {
    re[i] = in[2 * i];
    im[i] = in[2 * i + 1];
  }
  complex_fft(re.data(), im.data(), h);
  const Tables& t = tables();
  const std::size_t stride = max_fft_size / n;
  for (std::size_t k = 0; k <= h; ++k) {
    const std::size_t a = k % h, b = (h - k) % h;
    // even = (z[a] + conj z[b]) / 2, odd = -i (z[a] - conj z[b]) / 2, out = even + e^(-2 pi i k / n) odd
    const float er = 0.5F * (re[a] + re[b]), ei = 0.5F * (im[a] - im[b]);
    const float orr = 0.5F * (im[a] + im[b]), oi = -0.5F * (re[a] - re[b]);
    const float wr = k < h ? t.split_cos[k * stride] : -1.0F;
    const float wi = k < h ? t.split_sin[k * stride] : 0.0F;
    out[k] = std::complex<float>(er + wr * orr - wi * oi, ei + wr * oi + wi * orr);
  }
}

}  // namespace velmext::analysis
