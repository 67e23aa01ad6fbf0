#pragma once
// The firmware-hub engine (windows TI82802ax and TSst49lf008x) on the image
// "i82802.bit": the chip's address/address-multiplexed programming interface
// driven through the image's ports (address on 3..5, data on 0) and lines,
// with 1 KB block reads and the image's byte programs.
//
// The windows share the firmware-hub steps (address, command cycles, read
// and command modes, programming-mode entry, identification, 1 KB reads);
// the Intel rows erase in blocks, the Atmel rows by their block list, the
// SST rows by the JEDEC cycles at 5555h / 2AAAh. What the two windows do
// beyond the shared steps:
// - an Intel or Atmel erase polls the status (70h, bit 7) up to the part's
//   maximum, fails on the erase-error and VPP-low bits, and checks the whole
//   block; a block that does not erase in five tries fails with "擦除失败!";
// - the SST erase in 64 KB steps ("sec=") is the Block-Erase command (50h)
//   at each block;
// - a refused identification ends the operation with ErrorFlag 1;
// - the image holds each byte program until the chip is ready (sim/HubImage.h),
//   so no byte outruns the chip.
// Plain C++.
#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "families/memory/FirmwareHubRows.h"

namespace memory {

enum class HubWindow {
  Intel,  // TI82802ax
  Sst,    // TSst49lf008x
};

inline constexpr const char* kHubSpeedOption = "speed";  // "快速写" 0, "慢速写" 1

class FirmwareHubEngine : public family::Engine {
 public:
  explicit FirmwareHubEngine(HubWindow window) : window_(window) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // The write's row and range, before anything is switched on.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
  void Close(family::Job& job) override;

 private:
  HubWindow window_;
};

const family::WindowProfile& I82802Profile();
const family::WindowProfile& Sst49lf008Profile();

}  // namespace memory
