// The XC9500 windows' engine and profiles; see Xc95Engine.h.
#include "families/pld/Xc95Engine.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "families/common/Operation.h"
#include "families/pld/CpldOperation.h"
#include "families/pld/CpldProfile.h"
#include "families/pld/CpldTexts.h"
#include "families/pld/JtagEngine.h"
#include "families/pld/Svf.h"
#include "families/pld/Xc95AddressTable.h"
#include "platform/FileRead.h"
#include "proto/Commands.h"

namespace pld {

namespace {

namespace text = cpldtext;

// One operation of an XC9500 window: the job, the chain and the geometry.
class Xc95Work {
 public:
  Xc95Work(Xc95Kind kind, family::Job& job, JedecDocument* document, const std::vector<uint32_t>& table)
      : kind_(kind),
        job_(job),
        link_(job.link),
        document_(document),
        table_(table),
        jtag_(job.link, Batched(kind == Xc95Kind::Xl ? kXc95Scan : kXc95FiveVoltScan), capture_),
        delay_(job.link, kCpldDelay, &job.report) {
    g_.kind = kind;
    const int jbs = job.selection.GetParam("jbs=");
    g_.dataBits = jbs > 0 ? jbs : (kind == Xc95Kind::Xl ? 32 : 8);
    const int edt = job.selection.GetParam("edt=");
    eraseTime_ = edt > 0 ? edt : kXc95DefaultEraseTime;
    if (kind == Xc95Kind::Xl) eraseTime_ = std::max(eraseTime_, kXlLeastErasePoll);
    delay_.SetSteps(job.options.Get(kXc95RunTimeCount, 0));
  }

  const Xc95Geometry& geometry() const { return g_; }
  int32_t Limit() const {
    return kind_ == Xc95Kind::Xl ? job_.RowAs<Xc95Row>().AddressLimit : int32_t(table_.size());
  }

  // Runs `work` as one operation, the chain finished at every end.
  family::Result Execute(const std::function<void()>& work) {
    family::Result r = RunCpldOperation(job_, work, [this] { Xc95Finish(jtag_, link_); });
    job_.options.Set(kXc95RunTimeCount, delay_.Steps());
    return r;
  }

  [[noreturn]] static void Fail(std::string status, std::string message = {}) {
    CpldFail(std::move(status), std::move(message));
  }

  void Status(const std::string& s) { job_.report.Status(s); }
  void Log(const std::string& line) { job_.options.SetText(kXc95Log, job_.options.Text(kXc95Log) + line + "\n"); }
  void ClearLog() { job_.options.SetText(kXc95Log, ""); }

  void Connect() {
    if (!Xc95Connect(jtag_, &status_)) Fail("", kind_ == Xc95Kind::Xl ? text::kNoChain : text::kNoChain5v);
  }
  // A part that reports itself read protected (the status it latched at the
  // chain's reset) reads zeros: a read, blank check or verify of it is
  // refused, never "OK" over bytes that are not the part's; the log says
  // how to use it again.
  void RefuseReadProtected() {
    if (status_ & kXc95ReadProtectStatus) {
      Log(text::kProtectLog + HexByteList(std::span(&status_, 1)));
      Log(text::kEraseClearsProtection);
      Fail(family::kChipProtectedText);
    }
  }
  // A part that reports either protection takes no program of its rows
  // (write protect) or none that could be read back (read protect): a
  // write is refused before it starts, never "OK" over a part that kept
  // its old fuses; the log says how to use it again.
  void RefuseWriteProtected() {
    if (status_ & (kXc95ReadProtectStatus | kXc95WriteProtectStatus)) {
      Log(text::kProtectLog + HexByteList(std::span(&status_, 1)));
      Log(text::kEraseClearsProtection);
      Fail(text::kWriteProtected);
    }
  }
  // The protection the part latched at its last reset or ISPEX (an
  // erase's or protect's end), read with a captured BYPASS and logged.
  uint8_t LatchedStatus() {
    IrCaptured(kXc95Bypass);
    const uint8_t status = capture_.at(0);
    Log(text::kProtectLog + HexByteList(std::span(&status, 1)));
    return status;
  }

  // ---- Scans --------------------------------------------------------------------
  void Ir(uint8_t code) { jtag_.ScanByte(kScanIr, code); }
  void IrCaptured(uint8_t code) { jtag_.ScanByte(kScanIrCapture, code); }
  void Dr(int bits, const char* hex) { jtag_.ScanHex(kScanDr, bits, hex); }
  const std::vector<uint8_t>& DrCaptured(int bits, const char* hex) {
    jtag_.ScanHex(kScanDrCapture, bits, hex);
    return jtag_.Captured();
  }
  void DrBytes(int bits, std::span<const uint8_t> data) { jtag_.Scan(kScanDr, bits, data); }
  const std::vector<uint8_t>& DrBytesCaptured(int bits, std::span<const uint8_t> data) {
    jtag_.Scan(kScanDrCapture, bits, data);
    return jtag_.Captured();
  }

