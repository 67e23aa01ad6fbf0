// The command queue: packet rule, limit, flush, reply order, and link
// failures that end the operation (not the process) with their message.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "buffer/DataBuffer.h"
#include "proto/Commands.h"
#include "link/ErrorFlag.h"
#include "link/LinkTexts.h"
#include "link/Queue.h"
#include "support/PacedTransport.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"

namespace {

using testsupport::SimLink;

// Fills the queue with `n` one-byte no-ops (never padded).
void QueueBytes(int n) {
  for (int i = 0; i < n; ++i) QueueCmd1(OpNop);
}

void QueueCommand(int k, const uint8_t* b) {
  switch (k) {
    case 1: QueueCmd1(b[0]); break;
    case 2: QueueCmd2(b[0], b[1]); break;
    case 3: QueueCmd3(b[0], b[1], b[2]); break;
    case 4: QueueCmd4(b[0], b[1], b[2], b[3]); break;
  }
}

struct PacketCase {
  int offset;  // position inside the packet before the command
  int bytes;   // command length
  int filler;  // 00h bytes expected in front of it
};

TEST(PacketRule, FillerKeepsEveryCommandInsideItsPacket) {
  const PacketCase cases[] = {
      {63, 1, 0}, {63, 2, 1}, {63, 3, 1}, {63, 4, 1},  //
      {62, 1, 0}, {62, 2, 0}, {62, 3, 2}, {62, 4, 2},  //
      {61, 1, 0}, {61, 2, 0}, {61, 3, 0}, {61, 4, 3},  //
      {60, 4, 0}, {0, 4, 0},
  };
  const uint8_t cmd[4] = {0xA1, 0xB2, 0xC3, 0xD4};
  for (int packets : {0, 1, 700}) {
    for (const PacketCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", " << c.bytes << " bytes, after "
                                      << packets << " packets");
      lnk::DiscardQueue();
      QueueBytes(packets * 64 + c.offset);
      std::memset(CommandQueue + CommandQueueLength, 0xEE, 8);
      const int before = CommandQueueLength;
      QueueCommand(c.bytes, cmd);
      ASSERT_EQ(CommandQueueLength, before + c.filler + c.bytes);
      for (int i = 0; i < c.filler; ++i) EXPECT_EQ(CommandQueue[before + i], 0x00);
      EXPECT_EQ(std::memcmp(CommandQueue + before + c.filler, cmd, size_t(c.bytes)), 0);
      const int start = before + c.filler;
      EXPECT_EQ(start / 64, (start + c.bytes - 1) / 64) << "command straddles a packet";
    }
  }
  lnk::DiscardQueue();
}

struct LimitCase {
  int length;  // queued before
  int bytes;   // command length
  bool fits;
};

TEST(PacketRule, AtMost65535BytesAreQueuedFillerIncluded) {
  const LimitCase cases[] = {
      {65534, 1, true}, {65535, 1, false},  // one-byte appends up to the limit
      {65532, 3, true}, {65532, 4, false},  // offset 60: no filler, the command itself too long
      {65533, 2, true}, {65533, 3, false},  // offset 61
      {65533, 4, false},                    // needs 3 filler bytes + 4
      {65471, 2, true},                     // offset 63: 1 filler + 2 = 65,474
  };
  const uint8_t cmd[4] = {OpCtlWrite, CtlVccLevel, 50, 0};
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " queued, " << c.bytes << " bytes");
    lnk::DiscardQueue();
    QueueBytes(c.length);
    if (c.fits) {
      EXPECT_NO_THROW(QueueCommand(c.bytes, cmd));
      EXPECT_LE(CommandQueueLength, kCommandQueueLimit);
    } else {
      try {
        QueueCommand(c.bytes, cmd);
        ADD_FAILURE() << "queued past the limit";
      } catch (const lnk::LinkError& e) {
        EXPECT_STREQ(e.what(), "usb buffer fill!");
      }
      EXPECT_EQ(CommandQueueLength, c.length) << "a refused command leaves the queue as it was";
    }
  }
  lnk::DiscardQueue();
}

