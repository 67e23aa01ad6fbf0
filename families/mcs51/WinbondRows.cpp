// The Winbond W78E5x/W77E5x window (TPW785x): a power cycle into the
// programming state, A8..A15 on P2 (pins 21..28), operations chosen by
// P3.0-P3.3, P3.6, P3.7 (pins 10-13, 16, 17) with PROG on P3.6, reads of
// 64 strobed bytes (P3.3 and P3.7 around the sample), a 100 ms erase at
// 14 V, the configuration byte at FFFFh and the W77E5x seeds at FFFEh and
// FFFDh.
#include "families/mcs51/WinbondRows.h"

#include <span>

#include "families/mcs51/Profiles.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;
namespace fop = family::op;

constexpr int kP30 = 10, kP31 = 11, kP32 = 12, kP33 = 13, kP36 = 16, kP37 = 17;
constexpr uint8_t kB = 1 << winbond::kBBit;
constexpr uint8_t k77 = kB | 1 << winbond::k77Bit;

const std::array<Row, kPw785xRowCount> kRows = {{
    {.name = "Exit"},
    {.name = "1: W78E51  (4K)", .lastAddress = 0x0FFF},
    {.name = "2: W78E52  (8K)", .lastAddress = 0x1FFF},
    {.name = "3: W78E54  (16K)", .lastAddress = 0x3FFF},
    {.name = "4: W78E58  (32K)", .lastAddress = 0x7FFF},
    {.name = "5: W78E516  (64K)", .lastAddress = 0xFFFE},
    {.name = "6: W78E51B  (4K)", .lastAddress = 0x0FFF, .flags = kB},
    {.name = "7: W78E52B  (8K)", .lastAddress = 0x1FFF, .flags = kB},
    {.name = "8: W78E54B  (16K)", .lastAddress = 0x3FFF, .flags = kB},
    {.name = "9: W78E58B  (32K)", .lastAddress = 0x7FFF, .flags = kB},
    // 64 KB less the configuration byte at FFFFh (the row used to end at
    // 7FFCh: half the chip was never written or compared).
    {.name = "10: W78E516B  (64K)", .lastAddress = 0xFFFE, .flags = kB},
    {.name = "11: W77E54  (16K)", .lastAddress = 0x3FFF, .flags = k77},
    {.name = "12: W77E58  (32K)", .lastAddress = 0x7FFF, .flags = k77},
}};

// The power cycle into the programming state (P3.7 goes low before P3.6:
// P3.6 falling with P3.7 high would be a program pulse): the chip down,
// Vcc, then the pins high. P0 is let go of (by the image's read, which
// knows where P0 sits on the adapter) before the read levels: the chip
// drives it from the instant P3.6 falls. EA is the package's Vpp contact
// (pin 31, or 33 on the adapter).
Sequence Enter() {
  return {Gnd(20),        PowerDown(),    Wait(OpWait10ms), Vcc(),        AllPins(1),
          Clock(0),       Release(18),    Drive(19),        Bus(7),       Sample(BusStrobeRead),
          DiscardReply(), Low(19),        VppMv(12500),
          High(29),       Low(30),        High(pin::kPackageVpp), Low(kP30), Low(kP31), Low(kP32),
          Low(kP33),      Low(kP37),      Low(kP36),        Bus(7),       Wait(OpWait10ms), Flush()};
}
Sequence ProgPulse() { return {Together(6), Low(kP36), Wait(OpWait10us, 3), High(kP36)}; }
Sequence ReadStrobe() { return {High(kP33), Low(kP37), Low(kP33), Sample(BusStrobeRead), High(kP37)}; }

// One configuration byte at `address`: its own power cycle, four pulses
// at Vpp, a strobe, both supplies off.
Sequence ProgramConfigByte(int address) {
  return Join({Enter(),
               {Address(address), Bus(15), High(kP37), High(kP36), Put(BusDataOut), Flush(), Vpp(), OverCurrent()},
               Repeat(4, ProgPulse()),
               {High(kP33), Low(kP37), Low(kP33), High(kP37), Flush(), VppOff(), VccOff()}});
}

}  // namespace

const std::array<Row, kPw785xRowCount>& Pw785xRows() { return kRows; }

