#pragma once
// The fuse-map family: small programmable-logic parts programmed row by row
// from a fuse map held in DataBuffer one fuse per byte ('0' / '1', '1' the
// erased state), as the GAL16V8/20V8 window and its later relatives (22V10,
// 22CV10, PALCE16V8) do it. A window is a profile over this engine:
//
// - rows: the variant table (name, Vpp level and pin, Vcc pin, rows of the
//   AND array, bits per row, row-transfer algorithm, contact mask);
// - row transfers: per algorithm, the port values that put the row address
//   on the image ports (as data: a base value plus a weight per address
//   bit), the pins of the serial data, clock and strobe, the pin released
//   for the chip's serial output, the sample bit, and the pulse recipe of
//   the program strobe (10 ms waits, flushed before or not); a transfer the
//   recipe cannot describe (the serial shifts of an image) is given as a
//   pair of functions instead;
// - the architecture row: its length and the fuse of each mapped bit, in
//   the order they are compared; unmapped bits are written as '1';
// - special rows: signature (UES), security, bulk erase, with the erase
//   recipe (tries, waits);
// - the window's texts and its Auto rule (blank skipped after an erase).
//
// The engine is plain C++ (no widgets): the window gives it the user
// interface through FuseMapUi, and tests run it against the simulated
// programmer. Every fuse index is checked against DataBuffer; every
// operation ends with the Vpp and Vcc pins off; a row whose algorithm has no
// row transfer refuses every operation (nothing could be read or written,
// so nothing may pass).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pld {

struct FuseMapRow {
  std::string name;       // at most 19 characters, the window caption
  int vppMillivolts = 0;
  int vppPin = 0;         // socket pin of the chip's programming pin
  int vccPin = 0;
  int rowCount = 0;       // programming rows of the AND array = fuses per map line
  int rowBits = 0;        // bits per programming row = lines of the map
  uint8_t algorithm = 0;  // row-transfer algorithm (0: none)
  uint64_t contactMask = 0;  // bit i-1 = socket pin i
  std::string jedecDevice;   // device line of a saved JEDEC file ("GAL16V8")
};

class FuseMapEngine;

// A port value built from the row address: base + RAi x weight[i].
struct PortStep {
  int port = 0;
  int base = 0;
  std::array<int, 6> weight{};  // RA0..RA5
  int Value(int row) const;
};

struct RowTransfer {
  uint8_t algorithm = 0;
  int dataPin = 0, clockPin = 0, strobePin = 0;
  // Writing a row.
  int writeReleasePin = 0;             // released before the address (0: none)
  std::vector<PortStep> writeAddress;  // in order
  bool flushBeforeStrobe = true;
  int strobeWaits10ms = 0;             // program strobe length in 10 ms waits
  // Reading a row: the address steps end with the row-load pulse.
  std::vector<PortStep> readAddress;
  int readReleasePin = 0;
  uint8_t sampleMask = 0;              // bit of the OpSample3 byte holding the chip's output
  // Vpp onto its pin for each row written, off afterwards.
  bool vppPerRow = true;
  // A transfer the recipe above cannot describe (serial shifts of an image,
  // image lines): when set, it moves the engine's Shift bits instead.
  std::function<void(FuseMapEngine&, int row, int count)> writeRow;
  std::function<void(FuseMapEngine&, int row, int count)> readRow;
};

// Bit `bit` of the architecture row is fuse A + fuseOffset.
struct ArchitectureBit {
  int bit = 0;
  int fuseOffset = 0;
};

// Texts.
namespace text {
inline constexpr const char* kReading = "正在读数据，请稍候...";
inline constexpr const char* kRead = "已读进器件缓冲区";
inline constexpr const char* kBlanking = "检查空...";
inline constexpr const char* kNotBlank = "器件不空!!!";
inline constexpr const char* kArchitectureNotBlank = "结构配置不空!";
inline constexpr const char* kBlankOk = "OK!";
inline constexpr const char* kErasing = "擦除...";
inline constexpr const char* kErased = "擦除结束";
inline constexpr const char* kWriting = "写...";
inline constexpr const char* kWritten = "结束";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kVerifyRowFailed = "%d列出错";
inline constexpr const char* kArchitectureDiffers = "结构配置位出错!";
inline constexpr const char* kVerified = "正确!";
inline constexpr const char* kSecured = "终止";
inline constexpr const char* kAutoDone = "正常结束";
inline constexpr const char* kWriteNeedsJed = "必须打开*.JED文件才能执行写操作！";
inline constexpr const char* kAutoNeedsFile = "必须打开文件才能执行写操作！";
// A row without a row transfer (the window's table holds such rows).
inline constexpr const char* kNoRowTransfer = "此型号不能在本窗口操作!";
}  // namespace text

