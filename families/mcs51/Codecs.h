#pragma once
// The small translations the 8051 windows share between their controls and
// the chip: check boxes to a byte and back, a hexadecimal edit to a byte,
// and the numbers a device-list line gives. Plain C++, no Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "families/common/Job.h"
#include "families/common/KeySchema.h"

namespace mcs51 {

// Check boxes that stand for bits 0 .. boxes-1 of a byte.
struct BoxCodec {
  int boxes = 8;
  bool tickedIsZero = true;  // a ticked box is a 0 bit (a programmed fuse or lock bit)
  uint8_t constant = 0xFF;   // the bits above the boxes
  bool readBack = true;      // a read of the byte ticks the boxes again

  uint8_t Mask() const { return uint8_t((1u << boxes) - 1u); }
  // The byte for the ticked boxes (bit i set: box i ticked).
  uint8_t Encode(int64_t ticked) const;
  // The boxes a byte read from the chip ticks.
  int64_t Decode(uint8_t byte) const;
};

enum class HexEditForm {
  LowByteOfNumber,  // the edit read as a hexadecimal number ("%x"), its low byte
  FirstTwoDigits,   // the first two characters as one hexadecimal byte
};

// The byte a hexadecimal edit holds; nothing when the text is not
// hexadecimal (the operation then programs nothing and fails).
std::optional<uint8_t> ParseHexEdit(std::string_view text, HexEditForm form);

// The keys of a window that takes its Vcc from "vcc=" (`fallbackMv`
// without it) within [minMv, maxMv]; the part's rating when given.
family::KeySchema VccKeys(int minMv, int maxMv, int fallbackMv,
                          std::function<family::SupplyRating(const family::Selection&)> rating = {});
// The same for a window that reads "vcc=0" as a line without the key (its
// own level), and that level: the key's value when above 0, else
// `fallbackMv`.
family::KeySchema VccKeysZeroIsDefault(int minMv, int maxMv, int fallbackMv);
int VccOfLine(const family::Selection& s, int fallbackMv);

}  // namespace mcs51
