// The images "p51dip40.bit" and "p51plcc44.bit" of the command-latch 8051
// window: the 8051 commands of the parallel bus image (sim/Mcs51Bus.h) on
// the DIP 40 and 44-pin adapter pins, over the base image that answers the
// contact scan.
#include <memory>

#include "sim/Fpga.h"
#include "sim/Mcs51Bus.h"

namespace sim {

namespace {

class P51Image : public BaseImage {
 public:
  P51Image(const char* name, const Mcs51BusPins& pins) : BaseImage(name), bus_(pins) { Mcs51Bus::Define(*this); }
  int execute(Programmer& p, const Command& cmd) override {
    bus_.execute(p, cmd);
    return 0;
  }
  void writePort(Programmer& p, int port, uint8_t value) override { bus_.writePort(p, port, value); }
  void busDirectionChanged(Programmer& p) override { bus_.busDirectionChanged(p); }
  void readBlock256(Programmer& p) override { bus_.readBlock256(p); }

 private:
  Mcs51Bus bus_;
};

const ImageRegistration kDip40("p51dip40.bit", [] { return std::make_unique<P51Image>("p51dip40.bit", kDip40BusPins); });
const ImageRegistration kPlcc44("p51plcc44.bit",
                                [] { return std::make_unique<P51Image>("p51plcc44.bit", kAdapter44BusPins); });

}  // namespace

}  // namespace sim