// A window's texts (the GAL window's by default).
struct FuseMapTexts {
  std::string reading = text::kReading, read = text::kRead;
  std::string blanking = text::kBlanking, notBlank = text::kNotBlank;
  std::string architectureNotBlank = text::kArchitectureNotBlank, blankOk = text::kBlankOk;
  std::string erasing = text::kErasing, erased = text::kErased;
  std::string writing = text::kWriting, written = text::kWritten;
  std::string verifying = text::kVerifying;
  std::string verifyRowFailed = text::kVerifyRowFailed;  // "%d": the programming row
  std::string architectureDiffers = text::kArchitectureDiffers, verified = text::kVerified;
  std::string secured = text::kSecured, autoDone = text::kAutoDone;
};

struct FuseMapProfile {
  const char* image = "";        // FPGA image
  int gndPin = 0;
  int vccMillivolts = 5000;
  int bufferFuses = 6000;        // '1' fill of a new map
  std::vector<FuseMapRow> rows;
  std::vector<RowTransfer> transfers;
  int architectureRow = 0;
  int architectureBits = 0;
  std::vector<ArchitectureBit> architecture;  // in the comparing order
  int signatureOffset = 8;       // UES bit b is fuse A + signatureOffset + b
  int mapExtraFuses = 0;         // fuses after the array (full map = A + this)
  int securityRow = 0;
  char securityBit = '0';
  int eraseRow = 0;
  char eraseBit = '1';
  int eraseTries = 10;
  int eraseWaits100ms = 2;
  FuseMapTexts texts;
  // Auto runs the blank check only when the erase step is not ticked.
  bool blankOnlyWithoutErase = false;
};

// What the engine needs from its window.
struct FuseMapUi {
  std::function<void(const std::string&)> status;  // Msg, shown at once
  std::function<void(int row)> progress;           // RdBar and the row field
  std::function<int()> contactCheck;               // 0 ends the operation
  std::function<int()> overCurrentCheck;           // 0 ends the operation
  std::function<bool()> fuseWindowExists;          // PldFileW != nullptr
  std::function<void()> newFuseWindow;             // CloseBufferWindows + a new fuse window
  std::function<void(int fuseCount)> fuseMapRead;  // FuseCount, RowLength, RowCount, redraw, show
  std::function<void()> showFuseWindow;
  std::function<void()> passDone;                  // the success routine
};


// The steps of Auto, in their fixed order.
struct AutoChoice {
  bool erase = true, blank = true, write = true, verify = true, secure = true;
};

class FuseMapEngine {
 public:
  // The row must come from profile.rows (checked by the caller).
  FuseMapEngine(const FuseMapProfile& profile, const FuseMapRow& row, FuseMapUi ui);

  const FuseMapRow& Row() const { return row_; }
  const RowTransfer* Transfer() const { return transfer_; }
  int ArraySize() const { return row_.rowCount * row_.rowBits; }
  int MapFuses() const { return ArraySize() + profile_.mapExtraFuses; }

  // The shift buffer: bit k of the row being written or just read ('0'/'1',
  // a character counts as 1 when its bit 0 is set).
  std::array<char, 256> Shift{};

  // ---- Row level (queue and flush as the recipes say) -------------------
  void PowerUp();
  void PinsOff();
  void WriteRow(int row, int count);
  void ReadRow(int row, int count);
  void WriteArchitectureRow();
  void ReadArchitectureRow();
  int VerifyArchitectureRow();  // 1 equal
  int ArchitectureRowBlank();   // 1 blank

  // Set-up of the programmer for the row (image, ground, levels).
  void SetupHardware();
  // Fills a new map with '1'.
  void FillNewMap();

  // ---- Operations (ErrorFlag and the status line tell the outcome) --------
  void Read();
  void Blank();
  void Erase();
  void Write();
  void Verify();
  void Secure();
  // One pass; false when the fuse window is missing for a write.
  bool Auto(const AutoChoice& choice);

 private:
  char& Fuse(int64_t n);
  bool ShiftBit(int k) const;
  void RowShift(const RowTransfer& t, int count);
  int RowOperation(const std::string& stepText, bool overCurrent, bool resetsErrorFlag, bool needsFuseWindow,
                   const std::function<void()>& work, const std::function<void()>& afterContact = {});

  const FuseMapProfile& profile_;
  FuseMapRow row_;
  const RowTransfer* transfer_ = nullptr;
  FuseMapUi ui_;
};

}  // namespace pld