TEST(Flush, EmptyQueueMakesNoTransfer) {
  SimLink link(sim::Model::Zeph);
  FlushQueue();
  EXPECT_EQ(link.programmer().counters().writeTransfers, 0u);
  EXPECT_EQ(link.programmer().counters().writeBytes, 0u);
}

TEST(Flush, AFullQueueGoesAsOneTransferAndEmptiesIt) {
  SimLink link(sim::Model::Zeph);
  QueueBytes(kCommandQueueLimit);
  FlushQueue();
  EXPECT_EQ(CommandQueueLength, 0);
  EXPECT_EQ(link.programmer().counters().writeTransfers, 1u);
  EXPECT_EQ(link.programmer().counters().writeBytes, 65535u);
  EXPECT_TRUE(link.programmer().violations().empty());
}

// A held wait goes in transfers of at most half the link's time-out of
// waits, the queue before it first; the commands and their order are those
// queued, and a short wait behind it stays in its transfer.
TEST(Flush, AHeldWaitGoesInTransfersTheLinkWaitsOut) {
  testsupport::RecordingTransport usb;
  lnk::Link& l = lnk::ProgramLink();
  l.DiscardQueue();
  std::vector<uint8_t> queued = {OpPinLow, 5, OpWait10us};
  l.QueueCmd2(OpPinLow, 5);
  l.QueueCmd1(OpWait10us);
  l.QueueHeldWait(OpWait100ms, 12);  // 1.2 s: the pulse's pin holds through the gaps
  queued.insert(queued.end(), 12, OpWait100ms);
  l.QueueCmd2(OpPinHigh, 5);
  l.QueueHeldWait(OpWait1ms, 5);  // a short wait: queued as it is
  queued.insert(queued.end(), {OpPinHigh, 5, OpWait1ms, OpWait1ms, OpWait1ms, OpWait1ms, OpWait1ms});
  EXPECT_EQ(l.QueuedWaitUs(), 205000);
  l.FlushQueue();
  EXPECT_EQ(l.QueuedWaitUs(), 0);
  EXPECT_EQ(usb.allBytes(), queued);
  std::vector<int64_t> waits;
  for (const std::vector<uint8_t>& w : usb.writes) {
    int64_t us = 0;
    for (uint8_t b : w) us += lnk::WaitCommandUs(b);
    waits.push_back(us);
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{10, 500000, 500000, 205000}));
}

TEST(Reply, ReadsAreAnsweredInQueueOrderAndTheReplyIsKept) {
  SimLink link(sim::Model::Zeph);
  QueueCmd3(OpFpgaWrite, 0x10, 0xA5);
  QueueCmd3(OpFpgaWrite, 0x11, 0x5A);
  QueueCmd2(OpFpgaRead, 0x11);
  QueueCmd2(OpFpgaRead, 0x10);
  std::memset(ReplyBuffer, 0xEE, 128);
  EXPECT_EQ(ReadReply(), 0x5A);
  EXPECT_EQ(ReplyBuffer[1], 0xA5);
  EXPECT_EQ(ReplyBuffer[2], 0x00) << "padded with 00h";
  EXPECT_EQ(ReplyBuffer[64], 0xEE) << "exactly 64 bytes land";
  // A second reply with no new reads sends the same bytes again.
  uint8_t again[64] = {};
  EXPECT_EQ(ReadReply(again), 0x5A);
  EXPECT_EQ(again[1], 0xA5);
  // One write and one read per ReadReply.
  EXPECT_EQ(link.programmer().counters().writeTransfers, 2u);
  EXPECT_EQ(link.programmer().counters().readTransfers, 2u);
  EXPECT_TRUE(link.programmer().violations().empty());
}

// A small image that streams numbered raw blocks, for the block reads.
class BlockImage : public sim::ImageModel {
 public:
  BlockImage() : ImageModel("blocktest.bit") {
    define(BusReadBlock1K, 0);
    define(MemReadBlocks, 1);
  }
  int execute(sim::Programmer& p, const sim::Command& cmd) override {
    std::vector<uint8_t> block(cmd.code == BusReadBlock1K ? 1024 : size_t(cmd.a) * 64);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + 1);
    p.sendRawBlock(block);
    return 0;
  }
};

