// The Xicor parallel EEPROM window's engine.
#include "families/memory/X28c.h"

#include <cstdio>
#include <vector>

#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "link/Link.h"

namespace memory {

namespace {

constexpr X28Row Row28(const char* name, int32_t last, int32_t pageMask) {
  return {.Name = name, .LastAddress = last, .PageMask = pageMask, .ForcedBits = ~uint32_t(last), .VccPin = 34,
          .WePin = 33};
}
constexpr X28Row Row32(const char* name, int32_t last, int32_t pageMask) {
  return {.Name = name, .LastAddress = last, .PageMask = pageMask, .ForcedBits = ~uint32_t(last), .VccPin = 36,
          .WePin = 35};
}

}  // namespace

const std::array<X28Row, kX28RowCount>& X28RowTable() {
  // The X28C256's datasheet gives a 64-byte page (a 128-byte page write
  // would wrap inside it); the X28C010's 256 bytes.
  static constexpr std::array<X28Row, kX28RowCount> rows = {{
      {.Name = ""},
      Row28("X28C256 (32K)", 0x7FFF, 63),
      Row32("X28C257 (32K)", 0x7FFF, 63),
      Row32("X28C512 (64K)", 0xFFFF, 127),
      Row32("X28C010 (128K)", 0x1FFFF, 255),
      Row32("X28C020 (256K)", 0x3FFFF, 255),
      Row32("X28C040 (512K)", 0x7FFFF, 511),
      Row32("X28C040A (512K)", 0x7FFFF, 511),
      Row28("X28C64B (8K)", 0x1FFF, 63),
  }};
  return rows;
}

PageRow X28PageRow(const X28Row& row) {
  PageRow r;
  r.Name = row.Name;
  r.LastAddress = row.LastAddress;
  r.PageMask = row.PageMask;
  r.AddressOrMask = int32_t(row.ForcedBits);
  r.VccPin = row.VccPin;
  r.WePin = row.WePin;
  r.Wiring = row.VccPin == 34 ? PageWiring::At28c28 : row.VccPin == 36 ? PageWiring::Jedec32 : PageWiring::None;
  if (row.VccPin == 0) r.Refusal = text::kNoPartRow;
  return r;
}

namespace {

PageWriteStyle X28Style() {
  PageWriteStyle s;
  s.commands = CommandForm::JedecCycles;
  s.load = PageLoad::HeldWe;
  s.readBack = ReadBack::Each1K;
  s.erase = PageErase::None;
  s.readStep = "正在读!";
  s.readDone = "已读完!";
  s.verifyDone = "数据正确";
  return s;
}

}  // namespace

X28cEngine::X28cEngine() : PageWriteEngine(X28Style()) {}

family::Result X28cEngine::Run(family::OpId op, family::Job& job) {
  const PageRow& row = job.RowAs<PageRow>();
  if (op == family::op::Identify && !row.Refusal) {
    job.report.Status(text::kNoSignature);
    return family::Result::Failed(family::Outcome::Refused);
  }
  if ((op != family::op::Erase && op != x28op::Checksum) || row.Refusal) return PageWriteEngine::Run(op, job);
  // A job over a buffer of the whole chip's own: FFh to write, or the
  // chip read back to sum.
  std::vector<uint8_t> chip(size_t(row.LastAddress) + 1 + 1024, 0xFF);
  int32_t end = row.LastAddress;
  family::Options o = job.options;
  o.Set(family::kFileStart, 0);
  o.Set(family::kDeviceStart, 0);
  o.Set(family::kLength, row.LastAddress);
  family::Job whole{job.link, chip, end, job.row, job.selection, o, job.report, job.services};
  if (op == family::op::Erase) {
    family::Result r = PageWriteEngine::Run(family::op::Unprotect, job);
    if (!r.ok()) return r;
    r = PageWriteEngine::Run(family::op::Write, whole);
    if (r.ok()) job.report.Status("OK");
    return r;
  }
  family::Result r = PageWriteEngine::Run(family::op::Read, whole);
  if (r.outcome != family::Outcome::Done) return r;
  uint32_t sum = 0;
  for (int64_t a = 0; a <= row.LastAddress; ++a) sum += chip[size_t(a)];
  char text[48];
  std::snprintf(text, sizeof text, "字节累加后的和 = %08x", sum);
  job.report.Status(text);
  return r;
}

}  // namespace memory
