// The TOPRO images of the simulated programmer: "tp2804.bit" (the chip in
// the 40-pin socket) and "tp2804p44.bit" (on the 44-pin adapter). Port 0
// and OpReadBlock256 are the 8051 section's (sim/Mcs51Bus.h: the address
// low byte on P1, BusDataOut onto P0, blocks of 256 bytes stepping the low
// byte); port 1 drives A8..A15 on P2 (socket pins 21..28); port 2 drives
// the eight control lines b0..b7 on P3 (socket pins 10..17).
#include <memory>

#include "sim/Fpga.h"
#include "sim/Mcs51Bus.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

class ToproImage : public BaseImage {
 public:
  ToproImage(const char* name, const Mcs51BusPins& pins) : BaseImage(name), bus_(pins) { Mcs51Bus::Define(*this); }

  int execute(Programmer& p, const Command& cmd) override {
    bus_.execute(p, cmd);
    return 0;
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    if (bus_.writePort(p, port, value)) return;
    const int first = port == 1 ? 21 : port == 2 ? 10 : 0;
    if (first == 0) return;
    // The eight lines change together: b0, the line the chip takes its mode
    // at, settles last.
    for (int i = 7; i >= 0; --i) p.drivePin(first + i, (value >> i) & 1);
  }
  void busDirectionChanged(Programmer& p) override { bus_.busDirectionChanged(p); }
  void readBlock256(Programmer& p) override { bus_.readBlock256(p); }

 private:
  Mcs51Bus bus_;
};

const ImageRegistration kDip40("tp2804.bit", [] { return std::make_unique<ToproImage>("tp2804.bit", kDip40BusPins); });
const ImageRegistration kAdapter44("tp2804p44.bit",
                                   [] { return std::make_unique<ToproImage>("tp2804p44.bit", kAdapter44BusPins); });

}  // namespace

}  // namespace sim
