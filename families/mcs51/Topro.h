#pragma once
// The TOPRO TP2804/TP2808 engine: the chip's address from ports 0 and 1 of
// the image, its data through BusDataOut, eight control lines from port 2
// sequenced step by step (the control byte is kept between operations),
// 256-byte block reads, whole 64-byte pages over the 64 KB (TP2804) or
// 128 KB (TP2808, A16 on control bit 6) space, and the ISP reset-address
// code at the top (the radio item x 32). Plain C++, no Qt.
#include <any>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "families/common/Engine.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

struct ToproRow {
  const char* name = "";
  int32_t lastAddress = 0;
};

// What differs between the two windows.
struct ToproModel {
  bool wide = false;             // TP2808: 128 KB space, A16 on b6
  int32_t space = 0x10000;       // the page loop's space
  int32_t resetCodeStart = 0xFFFF, resetCodeEnd = 0xFFFF;  // where the ISP reset-address code goes
  int32_t lockFrom = 0xF000;     // the lock programs from here up
  std::span<const ToproRow> rows;
};
const ToproModel& Tp2804Model();
const ToproModel& Tp2808Model();

inline constexpr const char* kToproResetOption = "ispReset";  // RadioGroup1 "ISP 复位地址"
inline constexpr PackageColumn kToproDip40{.name = "DIP40", .image = "tp2804.bit", .gndPin = 20, .vccPin = 40,
                                           .vppPin = 31, .maskLow = 0xFFFFFFFFu, .maskHigh = 0xFFu};
inline constexpr PackageColumn kToproAdapter44{.name = "44-pin adapter", .image = "tp2804p44.bit", .gndPin = 20,
                                               .vccPin = 42, .vppPin = 33, .maskLow = 0x7FEFFDFFu, .maskHigh = 0xFFu};

struct ToproTarget {
  ToproRow row;
  PackageColumn package;
  int vccMv = 5000;
};
// std::out_of_range for a variant outside the table or a "vcc=" outside 2.7-5.5 V.
ToproTarget CaptureTopro(const ToproModel& model, const family::Selection& selection);

class ToproEngine : public family::Engine {
 public:
  explicit ToproEngine(const ToproModel& model) : model_(model) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

  // The control byte as last written to port 2.
  uint8_t ControlBits() const { return *controlBits_; }

 private:
  friend class ToproSteps;
  const ToproModel& model_;
  // Shared with the part's power-down the engine names at every power-up
  // (it leaves the mode from the byte as the lines stand, also after the
  // job that named it has ended).
  std::shared_ptr<uint8_t> controlBits_ = std::make_shared<uint8_t>(0);
};

}  // namespace mcs51
