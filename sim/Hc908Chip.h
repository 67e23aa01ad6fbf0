#pragma once
// MC68HC908QT4 and MC68HC908JL8/JK8 microcontrollers in the socket, reached
// through their ROM monitor over one serial line, and the two FPGA images
// that talk to it ("rs232mc68hc908.bit", "rs232mc68hc908dip8.bit").
//
// Where the figures come from (the parts' public data sheets, their
// "Monitor ROM" chapters, and the application note on the QT/QY class's
// ROM-resident flash routines):
// - JL8/JK8: monitor mode is latched at the rise of RST with the monitor
//   voltage VTST on IRQ (VDD + 2.5 V up to 9.1 V; 9.1 V is also IRQ's
//   absolute maximum), the mode pin high and VDD on; the monitor is ready
//   4096 + 32 clock and 256 bus cycles after it (0.53 ms here); a byte
//   before that is missed. RST released outside monitor mode: the program
//   runs.
// - QT4 (the QY/QT data sheet): pin 4 is PTA3/RST, and "RSTEN" (CONFIG1
//   001Fh bit 0) selects its reset function; RSTEN is cleared by a
//   power-on reset only, so after one the pin is a port pin and holding it
//   low resets nothing. "Monitor mode may be entered after a power-on reset
//   (POR)": with $FFFE-$FFFF programmed, IRQ at VTST; with them erased,
//   whatever IRQ holds (the forced monitor mode, one more reset cycle
//   first). "The rising edge of the internal RST signal latches the monitor
//   mode", the end of the power-on reset's 4096 + 32 clock cycles (0.42 ms);
//   with VTST the mode pin PTA1 must be high then. "If the voltage applied
//   to the IRQ is less than VTST, the MCU will come out of reset in user
//   mode": a programmed part runs its program whenever VDD is up outside
//   that entry. "If monitor mode was entered with VTST on IRQ, then the COP
//   is disabled as long as VTST is applied to IRQ": with VTST gone and VDD
//   on, the COP resets the part after 2^18 - 2^4 cycles of the 9.8304 MHz
//   clock (26.7 ms), and it comes out of that reset in user mode. VTST is
//   the entry's condition before VDD rises: IRQ at VTST without VDD is no
//   fault here. CONFIG1 is written once after a reset (a monitor WRITE);
//   with RSTEN set, pin 4 low holds the part in reset and its rise latches
//   the mode again as the power-on reset's end does.
// - 9600 baud NRZ on the monitor line with the 9.8304 MHz clock (bus 2.4576
//   MHz). Every byte received is echoed two bit times after it; data
//   follow two bit times after the last echo of a command.
// - The eight security bytes after the reset are compared with FFF6h-FFFDh;
//   then the monitor sends a break. After a failed compare the monitor
//   still works, but every flash location reads an invalid value (00h
//   here); the QT4 sets bit 6 of RAM 80h when the bytes matched.
// - READ 4Ah, WRITE 49h, IREAD 1Ah, IWRITE 19h, READSP 0Ch, RUN 28h; IREAD
//   and IWRITE go on from the last address accessed. After a WRITE or an
//   IWRITE the monitor waits eleven bit times for a cancelling break; a
//   byte inside that time, or while the monitor sends, is missed.
// - The monitor's stack at entry: SWI and PSHH from SP = FFh, so READSP
//   gives FAh and the stacked PC is at FEh-FFh. RUN pulls H and returns
//   from the interrupt: the code at the stacked PC runs until its SWI,
//   which hands the chip back to the monitor with the same stack.
// - The QT4's ROM routines from 2800h: ERARNGE 2806h (H:X within the page,
//   or the whole array with bit 6 of CTRLBYT 88h) and PRGRNGE 2809h (H:X
//   the first address, LADDR 8Ah-8Bh the last, the data from DATA 8Ch,
//   CPUSPD 89h four times the bus clock in MHz: 10 here). A byte is
//   programmed only from the erased state: programming a byte that is not
//   FFh is a violation (strict: it keeps its value). A CPUSPD that is not
//   the bus clock's is a violation and programs nothing. The JL8's data
//   sheet documents no such routines: a call into its ROM is not modelled.
// - The JL8/JK8 FLASH is programmed and erased by code in RAM through FLCR
//   (FE08h: HVEN bit 3, MASS 2, ERASE 1, PGM 0) and FLBPR (FE09h), as the
//   data sheet's FLASH chapter gives the sequences: the mode bit, the FLBPR
//   read, a write to an address of the row (program: 32 bytes) or page
//   (erase: 64 bytes; any FLASH address for a mass erase), tNVS, HVEN, then
//   for a program tPGS before the first byte and every byte held tPROG
//   before the next one or the PGM clear, for an erase tErase (tMErase)
//   before the ERASE clear; then tNVH (tNVHL after a mass erase) before
//   HVEN is cleared, and tRCV before the FLASH is read. The figures are the
//   second-generation 68HC908 FLASH memory characteristics: tNVS 10 us,
//   tNVH 5 us, tNVHL 100 us, tPGS 5 us, tPROG 30-40 us, tErase 1 ms,
//   tMErase 4 ms, tRCV 1 us, at most 4 ms of high voltage on a row between
//   erases. Every step out of order or time short is a violation; strict,
//   the sequence then programs or erases nothing. PGM and ERASE together
//   are refused; HVEN sets only on an armed sequence. With FLBPR not FFh
//   the model protects the whole array (the range encoding of FLBPR is not
//   modelled: the window programs only a part whose FLBPR reads FFh). The
//   QT4's FLBPR is the FLASH byte at FFBEh; with it not FFh its ROM
//   routines cannot set HVEN, so PRGRNGE and ERARNGE (the mass erase as
//   well) change nothing.
//   The bus clock in monitor mode is 2.4576 MHz (the 9600 baud the monitor
//   answers at is the bus clock / 256).
// - RAM: QT4 80h-FFh; JL8 60h-15Fh.
// The code the program runs in RAM may use LDHX #, CLRH, CLRX, LDX #,
// INCX, CPX #, CLRA, LDA # / ext / ix2, STA ext / ix2, DBNZA, DBNZX, BNE,
// BEQ, BRA, JSR ext, MOV #,dir, NOP and SWI, timed by the CPU08 reference
// manual's cycle counts; anything else is a violation and the chip runs off
// (no more echoes).
//
// Pins (the data sheets' supplies; the monitor line, the mode pin the image
// holds high at the reset and the reset pin are where the images drive them):
//   QT4 DIP8: VDD 1, VSS 8, IRQ 5, monitor line PTA0 7, PTA1 6, PTA3/RST 4; seated
//     turned with pin 1 on socket 24 (pin 5 on 14), or upright from row 17.
//   JL8 DIP28 / JK8 DIP20: IRQ 1, VSS 3 / 2, VDD 7 / 5 (seated turned with pin 1
//     on socket 22); monitor line 8, mode 9, reset 10 (the image's choice).
// Images: SerSetupA n sets the bit time to n x 2.67 us (27h: 9600 baud);
// SerUartSend b sends b on the monitor line (start bit, eight bits least
// significant first, stop bit) and releases it; SerUartReceive takes the
// next byte the line brought since the last send, waiting up to 30 bit times
// for one (00h when none came, as a break reads); line 1 drives the mode
// pin, line 3 the reset. "rs232mc68hc908.bit": line 29, mode 30, reset 31.
// "rs232mc68hc908dip8.bit" serves both DIP8 seats: line 16 and 23, mode 15
// and 22, reset 27 and 20 (the line read as the two pins together). The
// line's level goes into the trace as the signal "monitor".
//
// Knobs: stuck bits; a short (over-current while VDD is on); no chip is
// simply no chip seated; wrong security bytes are a chip whose FFF6h-FFFDh
// differ from what the host sends.
// Plain C++.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/UartLine.h"

