// The dsPIC30F serial programming layer.
#include "families/pic/Pic30Serial.h"

#include <stdexcept>

#include "link/Models.h"
#include "proto/Commands.h"

namespace pic::pic30 {

namespace {

void Add(Program& to, std::initializer_list<uint32_t> items) { to.insert(to.end(), items.begin(), items.end()); }
void Add(Program& to, const Program& more) { to.insert(to.end(), more.begin(), more.end()); }

// An instruction and the two NOPs after it.
void WithTwoNops(Program& to, uint32_t instruction) { Add(to, {instruction, kNop, kNop}); }

// The unlock, the write bit set, the wait, the write bit cleared.
void Unlock(Program& to) {
  Add(to, {MovLiteral(0x55, 8), kMovW8Nvmkey, MovLiteral(0xAA, 9), kMovW9Nvmkey});
}

// Each register Wj (j < count) out through VISI.
void RegistersOut(Program& to, int count) {
  for (int j = 0; j < count; ++j) Add(to, {MovToVisi(j), kNop, kRegOut, kNop});
}

}  // namespace

bool WaitsAfterFrame(int model) { return model >= ModelSarn; }

void SendFrame(lnk::Link& link, int command, uint8_t b0, uint8_t b1, uint8_t b2) {
  link.WritePort(1, command);
  link.WritePort(3, b0);
  link.WritePort(4, b1);
  link.WritePort(5, b2);
  link.FpgaLineClear(1);
  link.WritePort(0, 1);
  link.FpgaLineSet(1);
  if (WaitsAfterFrame(link.Model())) link.QueueCmd1(OpWaitShort);
}

void Queue(lnk::Link& link, const Program& program) {
  for (const uint32_t item : program) {
    switch (item & 0xFF000000) {
      case 0:
        SendFrame(link, 0, uint8_t(item), uint8_t(item >> 8), uint8_t(item >> 16));
        break;
      case kRegOut:
        link.FpgaLineClear(3);
        SendFrame(link, 1, 0xFF, 0xFF, 0xFF);
        link.QueueCmd1(OpWaitShort);
        link.QueueCmd1(OpSample3);
        link.QueueCmd1(OpSample4);
        link.FpgaLineSet(3);
        break;
      case kWait1ms: link.QueueCmd1(OpWait1ms); break;
      case kWait10ms: link.QueueCmd1(OpWait10ms); break;
      case kWaitShort: link.QueueCmd1(OpWaitShort); break;
      default: throw std::logic_error("not a program item");
    }
  }
}

Program ExitResetVector() { return {kNop, kNop, kGoto100, kNop}; }

Program SetReadPointer(uint32_t p) { return {MovLiteral(p >> 16, 0), kMovW0Tblpag, MovLiteral(p & 0xFFFF, 6)}; }

Program ReadFourInstructions() {
  Program s = {kClrW7};
  for (uint32_t i : {0xBA1B96u, 0xBADBB6u, 0xBADBD6u, 0xBA1BB6u, 0xBA1B96u, 0xBADBB6u, 0xBADBD6u, 0xBA0BB6u})
    WithTwoNops(s, i);
  RegistersOut(s, 6);
  Add(s, {kGoto100, kNop});
  return s;
}

Program ReadSixteenWords() {
  Program s;
  for (int k = 0; k < 4; ++k) {
    s.push_back(kClrW7);
    for (int i = 0; i < 4; ++i) WithTwoNops(s, 0xBA1BB6);
    RegistersOut(s, 4);
  }
  return s;
}

std::array<uint16_t, 6> PackInstructions(std::span<const uint8_t> b) {
  if (b.size() < 16) throw std::out_of_range("four instructions take 16 bytes");
  const auto low = [&](int i) { return uint16_t(b[size_t(4 * i)] | b[size_t(4 * i + 1)] << 8); };
  const auto high = [&](int i) { return b[size_t(4 * i + 2)]; };
  return {low(0), uint16_t(high(1) << 8 | high(0)), low(1), low(2), uint16_t(high(3) << 8 | high(2)), low(3)};
}

void UnpackInstructions(std::span<const uint8_t> r, std::span<uint8_t> b) {
  if (r.size() < 12 || b.size() < 16) throw std::out_of_range("four instructions take 12 reply bytes");
  static constexpr int kFrom[4][3] = {{0, 1, 2}, {4, 5, 3}, {6, 7, 8}, {10, 11, 9}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) b[size_t(4 * i + k)] = r[size_t(kFrom[i][k])];
    b[size_t(4 * i + 3)] = 0;
  }
}

