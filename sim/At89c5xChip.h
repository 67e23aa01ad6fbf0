#pragma once
// Simulated Atmel 8051 parts in their parallel (12 V) programming mode, one
// model over a table of parts written from their public datasheets, not from
// any programming algorithm:
//
//   AT89C51/C52/C55, AT87F51/52   (0265G, 0313H, 0481D; modes on P2.6 P2.7
//                                  P3.6 P3.7, RDY/BSY on P3.4)
//   AT89S8252, AT89S53 (and their LS versions; 0401G, 0787E): the same mode
//                                  pins, lock bits from a 0 in P0.7..P0.5 of
//                                  one lock pulse, code and data EEPROM in one
//                                  address space (8252: 2000h-27FFh)
//   AT89S51/S52 (2487D, 1919D): modes on P2.6 P2.7 P3.3 P3.6 P3.7, 200-500 ns
//                                  PROG pulses, 50 us write cycle, a chip erase
//                                  started by a short pulse and self-timed
//                                  (500 ms), IDs at 000h/100h/200h, RDY/BSY on
//                                  P3.0, A14/A15 on P3.4/P3.5
//   AT89C51RC, AT89C55WD (1920C; 1921): the AT89S5x modes with A14 on P3.4,
//                                  erase and lock at Vcc 6.5 V, 100 us lock
//                                  pulses, lock bits readable on P0.2..P0.4
//   AT89S8253 (3286): modes on P3.3..P3.7, A14/A15 on P2.6/P2.7, 64-byte
//                                  code and 32-byte EEPROM pages, user fuses
//
// Common behaviour:
// - Programming state: Vcc up, RST high, PSEN low; the part's mode pins give
//   the mode (its table). A0-A7 on P1 (pins 1-8), A8 up on the part's pins,
//   data on P0 (pins 39..32 = D0..D7).
// - The write, lock, fuse and erase modes act while their enable is up: the
//   mode's levels with PROG low. EA must be at Vpp (11.5-12.5 V) and the
//   oscillator running when the enable rises; erase and lock also need the
//   part's programming Vcc.
// - A byte (or page) write is self-timed: RDY/BSY reads low while it runs,
//   a read of the byte being written answers the complement of its bit 7
//   (data polling); programming clears bits only. Page parts load bytes into
//   the page buffer and start the page write when no byte follows inside the
//   load window.
// - Chip erase sets code (and EEPROM) to FFh and clears the lock bits,
//   either while its enable is held (AT89C5x, 8252: at least 10 ms) or as a
//   self-timed cycle after a short pulse (AT89S5x). OTP parts have no erase.
// - Lock bits: LB1 disables further programming; LB2 also verify (reads FFh,
//   the signature too); LB3 external execution (no effect here).
// - Timing rules checked: enable widths of each operation, Vpp and Vcc kept
//   until a self-timed write or erase ends, no new write while busy, the
//   oscillator, Vpp only while Vcc is up. Each violation is logged; in
//   strict mode the operation it concerns then fails (nothing written),
//   otherwise it goes through.
// - Absolute maximum ratings: EA/Vpp at most 13.0 V, every other pin 7.0 V
//   (the socket side's over-rating scan).
// - In the socket the chip's outputs are what output() answers for (P0 in
//   the read modes, RDY/BSY), and out of reset it runs (sim/Mcs51Run.h).
//
// At89c5xChip is the plain chip on its own DIP 40 pins; At89c5xSocket seats
// it in the simulated programmer's socket, directly (DIP 40) or through the
// 44-pin adapter, whose supply contacts are socket pins 42 (Vcc) and 33
// (EA/Vpp) and whose P0.6 line comes out on socket pin 41.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

// What a combination of mode pins selects.
enum class At89Op : uint8_t {
  Off, Idle, Read, Write, Signature, Lock1, Lock2, Lock3,
  LockByData,   // lock bits from the data byte (a 0 bit programs)
  Erase,
  ReadLock,     // lock bits on P0.2..P0.4 (1 = programmed)
  ReadEeprom, WriteEeprom, WriteFuse, ReadFuse,
};

// One row of a part's mode table: the levels of its mode pins, bit i for
// modePins[i].
struct At89ModeCode {
  At89Op op = At89Op::Idle;
  uint8_t levels = 0;
};

