#include "decode/voc_decoder.hpp"

namespace velmext {

VocSummary summarize_voc(std::span<const std::byte> entry) {
  VocSummary summary;
  const std::optional<std::size_t> first_block = voc_first_block(entry);
  if (!first_block) return summary;
  VocWalker walker(entry, *first_block);
  bool stated = false;
  while (const std::optional<VocStep> step = walker.next()) {
    if (step->fault != VocStatus::decoded) {
      summary.status = step->fault;
      summary.codec = step->codec;
      return summary;
    }
    if (step->states_format && !stated) {
      stated = true;
      summary.format = step->format;
      summary.codec = step->codec;
    }
    const std::uint64_t size = step->segment.size;
    if (size == 0) continue;
    if (step->format != summary.format) summary.mixed = true;
    if (size > max_wave_data_size - summary.data_size) {
      summary.status = VocStatus::too_long;
      return summary;
    }
    summary.data_size += size;
    summary.seconds += static_cast<double>(size) / static_cast<double>(byte_rate_of(step->format));
  }
  summary.status = stated ? VocStatus::decoded : VocStatus::no_sound;
  return summary;
}

VocSegments::VocSegments(std::span<const std::byte> entry, const VocSummary& summary) {
  if (summary.status != VocStatus::decoded) return;
  if (const std::optional<std::size_t> first_block = voc_first_block(entry))
    walker_.emplace(entry, *first_block);
}

std::optional<Segment> VocSegments::next() {
  while (walker_) {
    const std::optional<VocStep> step = walker_->next();
    if (!step) break;
    if (step->segment.size > 0) return step->segment;
  }
  walker_.reset();
  return std::nullopt;
}

}  // namespace velmext
