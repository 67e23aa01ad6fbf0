#pragma once
// The bench of the serial memory windows' end-to-end tests: the program on a
// simulated programmer (support/ProgramBench.h) over a device list made of
// every serial part's catalogue listings and a few fixture lines of our own
// (parameters missing or out of range), HEX files written and loaded the
// way a user loads them, and the trace as a VCD file for sigrok-cli.
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "support/ProgramBench.h"

namespace serialtest {

inline std::string SerialDeviceList(const std::vector<std::string>& extra) {
  std::string list = "# serial memories\n";
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (e->family == sim::ChipFamily::SerialMemory)
      for (const std::string& line : e->listings) list += line + "\n";
  for (const std::string& line : extra) list += line + "\n";
  return list;
}

// Fixture lines beside the catalogue's.
inline const std::vector<std::string> kFixtureLines = {
    "SER ATMEL AT25040 DLY0,AT25SPI 1 len=512 pag=8 dly=0 vcc=5000",
    "SER ATMEL AT25040 NOPAG,AT25SPI 1 len=512 dly=3 vcc=5000",
    "SER ATMEL AT25040 LEN300,AT25SPI 1 len=300 pag=8 dly=3 vcc=5000",
    "SER ATMEL AT25040 NOLEN,AT25SPI 1 pag=8 dly=3 vcc=5000",
    "SER ATMEL AT25040 NOVCC,AT25SPI 1 len=512 pag=8 dly=3",
    "SER ATMEL AT25256 WEP,AT25SPI 1 len=32768 pag=64 dly=3 wep=1 vcc=5000",
    "SER ATMEL AT25F512A X14,ACTRANS25 3 len=65536 pag=128 dly=8 era=2000 vcc=3300",
    "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300",
    "SER ROHM BR9016 LEN3000,BR90 1 len=3000 dly=9 vcc=5000",
    "SER ATMEL AT93C46 X16R,P93 4",
    "EEP XICOR X28C256,X28C 1",
    "SER AKM AK6420 NODLY,AK64SCI 1 len=512 vcc=5000",
    "SER AKM AK6420AF NODLY,AK64SCI 2 len=512 vcc=5000",
    "SER ROHM BR9016 NODLY,BR90 1 len=2048 vcc=5000",
};

class SerialBench : public testsupport::ProgramBench {
 public:
  SerialBench() : ProgramBench(SerialDeviceList(kFixtureLines)) {}
  // Another device list on another programmer model (the Wux windows).
  SerialBench(std::string deviceList, sim::Model model) : ProgramBench(std::move(deviceList), model) {}

  // The programmer itself runs strict too: every command decoded under the
  // image that defines it, none straddling a packet.
  void SetUp() override {
    ProgramBench::SetUp();
    p().setStrict(true);
  }
  void TearDown() override {
    EXPECT_EQ(p().violations(), std::vector<std::string>{});
    ProgramBench::TearDown();
  }

  // Seats `part` and chooses `listing`: the profiled window it opens.
  TProfiledWindow* Open(const std::string& part, const std::string& listing) {
    Seat(part);
    return dynamic_cast<TProfiledWindow*>(Choose(listing));
  }
  // The first catalogue listing of a part.
  static std::string ListingOf(const std::string& part) {
    const sim::ChipEntry* e = sim::ChipCatalog::find(part);
    return e && !e->listings.empty() ? e->listings.front() : std::string();
  }

  // Writes `data` as an Intel HEX file and loads it into the buffer.
  void LoadHex(const std::vector<uint8_t>& data) {
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, data.data(), int32_t(data.size() - 1));
    LoadHexFile(dir.write("image.hex", hex.str()));
  }
  void LoadHexFile(const std::string& path) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = path;
    MainForm->LoadHexFile();
  }
  static std::vector<uint8_t> Pattern(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    for (uint32_t a = 0; a < size; ++a) data[a] = uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
    return data;
  }
  static std::vector<uint8_t> BufferCopy(uint32_t size) { return {DataBuffer, DataBuffer + size}; }

  // Runs `actions` with the trace on: afterwards the trace holds theirs alone.
  template <class Actions>
  void Traced(Actions actions) {
    p().trace().clear();
    p().trace().setEnabled(true);
    actions();
    p().trace().setEnabled(false);
  }

  // The trace as a VCD file of single-bit signals at 100 ns resolution.
  std::string WriteVcd(const std::string& name) {
    sim::VcdOptions vcd;
    vcd.timescaleNs = 100;
    vcd.logicOnly = true;
    return dir.write(name, p().trace().vcd(vcd));
  }

  // A tool run with an argument vector (never a shell); nothing when it
  // cannot be started or fails.
  static std::optional<std::string> Run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(program, args);
    if (!proc.waitForStarted(60000)) return std::nullopt;
    if (!proc.waitForFinished(timeoutMs)) {
      proc.kill();
      proc.waitForFinished(1000);
      return std::nullopt;
    }
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) return std::nullopt;
    return proc.readAllStandardOutput().toStdString();
  }
};

}  // namespace serialtest