TEST(RawBlocks, ArriveWithoutSendReplyIntoTheirDestination) {
  SimLink link(sim::Model::Drux);
  link.programmer().setImage(std::make_unique<BlockImage>());
  QueueCmd1(BusReadBlock1K);
  FlushQueue();
  std::vector<uint8_t> block(1024);
  lnk::ReadBlock1K(block);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[1023], uint8_t(1023 * 7 + 1));
  QueueCmd2(MemReadBlocks, 8);
  FlushQueue();
  lnk::ReadBlocks64(lnk::Window(std::span(DataBuffer), 0x1000, 512), 8);
  EXPECT_EQ(DataBuffer[0x1000 + 511], uint8_t(511 * 7 + 1));
  EXPECT_EQ(link.programmer().outputPending(), 0u);
}

TEST(RawBlocks, DestinationIsBounded) {
  uint8_t small[100];
  EXPECT_THROW(lnk::ReadRawBlock(small, 1024), std::out_of_range);
  EXPECT_THROW(ReadReply(std::span<uint8_t>(small, 63)), std::out_of_range);
  EXPECT_THROW(lnk::Window(std::span(DataBuffer), DataBufferSize - 512, 1024), std::out_of_range);
  EXPECT_THROW(lnk::Window(std::span(DataBuffer), SIZE_MAX - 10, 64), std::out_of_range);
  EXPECT_EQ(lnk::Window(std::span(DataBuffer), DataBufferSize - 64, 64).size(), 64u);
}

// Each link failure ends the operation with its message; ErrorFlag is set,
// the queue emptied, and the data buffer survives.
struct FailureCase {
  const char* name;
  std::function<void(sim::Programmer&)> arrange;
  std::function<void()> operation;
  const char* message;
};

TEST(LinkFailure, EndsTheOperationWithItsMessage) {
  const FailureCase cases[] = {
      {"no reply", [](sim::Programmer& p) { p.faults().noReply = true; },
       [] { QueueCmd2(OpPinRead, 5); ReadReply(); }, "Read USB bad!"},
      {"full queue", [](sim::Programmer&) {}, [] { for (;;) QueueCmd4(OpCtlWrite, CtlVccLevel, 50, 0); },
       "usb buffer fill!"},
      {"failed write", [](sim::Programmer& p) { p.faults().failWrite = true; },
       [] { QueueCmd2(OpPinHigh, 3); FlushQueue(); }, "Write USB bad!"},
      {"unplugged", [](sim::Programmer& p) { p.faults().unplugged = true; },
       [] { QueueCmd2(OpPinHigh, 3); FlushQueue(); }, "Write USB bad!"},
      {"short 256-byte block", [](sim::Programmer& p) { p.faults().shortRawBlock = 1; },
       [] { ReadBlock256(ReplyBuffer); }, "Read bad"},
      {"short 1 KB block",
       [](sim::Programmer& p) {
         p.setImage(std::make_unique<BlockImage>());
         p.faults().shortRawBlock = 64;
       },
       [] { QueueCmd1(BusReadBlock1K); FlushQueue(); lnk::ReadBlock1K(lnk::Window(std::span(DataBuffer), 0, 1024)); },
       "Read bad"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedDialogs dialogs;
    SimLink link(sim::Model::Sarn);
    // The programmer was there once: identify it.
    QueueCmd4(OpCtlWrite, CtlIdentify, 0, 0);
    ASSERT_EQ(ReadReply(), 'k');
    c.arrange(link.programmer());
    std::memset(DataBuffer + 0x2000, 0x3C, 16);
    ErrorFlag = 0;
    bool ranToEnd = lnk::RunGuarded(c.operation);
    EXPECT_FALSE(ranToEnd);
    EXPECT_EQ(ErrorFlag, 1);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], c.message);
    EXPECT_EQ(CommandQueueLength, 0);
    EXPECT_EQ(DataBuffer[0x2000], 0x3C);
    EXPECT_EQ(DataBuffer[0x200F], 0x3C);
    // The program goes on: once the fault is gone the next operation works.
    link.programmer().faults() = {};
    EXPECT_TRUE(lnk::RunGuarded([] { QueueCmd4(OpCtlWrite, CtlStatus, 0, 0); ReadReply(); }));
  }
}

