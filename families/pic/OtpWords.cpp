// One-time-programmable words by pulses and verify.
#include "families/pic/OtpWords.h"

#include <algorithm>
#include <array>

namespace pic {

void OtpWordWriter::Pulse(uint16_t word) const {
  icsp_.SendCommandData(icsp_.Code(cmd::LoadProgram), word);
  icsp_.SendCommand(cmd::BeginEraseProgram);
  for (int i = 0; i < recipe_.pulseWaitCount; ++i) link_.QueueCmd1(recipe_.pulseWaitOp);
  icsp_.SendCommand(cmd::EndProgramming);
}

void OtpWordWriter::Skip() const { icsp_.SendCommand(icsp_.Code(cmd::Increment)); }

bool OtpWordWriter::Program(uint16_t word, uint16_t mask) {
  word &= 0x3FFF;
  lastPulses_ = 0;
  if (word == 0x3FFF) {
    Skip();
    return true;
  }
  const int perReply = std::clamp(recipe_.pulsesPerReply, 1, lnk::kReplySize / 2);
  std::array<uint8_t, lnk::kReplySize> reply{};
  int pulses = 0;
  while (pulses < recipe_.maxPulses) {
    const int batch = std::min(perReply, recipe_.maxPulses - pulses);
    for (int i = 0; i < batch; ++i) {
      Pulse(word);
      icsp_.ReadWord(icsp_.Code(cmd::ReadProgram));
    }
    link_.ReadReply(reply);
    for (int i = 0; i < batch; ++i) {
      ++pulses;
      if (!Matches(ReplyWord(reply, i), word, mask)) continue;
      // Verified after `pulses`; the pulses after it in this batch count
      // towards the over-programming.
      lastPulses_ = pulses;
      const int more = recipe_.overProgramFactor * pulses - (batch - 1 - i);
      for (int k = 0; k < more; ++k) Pulse(word);
      Skip();
      return true;
    }
  }
  return false;
}

bool OtpWordWriter::ProgramVerified(uint16_t word, uint16_t blank, uint16_t implemented) {
  word &= blank;  // the word's own bits (a configuration composed in 16)
  const uint16_t mask = uint16_t(blank & implemented);
  if ((word & mask) != mask) return Program(word, mask);
  lastPulses_ = 0;
  icsp_.ReadWord(icsp_.Code(cmd::ReadProgram));
  std::array<uint8_t, lnk::kReplySize> reply{};
  link_.ReadReply(reply);
  if (!Matches(ReplyWord(reply, 0), word, mask)) return false;
  Skip();
  return true;
}

}  // namespace pic
