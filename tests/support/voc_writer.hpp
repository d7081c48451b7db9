// Creative Voice File entries for tests and fuzzing: built block by block,
// damaged ones included, and their decoded data read back as a caller of
// the decoder writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "decode/voc_decoder.hpp"

namespace velmext::testing {

class VocWriter {
 public:
  // The usual 26-byte header: signature, 0x1A, first block at 26, version
  // 1.10 and its check word.
  VocWriter() : VocWriter(0x1A, 26) {}
  // A header with another end-of-text byte or first-block offset; the
  // blocks still follow at byte 26.
  VocWriter(unsigned char end_of_text, std::uint16_t first_block);

  VocWriter& sound(std::uint8_t time_constant, std::uint8_t codec, std::string_view samples);  // type 1
  VocWriter& continuation(std::string_view samples);                                           // type 2
  VocWriter& silence(std::uint16_t stored_length, std::uint8_t time_constant);                 // type 3
  VocWriter& marker(std::uint16_t id);                                                         // type 4
  VocWriter& text(std::string_view words);                                                     // type 5
  VocWriter& repeat_start(std::uint16_t count);                                                // type 6
  VocWriter& repeat_end();                                                                     // type 7
  VocWriter& extended(std::uint16_t time_constant, std::uint8_t codec, std::uint8_t mode);     // type 8
  VocWriter& new_sound(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels, std::uint16_t codec,
                       std::string_view samples);  // type 9
  VocWriter& terminator();
  // Any block; its length field may claim more than the payload given.
  VocWriter& block(std::uint8_t type, std::string_view payload,
                   std::optional<std::uint32_t> stated_length = {});
  VocWriter& append(std::string_view bytes);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Fields as a Creative Voice File stores them: little-endian.
std::string le_bytes(std::uint32_t value, int width);

std::span<const std::byte> byte_view(std::string_view bytes);

// The decoded entry's data: each segment rendered in pieces of at most
// `piece` bytes, so that pieces start inside segments and inside 16-bit
// samples.
std::string decoded_data(std::string_view entry, const VocSummary& summary, std::size_t piece = 4096);

// An entry's bytes handed out only as the decoder asks for them: each view
// in a buffer of its own, which the next read spoils, so that a view kept
// too long shows; the largest read is noted.
class StingyBytes final : public VocBytes {
 public:
  explicit StingyBytes(std::string_view entry) : entry_(entry) {}
  std::uint64_t size() const override { return entry_.size(); }
  std::span<const std::byte> at(std::uint64_t offset, std::size_t count) override;
  std::size_t largest_read() const { return largest_read_; }

 private:
  std::string_view entry_;
  std::string held_;
  std::size_t largest_read_ = 0;
};

// The summary and the decoded data read through StingyBytes, in pieces of
// at most `piece` bytes.
struct SparingDecode {
  VocSummary summary;
  std::string data;
  std::size_t largest_read = 0;
};
SparingDecode decode_sparingly(std::string_view entry, std::size_t piece);

}  // namespace velmext::testing

namespace velmext {

// Shows a status by its name in test output.
void PrintTo(VocStatus status, std::ostream* out);

}  // namespace velmext
