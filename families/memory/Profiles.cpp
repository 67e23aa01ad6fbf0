// The memory family's window profiles.
#include "families/memory/Profiles.h"

#include <memory>

#include "families/memory/P27Engine.h"
#include "families/memory/P29fEngine.h"
#include "families/memory/ParallelBus.h"

namespace memory {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::Place;
namespace op = family::op;

std::vector<family::WorksProtected> ReadsWhileWriteProtected(const char* sentence) {
  return {{.op = family::op::Read, .sentence = sentence},
          {.op = family::op::Blank, .sentence = sentence},
          {.op = family::op::Verify, .sentence = sentence}};
}

void WritesClearingProtection(std::vector<family::WorksProtected>& works, const char* sentence) {
  for (family::OpId id : {family::op::Write, family::op::Erase}) works.push_back({.op = id, .sentence = sentence});
}

family::WindowProfile MemoryWindowBase(const char* windowClass, const char* caption) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.statusName = "Message";
  p.cancelCaption = "退出";
  p.range.shown = true;
  p.bufferWindow = family::BufferWindow::NewHex;
  return p;
}

family::KeySchema FlashKeySchema(const FlashFlavour& f) {
  family::KeySchema k;
  switch (f.vcc) {
    case VccLevel::KeyFrom1800:
      k.keys.push_back({.key = "vcc=", .max = 5500});
      k.vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 1800};
      break;
    case VccLevel::KeyPositive:
      k.keys.push_back({.key = "vcc=", .max = 5500});
      k.vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 1};
      break;
    default:
      break;
  }
  // The socket pin that gets the Vpp driver in erase and write (the 12 V
  // refusal then checks it against the part's rated pins).
  if (f.tmp == TmpKey::AnyPin) k.keys.push_back({.key = "tmp=", .min = 0, .max = 40});
  if (f.tmp == TmpKey::Pin5) k.keys.push_back({.key = "tmp="});  // only 5 counts
  if (f.eraKey) k.keys.push_back({.key = "era="});                // seconds, 10 when 0 or less
  // The unprotect procedure: 1 to 3 name one, any other value is mode 0.
  if (f.uprKey) k.keys.push_back({.key = "upr="});
  return k;
}

namespace {

Control Button(const char* name, const char* caption, family::OpId op) {
  return {.kind = ControlKind::Button, .name = name, .caption = caption, .op = op, .place = Place::Buttons};
}

template <class Row>
void RowsOf(family::WindowProfile& p, const Row* rows, int count) {
  p.rowCount = count;
  p.capture = [rows, count](const family::Selection& s) -> std::any {
    if (s.variant < 0 || s.variant >= count) throw std::out_of_range("row outside the table");
    return rows[s.variant];
  };
  p.contactGnd = [](const std::any&) { return kGndPin; };
  p.contactMask = [](const std::any& row) {
    const Row& r = std::any_cast<const Row&>(row);
    return uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
  };
}

}  // namespace

const family::WindowProfile& P27Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TP27x", "P27");
    p.controls = {
        Button("ReadButton", "读器件", op::Read),
        Button("Blank", "检查空", op::Blank),
        Button("Write", "烧 写", op::Write),
        Button("Verify", "较 对", op::Verify),
        {.kind = ControlKind::Button, .name = "MFG", .caption = "读ID", .op = op::Identify, .place = Place::Range},
        {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "烧写速度", .option = "speed",
         .items = {"最快", "快速", "中速", "慢速", "最慢"}, .columns = 2},
    };
    p.autoSteps = {
        {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
        {.name = "write", .boxName = "CheckBox3", .caption = "烧写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    RowsOf(p, P27RowTable().data(), kP27RowCount);
    p.engine = std::make_shared<P27Engine>();
    return p;
  }();
  return profile;
}

}  // namespace memory

namespace memory {

const family::WindowProfile& P29fProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TP29fxxx", "AM29F");
    p.controls = {
        Button("ReadButton", "读器件", op::Read),
        Button("Blank", "检查空", op::Blank),
        Button("Erase", "擦 除", op::Erase),
        Button("Write", "写器件", op::Write),
        Button("Verify", "校对", op::Verify),
        Button("UnProtectChip", "解保护", op::Unprotect),
        {.kind = ControlKind::Button, .name = "MFG", .caption = "读ID", .op = op::Identify, .place = Place::Range},
    };
    p.worksProtected = ReadsWhileWriteProtected(
        "Am29F010B, Am29F040B (21445) and Am29F002B datasheets: a protected sector is disabled for program and "
        "erase only; it reads as any other");
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = op::Erase},
        {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
        {.name = "write", .boxName = "CheckBox3", .caption = "写器件", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    p.autoButtonCaption = "自动";
    RowsOf(p, P29fRowTable().data(), kP29fFilledRows);
    auto engine = std::make_shared<P29fEngine>();
    p.keys = FlashKeySchema(engine->flavour());
    p.engine = engine;
    return p;
  }();
  return profile;
}

}  // namespace memory