  // ---- XL rows ----------------------------------------------------------------------
  // ISPEN, FVFY and the priming read of the first row; the scan buffer
  // keeps its control byte 3 for the reads that follow.
  std::vector<uint8_t> EnterRead() {
    Ir(kXc95Enable);
    Dr(6, "01");
    Ir(kXc95Read);
    std::vector<uint8_t> scan(size_t(g_.ScanBytes()), 0);
    scan[0] = 3;
    DrBytesCaptured(g_.ScanBits(), scan);
    link_.QueueCmd1(JtagNoCapture);
    return scan;
  }
  // The reads of `count` rows, pipelined and sharing replies: row k's bytes
  // come with the scan that sends the address after it, scanOf(k). `visit`
  // sees each row's captured bytes in order; `progress` each row before its
  // scan is queued.
  void ReadRows(int count, int bits, const std::function<std::vector<uint8_t>(int k)>& scanOf,
                const std::function<void(int k, const std::vector<uint8_t>& row)>& visit,
                const std::function<void(int k)>& progress) {
    int next = 0;
    auto collect = [&] {
      for (const std::vector<uint8_t>& row : jtag_.Collect()) visit(next++, row);
    };
    for (int k = 0; k < count; ++k) {
      progress(k);
      const std::vector<uint8_t> scan = scanOf(k);
      if (!jtag_.ScanDeferred(kScanDrCapture, bits, scan)) {
        collect();
        jtag_.ScanDeferred(kScanDrCapture, bits, scan);
      }
    }
    collect();
  }
  // The XL rows below the limit, block by block.
  void ReadXlRows(std::vector<uint8_t>& scan, const std::function<void(int32_t a, int i, const std::vector<uint8_t>& row)>& visit) {
    const size_t n = size_t(g_.Groups());
    ReadRows(
        Blocks() * kXc95RowsPerBlock, g_.ScanBits(),
        [&](int k) {
          const uint32_t address = uint32_t((k / kXc95RowsPerBlock) * kXc95BlockSize +
                                            kXc95ReadOffsets[size_t(k % kXc95RowsPerBlock)]);
          scan[n] = uint8_t(address);
          scan[n + 1] = uint8_t(address >> 8);
          scan[n + 2] = uint8_t(address >> 16);
          return scan;
        },
        [&](int k, const std::vector<uint8_t>& row) {
          visit((k / kXc95RowsPerBlock) * kXc95BlockSize, k % kXc95RowsPerBlock, row);
        },
        [&](int k) {
          if (k % kXc95RowsPerBlock == 0) job_.report.Progress((k / kXc95RowsPerBlock) * kXc95BlockSize);
        });
    job_.report.Progress(Limit());  // the last block is done too
  }
  int Blocks() const { return int((int64_t(Limit()) + kXc95BlockSize - 1) / kXc95BlockSize); }
  // The fuse bits of a row scan: the control bits and the address cleared.
  std::vector<uint8_t> FuseBits(std::span<const uint8_t> scan) const {
    std::vector<uint8_t> v(scan.begin(), scan.begin() + g_.Groups() + 1);
    v[0] &= 0xFC;
    v[size_t(g_.Groups())] &= 0x03;
    return v;
  }
  // Clears the protection fuse (bit 6) of every FB's group in a row scan
  // (XL: unprogrammed).
  void ClearProtectBits(std::span<uint8_t> scan) const {
    for (int f = 0; f < g_.Groups(); ++f) {
      const int bit = 2 + 8 * f + kXc95ProtectBit;
      scan[size_t(bit / 8)] &= uint8_t(~(1u << (bit % 8)));
    }
  }

  // The fuse lines the write or verify needs, each parsed, with its text
  // line; refused before anything is sent.
  struct Line {
    Xc95JedLine parsed;
    int textLine;
  };
  std::vector<Line> FuseLines(int needed, bool verifying) {
    const buffer::JedecText* t = document_ ? document_->Text() : nullptr;
    const buffer::JedecText empty;
    const buffer::JedecText& text = t ? *t : empty;
    const auto start = buffer::FindFuseList(text);
    if (!start) Fail("", text::kJedecBad);
    std::vector<Line> lines;
    for (int k = 0; k < needed; ++k) {
      const size_t at = size_t(start->firstFuseLine) + size_t(k);
      if (at >= text.LineCount() || text.LineText(at).empty() || text.LineText(at)[0] != 'L')
        Fail("", verifying ? text::kFileFormatBad : text::kJedecBad);
      auto parsed = ParseJedLine(text.LineText(at), g_);
      if (!parsed || parsed->groups != g_.Groups() || parsed->width != Xc95GroupWidth(k % kXc95RowsPerBlock))
        Fail("", text::kJedecBad);
      lines.push_back({std::move(*parsed), int(at)});
    }
    return lines;
  }

  // ---- 5 V table-driven scans ---------------------------------------------------------
  // The read scan of table entry k (the end entry past the last).
  std::array<uint8_t, 4> TableScan(size_t k) const {
    const uint32_t e = k < table_.size() ? table_[k] : 0;
    return {0x02, uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(e >> 24)};
  }
  void BeginTableScans(const char* enableValue) {
    Ir(kXc95Enable);
    Dr(6, enableValue);
    Ir(kXc95Read);
    DrBytes(27, TableScan(0));
    link_.QueueCmd1(JtagNoCapture);
  }
  // The table's entries: the reads are pipelined, so entry k's byte comes
  // with the scan that sends entry k + 1 (the end entry after the last).
  void ReadTable(const std::function<void(size_t k, const std::vector<uint8_t>& row)>& visit) {
    job_.report.ProgressRange(Limit());
    ReadRows(
        int(table_.size()), 27,
        [&](int k) {
          const auto scan = TableScan(size_t(k) + 1);
          return std::vector<uint8_t>(scan.begin(), scan.end());
        },
        [&](int k, const std::vector<uint8_t>& row) { visit(size_t(k), row); },
        [&](int k) {
          if (k % kXc95RowsPerBlock == 0) job_.report.Progress(k);
        });
    job_.report.Progress(Limit());  // the last entries are done too
  }
  static uint16_t EntryAddress(uint32_t entry) { return uint16_t(entry >> 8); }

  // ---- Delays ------------------------------------------------------------------------
  void Delay(int64_t micros) { delay_.Wait(micros); }

