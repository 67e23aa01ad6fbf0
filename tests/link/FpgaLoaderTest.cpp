// The FPGA image loader: packets, header skip, status checks, the image
// cache of the newer models and what each failure does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Link.h"
#include "link/Queue.h"
#include "link/Session.h"
#include "platform/Paths.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kStart = {0x0E, 0x21, 0, 0};
const Bytes kDone = {0x0E, 0x23, 0, 0};
const Bytes kSendReply = {0x07};

// An image file: `header` bytes without 0xFF, then `data` bytes starting with 0xFF.
std::string ImageFile(size_t header, size_t data) {
  std::string bytes(header, 'h');
  for (size_t i = 0; i < data; ++i) bytes += static_cast<char>(i == 0 ? 0xFF : 1 + i % 200);
  return bytes;
}

Bytes Packet(const std::string& data, size_t from) {
  Bytes p = {0x0E, 0x22, 0, 0};
  for (size_t i = 0; i < 60; ++i) p.push_back(from + i < data.size() ? static_cast<uint8_t>(data[from + i]) : 0);
  return p;
}

class Loader : public ::testing::Test {
 protected:
  std::function<void()> hook_;
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    platform::SetProgramDir(dir.path());
    TVi3::Connected = 1;
    ErrorFlag = 0;
    // The link alone: no program hook sends supplies-off after a refusal.
    hook_ = std::move(lnk::ProgramSession().failureHook);
  }
  void TearDown() override {
    lnk::ProgramSession().failureHook = std::move(hook_);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  void use(ProgrammerModel m) {
    TVi3::Model = m;
    usb.writes.clear();
  }
  // A load as a window's set-up runs it (on from where the set-up's start
  // left the programmer: the loader's transfers alone): false when a
  // failure ended it (shown, ErrorFlag 1).
  static bool Load(const std::string& name) {
    return lnk::RunGuarded([name] { LoadFpgaImage(name); }, lnk::JobStart::Continue);
  }

  testsupport::TempDir dir;
  testsupport::RecordingTransport usb;
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(Loader, NewerModelsSendPacketsAfterTheHeaderAndRememberTheImage) {
  // Header of 40 bytes, 120 data bytes: two full packets, then one of zeros
  // in which the end of the file is seen.
  std::string file = ImageFile(40, 120);
  dir.write("BLib2/a.bit", file);
  std::string data = file.substr(40);
  use(ModelZeph);
  usb.reply({1});
  EXPECT_TRUE(LoadFpgaImage("a.bit"));
  std::vector<Bytes> expected = {kStart, kSendReply, Packet(data, 0), Packet(data, 60), Packet(data, 120)};
  EXPECT_EQ(usb.writes, expected);
  EXPECT_EQ(usb.writes[2][4], 0xFF) << "the data start at the first 0xFF";
  EXPECT_TRUE(dialogs.shown.empty());

  // The same image again: the FPGA holds it, nothing is sent.
  usb.writes.clear();
  EXPECT_TRUE(LoadFpgaImage("a.bit"));
  EXPECT_TRUE(usb.writes.empty());

  // Alternating images: each call loads.
  dir.write("BLib2/b.bit", ImageFile(10, 30));
  for (const char* name : {"b.bit", "a.bit", "b.bit"}) {
    usb.writes.clear();
    usb.reply({1});
    EXPECT_TRUE(LoadFpgaImage(name));
    EXPECT_FALSE(usb.writes.empty()) << name;
  }
  // Sarn and Pelt read from BLib3.
  dir.write("BLib3/a.bit", file);
  use(ModelPelt);
  usb.reply({1});
  EXPECT_TRUE(LoadFpgaImage("a.bit"));
  EXPECT_EQ(usb.writes.size(), 5u);
}

TEST_F(Loader, OlderModelsLoadEveryTimeAndCheckTheDoneStatus) {
  std::string file = ImageFile(5, 60);
  dir.write("blib/vudorur.bit", file);  // found without regard to case
  std::string data = file.substr(5);
  use(ModelQuib);
  for (int call = 0; call < 2; ++call) {
    usb.writes.clear();
    usb.reply({1});
    EXPECT_TRUE(LoadFpgaImage("vudorur.bit"));
    std::vector<Bytes> expected = {kStart, Packet(data, 0), Packet(data, 60), kDone, kSendReply, {0x0E, 0x14, 0, 0}};
    EXPECT_EQ(usb.writes, expected);
  }
  // A failed configuration ends the operation; the Vpp pin is still
  // switched off, and the image is not taken as loaded.
  usb.writes.clear();
  usb.reply({0});
  EXPECT_FALSE(Load("vudorur.bit"));
  EXPECT_TRUE(dialogs.saw("Load bit status error!"));
  EXPECT_EQ(ErrorFlag, 1);
  // The failure's end only empties the programmer's reply after it.
  ASSERT_GE(usb.writes.size(), 2u);
  EXPECT_EQ(usb.writes[usb.writes.size() - 2], (Bytes{0x0E, 0x14, 0, 0}));
  EXPECT_EQ(usb.writes.back(), kSendReply);
  EXPECT_TRUE(LastImagePath.empty());
}

TEST_F(Loader, HeaderWithoutFFStartsAtTheHundredthByte) {
  std::string file(150, 'x');
  file[99] = 'S';
  EXPECT_EQ(lnk::ImageDataOffset(file), 99u);
  file[40] = static_cast<char>(0xFF);
  EXPECT_EQ(lnk::ImageDataOffset(file), 40u);
  EXPECT_EQ(lnk::ImageDataOffset(std::string(2, 'x')), 2u);  // nothing to send but the end packet
  dir.write("BLib2/nohdr.bit", std::string(150, 'x').replace(99, 1, "S"));
  use(ModelDrux);
  usb.reply({1});
  EXPECT_TRUE(LoadFpgaImage("nohdr.bit"));
  ASSERT_EQ(usb.writes.size(), 2u + 1u);  // start, reply, one packet of 51 bytes
  EXPECT_EQ(usb.writes[2][4], 'S');
}

TEST_F(Loader, NoFpgaIsReportedAndNotRemembered) {
  dir.write("BLib2/a.bit", ImageFile(4, 10));
  use(ModelYomi);
  usb.reply({0});
  EXPECT_FALSE(Load("a.bit"));
  EXPECT_TRUE(dialogs.saw("No FPGA!"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(LastImagePath.empty());
  // No data after a missing FPGA: the failure's end only empties the
  // programmer's reply.
  EXPECT_EQ(usb.writes, (std::vector<Bytes>{kStart, kSendReply, kSendReply})) << "no data after a missing FPGA";
  // The next request tries again instead of taking the failed one as loaded.
  usb.writes.clear();
  usb.reply({1});
  EXPECT_TRUE(LoadFpgaImage("a.bit"));
  EXPECT_EQ(usb.writes.size(), 3u);
}

TEST_F(Loader, MissingImageFile) {
  // No family can work without its image, on either generation: the
  // operation ends (not the program).
  use(ModelZeph);
  EXPECT_FALSE(Load("none.bit"));
  // The message names the file and the folder it was looked for in.
  EXPECT_TRUE(dialogs.saw("缺文件(bit)!\n文件: none.bit\n文件夹: " + platform::ProgramPath("BLib2")));
  EXPECT_TRUE(usb.writes.empty());
  EXPECT_EQ(ErrorFlag, 1);
  ErrorFlag = 0;
  dialogs.clear();
  use(ModelXafo);
  EXPECT_FALSE(lnk::RunGuarded([] { LoadFpgaImage("none.bit"); }, lnk::JobStart::Continue));
  EXPECT_TRUE(dialogs.saw("缺文件(bit)!"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(usb.writes.empty());
}

TEST_F(Loader, OversizeAndUnnamedImagesAreRefused) {
  // 136 packets of 60 bytes is all an older model takes.
  dir.write("BLib/big.bit", ImageFile(3, 136 * 60 + 1));
  use(ModelWerl);
  EXPECT_FALSE(lnk::RunGuarded([] { LoadFpgaImage("big.bit"); }, lnk::JobStart::Continue));
  EXPECT_TRUE(dialogs.saw("最多 8160 字节"));
  EXPECT_TRUE(usb.writes.empty());
  // Exactly the limit on a newer model: every packet full, no end packet.
  dir.write("BLib2/full.bit", ImageFile(3, 533 * 60));
  use(ModelZeph);
  usb.reply({1});
  EXPECT_TRUE(LoadFpgaImage("full.bit"));
  EXPECT_EQ(usb.writes.size(), 2u + 533u);
  dir.write("BLib2/over.bit", ImageFile(3, 533 * 60 + 1));
  usb.writes.clear();
  EXPECT_FALSE(Load("over.bit"));
  EXPECT_TRUE(dialogs.saw("最多 31980 字节"));
  EXPECT_TRUE(usb.writes.empty());
  dialogs.clear();
  EXPECT_FALSE(Load(""));
  EXPECT_TRUE(dialogs.saw(lnk::kNoImageNamedText));
  EXPECT_TRUE(usb.writes.empty());
}

// An image with no configuration data after its header would send one
// packet of zeros and pass: it is refused, and not remembered, so the
// image loaded before stays the one the loader knows; a folder of the
// image's name is no image either.
TEST_F(Loader, ImagesWithoutDataAreRefusedAndNotRemembered) {
  dir.write("BLib2/good.bit", ImageFile(4, 10));
  use(ModelZeph);
  usb.reply({1});
  ASSERT_TRUE(LoadFpgaImage("good.bit"));
  const std::string good = LastImagePath;
  const struct {
    const char* name;
    std::string bytes;
  } empties[] = {{"empty.bit", ""}, {"short.bit", std::string(99, 'h')}};
  for (const auto& e : empties) {
    SCOPED_TRACE(e.name);
    const std::string path = dir.write(std::string("BLib2/") + e.name, e.bytes);
    usb.writes.clear();
    dialogs.clear();
    EXPECT_FALSE(Load(e.name));
    EXPECT_TRUE(dialogs.saw(lnk::kEmptyImageText));
    EXPECT_TRUE(usb.writes.empty());
    EXPECT_EQ(LastImagePath, good);
    EXPECT_FALSE(Load(e.name));  // asked again: refused again, not taken as loaded
    EXPECT_TRUE(usb.writes.empty());
  }
  dir.write("BLib2/folder.bit/x", "");
  dialogs.clear();
  EXPECT_FALSE(Load("folder.bit"));
  EXPECT_TRUE(dialogs.saw(lnk::kMissingImageText));
  // On the older models the operation ends.
  dir.write("BLib/empty.bit", "");
  use(ModelQuib);
  EXPECT_FALSE(lnk::RunGuarded([] { LoadFpgaImage("empty.bit"); }, lnk::JobStart::Continue));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(usb.writes.empty());
}

TEST_F(Loader, NothingWithoutAProgrammerOrOnWux) {
  dir.write("BLib2/a.bit", ImageFile(4, 10));
  use(ModelZeph);
  TVi3::Connected = 0;
  EXPECT_FALSE(LoadFpgaImage("a.bit"));
  TVi3::Connected = 1;
  use(ModelWux);
  EXPECT_FALSE(LoadFpgaImage("a.bit"));
  EXPECT_FALSE(LoadFpgaImage("none.bit"));
  EXPECT_TRUE(usb.writes.empty());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(LoaderReplug, AProgrammerAttachedAgainGetsItsImageAgain) {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  platform::SetProgramDir(dir.path());
  testsupport::WriteBaseImages(dir.path(), ModelZeph);
  lnk::ForgetLoadedImage();
  TVi3::Model = ModelZeph;
  TVi3::Connected = 1;
  {
    testsupport::SimLink link(sim::Model::Zeph);
    sim::Programmer& p = link.programmer();
    EXPECT_TRUE(LoadFpgaImage("testpin.bit"));
    const auto loaded = p.counters().writeTransfers;
    EXPECT_TRUE(LoadFpgaImage("testpin.bit"));
    EXPECT_EQ(p.counters().writeTransfers, loaded) << "remembered: nothing sent";
    // Unplugged and plugged in again: its FPGA is empty, the image goes again.
    p.faults().unplugged = true;
    EXPECT_FALSE(link.transport().attached());
    p.faults().unplugged = false;
    EXPECT_TRUE(link.transport().attached());
    EXPECT_EQ(p.image(), nullptr) << "a replugged programmer has an empty FPGA";
    EXPECT_TRUE(LoadFpgaImage("testpin.bit"));
    EXPECT_GT(p.counters().writeTransfers, loaded);
    EXPECT_FALSE(p.fpgaConfig().empty());
  }
  {
    // Another programmer (another transport): nothing is taken as loaded.
    testsupport::SimLink other(sim::Model::Zeph);
    EXPECT_TRUE(LoadFpgaImage("testpin.bit"));
    EXPECT_GT(other.programmer().counters().writeTransfers, 0u);
  }
  EXPECT_TRUE(dialogs.shown.empty());
  lnk::ForgetLoadedImage();
  TVi3::Connected = 0;
  TVi3::Model = ModelNone;
}

// The programmer's state mark a window notes after its job moves with
// every transfer anything sends to the programmer, on every model, and
// only then: an image the FPGA holds already costs nothing and leaves it,
// a refusal before anything was sent leaves it. A programmer attached
// again and a reset session move it too; it is never 0.
TEST_F(Loader, TheStateMarkMovesWithEveryTransferAndOnlyThen) {
  lnk::Link& link = lnk::ProgramLink();
  dir.write("BLib2/a.bit", ImageFile(4, 10));
  use(ModelDrux);
  usb.reply({1});
  ASSERT_TRUE(LoadFpgaImage("a.bit"));
  const uint64_t a = link.StateMark();
  EXPECT_NE(a, 0u);
  EXPECT_EQ(link.StateMark(), a) << "nothing sent: the same mark";
  EXPECT_TRUE(LoadFpgaImage("a.bit"));  // held: nothing sent
  EXPECT_EQ(link.StateMark(), a);
  EXPECT_FALSE(Load("none.bit"));
  EXPECT_EQ(link.StateMark(), a) << "refused before anything was sent";
  // Any transfer, whatever it is: a level, a ground pin, a raw write; on
  // the Wux (no FPGA) as on the others.
  for (ProgrammerModel m : {ModelDrux, ModelWux, ModelXafo}) {
    use(m);
    uint64_t before = link.StateMark();
    link.SetVccMillivolts(5000);
    EXPECT_NE(link.StateMark(), before) << "a level";
    before = link.StateMark();
    link.SetGndPin(20);
    EXPECT_NE(link.StateMark(), before) << "a ground pin";
    before = link.StateMark();
    const uint8_t nop[1] = {0};
    link.UsbBulkWrite(nop);
    EXPECT_NE(link.StateMark(), before) << "a raw write";
  }
  // Attached again: nothing sent yet, and still another programmer state.
  uint64_t before = link.StateMark();
  usb.present = false;
  EXPECT_EQ(link.StateMark(), before) << "an unplug alone changes nothing the window set";
  usb.present = true;
  usb.arrive();
  EXPECT_NE(link.StateMark(), before);
  before = link.StateMark();
  auto session = std::make_unique<lnk::Session>();
  lnk::Link other(*session);
  const uint64_t fresh = other.StateMark();
  EXPECT_NE(fresh, 0u);
  session->Reset();
  EXPECT_NE(other.StateMark(), fresh) << "a reset session";
  EXPECT_EQ(link.StateMark(), before);
}

TEST_F(Loader, StandInImagesCarryTheirTag) {
  std::string img = testsupport::StandInImage("vudorur.bit", 200, 30);
  EXPECT_EQ(img.size(), 230u);
  EXPECT_EQ(lnk::ImageDataOffset(img), 30u);
  EXPECT_EQ(img.substr(31, 14), "SIMIMG:vudorur");
  EXPECT_EQ(img.find('\xFF', 31), std::string::npos);
}

}  // namespace
