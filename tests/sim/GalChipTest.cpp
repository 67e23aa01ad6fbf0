// The GAL16V8 / GAL20V8 edit-mode model, driven pin by pin: row transfers
// with the public fuse layout, pulse widths, edit voltages, security and
// bulk erase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/GalChip.h"
#include "sim/Programmer.h"

namespace {

using sim::GalChip;
using sim::GalPart;

class EditBench {
 public:
  explicit EditBench(const GalPart& part, int vppMv = -1) : p(sim::Model::Yomi), chip(std::make_shared<GalChip>(part)) {
    p.seat(chip);
    sim::Supplies& s = p.mutableSupplies();
    s.vccLevel = 50;
    s.vccPin = chip->socketPin(part.vcc);
    s.gndPin = chip->socketPin(part.gnd);
    s.vppLevel = (vppMv < 0 ? (part.vppMinMv + part.vppMaxMv) / 2 : vppMv) / 100;
    s.vppPin = chip->socketPin(part.vpp);
    p.suppliesChanged();
    for (int pin = 1; pin <= 40; ++pin) p.drivePin(pin, 1);
  }
  void pin(int chipPin, int level) { p.drivePin(chip->socketPin(chipPin), level); }
  void address(int row, int pv) {
    for (int i = 0; i < 6; ++i) pin(chip->part().ra[size_t(i)], (row >> i) & 1);
    pin(chip->part().pv, pv);
  }
  void strobe(uint64_t ms) {
    pin(chip->part().stb, 0);
    p.clock().advanceMs(ms);
    pin(chip->part().stb, 1);
  }
  void write(int row, const std::vector<uint8_t>& bits, uint64_t ms = 40) {
    address(row, 1);
    pin(chip->part().sclk, 0);
    for (uint8_t b : bits) {
      pin(chip->part().sdin, b);
      pin(chip->part().sclk, 1);
      pin(chip->part().sclk, 0);
    }
    strobe(ms);
  }
  std::vector<uint8_t> read(int row, int count) {
    address(row, 0);
    strobe(0);
    std::vector<uint8_t> bits;
    for (int k = 0; k < count; ++k) {
      bits.push_back(uint8_t(p.readPin(chip->socketPin(chip->part().sdout))));
      pin(chip->part().sclk, 1);
      pin(chip->part().sclk, 0);
    }
    return bits;
  }

  sim::Programmer p;
  std::shared_ptr<GalChip> chip;
};

std::vector<uint8_t> Pattern(int count, int seed) {
  std::vector<uint8_t> bits;
  for (int k = 0; k < count; ++k) bits.push_back(uint8_t(((k * 7 + seed) % 3) != 0));
  return bits;
}

TEST(GalChip, RowsLandOnThePublicFuseLayoutAndReadBack) {
  for (const GalPart* part : {&sim::kGal16V8BPart, &sim::kGal20V8BPart}) {
    SCOPED_TRACE(part->name);
    EditBench bench(*part);
    const int rows = part->rows, a = rows * 64;
    EXPECT_EQ(bench.chip->fuseCount(), part->pins == 20 ? 2194 : 2706);
    std::string expect(size_t(bench.chip->fuseCount()), '1');
    for (int r : {0, 5, rows - 1}) {
      const auto bits = Pattern(64, r);
      bench.write(r, bits);
      for (int b = 0; b < 64; ++b) expect[size_t(r + b * rows)] = char('0' + bits[size_t(b)]);
      EXPECT_EQ(bench.read(r, 64), bits) << "row " << r;
    }
    const auto ues = Pattern(64, 11);
    bench.write(rows, ues);
    for (int b = 0; b < 64; ++b) expect[size_t(a + 8 + b)] = char('0' + ues[size_t(b)]);
    // Architecture row: XOR 0-3, AC0, AC1 0-3, PTD 0-63, AC1 4-7, SYN, XOR 4-7.
    std::vector<uint8_t> arch(82, 1);
    for (int k : {0, 3, 4, 5, 9, 72, 76, 77, 81}) arch[size_t(k)] = 0;
    bench.write(sim::kGalArchitectureRow, arch);
    for (int f : {a + 0, a + 3, a + 145, a + 72, a + 80, a + 143, a + 79, a + 144, a + 7}) expect[size_t(f)] = '0';
    EXPECT_EQ(bench.chip->fuses(), expect);
    EXPECT_EQ(bench.read(rows, 64), ues);
    EXPECT_EQ(bench.read(sim::kGalArchitectureRow, 82), arch);
    EXPECT_EQ(bench.chip->shortPulses() + bench.chip->pulsesOutsideEdit(), 0);
  }
}

TEST(GalChip, ProgrammingOnlyClearsCellsAndBulkEraseSetsAllAndClearsSecurity) {
  EditBench bench(sim::kGal16V8BPart);
  bench.write(2, std::vector<uint8_t>(64, 0));
  bench.write(2, std::vector<uint8_t>(64, 1));
  EXPECT_EQ(bench.read(2, 64), std::vector<uint8_t>(64, 0)) << "a 1 never un-programs a cell";
  bench.write(40, Pattern(64, 1));  // UES of the 20-pin part is row 32: row 40 takes nothing
  bench.write(sim::kGalSecurityRow, {0});
  EXPECT_TRUE(bench.chip->secured());
  EXPECT_EQ(bench.read(2, 64), std::vector<uint8_t>(64, 1)) << "a secured array reads ones";
  EXPECT_EQ(bench.read(sim::kGalArchitectureRow, 82), std::vector<uint8_t>(82, 1));
  bench.write(32, Pattern(64, 3));
  EXPECT_EQ(bench.read(32, 64), Pattern(64, 3)) << "the UES stays readable";
  bench.write(sim::kGalEraseRow, {1}, 5);
  EXPECT_TRUE(bench.chip->secured()) << "a 5 ms erase pulse is too short";
  EXPECT_EQ(bench.chip->shortPulses(), 1);
  bench.write(sim::kGalEraseRow, {1});
  EXPECT_FALSE(bench.chip->secured());
  EXPECT_EQ(bench.chip->fuses(), std::string(2194, '1'));
  EXPECT_EQ(bench.chip->bulkErases(), 1);
}

TEST(GalChip, NothingIsProgrammedWithoutAValidStrobeOrEditVoltage) {
  struct Case {
    const char* what;
    const GalPart* part;
    int vppMv;
    uint64_t strobeMs;
    bool programs;
    bool voltageFault;
  };
  for (const Case& c : {Case{"12 V part at 12 V", &sim::kGal16V8BPart, 12000, 40, true, false},
                        Case{"strobe too short", &sim::kGal16V8BPart, 12000, 5, false, false},
                        Case{"12 V part at 16.5 V", &sim::kGal16V8BPart, 16500, 40, false, true},
                        Case{"16.5 V part at 12 V", &sim::kGal20V8Part, 12000, 40, false, true},
                        Case{"16.5 V part at 16.5 V", &sim::kGal20V8Part, 16500, 20, true, false},
                        Case{"no edit voltage", &sim::kGal20V8BPart, 0, 40, false, false}}) {
    SCOPED_TRACE(c.what);
    EditBench bench(*c.part, c.vppMv);
    bench.write(1, std::vector<uint8_t>(64, 0), c.strobeMs);
    EXPECT_EQ(bench.chip->rowBits(1) == std::vector<uint8_t>(64, 0), c.programs);
    EXPECT_EQ(bench.chip->voltageFaults().empty(), !c.voltageFault);
    if (!c.programs) {
      EXPECT_EQ(bench.chip->rowBits(1), std::vector<uint8_t>(64, 1));
    }
  }
}

}  // namespace