  Xc95Kind kind_;
  family::Job& job_;
  lnk::Link& link_;
  JedecDocument* document_;
  const std::vector<uint32_t>& table_;
  std::vector<uint8_t> capture_;
  uint8_t status_ = 0;  // the instruction capture at the last Connect
  JtagCommands jtag_;
  DelayQuantiser delay_;
  Xc95Geometry g_;
  int eraseTime_ = kXc95DefaultEraseTime;
};

// ---- XL operations --------------------------------------------------------------------

// The end of an erase: ISPEX, a wait, two bypasses, one data bit.
void LeaveIsp(Xc95Work& w, int64_t waitMicros) {
  w.Ir(kXc95Disable);
  w.Delay(waitMicros);
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Bypass);
  w.Dr(1, "0");
  w.link_.FlushQueue();
}

void Identify(Xc95Work& w) {
  w.Connect();
  const auto id = Xc95ReadIdCode(w.jtag_, w.link_);
  w.Status(text::Format(text::kIdBytes, id[0], id[1], id[2], id[3]));
}

void XlRead(Xc95Work& w) {
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kReading);
  buffer::JedecText out;
  out.Append(text::kBitMapTitle);
  std::vector<uint8_t> scan = w.EnterRead();
  uint32_t sum = 0;
  int64_t fuse = 0;
  const int groups = w.geometry().Groups();
  w.ReadXlRows(scan, [&](int32_t, int i, const std::vector<uint8_t>& row) {
    out.Append(FormatJedLine(row, Xc95GroupWidth(i), groups, fuse, sum));
  });
  // The file's fuse checksum is the standard one, shown as the read's sum.
  const uint16_t checksum = buffer::CloseJedecText(out);
  if (w.document_) w.document_->SetText(std::move(out));
  w.Status(text::Format(text::kReadOkSum, unsigned(checksum)));
}

void XlBlank(Xc95Work& w) {
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kBlankChecking);
  std::vector<uint8_t> scan = w.EnterRead();
  w.ReadXlRows(scan, [&](int32_t, int, const std::vector<uint8_t>& row) {
    // Every fuse bit, the two of the last group in the address byte too.
    const std::vector<uint8_t> bits = w.FuseBits(row);
    if (std::any_of(bits.begin(), bits.end(), [](uint8_t b) { return b != 0; })) Xc95Work::Fail(text::kNotBlank);
  });
  w.Status(text::kOk);
}

void XlWrite(Xc95Work& w) {
  const auto lines = w.FuseLines(w.Blocks() * kXc95RowsPerBlock, false);
  w.Status(text::kWriting);
  w.Connect();
  w.RefuseWriteProtected();
  w.Ir(kXc95Program);
  const int groups = w.geometry().Groups();
  size_t k = 0;
  for (int32_t a = 0; a < w.Limit(); a += kXc95BlockSize) {
    w.job_.report.Progress(a);
    for (int i = 0; i < kXc95RowsPerBlock; ++i) {
      std::vector<uint8_t> scan = lines[k].parsed.scan;
      // The protection is the protect step's, after the verify.
      if (Xc95XlProtectLine(int(k))) w.ClearProtectBits(scan);
      ++k;
      PutXc95Address(scan, groups, uint32_t(a + kXc95WriteOffsets[size_t(i)]));
      scan[0] |= i == kXc95RowsPerBlock - 1 ? 3 : 1;
      w.DrBytes(w.geometry().ScanBits(), scan);
    }
    w.jtag_.WaitMs(kXlProgramWaitMs);
    w.link_.FlushQueue();
  }
  w.job_.report.Progress(w.Limit());
  w.Status(text::kOk);
}

void XlVerify(Xc95Work& w) {
  const auto lines = w.FuseLines(w.Blocks() * kXc95RowsPerBlock, true);
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kVerifying);
  std::vector<uint8_t> scan = w.EnterRead();
  size_t k = 0;
  w.ReadXlRows(scan, [&](int32_t a, int i, const std::vector<uint8_t>& row) {
    std::vector<uint8_t> chip = w.FuseBits(row);
    std::vector<uint8_t> file = w.FuseBits(lines[k].parsed.scan);
    // The protection fuses are the protect step's: not compared.
    if (Xc95XlProtectLine(int(k))) {
      w.ClearProtectBits(chip);
      w.ClearProtectBits(file);
    }
    const int textLine = lines[k++].textLine;
    if (chip == file) return;
    w.ClearLog();
    w.Log(text::kTdoBuf + HexByteList(std::span(chip).first(std::min<size_t>(4, chip.size()))));
    w.Log(text::kJd + HexByteList(std::span(file).first(std::min<size_t>(4, file.size()))));
    if (w.document_) w.document_->SelectLine(textLine + 1);
    Xc95Work::Fail(text::Format(text::kCompareError, unsigned(a), i, textLine));
  });
  w.Status(text::kOk);
}

// Polls an erase status every 10 ms while v runs up to the limit; false
// when it did not say "done" before the limit.
bool PollErase(Xc95Work& w, const char* value) {
  int v = 0;
  while (v <= w.eraseTime_) {
    w.job_.report.Progress(v);
    w.link_.QueueCmd1(OpWait10ms);
    const std::vector<uint8_t>& status = w.DrCaptured(18, value);
    if (kXlErasePoll.Done(status.at(0))) break;
    v += 10;
  }
  return v < w.eraseTime_;
}

void XlErase(Xc95Work& w) {
  w.Connect();
  w.Status(text::kErasing);
  w.Ir(kXc95Identify);
  const std::vector<uint8_t> id = w.DrCaptured(32, "00000000");
  w.ClearLog();
  w.Log(text::kIdLog + HexByteList(std::span(id).first(4)));
  w.IrCaptured(kXc95Bypass);
  w.Log(text::kProtectLog + HexByteList(std::span(w.capture_).first(1)));
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95FirstErase);
  w.Dr(18, "02A957");
  w.job_.report.ProgressRange(w.eraseTime_);
  if (!PollErase(w, "02A957")) Xc95Work::Fail(text::kFirstEraseFailed);
  w.Ir(kXc95SecondErase);
  w.Dr(18, "03FFFF");
  if (!PollErase(w, "03FFFF")) Xc95Work::Fail(text::kBulkEraseFailed);
  w.job_.report.Progress(w.eraseTime_);
  LeaveIsp(w, 10);
  // The erased part reports no protection once it has left ISP mode; one
  // that still does was not erased.
  if (w.LatchedStatus() & (kXc95ReadProtectStatus | kXc95WriteProtectStatus))
    Xc95Work::Fail(text::kBulkEraseFailed);
  w.Status(text::kEraseOk);
}

