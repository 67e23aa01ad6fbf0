#pragma once
// The midrange (14-bit) ICSP engine every 14-bit PIC window drives its chip
// with. A window is a profile over it: which command form it sends (plain
// codes or the F0h form), in which order it powers the chip into
// programming mode, how it writes a program word and a data-EEPROM byte,
// its bulk-erase sequences, how often it flushes and how many words it reads
// per reply. The chip, not the PC, times everything: waits are queued
// commands the programmer executes between the frames.
//
// Frames (PIC images):
//   IcspCommand 31h cmd, IcspReadWord 32h cmd (two reply bytes: bits 0-7,
//   then bits 8-13 in the low six bits), IcspCommandData 33h cmd lo hi with
//   lo = (d shl 1) and FFh, hi = (d shr 7) and FFh (start bit 0 in bit 0, the
//   word in bits 1-14), IcspStart 34h; FpgaIcspMode (register 14h) := 84h at
//   each entry, right after the Vpp pin and before the first frame.
// After each entry the chip's address counter is 0; Load Configuration
// moves it to 2000h (IDs 2000h-2003h, device ID 2006h, configuration
// 2007h). Nothing here loads an address: to start again at 0 the caller
// leaves and enters again.
//
// Plain C++ over a link (link/Link.h): nothing here reaches for the
// program's link or its result flag.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "families/common/Job.h"
#include "families/pic/SupplyPins.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace pic {

// Chip commands by their plain codes.
namespace cmd {
constexpr uint8_t LoadConfiguration = 0x00;
constexpr uint8_t BulkSetup1 = 0x01;      // the old bulk-erase pair 01h, 07h
constexpr uint8_t LoadProgram = 0x02;
constexpr uint8_t LoadData = 0x03;
constexpr uint8_t ReadProgram = 0x04;
constexpr uint8_t ReadData = 0x05;
constexpr uint8_t Increment = 0x06;
constexpr uint8_t BulkSetup2 = 0x07;
constexpr uint8_t BeginEraseProgram = 0x08;
constexpr uint8_t BulkEraseProgram = 0x09;
constexpr uint8_t BulkEraseData = 0x0B;
constexpr uint8_t EndProgramming = 0x0E;
constexpr uint8_t BeginProgramOnly = 0x18;
}  // namespace cmd

// Plain codes, or F0h + code for the commands whose bits 4 and 5 the chip
// ignores (load, read, increment). Begin Programming Only 18h and the pair
// 01h/07h are always sent plain; recipe codes are sent as written.
enum class CommandForm { Plain, F0 };

// The power-up orders of the 14-bit windows.
enum class EntryOrder {
  VccFirst,          // ground, Vcc, IcspStart, flush; Vpp; mode
  VccFirstWait,      // ground, Vcc, 10 ms, IcspStart, flush; Vpp; mode
  VccFirstNoGround,  // Vcc, 10 ms, IcspStart, flush; Vpp; mode
  VccFirstNoMode,    // ground, Vcc, IcspStart, flush; Vpp (no mode select)
  VppFirst,          // flush, IcspStart, ground, Vpp, mode, flush, Vcc, flush
  VppFirstNoGround,  // flush, IcspStart, Vpp, mode, Vcc, flush
};

// One step of a queued sequence.
struct IcspStep {
  enum class Kind { Command, CommandData, Wait } kind = Kind::Command;
  uint8_t code = 0;    // chip command, or the wait op (OpWait10ms ...)
  uint16_t data = 0;   // CommandData: the data word (sent unchanged, FFFFh included)
  int count = 1;       // Command / Wait: how many times
};
using Recipe = std::vector<IcspStep>;

inline IcspStep Cmd(uint8_t code, int count = 1) { return {IcspStep::Kind::Command, code, 0, count}; }
inline IcspStep CmdData(uint8_t code, uint16_t data) { return {IcspStep::Kind::CommandData, code, data, 1}; }
inline IcspStep Wait(uint8_t op, int count = 1) { return {IcspStep::Kind::Wait, op, 0, count}; }

// Program-word write: Load Data (the profile's form), `begin`, the wait
// (count x op, the count multiplied by the window's speed factor), the
// optional end command, Increment Address.
struct WordWriteRecipe {
  uint8_t begin = cmd::BeginEraseProgram;
  uint8_t waitOp = OpWait10ms;
  int waitCount = 1;
  std::optional<uint8_t> end = {};
};

// Data-EEPROM byte write: Load Data for Data Memory, `begin`, the wait,
// Increment Address, flush.
struct DataByteRecipe {
  uint8_t begin = cmd::BeginProgramOnly;
  uint8_t waitOp = OpWait10ms;
  int waitCount = 1;
  std::optional<uint8_t> end = {}; // sent after the wait, before Increment Address
};

struct EraseRecipes {
  Recipe program;  // program memory
  Recipe data;     // data EEPROM
  Recipe all;      // program, data and configuration (clears code protection)
};

struct IcspProfile {
  CommandForm form = CommandForm::Plain;
  EntryOrder entry = EntryOrder::VccFirst;
  WordWriteRecipe word;
  DataByteRecipe dataByte;
  EraseRecipes erase;
  uint16_t configReadData = 0x00FF;  // data word of the Load Configuration before a configuration read
  int flushEveryWords = 8;           // program writes flush after every n words
  int blockWords = 32;               // words read per reply (two bytes each)
  int configWords = 8;               // words a configuration read takes from 2000h (9: a second word at 2008h)
  bool plainLoadConfiguration = false;  // Load Configuration plain (00h) also in the F0h form
};

