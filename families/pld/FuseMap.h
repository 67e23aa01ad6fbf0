#pragma once
// The fuse-map family: small programmable-logic parts programmed row by row
// from a fuse map held in the buffer one fuse per byte ('0' / '1', '1' the
// erased state), as the GAL16V8/20V8 window and its later relatives (22V10,
// 22CV10, PALCE16V8) do it. Each such window is a window profile over this
// engine, and the engine works from a fuse-map profile:
//
// - rows: the variant table (name, Vpp level and pin, Vcc pin, rows of the
//   AND array, bits per row, row transfer, contact mask);
// - row transfers: per transfer, the port values that put the row address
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
// - the window's texts.
//
// The engine is plain C++ over a job (families/common/Job.h): the row
// captured at set-up, the link, the buffer, the report and the program's
// checks. Every fuse index is checked against the buffer; every operation
// ends with the Vpp and Vcc pins off; a row without a row transfer refuses
// every operation (nothing could be read or written, so nothing may pass).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "families/common/Engine.h"
#include "proto/Commands.h"

namespace pld {

// The row transfer a row uses.
enum class Transfer : uint8_t {
  None,      // none in this window: every operation refuses the row
  Gal20Pin,  // GAL16V8 class parts, 20-pin
  Gal24Pin,  // GAL20V8 class parts, 24-pin
  Gal22V10,  // 22V10 parts
  Ami22CV10, // AMI 22CV10 parts, on socket pins of the parallel bus image
};

struct FuseMapRow {
  const char* name = "";     // at most 19 characters, the fuse window's caption
  int vppMillivolts = 0;
  int vppPin = 0;            // socket pin of the chip's programming pin
  int vccPin = 0;
  int rowCount = 0;          // programming rows of the AND array = fuses per map line
  int rowBits = 0;           // bits per programming row = lines of the map
  Transfer transfer = Transfer::None;
  uint64_t contactMask = 0;  // bit i-1 = socket pin i
  const char* jedecDevice = "";  // device line of a saved JEDEC file ("GAL16V8")
  // Without a row transfer: the status text of the refusal (empty: the
  // family's "no row transfer" text).
  const char* refusal = "";
};

// What a row transfer works with: the link and the shift buffer, bit k of
// the row being written or just read ('0'/'1', a character counts as 1 when
// its bit 0 is set).
struct RowIo {
  lnk::Link& link;
  std::array<char, 256> Shift{};

  bool ShiftBit(int k) const { return (Shift.at(size_t(k)) & 1) != 0; }
};

// A port value built from the row address: base + RAi x weight[i].
struct PortStep {
  int port = 0;
  int base = 0;
  std::array<int, 6> weight{};  // RA0..RA5
  int Value(int row) const;
};

struct RowTransfer {
  Transfer transfer = Transfer::None;
  int dataPin = 0, clockPin = 0, strobePin = 0;
  // Writing a row.
  int writeReleasePin = 0;             // released before the address (0: none)
  std::vector<PortStep> writeAddress;  // in order
  bool flushBeforeStrobe = true;
  int strobeWaits10ms = 0;             // program strobe length in 10 ms waits
  // Reading a row: the address steps, written while the chip is still out
  // of verify (nothing drives its serial output then); the pin of that
  // output let go of; the `readVerify` steps, which take the chip into
  // verify (it drives the pin from here); then the row-load pulse on the
  // strobe pin by pin commands. A port write drives every pin of its port,
  // one let go of too: none follows until the row has been shifted out.
  std::vector<PortStep> readAddress;
  std::vector<PortStep> readVerify;
  // The pin the chip shifts its verify data out on: let go of for each
  // row read, and never driven again while the edit voltage is up.
  int readReleasePin = 0;
  uint8_t sampleOp = OpSample3;        // the sample step that reads the chip's output
  uint8_t sampleMask = 0;              // bit of the sampled byte holding the chip's output
  // Vpp onto its pin for each row written, off afterwards.
  bool vppPerRow = true;
  // The socket pins of the chip's outputs (bit i-1: socket pin i): outside
  // edit mode a powered chip runs its design and may drive them. No driver
  // holds them from before Vcc rises until the edit voltage is up, nor from
  // before Vpp goes (between rows too) until it is back or Vcc is off.
  uint64_t outputPins = 0;
  // A transfer the recipe above cannot describe (serial shifts of an image,
  // image lines): when set, it moves the shift bits instead.
  std::function<void(RowIo&, int row, int count)> writeRow;
  std::function<void(RowIo&, int row, int count)> readRow;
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
inline constexpr const char* kNotConnected = "连接错误!";
inline constexpr const char* kSecureFailed = "加密失败!!!";
// The user signature row reads otherwise than the map sets it.
inline constexpr const char* kSignatureDiffers = "用户签名(UES)出错!";
}  // namespace text

// Queues a wait of `ms` milliseconds as 100, 10 and 1 ms waits; one of
// 10 ms or more in transfers the link waits out (Link::QueueHeldWait).
void QueueWait(lnk::Link& link, int ms);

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
  std::string secureFailed = text::kSecureFailed;  // the read-back after Secure found a fuse
  std::string signatureDiffers = text::kSignatureDiffers;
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
  // A map that ends where the signature begins (A + signatureOffset fuses:
  // the array and what follows it up to the UES, as a file for the PAL of
  // the same layout holds it) is taken too; its signature is written as
  // erased ('1') whatever the buffer holds past the file's fuses.
  bool takesMapWithoutSignature = false;
  int securityRow = 0;
  char securityBit = '0';
  int eraseRow = 0;
  char eraseBit = '1';
  int eraseTries = 10;
  int eraseWaits100ms = 2;
  FuseMapTexts texts;

