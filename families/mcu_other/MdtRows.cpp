// The MDT row tables.
#include "families/mcu_other/MdtRows.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "buffer/DataBuffer.h"
#include "families/common/RowKit.h"

namespace mcu_other {

namespace {

using family::Derive;

constexpr MdtParallelRow kExit = {.Name = "Exit"};

// The 18-pin parts with pin 1 at socket row 12 (MCLR/Vpp 15, VDD 25, VSS
// 16; pins 12 to 29), the 28-pin parts with pin 1 at row 7 (MCLR/Vpp 34,
// VDD 8, VSS 10; pins 7, 8, 10 and 12 to 34). The reset line is the Vpp pin.
constexpr MdtParallelRow k18Pin = {.Name = "1: MDT2005   (512x14)", .LastIndex = 0x3FF, .VppPin = 15, .VccPin = 25,
                                   .GndPin = 16, .StrobePin = 28, .HalfPin = 29, .ReadPin = 12, .ClockPin = 27,
                                   .ResetPin = 15, .ContactMask = 0x1FFFF800ull, .NoCheckOnOldModels = true};
constexpr MdtParallelRow k28Pin = {.Name = "3: MDT2015   (512x14)", .LastIndex = 0x3FF, .VppPin = 34, .VccPin = 8,
                                   .GndPin = 10, .StrobePin = 12, .HalfPin = 13, .ReadPin = 14, .ClockPin = 33,
                                   .ResetPin = 34, .ContactMask = 0x3FFFFFAC0ull};

constexpr std::array<MdtParallelRow, 6> k20xxRows = {
    kExit,
    k18Pin,
    Derive(k18Pin, [](MdtParallelRow& r) { r.Name = "2: MDT2010   (1Kx14)"; r.LastIndex = 0x7FF; }),
    k28Pin,
    Derive(k28Pin, [](MdtParallelRow& r) { r.Name = "4: MDT2020   (2Kx14)"; r.LastIndex = 0xFFF; }),
    Derive(k18Pin, [](MdtParallelRow& r) { r.Name = "5: MDT2030   (2Kx14)"; r.LastIndex = 0xFFF; }),
};

constexpr std::array<MdtParallelRow, 2> k2051Rows = {
    kExit,
    Derive(k18Pin, [](MdtParallelRow& r) { r.Name = "1: MDT2051   (1Kx14)"; r.LastIndex = 0x7FF; }),
};

constexpr MdtIspRow kIspExit = {.Name = "Exit"};
// The fan-out image serves three packages turned in the socket with their
// supplies on the same pins (Vpp 28, Vcc 25, ground 16).
constexpr MdtIspRow kFan = {.Name = "3: 10P55 1024x14", .Image = "mdt10p14_16_18fan.bit", .VppPin = 28, .VccPin = 25,
                            .GndPin = 16, .LastIndex = 0x7FF, .ContactMask = 0x7F00FE00ull, .PlaceRow = 10,
                            .PlacePins = 14, .PlacePinOne = 1};
constexpr MdtIspRow k10p53 = {.Name = "7: 10P53 1024x14", .Image = "mdt10p8pin.bit", .VppPin = 20, .VccPin = 17,
                              .GndPin = 24, .LastIndex = 0x7FF, .ContactMask = 0x00FF0000ull, .PlaceRow = 17,
                              .PlacePins = 8};

constexpr std::array<MdtIspRow, 8> kIspxRows = {
    kIspExit,
    {.Name = "1: 10P73 4kx16", .Image = "mdt10p73.bit", .VppPin = 7, .VccPin = 26, .GndPin = 14, .LastIndex = 0x1FFF,
     .ContactMask = 0x3FFFFFF80ull, .PlaceRow = 7, .PlacePins = 28},
    {.Name = "2: 10P74 4kx14", .Image = "mdt10p40pin.bit", .VppPin = 1, .VccPin = 32, .GndPin = 31,
     .LastIndex = 0x1FFF, .ContactMask = 0xFFFFFFFFFFull},  // no placement drawing
    kFan,
    Derive(kFan, [](MdtIspRow& r) {
      r.Name = "4: 10P56 1024x14";
      r.ContactMask = 0x7FC3FE00ull;
      r.PlacePins = 18;
    }),
    {.Name = "5: 10P43 512x14", .Image = "mdt10p18pin.bit", .VppPin = 15, .VccPin = 25, .GndPin = 16,
     .LastIndex = 0x3FF, .ContactMask = 0x1FFFF800ull, .PlaceRow = 12, .PlacePins = 18},
    Derive(kFan, [](MdtIspRow& r) {
      r.Name = "6: 10P41A1 1024x14";
      r.ContactMask = 0x09FFF000ull;
      r.PlaceRow = 13;
      r.PlacePins = 16;
    }),
    k10p53,
};

constexpr std::array<MdtIspRow, 2> k8PinRows = {
    kIspExit,
    Derive(k10p53, [](MdtIspRow& r) { r.Name = "1: 10P53 1024x14"; }),
};

// TMdtIspx's seven sets; TMdtIsp8pin1's two, its sets 2 to 6 empty.
constexpr std::array<MdtCaptionSet, 7> kIspxSets = {{
    {{"v", "电源范围控制(PRD)", "振荡延迟(PUT)", "看门狗(WDT)", "电源边沿检测(PED)", "加密位(Sec)"}},
    {{"-", "-", "-", "-", "-", "加密位(Sec)"}},
    {{"-", "-", "OST", "看门狗(WDT)", "-", "加密位(Sec)"}},
    {{"v", "-", "OST", "看门狗(WDT)", "-", "加密位(Sec)"}},
    {{"-", "-", "振荡延迟(PUT)", "看门狗(WDT)", "电源边沿检测(PED)", "加密位(Sec)"}},
    {{"v", "-", "振荡延迟(PUT)", "看门狗(WDT)", "电源边沿检测(PED)", "加密位(Sec)"}},
    {{"v", "-", "-", "看门狗(WDT)", "-", "加密位(Sec)"}},
}};
constexpr std::array<MdtCaptionSet, 7> k8PinSets = {{
    {{"-", "-", "OST(20ms/80ms)", "看门狗(WDT)", "-", "加密位(Sec)"}},
    {{"v", "-", "OST(20ms/80ms)", "看门狗(WDT)", "-", "加密位(Sec)"}},
    {{"", "", "", "", "", ""}},
    {{"", "", "", "", "", ""}},
    {{"", "", "", "", "", ""}},
    {{"", "", "", "", "", ""}},
    {{"", "", "", "", "", ""}},
}};

// Whole 64-byte blocks of the buffer: at most 8M words.
constexpr int64_t kMaxWords = (int64_t(DataBufferLastIndex) + 1) / 64 * 32;

}  // namespace

uint64_t ContactMaskOn(const MdtParallelRow& row, ProgrammerModel model) {
  if (row.NoCheckOnOldModels && (model == ModelWerl || model == ModelXafo || model == ModelQuib)) return 0;
  return row.ContactMask;
}

std::span<const MdtParallelRow> MdtParallelRows(MdtKind kind) {
  switch (kind) {
    case MdtKind::P20xx: return k20xxRows;
    case MdtKind::P2051: return k2051Rows;
    default: return {};
  }
}

std::span<const MdtIspRow> MdtIspRows(MdtKind kind) {
  switch (kind) {
    case MdtKind::Ispx: return kIspxRows;
    case MdtKind::Isp8pin: return k8PinRows;
    default: return {};
  }
}

MdtParallelRow CaptureParallelRow(MdtKind kind, const family::Selection& selection) {
  const auto rows = MdtParallelRows(kind);
  if (selection.variant < 0 || size_t(selection.variant) >= rows.size()) throw std::out_of_range("row outside the table");
  return rows[size_t(selection.variant)];
}

int32_t LastIndexForLength(int32_t rowLastIndex, int64_t words) {
  if (words <= 0) return rowLastIndex;
  return int32_t(2 * std::min(words, kMaxWords) - 1);
}

family::KeySchema MdtIspKeys() {
  // "len=" words (none: the row's), inside the buffer; "cfg=" outside 0-6: set 0.
  return {.keys = {{.key = "len=", .min = 0, .max = kMaxWords}, {.key = "cfg="}}};
}

MdtIspRow CaptureIspRow(MdtKind kind, const family::Selection& selection) {
  const auto rows = MdtIspRows(kind);
  if (selection.variant < 0 || size_t(selection.variant) >= rows.size()) throw std::out_of_range("row outside the table");
  MdtIspRow row = rows[size_t(selection.variant)];
  row.CaptionSet = selection.GetParam("cfg=");
  if (row.CaptionSet < 0 || row.CaptionSet > 6) row.CaptionSet = 0;
  row.LastIndex = LastIndexForLength(row.LastIndex, selection.GetParam("len="));
  return row;
}

const MdtCaptionSet& CaptionSetOf(MdtKind kind, int cfg) {
  const auto& sets = kind == MdtKind::Isp8pin ? k8PinSets : kIspxSets;
  return sets[size_t(cfg < 0 || cfg > 6 ? 0 : cfg)];
}

}  // namespace mcu_other
