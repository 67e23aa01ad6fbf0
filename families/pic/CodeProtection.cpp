// The PIC parts' code-protection bits.
#include "families/pic/CodeProtection.h"

#include <algorithm>
#include <cctype>

#include "families/common/Operation.h"
#include "proto/PartConfigs.h"

namespace pic {

namespace {

using namespace proto::parts;

// The parts that share a configuration layout share its protection bits.
struct ByLayout {
  const proto::ConfigLocation* layout;
  CodeProtection protection;
};

constexpr CodeProtection Word(std::string_view location, uint32_t bits) { return {.location = location, .bits = bits}; }
// A 2007h whose CPD bits protect the data EEPROM.
constexpr CodeProtection WithCpd(uint32_t bits, uint32_t cpd) {
  return {.location = "2007h", .bits = bits, .dataBits = cpd};
}

// A dsPIC30F's FGS (DS70102, configuration registers): GCP (bit 1) makes
// the code memory unreadable (the data EEPROM stays readable), GWRP (bit
// 0) write-protects the general segment; the chip erase clears both.
constexpr CodeProtection kDsPic30fFgs = {.location = "FGS", .bits = 0x0002, .writeBits = 0x0001};

const ByLayout kByLayout[] = {
    // CP (4), which hides the data EEPROM too (DS30445, code protection).
    {kPic16c84Config, {.location = "2007h", .bits = 0x0010, .codeHidesData = true}},
    // CP (13-4), which hides the data EEPROM too.
    {kPic16f84Config, {.location = "2007h", .bits = 0x3FF0, .codeHidesData = true}},
    {kPic16f87xConfig, WithCpd(0x3030, 0x0100)},  // CP1:CP0 (13-12, 5-4), CPD (8)
    {kPic16f628Config, WithCpd(0x3C00, 0x0100)},  // CP1:CP0 (13-10), CPD (8)
    {kPic16f7xConfig, Word("2007h", 0x0010)},    // CP (4)
    {kPic16c71Config, Word("2007h", 0x0010)},    // CP (4)
    {kPic16c6xConfig, Word("2007h", 0x0030)},    // CP1:CP0 (5-4)
    {kPic16c6xAConfig, Word("2007h", 0x3F30)},   // CP1:CP0 (13-8, 5-4)
    {kPic16f87xAConfig, WithCpd(0x2000, 0x0100)},  // CP (13), CPD (8)
    {kPic16f62xAConfig, WithCpd(0x2000, 0x0100)},  // CP (13), CPD (8)
    {kPic12f6x5Config, WithCpd(0x0080, 0x0100)},   // CP (7), CPD (8)
    {kPic12f683Config, WithCpd(0x0040, 0x0080)},   // CP (6), CPD (7)
    {kPic16f7x7Config, Word("2007h", 0x2000)},     // CONFIG1 CP (13)
    {kPic16f88Config, WithCpd(0x2000, 0x0100)},    // CONFIG1 CP (13), CPD (8)
    {kPic16f88xConfig, WithCpd(0x0040, 0x0080)},   // CONFIG1 CP (6), CPD (7)
    {kPic12x508Config, Word("0FFFh", 0x0008)},   // CP (3)
    {kPic16c505Config, Word("0FFFh", 0x0FD0)},   // CP (11-6, 4): _CP_ON clears them all
    {kPic16x5xConfig, Word("0FFFh", 0x0008)},    // CP (3)
    {kPic16x5xCConfig, Word("0FFFh", 0x0FF8)},   // CP (11-3)
    {kPic16c58Config, Word("0FFFh", 0x0008)},    // CP (3), in both revisions
    {kPic16f636Config, WithCpd(0x0040, 0x0080)}, // CP (6), CPD (7)
    {kPic16f91xConfig, WithCpd(0x0040, 0x0080)}, // CP (6), CPD (7)
    {kPic16f506Config, Word("0FFFh", 0x0010)},   // CP (4)
    // The processor mode (DS30412): only PM2:PM0 (bits 15, 6, 4) = 000 is
    // the code-protected microcontroller; the PIC17C42 has no PM2, and
    // PM1:PM0 = 00 is its protected mode.
    {kPic17c4xConfig, {.location = "FE00h", .bits = 0x8050, .allProgrammed = true}},
    {kPic17c42Config, {.location = "FE00h", .bits = 0x0050, .allProgrammed = true}},
    {kPic18cxx2.data(), Word("CONFIG1L", 0xFF)},  // CP1:CP0, four times
    {kDsPic30f2010.data(), kDsPic30fFgs},
    {kDsPic30f4013.data(), kDsPic30fFgs},
};

// The PIC18F code protection: CPn in CONFIG5L, CPB in CONFIG5H, and CPD
// there where the part has a data EEPROM.
constexpr CodeProtection Pic18f(uint32_t blocks, uint32_t cpd) {
  return {.location = "CONFIG5L", .bits = blocks, .location2 = "CONFIG5H", .bits2 = 0x40, .dataBits = cpd,
          .dataInSecond = true};
}

bool StartsWith(std::string_view model, std::string_view prefix) {
  if (model.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(model[i])) != prefix[i]) return false;
  return true;
}

std::optional<CodeProtection> OfRow(const proto::PartConfig& row, std::string_view model) {
  // PIC12F510 and PIC16F505 share the word's implemented bits, not its
  // layout: the PIC16F505 has three oscillator bits, so CP is bit 4 there
  // (DS41236), bit 3 on the PIC12F510 (DS41268).
  if (row.locations.data() == kPic12f510Config)
    return Word("0FFFh", proto::SamePartName(model, "PIC16F505") ? 0x0010 : 0x0008);
  for (const ByLayout& b : kByLayout)
    if (row.locations.data() == b.layout) return b.protection;
  // The PIC18F parts: CP0-CP3 in CONFIG5L (the blocks the part has), the
  // boot block's CPB (CONFIG5H bit 6) and the data EEPROM's CPD (bit 7).
  if (const proto::ConfigLocation* cp = row.Find("CONFIG5L"); cp && cp->implemented != 0) {
    const proto::ConfigLocation* h = row.Find("CONFIG5H");
    return Pic18f(cp->implemented, h ? h->implemented & 0x80 : 0);
  }
  return std::nullopt;
}

}  // namespace