namespace sim {

struct Hc908ImagePins {
  const char* image;
  std::vector<int> line, mode, reset;  // socket pins
};
const std::vector<Hc908ImagePins>& Hc908Images();
const Hc908ImagePins* FindHc908Image(std::string_view image);
// The image's bit time of a setting.
constexpr uint64_t Hc908ImageBitNs(int setting) { return uint64_t(setting) * 2670; }
// The monitor's bit time (9600 baud).
inline constexpr uint64_t kHc908MonitorBitNs = 104167;
// The monitor receives in software, not through an SCI: its ROM polls the
// line for the start bit in a bit-test loop (5 bus cycles of 2.4576 MHz)
// and times the bit samples from there, so it sees the start within one
// loop, not within a sixteenth of a bit. At 5 % off the bit time the
// sample of bit 7 is a few microseconds from the host's edge: a coarser
// look would read the stop bit there on some bytes and not on others.
inline constexpr uint64_t kHc908MonitorPollNs = 2035;
// The monitor's receiver, as the model runs it.
inline UartDecoder Hc908MonitorReceiver() { return UartDecoder(kHc908MonitorBitNs, kHc908MonitorPollNs); }

struct Hc908Range {
  uint16_t address;
  int length;
};

struct Hc908ChipPart {
  const char* name;
  std::array<Hc908Range, 2> flash;  // the flash array
  std::array<Hc908Range, 2> image;  // the buffer's image of it: main flash, vector page
  Hc908Range ram;
  bool romRoutines;                 // ERARNGE and PRGRNGE in ROM
  bool ramFlash;                    // FLCR FE08h / FLBPR FE09h for code in RAM
  bool securityFlag;                // bit 6 of RAM 80h
  // The QT/QY class: monitor mode latched at the end of the power-on reset,
  // pin 4 a port pin until RSTEN (bit 0 of CONFIG1 at this address) is set.
  uint16_t config1;                 // 0: a dedicated RST pin, entry at its rise
  int pinCount, firstRow;
  bool turned;
  int vdd, vss, irq, line, mode, reset;  // chip pins
  const char* fpgaImage;                 // the image that reaches them
  const char* listing;
};
const std::vector<Hc908ChipPart>& Hc908ChipParts();
const Hc908ChipPart* FindHc908ChipPart(std::string_view name);

class Hc908Chip : public ChipModel, public LineDriver {
 public:
  explicit Hc908Chip(const Hc908ChipPart& part);

