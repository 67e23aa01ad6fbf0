// The pin-contact check answers under every image model of the simulated
// programmer: family windows run it with their own image in the FPGA, so a
// bent pin must be found and a well-seated chip must pass whatever is loaded.
// Also: bulk transfers that move only part of their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/Transport.h"
#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/Connection.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/PinContact.h"
#include "link/Queue.h"
#include "platform/Paths.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/SocketBoard.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

TEST(ContactUnderEveryImage, SeatedChipPassesAndABentPinIsFound) {
  const char* const images[] = {
      "vudorur.bit",          "testpin.bit",           "chkpin.bit",           "pic16dip18.bit",
      "pic16dip28.bit",       "pic16dip40.bit",        "kivteskat51plcc44.bit", "at90s8515dip40.bit",
      "at90s8515plcc44.bit",
  };
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  platform::SetProgramDir(dir.path());
  // Mass production: a failed check ends silently, without the bad-pin dialog.
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, false}; });
  for (sim::Model m : {sim::Model::Zeph, sim::Model::Drux}) {
    const ProgrammerModel model = m == sim::Model::Zeph ? ModelZeph : ModelDrux;
    testsupport::WriteBaseImages(dir.path(), model);
    for (const char* image : images) testsupport::WriteStandInImage(dir.path(), model, image);
    testsupport::CheckedSimTransport transport(m);
    lnk::SetCurrentTransport(&transport);
    sim::Programmer& p = transport.programmer();
    p.setStrict(true);
    std::shared_ptr<sim::SocketBoard> board = sim::InstallSocketBoard(p);
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
    for (const char* image : images) {
      SCOPED_TRACE(std::string(sim::ModelName(m)) + " " + image);
      ErrorFlag = 0;
      ASSERT_TRUE(LoadFpgaImage(image));
      ASSERT_NE(p.image(), nullptr);
      board->package = sim::DipAtBottom(40);
      uint64_t mask = 0;
      for (int pin : board->package->pins) mask |= lnk::PinBit(pin);
      EXPECT_EQ(TVi3::CheckPinContact(board->package->gnd, 0, 0, mask), 1);
      EXPECT_EQ(BadPinCount, 0);
      EXPECT_EQ(ErrorFlag, 0);
      board->package->bent = {7, 33};
      EXPECT_EQ(TVi3::CheckPinContact(board->package->gnd, 0, 0, mask), 0);
      EXPECT_EQ(std::vector<int>(BadPinList, BadPinList + BadPinCount), (std::vector<int>{7, 33}));
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_TRUE(p.violations().empty()) << p.violations().front();
    }
    lnk::SetCurrentTransport(nullptr);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  lnk::SetContactOptionsSource(nullptr);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
}

namespace {
// Transfers that move only part of their bytes.
class PartialTransport : public testsupport::RecordingTransport {
 public:
  int writeShortBy = 0;
  int readOnly = -1;  // bytes a read delivers, -1 for all it has
  int bulkWrite(std::span<const uint8_t> data) override {
    return RecordingTransport::bulkWrite(data) - writeShortBy;
  }
  int bulkRead(std::span<uint8_t> dest) override {
    const int got = RecordingTransport::bulkRead(dest);
    return readOnly < 0 ? got : std::min(got, readOnly);
  }
};
}  // namespace

TEST(PartialTransfers, EndTheOperationLikeMissingOnes) {
  struct Case {
    const char* what;
    int writeShortBy;
    int readOnly;
    std::function<void()> operation;
    const char* message;
  };
  const Case cases[] = {
      {"write one byte short", 1, -1, [] { QueueCmd2(OpPinHigh, 3); FlushQueue(); }, "Write USB bad!"},
      {"reply of 32 bytes", 0, 32, [] { QueueCmd2(OpPinRead, 3); ReadReply(); }, "Read USB bad!"},
      {"256-byte block of 255", 0, 255, [] { ReadBlock256(ReplyBuffer); }, "Read bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScriptedDialogs dialogs;
    PartialTransport usb;
    usb.writeShortBy = c.writeShortBy;
    usb.readOnly = c.readOnly;
    usb.replies.push_back(std::vector<uint8_t>(256, 0x5A));
    lnk::DiscardQueue();
    ErrorFlag = 0;
    EXPECT_FALSE(lnk::RunGuarded(c.operation));
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(CommandQueueLength, 0);
  }
  ErrorFlag = 0;
}
