#pragma once
// What the 8051 window tests add to the program bench: the programmer
// strict too, HEX files loaded into the buffer the way a user loads them,
// the Auto boxes by step name, and the violations of chip and programmer.
#include <QCheckBox>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "support/KnownDeviations.h"
#include "support/ProgramBench.h"
#include "support/TempDir.h"

namespace testsupport {

// An image (or a pattern of `n` bytes) as a HEX file in `dir`, loaded into
// a buffer of FFh the way the user loads one.
inline std::vector<uint8_t> LoadHexImage(TempDir& dir, const std::vector<uint8_t>& image) {
  std::ostringstream hex;
  MainForm->WriteIntelHex(hex, image.data(), int32_t(image.size() - 1));
  const std::string path = dir.write("job.hex", hex.str());
  buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  MainForm->FileName = path;
  MainForm->LoadHexFile();
  return image;
}
inline std::vector<uint8_t> LoadHexPattern(TempDir& dir, int n, uint32_t seed) {
  std::vector<uint8_t> image(static_cast<size_t>(n), uint8_t(0));
  for (size_t a = 0; a < image.size(); ++a) image[a] = uint8_t((a * 13 + (a >> 8) * 7 + seed) & 0xFF);
  return LoadHexImage(dir, image);
}

// The line of `model` in a device list ("MPU MAKER MODEL,KEY ...").
inline std::string ListingLine(const std::string& list, const std::string& model) {
  const size_t at = list.find(" " + model + ",");
  const size_t start = list.rfind('\n', at) + 1;
  return list.substr(start, list.find('\n', at) - start);
}

// The Auto step box of a step name.
inline QCheckBox* StepBox(TProfiledWindow* w, const char* step) {
  for (const family::AutoStepSpec& s : w->profile().autoSteps)
    if (std::string(s.name) == step) return w->Find<QCheckBox>(s.boxName);
  return nullptr;
}

// The placement drawings and pictures the windows show while it lives (the
// program's host stands in for the dialogs; put back afterwards).
class PlacementRecorder {
 public:
  PlacementRecorder() : saved_(family::CurrentHost()) {
    family::Host host = saved_;
    host.showSocket = [this](int firstRow, int pins, int, int) { sockets.push_back({firstRow, pins}); };
    host.showPlacement = [this](const std::string& name) { pictures.push_back(name); };
    family::SetHost(host);
  }
  ~PlacementRecorder() { family::SetHost(saved_); }
  PlacementRecorder(const PlacementRecorder&) = delete;
  PlacementRecorder& operator=(const PlacementRecorder&) = delete;

  std::vector<std::pair<int, int>> sockets;  // first row, pin count
  std::vector<std::string> pictures;

 private:
  family::Host saved_;
};

class Mcs51WindowBench : public ProgramBench {
 protected:
  explicit Mcs51WindowBench(std::string deviceList) : ProgramBench(std::move(deviceList)) {}

  void SetUp() override {
    ProgramBench::SetUp();
    p().setStrict(true);  // the programmer's protocol rules too
  }

  // Seats `part` (on its adapter for a "*P44" line) and chooses the line.
  TProfiledWindow* Open(const std::string& listing, const std::string& part, sim::SeatOptions seat = {}) {
    seat.adapter = listing.find("*P44") != std::string::npos;
    Seat(part, seat);
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(listing));
    openClass_ = w ? w->profile().windowClass : std::string();
    return w;
  }

  std::vector<uint8_t> LoadHex(int n, uint32_t seed) { return LoadHexPattern(dir, n, seed); }
  static void TickAll(TProfiledWindow* w) {
    for (const family::AutoStepSpec& s : w->profile().autoSteps) w->Find<QCheckBox>(s.boxName)->setChecked(true);
  }

  // Every violation the seated chip and the programmer logged, but those a
  // listed known deviation of the window opened last names.
  std::vector<std::string> Violations() {
    std::vector<std::string> all =
        openClass_.empty() ? chip->violations() : UnlistedViolations(openClass_, chip->name(), *chip, p());
    all.insert(all.end(), p().violations().begin(), p().violations().end());
    return all;
  }

 private:
  std::string openClass_;
};

}  // namespace testsupport
