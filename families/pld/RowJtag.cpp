// The Lattice and Altera JTAG windows' engine and profiles; see RowJtag.h.
#include "families/pld/RowJtag.h"

#include <algorithm>
#include <stdexcept>

#include "families/common/Operation.h"
#include "families/pld/CpldOperation.h"
#include "families/pld/CpldProfile.h"
#include "families/pld/CpldTexts.h"
#include "families/pld/JtagEngine.h"
#include "families/pld/Xc95.h"
#include "proto/Commands.h"

namespace pld {

std::string OneHotHexText(int i, int rowCount) {
  std::string t(size_t(std::max(rowCount, 0) / 4), '0');
  if (i < 0 || size_t(i / 4) >= t.size()) throw std::out_of_range("row " + std::to_string(i));
  t[size_t(i / 4)] = "8421"[i % 4];
  return t;
}

void UnpackRow(std::span<const uint8_t> captured, std::span<uint8_t> out) {
  constexpr int kBits = 384;
  if (captured.size() < kBits / 8 || out.size() < kBits / 8) throw std::out_of_range("a row is 48 bytes");
  std::fill_n(out.begin(), kBits / 8, uint8_t(0));
  for (int q = 0; q < kBits; ++q) {
    const int c = (373 - q + kBits) % kBits;  // ring position 383 - q holds captured bit (383 - q) - 10
    if ((captured[size_t(c / 8)] >> (c % 8)) & 1) out[size_t(q / 8)] |= uint8_t(1u << (q % 8));
  }
}

namespace {

namespace text = cpldtext;
constexpr RowGeometry G = kRowGeometry;

class RowWork {
 public:
  RowWork(family::Job& job, JedecDocument* document)
      : job(job), link(job.link), document(document), jtag(job.link, Batched(kLatticeScan), capture) {}

  // Runs `work` as one operation, the chain finished at every end.
  family::Result Execute(const std::function<void()>& work) {
    return RunCpldOperation(job, work, [this] { Xc95Finish(jtag, link); });
  }

  [[noreturn]] static void Fail(std::string status, std::string message = {}) {
    CpldFail(std::move(status), std::move(message));
  }
  void Status(const std::string& s) { job.report.Status(s); }
  void Log(const std::string& line) { job.options.SetText(kRowLog, job.options.Text(kRowLog) + line + "\n"); }

  void Ir(uint8_t code) {
    const uint8_t b[1] = {code};
    jtag.Scan(kScanIr, kRowIrBits, b);
  }
  void Dr(int bits, const char* hex) { jtag.ScanHex(kScanDr, bits, hex); }
  const std::vector<uint8_t>& DrCaptured(int bits, const char* hex) {
    jtag.ScanHex(kScanDrCapture, bits, hex);
    return jtag.Captured();
  }

  // The chain reset and the identification against the row's signature.
  void Connect() {
    jtag.ResetChain(false);
    link.FlushQueue();
    Ir(kRowIdentify);
    const std::vector<uint8_t>& captured = DrCaptured(32, "00000000");
    const std::vector<uint8_t> id(captured.begin(), captured.begin() + 4);
    Log(text::kIdLogShort + HexByteList(id));
    if (id[0] == 0xFF) Fail("", text::kNoChain);
    const auto& want = job.selection.expectedSignature;
    if (want[0] == 0) return;
    if (!std::equal(want.begin(), want.end(), id.begin())) Fail("", text::kWrongDevice);
  }
  // The programming-mode entry after the identification: 01h with 32 bits,
  // the preload, 0Fh, 20 ms, 08h. Captured scans where the caller says.
  void EnterProgramming(bool captureId, bool capturePreload) {
    Ir(kRowIdentify);
    if (captureId) DrCaptured(32, "00000000");
    else Dr(32, "00000000");
    Ir(kRowPreload);
    if (capturePreload) DrCaptured(98, kHex25Zeros);
    else Dr(98, kHex25Zeros);
    Ir(kRowEntry);
    jtag.WaitMs(20);
    Dr(5, "08");
  }
  void EnterIsp() {
    Connect();
    EnterProgramming(true, false);
    Ir(kRowAddress);
    Dr(80, kHex20Zeros);
    Ir(kRowEntry);
    jtag.WaitMs(20);
    Dr(5, "08");
  }
  // The captured row i (48 bytes). The data register's own bytes, shifted
  // out on the way, are not wanted: that scan needs no reply.
  std::vector<uint8_t> ReadRow(int i) {
    Ir(kRowAddress);
    Dr(80, OneHotHexText(i).c_str());
    Ir(kRowData);
    Dr(G.RowBits, kHexZ95);
    Ir(kRowRead);
    std::vector<uint8_t> row = DrCaptured(G.RowBits, kHexZ95);
    row.resize(size_t(G.RowBytes), 0);
    link.FlushQueue();
    return row;
  }
  // The erase of the chain in programming mode (identification, preload,
  // entry, every row addressed, 05h), as Erase and Write begin.
  void EraseSequence(bool capturePreload, int eraseWaitMs) {
    EnterProgramming(false, capturePreload);
    Ir(kRowAddress);
    Dr(80, kHex20Zeros);
    Ir(kRowAddress);
    Dr(80, kHex20Ones);
    Ir(kRowErase);
    jtag.WaitMs(eraseWaitMs);
  }
  // The JEDEC text as 80 row streams in the buffer; refused unless it gives
  // 378 fuse lines.
  void Streams() {
    const buffer::JedecText* t = document ? document->Text() : nullptr;
    const buffer::JedecText empty;
    const buffer::JedecConversion c = buffer::FusesToStreams(t ? *t : empty, job.buffer, G.RowCount);
    if (c.error.empty() && document) document->ShowSummary(c.caption);
    if (c.value != G.RowBits) Fail("", text::kJedNotFitting);
  }

