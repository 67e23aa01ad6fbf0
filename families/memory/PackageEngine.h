#pragma once
// The package-image memory engine: large parallel flash and 16-bit EPROMs
// behind a package image (a .bit file per row) that makes the FPGA a memory
// engine with a 24-bit address register, six control lines, stored bus
// cycles, a word path to the data bus and block reads. One engine for the
// five windows (large JEDEC flash, Intel command-set flash, 16-bit EPROM,
// SOP44 page-program flash, 3.3 V HN29V25611 flash); what differs between
// them is the window's row table, keys and the operations it has.
//
// Address unit: the image's address register counts bus units. The range
// fields hold byte addresses ("设置地址(16进制字节地址)"); a 16-bit row
// halves them in every operation (read, blank, verify, write, erase, lock),
// so a word sits at byte address 2w, low byte first in the buffer.
//
// What every operation refuses before it touches the chip (ErrorFlag 1,
// the text in the status line): a "mem=" without a size in the row (a
// missing one included), a Vcc level of 0 where the window takes it from the
// device list ("vcc=", "rvc="), a "pkg=" outside the table or a "we0=" that
// is not the package image's two-operand program command (3.3 V window), an
// "era=" other than 2901 for its erase, a protection-register field that is
// not hexadecimal, and the protect / unprotect buttons of the large JEDEC
// window while no key chooses a protection method.
//
// The large JEDEC, page-program and 3.3 V windows (the last under a JEDEC
// package, "pkg=" with an ID command) read every sector's protection
// (autoselect, DQ0 at address 2 of every 8 KB) in an operation of their
// own before the write and the chip erase, and refuse a protected chip.
// Where 12 V stays on RESET# through the operation (临时解保护, 解保护(12V))
// the write runs, protected sectors programming with the rest; the erase
// runs too but ends failed, its sectors still protected once the 12 V is
// gone. The 3.3 V window's other packages read none.
//
// The Intel window's Lock reads the lock state back (DQ0 locked, DQ1
// locked down) at every block base it knows whichever end the parameter
// blocks sit at (the main-block boundaries): a block that did not take it
// fails the operation.
//
// The protection-register write (large JEDEC window, Intel window, word
// and byte rows) reads the register back as the window's "读" reads it and
// fails where a word or the lock did not take; the page-program window's
// unprotect reads every sector's protection back. The large JEDEC window's
// AT29C040 row refuses its write and erase (PackageRow::WriteRefusal).
//
// Erase waits are polled (status bit 7 set = ready) up to the part's
// datasheet maximum, with the device list's wait ("dly=") as the least bound;
// a chip that is not ready by then fails with "擦除超时!". Program loops
// flush per block and whenever the next command would not fit the queue.
// Plain C++.
#include <array>
#include <cstdint>
#include <string>

#include "families/common/Engine.h"
#include "families/memory/PackageRows.h"

namespace memory {

enum class PackageWindow {
  LargeFlash,  // TP29f640x
  IntelFlash,  // TF640x
  WordEprom,   // Ti27cx
  MxFlash,     // TMx29x161x1
  Hn29Flash,   // THn29w25611x
};

// What a window captures at set-up: its row with the size "mem=" gives, the
// keys it reads, and why every operation is refused (empty: none).
struct PackageTarget {
  PackageWindow window = PackageWindow::LargeFlash;
  PackageRow row;
  int mem = 0;
  uint64_t contactMask = 0;
  std::string image;    // the package image of the row (or of "pkg=")
  std::string refusal;  // every operation shows it and refuses
  int eraseWait = 0;    // "dly="
  int programWait = 0;  // "ptw="
  int commandMode = 0;  // "cm3="
  int controlMask = 0;  // "msk="
  int vcc = 0;          // "vcc=" (the program level of the page-program window)
  int readVcc = 0;      // "rvc="
  int pulseSetting = 0; // "prt="
  int vpp = 0;          // "vpv="
  int optionBits = 0;   // "oth="
  int package = 0;      // "pkg="
  uint8_t programCommand = 0;  // "we0="
  int eraseMode = 0;    // "era="
  const HnPackage* hn = nullptr;

  int unitBytes() const { return row.BusWidth == 16 ? 2 : 1; }
  int64_t size() const { return int64_t(row.LastAddress) + 1; }
};

// The target of a window for the chosen device.
PackageTarget CapturePackageTarget(PackageWindow window, const family::Selection& selection);

// Window extras (family operation ids).
inline constexpr family::OpId kOpReadProtection = family::op::kFamilyOps + 20;   // "读" of the protection register
inline constexpr family::OpId kOpWriteProtection = family::op::kFamilyOps + 21;  // "写" of the protection register
inline constexpr family::OpId kOpLockBlocks = family::op::kFamilyOps + 22;       // "Lock"
inline constexpr family::OpId kOpPackageAutoCheck = family::op::kFamilyOps + 23;      // before Auto: a write needs a buffer window
inline constexpr family::OpId kOpNoAction = family::op::kFamilyOps + 24;         // controls without an action

// Options of the windows' controls.
inline constexpr const char* kTempUnprotectOption = "tempUnprotect";  // "临时解保护"
inline constexpr const char* kLockStatusOption = "lockStatus";        // "加锁"
inline constexpr const char* kMultiplierOption = "multiplier";        // "写延迟:" 1, 2, 4 times
inline constexpr const char* kHighVoltageOption = "unprotect12V";     // "解保护(12V)"
inline constexpr const char* kProtectionFields[4] = {"R1", "R2", "R3", "R4"};
// Set at set-up: the controls "msk=", "oth=" and the row show.
inline constexpr const char* kShowTempUnprotect = "show.tempUnprotect";
inline constexpr const char* kShowProtect = "show.protect";
inline constexpr const char* kShowUnprotect = "show.unprotect";
inline constexpr const char* kShowRegister = "show.register";
inline constexpr const char* kShowHighVoltage = "show.unprotect12V";

class PackageEngine : public family::Engine {
 public:
  explicit PackageEngine(PackageWindow window) : window_(window) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // The write's row and range, before anything is switched on.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
  void Close(family::Job& job) override;

 private:
  PackageWindow window_;
};

}  // namespace memory