// The XL protect: row 11 programmed as one page, bit 6 of every FB set in
// column 3 (READ_PROT) for "禁止读" and in column 0 (WRITE_PROT) for
// "防止误写", as the public XC9500XL bitstream notes place them.
void XlProtect(Xc95Work& w) {
  const int64_t asked = w.job_.options.Get(kXc95Protect, kXc95DisRead | kXc95DisPro);
  const bool read = asked & kXc95DisRead, write = asked & kXc95DisPro;
  w.Connect();
  const int groups = w.geometry().Groups();
  w.IrCaptured(kXc95Bypass);
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95Program);
  for (const ProtectScan& p : kXc95ReadProtect) {
    // Each scan from its own buffer: the address of one never stays in the next.
    const bool writeColumn = ((p.address >> 2) & 0x1F) == 0;
    const bool ones = (p.ones && read) || (writeColumn && write);
    std::vector<uint8_t> scan(size_t(w.geometry().ScanBytes()), 0);
    std::fill_n(scan.begin(), groups + 1, uint8_t(ones ? 0x01 : 0x00));
    scan[0] = p.strobe ? 0x03 : 0x01;
    // The address's two low bits are the last FB's bits 6 and 7.
    PutXc95Address(scan, groups, p.address & ~3u);
    w.DrBytes(w.geometry().ScanBits(), scan);
  }
  w.link_.QueueCmd1(OpWait100ms);
  w.link_.FlushQueue();
  // The part latches its protect status when it leaves ISP mode; the
  // instruction capture then carries it (write protect in bit 2, read
  // protect in bit 3). A protection the part did not take is a failure,
  // never "OK".
  LeaveIsp(w, 10);
  const uint8_t status = w.LatchedStatus();
  if ((read && !(status & kXc95ReadProtectStatus)) || (write && !(status & kXc95WriteProtectStatus)))
    Xc95Work::Fail(text::kProtectNotTaken);
  w.Status(text::kOk);
}

// ---- 5 V operations ------------------------------------------------------------------

void FiveVoltIdentify(Xc95Work& w) { Identify(w); }

void FiveVoltRead(Xc95Work& w) {
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kReading);
  buffer::JedecText out;
  out.Append(text::kBitMapTitle);
  w.BeginTableScans("07");
  int64_t fuse = 0;
  uint32_t sum = 0;
  w.ReadTable([&](size_t k, const std::vector<uint8_t>& row) {
    out.Append(FormatJedLine(row, Xc95GroupWidth(int(k % kXc95RowsPerBlock)), 1, fuse, sum));
  });
  buffer::CloseJedecText(out);
  if (w.document_) w.document_->SetText(std::move(out));
  w.Status(text::kOk);
}

void FiveVoltBlank(Xc95Work& w) {
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kBlankChecking);
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95Read);
  w.BeginTableScans("07");
  w.ReadTable([&](size_t k, const std::vector<uint8_t>& r) {
    if (uint8_t((r[1] << 6) | (r[0] >> 2)) != 0xFF)
      Xc95Work::Fail(text::Format(text::kNotBlankAt, unsigned(Xc95Work::EntryAddress(w.table_[k]))));
  });
  w.Status(text::kOk);
}

void FiveVoltVerify(Xc95Work& w) {
  const size_t n = w.table_.size();
  const buffer::JedecText* t = w.document_ ? w.document_->Text() : nullptr;
  std::vector<uint8_t> expected(n + 1);
  const buffer::JedecConversion c = t ? buffer::GroupsToBytes(*t, expected) : buffer::JedecConversion{};
  if (t && c.error.empty() && w.document_) w.document_->ShowSummary(c.caption);
  if (!c.error.empty() || c.value == 0 || size_t(c.value) != n) Xc95Work::Fail("", text::kJedecBad);
  w.Connect();
  w.RefuseReadProtected();
  w.Status(text::kVerifying);
  w.BeginTableScans("07");
  w.ReadTable([&](size_t k, const std::vector<uint8_t>& r) {
    const uint8_t chip = k % kXc95RowsPerBlock < size_t(kXc95WideRows) ? uint8_t(((r[1] << 8) | r[0]) >> 2)
                                                                       : uint8_t(r[0] >> 2);
    // The protection fuses are the protect step's: not compared.
    const uint8_t compared = Xc95FiveVoltProtectAddress(w.table_[k] >> 10) ? uint8_t(~kXc95ProtectMask) : 0xFF;
    if ((chip ^ expected[k]) & compared)
      Xc95Work::Fail(text::Format(text::kCompareErrorAt, int(k), unsigned(Xc95Work::EntryAddress(w.table_[k])),
                                  unsigned(expected[k]), unsigned(chip)));
  });
  w.Status(text::kOk);
}

// The rows of the table, each from its own line: the scan of entry k takes
// its fuses from line k and its address from the entry; the strobe at the
// end of each group of 15 (and at the last entry) programs the group.
void FiveVoltWrite(Xc95Work& w) {
  const size_t n = w.table_.size();
  const auto lines = w.FuseLines(int(n), false);
  w.Status(text::kWriting);
  w.Connect();
  w.RefuseWriteProtected();
  w.Ir(kXc95Program);
  const int dataBits = w.geometry().dataBits;
  w.job_.report.ProgressRange(w.Limit());
  for (size_t k = 0; k < n; ++k) {
    if (k % kXc95RowsPerBlock == 0) w.job_.report.Progress(int64_t(k));
    std::vector<uint8_t> scan = lines[k].parsed.scan;
    // The protection is the protect step's, after the verify: its fuses
    // stay unprogrammed (1).
    constexpr int kBit = 2 + kXc95ProtectBit;  // in the scan, after the two control bits
    if (Xc95FiveVoltProtectAddress(w.table_[k] >> 10)) scan[size_t(kBit / 8)] |= uint8_t(1u << (kBit % 8));
    const uint64_t address = uint64_t(w.table_[k] >> 10) << (dataBits + 2);
    for (size_t b = 0; b < scan.size(); ++b) scan[b] |= uint8_t(address >> (8 * b));
    const bool strobe = k % kXc95RowsPerBlock == kXc95RowsPerBlock - 1 || k + 1 == n;
    scan[0] |= strobe ? 3 : 1;
    w.DrBytes(w.geometry().ScanBits(), scan);
    if (strobe) {
      w.jtag_.WaitMs(kFiveVoltProgramWaitMs);
      w.link_.FlushQueue();
    }
  }
  w.job_.report.Progress(w.Limit());
  w.Status(text::kOk);
}

