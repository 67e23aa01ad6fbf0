#pragma once
// The code protection of each PIC part: which configuration location holds
// it and which of its bits protect program memory, from the configuration
// word registers of the part's data sheet. A Read, Blank check or Verify of
// a protected part would compare or keep what the chip reads in place of
// its code (0s, or a scrambled word), so every PIC window reads the
// protection first and refuses (RefuseWhenProtected).
//
// A part with a row in the configuration table takes its bits from the
// row's layout; a PIC18F or dsPIC30F part without a row takes them from its
// family's layout (every part of the family keeps them in the same place);
// any other part takes them from its window's own tables where they name
// the bits (a list window's caption table, a fixed window's row layout:
// ProtectionNamedBy). A part whose bits none of them gives is refused
// before the operation starts (ProtectionNeed): its protection is unknown,
// never "none".
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "families/common/Engine.h"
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
  // The CPD bits sit in the second location (the PIC18F's CONFIG5H).
  bool dataInSecond = false;
  // Bits of the first location that guard the code against writes only
  // (the dsPIC30F's GWRP): the part still reads, and takes no write.
  uint32_t writeBits = 0;

  bool Protects(uint32_t word, uint32_t word2 = ~0u) const {
    const bool first = allProgrammed ? (word & bits) == 0 : (word & bits) != bits;
    return first || (bits2 != 0 && (word2 & bits2) != bits2);
  }
  // A write is refused under every protection: a read-protected part
  // takes a write its verify can never confirm (or ignores it), and a
  // write-protected one takes none.
  bool ProtectsWrites(uint32_t word, uint32_t word2 = ~0u) const {
    return Protects(word, word2) || (writeBits != 0 && (word & writeBits) != writeBits);
  }
  bool ProtectsData(uint32_t word, uint32_t word2 = ~0u) const {
    const uint32_t cpd = dataInSecond ? word2 : word;
    return (codeHidesData && Protects(word, word2)) || (dataBits != 0 && (cpd & dataBits) != dataBits);
  }
};


// The sentences that let a flash part's bulk erase work on a protected
// part (the profiles' worksProtected for op::Erase): each erase clears the
// protection with the memory, and the window reads the part back erased.
inline constexpr const char* kBaselineEraseClears =
    "Microchip DS41227 (PIC12F508/509, PIC16F505) and DS41207 (PIC16F54/57) programming specifications, Bulk "
    "Erase Program Memory: with the address counter on the configuration word the bulk erase erases the program "
    "memory and the configuration word, its code-protect bit with it";
inline constexpr const char* kMidrangeEraseClears =
    "Microchip DS30189 (PIC16C84), DS30262, DS39025, DS39589, DS41196, DS41191 (midrange flash) programming "
    "specifications, code protection: a protected device is erased with the bulk erase from the configuration "
    "area, which clears the code-protect (and CPD) bits with the program and data memory";
inline constexpr const char* kPic18fEraseClears =
    "Microchip DS39576 (PIC18FXX2/XX8) and DS39622 (PIC18F2XXX/4XXX) programming specifications, Bulk Erase: the "
    "chip erase clears the code-protect bits (CPn, CPB, CPD) with the code memory and the data EEPROM";
inline constexpr const char* kDsPic30EraseClears =
    "Microchip DS70102 (dsPIC30F flash programming spec.), Erasing Memory: a Chip Erase with the ERASEB "
    "command clears all code memory, data EEPROM and the code protection registers";
// The dsPIC30F's data EEPROM under GCP (the profile's worksProtected for
// the data read and write).
inline constexpr const char* kDsPic30DataUnderGcp =
    "Microchip DS70102 (dsPIC30F flash programming spec.), Configuration Bits: with the General Code "
    "Segment Code Protect (GCP) bit programmed, code memory is code-protected and cannot be read; the data EEPROM "
    "is read with READD and programmed with PROGD whatever GCP says";

// The text of a part whose code protection no layout gives, after the
// part's name (ProtectionUnknownText).
inline constexpr const char* kProtectionUnknownText = "此型号的加密位不明, 不能读写(无从判断器件是否已加密)!";
// "<part>: " and kProtectionUnknownText, the part as the device list's
// model names it (without its package or mode).
std::string ProtectionUnknownText(std::string_view model);

// The code protection of the part a device list's model names: its row's
// layout, else its family's (a PIC18F part by its code size `codeBytes`,
// the "fla=" of its line; a dsPIC30F part); nothing when neither gives it.
std::optional<CodeProtection> CodeProtectionOf(std::string_view model, uint32_t codeBytes = 0);
inline std::optional<CodeProtection> CodeProtectionOf(const family::Selection& selection) {
  return CodeProtectionOf(selection.model, uint32_t(std::max(selection.GetParam("fla="), 0)));
}
// The same, or the operation ends with ProtectionUnknownText (ErrorFlag
// 1): a part whose protection bits are unknown is never taken as
// unprotected.
CodeProtection RequireCodeProtection(const family::Selection& selection);

// The protection a window's caption table names for the configuration word
// at `location` (caption i: bit i): the bits captioned "CP", "CP0" or "CP1"
// protect the code, those captioned "CPD" or "DP" the data EEPROM (where
// none is named, the code protection is taken to hide the data EEPROM too:
// a data read of a code-protected part is refused, never taken as its
// data); nothing where the table names no code-protection bit.
std::optional<CodeProtection> ProtectionNamedBy(std::span<const char* const> captions, std::string_view location);

// The operations that read the protection before they work (a read, blank
// check, verify, erase or write of the code or the data EEPROM), and so
// need its layout.
bool ReadsProtection(family::OpId op);
// `needs` of `op` with the layout's need: where `op` reads the protection
// and `known` is false, the operation is refused before it starts with
// ProtectionUnknownText of the selection's part in the status line (Auto
// before its first step).
family::Needs ProtectionNeed(family::OpId op, bool known, const family::Selection& selection,
                             family::Needs needs = {});

// The CP0..CPn bits of CONFIG5L on a PIC18F part of `codeBytes`: one block
// of 8 KB each up to 32 KB (at least two blocks), of 16 KB each above
// (DS39564, DS39631, DS39626, DS39632 and the other PIC18F data sheets'
// CONFIG5L and memory maps).
uint32_t Pic18fBlockBits(uint32_t codeBytes);
// The index of a PIC18 configuration byte (CONFIG1L 0 .. CONFIG7H 13) or a
// dsPIC30F register (FOSC 0 .. FICD 6) by name; -1 for another name.
int ConfigIndex(std::string_view location);

// Ends the operation with family::kChipProtectedText (ErrorFlag 1, no pass)
// when `protection` says the words read protect the chip: before a Read,
// Blank check or Verify.
void RefuseWhenProtected(const CodeProtection& protection, uint32_t word, uint32_t word2 = ~0u);
// The same before a Write (every protection refuses it), before anything
// is programmed.
void RefuseWhenWriteProtected(const CodeProtection& protection, uint32_t word, uint32_t word2 = ~0u);
// The same for a read or a write of the data EEPROM.
void RefuseWhenDataProtected(const CodeProtection& protection, uint32_t word, uint32_t word2 = ~0u);
// What an engine reads the protection for: a Read, Blank check or Verify
// of the code, a Write of it, a read or write of the data EEPROM.
enum class ProtectedUse { Code, CodeWrite, Data };
void RefuseWhenProtected(const CodeProtection& protection, ProtectedUse use, uint32_t word, uint32_t word2 = ~0u);

}  // namespace pic
