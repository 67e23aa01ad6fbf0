// The Winbond W78E516 window (TW78e516x): a programming-mode entry with a
// reset pulse (PSEN, ALE, EA low, P2.6, P2.7 high), operations chosen by
// P3.0-P3.3 (pins 10-13) with their own Vcc (reads at 3.3 V, writes and
// erase at 5 V), a 17-bit address (A16 on P3.7, pin 17), the program pulse
// on P3.4 (pin 14), the LDROM selected by P3.6 (pin 16) and kept in the
// buffer right after the APROM, and the configuration byte at FFFFh
// (P3.6 high, no Vpp) from check boxes whose captions follow "cfg=".
#include "families/mcs51/W78e516Rows.h"

#include <memory>
#include <span>
#include <string>

#include "families/mcs51/Format.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/Profiles.h"
#include "families/mcs51/WinbondRows.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;
namespace fop = family::op;

constexpr int kRst = 9, kP30 = 10, kP31 = 11, kP32 = 12, kP33 = 13, kP34 = 14, kP35 = 15, kP36 = 16, kP37 = 17;

// P3.6 high from the first LDROM address on.
const std::vector<Region> kApromOnly = {Region{.name = "APROM"}};
const std::vector<Region> kWithLdrom = {
    Region{.name = "APROM"},
    Region{.name = "LDROM",
           .start = -1,
           .size = kLdromBytes,
           .enterRead = {High(kP36)},
           .enterWrite = {High(kP36)},
           .blankSkippedBy = option::kBlankApromOnly}};

const std::array<Row, kW78e516RowCount> kRows = {{
    {.name = "0: W78E51C (4K)", .lastAddress = 0x0FFF, .regions = &kApromOnly},
    {.name = "1: W78E52C (8K)", .lastAddress = 0x1FFF, .regions = &kApromOnly},
    {.name = "2: W78E54C (16K+4K)", .lastAddress = 0x3FFF, .regions = &kApromOnly},  // no LDROM range
    {.name = "3: W78E58B  (32K+4K)", .lastAddress = 0x7FFF, .regions = &kWithLdrom},
    {.name = "4: W78LE58  (32K+4K)", .lastAddress = 0x7FFF, .regions = &kWithLdrom},
    {.name = "5: W78E516B (64K+4K)", .lastAddress = 0xFFFF, .regions = &kWithLdrom},
    {.name = "6: W78LE516 (64K+4K)", .lastAddress = 0xFFFF, .regions = &kWithLdrom},
    {.name = "7: W77LE516 (64K+4K)", .lastAddress = 0xFFFF, .regions = &kWithLdrom},
    {.name = "8: W77E532 (128K+4K)", .lastAddress = 0x1FFFF, .regions = &kWithLdrom},
}};

const std::array<ConfigCaptionGroup, kConfigCaptionGroups> kCaptions = {{
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "加密(Encryption)", "-", "-", "-", "-", "震荡增益（0=弱）"},
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "加密(Encryption)", "-", "H/W Reboot=P2.6,P2.7", "H/W Reboot=P4.3",
     "-", "震荡增益（0=弱）"},
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "加密(Encryption)", "-", "H/W Reboot=P2.6,P2.7", "H/W Reboot=P4.3",
     "NVM", "-"},
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "加密(Encryption)", "12/6 clock", "H/W Reboot=P2.6,P2.7",
     "H/W Reboot=P4.3", "-", "<25MHZ"},
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "加密(Encryption)", "H/W Reboot=P4.0", "-", "-", "-", "-"},
    {"加锁(Lock)", "禁止使用MOVC指令(防解密)", "-", "-", "H/W Reboot=P2.6,P2.7", "H/W Reboot=P4.3", "-", "<25MHZ"},
    {"", "", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "", ""},
}};

const std::vector<const char*> kBoxNames = {"CheckBox01", "CheckBox02", "CheckBox03", "CheckBox04",
                                            "CheckBox05", "CheckBox06", "CheckBox07", "CheckBox08"};