Program WriteRow(uint32_t p, std::span<const uint8_t> bytes) {
  if (bytes.size() < 4 * kRowInstructions) throw std::out_of_range("a row takes 128 bytes");
  Program s = {MovLiteral(kNvmRow, 10), kMovW10Nvmcon, MovLiteral(p >> 16, 0), kMovW0Tblpag, MovLiteral(p & 0xFFFF, 7)};
  for (int k = 0; k < kRowInstructions / 4; ++k) {
    const auto words = PackInstructions(bytes.subspan(size_t(16 * k), 16));
    for (int w = 0; w < 6; ++w) s.push_back(MovLiteral(words[size_t(w)], w));
    Add(s, {kClrW6, kNop});
    for (int twice = 0; twice < 2; ++twice)
      for (uint32_t i : {0xBB0BB6u, 0xBBDBB6u, 0xBBEBB6u, 0xBB1BB6u}) WithTwoNops(s, i);
  }
  Unlock(s);
  Add(s, {kBsetWr, kNop, kNop, kNop, kNop, kWait1ms, kWait1ms, kBclrWr, kNop, kNop, kNop, kNop, kGoto100, kNop});
  return s;
}

Program EraseAll() {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(kNvmEraseAll, 10), kMovW10Nvmcon});
  Unlock(s);
  Add(s, {kBsetWr, kNop, kNop, kWait10ms, kBclrWr, kNop, kNop});
  return s;
}

Program ReadConfig() {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(kConfigBase >> 16, 0), kMovW0Tblpag, MovLiteral(0, 6)});
  Add(s, ReadSixteenWords());
  Add(s, ExitResetVector());
  return s;
}

Program WriteConfig(std::span<const uint16_t, kConfigRegisters> words) {
  Program s = ExitResetVector();
  Add(s, ExitResetVector());
  s.push_back(MovLiteral(0, 7));
  for (const uint16_t v : words) {
    Add(s, {MovLiteral(kNvmConfig, 10), kMovW10Nvmcon, MovLiteral(kConfigBase >> 16, 0), kMovW0Tblpag,
            MovLiteral(v, 6), 0xBB1B86, kNop, kNop});
    Unlock(s);
    Add(s, {kBsetWr, kNop, kNop, kWait1ms, kWait1ms, kBclrWr, kNop, kNop, kGoto100, kNop});
  }
  return s;
}

uint16_t DataStart(int ee) { return uint16_t((0x10000 - ee) & 0xFFF0); }

Program ReadDataStart(int ee) {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(0x7F, 0), kMovW0Tblpag, MovLiteral(DataStart(ee), 6)});
  return s;
}

Program ReadDataBlock() {
  Program s = ReadSixteenWords();
  Add(s, ReadSixteenWords());
  return s;
}

Program WriteDataStart(int ee) {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(0x7F, 0), kMovW0Tblpag, MovLiteral(uint32_t(0x10000 - ee) & 0xFFFF, 7)});
  return s;
}

Program WriteDataRow(std::span<const uint8_t> bytes) {
  if (bytes.size() < 32) throw std::out_of_range("a data row takes 32 bytes");
  Program s = {MovLiteral(kNvmDataRow, 10), kMovW10Nvmcon};
  for (int k = 0; k < 4; ++k) {
    for (int w = 0; w < 4; ++w) {
      const size_t at = size_t(8 * k + 2 * w);
      s.push_back(MovLiteral(uint32_t(bytes[at] | bytes[at + 1] << 8), w));
    }
    Add(s, {kClrW6, kNop});
    for (int i = 0; i < 4; ++i) WithTwoNops(s, 0xBB1BB6);
  }
  Unlock(s);
  Add(s, {kBsetWr, kNop, kNop, kWait1ms, kWait1ms, kBclrWr, kNop, kNop, kGoto100, kNop});
  return s;
}

Program ReadDeviceId() {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(kDevId >> 16, 0), kMovW0Tblpag, kClrW6, kClrW7});
  for (int twice = 0; twice < 2; ++twice) {
    WithTwoNops(s, 0xBA0BB6);
    Add(s, {MovToVisi(0), kNop, kRegOut, kNop, kGoto100, kNop});
  }
  return s;
}

Program ReadExecutiveMark() {
  Program s = ExitResetVector();
  Add(s, {MovLiteral(kExecutiveMark >> 16, 0), kMovW0Tblpag, MovLiteral(kExecutiveMark & 0xFFFF, 0),
          MovLiteral(0x784, 1), 0xBA0890, kNop, kNop, kRegOut, kNop});
  return s;
}

}  // namespace pic::pic30
