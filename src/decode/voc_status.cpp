/*
 * A plain lookup from a decode status to a short phrase. The views point at string literals, so
 * they stay valid for the whole run of the program.
 */
#include "decode/voc_status.hpp"

namespace velmext {

std::string_view voc_status_name(VocStatus status) {
  switch (status) {
    case VocStatus::decoded:
      return "decoded";
    case VocStatus::damaged_header:
      return "damaged header";
    case VocStatus::no_sound:
      return "no sound";
    case VocStatus::unsupported_codec:
      return "unsupported codec";
    case VocStatus::bad_format:
      return "bad format";
    case VocStatus::too_long:
      return "too long for a WAV file";
  }
  return "unknown";
}

}  // namespace velmext