TEST(LinkFailure, NoProgrammerSinceStartIsReportedByTheFirstRead) {
  testsupport::ScriptedDialogs dialogs;
  SimLink link(sim::Model::Zeph);
  link.programmer().faults().unplugged = true;
  ErrorFlag = 0;
  // Writes go nowhere quietly (windows still run their set-up) ...
  EXPECT_TRUE(lnk::RunGuarded([] { QueueCmd4(OpCtlWrite, CtlVccLevel, 50, 0); FlushQueue(); }));
  EXPECT_TRUE(dialogs.texts().empty());
  // ... and the first read ends the operation.
  EXPECT_FALSE(lnk::RunGuarded([] { ReadReply(); }));
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Read USB bad!"});
  EXPECT_EQ(ErrorFlag, 1);
}

TEST(LinkFailure, HookRunsBeforeTheMessageAndItsOwnFailureIsSwallowed) {
  testsupport::ScriptedDialogs dialogs;
  SimLink link(sim::Model::Zeph);
  link.programmer().faults().noReply = true;
  int hookRuns = 0;
  lnk::SetLinkFailureHook([&] {
    ++hookRuns;
    EXPECT_TRUE(dialogs.texts().empty());
    ReadReply();  // fails again inside the hook
  });
  EXPECT_FALSE(lnk::RunGuarded([] { ReadReply(); }));
  lnk::SetLinkFailureHook(nullptr);
  // Sent again while it fails, a bounded number of times; nothing was
  // powered, so the text is the failure's own.
  EXPECT_EQ(hookRuns, lnk::kFailurePowerDownTries);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Read USB bad!"});
}

}  // namespace

namespace {

TEST(LinkFailure, TheNextOperationReadsItsOwnReplyNotAStaleOne) {
  testsupport::ScriptedDialogs dialogs;
  SimLink link(sim::Model::Zeph);
  // The reply is sent, but its read fails: it still waits on the pipe.
  link.programmer().faults().failNextReads = 1;
  EXPECT_FALSE(lnk::RunGuarded([] {
    QueueCmd3(OpFpgaWrite, 0x10, 0x11);
    QueueCmd2(OpFpgaRead, 0x10);
    ReadReply();
  }));
  EXPECT_TRUE(lnk::RunGuarded([] {
    QueueCmd3(OpFpgaWrite, 0x10, 0x22);
    QueueCmd2(OpFpgaRead, 0x10);
    EXPECT_EQ(ReadReply(), 0x22);
  }));
}

// A programmer that takes a whole transfer at once and runs it behind the
// one before: the reply of a failed read still being worked on comes after
// the drain's short time-out. The drain waits out the programmer time the
// transfers since the last reply carry (at most the link's time-out), so
// the next job reads its own reply, not the late one.
TEST(LinkFailure, TheDrainWaitsOutTheTimeTheFailedTransfersCarry) {
  testsupport::ScriptedDialogs dialogs;
  SimLink link(sim::Model::Zeph);
  testsupport::PacedTransport paced(link.programmer(), false);
  EXPECT_FALSE(lnk::RunGuarded([] {
    QueueCmd3(OpFpgaWrite, 0x10, 0x11);
    for (int i = 0; i < 9; ++i) QueueCmd1(OpWait100ms);
    FlushQueue();
    // Its reply comes 1.2 s after the host wrote both: past the read's time-out.
    QueueCmd2(OpFpgaRead, 0x10);
    for (int i = 0; i < 3; ++i) QueueCmd1(OpWait100ms);
    ReadReply();
  }));
  EXPECT_TRUE(lnk::RunGuarded([] {
    QueueCmd3(OpFpgaWrite, 0x10, 0x22);
    QueueCmd2(OpFpgaRead, 0x10);
    EXPECT_EQ(ReadReply(), 0x22);
  }));
}

TEST(LinkFailure, InstallUsbDriverOnlyTellsHowAndReturns) {
  testsupport::ScriptedDialogs dialogs;
  InstallUsbDriver();
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_NE(dialogs.texts()[0].find("udev/60-marlix.rules"), std::string::npos);
}

}  // namespace
