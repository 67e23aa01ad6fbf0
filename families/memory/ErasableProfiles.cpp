// The window profiles of the erasable EPROM, 12 V and command-set flash and
// 2816-family EEPROM windows.
#include <memory>
#include <span>

#include "families/memory/CommandFlashEngine.h"
#include "families/memory/CommandFlashRows.h"
#include "families/memory/ErasableEpromRows.h"
#include "families/memory/P27Engine.h"
#include "families/memory/P2816Engine.h"
#include "families/memory/P2816Rows.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/Profiles.h"

namespace memory {

namespace {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::OperationButton;
using family::Place;
namespace op = family::op;

template <class Row, size_t N>
void Rows(family::WindowProfile& p, const std::array<Row, N>& rows) {
  p.rowCount = int(N);
  p.capture = family::CaptureRow(std::span<const Row>(rows));
  p.contactGnd = [](const std::any&) { return kGndPin; };
  p.contactMask = [](const std::any& row) {
    const Row& r = std::any_cast<const Row&>(row);
    return uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
  };
}

Control IdButton(const char* caption) {
  return {.kind = ControlKind::Button, .name = "MFG", .caption = caption, .op = op::Identify, .place = Place::Range};
}

std::vector<AutoStepSpec> Steps(const char* erase, const char* blank, const char* write, const char* verify) {
  return {
      {.name = "erase", .boxName = "CheckBox1", .caption = erase, .op = op::Erase},
      {.name = "blank", .boxName = "CheckBox2", .caption = blank, .op = op::Blank},
      {.name = "write", .boxName = "CheckBox3", .caption = write, .op = op::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = verify, .op = op::Verify},
  };
}

// The buttons of the erasable EPROM windows.
std::vector<Control> EpromButtons() {
  return {OperationButton("ReadButton", "读器件", op::Read),   OperationButton("Blank", "检查空片", op::Blank),
          OperationButton("Erase", "擦 除", op::Erase),        OperationButton("Write", "写器件", op::Write),
          OperationButton("Verify", "校 对", op::Verify),      IdButton("读ID")};
}

// The supply the TP27sfx rows' parts are rated for: the SST27SF 4.5-5.5 V,
// the SST37VF 2.7-3.6 V (SST37VF512/010/020/040 data sheet): without
// "vcc=" the window would run them at 5 V.
constexpr std::array<family::SupplyRating, kP27sfRowCount> kP27sfRatings = {
    family::kNotRated, family::kRated5V, family::kRated5V, family::kRated5V, family::kRated5V,
    family::kRated5V,  family::kRated3V, family::kRated3V, family::kRated3V, family::kRated3V};

}  // namespace

const family::WindowProfile& Pw27Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TPW27x", "PW27");
    p.controls = EpromButtons();
    p.autoSteps = Steps("先擦除", "检查空", "写", "校对");
    Rows(p, Pw27RowTable());
    p.engine = std::make_shared<P27Engine>(EpromWindow{.readBackEveryBlock = true});
    return p;
  }();
  return profile;
}

const family::WindowProfile& P27sfProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TP27sfx", "SST27SF256-010");
    p.controls = EpromButtons();
    p.autoSteps = Steps("先擦除", "检查空", "写", "校对");
    Rows(p, P27sfRowTable());
    p.keys = {.keys = {{.key = "vcc=", .max = 5500}},
              .vcc = {.key = "vcc=",
                      .fallbackMv = 5000,
                      .fromMv = 1,
                      .rating = family::RatedByRow(std::span<const family::SupplyRating>(kP27sfRatings))}};
    p.engine = std::make_shared<P27Engine>(
        EpromWindow{.vccFromParam = true, .readBackEveryBlock = true, .overCurrentEachBlock = true,
                    .readStep = "正在读!", .rangedReadAndBlank = true});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Pi28fProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TPi28fxxx", "Pi28fx");
    p.controls = {OperationButton("ReadButton", "读器件", op::Read), OperationButton("Blank", "检查空", op::Blank),
                  OperationButton("Erase", "擦 除", op::Erase),      OperationButton("Verify", "校 对", op::Verify),
                  OperationButton("Write", "写器件", op::Write),     IdButton("读厂家")};
    p.autoSteps = Steps("擦除", "检查空", "写", "校对");
    p.autoOptions.form = family::AutoForm::SinglePass;
    Rows(p, Pi28fRowTable());
    // "vcc=" from 2500 mV up, on the quick-pulse rows (5 V parts); the
    // boot-block rows run at 5 V whatever the line says.
    p.keys = {.keys = {{.key = "vcc=", .max = 5500}},
              .vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500, .rating = [](const family::Selection& s) {
                        const auto& rows = Pi28fRowTable();
                        const bool quick = s.variant > 0 && size_t(s.variant) < rows.size() &&
                                           rows[size_t(s.variant)].Algorithm != FlashAlgorithm::BootBlock;
                        return quick ? family::kRated5V : family::kNotRated;
                      }}};
    p.engine = std::make_shared<CommandFlashEngine>();
    return p;
  }();
  return profile;
}