  const Hc908ChipPart& part() const { return part_; }
  std::vector<Memory> memories() override;

  uint8_t flash(uint16_t address) const { return space_[address]; }
  void setFlash(uint16_t address, uint8_t value) { space_[address] = value; }
  uint8_t ram(uint16_t address) const { return space_[address]; }
  bool inMonitor() const { return state_ != State::Off && state_ != State::Reset && state_ != State::User; }
  // The QT4's CONFIG1 (RSTEN in bit 0); 0 on the JL8/JK8.
  uint8_t config1() const { return config1_; }
  bool securityPassed() const { return securityOk_; }
  int entries() const { return entries_; }
  int runs() const { return runs_; }
  int bytesProgrammed() const { return programmed_; }
  int erases() const { return erases_; }
  // The block protect register: FE09h on the JL8/JK8; on the QT4 the
  // FLASH byte at FFBEh (the QY4/QT4 data sheet's memory map), which the
  // monitor reads like any other FLASH byte.
  uint8_t flbpr() const { return part_.ramFlash ? flbpr_ : space_[kQtFlbprAddress]; }
  // Knob: the block protect register (FFh: nothing protected).
  void setFlbpr(uint8_t v) { (part_.ramFlash ? flbpr_ : space_[kQtFlbprAddress]) = v; }
  // FLBPR as the part's protection (one byte; 00h protects the array).
  std::optional<Memory> protection() override {
    return Memory{"flbpr", 1, 8, [this](uint32_t) { return uint32_t(flbpr()); },
                  [this](uint32_t, uint32_t v) { setFlbpr(uint8_t(v)); }};
  }
  static constexpr uint16_t kFlcrAddress = 0xFE08, kFlbprAddress = 0xFE09, kQtFlbprAddress = 0xFFBE;
  // Bytes the monitor missed or could not take (a byte in its cancel
  // delay, while it sent, while code ran; an unknown command).
  const std::vector<std::string>& lineErrors() const { return lineErrors_; }
  const std::vector<std::string>& refusals() const { return refusals_; }
  void setShorted(bool on) { shorted_ = on; }

  // ---- LineDriver ---------------------------------------------------------------
  int drivenAt(int socketPin, uint64_t timeNs) const override;
  uint64_t changeAfter(int socketPin, uint64_t timeNs) const override;
  const LineDriver* lineDriver() const override { return this; }