// The 5 V protect, from the public XC9500 bitstream notes: in every
// function block READ_PROT_A (row 11, column 3), READ_PROT_B (row 68,
// column 3) and WRITE_PROT (row 68, column 0), bit 6 programmed (0), each
// byte with its own strobe in the 27-bit register (valid, strobe, 8 data
// bits, 17 address bits: FB << 13 | row << 5 | column / 5 << 3 | column % 5).
// The part latches its protection when it leaves ISP mode; the instruction
// capture then carries it (bit 2 write, bit 3 read). A protection the part
// does not report is a failure, so a layout the part does not follow fails
// safe.
void FiveVoltProtect(Xc95Work& w) {
  const int64_t asked = w.job_.options.Get(kXc95Protect, kXc95DisRead | kXc95DisPro);
  int fbs = 1;
  for (uint32_t e : w.table_) fbs = std::max(fbs, int(((e >> 10) >> 13) & 0xF) + 1);
  w.Connect();
  w.Ir(kXc95Program);
  for (int fb = 0; fb < fbs; ++fb) {
    for (const ProtectFuse& f : kXc95FiveVoltProtectFuses) {
      if (!(asked & (f.read ? kXc95DisRead : kXc95DisPro))) continue;
      // The write's convention: a 0 programs; only the protect bit is 0.
      const uint32_t address = Xc95FiveVoltAddress(fb, f.row, f.column);
      const uint32_t scan = 0x3u | uint32_t(uint8_t(~kXc95ProtectMask)) << 2 | address << 10;
      const std::array<uint8_t, 4> bytes = {uint8_t(scan), uint8_t(scan >> 8), uint8_t(scan >> 16),
                                            uint8_t(scan >> 24)};
      w.DrBytes(27, bytes);
      w.jtag_.WaitMs(kFiveVoltProgramWaitMs);
    }
    w.link_.FlushQueue();
  }
  LeaveIsp(w, 100);
  const uint8_t status = w.LatchedStatus();
  if (((asked & kXc95DisRead) && !(status & kXc95ReadProtectStatus)) ||
      ((asked & kXc95DisPro) && !(status & kXc95WriteProtectStatus)))
    Xc95Work::Fail(text::kProtectNotTaken);
  w.Status(text::kOk);
}

bool PollFiveVolt(Xc95Work& w, const char* value) {
  for (int i = 0; i < kFiveVoltErasePolls; ++i) {
    w.Delay(kFiveVoltEraseMicros);
    if (kFiveVoltErasePoll.Done(w.DrCaptured(27, value).at(0))) return true;
  }
  return false;
}

// BYPASS, IDCODE and its 32 bits, not captured: the 5 V erases begin so.
void IdentifyUncaptured(Xc95Work& w) {
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Identify);
  w.Dr(32, "00000000");
}

// The erase goes on for a protected part: its first step, FERASE with the
// key AA55h, lifts the write protect for the session; the protection
// fuses go with the array. The status is logged before and read back
// after: a part that still reports protection once out of ISP mode was
// not erased.
void FiveVoltErase(Xc95Work& w) {
  w.Connect();
  w.Status(text::kErasing);
  IdentifyUncaptured(w);
  w.ClearLog();
  w.LatchedStatus();
  w.Ir(kXc95Enable);
  w.Ir(kXc95FirstErase);
  w.Dr(27, "06A957FE");
  w.Delay(kFiveVoltEraseMicros);
  w.Ir(kXc95SecondErase);
  w.Dr(27, "003FFFFE");
  if (!PollFiveVolt(w, "003FFFFE")) Xc95Work::Fail(text::kFirstEraseFailed5v);
  w.DrCaptured(27, "007FFFFE");
  if (!PollFiveVolt(w, "007FFFFE")) Xc95Work::Fail(text::kSecondEraseFailed5v);
  LeaveIsp(w, 100);
  if (w.LatchedStatus() & (kXc95ReadProtectStatus | kXc95WriteProtectStatus))
    Xc95Work::Fail(text::kProtectStatusError);
  w.Status(text::kEraseOk);
}

// ---- 5 V diagnostics --------------------------------------------------------------------

std::string FourBytes(std::span<const uint8_t> b) { return HexByteList(b.first(4)); }

void TestId(Xc95Work& w) {
  w.ClearLog();
  w.jtag_.Begin();
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Identify);
  w.DrCaptured(32, "00000000");
  w.link_.FlushQueue();
  w.link_.ReadReply();
  w.Log(FourBytes(w.link_.ReplyBuffer()));
}

// The byte image of the rows: two ID reads, the priming read, then per
// block the fifteen pipelined reads, each row at the offset before.
void BinRows(Xc95Work& w, const std::function<bool(int32_t at, std::span<const uint8_t> reply)>& row) {
  Xc95ReadIdCode(w.jtag_, w.link_);
  Xc95ReadIdCode(w.jtag_, w.link_);
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95Read);
  std::vector<uint8_t> scan(std::max<size_t>(7, size_t(w.geometry().ScanBytes())), 0);
  scan[0] = 0x03;
  w.DrBytesCaptured(w.geometry().ScanBits(), scan);
  w.link_.QueueCmd1(JtagNoCapture);
  for (int32_t a = 0; a < w.Limit(); a += kXc95BlockSize) {
    w.job_.report.Progress(a);
    int previous = kXc95BinFirstOffset;
    for (int offset : kXc95BinOffsets) {
      scan[4] = uint8_t(offset + (a & 0xFF));
      scan[5] = uint8_t(a >> 8);
      scan[6] = uint8_t(a >> 16);
      w.DrBytesCaptured(w.geometry().ScanBits(), scan);
      w.link_.ReadReply();
      if (!row(a + previous, w.link_.ReplyBuffer().first(4))) return;
      previous = offset;
    }
  }
  w.job_.report.Progress(w.Limit());
}

