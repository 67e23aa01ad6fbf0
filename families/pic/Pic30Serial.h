#pragma once
// The dsPIC30F serial programming layer: the chip executes one 24-bit
// instruction per SIX frame and hands its VISI register back per REGOUT
// frame (the chip's programming guide, ICSP without the programming
// executive). Every read, write and erase is a fixed program of such
// frames, kept here as data: a Program is a list of items, each a 24-bit
// instruction (SIX), a REGOUT or a wait.
//
// Frames go out on the ports of the dsPIC images: port 1 the command
// (0 SIX, 1 REGOUT), ports 3/4/5 the payload bits 0-7/8-15/16-23, port 0
// written 1 between clearing and setting line 1 (the frame strobe). Line 3
// is set while SIX frames go out and cleared for a REGOUT, whose two reply
// bytes are VISI's low byte (OpSample3), then its high byte (OpSample4).
// The Sarn and Pelt models wait OpWaitShort after every frame.
//
// Buffer layout: the instruction at program address p (even) in bytes
// 2p .. 2p+3: low, middle, high byte and a fourth byte that reads as 0 and
// is never sent. Plain C++.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "link/Link.h"

namespace pic::pic30 {

using Program = std::vector<uint32_t>;

// Items that are not instructions.
inline constexpr uint32_t kRegOut = 0x01000000;
inline constexpr uint32_t kWait1ms = 0x02000000;
inline constexpr uint32_t kWait10ms = 0x03000000;
inline constexpr uint32_t kWaitShort = 0x04000000;

// Instructions.
inline constexpr uint32_t kNop = 0x000000;
inline constexpr uint32_t kGoto100 = 0x040100;  // GOTO 100h (its second word is a NOP)
inline constexpr uint32_t kMovW0Tblpag = 0x880190;
inline constexpr uint32_t kMovW10Nvmcon = 0x883B0A;
inline constexpr uint32_t kMovW8Nvmkey = 0x883B38;
inline constexpr uint32_t kMovW9Nvmkey = 0x883B39;
inline constexpr uint32_t kBsetWr = 0xA8E761;
inline constexpr uint32_t kBclrWr = 0xA9E761;
inline constexpr uint32_t kClrW6 = 0xEB0300;
inline constexpr uint32_t kClrW7 = 0xEB0380;
// MOV #literal, Wd.
constexpr uint32_t MovLiteral(uint32_t literal, int w) { return 0x200000 | (literal & 0xFFFF) << 4 | uint32_t(w & 15); }
// MOV Wj, VISI.
constexpr uint32_t MovToVisi(int w) { return 0x883C20 + uint32_t(w & 15); }

// NVMCON operations.
inline constexpr uint16_t kNvmRow = 0x4001;      // one row of code (32 instructions)
inline constexpr uint16_t kNvmDataRow = 0x4005;  // one row of data EEPROM (16 words)
inline constexpr uint16_t kNvmConfig = 0x4008;   // one configuration register
inline constexpr uint16_t kNvmEraseAll = 0x407F;

inline constexpr int kRowInstructions = 32;
inline constexpr uint32_t kConfigBase = 0xF80000;
inline constexpr int kConfigRegisters = 7;      // F80000h .. F8000Ch
inline constexpr uint32_t kDevId = 0xFF0000;
inline constexpr uint32_t kExecutiveMark = 0x8005BE;  // BBh here when the programming executive is present

// Queues one frame (command 0 SIX, 1 REGOUT; others only for the frame test).
void SendFrame(lnk::Link& link, int command, uint8_t b0, uint8_t b1, uint8_t b2);
// Queues a program.
void Queue(lnk::Link& link, const Program& program);

Program ExitResetVector();
// TBLPAG and W6 to program address p.
Program SetReadPointer(uint32_t p);
// Four instructions from W6 on into W0..W5 and out through VISI: 12 reply
// bytes (six packed words, low byte first).
Program ReadFourInstructions();
// Sixteen words from W6 on through VISI: 32 reply bytes.
Program ReadSixteenWords();
// One row of code (32 instructions, 128 buffer bytes) at program address p.
Program WriteRow(uint32_t p, std::span<const uint8_t> bytes);
Program EraseAll();
// The configuration registers F80000h .. F8001Eh as 16 words.
Program ReadConfig();
// The seven registers, each with its own unlock and write cycle (after
// mode entry).
Program WriteConfig(std::span<const uint16_t, kConfigRegisters> words);
// `ee` bytes of data EEPROM (ending at 7FFFFFh): the start, one block of
// 64 reply bytes per call of ReadDataBlock, the end.
uint16_t DataStart(int ee);
Program ReadDataStart(int ee);
Program ReadDataBlock();
// One data row (32 bytes) at W7, which WriteDataStart set.
Program WriteDataStart(int ee);
Program WriteDataRow(std::span<const uint8_t> bytes);
// DEVID and the revision word: 4 reply bytes.
Program ReadDeviceId();
// The word at 8005BEh: 2 reply bytes, the first BBh with the executive.
Program ReadExecutiveMark();

// Four instructions (16 buffer bytes, the fourth byte of each ignored) as
// six 16-bit words, and back from 12 reply bytes.
std::array<uint16_t, 6> PackInstructions(std::span<const uint8_t> bytes);
void UnpackInstructions(std::span<const uint8_t> reply, std::span<uint8_t> bytes);

// True when the model waits OpWaitShort after each frame (Sarn, Pelt).
bool WaitsAfterFrame(int model);

}  // namespace pic::pic30
