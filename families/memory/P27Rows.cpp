// The EPROM rows. 28-pin parts sit with pin 1 in socket pin 7 (Vcc on 34),
// 32-pin parts in socket pin 5 (Vcc on 36), 24-pin parts in socket pin 9
// (Vcc on 32).
//
// Program pulses from the parts' datasheets; the speed gives one to five of
// them per byte, never more than the part allows:
// - 2716, 2732 (Intel 2716, 2732A) and the 21 V / 25 V 2764 and 27128
//   (Intel 2764, 27128, standard programming): one 45-55 ms pulse, 50 ms;
// - the 12.7 V 2764 and 27128 (Intel 2764A, 27128A) and the ST27256 /
//   ST27512 (ST M27256, M27512): 1 ms pulses (0.95-1.05 ms), up to 25;
// - 27C256, 27C512, 27C513 (Atmel AT27C256R, AT27C512R) and 27010, 27020,
//   27040 (Atmel AT27C010, AT27C020, AT27C040): 100 us +-5 %, up to ten;
// - 27080 (the Atmel 8-Mbit generation, AT27C080/AT27C800): 50 us +-5 %, up
//   to ten.
// Programming levels: the Atmel CMOS parts program and program-verify at
// Vcc 6.5 V +-0.25 V with Vpp 13.0 V +-0.25 V (their DC programming
// characteristics), so the rows' 12.7 V gives way to 13.0 V; the 12.7 V
// 2764, 27128 and ST27256/512 rows (Intel 2764A/27128A, ST M27256/M27512,
// 1 ms pulses) program at Vcc 6.0 V with Vpp 12.5 V +-0.3 V, which their
// 12.7 V meets; the 21 V and 25 V NMOS rows and the 2716 and 2732 rows
// program at the read Vcc.
#include "families/memory/P27Rows.h"

#include "families/common/RowKit.h"

