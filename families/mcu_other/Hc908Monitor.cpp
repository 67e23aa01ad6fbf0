// The 68HC908 ROM-monitor client.
#include "families/mcu_other/Hc908Monitor.h"

#include <algorithm>

#include "families/common/Operation.h"
#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

constexpr size_t kReplyBytes = 64;

[[noreturn]] void CommFailed() { throw family::OperationFailed(sonix_text::kCommFailed); }

}  // namespace

void MonitorClient::QueueTiming(int n) {
  l_.FpgaLineSet(1);
  l_.QueueCmd2(SerSetupA, uint8_t(n));
}

void MonitorClient::SetTiming(int n) {
  QueueTiming(n);
  l_.FlushQueue();
}

void MonitorClient::QueueSend(uint8_t b) { l_.QueueCmd2(SerUartSend, b); }

void MonitorClient::QueueReceive() { l_.QueueCmd1(SerUartReceive); }

void MonitorClient::SendSecurity(const SecurityBytes& bytes) {
  for (uint8_t b : bytes) {
    QueueSend(b);
    l_.QueueCmd1(OpWait10us);
    QueueReceive();  // the echo
    l_.QueueCmd1(OpWait1ms);
    l_.QueueCmd1(OpWait1ms);
  }
  QueueReceive();  // the monitor's break after the eighth byte
  l_.QueueCmd1(OpWait10ms);
  std::array<uint8_t, kReplyBytes> reply{};
  l_.ReadReply(reply);
  for (size_t i = 0; i < bytes.size(); ++i)
    if (reply[i] != bytes[i]) CommFailed();
  if (reply[bytes.size()] != 0x00) CommFailed();
}

std::vector<uint8_t> MonitorClient::Transact(const std::vector<Command>& commands) {
  std::vector<uint8_t> data;
  size_t i = 0;
  while (i < commands.size()) {
    // As many commands as one reply holds (echoes and data).
    size_t j = i;
    size_t replyBytes = 0;
    while (j < commands.size()) {
      const size_t need = commands[j].out.size() + size_t(commands[j].data);
      if (replyBytes + need > kReplyBytes && j > i) break;
      for (uint8_t b : commands[j].out) {
        QueueSend(b);
        QueueReceive();
        l_.QueueCmd1(OpWait1ms);
      }
      for (int k = 0; k < commands[j].data; ++k) QueueReceive();
      l_.QueueCmd1(OpWait1ms);
      replyBytes += need;
      ++j;
    }
    std::array<uint8_t, kReplyBytes> reply{};
    l_.ReadReply(reply);
    size_t at = 0;
    for (size_t c = i; c < j; ++c) {
      for (uint8_t b : commands[c].out)
        if (reply[at++] != b) CommFailed();
      for (int k = 0; k < commands[c].data; ++k) data.push_back(reply[at++]);
    }
    i = j;
  }
  return data;
}

uint8_t MonitorClient::Read(uint16_t address) {
  return Transact({{{hc908::kRead, uint8_t(address >> 8), uint8_t(address)}, 1}}).at(0);
}

void MonitorClient::Write(uint16_t address, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  std::vector<Command> commands = {{{hc908::kWrite, uint8_t(address >> 8), uint8_t(address), bytes[0]}, 0}};
  for (size_t k = 1; k < bytes.size(); ++k) commands.push_back({{hc908::kIWrite, bytes[k]}, 0});
  Transact(commands);
}

std::vector<MonitorClient::Command> ReadBlockCommands(uint16_t address, int length) {
  std::vector<MonitorClient::Command> commands;
  if (length <= 0) return commands;
  commands.push_back({{hc908::kRead, uint8_t(address >> 8), uint8_t(address)}, 1});
  const int pairs = (length - 1) / 2;
  for (int k = 0; k < pairs; ++k) commands.push_back({{hc908::kIRead}, 2});
  if ((length - 1) % 2 == 1) {
    const uint16_t lastByte = uint16_t(address + length - 1);
    commands.push_back({{hc908::kRead, uint8_t(lastByte >> 8), uint8_t(lastByte)}, 1});
  }
  return commands;
}

void MonitorClient::ReadBlock(uint16_t address, std::span<uint8_t> dest) {
  const std::vector<uint8_t> data = Transact(ReadBlockCommands(address, int(dest.size())));
  std::copy_n(data.begin(), std::min(data.size(), dest.size()), dest.begin());
}

uint16_t MonitorClient::ReadSp() {
  const std::vector<uint8_t> data = Transact({{{hc908::kReadSp}, 2}});
  return uint16_t(data.at(0) << 8 | data.at(1));
}

void MonitorClient::Run(int waitMs) {
  Transact({{{hc908::kRun}, 0}});
  l_.QueueWaitMs(waitMs);
}

int ProbeMiddle(std::span<const uint8_t> echoes, uint8_t sent) {
  const int n = int(echoes.size());
  int first = 0;
  while (first < n && echoes[size_t(first)] != sent) ++first;
  int end = first;
  while (end < n && echoes[size_t(end)] == sent) ++end;
  if (first == n) first = end = 64;
  if (end == n) end = 64;
  return (first + end) / 2 + 0x1B;
}

}  // namespace mcu_other
