// The PIC18 frames byte for byte as the queue holds them, in the forms of
// the flash windows and of the OTP window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "families/pic/Pic18Engine.h"
#include "link/Link.h"
#include "support/QueueWords.h"
#include "proto/Commands.h"

namespace {

// The queued commands as words separated by spaces.
std::string Queued(const lnk::Session& s) {
  std::string out;
  for (const std::string& w : testsupport::QueueWords(s)) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST(Pic18Frames, FramesAndProgrammingHoldInEachForm) {
  struct Case {
    pic::Pic18Kind kind;
    const char* write;  // SendFrame(0Dh, 12h, 34h)
    const char* read;   // ReadFrame(09h)
    const char* pulse;  // ProgramPulse(0): the hold is never under 1 ms
  };
  const Case cases[] = {
      {pic::Pic18Kind::Fxx2, "line-1 port0=0d port1=34 port3=12 line+1 nop nop line-1",
       "line-1 port0=09 line+1 nop nop sample3 line-1",
       "line+4 line-1 port0=00 port1=00 port3=00 line+1 wait1ms line-4 waitShort line-1"},
      {pic::Pic18Kind::F2xxx4xxx, "line-1 port0=0d port1=34 port3=12 line+1 nop nop line-1",
       "line-1 port0=09 line+1 nop nop sample3 line-1",
       "line+4 line-1 port0=00 port1=00 port3=00 line+1 wait1ms line-4 waitShort line-1"},
      {pic::Pic18Kind::Cxxx, "line-1 port0=0d port1=34 port3=12 line+1 nop line-1",
       "line-1 port0=09 line+1 nop sample3 line-1",
       "line+4 line-1 port0=00 port1=00 port3=00 line+1 wait1ms line-4 line-1 nop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    lnk::Session s;
    lnk::Link link(s);
    pic::Pic18Frames f(link, pic::FrameFormOf(c.kind), 1, 32);
    f.SendFrame(pic::p18::kTableWritePostInc2, 0x12, 0x34);
    EXPECT_EQ(Queued(s), c.write);
    link.DiscardQueue();
    f.ReadFrame(pic::p18::kTableReadPostInc);
    EXPECT_EQ(Queued(s), c.read);
    link.DiscardQueue();
    f.ProgramPulse(0);
    EXPECT_EQ(Queued(s), c.pulse);
    link.DiscardQueue();
    f.ProgramPulse(3);
    const std::string three = Queued(s);
    EXPECT_NE(three.find("wait1ms wait1ms wait1ms line-4"), std::string::npos) << three;
    link.DiscardQueue();
  }
}

// The table pointer: three MOVLW/MOVWF pairs, the upper byte first, line 3 set.
TEST(Pic18Frames, TablePointerLoadsUpperHighLow) {
  lnk::Session s;
  lnk::Link link(s);
  pic::Pic18Frames f(link, pic::FrameFormOf(pic::Pic18Kind::Fxx2), 1, 32);
  f.SetTablePointer(0x3C0006);
  const std::string q = Queued(s);
  ASSERT_EQ(q.substr(0, 7), "line+3 ");
  std::string words;
  for (size_t at = q.find("port1="); at != std::string::npos; at = q.find("port1=", at + 1))
    words += q.substr(q.find("port3=", at) + 6, 2) + q.substr(at + 6, 2) + " ";
  EXPECT_EQ(words, "0e3c 6ef8 0e00 6ef7 0e06 6ef6 ");
}

}  // namespace