  family::Job& job;
  lnk::Link& link;
  JedecDocument* document;
  std::vector<uint8_t> capture;
  JtagCommands jtag;
};

void Identify(RowWork& w) {
  w.Connect();
  w.Ir(kRowIdentify);
  const std::vector<uint8_t> id = w.DrCaptured(32, "00000000");
  const std::string first = text::Format(text::kIdText, id[0], id[1], id[2], id[3]);
  w.Ir(kRowAll);
  w.Ir(kRowUserCode);
  w.jtag.WaitMs(50);
  const std::vector<uint8_t> user = w.DrCaptured(32, "00000000");
  w.Status(first + text::Format(text::kUserIdText, user[0], user[1], user[2], user[3]));
}

// True when a captured row holds a 1 in any of its fuses.
bool RowHasOne(const std::vector<uint8_t>& row) {
  const int whole = G.RowBits / 8;
  const uint8_t lastMask = uint8_t((1u << (G.RowBits % 8)) - 1);
  return std::any_of(row.begin(), row.begin() + whole, [](uint8_t b) { return b != 0; }) ||
         (row[size_t(whole)] & lastMask) != 0;
}

// A secured part reads every row as 0 and gives no other sign of it: an
// array without a single 1 is taken as secured (a part with every fuse
// programmed holds no logic). Reads rows in programming mode until one
// holds a 1, so a part with logic costs one row.
bool ArrayHidden(RowWork& w) {
  for (int i = 0; i < G.RowCount; ++i)
    if (RowHasOne(w.ReadRow(i))) return false;
  return true;
}

void Read(RowWork& w) {
  w.EnterIsp();
  w.Status(text::kReading);
  const std::span<uint8_t> image = w.job.Bytes(0, int64_t(G.RowBytes) * G.RowCount);
  bool anyOne = false;
  for (int i = 0; i < G.RowCount; ++i) {
    w.job.report.Progress(i);
    const std::vector<uint8_t> row = w.ReadRow(i);
    anyOne = anyOne || RowHasOne(row);
    UnpackRow(row, image.subspan(size_t(i) * size_t(G.RowBytes), size_t(G.RowBytes)));
  }
  // A secured part reads every row as 0, and gives no other sign of it: an
  // array without a single 1 is not taken as the part's (a part with every
  // fuse programmed holds no logic).
  if (!anyOne) RowWork::Fail(family::kChipProtectedText);
  buffer::JedecText out;
  if (auto error = buffer::StreamsToJedec(out, image, G.RowBits, G.RowCount)) w.Fail("", *error);
  if (w.document) w.document->SetText(std::move(out));
  w.Status(text::kOk);
}

void Blank(RowWork& w) {
  w.EnterIsp();
  if (ArrayHidden(w)) RowWork::Fail(family::kChipProtectedText);
  w.Status(text::kBlankChecking);
  for (int i = 0; i < G.RowCount; ++i) {
    w.job.report.Progress(i);
    const std::vector<uint8_t> row = w.ReadRow(i);
    // Every fuse of the row: whole bytes, then the two bits of the last.
    const int whole = G.RowBits / 8;
    const uint8_t lastMask = uint8_t((1u << (G.RowBits % 8)) - 1);
    const bool blank = std::all_of(row.begin(), row.begin() + whole, [](uint8_t b) { return b == 0xFF; }) &&
                       (row[size_t(whole)] & lastMask) == lastMask;
    if (!blank) RowWork::Fail(text::kRowNotBlank);
  }
  w.Status(text::kOk);
}

void Erase(RowWork& w) {
  w.Connect();
  w.Status(text::kErasing);
  w.EraseSequence(false, 200);
  w.link.FlushQueue();
  w.Status(text::kEraseOk);
}

void Write(RowWork& w) {
  w.Streams();
  w.Status(text::kWriting);
  w.Connect();
  // A secured part is refused before its erase: the user erases it on
  // purpose (擦除), never as a side effect of a write.
  w.EnterProgramming(false, false);
  if (ArrayHidden(w)) {
    w.Log(text::kEraseClearsProtection);
    RowWork::Fail(text::kWriteProtected);
  }
  w.EraseSequence(true, 100);
  w.Ir(kRowAddress);
  w.Dr(80, kHex20Zeros);
  w.Ir(kRowData);
  w.Dr(G.RowBits, kHex95Zeros);
  w.Ir(kRowProgram);
  w.jtag.WaitMs(50);
  for (int i = 0; i < G.RowCount; ++i) {
    w.job.report.Progress(i);
    w.Ir(kRowAddress);
    w.Dr(80, OneHotHexText(i).c_str());
    w.Ir(kRowData);
    w.jtag.Scan(kScanDr, G.RowBits, w.job.Bytes(int64_t(i) * G.RowBytes, G.RowBytes));
    w.Ir(kRowProgram);
    w.jtag.WaitMs(50);
    w.link.FlushQueue();
  }
  w.Ir(kRowAddress);
  w.Dr(80, kHex20Zeros);
  w.Ir(kRowEntry);
  w.Dr(5, "09");
  w.Ir(kRowData);
  w.Dr(G.RowBits, kHexClosing);
  w.Ir(kRowProgram);
  w.jtag.WaitMs(50);
  w.link.FlushQueue();
  w.Status(text::kOk);
}

void Verify(RowWork& w) {
  w.Streams();
  w.EnterIsp();
  if (ArrayHidden(w)) RowWork::Fail(family::kChipProtectedText);
  w.Status(text::kVerifying);
  std::vector<uint8_t> row(size_t(G.RowBytes));
  for (int i = 0; i < G.RowCount; ++i) {
    w.job.report.Progress(i);
    // Every row Write programs is compared: a verify that left rows 67-79
    // out counted a chip wrong there as good.
    UnpackRow(w.ReadRow(i), row);
    const std::span<const uint8_t> file = w.job.Bytes(int64_t(i) * G.RowBytes, G.RowBytes);
    for (int j = 0; j < G.VerifyBytes; ++j) {
      if (row[size_t(j)] != file[size_t(j)])
        RowWork::Fail(text::Format(text::kRowCompareError, unsigned(i * G.RowBytes + j), i, j));
    }
  }
  w.Status(text::kOk);
}

void Secure(RowWork& w) {
  w.Connect();
  w.EnterProgramming(false, false);
  // A secured part reads every row as 0: the first row that reads a 1
  // before the secure must read all 0 after it, or the security did not
  // take (a part whose every fuse is programmed reads the same either way).
  int probe = -1;
  for (int i = 0; i < G.RowCount && probe < 0; ++i)
    if (RowHasOne(w.ReadRow(i))) probe = i;
  w.Ir(kRowAddress);
  w.Dr(80, kHex20Zeros);
  w.Ir(kRowSecure);
  w.jtag.WaitMs(50);
  w.link.FlushQueue();
  if (probe >= 0 && RowHasOne(w.ReadRow(probe))) RowWork::Fail(text::kProtectNotTaken);
  w.Status(text::kOk);
}

void Sdr8(RowWork& w) {
  w.jtag.LineSet(kJtagLineTck);
  w.jtag.LineClear(kJtagLineTck);
  w.Dr(8, "55");
  w.link.FlushQueue();
}

}  // namespace

family::Result RowJtagEngine::Setup(family::Job& job) {
  return family::Guard(job, [&] {
    job.link.LoadFpgaImage(kJtagImage);
    job.link.FpgaLineSet(kJtagLineTms);
    job.link.FpgaLineSet(kJtagLineEnable);
    job.link.FlushQueue();
    job.link.SetVccMillivolts(job.selection.GetParam("vcc="));
    job.link.SetVppMillivolts(0);
    job.link.SetVccMillivolts(5000);
    job.link.SetPinPull(1);
  });
}

family::Result RowJtagEngine::PlaySvf(family::Job& job) {
  if (!source_ || !source_->Open()) return {family::Outcome::Refused, std::nullopt, jtagtext::kNoSvfWindow};
  if (!source_->IsSvfFile()) return {family::Outcome::Refused, std::nullopt, jtagtext::kNotSvfFile};
  family::Result result;
  const family::Result guarded = family::Guard(job, [&] {
    job.options.SetText(kRowLog, "");
    std::vector<uint8_t> capture;
    JtagCommands commands(job.link, Batched(kLatticeScan), capture);
    SvfCommandBackend backend(commands);
    DelayQuantiser delay(job.link, kCpldDelay, &job.report);
    delay.SetSteps(job.options.Get(kRowRunTimeCount, 0));
    SvfPlayer player(job.link, backend, delay, job.report,
                     [&](const std::string& line) {
                       job.options.SetText(kRowLog, job.options.Text(kRowLog) + line + "\n");
                     },
                     SvfPlayerConfig{.showsRunTime = false});
    int64_t runTest = job.options.Get(kRunTestWait, 0);
    player.Play(*source_, runTest);
    job.options.Set(kRunTestWait, runTest);
    job.options.Set(kRowRunTimeCount, delay.Steps());
  });
  return guarded.outcome == family::Outcome::Done ? result : guarded;
}

family::Result RowJtagEngine::CheckInput(family::OpId op, family::Job& job) {
  if (op != family::op::Write) return {};
  const buffer::JedecText* t = document_ ? document_->Text() : nullptr;
  const buffer::JedecText empty;
  if (buffer::FusesToStreams(t ? *t : empty, job.buffer, G.RowCount).value != G.RowBits)
    return family::Result::Failed(family::Outcome::Refused, text::kJedNotFitting);
  return {};
}

family::Result RowJtagEngine::Run(family::OpId op, family::Job& job) {
  if (op == rowop::RunSvf) return PlaySvf(job);
  using Fn = void (*)(RowWork&);
  Fn fn = nullptr;
  switch (op) {
    case family::op::Identify: fn = Identify; break;
    case family::op::Read: fn = Read; break;
    case family::op::Blank: fn = Blank; break;
    case family::op::Erase: fn = Erase; break;
    case family::op::Write: fn = Write; break;
    case family::op::Verify: fn = Verify; break;
    case family::op::Protect: fn = Secure; break;
    case rowop::Sdr8: fn = Sdr8; break;
    default: return {};
  }
  RowWork w(job, document_);
  return w.Execute([&] { fn(w); });
}

// ---- Profiles -------------------------------------------------------------------------

namespace {

using family::Control;
using family::ControlKind;
using family::OperationButton;
namespace op = family::op;

family::WindowProfile Base(RowJtagKind kind, const char* windowClass, const char* caption) {
  family::WindowProfile p = CpldProfileBase(windowClass, caption);
  p.addressDecimal = true;  // the row in work
  p.controls = {
      OperationButton("DeviceMsg", text::kIdButton, op::Identify),
      OperationButton("ReadJed", text::kReadButton, op::Read),
      OperationButton("WriteJed", text::kWriteButton, op::Write),
      OperationButton("Blank", text::kBlankButton, op::Blank),
      OperationButton("Verify", text::kVerifyButton, op::Verify),
      OperationButton("Protect", text::kProtectButton, op::Protect),
      OperationButton("EraseAll", text::kEraseAllButton, op::Erase),
      {.kind = ControlKind::Label, .name = "Label1", .caption = "调试区域:"},
      {.kind = ControlKind::Button, .name = "Button6", .caption = "SDR 8 xx", .op = rowop::Sdr8},
      {.kind = ControlKind::Button, .name = "DispBinWin", .caption = text::kShowBufferButton, .op = rowop::ShowBuffer},
      {.kind = ControlKind::Button, .name = "JedToBinDo", .caption = text::kJedToBinButton, .op = rowop::JedToBin},
      {.kind = ControlKind::Label, .name = "Panel1", .caption = ""},
      {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "写速度", .option = kRowSpeed,
       .items = {"1.快", "2.正常", "3.慢"}, .initial = 1},
      {.kind = ControlKind::Log, .name = "RichEdit1", .option = kRowLog},
  };
  p.rowCount = int(std::size(kRowJtagRows));
  p.keys = {.keys = {{.key = "vcc=", .min = 0, .max = 5500}}};
  p.capture = family::CaptureRow<RowJtagRow>(kRowJtagRows);
  p.engine = std::make_shared<RowJtagEngine>(kind);
  p.worksProtected = {{.op = family::op::Erase,
                       .sentence = "the device's erase instruction (05h) clears the security with the addressed rows"}};
  return p;
}

}  // namespace

const family::WindowProfile& LatticeProfile() {
  static const family::WindowProfile p = Base(RowJtagKind::Lattice, "TLatticePld", "LatticePld");
  return p;
}

const family::WindowProfile& AlteraProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile a = Base(RowJtagKind::Altera, "TAlteraJtag1", "AlteraJtag1");
    a.autoButtonOp = rowop::RunSvf;  // the boxes stay, without effect
    return a;
  }();
  return p;
}

}  // namespace pld
