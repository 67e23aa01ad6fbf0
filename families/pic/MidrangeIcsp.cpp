// The midrange ICSP engine.
#include "families/pic/MidrangeIcsp.h"

#include <algorithm>

#include "families/common/Operation.h"


namespace pic {

EraseRecipes OldBulkErase(uint8_t loadProgram, uint8_t loadData, uint8_t loadConfig, uint8_t increment) {
  const Recipe tail = {Cmd(cmd::BulkSetup1), Cmd(cmd::BulkSetup2), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms),
                       Cmd(cmd::BulkSetup1), Cmd(cmd::BulkSetup2)};
  EraseRecipes r;
  r.program = {CmdData(loadProgram, 0xFFFF)};
  r.data = {CmdData(loadData, 0xFFFF)};
  r.all = {CmdData(loadConfig, 0xFFFF), Cmd(increment, 7)};
  for (Recipe* x : {&r.program, &r.data, &r.all}) x->insert(x->end(), tail.begin(), tail.end());
  return r;
}

EraseRecipes BulkEraseCommands() {
  EraseRecipes r;
  r.program = {CmdData(cmd::LoadProgram, 0x3FFF), Cmd(cmd::BulkEraseProgram), Cmd(cmd::BeginEraseProgram),
               Wait(OpWait10ms)};
  r.data = {CmdData(cmd::LoadData, 0x00FF), Cmd(cmd::BulkEraseData), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
  r.all = {CmdData(cmd::LoadConfiguration, 0x3FFF), Cmd(cmd::BulkEraseProgram), Cmd(cmd::BulkEraseData),
           Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
  return r;
}

uint8_t MidrangeIcsp::Code(uint8_t plain) const {
  if (profile_.form == CommandForm::Plain) return plain;
  if (plain == cmd::LoadConfiguration && profile_.plainLoadConfiguration) return plain;
  switch (plain) {
    case cmd::LoadConfiguration:
    case cmd::LoadProgram:
    case cmd::LoadData:
    case cmd::ReadProgram:
    case cmd::ReadData:
    case cmd::Increment:
      return uint8_t(0xF0 | plain);
    default:
      return plain;
  }
}

void MidrangeIcsp::SendCommand(uint8_t code) const { link_.QueueCmd2(IcspCommand, code); }

void MidrangeIcsp::ReadWord(uint8_t code) const { link_.QueueCmd2(IcspReadWord, code); }

void MidrangeIcsp::SendCommandData(uint8_t code, uint16_t word) const {
  const unsigned shifted = unsigned(word) << 1;
  link_.QueueCmd4(IcspCommandData, code, uint8_t(shifted & 0xFF), uint8_t((shifted >> 8) & 0xFF));
}

void MidrangeIcsp::ReadWordAndIncrement() const {
  ReadWord(Code(cmd::ReadProgram));
  SendCommand(Code(cmd::Increment));
}

void MidrangeIcsp::QueueRecipe(const Recipe& recipe) const {
  for (const IcspStep& s : recipe) {
    switch (s.kind) {
      case IcspStep::Kind::Command:
        for (int i = 0; i < s.count; ++i) SendCommand(s.code);
        break;
      case IcspStep::Kind::CommandData:
        SendCommandData(s.code, s.data);
        break;
      case IcspStep::Kind::Wait:
        for (int i = 0; i < s.count; ++i) link_.QueueCmd1(s.code);
        break;
    }
  }
}

void MidrangeIcsp::SelectPicIcspMode() const { link_.WriteFpgaRegister(FpgaIcspMode, 0x84); }

void MidrangeIcsp::RaiseVpp(int pin) const {
  family::RaiseVpp(link_, services_, pin);
}

bool MidrangeIcsp::VppFirst() const {
  return profile_.entry == EntryOrder::VppFirst || profile_.entry == EntryOrder::VppFirstNoGround;
}

void MidrangeIcsp::SupplyOn() const {
  RaiseVccInReset(link_, services_, pins_.vcc, VppFirst() ? 0 : pins_.vpp, Other());
}

void MidrangeIcsp::EnterProgramMode() const {
  NamePowerDown();
  if (pins_.gnd2 != 0) link_.PinLow(pins_.gnd2);
  switch (profile_.entry) {
    case EntryOrder::VccFirst:
    case EntryOrder::VccFirstNoMode:
      link_.SetGndPin(pins_.gnd);
      SupplyOn();
      break;
    case EntryOrder::VccFirstWait:
      link_.SetGndPin(pins_.gnd);
      SupplyOn();
      link_.QueueCmd1(OpWait10ms);
      break;
    case EntryOrder::VccFirstNoGround:
      SupplyOn();
      link_.QueueCmd1(OpWait10ms);
      break;
    case EntryOrder::VppFirst:
      link_.FlushQueue();
      link_.QueueCmd1(IcspStart);
      link_.SetGndPin(pins_.gnd);
      RaiseVpp(pins_.vpp);
      SelectPicIcspMode();
      link_.FlushQueue();
      SupplyOn();
      link_.FlushQueue();
      return;
    case EntryOrder::VppFirstNoGround:
      link_.FlushQueue();
      link_.QueueCmd1(IcspStart);
      RaiseVpp(pins_.vpp);
      SelectPicIcspMode();
      SupplyOn();
      link_.FlushQueue();
      return;
  }
  link_.QueueCmd1(IcspStart);
  link_.FlushQueue();
}

void MidrangeIcsp::VppAndMode() const {
  switch (profile_.entry) {
    case EntryOrder::VppFirst:
    case EntryOrder::VppFirstNoGround:
      return;  // done by EnterProgramMode
    case EntryOrder::VccFirstNoMode:
      RaiseVpp(pins_.vpp);
      return;
    default:
      RaiseVpp(pins_.vpp);
      SelectPicIcspMode();
      return;
  }
}

void MidrangeIcsp::Enter() const {
  EnterProgramMode();
  VppAndMode();
}

void MidrangeIcsp::VppOff() const {
  if (VppFirst()) {
    Leave();
    return;
  }
  link_.SetVppPin(0);
}

lnk::Link::PartPowerDown MidrangeIcsp::OwnPowerDown() const {
  return PowerDownOf(VppFirst() ? PowerDownOrder::VddFirst : PowerDownOrder::VppFirst, pins_.vpp);
}

void MidrangeIcsp::NamePowerDown() const { link_.NamePowerDown(OwnPowerDown()); }

void MidrangeIcsp::Leave() const { OwnPowerDown()(link_); }

void MidrangeIcsp::WriteWord(uint16_t word, int speedFactor) const {
  const WordWriteRecipe& w = profile_.word;
  SendCommandData(Code(cmd::LoadProgram), word);
  SendCommand(w.begin);
  const int waits = w.waitCount * (speedFactor < 1 ? 1 : speedFactor);
  // A hold longer than one transfer carries ("dly=" of a line) in pieces.
  link_.QueueHeldWait(w.waitOp, waits);
  if (w.end) SendCommand(*w.end);
  SendCommand(Code(cmd::Increment));
}

void MidrangeIcsp::WriteDataByte(uint8_t value) const {
  const DataByteRecipe& d = profile_.dataByte;
  SendCommandData(Code(cmd::LoadData), value);
  SendCommand(d.begin);
  for (int i = 0; i < d.waitCount; ++i) link_.QueueCmd1(d.waitOp);
  if (d.end) SendCommand(*d.end);
  SendCommand(Code(cmd::Increment));
  link_.FlushQueue();
}

void MidrangeIcsp::ReadProgramBlock(std::span<uint8_t> dest, int words) const {
  for (int i = 0; i < words; ++i) ReadWordAndIncrement();
  link_.ReadReply(dest);
}

void MidrangeIcsp::ReadDataBlock(std::span<uint8_t> dest, int words) const {
  for (int i = 0; i < words; ++i) {
    ReadWord(Code(cmd::ReadData));
    SendCommand(Code(cmd::Increment));
  }
  link_.ReadReply(dest);
}

void MidrangeIcsp::QueueConfigurationRead() const {
  SendCommandData(Code(cmd::LoadConfiguration), profile_.configReadData);
  for (int i = 0; i < profile_.configWords; ++i) ReadWordAndIncrement();
}

std::array<uint16_t, 8> MidrangeIcsp::ReadConfigurationArea() const {
  QueueConfigurationRead();
  link_.ReadReply();
  return ConfigurationWords(link_.ReplyBuffer().first(64));
}

std::array<uint16_t, 8> ConfigurationWords(std::span<const uint8_t> reply) {
  std::array<uint16_t, 8> words{};
  for (int k = 0; k < 8; ++k) words[size_t(k)] = ReplyWord(reply, k);
  return words;
}

void MidrangeIcsp::WriteConfigurationArea(const std::array<uint16_t, 4>& ids, uint16_t config, int speedFactor) const {
  SendCommandData(Code(cmd::LoadConfiguration), 0x3FFF);
  for (uint16_t id : ids) WriteWord(id, speedFactor);
  for (int i = 0; i < 3; ++i) WriteWord(0x3FFF, speedFactor);
  WriteWord(config, speedFactor);
}

}  // namespace pic