// "LHHH" (levels of the mode pins in order) as a mode code.
constexpr At89ModeCode At89Code(At89Op op, const char* levels) {
  uint8_t bits = 0;
  for (int i = 0; levels[i] != 0; ++i)
    if (levels[i] == 'H') bits = uint8_t(bits | 1u << i);
  return {op, bits};
}

struct At89Timing {
  uint64_t progMinNs = 1000, progMaxNs = 110000;    // enable of a byte (or page byte) write
  uint64_t lockMinNs = 1000, lockMaxNs = 110000;    // enable of a lock-bit or fuse write (max 0: none)
  uint64_t eraseMinNs = 10000000, eraseMaxNs = 0;   // enable of the chip erase (max 0: none)
  uint64_t writeCycleNs = 1500000;                  // self-timed byte or page write
  uint64_t eraseCycleNs = 0;                        // self-timed erase after its pulse (0: done with the pulse)
  uint64_t pageWindowNs = 150000;                   // page parts: the page write starts this long after its last byte
};

struct At89c5xPart {
  const char* name = "";
  int size = 0;                                 // code bytes
  std::array<uint8_t, 3> signature{};
  std::array<int, 3> signatureAt{0x30, 0x31, 0x32};  // chip addresses of the signature bytes
  bool otp = false;                             // one time programmable: no erase
  std::array<int, 8> addressHigh{21, 22, 23, 24, 25, 26, 0, 0};  // DIP pins of A8..A15 (0: none)
  std::array<int, 5> modePins{27, 28, 16, 17, 0};                // mode-select pins (0: unused)
  std::array<At89ModeCode, 10> modes{};
  int busyPin = 14;                             // RDY/BSY (0: none)
  At89Timing timing{};
  int programVccMinMv = 4500, programVccMaxMv = 5500;  // Vcc of erase and lock
  int eepromSize = 0;                           // data EEPROM in a mode of its own (0: none)
  int codePage = 0, eepromPage = 0;             // page sizes (0: byte writes)
  bool fuses = false;                           // user fuse bits 0..3
  // LockByData: LB1..LB3 from data bits 0..2 (else from bits 7..5).
  bool lockBitsFromBit0 = false;
};

// ---- Mode tables (datasheet "Flash Programming Modes") ---------------------------

// P2.6 P2.7 P3.6 P3.7.
inline constexpr std::array<At89ModeCode, 10> kAt89c5xModes = {
    At89Code(At89Op::Write, "LHHH"),     At89Code(At89Op::Read, "LLHH"),  At89Code(At89Op::Signature, "LLLL"),
    At89Code(At89Op::Lock1, "HHHH"),     At89Code(At89Op::Lock2, "HHLL"), At89Code(At89Op::Lock3, "HLHL"),
    At89Code(At89Op::Erase, "HLLL")};
// The 8252 generation: the lock bits come from the data byte.
inline constexpr std::array<At89ModeCode, 10> kAt89s8252Modes = {
    At89Code(At89Op::Write, "LHHH"), At89Code(At89Op::Read, "LLHH"), At89Code(At89Op::Signature, "LLLL"),
    At89Code(At89Op::LockByData, "HLHL"), At89Code(At89Op::Erase, "HLLL")};
// P2.6 P2.7 P3.3 P3.6 P3.7 (AT89S51/52, AT89C51RC, AT89C55WD).
inline constexpr std::array<At89ModeCode, 10> kAt89s5xModes = {
    At89Code(At89Op::Write, "LHHHH"),   At89Code(At89Op::Read, "LLLHH"),  At89Code(At89Op::Signature, "LLLLL"),
    At89Code(At89Op::Lock1, "HHHHH"),   At89Code(At89Op::Lock2, "HHHLL"), At89Code(At89Op::Lock3, "HLHHL"),
    At89Code(At89Op::ReadLock, "HHLHL"), At89Code(At89Op::Erase, "HLHLL")};
// P3.3 P3.4 P3.5 P3.6 P3.7 (AT89S8253).
inline constexpr std::array<At89ModeCode, 10> kAt89s8253Modes = {
    At89Code(At89Op::Read, "LLHHH"),       At89Code(At89Op::ReadEeprom, "LLLHH"),
    At89Code(At89Op::Write, "LHHHH"),      At89Code(At89Op::WriteEeprom, "LHLHH"),
    At89Code(At89Op::Erase, "HLHLL"),      At89Code(At89Op::LockByData, "HLHHL"),
    At89Code(At89Op::WriteFuse, "LHHLH"),  At89Code(At89Op::ReadFuse, "HHHLH"),
    At89Code(At89Op::Signature, "LLHLL")};

