#pragma once
// The PIC18 windows' frame layer and their one engine.
//
// Frames: every transfer is a 4-bit command and a 16-bit payload, clocked
// by the PIC18 images. The host writes the command to output port 0, the
// payload's low byte to port 1 and its high byte to port 3, and strobes
// FPGA line 1; line 3 set makes the frames write frames, clear read frames
// (the chip's byte is kept for OpSample3); line 4 set holds the chip's
// programming for as long as the waits queued while it is set. Over the
// frames run short sequences of PIC18 core instructions (table pointer,
// EECON1, the bulk-erase keys, write buffers, configuration and ID writes,
// data EEPROM), as the chips' programming guides give them.
//
// The three windows (PIC18Fxx2, PIC18F2xxx/4xxx, PIC18Cxxx) differ in data:
// the frame timing form, the erase keys, the write-buffer form and the
// configuration write. Plain C++.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "families/common/Engine.h"
#include "families/common/KeySchema.h"
#include "families/pic/Pic18Rows.h"

namespace pic {

// The 4-bit commands of the PIC18 serial programming protocol.
namespace p18 {
inline constexpr int kCore = 0x0;               // core instruction (payload = the word)
inline constexpr int kShiftOutTablat = 0x2;     // read: TABLAT
inline constexpr int kTableReadPostInc = 0x9;   // read: the byte at TBLPTR, TBLPTR + 1
inline constexpr int kTableWrite = 0xC;         // write the payload at TBLPTR
inline constexpr int kTableWritePostInc2 = 0xD; // into the write buffer, TBLPTR + 2
inline constexpr int kTableWriteStartProg = 0xF;// the last word of a buffer; programming starts
}  // namespace p18

enum class Pic18Kind : uint8_t { Fxx2, F2xxx4xxx, Cxxx };

// What the frame layer does differently per window.
struct Pic18FrameForm {
  int strobeNops = 2;            // OpNop while the frame strobe is set
  bool waitShortAfterHold = true;// the hold ends: line 4 clear, OpWaitShort, line 1 clear (else line 4, line 1, OpNop)
  bool entryWait100ms = false;   // a 100 ms wait after the mode entry
};
Pic18FrameForm FrameFormOf(Pic18Kind kind);

// The frame layer over a link. Everything is queued; nothing flushes
// unless a step says so (the supply pins flush by themselves).
class Pic18Frames {
 public:
  // `other`: the package's other VDD and VSS pins.
  Pic18Frames(lnk::Link& link, Pic18FrameForm form, int vppPin, int vccPin, OtherSupplyPins other = {})
      : link_(link), form_(form), vppPin_(vppPin), vccPin_(vccPin), other_(other) {}

  void SendFrame(int command, int high, int low);
  void Core(uint16_t word) { SendFrame(p18::kCore, word >> 8, word & 0xFF); }
  void Nop() { SendFrame(p18::kCore, 0, 0); }
  // One read frame: one byte added to the pending reply.
  void ReadFrame(int command);
  // The 22-bit table pointer by six core instructions; leaves line 3 set.
  void SetTablePointer(uint32_t address);
  // The programming frame after a start-programming write: a NOP frame
  // with the hold set for `holdMs` 1 ms waits.
  void ProgramPulse(int holdMs);
  // Vcc (level set by the caller) then Vpp onto their pins, the chip's
  // clock and data lines low; MCLR held low from before Vcc until Vpp
  // comes; each rise checked by `services` (families/pic/SupplyPins.h).
  void EnterProgramMode(family::Services& services);
  // The other VDD pins let go, then the link's power-down.
  void PowerOff();

  lnk::Link& link() const { return link_; }

 private:
  lnk::Link& link_;
  Pic18FrameForm form_;
  int vppPin_, vccPin_;
  OtherSupplyPins other_;
};

// The row a PIC18 window captures at set-up.
struct Pic18Row {
  Pic18Kind kind = Pic18Kind::Fxx2;
  DeviceRow record;
  int pkg = 0;
  DevicePackage package;     // the package's image, picture, pins and mask
  std::string refusal;       // non-empty: every operation refuses with it
  std::string setupMessage;  // a message at set-up ("Bad Package! ")
  int readVcc = 5000;        // mV of the reads (PIC18Fxx2), of everything (the others)
  int wbs = 0;               // "wbs=" (PIC18F2xxx/4xxx)
  int pm = 0;                // "pm=" (PIC18Cxxx)
  int32_t eeBase = 0x4200;   // buffer address of data-EEPROM byte 0
  int32_t jobEnd = 0;        // the buffer's last index of the image
};

// The windows' package tables and the PIC18Cxxx's "pm=" masks (0-8;
// index 4 to 8 give no mask).
std::span<const DevicePackage> Pic18FlashPackages();
std::span<const DevicePackage> Pic18OtpPackages();
uint64_t Pic18OtpContactMask(int pm);

// The erase regions of the radio group: item text and key.
struct EraseRegion {
  const char* text;
  uint16_t key;
};
std::span<const EraseRegion> Fxx2EraseRegions();
std::span<const EraseRegion> F2xxx4xxxEraseRegions();

// The keys a window reads, as its profile declares them: a code size in
// whole 64-byte rows, a package of the window's table, the PIC18F2xxx/4xxx
// write buffer, the images inside the buffer.
family::KeySchema Pic18KeySchema(Pic18Kind kind);
// The row of a selection (std::out_of_range outside the 20 rows), for a
// line the window's schema keeps.
Pic18Row CapturePic18Row(Pic18Kind kind, const family::Selection& selection);
// True when the erase-region choice is enabled: always on the PIC18F2xxx/
// 4xxx window, on the PIC18Fxx2 window for a chip with data EEPROM.
inline bool Pic18RegionChoice(const Pic18Row& row) {
  return row.kind == Pic18Kind::F2xxx4xxx || (row.kind == Pic18Kind::Fxx2 && row.record.HasEeprom());
}

// Options the windows and the engine share.
namespace p18opt {
inline constexpr const char* kConfig = "config";   // text: the 16 configuration bytes as 32 hex digits
inline constexpr const char* kIdText = "idText";   // text: Edit1, the user ID
// text: the eight ID bytes (200000h first) as 16 hex digits, written in
// place of the ID text's characters while set (a HEX file's IDs)
inline constexpr const char* kIdBytes = "idBytes";
inline constexpr const char* kRegion = "region";   // erase region item
inline constexpr const char* kHasEe = "hasEe";     // 1 when the chip has data EEPROM
inline constexpr const char* kRegionChoice = "regionChoice";  // 1 while the erase-region choice is enabled
inline constexpr const char* kConfigRead = "configRead";  // 1 after a configuration read
inline constexpr const char* kViewStart = "viewStart";    // where the buffer view goes after a read (-1: stays)
}  // namespace p18opt

std::string ConfigToText(const ConfigBytes& bytes);
ConfigBytes ConfigFromText(const std::string& text);

class Pic18Engine : public family::Engine {
 public:
  explicit Pic18Engine(Pic18Kind kind) : kind_(kind) {}
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  Pic18Kind kind_;
  // The hold of every programming frame in 1 ms steps: the row's dly, on
  // PIC18F2xxx/4xxx replaced by "wbs=" from a code write on until the next
  // set-up.
  int hold_ = 1;
  friend class Pic18Work;
};

}  // namespace pic
