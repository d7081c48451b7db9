// An output's size and a hash of its bytes, taken as they are written: a
// fuzzer checks large outputs without holding them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmext::testing {

struct OutputDigest {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  friend bool operator==(const OutputDigest&, const OutputDigest&) = default;
};

// A running hash of a byte stream, eight bytes at a time: the same however
// the stream is cut into pieces.
class RunningDigest {
 public:
  void add(std::string_view bytes);
  void add_zeros(std::uint64_t count);
  OutputDigest digest() const;
  std::uint64_t size() const { return size_; }

 private:
  void add_byte(unsigned char byte);
  static std::uint64_t mixed(std::uint64_t hash, std::uint64_t word);

  std::uint64_t hash_ = 0xcbf29ce484222325U;
  std::uint64_t size_ = 0;
  std::array<unsigned char, 8> pending_{};
  std::size_t pending_size_ = 0;
};

// The digest of `bytes` whole.
OutputDigest digest_of(std::string_view bytes);

}  // namespace velmext::testing
