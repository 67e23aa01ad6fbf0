// The command-set flash rows, all 32-pin parts with pin 1 in socket pin 5
// (Vcc on 36).
//
// From the parts' datasheets:
// - Intel 28F010 (and the bulk-erase 28F256..28F040 of its generation):
//   Vpp 12 V on pin 1; Quick-Pulse programming: 40h, the data, at least
//   10 us of programming before the next command, up to 25 pulses on a
//   byte; Quick-Erase: every byte programmed to 00h first, then 20h 20h
//   with 10 ms of erase before the A0h erase verify of each address, up to
//   1,000 erase pulses. 12 V on Vpp and on A9 (the identifier) only.
// - Intel 28F001BX-T/B: Vpp 12 V; the boot block unlocked by 12 V (VHH) on
//   OE# (socket pin 28) or RP# (pin 30 of the chip, socket 34); byte
//   program about 10 us under the write state machine; blocks erased one by
//   one (20h, D0h) and polled through the status register. 12 V on Vpp,
//   OE#, A9 and RP#.
// - SST28SF040A: 5 V only; the byte program is 10h then the data (the
//   window sent 40h, which the part does not take), 35 us; sector erase
//   (256 bytes) 20h D0h, chip erase 30h 30h in 20 ms; 12 V on A9 only (its
//   identifier).
// The TPi28f001x window checks every part against the fixed contact mask of
// the 32-pin placement (pins 6-33, 35, 36), carried here in each row.
#include "families/memory/CommandFlashRows.h"

#include "families/common/RowKit.h"

