#pragma once
// The code protection of each PIC part: which configuration location holds
// it and which of its bits protect program memory, from the configuration
// word registers of the part's data sheet. A Read, Blank check or Verify of
// a protected part would compare or keep what the chip reads in place of
// its code (0s, or a scrambled word), so every PIC window reads the
// protection first and refuses (RefuseWhenProtected).
#include <cstdint>
#include <optional>
#include <string_view>

#include "families/common/Job.h"

namespace pic {

struct CodeProtection {
  std::string_view location;  // the configuration location's name ("2007h", "0FFFh", "CONFIG5L", "FGS")
  uint32_t bits = 0;          // its code-protection bits
  // How the bits say "protected": any of them programmed (0), the usual
  // case, or all of them programmed (the PIC17C4x processor mode: only
  // PM2:PM0 = 000 is the code-protected microcontroller).
  bool allProgrammed = false;
  // A second location whose bits also protect program memory (the PIC18F
  // boot block's CPB in CONFIG5H), empty when none.
  std::string_view location2 = {};
  uint32_t bits2 = 0;
  // The data EEPROM's protection in the first location: its CPD bits (0:
  // none), and whether the code protection hides the data EEPROM too.
  uint32_t dataBits = 0;
  bool codeHidesData = false;

  bool Protects(uint32_t word, uint32_t word2 = ~0u) const {
    const bool first = allProgrammed ? (word & bits) == 0 : (word & bits) != bits;
    return first || (bits2 != 0 && (word2 & bits2) != bits2);
  }
  bool ProtectsData(uint32_t word) const {
    return (codeHidesData && Protects(word)) || (dataBits != 0 && (word & dataBits) != dataBits);
  }
};

// The code protection of the part a device list's model names; nothing
// for a part the table does not know.
std::optional<CodeProtection> CodeProtectionOf(std::string_view model);
inline std::optional<CodeProtection> CodeProtectionOf(const family::Selection& selection) {
  return CodeProtectionOf(selection.model);
}

// Ends the operation with family::kChipProtectedText (ErrorFlag 1, no pass)
// when `protection` says the words read protect the chip.
void RefuseWhenProtected(const CodeProtection& protection, uint32_t word, uint32_t word2 = ~0u);
// The same for a read of the data EEPROM.
void RefuseWhenDataProtected(const CodeProtection& protection, uint32_t word);

}  // namespace pic