void BlankBin(Xc95Work& w) {
  bool blank = true;
  BinRows(w, [&](int32_t, std::span<const uint8_t> r) {
    blank = r[0] == 0x01 && r[1] == 0 && r[2] == 0 && r[3] == 0;
    return blank;
  });
  w.Status(blank ? text::kBinBlank : text::kBinNotBlank);
}

void ReadBin(Xc95Work& w) {
  w.Log(text::kReading);
  const std::span<uint8_t> image = w.job_.Bytes(0, std::max<int32_t>(w.Limit(), 0));
  std::fill(image.begin(), image.end(), uint8_t(0xFF));
  BinRows(w, [&](int32_t at, std::span<const uint8_t> r) {
    std::copy(r.begin(), r.end(), w.job_.Bytes(at, 4).begin());
    return true;
  });
  w.Status(text::kOk);
}

void VerifyBin(Xc95Work& w) {
  bool same = true;
  BinRows(w, [&](int32_t at, std::span<const uint8_t> r) {
    same = std::equal(r.begin(), r.end(), w.job_.Bytes(at, 4).begin());
    return same;
  });
  w.Status(same ? text::kBinVerifyOk : text::kBinVerifyError);
}

void LogReply(Xc95Work& w) {
  w.link_.ReadReply();
  w.Log(FourBytes(w.link_.ReplyBuffer()));
}

void EraseTest(Xc95Work& w) {
  w.IrCaptured(kXc95Bypass);
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95FirstErase);
  w.Dr(18, "02A957");
  w.link_.QueueCmd1(OpWait100ms);
  w.DrCaptured(18, "02A957");
  LogReply(w);
  w.Ir(kXc95SecondErase);
  w.Dr(18, "3FFFF");
  w.link_.QueueCmd1(OpWait100ms);
  w.link_.FlushQueue();
  w.DrCaptured(18, "3FFFF");
  LogReply(w);
  LeaveIsp(w, 10);
}

void EraseSecond(Xc95Work& w) {
  w.Ir(kXc95Identify);
  w.DrCaptured(32, "00000000");
  LogReply(w);
  w.Ir(kXc95Bypass);
  w.Ir(0xF8);
  w.Dr(6, "01");
  w.Ir(kXc95SecondErase);
  w.Dr(18, "3FFFF");
  w.link_.QueueCmd1(OpWait100ms);
  w.Dr(18, "3FFFF");
  LeaveIsp(w, 1000);
}

void Sdr8(Xc95Work& w) {
  w.jtag_.LineSet(kJtagLineTck);
  w.jtag_.LineClear(kJtagLineTck);
  w.Dr(8, "55");
  w.link_.FlushQueue();
}

void TestWrite(Xc95Work& w) {
  w.Ir(kXc95Program);
  std::vector<uint8_t> scan = {0x01, 0xFF, 0x55, 0xF0, 0x00, 0x00, 0x00};
  scan.resize(std::max(scan.size(), size_t(w.geometry().ScanBytes())), 0);
  w.DrBytes(w.geometry().ScanBits(), scan);
  scan[0] = 0x03;
  w.DrBytes(w.geometry().ScanBits(), scan);
  w.link_.QueueCmd1(OpWait10ms);
  w.link_.FlushQueue();
}

void EraseRead(Xc95Work& w) {
  w.Connect();
  w.Status(text::kErasing);
  w.Ir(kXc95Identify);
  w.Dr(32, "00000000");
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Enable);
  w.Dr(6, "01");
  w.Ir(kXc95SecondErase);
  w.Dr(18, "03FFFF");
  w.job_.report.ProgressRange(w.eraseTime_);
  for (int v = 0; v <= w.eraseTime_; v += 10) {
    w.job_.report.Progress(v);
    w.link_.QueueCmd1(OpWait10ms);
    w.link_.FlushQueue();
  }
  w.Dr(18, "03FFFF");
  w.Ir(kXc95Disable);
  w.link_.QueueCmd1(OpWait10us);
  w.Ir(kXc95Bypass);
  w.jtag_.ClockPulses(5);
  w.jtag_.WaitMs(10);
  w.Ir(kXc95Bypass);
  w.Dr(1, "0");
  w.link_.FlushQueue();
  w.Status(text::kOk);
}

void EraseLong(Xc95Work& w) {
  w.Connect();
  w.Status(text::kEraseStep);
  IdentifyUncaptured(w);
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Enable);
  w.Ir(kXc95FirstErase);
  w.Dr(27, "06A957FE");
  w.Delay(6500000);
  w.Ir(kXc95SecondErase);
  w.Dr(27, "003FFFFE");
  w.Delay(6500000);
  w.Dr(27, "003FFFFE");
  w.Dr(27, "007FFFFE");
  w.Delay(6500000);
  w.Dr(27, "007FFFFE");
  w.Ir(kXc95Disable);
  w.Delay(100);
  w.Ir(kXc95Bypass);
  w.Ir(kXc95Bypass);
  w.jtag_.ScanHex(kScanIr, 1, "0");
  w.link_.FlushQueue();
  w.Status(text::kOk);
}

const std::vector<uint32_t>& NoTable() {
  static const std::vector<uint32_t> none;
  return none;
}

}  // namespace

Xc95Engine::Xc95Engine(Xc95Kind kind) : kind_(kind) {}

int64_t Xc95Engine::ProgressMaximum(const std::any& row) const {
  if (kind_ == Xc95Kind::FiveVolt) return int64_t(table_.size());
  const Xc95Row* r = std::any_cast<Xc95Row>(&row);
  return r ? r->AddressLimit : 0;
}

