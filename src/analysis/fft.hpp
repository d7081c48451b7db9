// A small radix-2 FFT for the format analysis: real input of a power-of-two
// size up to max_fft_size, as the analysis needs it for spectra and
// autocorrelations of short windows.
#pragma once

#include <complex>
#include <cstddef>
#include <span>

namespace velmext::analysis {

inline constexpr std::size_t max_fft_size = 4096;

// The first size / 2 + 1 bins of the DFT of `in` (sum of in[n] e^(-2 pi i k n / size)).
// in.size() is a power of two from 4 to max_fft_size; out holds in.size() / 2 + 1 values.
void real_fft(std::span<const float> in, std::span<std::complex<float>> out);

}  // namespace velmext::analysis
