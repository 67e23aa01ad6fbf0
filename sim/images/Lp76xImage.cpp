// The P87LP76x image "lp76x.bit" of the simulated programmer: LpStep hands
// its operand to the chip in the socket, LpReadByte puts the byte of the
// chip's last read step into the reply (FFh with no chip there). The
// package's pins between its supply pins are the image's to drive; the
// model works at the level of the steps (sim/Lp76xChip.h). Before each
// step the image has the chip log a socket pin the programmer's own pin
// driver holds against those lines.
#include <memory>

#include "proto/Commands.h"
#include "proto/Lp76xCommands.h"
#include "sim/Fpga.h"
#include "sim/Lp76xChip.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

Lp76xChip* FindChip(Programmer& p) {
  for (const auto& d : p.devices())
    if (auto* chip = dynamic_cast<Lp76xChip*>(d.get())) return chip;
  return nullptr;
}

class Lp76xImage : public BaseImage {
 public:
  Lp76xImage() : BaseImage("lp76x.bit") {
    define(LpStep, 1);
    define(LpReadByte, 0);
  }

  int execute(Programmer& p, const Command& cmd) override {
    Lp76xChip* chip = FindChip(p);
    if (chip) chip->checkLines(p);
    if (cmd.code == LpStep) {
      if (chip) chip->step(p, cmd.a);
    } else if (cmd.code == LpReadByte) {
      p.appendReply(chip ? chip->readByte(p) : uint8_t(0xFF));
    }
    return 0;
  }
};

const ImageRegistration kImage("lp76x.bit", [] { return std::make_unique<Lp76xImage>(); });

}  // namespace

}  // namespace sim
