// Reaches sideways from the archive layer into the analysis.
#include "analysis/fft.hpp"
#include "decode/segment.hpp"