namespace memory {

namespace {

using family::Derive;

constexpr int32_t kNmosPulseUs = 50000;  // one 50 ms pulse
constexpr int32_t kFastPulseUs = 1000;   // 1 ms pulses
constexpr int32_t kRapidPulseUs = 100;   // 100 us pulses

constexpr P27Row k2716 = {.Name = "2716    12.7v", .LastAddress = 0x7FF, .AddressOrMask = int32_t(0xFFFFF800),
                          .VccPin = 32, .VppPin = 29, .ProgramPin = 26, .PulseUs = kNmosPulseUs, .MaxPulses = 1,
                          .VppLevel = 12500, .ContactMaskLow = 0xFFFFFF00, .Write = EpromWrite::EnablePulse,
                          .Signature = false};
constexpr P27Row k2732 = {.Name = "2732    12.7v", .LastAddress = 0xFFF, .AddressOrMask = int32_t(0xFFFFF000),
                          .VccPin = 32, .VppPin = 28, .ProgramPin = 26, .PulseUs = kNmosPulseUs, .MaxPulses = 1,
                          .VppLevel = 12500, .ContactMaskLow = 0xFFFFFF00, .Signature = false};
constexpr P27Row k2764 = {.Name = "2764    12.7v", .LastAddress = 0x1FFF, .AddressOrMask = int32_t(0xFFFFE000),
                          .VccPin = 34, .VppPin = 7, .ProgramPin = 33, .PulseUs = kFastPulseUs, .MaxPulses = 25,
                          .VppLevel = 12700, .ContactMaskLow = 0x7FFFFF80, .ContactMaskHigh = 0x3};
// The Intel 2764A/27128A and ST M27256/M27512 levels.
constexpr P27Row Intelligent(P27Row r) {
  r.ProgramVccMv = 6000;
  r.VppMinMv = 12200;
  r.VppMaxMv = 12800;
  r.VppNominalMv = 12500;
  return r;
}
// The Atmel CMOS levels.
constexpr P27Row AtmelCmos(P27Row r) {
  r.ProgramVccMv = 6500;
  r.VppMinMv = 12750;
  r.VppMaxMv = 13250;
  r.VppNominalMv = 13000;
  return r;
}

constexpr P27Row k27128 = Derive(k2764, [](P27Row& r) {
  r.Name = "27128   12.7v";
  r.LastAddress = 0x3FFF;
  r.AddressOrMask = int32_t(0xFFFFC000);
  r.ContactMaskLow = 0xFFFFFF80;
});
constexpr P27Row k27c256 = Derive(k27128, [](P27Row& r) {
  r.Name = "27c256   12.7v";
  r.LastAddress = 0x7FFF;
  r.AddressOrMask = int32_t(0xFFFF8000);
  r.ProgramPin = 26;
  r.PulseUs = kRapidPulseUs;
  r.MaxPulses = 10;
});
constexpr P27Row k27c512 = Derive(k27c256, [](P27Row& r) {
  r.Name = "27c512   12.7v";
  r.LastAddress = 0xFFFF;
  r.AddressOrMask = int32_t(0xFFFF0000);
  r.VppPin = 28;
});
constexpr P27Row k27010 = {.Name = "27010   12.7v", .LastAddress = 0x1FFFF, .AddressOrMask = int32_t(0xFFFE0000),
                           .VccPin = 36, .VppPin = 5, .ProgramPin = 35, .PulseUs = kRapidPulseUs, .MaxPulses = 10,
                           .VppLevel = 12700, .ContactMaskLow = 0xFFFFFFE0, .ContactMaskHigh = 0xD};

template <int kMv>
constexpr P27Row At(P27Row r, const char* name) {
  r.Name = name;
  r.VppLevel = kMv;
  return r;
}
// The NMOS 2764 and 27128 at 21 V or 25 V: standard programming.
template <int kMv>
constexpr P27Row Nmos(P27Row r, const char* name) {
  r = At<kMv>(r, name);
  r.PulseUs = kNmosPulseUs;
  r.MaxPulses = 1;
  return r;
}

constexpr std::array<P27Row, kP27RowCount> kRows = {{
    {.Name = "???", .PulseUs = kNmosPulseUs, .Write = EpromWrite::EnablePulse, .Signature = false},
    k2716,
    At<21000>(k2716, "2716    21v"),
    At<25000>(k2716, "2716    25v"),
    k2732,
    At<21000>(k2732, "2732    21v"),
    At<25000>(k2732, "2732    25v"),
    Intelligent(k2764),
    Nmos<21000>(k2764, "2764    21v"),
    Nmos<25000>(k2764, "2764    25v"),
    Intelligent(k27128),
    Nmos<21000>(k27128, "27128   21v"),
    Nmos<25000>(k27128, "27128   25v"),
    AtmelCmos(k27c256),
    AtmelCmos(k27c512),
    AtmelCmos(Derive(k27c512, [](P27Row& r) { r.Name = "27c513   12.7v"; })),
    AtmelCmos(k27010),
    AtmelCmos(Derive(k27010, [](P27Row& r) {
      r.Name = "27020   12.7v";
      r.LastAddress = 0x3FFFF;
      r.AddressOrMask = int32_t(0xFFFC0000);
      r.ContactMaskHigh = 0xF;
    })),
    AtmelCmos(Derive(k27010, [](P27Row& r) {
      r.Name = "27040   12.7v";
      r.LastAddress = 0x7FFFF;
      r.AddressOrMask = int32_t(0xFFF80000);
      r.ProgramPin = 26;
      r.ContactMaskHigh = 0xF;
    })),
    AtmelCmos(Derive(k27010, [](P27Row& r) {
      r.Name = "27080   12.7v";
      r.LastAddress = 0xFFFFF;
      r.AddressOrMask = int32_t(0xFFF00000);
      r.VppPin = 28;
      r.ProgramPin = 26;
      r.PulseUs = 50;
      r.ContactMaskHigh = 0xF;
    })),
    Intelligent(Derive(k27c256, [](P27Row& r) {
      r.Name = "ST27256   12.7v";
      r.PulseUs = kFastPulseUs;
      r.MaxPulses = 25;
      r.ContactMaskLow = 0;
      r.ContactMaskHigh = 0;
    })),
    Intelligent(Derive(k27c512, [](P27Row& r) {
      r.Name = "ST27512   12.7v";
      r.PulseUs = kFastPulseUs;
      r.MaxPulses = 25;
    })),
}};

}  // namespace

const std::array<P27Row, kP27RowCount>& P27RowTable() { return kRows; }

}  // namespace memory