constexpr const char* kConfigGroup = "配置(打勾编程为0)";

// The operation select P3.0-P3.3.
Sequence Modes(int p30, int p31, int p32, int p33) {
  return Levels({{kP30, p30}, {kP31, p31}, {kP32, p32}, {kP33, p33}});
}

// Into the programming state at `vccMv`: Vcc on with RST high and XTAL1
// held low (the oscillator stands still throughout; the current checked),
// XTAL2 released, PSEN, ALE, EA low, P2.6, P2.7, P3.6, P3.7 high, then RST
// low: the 1 ms reset pulse's falling edge. P3.4 high. EA is the package's
// Vpp contact (pin 31, or 33 on the adapter).
Sequence Enter(int vccMv) {
  return {VccMv(vccMv), VccInReset(), Release(18), Bus(7),     Low(29),         Low(30),
          Low(pin::kPackageVpp),      High(28),    High(27),   High(kP36),      High(kP37),
          Wait(OpWait1ms),            Low(kRst),   Wait(OpWait1ms), High(kP34), Flush(),
          Bus(7)};
}

// Read, blank check and verify: 3.3 V, P3.0-P3.3 low, P3.4-P3.6 low.
Sequence ReadEnter() {
  return Join({Enter(3300), {Bus(7)}, Modes(0, 0, 0, 0), {Low(kP36), Low(kP34), Low(kP35), Flush()}});
}

// One byte: the data on P0, a short low pulse on P3.4.
Sequence ProgramPulse() { return {Put(BusDataOut), Together(5), Low(kP34), Wait(OpWaitShort), High(kP34)}; }

}  // namespace

const std::array<Row, kW78e516RowCount>& W78e516Rows() { return kRows; }

int32_t W78e516TotalLast(const Row& row) { return Areas(W78e516Recipe(), row).back().last(); }

const std::array<ConfigCaptionGroup, kConfigCaptionGroups>& W78e516ConfigCaptions() { return kCaptions; }

const ConfigCaptionGroup& W78e516CaptionGroup(int cfg) {
  return kCaptions[size_t(cfg >= 0 && cfg < kConfigCaptionGroups ? cfg : 0)];
}

const Recipe& W78e516Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    // A "*P44"/"*Q44" line takes the 44-pin image and the adapter's supply
    // pins; the contact check keeps the DIP 40 mask under both.
    r.contact = Contact::FixedDip40;
    r.setup = {Gnd(), VppMv(5000)};
    // The identification's power-up; every other operation enters with
    // its own Vcc level.
    r.powerUp = Enter(3300);
    r.powerDownOrder = {pin::kXtal1, kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, 27, 28, kP37};
    r.regions = kApromOnly;
    r.pulses.programByte = ProgramPulse();
    // P3.4 is low since the erase mode's last step; the supplies go off
    // with it still low.
    r.pulses.erase = {Wait(OpWait10ms, 2), Flush()};
    r.connected = "";
    r.notConnected = "";
    r.readOp = {.stepText = "读...", .powerUp = false, .enter = ReadEnter(), .flag = FlagRule::Keep};
    r.blankOp = {.identity = IdCheck::LockedQuestion, .stepText = "检查空...", .powerUp = false, .enter = ReadEnter()};
    r.verifyOp = {.stepText = "校对...", .powerUp = false, .enter = ReadEnter()};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .powerUp = false,
                 .enter = Join({Enter(5000), {Bus(15)}, Modes(1, 0, 0, 0),
                                {Low(kP36), High(kP34), High(kP35), Address(0), Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.stepText = "擦除...",
                 .powerUp = false,
                 .enter = Join({Enter(5000), {Bus(15)}, Modes(0, 1, 1, 0),
                                {High(kP35), High(kP36), Low(kP34)}})};
    // "写配置": the byte at FFFFh with P3.6 high and no Vpp, its bits from
    // the boxes (ticked: programmed to 0). No contact check; the
    // over-current check all the same (a shorted chip is not left powered
    // until the next operation looks).
    r.lockOp = {.contact = false,
                .stepText = "写Config",
                .powerUp = false,
                .enter = Join({Enter(5000), {Bus(15)}, Modes(1, 0, 0, 0),
                               {High(kP36), High(kP34), High(kP35), Address(kW78e516ConfigAddress), Flush()}}),
                .flag = FlagRule::Keep};
    r.lockBoxes = LockBoxes{.codec = {.boxes = 8, .tickedIsZero = true, .constant = 0xFF, .readBack = false},
                            .captions = {kCaptions[0].begin(), kCaptions[0].end()},
                            .names = kBoxNames,
                            .group = kConfigGroup,
                            .initial = 0b111,
                            .pulse = Join({ProgramPulse(), {Flush()}})};
    r.identity.addresses = {0, 0, -1};
    r.identity.shown = 2;
    r.identity.reset = false;
    r.identity.reading = "ID...";
    r.identity.text = "%02x,%02x";
    r.identity.enter = {};  // the power-up has checked the current
    r.identity.blockModes = {Join({{Bus(7)}, Modes(1, 1, 0, 1), {Low(kP35), Low(kP34)}}),
                             Join({{High(kP34)}, Modes(0, 0, 1, 1), {Low(kP34)}})};
    r.identity.leave = {High(kP34)};
    r.identity.lockedWhenFirstFF = true;
    r.identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
    r.listOptions = {{option::kBlankApromOnly, "bla="}};
    r.writeReadsBack = true;  // no read of the lock bit
    return r;
  }();
  return recipe;
}