// ---- Parts -----------------------------------------------------------------------

// A part like `base` with its own name, size and signature.
constexpr At89c5xPart Sibling(At89c5xPart base, const char* name, int size, std::array<uint8_t, 3> signature) {
  base.name = name;
  base.size = size;
  base.signature = signature;
  return base;
}
// The same part without erase (one time programmable).
constexpr At89c5xPart OneTime(At89c5xPart base, const char* name) {
  base.name = name;
  base.otp = true;
  return base;
}

inline constexpr At89c5xPart kAt89c51Part{.name = "AT89C51", .size = 0x1000, .signature = {0x1E, 0x51, 0xFF},
                                          .modes = kAt89c5xModes};
inline constexpr At89c5xPart kAt89c52Part = Sibling(kAt89c51Part, "AT89C52", 0x2000, {0x1E, 0x52, 0xFF});
// A14 on P3.0.
inline constexpr At89c5xPart kAt89c55Part{.name = "AT89C55", .size = 0x5000, .signature = {0x1E, 0x55, 0xFF},
                                          .addressHigh = {21, 22, 23, 24, 25, 26, 10, 0}, .modes = kAt89c5xModes};
// The OTP parts are modelled as their flash counterparts without erase.
inline constexpr At89c5xPart kAt87f51Part = OneTime(kAt89c51Part, "AT87F51");
inline constexpr At89c5xPart kAt87f52Part = OneTime(kAt89c52Part, "AT87F52");

// The 8252 generation: write cycle "typically less than 2.5 ms at 5 V",
// a 10 ms erase pulse. The 8252's data EEPROM follows the code at 2000h.
inline constexpr At89c5xPart kAt89s8252Part{.name = "AT89S8252", .size = 0x2800, .signature = {0x1E, 0x72, 0xFF},
                                            .modes = kAt89s8252Modes, .timing = {.writeCycleNs = 2500000}};
inline constexpr At89c5xPart kAt89s53Part = Sibling(kAt89s8252Part, "AT89S53", 0x3000, {0x1E, 0x53, 0xFF});

// AT89S51/52: every PROG pulse 200-500 ns, write cycle 50 us, the chip
// erase a self-timed 500 ms cycle after its pulse.
inline constexpr At89c5xPart kAt89s51Part{.name = "AT89S51", .size = 0x1000, .signature = {0x1E, 0x51, 0x06},
                                          .signatureAt = {0x000, 0x100, 0x200},
                                          .addressHigh = {21, 22, 23, 24, 25, 26, 14, 15},
                                          .modePins = {27, 28, 13, 16, 17}, .modes = kAt89s5xModes, .busyPin = 10,
                                          .timing = {.progMinNs = 200, .progMaxNs = 500, .lockMinNs = 200,
                                                     .lockMaxNs = 500, .eraseMinNs = 200, .eraseMaxNs = 500,
                                                     .writeCycleNs = 50000, .eraseCycleNs = 500000000}};
inline constexpr At89c5xPart kAt89s52Part = Sibling(kAt89s51Part, "AT89S52", 0x2000, {0x1E, 0x52, 0x06});

// AT89C51RC / AT89C55WD: "Write Code Data requires a 200 ns PROG pulse",
// "Write Lock Bits requires a 100 us PROG pulse", "Chip Erase requires a
// 200 ns - 500 ns PROG pulse"; erase and lock at Vcc 6.5 V; write cycle
// 50 us; A14 on P3.4. The tolerance of the 6.5 V is taken as +-0.25 V.
inline constexpr At89c5xPart kAt89c51rcPart{.name = "AT89C51RC", .size = 0x8000, .signature = {0x1E, 0x51, 0x07},
                                            .signatureAt = {0x000, 0x100, 0x200},
                                            .addressHigh = {21, 22, 23, 24, 25, 26, 14, 0},
                                            .modePins = {27, 28, 13, 16, 17}, .modes = kAt89s5xModes,
                                            .busyPin = 10,
                                            .timing = {.progMinNs = 200, .progMaxNs = 1000, .lockMinNs = 100000,
                                                       .lockMaxNs = 0, .eraseMinNs = 200, .eraseMaxNs = 500,
                                                       .writeCycleNs = 50000},
                                            .programVccMinMv = 6250, .programVccMaxMv = 6750};
