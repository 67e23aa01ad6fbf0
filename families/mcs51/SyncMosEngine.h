#pragma once
// The SyncMOS windows over the 8051 parallel engine: the SM59 windows add
// their ISP steps (erase, configure and read the ISP setting), the SM89D0x
// window its serial entry key and option bytes. Plain C++, no Qt.
#include <optional>

#include "families/mcs51/OptionBytes.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/SyncMosRows.h"

namespace mcs51 {

class Sm59Engine : public ParallelEngine {
 public:
  Sm59Engine(const Recipe& recipe, const IspSteps& isp) : ParallelEngine(recipe), isp_(isp) {}

  family::Result Run(family::OpId op, family::Job& job) override;

 private:
  // The ISP setting as "读ISP配置" reads it, after the configuration's
  // mode: into the read's mode powered up afresh, its block, its leave,
  // the supplies off.
  uint8_t ReadSetting(Frame& frame, family::Job& job) const;

  const IspSteps& isp_;
};

namespace detail {
// Holds a recipe built for one engine (constructed before the engine base
// that refers to it).
struct HeldRecipe {
  explicit HeldRecipe(Recipe r) : held(std::move(r)) {}
  Recipe held;
};
}  // namespace detail

// The SM89D0x engine over its entry key. Without one (the key is no public
// datum) every operation refuses before anything is switched: each of them
// enters the programming mode.
class Sm89dEngine : private detail::HeldRecipe, public OptionBytesEngine {
 public:
  explicit Sm89dEngine(std::optional<EntryKey> key);

  family::Result Run(family::OpId op, family::Job& job) override;

 private:
  bool keyKnown_;
};

}  // namespace mcs51