family::Result Xc95Engine::Setup(family::Job& job) {
  const int jbs = job.selection.GetParam("jbs=");
  if (jbs > 0 && !Xc95DataBitsOk(jbs))
    return family::Result::Failed(family::Outcome::Refused, cpldtext::Format(cpldtext::kBadJbs, jbs));
  // The JTAG image first: the diagnostic buttons work without the address
  // table, and must not run under the image another window left.
  const family::Result image = family::Guard(job, [&] { job.link.LoadFpgaImage(kJtagImage); });
  if (image.outcome != family::Outcome::Done) return image;
  if (kind_ == Xc95Kind::FiveVolt) {
    table_.clear();
    job.options.Set(kXc95AddressLimit, 0);
    const std::string folder = AddressTableFolder(programDir_ ? programDir_() : std::string());
    const auto path = FindFileNoCase(folder, kAddressTableFile);
    if (!path) return family::Result::Failed(family::Outcome::Refused, cpldtext::kNoTable);
    // The bounded read: a table larger than the buffer is refused unread, a
    // folder or a pipe of that name is as good as none.
    std::vector<uint8_t> bytes;
    const platform::ReadFailure read = platform::ReadFile(*path, job.buffer.size(), bytes);
    if (read == platform::ReadFailure::TooLarge)
      return family::Result::Failed(family::Outcome::Refused, std::string(cpldtext::kTableTooLarge) + *path);
    if (read != platform::ReadFailure::None) return family::Result::Failed(family::Outcome::Refused, cpldtext::kNoTable);
    const AddressTableLoad load = ParseAddressTable(bytes, job.buffer.size());
    if (load.problem) return family::Result::Failed(family::Outcome::Refused, load.problem + *path);
    std::copy(bytes.begin(), bytes.end(), job.Bytes(0, int64_t(bytes.size())).begin());
    table_ = load.entries;
    job.options.Set(kXc95AddressLimit, int64_t(table_.size()));
  }
  return family::Guard(job, [&] {
    job.link.FpgaLineSet(kJtagLineTms);
    job.link.FpgaLineSet(kJtagLineEnable);
    job.link.FlushQueue();
    if (kind_ == Xc95Kind::Xl) {
      job.link.SetVccMillivolts(job.selection.GetParam("vcc="));
      job.link.SetVppMillivolts(0);
    } else {  // "vcc=" is not applied: always 5 V
      job.link.SetVppMillivolts(0);
      job.link.SetVccMillivolts(kFiveVoltMillivolts);
    }
    job.link.SetPinPull(1);
  });
}

family::Result Xc95Engine::Run(family::OpId op, family::Job& job) {
  if (op == xc95op::MakeTable) return MakeTable(job);
  if (op == xc95op::ShowBuffer) return {};
  const int jbs = job.selection.GetParam("jbs=");
  if (jbs > 0 && !Xc95DataBitsOk(jbs))
    return family::Result::Failed(family::Outcome::Refused, cpldtext::Format(cpldtext::kBadJbs, jbs));
  if (kind_ == Xc95Kind::FiveVolt && table_.empty() && op != xc95op::Sdr8 && op != xc95op::TestId &&
      op != xc95op::EraseTest && op != xc95op::EraseSecond && op != xc95op::TestWrite) {
    return family::Result::Failed(family::Outcome::Refused, cpldtext::kNoTable);
  }
  Xc95Work w(kind_, job, document_, kind_ == Xc95Kind::FiveVolt ? table_ : NoTable());
  const bool xl = kind_ == Xc95Kind::Xl;
  using Fn = void (*)(Xc95Work&);
  Fn fn = nullptr;
  switch (op) {
    case family::op::Identify: fn = xl ? Identify : FiveVoltIdentify; break;
    case family::op::Read: fn = xl ? XlRead : FiveVoltRead; break;
    case family::op::Blank: fn = xl ? XlBlank : FiveVoltBlank; break;
    case family::op::Write: fn = xl ? XlWrite : FiveVoltWrite; break;
    case family::op::Verify: fn = xl ? XlVerify : FiveVoltVerify; break;
    case family::op::Erase: fn = xl ? XlErase : FiveVoltErase; break;
    case family::op::Protect:
      if (!xl) {
        if (!(job.options.Get(kXc95Protect, kXc95DisRead | kXc95DisPro) & (kXc95DisRead | kXc95DisPro)))
          return {family::Outcome::Done, 0, {}};
        fn = FiveVoltProtect;
        break;
      }
      if (!(job.options.Get(kXc95Protect, kXc95DisRead | kXc95DisPro) & (kXc95DisRead | kXc95DisPro)))
        return {family::Outcome::Done, 0, {}};
      fn = XlProtect;
      break;
    default: break;
  }
  if (!xl) {
    switch (op) {
      case xc95op::TestId: fn = TestId; break;
      case xc95op::BlankBin: fn = BlankBin; break;
      case xc95op::ReadBin: fn = ReadBin; break;
      case xc95op::VerifyBin: fn = VerifyBin; break;
      case xc95op::EraseTest: fn = EraseTest; break;
      case xc95op::EraseSecond: fn = EraseSecond; break;
      case xc95op::Sdr8: fn = Sdr8; break;
      case xc95op::TestWrite: fn = TestWrite; break;
      case xc95op::EraseRead: fn = EraseRead; break;
      case xc95op::EraseLong: fn = EraseLong; break;
      default: break;
    }
  }
  if (!fn) return {};
  return w.Execute([&] { fn(w); });
}

family::Result Xc95Engine::CheckInput(family::OpId op, family::Job& job) {
  if (op != family::op::Write) return {};
  const int jbs = job.selection.GetParam("jbs=");
  if (jbs > 0 && !Xc95DataBitsOk(jbs))
    return family::Result::Failed(family::Outcome::Refused, cpldtext::Format(cpldtext::kBadJbs, jbs));
  if (kind_ == Xc95Kind::FiveVolt && table_.empty())
    return family::Result::Failed(family::Outcome::Refused, cpldtext::kNoTable);
  Xc95Work w(kind_, job, document_, kind_ == Xc95Kind::FiveVolt ? table_ : NoTable());
  try {
    w.FuseLines(kind_ == Xc95Kind::FiveVolt ? int(table_.size()) : w.Blocks() * kXc95RowsPerBlock, false);
  } catch (const CpldFailure& f) {
    if (!f.status.empty()) job.report.Status(f.status);
    return family::Result::Failed(family::Outcome::Refused, f.message);
  }
  return {};
}

