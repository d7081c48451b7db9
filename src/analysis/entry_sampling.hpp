// Where the analysis looks inside an entry. Long entries are not read whole:
// the analysis takes a bounded number of blocks spread evenly from the first
// byte to the last, so its cost per entry has a ceiling while every part of
// the entry (start, middle, end) still has its say.
#pragma once

#include <cstddef>
#include <vector>

namespace velmext::analysis {

struct Block {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// At most `max_blocks` blocks of `block_length` units spread evenly over
// `length` units, each starting at a multiple of `align`; a single block of
// the whole entry when that is no longer than the blocks together would be.
std::vector<Block> spread_blocks(std::size_t length, std::size_t block_length, std::size_t max_blocks,
                                 std::size_t align);

}  // namespace velmext::analysis
