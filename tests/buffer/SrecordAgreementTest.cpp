// Agreement with srecord's srec_cat, an independent Intel HEX
// implementation: its output for the same bytes equals ours (but for its
// leading zero type 04 record and the line break after its end record), it
// reads our records back with their checksums checked, we read its output,
// and its -split filter picks the same byte lanes as our BIN loader.
#include <QProcess>
#include <QStandardPaths>

#include "BufferFixture.h"
#include "buffer/BinFile.h"
#include "buffer/HexFile.h"

namespace {
namespace srecord_agreement {

using namespace buffer;

namespace {

QString SrecCat() { return QStandardPaths::findExecutable("srec_cat"); }

// Runs srec_cat with an argument vector; returns its exit code (-1 when it
// did not run) and puts its error output into `err`.
int RunSrecCat(const QStringList& args, std::string& err) {
  QProcess p;
  p.start(SrecCat(), args);
  if (!p.waitForFinished(60000)) return -1;
  err = p.readAllStandardError().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class SrecordTest : public BufferTest {
 protected:
  void SetUp() override {
    if (SrecCat().isEmpty()) GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    BufferTest::SetUp();
  }
  QString Path(const char* name) const { return QString::fromStdString(dir.path() + "/" + name); }
};

}  // namespace

TEST_F(SrecordTest, OurWriterMatchesSrecCat) {
  // 0x2002A bytes: three 64 KiB blocks and a short last record.
  std::string bytes = Counting(0x2002A);
  dir.write("a.bin", bytes);
  std::string err;
  ASSERT_EQ(RunSrecCat({Path("a.bin"), "-binary", "-o", Path("theirs.hex"), "-intel", "-obs=32",
                        "-line-termination=crlf"},
                       err),
            0)
      << err;
  std::string theirs = dir.read("theirs.hex");
  const std::string lead = ":020000040000FA\r\n";
  ASSERT_EQ(theirs.substr(0, lead.size()), lead);
  ASSERT_EQ(theirs.substr(theirs.size() - 2), "\r\n");
  theirs = theirs.substr(lead.size(), theirs.size() - lead.size() - 2);

  std::string ours;
  WriteIntelHex(ours, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                int64_t(bytes.size()) - 1);
  EXPECT_EQ(ours, theirs);
}

TEST_F(SrecordTest, SrecCatReadsOurFileAndWeReadItsFile) {
  std::string bytes = Counting(0x1234F);
  std::memcpy(DataBuffer, bytes.data(), bytes.size());
  ASSERT_TRUE(SaveIntelHexFile(dir.path() + "/ours.hex", int64_t(bytes.size()) - 1).ok);
  std::string err;
  // srec_cat checks every record checksum and fails on a bad one.
  ASSERT_EQ(RunSrecCat({Path("ours.hex"), "-intel", "-o", Path("back.bin"), "-binary"}, err), 0) << err;
  EXPECT_EQ(dir.read("back.bin"), bytes);

  // srec_cat's own output, with its default record size, read by our reader.
  dir.write("b.bin", bytes);
  ASSERT_EQ(RunSrecCat({Path("b.bin"), "-binary", "-offset", "0x100", "-o", Path("theirs.hex"), "-intel"}, err), 0)
      << err;
  std::memset(DataBuffer, 0, DataBufferSize);
  FileResult r = LoadIntelHexFile(dir.path() + "/theirs.hex", 0, PreFill::Ones);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.loadedEnd, int32_t(bytes.size()) + 0xFF);
  EXPECT_EQ(DataBuffer[0xFF], 0xFF);
  EXPECT_EQ(0, std::memcmp(DataBuffer + 0x100, bytes.data(), bytes.size()));
}

TEST_F(SrecordTest, ByteLanesMatchSrecCatSplit) {
  std::string bytes = Counting(0x1003);
  dir.write("a.bin", bytes);
  struct Case { int mask, value, multiple; };
  const Case cases[] = {{1, 0, 2}, {1, 1, 2}, {3, 0, 4}, {3, 1, 4}, {3, 2, 4}, {3, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " value " << c.value);
    std::string err;
    ASSERT_EQ(RunSrecCat({Path("a.bin"), "-binary", "-split", QString::number(c.multiple), QString::number(c.value),
                          "1", "-o", Path("lane.bin"), "-binary"},
                         err),
              0)
        << err;
    std::string lane = dir.read("lane.bin");
    FileResult r = LoadBinFile(dir.path() + "/a.bin", 0x40, c.mask, c.value, PreFill::Ones);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.loadedEnd, 0x40 + int32_t(lane.size()) - 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(DataBuffer + 0x40), lane.size()), lane);
  }
}

}  // namespace srecord_agreement
}  // namespace
