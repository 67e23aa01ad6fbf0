#pragma once
// Pin sequences the Atmel parallel windows share: the base programming
// state, the mode pins of their datasheets' "Flash Programming Modes"
// tables, and the short pulses. Plain C++.
#include "families/mcs51/ParallelTables.h"
#include "proto/Commands.h"

namespace mcs51::atmel {

using namespace seq;

// RST high, PSEN low, ALE/PROG high, EA high.
inline Sequence BaseLevels() { return {High(pin::kRst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa)}; }

// P2.6, P2.7, P3.6, P3.7 (the AT89C5x and 8252 mode pins).
inline Sequence Mode4(int p26, int p27, int p36, int p37) {
  return Levels({{pin::kP26, p26}, {pin::kP27, p27}, {pin::kP36, p36}, {pin::kP37, p37}});
}
// P2.6, P2.7, P3.3, P3.6, P3.7 (the AT89S5x and WD mode pins).
inline Sequence Mode5(int p26, int p27, int p33, int p36, int p37) {
  return Levels({{pin::kP26, p26}, {pin::kP27, p27}, {pin::kP33, p33}, {pin::kP36, p36}, {pin::kP37, p37}});
}

// The lock-bit read of the parts that have one (AT89S51/S52: 2487D,
// 1919D; AT89C51RC: 1920C; AT89C55WD), their "Flash Programming Modes"
// "Read Lock Bits": P2.6 H, P2.7 H, P3.3 L, P3.6 H, P3.7 L at 5 V, LB1,
// LB2, LB3 on P0.2, P0.3, P0.4, a programmed bit reading 1. LB2 disables
// verify (lock mode 3), LB3 adds to it (mode 4). The texts are the WD
// window's; a window without its "Read lock" button clears `shown`.
inline LockRead LockBitRead() {
  return LockRead{.enter = Join({{Bus(7)}, Mode5(1, 1, 0, 1, 0)}),
                  .mask = 0x1C,
                  .readLocked = 0x18,
                  // Every lock mode starts with lock bit 1, which stops
                  // further programming; a bit read without it is no state
                  // the datasheets give, and is refused all the same.
                  .writeLocked = 0x1C,
                  .lockedBlank = "加了密的器件!",
                  .eraseFailed = "擦除失败!需要重新操作。",
                  .lockFailed = "加密失败!",
                  .shown = "Lock= %02x"};
}
// What the lock read shows after each lock-mode item's pulses: LB1; LB1
// and LB2; all three.
inline constexpr uint8_t kLockBitsOfItem[3] = {0x04, 0x0C, 0x1C};

// A PROG pulse as short as the programmer makes it (one command step):
// inside the 200-500 ns of the AT89S5x and WD datasheets. Kept in one
// packet so that no transfer pause stretches it.
inline Sequence ShortProgPulse() { return {Together(4), Low(pin::kProg), High(pin::kProg)}; }
// A PROG pulse of n x 10 us (n >= 1), kept in one packet.
inline Sequence ProgPulse10us(int n) {
  return {Together(4 + n), Low(pin::kProg), Wait(OpWait10us, n), High(pin::kProg)};
}

// One lock byte of the 8252 generation (AT89S8252, AT89S53): a 0 in P0.7,
// P0.6, P0.5 programs LB1, LB2, LB3 under one 50 us PROG pulse with P2.6
// high, P2.7 low, P3.6 high, P3.7 low; Vpp held 5 ms (past the write cycle,
// "typically less than 2.5 ms") after it.
inline Sequence DataLockPulse(uint8_t byte) {
  return Join({{PutConstant(BusDataOut, byte), Wait(OpWait10us)},
               Mode4(1, 0, 1, 0),
               {Vpp(), OverCurrent(), Wait(OpWait1ms)},
               ProgPulse10us(5),
               {Wait(OpWait1ms, 5), VppOff()}});
}

}  // namespace mcs51::atmel