namespace memory {

namespace {

using family::Derive;

constexpr uint32_t kLow = 0xFFFFFFE0, kHigh = 0xD;  // pins 6-33, 35, 36
constexpr int8_t kVppSocket = 5, kA9Socket = 30, kOeSocket = 28, kRpSocket = 34;

// A Quick-Pulse part of `last + 1` bytes.
constexpr CommandFlashRow QuickPulse(const char* name, int32_t last, int32_t orMask, uint32_t maskLow = 0,
                                     uint32_t maskHigh = 0) {
  return {.Name = name, .LastAddress = last, .AddressOrMask = orMask, .VccPin = 36, .VppPin = kVppSocket,
          .VppLevel = 12000, .ContactMaskLow = maskLow, .ContactMaskHigh = maskHigh,
          .Algorithm = FlashAlgorithm::QuickPulse, .ProgramCommand = 0x40, .ProgramUs = 10, .MaxProgramPulses = 25,
          .ErasePulseUs = 10000, .MaxErasePulses = 1000, .HighVoltagePins = {kVppSocket, kA9Socket, 0, 0}};
}

// The 28F004BX/28F008BX/28F008SA rows: block-erase parts (their
// datasheets: 20h D0h per block, SR7 ready, the BX boot block unlocked by
// 12 V on RP#) that the window's placement cannot reach.
constexpr CommandFlashRow BlockErase(CommandFlashRow r) {
  r.Algorithm = FlashAlgorithm::BlockErase;
  return r;
}

constexpr std::array<CommandFlashRow, kPi28fRowCount> kPi28fRows = {{
    {.Name = "???"},
    QuickPulse("i28f256", 0x7FFF, int32_t(0x0FFF8000)),
    QuickPulse("i28f257", 0x7FFF, int32_t(0xFFFF8000)),
    QuickPulse("i28f512", 0xFFFF, int32_t(0xFFFF0000), 0xFFFFFFD0, 0xD),
    QuickPulse("i28f010", 0x1FFFF, int32_t(0xFFFE0000), kLow, kHigh),
    QuickPulse("i28f020", 0x3FFFF, int32_t(0xFFFC0000), kLow, kHigh),
    QuickPulse("i28f040", 0x7FFFF, int32_t(0xFFF80000)),
    {}, {}, {}, {},  // rows 7..10 are empty records
    BlockErase(QuickPulse("28f004 BX-T", 0x7FFFF, int32_t(0xFFF80000))),
    BlockErase(QuickPulse("28f004 Bx-B", 0x7FFFF, int32_t(0xFFF80000))),
    BlockErase(QuickPulse("28f008 Bx-T ", 0xFFFFF, int32_t(0xFFF00000))),
    BlockErase(QuickPulse("28f008 Bx-B ", 0xFFFFF, int32_t(0xFFF00000))),
    BlockErase(QuickPulse("28f008SA", 0xFFFFF, int32_t(0xFFF00000))),
}};

constexpr CommandFlashRow k28f001T = {
    .Name = "i28f001 BX-T ", .LastAddress = 0x1FFFF, .AddressOrMask = int32_t(0xFFFE0000), .VccPin = 36,
    .VppPin = kVppSocket, .BootVppPin = kOeSocket, .VppLevel = 12000,
    .EraseBlocks = {{{112, 1}, {4, 1}, {4, 1}, {8, 1}}}, .BootBlockFirst = 0x1E000, .BootBlockLast = 0x1FFFF,
    .ContactMaskLow = kLow, .ContactMaskHigh = kHigh, .Algorithm = FlashAlgorithm::BootBlock,
    .ProgramCommand = 0x40, .ProgramUs = 10, .HighVoltagePins = {kVppSocket, kOeSocket, kA9Socket, kRpSocket}};
constexpr CommandFlashRow k28f002T = Derive(k28f001T, [](CommandFlashRow& r) {
  r.Name = "i28f002 BC-T ";
  r.LastAddress = 0x3FFFF;
  r.AddressOrMask = int32_t(0xFFFC0000);
  r.BootVppPin = 0;
  r.EraseBlocks = {{{128, 1}, {96, 1}, {8, 1}, {8, 1}, {16, 1}}};
  r.BootBlockFirst = r.BootBlockLast = -1;
});

constexpr std::array<CommandFlashRow, kPi28f001RowCount> kPi28f001Rows = {{
    {.Name = "???", .ContactMaskLow = kLow, .ContactMaskHigh = kHigh, .Algorithm = FlashAlgorithm::BootBlock},
    k28f001T,
    Derive(k28f001T, [](CommandFlashRow& r) {
      r.Name = "i28f001 BX-B ";
      r.EraseBlocks = {{{8, 1}, {4, 1}, {4, 1}, {112, 1}}};
      r.BootBlockFirst = 0;
      r.BootBlockLast = 0x1FFF;
    }),
    k28f002T,
    Derive(k28f002T, [](CommandFlashRow& r) {
      r.Name = "i28f002 BC-B ";
      r.EraseBlocks = {{{16, 1}, {8, 1}, {8, 1}, {96, 1}, {128, 1}}};
    }),
}};

// An SST28SF/VF-type part of `last + 1` bytes.
constexpr CommandFlashRow Protected(const char* name, int32_t last, int32_t orMask, uint32_t maskLow = 0,
                                    uint32_t maskHigh = 0) {
  return {.Name = name, .LastAddress = last, .AddressOrMask = orMask, .VccPin = 36, .ContactMaskLow = maskLow,
          .ContactMaskHigh = maskHigh, .Algorithm = FlashAlgorithm::Protected, .ProgramCommand = 0x10,
          .ProgramUs = 35, .SectorEraseUs = 5000, .ChipEraseUs = 20000, .HighVoltagePins = {kA9Socket, 0, 0, 0}};
}

constexpr std::array<CommandFlashRow, kSst28vfRowCount> kSst28vfRows = {{
    {.Name = "???", .Algorithm = FlashAlgorithm::Protected},
    Protected("28f256A", 0x7FFF, int32_t(0x0FFF8000)),
    Protected("28f257A", 0x7FFF, int32_t(0xFFFF8000)),
    Protected("28f512A", 0xFFFF, int32_t(0xFFFF0000)),
    Protected("28f010A", 0x1FFFF, int32_t(0xFFFE0000), kLow, kHigh),
    Protected("28f020A", 0x3FFFF, int32_t(0xFFFC0000), kLow, kHigh),
    Protected("28f040A", 0x7FFFF, int32_t(0xFFF80000), kLow, kHigh),
}};

}  // namespace

const std::array<CommandFlashRow, kPi28fRowCount>& Pi28fRowTable() { return kPi28fRows; }
const std::array<CommandFlashRow, kPi28f001RowCount>& Pi28f001RowTable() { return kPi28f001Rows; }
const std::array<CommandFlashRow, kSst28vfRowCount>& Sst28vfRowTable() { return kSst28vfRows; }

}  // namespace memory