// The old bulk-erase sequences (PIC16C84, PIC16F83/F84): Load Data all ones
// (program or data form), 01h, 07h, Begin Erase/Programming, 10 ms, 01h, 07h;
// the whole-chip form runs it with the address counter on the configuration
// word (Load Configuration, seven Increment Address).
EraseRecipes OldBulkErase(uint8_t loadProgram = cmd::LoadProgram, uint8_t loadData = cmd::LoadData,
                          uint8_t loadConfig = cmd::LoadConfiguration, uint8_t increment = cmd::Increment);
// The Bulk Erase commands of the PIC16F84A: Load Data all ones, Bulk Erase
// Program (09h) or Data (0Bh) Memory, Begin Erase/Programming, 10 ms; with
// the address counter in the configuration area (after Load Configuration)
// both erase the whole chip and clear the code protection.
EraseRecipes BulkEraseCommands();

// Socket pins of the chip's supplies.
struct IcspPins {
  int vpp = 0;
  int vcc = 0;
  int gnd = 0;
  // The second VDD and VSS where the package has them (0: none), fed by
  // pin drivers (families/pic/SupplyPins.h): the VSS low before the
  // supplies, the VDD up in the Vcc switch's transfer and let go before
  // Vcc goes off.
  int vcc2 = 0;
  int gnd2 = 0;
};

class MidrangeIcsp {
 public:
  // Every supply rise of the entry checks the current through `services`
  // (RaiseVccInReset, family::RaiseVpp): an over-current ends the operation with
  // family::OverCurrentFailed before the other supply goes on.
  MidrangeIcsp(lnk::Link& link, const IcspProfile& profile, IcspPins pins, family::Services& services)
      : link_(link), services_(services), profile_(profile), pins_(pins) {}

  const IcspProfile& profile() const { return profile_; }
  const IcspPins& pins() const { return pins_; }
  // The code as this profile sends it (F0h form where the profile uses it
  // and the chip ignores bits 4 and 5).
  uint8_t Code(uint8_t plain) const;

  // ---- Frames (queued) ---------------------------------------------------
  void SendCommand(uint8_t code) const;
  void ReadWord(uint8_t code) const;
  void SendCommandData(uint8_t code, uint16_t word) const;
  void ReadWordAndIncrement() const;
  void QueueRecipe(const Recipe& recipe) const;

  // ---- Programming mode ----------------------------------------------------
  // The first half of a Vcc-first entry: ground, Vcc (with
  // the 10 ms of the waiting orders), IcspStart, flush. The Vcc level is
  // whatever was set before; MCLR is held low from before Vcc until the
  // second half raises it.
  void EnterProgramMode() const;
  // The second half: the Vpp pin, then the ICSP mode select where the order
  // has it.
  void VppAndMode() const;
  // The whole entry in the profile's order.
  void Enter() const;
  void SelectPicIcspMode() const;
  // The Vcc pin on, and the second VDD with it where there is one; MCLR
  // held low in the same transfer unless Vpp is already on it.
  void SupplyOn() const;
  // Vpp off with VDD left on (MCLR low again: the chip in reset), for a
  // further entry; a part that enters with Vpp first leaves entirely
  // (Leave): with VDD on outside programming mode it may run its code.
  void VppOff() const;
  // The part's order of leaving, named to the link at every entry (before
  // the first supply rises), so that an over-current's and a link
  // failure's ends keep it too: Vpp off, then VDD; VDD first for the parts
  // that enter with Vpp first (their programming documents pair the
  // Vpp-first entry with a Vpp-last exit).
  void NamePowerDown() const;
  // Out of programming mode with every supply off, in that order. The
  // second VDD is let go while VDD is still on.
  void Leave() const;

  // ---- Operations (queued; the caller flushes or reads) -------------------
  // Program word: Load Data, begin, waits x speedFactor, [end], Increment.
  void WriteWord(uint16_t word, int speedFactor = 1) const;
  // Data EEPROM byte, flushed.
  void WriteDataByte(uint8_t value) const;
  // One block of reads (ReadWordAndIncrement n times), then ReadReply into
  // dest (at least 64 bytes). Word k is dest[2k] + 256 x (dest[2k+1] & 3Fh).
  void ReadProgramBlock(std::span<uint8_t> dest, int words) const;
  // Data EEPROM reads: (Read Data, Increment) n times, reply into dest.
  void ReadDataBlock(std::span<uint8_t> dest, int words) const;
  // Queues Load Configuration (the profile's read data word) and eight
  // reads: the IDs, two reserved words, the device ID, the configuration
  // word (reply bytes 0-15 once read); the profile's ninth word after them.
  void QueueConfigurationRead() const;
  // The same, then the reply (the link's reply buffer); the eight words.
  std::array<uint16_t, 8> ReadConfigurationArea() const;
  // Load Configuration 3FFFh, the four ID words, three times 3FFFh, the
  // configuration word, each with WriteWord.
  void WriteConfigurationArea(const std::array<uint16_t, 4>& ids, uint16_t config, int speedFactor = 1) const;

 private:
  lnk::Link& link_;
  family::Services& services_;
  bool VppFirst() const;
  lnk::Link::PartPowerDown OwnPowerDown() const;
  OtherSupplyPins Other() const { return {{pins_.vcc2, 0, 0}, {pins_.gnd2, 0, 0}}; }
  void RaiseVpp(int pin) const;
  IcspProfile profile_;
  IcspPins pins_;
};

// The eight words of a configuration read from the reply.
std::array<uint16_t, 8> ConfigurationWords(std::span<const uint8_t> reply);

// Word k of a reply block: the low byte and the six low bits of the next.
inline uint16_t ReplyWord(std::span<const uint8_t> reply, int k) {
  return uint16_t(reply[size_t(2 * k)] | ((reply[size_t(2 * k + 1)] & 0x3F) << 8));
}

}  // namespace pic
