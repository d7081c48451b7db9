#include "analysis/entry_sampling.hpp"

namespace velmext::analysis {

std::vector<Block> spread_blocks(std::size_t length, std::size_t block_length, std::size_t max_blocks,
                                 std::size_t align) {
  std::vector<Block> blocks;
  if (length == 0 || max_blocks == 0 || block_length == 0) return blocks;
  if (length <= block_length * max_blocks) {
    blocks.push_back({0, length});
    return blocks;
  }
  // Block i starts at i / (max_blocks - 1) of the way to the last full block.
  const std::size_t last_start = length - block_length;
  blocks.reserve(max_blocks);
  for (std::size_t i = 0; i < max_blocks; ++i) {
    const std::size_t start = max_blocks == 1 ? 0 : last_start / (max_blocks - 1) * i;
    blocks.push_back({start - start % align, block_length});
  }
  return blocks;
}

}  // namespace velmext::analysis
