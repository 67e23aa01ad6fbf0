// The Holtek and CR80P row tables.
#include "families/mcu_other/OtpMcuRows.h"

#include <array>
#include <stdexcept>

#include "families/common/RowKit.h"
#include "families/mcu_other/OtpFile.h"
#include "families/mcu_other/OtpMcuTexts.h"
#include "families/mcu_other/SonixRows.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

constexpr uint64_t Pins(std::initializer_list<int> pins) {
  uint64_t m = 0;
  for (int p : pins) m |= uint64_t(1) << (p - 1);
  return m;
}

constexpr std::array<HoltekRow, 3> kHoltekRows = {{
    {.Name = "Exit"},
    {.Name = "1: STD", .Image = "HoltekStd.bit", .VppPin = 31, .VccPin = 32,
     .ContactMask = Pins({3, 4, 5, 6, 10, 31, 32, 33, 36, 37, 38})},
    {.Name = "2: HT48RA0", .Image = "Holtek2.bit", .VppPin = 12, .VccPin = 8,
     .ContactMask = Pins({3, 4, 8, 10, 11, 12, 34, 35, 36, 37, 38})},
}};

constexpr Cr80Row kP100 = {.Name = "1: CR80P100 (1k)", .Chip = Cr80Chip::P100, .VppPin = 14, .VccPin = 25, .GndPin = 16,
                           .LineA = 5, .LineB = 6, .LineC = 8, .LineD = 3, .LineE = 4, .Port = 0,
                           .Sample = OpSample1, .LastIndex = 0x7FF, .ClockLine = 7, .ContactMask = PinRange(12, 29),
                           .NoContactOnOldModels = true};
constexpr std::array<Cr80Row, 4> kCr80Rows = {{
    {.Name = "Exit"},
    kP100,
    {.Name = "2: CR80P200 (2k)", .Chip = Cr80Chip::P200, .VppPin = 7, .VccPin = 8, .GndPin = 10, .LineA = 2,
     .LineB = 11, .LineC = 3, .LineD = 5, .LineE = 6, .Port = 1, .Sample = OpSample2, .LastIndex = 0xFFF,
     .ClockLine = 10, .ContactMask = Pins({7, 8, 10}) | PinRange(12, 34)},
    family::Derive(kP100, [](Cr80Row& r) { r.Name = "3: CR80P110 (1k)"; r.Chip = Cr80Chip::P110; }),
}};

}  // namespace

std::span<const HoltekRow> HoltekRows() { return kHoltekRows; }
std::span<const Cr80Row> Cr80Rows() { return kCr80Rows; }

family::KeySchema HoltekKeys(size_t bufferBytes) {
  return {.keys = {// ROM words, their .OTP image inside the buffer.
                   {.key = "fla=", .required = true, .min = 1, .max = 0x40000,
                    .takes = [bufferBytes](const family::Selection&, int64_t fla) {
                      return uint64_t(PlanOtpImage(2 * uint32_t(fla)).end) < bufferBytes;
                    }},
                   // The chip's ground: a socket pin.
                   {.key = "gnd=", .required = true, .min = 1, .max = 48},
                   {.key = "vcc=", .max = 5500}},
          .vcc = {.key = "vcc=", .fallbackMv = 5000}};
}

HoltekSetup CaptureHoltek(const family::Selection& selection, size_t bufferBytes) {
  if (selection.variant < 0 || size_t(selection.variant) >= kHoltekRows.size())
    throw std::out_of_range("row outside the table");
  HoltekSetup s;
  s.row = kHoltekRows[size_t(selection.variant)];
  // The keys hold what HoltekKeys declares.
  const int fla = selection.GetParam("fla=");
  const int gnd = selection.GetParam("gnd=");
  const int vcc = selection.GetParam("vcc=");
  s.vccMv = vcc > 0 ? vcc : 5000;
  if (!s.row.Usable()) s.refusal = otp_text::kRowRefused;
  if (s.refusal == nullptr) {
    s.romWords = fla;
    s.gndPin = gnd;
  }
  return s;
}

}  // namespace mcu_other