const Recipe& Pw785xRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    // A "*P44"/"*Q44" line takes the 44-pin image and the adapter's supply
    // pins (Vcc 42, Vpp 33; the DIP 40 ones reach no pin of the chip on
    // the adapter); the contact check keeps the DIP 40 mask under both.
    r.contact = Contact::FixedDip40;
    r.setup = {VccMv(5000), VppMv(12500)};
    r.powerUp = Enter();
    r.address.high = {21, 22, 23, 24, 25, 26, 27, 28, 0};
    r.read = {.kind = ReadPath::Kind::Bytes64, .perByte = Join({ReadStrobe(), {NextAddress()}})};
    r.pulses.programByte = Join({{Put(BusDataOut)}, ProgPulse()});
    r.pulses.erase = {Low(kP36), Wait(OpWait100ms), High(kP36), Wait(OpWait100ms), Flush()};
    r.connected = "OK ";
    r.notConnected = "连接错误!";
    r.readOp = {.stepText = "读...", .enter = {OverCurrent(), Flush()}, .flag = FlagRule::Keep};
    r.blankOp = {.identity = IdCheck::LockedQuestion, .stepText = "检查空...", .enter = {OverCurrent(), Bus(7), Flush()}};
    r.compare.blankOk = "OK";
    r.verifyOp = {.stepText = "校对...", .enter = {OverCurrent(), Bus(7), Flush()},
                  .noBufferText = "必须打开文件才能执行操作！"};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .enter = {Bus(15), Release(18), High(kP37), High(kP36), Vpp(), OverCurrent(), Wait(OpWait100ms),
                           Address(0), Flush(), Vpp()},
                 .flag = FlagRule::Keep,
                 .noBufferText = "必须打开文件才能执行写操作！"};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = {VppMv(14000), Bus(15), High(kP36), High(kP30), High(kP37), Address(0),
                           PutConstant(BusDataOut, 0xFF), Flush(), Vpp(), OverCurrent()},
                 .leave = {VppOff(), VccOff(), VppMv(12500)}};
    r.identity.addresses = {0, 1, -1};
    r.identity.shown = 2;
    r.identity.strobed = true;
    r.identity.reset = false;
    r.identity.text = "%02x,%02x";
    r.identity.enter = {OverCurrent(), High(kP30), Low(kP31), Low(kP32), Low(kP33), Low(kP36), Low(kP37)};
    r.identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
    r.identity.lockedWhenFirstFF = true;
    // "写配置(加密)": the byte at FFFFh by its boxes, then (W77E5x) the
    // seeds. Seeds that are not hexadecimal program nothing.
    const ByteSource config{.kind = ByteSource::Kind::Checks,
                            .constant = 0xFF,
                            .checks = {{option::kCfgLock, 0},
                                       {option::kCfgMovc, 1},
                                       {option::kCfgEncrypt, 2, 1, option::kWinbondB},
                                       {option::kCfgGain, 7, 0, option::kWinbondB}}};
    const When seeds{.option = option::kWinbond77};
    r.configActions = {
        {.op = fop::Protect,
         .recipe = {.contact = false, .stepText = "写配置(加密)...", .powerUp = false, .doneText = "",
                    .flag = FlagRule::Keep},
         .steps = {{.when = {}, .byte = config, .steps = ProgramConfigByte(0xFFFF)},
                   {.when = seeds, .byte = {.kind = ByteSource::Kind::HexEdit, .option = option::kSeed0},
                    .steps = ProgramConfigByte(0xFFFE)},
                   {.when = seeds, .byte = {.kind = ByteSource::Kind::HexEdit, .option = option::kSeed1},
                    .steps = ProgramConfigByte(0xFFFD)}},
         .resultText = "%02x,%02x,%02x",
         .memory = "config",
         .noRead = kWinbondConfigUnread}};
    r.rowFlags = {{option::kWinbondB, winbond::kBBit}, {option::kWinbond77, winbond::k77Bit}};
    r.writeReadsBack = true;  // no read of the lock bit
    return r;
  }();
  return recipe;
}

const family::WindowProfile& Pw785xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        ParallelWindowBase("TPW785x", "PW785x", Pw785xRecipe(), std::span<const Row>(kRows.data(), kRows.size()));
    p.cancelName = "CancelBtn";
    family::Control& config = Control(p, "Secrity");
    config.caption = "写配置(加密)";
    using family::ControlKind;
    const auto check = [](const char* name, const char* caption, const char* option, const char* enabledBy = "") {
      return family::Control{.kind = ControlKind::Check, .name = name, .caption = caption, .option = option,
                             .initial = 1, .enabledBy = enabledBy};
    };
    const auto edit = [](const char* name, const char* option) {
      return family::Control{.kind = ControlKind::Edit, .name = name, .option = option, .text = "ff",
                             .enabledBy = option::kWinbond77};
    };
    const auto label = [](const char* name, const char* caption) {
      return family::Control{.kind = ControlKind::Label, .name = name, .caption = caption,
                             .enabledBy = option::kWinbond77};
    };
    p.controls.insert(p.controls.end(),
                      {check("CheckBox6", "加锁(Lock)", option::kCfgLock),
                       check("CheckBox7", "禁止使用MOVC指令(防解密)", option::kCfgMovc),
                       check("CheckBox8", "随机加密(Encryption)", option::kCfgEncrypt, option::kWinbondB),
                       check("CheckBox9", "全震荡增益/半震荡增益", option::kCfgGain, option::kWinbondB),
                       label("Label3", "随机数种子（Seed)："), label("Label1", "Seed_0"), edit("Edit1", option::kSeed0),
                       label("Label2", "Seed_1"), edit("Edit2", option::kSeed1)});
    p.autoSteps = {{.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = fop::Erase},
                   {.name = "blank", .boxName = "CheckBox2", .caption = "检查空片", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckBox3", .caption = "写程序", .op = fop::Write},
                   {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = fop::Verify},
                   {.name = "config", .boxName = "CheckBox5", .caption = "写配置", .op = fop::Protect}};
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kWinbondLockUnreadable});
    p.unchecked.push_back({.what = "config", .why = kWinbondConfigUnread});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "Winbond W78E58B/W78E516B/W77E58 datasheets, Security Bits: the erase clears the lock bit with the "
                                         "flash"});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