family::Result Xc95Engine::MakeTable(family::Job& job) {
  const std::string folder = AddressTableFolder(programDir_ ? programDir_() : std::string());
  const auto svf = FindFileNoCase(folder, kAddressTableSvf);
  std::string text;
  if (!svf || platform::ReadFile(*svf, platform::kSvfTextLimit, text) != platform::ReadFailure::None)
    return family::Result::Failed(family::Outcome::Refused, cpldtext::kNoTableSvf);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  const std::vector<uint32_t> entries = BuildAddressTable(lines);
  const std::vector<uint8_t> bytes = EncodeAddressTable(entries);
  if (bytes.size() > job.buffer.size())
    return family::Result::Failed(family::Outcome::Refused, std::string(cpldtext::kTableTooLarge) + *svf);
  std::copy(bytes.begin(), bytes.end(), job.Bytes(0, int64_t(bytes.size())).begin());
  const std::string path = FindFileNoCase(folder, kAddressTableFile).value_or(folder + "/" + kAddressTableFile);
  platform::OutFile out;
  if (!out.Create(path) || !out.Write(bytes.data(), bytes.size()) || !out.Close())
    return family::Result::Failed(family::Outcome::Refused, std::string(cpldtext::kTableNotWritten) + path);
  table_ = entries;
  job.options.Set(kXc95AddressLimit, int64_t(table_.size()));
  return {};
}

// ---- Profiles ------------------------------------------------------------------------

namespace {

using family::Control;
using family::ControlKind;
using family::OperationButton;
namespace op = family::op;

family::WindowProfile Base(Xc95Kind kind, const char* windowClass, const char* caption) {
  family::WindowProfile p = CpldProfileBase(windowClass, caption);
  p.controls = {
      OperationButton("ID1", text::kIdButton, op::Identify),
      OperationButton("ReadJed", text::kReadButton, op::Read),
      OperationButton("WriteJed", text::kWriteButton, op::Write),
      OperationButton("Blank", text::kBlankButton, op::Blank),
      OperationButton("Verify", text::kVerifyButton, op::Verify),
      OperationButton("Protect", text::kProtectButton, op::Protect),
      OperationButton("EraseAll", text::kEraseAllButton, op::Erase),
      {.kind = ControlKind::Bits, .name = "RadioGroup1", .caption = "保护方式", .option = kXc95Protect,
       .items = {"禁止读", "防止误写"}, .itemNames = {"DisRead", "DisPro"}, .initial = kXc95DisRead | kXc95DisPro},
      {.kind = ControlKind::Log, .name = "RichEdit1", .option = kXc95Log},
  };
  p.engine = std::make_shared<Xc95Engine>(kind);
  // "jbs=": the data bits of a scan, whole bytes up to the register's 128
  // (0: the part's own); "edt=": the erase time.
  p.keys.keys = {{.key = "jbs=", .min = 0, .max = kXc95MaxDataBits, .multiple = 8}, {.key = "edt=", .min = 0}};
  // The low-voltage parts take their level from "vcc=", at most the XL's
  // 3.6 V; a line without it (or at 0) sets none: the board powers the part
  // in system. The 5 V window sets 5 V whatever the line says.
  if (kind == Xc95Kind::Xl) p.keys.keys.push_back({.key = "vcc=", .min = 2300, .max = 3600, .zeroIsAbsent = true});
  p.worksProtected = {{.op = family::op::Erase,
                       .sentence = "XC9500/XC9500XL JTAG programming description: a write-protected part takes FERASE "
                                   "and FBULK after the override (FERASE with AA55h), and the erase clears the read and "
                                   "write protection with the array"}};
  return p;
}

family::WindowProfile MakeXl() {
  family::WindowProfile p = Base(Xc95Kind::Xl, "TXc95x", "Xc95x");
  p.rowCount = int(std::size(kXc95Rows));
  p.capture = family::CaptureRow<Xc95Row>(kXc95Rows);
  return p;
}

family::WindowProfile MakeFiveVolt() {
  family::WindowProfile p = Base(Xc95Kind::FiveVolt, "TXc95xxx5v1", "Xc95xxx5v1");
  p.autoSteps[1].ticked = false;  // "检查空" unticked
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "调试区域:"});
  for (const Control& c : std::initializer_list<Control>{
           OperationButton("ID", "ID", xc95op::TestId),
           OperationButton("BlankBin", "BlankBin", xc95op::BlankBin),
           OperationButton("ReadBin", "ReadBin", xc95op::ReadBin),
           OperationButton("VerifyBin", "VerifyBin", xc95op::VerifyBin),
           OperationButton("Button2", "Er", xc95op::EraseTest),
           OperationButton("Button4", "e2", xc95op::EraseSecond),
           OperationButton("Button6", "SDR 8 xx", xc95op::Sdr8),
           OperationButton("Write", "Write", xc95op::TestWrite),
           OperationButton("EraseRead", "eraseRd", xc95op::EraseRead),
           OperationButton("Button3", "Button3", xc95op::EraseLong),
           OperationButton("MakeAddrTAb", "MakeAddrTAb", xc95op::MakeTable),
           OperationButton("BinFileWin", "BinFileWin", xc95op::ShowBuffer),
       }) {
    Control d = c;
    d.place = family::Place::Options;  // the diagnostic area, under its label
    p.controls.push_back(d);
  }
  p.rowCount = int(std::size(kXc95FiveVoltRows));
  p.capture = family::CaptureRow<Xc95Row>(kXc95FiveVoltRows);
  return p;
}

}  // namespace

const family::WindowProfile& Xc95xProfile() {
  static const family::WindowProfile p = MakeXl();
  return p;
}

const family::WindowProfile& Xc95FiveVoltProfile() {
  static const family::WindowProfile p = MakeFiveVolt();
  return p;
}

}  // namespace pld