  // ---- What a profile may change (the GAL window's way when left alone) ----
  // Power-up: up to Vcc on its pin, then Vpp on its pin with its waits
  // (empty: all pins high, Vcc, 10 ms, Vpp). A supply goes on through
  // family::RaiseVcc / RaiseVpp, so the current is checked as it rises
  // (every operation, Read included).
  std::function<void(family::Job&, const FuseMapRow&)> vccUp, vppUp;
  // Progress counts fuses (r x rowBits while row r is read) and a failing
  // bit b of row r is shown as b x rowBits + r; otherwise the row.
  bool progressInFuses = false;
  int signatureBits = 0;          // UES fuses (0: a whole row); the rest of its row goes out as '1'
  bool readSignature = true;      // Read takes the UES row
  bool readArchitecture = true;   // Read takes the architecture row
  bool checkArchitecture = true;  // blank check and verify take the architecture row
  bool verifySignature = false;   // verify takes the UES row (its SignatureBits)
  // Secure reads the array back: a secured part hides it, reading every
  // fuse as '1' or (other makers' parts) every fuse as '0'; an array that
  // still reads both is a failed security ("加密失败!!!", ErrorFlag 1).
  bool checkSecurity = false;
  // A whole-array read for chips read by column groups rather than rows:
  // fills `fuses` (A characters in fuse order, '0'/'1').
  std::function<void(RowIo&, const FuseMapRow&, std::span<char> fuses)> readArray;
  // A one-pulse erase in place of the erase row's tries.
  std::function<void(lnk::Link&, const FuseMapRow&)> erase;
};

// The fuse-map engine over a profile. Operations: Read, Blank, Erase, Write,
// Verify, Protect (the security row). A write needs a fuse window
// (NeedsOf: "必须打开*.JED文件才能执行写操作！", asked for Auto before
// its first step as "必须打开文件才能执行写操作！").
class FuseMapEngine : public family::Engine {
 public:
  explicit FuseMapEngine(const FuseMapProfile& profile) : profile_(profile) {}

  const FuseMapProfile& Profile() const { return profile_; }
  // The row transfer of a row, or nullptr.
  const RowTransfer* TransferOf(const FuseMapRow& row) const;
  static int ArraySize(const FuseMapRow& row) { return row.rowCount * row.rowBits; }
  int MapFuses(const FuseMapRow& row) const { return ArraySize(row) + profile_.mapExtraFuses; }
  // The fuses of a map without the signature (0 where the profile takes none).
  int MapFusesWithoutSignature(const FuseMapRow& row) const {
    return profile_.takesMapWithoutSignature ? ArraySize(row) + profile_.signatureOffset : 0;
  }

  // Set-up: the programmer for the row (image, ground, levels); without a
  // fuse window a new map of '1' (the window opens one).
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // The write's map: a JEDEC file of another fuse count (another part's)
  // is refused before Auto's erase; where the profile takes a map without
  // the signature, that count is taken too.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  // The fuse map in the buffer.
  int32_t JobEnd(const std::any& row) const override;
  // Progress is the programming row (or the fuse, see progressInFuses).
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  const FuseMapProfile& profile_;
};

}  // namespace pld