 private:
  // User: out of reset outside monitor mode, the program runs.
  enum class State { Off, Reset, Security, Command, Running, Lost, User };

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

  bool isFlash(uint16_t a) const;
  bool isRam(uint16_t a) const;
  uint8_t read(uint16_t a) const;
  void write(Programmer& p, uint16_t a, uint8_t v);
  int hostLevelAt(uint64_t t) const;
  void byteIn(Programmer& p, const DecodedByte& b);
  void command(Programmer& p, uint64_t lastEchoEnd);
  void run(Programmer& p, uint64_t startNs);
  bool routine(Programmer& p, uint16_t entry, uint64_t& durationNs);
  void enterMonitor(Programmer& p, uint64_t readyNs);
  // The end of a reset at `t`, the mode latched from what IRQ, the mode pin
  // and the reset vector hold then (`irqMv`, `modeHigh`).
  void latchMode(Programmer& p, uint64_t t, int irqMv, bool modeHigh);
  // The QT4's power-on reset ending, and its COP, by the time `now`.
  void settle(Programmer& p, uint64_t now);
  bool vectorErased() const { return space_[0xFFFE] == 0xFF && space_[0xFFFF] == 0xFF; }
  void stackFrame();
  // The code's accesses at time t (FLCR, FLBPR, FLASH, RAM).
  uint8_t codeRead(Programmer& p, uint16_t a, uint64_t t);
  void codeWrite(Programmer& p, uint16_t a, uint8_t v, uint64_t t);
  void writeFlcr(Programmer& p, uint8_t v, uint64_t t);
  void writeFlash(Programmer& p, uint16_t a, uint8_t v, uint64_t t);
  void programPending(Programmer& p, uint64_t t);
  // A timing fault of the sequence: strict, it then changes nothing.
  void flashFault(Programmer& p, const std::string& text);

  // The FLASH sequence in progress (FLCR and its steps).
  struct Flash {
    enum class Step { Idle, Armed, Checked, Latched } step = Step::Idle;
    uint8_t flcr = 0;
    bool programming = false;
    bool spoiled = false;
    bool firstWrite = false;
    uint16_t latched = 0;
    uint64_t latchNs = 0, hvenNs = 0, modeOffNs = 0, readyNs = 0;
    std::optional<std::pair<uint16_t, uint8_t>> pending;  // the byte being programmed
    uint64_t pendingNs = 0;
    std::map<uint16_t, uint64_t> rowHvNs;  // high-voltage time per row since its erase
  };
  Flash flash_;
  uint8_t flbpr_ = 0xFF;
  int erases_ = 0;

  const Hc908ChipPart& part_;
  std::vector<uint8_t> space_;  // the 64K memory space (flash, RAM)
  State state_ = State::Off;
  bool powered_ = false;
  int resetLevel_ = -1;
  // The QT4: CONFIG1 and whether it was written since the reset; the end of
  // the power-on reset still to come; IRQ and the mode pin as the last
  // event left them; the COP counting since VTST left IRQ (0: not).
  uint8_t config1_ = 0;
  bool config1Written_ = false;
  bool porPending_ = false;
  uint64_t porEndNs_ = 0;
  int irqMv_ = 0;
  bool modeHigh_ = false;
  bool vtstEntry_ = false;
  uint64_t copFromNs_ = 0;
  bool securityOk_ = false;
  uint64_t readyNs_ = 0;
  uint64_t busyUntilNs_ = 0;
  uint64_t runEndNs_ = 0;
  std::vector<uint8_t> security_;
  std::vector<uint8_t> cmd_;
  uint16_t last_ = 0;
  uint16_t sp_ = 0xF9;
  uint16_t hx_ = 0;

  struct Edge {
    uint64_t t;
    int level;
  };
  std::vector<Edge> hostEdges_;  // the host's drive of the monitor line
  UartDecoder rx_ = Hc908MonitorReceiver();
  UartTransmitter tx_;

  bool shorted_ = false;
  int entries_ = 0, runs_ = 0, programmed_ = 0;
  std::vector<std::string> lineErrors_;
  std::vector<std::string> refusals_;
};

}  // namespace sim
