/*
 * Hashes a byte stream in eight-byte words cut at fixed stream positions, so the same bytes give
 * the same digest however the calls split them. A word left incomplete by one call waits in the
 * pending buffer until later bytes fill it.
 */
#include "output_digest.hpp"

#include <cstring>

namespace velmext::testing {

std::uint64_t RunningDigest::mixed(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x100000001b3U;
  return hash ^ (hash >> 29);
}

void RunningDigest::add_byte(unsigned char byte) {
  pending_[pending_size_++] = byte;
  if (pending_size_ == pending_.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, pending_.data(), sizeof word);
    hash_ = mixed(hash_, word);
    pending_size_ = 0;
  }
}

void RunningDigest::add(std::string_view bytes) {
  size_ += bytes.size();
  // Completes the waiting word first; taking whole words straight from the input before that would
  // shift every later word boundary.
  while (pending_size_ != 0 && !bytes.empty()) {
    add_byte(static_cast<unsigned char>(bytes.front()));
    bytes.remove_prefix(1);
  }
  for (; bytes.size() >= sizeof(std::uint64_t); bytes.remove_prefix(sizeof(std::uint64_t))) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data(), sizeof word);
    hash_ = mixed(hash_, word);
  }
  for (const char c : bytes) add_byte(static_cast<unsigned char>(c));
}

void RunningDigest::add_zeros(std::uint64_t count) {
  size_ += count;
  for (; pending_size_ != 0 && count != 0; --count) add_byte(0);
  // A zero word still changes the hash through the multiplication and shift, so it cannot be
  // skipped.
  for (; count >= sizeof(std::uint64_t); count -= sizeof(std::uint64_t)) hash_ = mixed(hash_, 0);
  for (; count != 0; --count) add_byte(0);
}

OutputDigest RunningDigest::digest() const {
  std::uint64_t hash = hash_;
  if (pending_size_ != 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, pending_.data(), pending_size_);
    hash = mixed(hash, word);
  }
  // The tail was padded with zeros in a local copy, so adding may continue; mixing in the size
  // tells one zero byte from two.
  return {size_, mixed(hash, size_)};
}

OutputDigest digest_of(std::string_view bytes) {
  RunningDigest digest;
  digest.add(bytes);
  return digest.digest();
}

}  // namespace velmext::testing