namespace {

// The parallel engine with the set-up texts of this window: the boxes'
// caption group from "cfg=" and the APROM and LDROM ranges.
class W78e516Engine : public ParallelEngine {
 public:
  using ParallelEngine::ParallelEngine;

  family::Result Setup(family::Job& job) override {
    family::Result result = ParallelEngine::Setup(job);
    const ConfigCaptionGroup& captions = W78e516CaptionGroup(job.selection.GetParam("cfg="));
    for (size_t b = 0; b < captions.size(); ++b)
      job.options.SetText(std::string(family::kCaptionPrefix) + kBoxNames[b], captions[b]);
    const Row& row = job.RowAs<CapturedRow>().row;
    job.options.SetText(std::string(family::kCaptionPrefix) + "Label1",
                        Format("APROM 的地址:00000-%05x", row.lastAddress));
    job.options.SetText(std::string(family::kCaptionPrefix) + "Label2",
                        Format("LDROM 的地址:%05x-%05x", row.lastAddress + 1, W78e516TotalLast(row)));
    return result;
  }
};

}  // namespace

const family::WindowProfile& W78e516Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TW78e516x", "W78e516x", W78e516Recipe(),
                                                 std::span<const Row>(kRows.data(), kRows.size()));
    Control(p, "Secrity").caption = "写配置";
    Control(p, kConfigGroup).name = "GroupBox2";
    p.keys.keys.push_back({.key = "cfg="});  // the caption group
    using family::ControlKind;
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "APROM"});
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "LDROM"});
    p.autoSteps = {{.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = fop::Erase},
                   {.name = "blank", .boxName = "CheckBox2", .caption = "检查空片", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckBox3", .caption = "写程序", .op = fop::Write},
                   {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = fop::Verify},
                   {.name = "config", .boxName = "CheckBox5", .caption = "写配置", .op = fop::Protect}};
    // One pass per Auto: the window has no mass-production loop.
    p.autoOptions.form = family::AutoForm::SinglePass;
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kWinbondLockUnreadable});
    p.cellWrites.push_back({.op = fop::Protect, .memory = "config", .noRead = kWinbondConfigUnread});
    p.unchecked.push_back({.what = "config", .why = kWinbondConfigUnread});
    p.engine = std::make_shared<W78e516Engine>(W78e516Recipe());
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "Winbond W78E516D/W78E052D datasheets, Security Bits: the erase clears the lock bit with the flash"});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