inline constexpr At89c5xPart kAt89c55wdPart = Sibling(kAt89c51rcPart, "AT89C55WD", 0x5000, {0x1E, 0x55, 0xFF});

// AT89S8253: 12 KB code in 64-byte pages, 2 KB EEPROM in 32-byte pages,
// page writes of about 4 ms, user fuses; PROG pulses of at least 200 ns.
inline constexpr At89c5xPart kAt89s8253Part{.name = "AT89S8253", .size = 0x3000, .signature = {0x1E, 0x73, 0xFF},
                                            .addressHigh = {21, 22, 23, 24, 25, 26, 27, 28},
                                            .modePins = {13, 14, 15, 16, 17}, .modes = kAt89s8253Modes,
                                            .busyPin = 0,
                                            .timing = {.progMinNs = 200, .progMaxNs = 0, .lockMinNs = 200,
                                                       .lockMaxNs = 0, .eraseMinNs = 200, .eraseMaxNs = 0,
                                                       .writeCycleNs = 4000000},
                                            .eepromSize = 0x800, .codePage = 64, .eepromPage = 32, .fuses = true,
                                            .lockBitsFromBit0 = true};

// Chip pins (DIP 40 numbering).
namespace at89pin {
constexpr int kRst = 9, kP30 = 10, kP33 = 13, kBusy = 14, kP36 = 16, kP37 = 17, kXtal1 = 19, kGnd = 20;
constexpr int kP26 = 27, kP27 = 28, kPsen = 29, kProg = 30, kEa = 31, kVcc = 40;
constexpr std::array<int, 8> kAddressLow = {1, 2, 3, 4, 5, 6, 7, 8};      // A0..A7 (P1)
constexpr std::array<int, 6> kAddressHigh = {21, 22, 23, 24, 25, 26};     // A8..A13 (P2.0..P2.5)
constexpr std::array<int, 8> kData = {39, 38, 37, 36, 35, 34, 33, 32};    // D0..D7 (P0)
}  // namespace at89pin

class At89c5xChip {
 public:
  using Mode = At89Op;

  // `log`: where violations go (the socket side's log); the chip keeps its
  // own when none is given.
  explicit At89c5xChip(const At89c5xPart& part, ViolationLog* log = nullptr);
  At89c5xChip(const At89c5xChip&) = delete;
  At89c5xChip& operator=(const At89c5xChip&) = delete;

  const At89c5xPart& part() const { return part_; }

  // ---- Inputs (time in ns of the programmer's clock) ----------------------
  // Logic level on a chip pin: 1, 0, or -1 (not driven: reads as `pull`).
  void setInput(int pin, int level, uint64_t nowNs);
  void setVccMillivolts(int mV, uint64_t nowNs);
  // Voltage on EA/Vpp from the Vpp supply (0 when the supply is not on it;
  // the logic level of the pin counts then).
  void setVppMillivolts(int mV, uint64_t nowNs);
  void setClockRunning(bool on, uint64_t nowNs);

  // ---- Outputs --------------------------------------------------------------
  // The level the chip drives on `pin` now: 1/0, or -1 when it drives none.
  int output(int pin, uint64_t nowNs);
  // Whether output() answers for `pin` now (reads nothing).
  bool drives(int pin) const;

  // ---- State ----------------------------------------------------------------
  Mode mode() const;
  bool busy(uint64_t nowNs);
  // Code (and, on the 8252 generation, the data EEPROM after it).
  std::vector<uint8_t>& memory() { return memory_; }
  const std::vector<uint8_t>& memory() const { return memory_; }
  // The data EEPROM of a part that has a mode for it (empty otherwise).
  std::vector<uint8_t>& eeprom() { return eeprom_; }
  // Lock bits programmed: bit 0 = LB1, bit 1 = LB2, bit 2 = LB3.
  int lockBits() const { return lockBits_; }
  void setLockBits(int bits) { lockBits_ = bits & 7; }
  // User fuses, bits 0..3 (0 = enabled); 0Fh from the factory.
  int fuses() const { return fuses_; }
  void setFuses(int bits) { fuses_ = bits & 0x0F; }
  // Finishes what is due at `nowNs` (a self-timed write or erase).
  void settle(uint64_t nowNs);

