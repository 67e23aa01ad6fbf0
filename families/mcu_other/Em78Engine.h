#pragma once
// The EM78P engine: one engine for the five windows, each given by its
// design (what sets the windows apart: image, scheme, supplies, entry, the
// set-up's levels, the verify level choice, the configuration probe before
// a read or verify, the configuration layout). Operations: Read, Blank,
// Write, Verify, ReadConfig, WriteConfig. Options: the configuration
// controls (families/mcu_other/Em78Config.h) and "VeriyVolt" (item 0
// "校对电压4.5V" verifies at 5 V, 1 at 3.3 V, 2 at 2.5 V).
//
// Every operation checks the supply current once Vcc and Vpp are on (a
// fault switches them off and fails the operation). A write asks before it
// programs from a data file that is not ".CDS"; No ends it as a failure, as
// does a missing buffer window. A row without socket pins is refused. Plain
// C++.
#include "families/common/Engine.h"
#include "families/mcu_other/Em78Protocol.h"
#include "families/mcu_other/Em78Rows.h"

namespace mcu_other {

struct Em78Design {
  Em78Kind kind = Em78Kind::P156;
  const char* image = "";
  Em78Lines lines;
  // Levels the set-up leaves for the operations (0: the operations set
  // their own); the set-up also grounds the row's ground pin then.
  int setupVccMv = 0;
  bool verifyLevels = false;      // the VeriyVolt choice
  bool probeConfigFirst = false;  // Read and Verify read configuration word 0 first
  bool settleBeforeProbe = false; // 100 ms after the verify level before that probe
  int configReadWords = 1;        // words ReadConfig reads (the 153 also its ID)
  bool stripNamePrefix = false;   // the model field drops the row's "n:" prefix
  bool modelField = true;         // the window has a model field
};

const Em78Design& Em78DesignOf(Em78Kind kind);

// The verify level of a VeriyVolt item (mV).
int VerifyLevelMv(int item);

class Em78Engine : public family::Engine {
 public:
  explicit Em78Engine(Em78Kind kind) : design_(Em78DesignOf(kind)) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

  const Em78Design& design() const { return design_; }

 private:
  const Em78Design& design_;
};

}  // namespace mcu_other
