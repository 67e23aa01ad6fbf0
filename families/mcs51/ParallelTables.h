#pragma once
// The data of the 8051 parallel programming frame: package columns (image,
// supply pins, contact masks), the chip pins the frame drives, the mode-pin
// table per operation, supply levels and pulse recipes. A parallel 8051
// window is a Profile over these tables (its rows, captions, mode table and
// pulse recipes); the frame's code (ParallelFrame.h) reads nothing else.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mcs51 {

// ---- Packages ------------------------------------------------------------------

struct PackageColumn {
  const char* name;
  const char* image;      // FPGA image the set-up loads
  int gndPin;             // SocketGndPin: grounded, ground of the contact check
  int vccPin;             // SocketVccPin
  int vppPin;             // SocketVppPin (EA/Vpp)
  uint32_t maskLow;       // SocketPinMaskLow: socket pins 1..32 (bit i-1 = pin i)
  uint32_t maskHigh;      // SocketPinMaskHigh: socket pins 33..48 (bit i-33 = pin i)
};

inline constexpr PackageColumn kDip40Column{"DIP40", "vudorur.bit", 20, 40, 31, 0xFFFFFFFFu, 0xFFu};
// The 44-pin adapter: pins 10, 21 and 32 are not checked for contact.
inline constexpr PackageColumn kAdapter44Column{"44-pin adapter", "kivteskat51plcc44.bit", 20, 42, 33, 0x7FEFFDFFu,
                                                0xFFu};

// The column for a device name: the 44-pin adapter for names that hold
// "*P44" or "*Q44", DIP 40 otherwise.
const PackageColumn& PackageFor(std::string_view deviceName);

// The 48-bit contact mask of a column (bit i-1 = socket pin i).
constexpr uint64_t ContactMask(const PackageColumn& c) { return uint64_t(c.maskHigh) << 32 | c.maskLow; }

// ---- Pins the frame drives (DIP 40 numbers under both images) -------------------

namespace pin {
constexpr int kRst = 9;       // high while programming, pulsed by ResetChip
constexpr int kP30 = 10;      // A14
constexpr int kP33 = 13;      // high for erase and lock
constexpr int kP34 = 14;      // released (RDY/BSY)
constexpr int kP36 = 16;      // mode
constexpr int kP37 = 17;      // mode
constexpr int kXtal2 = 18;    // released
constexpr int kXtal1 = 19;    // released, receives the programmer's clock
constexpr int kP26 = 27;      // mode
constexpr int kP27 = 28;      // mode, pulsed in each program byte
constexpr int kPsen = 29;     // low while programming
constexpr int kProg = 30;     // ALE/PROG: program, erase and lock pulses (active low)
constexpr int kEa = 31;       // driven high; Vpp goes onto SocketVppPin
}  // namespace pin

// Address bits 8 and up: pin of A8, A9 ... (0 = the chip has no such line).
struct AddressPins {
  std::array<int, 8> high{21, 22, 23, 24, 25, 26, pin::kP30, 0};  // A8..A15
};

// ---- Mode pins -------------------------------------------------------------------

enum class Op { Read, Program, Erase, Lock, Identify };

// Levels: 1 high, 0 low, -1 left as it is.
struct ModePins {
  Op op;
  int busDirection;            // 0: left as PowerUp set it
  std::vector<int> released;   // pins released before the mode pins
  bool baseAgain;              // RST, PSEN, PROG, EA set again before the mode pins
  int p26, p27, p36, p37, p33;
  bool vpp;                    // Vpp on SocketVppPin for the operation
};

struct ModeTable {
  std::vector<ModePins> rows;
  const ModePins& operator[](Op op) const;
};

// The AT89C5x encoding (P2.6, P2.7, P3.6, P3.7).
ModeTable ClassicModeTable();

// ---- Supplies and pulses ---------------------------------------------------------

struct SupplyLevels {
  int vccMv = 5000;
  int vppMv = 12000;
};

// One byte program: data out, PROG low, (base + write-speed index) x 1 ms,
// then the strobe pin high and low, PROG high.
struct ProgramPulse {
  int baseWaits1ms = 2;
  int strobePin = pin::kP27;
};

// The chip-erase pulse: PROG low, these waits, PROG high.
struct ErasePulse {
  std::vector<uint8_t> waits;  // wait command codes
};

// One lock-bit pulse: waits before PROG low, while low, after PROG high
// (Vpp off after them).
struct LockPulseRecipe {
  std::vector<uint8_t> before, low, after;
};

// The mode pins of one lock bit (P2.7, P3.6, P3.7).
struct LockBit {
  int p27, p36, p37;
};

// ---- Profile of one window -----------------------------------------------------

struct Row {
  std::string name;   // "1: AT89C51" (at most 15 characters)
  int lastAddress;    // size of the program memory minus one (row 0: 0)
  bool otp;           // one-time programmable: no erase
};

// Status texts and questions of a window (the AT89C5x's by default).
struct FrameTexts {
  std::string connected = "OK ";
  std::string notConnected = "通讯失败!";
  std::string reading = "读...";
  std::string readDone = "OK";
  std::string blanking = "检查空...";
  std::string notBlank = "不空!";
  std::string blankOk = "Blank OK";
  std::string verifying = "校对...";
  std::string verifyOk = "OK";
  std::string writing = "正在写...";
  std::string writeDone = "OK";
  std::string erasing = "擦除...";
  std::string eraseDone = "结束";
  std::string locking = "加密...";
  std::string identifying = "探测厂家和型号的代码...";
  std::string lockedBlankQuestion = "可能已经加了密，检查结果会不准确。\n继续吗?";
  std::string lockedWriteQuestion = "可能已经加了密，\n继续吗?";
  std::string wrongChipQuestion = "型号不对，继续吗?";
  std::string autoDone = "正常结束";
};

struct LockMode {
  std::string item;             // radio item text
  std::vector<LockBit> pulses;  // in order
  std::string doneText;         // status after the lock
};

struct Profile {
  std::string caption;
  std::vector<Row> rows;          // row 0 is the "Exit" placeholder
  AddressPins address;
  ModeTable modes;
  SupplyLevels supplies;
  ProgramPulse program;
  ErasePulse erase;
  LockPulseRecipe lockPulse;
  std::vector<LockMode> lockModes;
  int defaultLockMode = 0;
  std::vector<std::string> writeSpeeds;  // radio items; index = extra 1 ms waits
  int defaultWriteSpeed = 0;
  std::array<int, 3> signatureAddresses{0x30, 0x31, 0x32};
  FrameTexts texts;
};

}  // namespace mcs51