std::optional<CodeProtection> CodeProtectionOf(std::string_view model, uint32_t codeBytes) {
  if (const proto::PartConfig* row = proto::FindPartConfig(model); row && !row->locations.empty())
    return OfRow(*row, model);
  // The families whose parts keep their protection in one place: a
  // dsPIC30F's GCP is bit 1 of FGS (DS70102, configuration registers);
  // a PIC18F's CPn are the low bits of CONFIG5L, one a block, CPB and CPD
  // bits 6 and 7 of CONFIG5H (every PIC18F data sheet's CONFIG5L/5H). The
  // PIC18C parts differ (CONFIG1L) and have rows.
  // The PIC18F..J parts keep their configuration at the end of program
  // memory, not at 300000h: no rule of theirs here.
  if (StartsWith(model, "DSPIC30F")) return kDsPic30fFgs;
  const bool pic18f = StartsWith(model, "PIC18F") || StartsWith(model, "PIC18LF");
  const bool jSeries = model.find_first_of("Jj", 6) < model.find_first_of("*( ");
  if (pic18f && !jSeries && codeBytes != 0) return Pic18f(Pic18fBlockBits(codeBytes), 0x80);
  return std::nullopt;
}

std::string ProtectionUnknownText(std::string_view model) {
  size_t n = 0;
  while (n < model.size() && model[n] != '*' && model[n] != '(' && model[n] != ' ') ++n;
  return std::string(model.substr(0, n)) + ": " + kProtectionUnknownText;
}

CodeProtection RequireCodeProtection(const family::Selection& selection) {
  if (auto cp = CodeProtectionOf(selection)) return *cp;
  throw family::OperationFailed(ProtectionUnknownText(selection.model));
}

std::optional<CodeProtection> ProtectionNamedBy(std::span<const char* const> captions, std::string_view location) {
  CodeProtection cp{.location = location};
  for (size_t bit = 0; bit < captions.size() && bit < 32; ++bit) {
    if (!captions[bit]) continue;
    const std::string_view name = captions[bit];
    if (name == "CP" || name == "CP0" || name == "CP1") cp.bits |= 1u << bit;
    if (name == "CPD" || name == "DP") cp.dataBits |= 1u << bit;
  }
  if (cp.bits == 0) return std::nullopt;
  cp.codeHidesData = cp.dataBits == 0;
  return cp;
}

bool ReadsProtection(family::OpId op) {
  namespace op_ = family::op;
  return op == op_::Read || op == op_::Blank || op == op_::Verify || op == op_::Erase || op == op_::Write ||
         op == op_::ReadData || op == op_::WriteData;
}

family::Needs ProtectionNeed(family::OpId op, bool known, const family::Selection& selection,
                             family::Needs needs) {
  if (!known && ReadsProtection(op)) needs.refusal = ProtectionUnknownText(selection.model);
  return needs;
}

uint32_t Pic18fBlockBits(uint32_t codeBytes) {
  const uint32_t block = codeBytes <= 0x8000 ? 0x2000 : 0x4000;
  const uint32_t blocks = std::clamp<uint32_t>((codeBytes + block - 1) / block, 2, 8);
  return (1u << blocks) - 1;
}

int ConfigIndex(std::string_view location) {
  for (size_t i = 0; i < pic_detail::kPic18Names.size(); ++i)
    if (pic_detail::kPic18Names[i] == location) return int(i);
  for (size_t i = 0; i < pic_detail::kPic30Names.size(); ++i)
    if (pic_detail::kPic30Names[i] == location) return int(i);
  return -1;
}

void RefuseWhenDataProtected(const CodeProtection& protection, uint32_t word, uint32_t word2) {
  if (protection.ProtectsData(word, word2)) throw family::OperationFailed(family::kChipProtectedText);
}

void RefuseWhenProtected(const CodeProtection& protection, uint32_t word, uint32_t word2) {
  if (protection.Protects(word, word2)) throw family::OperationFailed(family::kChipProtectedText);
}

void RefuseWhenWriteProtected(const CodeProtection& protection, uint32_t word, uint32_t word2) {
  if (protection.ProtectsWrites(word, word2)) throw family::OperationFailed(family::kChipProtectedText);
}

void RefuseWhenProtected(const CodeProtection& protection, ProtectedUse use, uint32_t word, uint32_t word2) {
  switch (use) {
    case ProtectedUse::Code: RefuseWhenProtected(protection, word, word2); return;
    case ProtectedUse::CodeWrite: RefuseWhenWriteProtected(protection, word, word2); return;
    case ProtectedUse::Data: RefuseWhenDataProtected(protection, word, word2); return;
  }
}

}  // namespace pic
