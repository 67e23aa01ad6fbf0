// The truth-table scanner's work.
#include "testers/TruthTable.h"

#include <cstdio>
#include <fstream>

#include "families/common/Operation.h"
#include "proto/Commands.h"
#include "testers/TesterTexts.h"

namespace testers {

void TruthTableScanner::SetInputItem(int item) {
  ScanInputCount = item == 1 ? 24 : 20;
  LastCombination = (1 << ScanInputCount) - 1;
}

void TruthTableScanner::SetScanAddress(lnk::Link& link, uint32_t combination) {
  link.WriteFpgaRegister(0x15, int(combination & 0xFF));
  link.WriteFpgaRegister(0x16, int(combination >> 8 & 0xFF));
  link.WriteFpgaRegister(0x17, int(combination >> 16 & 0xFF));
}

family::Result TruthTableScanner::Setup(family::Job& job) {
  family::Result r = family::Guard(job, [&] { job.link.LoadFpgaImage(kScanImage); });
  for (const char* line : text::kWiring) AddLine(line);
  return r;
}

family::Result TruthTableScanner::Scan(family::Job& job, int supplyItem) {
  AddLine(text::kScanning);
  const int last = LastCombination;
  family::Operation op;
  op.powerUp = [&] {
    job.link.SetVccMillivolts(kScanMillivolts[supplyItem >= 0 && supplyItem < 3 ? supplyItem : 0]);
    job.link.SetGndPin(kScanGndPin);
    family::RaiseVcc(job, kScanVccPin);
  };
  op.overCurrentCheck = [&] { return job.services.OverCurrentOk(); };
  op.work = [&] {
    job.link.QueueCmd1(OpWait100ms);
    job.report.ProgressRange(last);
    SetScanAddress(job.link, 0);
    for (int64_t v = 0; v <= last; v += kScanBlock) {
      job.link.QueueCmd2(MemReadBlocks, kScanBlock / 64);
      job.link.FlushQueue();
      job.link.ReadRawBlock(job.Bytes(v, kScanBlock));
      ShowKilobytes(int(v / 1024));
      job.report.Progress(v);
    }
    AddLine(text::kScanDone);
  };
  op.switchOff = [&] { job.link.SupplyPinsOff(); };
  return family::Execute(op, job);
}

void TruthTableScanner::ReduceOutput(std::span<const uint8_t> table, int outputItem) {
  TermTable.clear();
  TermCount = 0;
  AddLine(text::kReducing);
  const size_t n = size_t(LastCombination) + 1;
  if (table.size() < n || outputItem < 0 || outputItem > 7) {
    AddLine(text::kNoLogic);
    return;
  }
  const Reduction r = Reduce(table.first(n), ScanInputCount, kOutputPinMasks[outputItem], LogicPolarity, Bounds);
  TermTable = r.terms;
  TermCount = int(TermTable.size());
  if (r.tooMany) {
    AddLine(text::kTooManyTerms);
    return;
  }
  if (TermCount == 0) {
    AddLine(text::kNoLogic);
    return;
  }
  AddLine(std::to_string(TermCount));
  if (!r.proven) {
    char note[160];
    std::snprintf(note, sizeof note, text::kCoverNotProven, Bounds.inputs, Bounds.primes, Bounds.steps);
    AddLine(note);
  }
}

void TruthTableScanner::WriteEquation(int outputItem) {
  if (TermCount == 0) {
    AddLine(text::kCannotSynthesise);
    return;
  }
  AddLine(text::kSynthesis);
  AddLine(std::string(LogicPolarity ? "!P" : "P") + std::to_string(outputItem + 32) + " = ");
  for (int t = 0; t < TermCount; ++t) {
    const LogicTerm& term = TermTable[size_t(t)];
    std::string line = t == 0 ? "    " : "  + ";
    bool first = true;
    for (int n = 1; n <= ScanInputCount; ++n) {
      if (!(term.mask >> (n - 1) & 1)) continue;
      if (!first) line += " * ";
      first = false;
      if (!(term.seed >> (n - 1) & 1)) line += "!";
      line.append("P").append(std::to_string(n));
    }
    if (t == TermCount - 1) line += ";";
    AddLine(line);
  }
}

void TruthTableScanner::ShowData() {
  for (int t = 0; t < TermCount; ++t) {
    char line[32];
    std::snprintf(line, sizeof line, "%08x,%08x", TermTable[size_t(t)].seed, TermTable[size_t(t)].mask);
    AddLine(line);
  }
}

std::optional<std::string> TruthTableScanner::SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.flush();
  if (out) return std::nullopt;
  char text[512];
  std::snprintf(text, sizeof text, text::kSaveFailed, path.c_str());
  return std::string(text);
}

}  // namespace testers
