#pragma once
// Option bytes a parallel 8051 window writes from its controls and, where
// it can, reads back into them: the bytes as one word of a WordMap (byte i
// in bits 8i..8i+7, as the chip stores them, so a ticked box that the chip
// takes as 0 clears its bit), the steps that write each byte after the
// configuration operation's mode (their Put steps put the byte out), and
// the steps that sample each byte into one reply. Plain C++, no Qt.
#include <vector>

#include "families/common/OptionMap.h"
#include "families/mcs51/ParallelFrame.h"

namespace mcs51 {

struct OptionBytes {
  const family::WordMap* word = nullptr;
  std::vector<Sequence> writes;  // byte i's steps (after configOp's enter)
  // byte i's sampling steps (after configReadOp's enter; the address in
  // hand is i); empty: no read
  std::vector<Sequence> reads = {};
  const char* readText = "";     // the bytes read, shown ("%02x,%02x")
  // With no reads: the document that gives the part no read of them (the
  // write compares nothing).
  const char* noRead = nullptr;
};

// The option bytes' names in the read-back (byte i: kOptionByteNames[i]).
inline constexpr const char* kOptionByteNames[] = {"option 0", "option 1", "option 2", "option 3"};

// The parallel engine with the window's option bytes: WriteConfig writes
// them, ReadConfig reads them back into the controls.
class OptionBytesEngine : public ParallelEngine {
 public:
  OptionBytesEngine(const Recipe& recipe, const OptionBytes& bytes) : ParallelEngine(recipe), bytes_(bytes) {}

  family::Result Run(family::OpId op, family::Job& job) override;
  const OptionBytes& bytes() const { return bytes_; }

 private:
  // The bytes by their sampling steps, in the configuration read's mode.
  std::vector<uint32_t> ReadBytes(Frame& frame, family::Job& job) const;

  const OptionBytes& bytes_;
};

}  // namespace mcs51