  // Timing violations and ignored pulses, in order.
  const std::vector<std::string>& log() const { return log_->texts(); }
  void clearLogs() { log_->clear(); }
  // Strict: a timing violation makes its operation fail.
  void setStrict(bool on) { log_->setStrict(on); }
  // A self-timed write or erase never ends (RDY/BSY stays low).
  void setNeverFinishes(bool on) { hangs_ = on; }
  void setWriteCycleNs(uint64_t ns) { writeCycleNs_ = ns; }
  uint64_t writeCycleNs() const { return writeCycleNs_; }
  // Bytes written (committed), erases done and lock pulses taken, for tests.
  int writesDone() const { return writesDone_; }
  int erasesDone() const { return erasesDone_; }
  int lockWrites() const { return lockWrites_; }

  static constexpr int kVppMinMv = 11500, kVppMaxMv = 12500;
  static constexpr int kEaRatingMv = 13000, kPinRatingMv = 7000;

 private:
  enum class Cycle { None, Write, Page, Erase };

  int level(int pin) const;
  bool powered() const;
  bool programState() const;
  bool enable() const;  // program enable of the write, lock, fuse and erase modes
  int address() const;
  uint8_t dataIn() const;
  uint8_t readCode(int address);
  uint8_t readEeprom(int address);
  int eaMillivolts() const;
  void update(uint64_t nowNs);
  void rising(uint64_t nowNs);
  void falling(uint64_t nowNs);
  void note(uint64_t nowNs, const std::string& text);
  void startCycle(Cycle kind, uint64_t startNs, uint64_t lengthNs);
  void finishCycle(uint64_t nowNs);
  void supplyLost(uint64_t nowNs, const char* supply);
  bool writable(Mode m, int address, uint64_t nowNs);
  void erase();

  bool strict() const { return log_->strict(); }

  At89c5xPart part_;
  ViolationLog ownLog_;
  ViolationLog* log_;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> eeprom_;
  int lockBits_ = 0;
  int fuses_ = 0x0F;
  std::array<int8_t, 41> in_{};
  int vccMv_ = 0;
  int vppMv_ = 0;
  bool clock_ = false;
  bool hangs_ = false;
  uint64_t writeCycleNs_;

  bool enabled_ = false;       // enable level at the last update
  Mode pulseMode_ = Mode::Off; // mode latched at the rising edge
  uint64_t pulseStart_ = 0;
  bool pulseValid_ = false;    // Vpp, Vcc and clock were right at the rising edge
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;

  // The self-timed cycle that runs (or, for a page, waits for its window).
  Cycle cycle_ = Cycle::None;
  bool cycleFails_ = false;    // ... and will not program (strict violation)
  uint64_t cycleStart_ = 0, cycleEnd_ = 0;
  int busyAddress_ = 0;        // the byte of a byte write
  uint8_t busyData_ = 0xFF;
  // The page buffer: bytes loaded since the last page write, and where.
  bool pageEeprom_ = false;
  int pageBase_ = -1;
  std::vector<std::pair<int, uint8_t>> page_;
  uint64_t lastLoad_ = 0;

  int writesDone_ = 0;
  int erasesDone_ = 0;
  int lockWrites_ = 0;
};

// How the chip sits in the programmer's socket.
enum class At89c5xSeat { Dip40, Adapter44 };

// The seat: DIP 40 at pin 1, or the 44-pin adapter (contacts on socket pins
// 1 to 42, Vcc on 42, EA/Vpp on 33, P0.6 on 41).
Seat At89c5xPackage(At89c5xSeat seat);

class At89c5xSocket : public Mcs51Model {
 public:
  At89c5xSocket(const At89c5xPart& part, At89c5xSeat seat);

  At89c5xChip& chip() { return chip_; }
  At89c5xSeat placement() const { return placement_; }
  void setNeverFinishes(bool on) override;
  // "code" (and "eeprom", "lock" bits, "fuses" where the part has them).
  std::vector<Memory> memories() override;

 private:
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;

  At89c5xSeat placement_;
  At89c5xChip chip_;
};

// Seats a chip (after the socket board, so its outputs win) and returns it.
// The package is also put on the board when one is given, so the contact
// scan sees it.
class SocketBoard;
std::shared_ptr<At89c5xSocket> SeatAt89c5x(Programmer& p, const At89c5xPart& part, At89c5xSeat seat,
                                           SocketBoard* board = nullptr);

}  // namespace sim
