#include "platform/visible_text.hpp"

namespace velmext {

std::string make_visible(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.push_back('^');
      shown.push_back(byte == 0x7F ? '?' : static_cast<char>(byte + 0x40));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace velmext