const family::WindowProfile& Pi28f001Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TPi28f001x", "Pi28f001");
    p.cancelName = "";  // no close button
    p.controls = {OperationButton("ReadButton", "读器件", op::Read), OperationButton("Blank", "检查空片", op::Blank),
                  OperationButton("Erase", "擦 除", op::Erase),      OperationButton("Verify", "校 对", op::Verify),
                  OperationButton("Write", "写器件", op::Write),     IdButton("读ID")};
    p.autoSteps = Steps("先擦除", "检查空", "烧写", "校对");
    Rows(p, Pi28f001RowTable());
    p.engine = std::make_shared<CommandFlashEngine>();
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sst28vf040Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TSst28vf040", "SST28vf040a");
    p.cancelName = "";  // no close button
    p.controls = {OperationButton("ReadButton", "读器件", op::Read), OperationButton("Blank", "检查空", op::Blank),
                  OperationButton("Erase", "擦 除", op::Erase),      OperationButton("Verify", "校 对", op::Verify),
                  OperationButton("Write", "写器件", op::Write),
                  {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "擦除方式", .option = kEraseModeOption,
                   .items = {"CHIP(快)", "SECTOR(慢)"}}};
    p.autoSteps = Steps("擦除", "检查空", "写", "校对");
    Rows(p, Sst28vfRowTable());
    // Each row serves the 5 V SST28SF and the 3 V SST28VF/LF part of its
    // size: the part's name decides, and a line that names neither must
    // give "vcc=" (from 2500 mV up; else the window runs at 5 V).
    p.keys = {.keys = {{.key = "vcc=", .max = 5500}},
              .vcc = {.key = "vcc=",
                      .fallbackMv = 5000,
                      .fromMv = 2500,
                      .rating = family::RatedByName(
                          {{"28VF", family::kRated3V}, {"28LF", family::kRated3V}, {"28SF", family::kRated5V}},
                          family::kRated3VOr5V)}};
    p.engine = std::make_shared<CommandFlashEngine>();
    return p;
  }();
  return profile;
}

const family::WindowProfile& P2816Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = MemoryWindowBase("TP2816x", "P2816-64");
    p.controls = {OperationButton("ReadButton", "读器件", op::Read),
                  OperationButton("Blank", "检查空片", op::Blank),
                  {.kind = ControlKind::Button, .name = "Erase", .caption = "擦 除", .op = op::Erase,
                   .place = Place::Buttons, .enabledBy = kP2816EraOption},
                  OperationButton("Verify", "校 对", op::Verify),
                  OperationButton("Write", "写器件", op::Write),
                  {.kind = ControlKind::Radio, .name = "Speed", .caption = "写延时(mS/byte)", .option = "speed",
                   .items = {"  10mS", "  20mS", "  30mS", "  40mS", "  50mS"}, .initial = 2}};
    p.autoSteps = Steps("先擦除", "检查空", "写", "校对");
    // Without "era=" the chip clear and the blank check before the write
    // are hidden, and a hidden step never runs.
    p.autoSteps[0].enabledBy = kP2816EraOption;
    p.autoSteps[1].enabledBy = kP2816EraOption;
    p.autoSteps[1].ticked = false;
    p.autoOptions.form = family::AutoForm::SinglePass;
    p.autoPreCheck = kOpP2816AutoCheck;
    Rows(p, P2816RowTable());
    p.keys = {.keys = {{.key = "era="}}};  // non-zero: the chip clear is there
    p.engine = std::make_shared<P2816Engine>();
    return p;
  }();
  return profile;
}

}  // namespace memory
