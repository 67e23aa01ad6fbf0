#pragma once
// The catalogue of the simulator's chip models by part name, as the device
// lists name the parts ("AT27C512", "AM29F040", "AT89C52", "AT90S2313",
// "ATMEGA16", "PIC16F84A", "GAL16V8B", "7400" ...). Each chip model's unit
// registers its parts (ChipRegistration), so a new model is a new file.
//
// An entry says what a test needs to drive the part without knowing its
// model: the family, the memories (main array first), the identification
// the chip reads out, whether it also sits on an adapter, and a factory that
// makes the model in the part's usual seat. Seating by part name puts the
// model on a programmer (one chip at a time) and its package on the socket
// board, with bent pins, turned by 180 degrees or on its adapter as asked.
// Every model takes bent pins (its seat decides what each pin reaches) and
// stuck bits; `hangs` says whether it has a self-timed operation that can
// be made never to finish (ChipModel::setNeverFinishes).
//
//   auto chip = sim::ChipCatalog::seat(programmer, "at27c512");
//   chip->memories()[0].write(0xFFFF, 0x5A);       // the last byte
//   chip->stickBits(0, 0x1234, 0x80, 1);           // bit 7 stuck at 1
//   auto* eprom = chip.as<sim::ByteWideEprom>();   // the model's own knobs
//
// Plain C++, no Qt.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

enum class ChipFamily {
  Eprom, JedecFlash, Mcs51, Avr, AvrPage, MidrangePic, Gal, Logic,
  Sonix,    // Sonix SN8P serial flash (sim/SonixChip.h)
  S3f,      // Samsung S3F flash MCUs (sim/S3fChip.h)
  Hc908,    // Freescale 68HC908 through the monitor (sim/Hc908Chip.h)
  Cpld,     // in-system CPLDs on their own TAP chain, no socket pins (sim/JtagChip.h)
  Em78,     // EMC EM78P OTP (sim/Em78Chip.h)
  Mdt,      // MICON MDT20xx/MDT2051 in parallel (sim/MdtChips.h)
  MdtIsp,   // MICON MDT10P in circuit (sim/MdtChips.h)
  PageFlash,   // page-write flash: AT29C, SST29EE, W29C (sim/PageWriteChip.h)
  PageEeprom,  // page-write EEPROM: AT28C, HN58C (sim/PageWriteChip.h)
  PackageFlash,  // large flash and 16-bit EPROMs behind a package image (words low byte first)
  FirmwareHub,   // firmware hubs on the hub image (the array ends at the top of a power of two)
  // the serial EEPROMs and flash (SPI, Microwire, I2C, three-wire); cells of
  // 8 bits one a byte in the buffer, of 16 bits two bytes, low byte first
  SerialMemory,
  Pld22V10, // 22V10 behind "atf22v10b.bit" (sim/Pld22V10Chip.h)
  Ami22cv10,  // AMI 22CV10 on the parallel bus image (sim/Ami22cv10Chip.h)
  Sram,          // byte-wide static RAMs and NV-SRAM modules (sim/SramChip.h)
  HoltekOtp,     // Holtek HT48R OTP, programmed from .OTP images (sim/OtpMcuChips.h)
  Cr80p,         // CR80P OTP (sim/OtpMcuChips.h)
  SonixOtp,      // Sonix SN8P16xx/17xx OTP (sim/OtpMcuChips.h)
  BaselinePic,   // 12-bit PICs (sim/BaselinePic.h): program words, the calibration word left out
  DsPic30,       // dsPIC30F (sim/DsPic30Chip.h): 24-bit instructions four bytes each, EEPROM after the code
  Pic17,         // PIC17C4x EPROM (sim/Pic17Chip.h): 16-bit words low byte first, the configuration from the window
  Sst89,         // SST89 and P89V51 flash 8051s in host mode (sim/Sst89Chip.h): block 0, then block 1
  Pic18,         // PIC18 flash and EPROM parts (sim/Pic18Chip.h): code bytes, then the data EEPROM
  Mcs51Ldrom,    // 8051 with a loader ROM kept in the buffer right after its application ROM (sim/W78e516Chip.h)
};
const char* ChipFamilyName(ChipFamily family);

struct ChipEntry {
  struct MemoryInfo {
    std::string name;  // as ChipModel::memories() names it
    uint32_t cells;
    int cellBits;
  };

  std::string part = {};              // upper case
  ChipFamily family = ChipFamily::Logic;
  std::vector<MemoryInfo> memories = {};  // main array first; empty for logic chips
  // The identification as the chip reads it out (signature bytes, or the
  // device ID word low byte first); empty when the part has none.
  std::vector<uint8_t> identity = {};
  std::vector<std::string> aliases = {};  // further names of the same part
  bool adapter = false;               // SeatOptions::adapter puts it on its adapter
  bool reversible = true;             // a DIP in the socket: it can be seated turned
  bool hangs = false;                 // setNeverFinishes has an effect
  // A new model in the usual seat (on the adapter when asked and the part has one).
  std::function<std::shared_ptr<ChipModel>(bool onAdapter)> make = {};
  // How the programmers' device lists name the part: whole device-list
  // lines ("EPR ATMEL AT27C512,P27 14 #1E 0D 00 00") that choose the window
  // row programming it. The conformance suite chooses each of them.
  std::vector<std::string> listings = {};
  // Lines that choose the part on a row whose window refuses to program it
  // (the window says why and switches nothing on): the part is choosable,
  // as the trial's device list offers it, and no conformance case runs
  // there.
  std::vector<std::string> refusedListings = {};
  // The programmer model the conformance suite seats it on: the model whose
  // device list holds the listings (a Wux window's part sits on a Wux); a part whose
  // procedures put the Vpp supply on two pins at once needs the second Vpp
  // pin of the Sarn and later models.
  Model programmer = Model::Drux;
  // The supply the part runs at (a 3.3 V part is over its rating at 5 V).
  int vccMillivolts = 5000;
};

// Registers an entry from a static object in the model's unit.
struct ChipRegistration {
  ChipRegistration(ChipEntry entry);
};

struct SeatOptions {
  std::set<int> bent = {};  // socket pins whose chip pin misses its contact
  bool reversed = false;  // turned by 180 degrees (DIP parts)
  bool adapter = false;   // on the part's adapter
  bool strict = true;     // a violating action has no effect
};

// A chip seated by the catalogue.
struct SeatedChip {
  const ChipEntry* entry = nullptr;
  std::shared_ptr<ChipModel> model;

  explicit operator bool() const { return model != nullptr; }
  ChipModel* operator->() const { return model.get(); }
  ChipModel& operator*() const { return *model; }
  template <class Model>
  Model* as() const {
    return dynamic_cast<Model*>(model.get());
  }
};

class ChipCatalog {
 public:
  // Every entry, by part name.
  static std::vector<const ChipEntry*> entries();
  // The entry of a part or alias, case ignored; nullptr when none.
  static const ChipEntry* find(std::string_view part);
  // Takes any chip out of the programmer's socket and seats a new one of
  // `part` (its package on the socket board too, when one is fitted). An
  // empty handle, with the reason in `error`, for an unknown part, an option
  // the part does not take, or a seat beyond the model's socket.
  static SeatedChip seat(Programmer& p, std::string_view part, const SeatOptions& options = {},
                         std::string* error = nullptr);
  // Takes every chip model out of the socket and its package off the board.
  static void unseat(Programmer& p);
};

}  // namespace sim
