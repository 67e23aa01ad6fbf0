#pragma once
// What every family handler asks of the rest of the program, in one place:
// the contact check, the over-current check, the wait for the next chip,
// the mass-production switch and the success routine. Windows pass these to
// the handler skeleton (Operation.h) and the Auto runner (AutoRunner.h).
#include <cstdint>

#include "families/common/AutoRunner.h"

namespace family {

// 48-bit contact mask from its two words (bit i-1 = socket pin i).
constexpr uint64_t ContactMask(uint32_t low, uint32_t high) { return uint64_t(low) | (uint64_t(high) << 32); }

// TVi3::CheckPinContact(gndPin, 0, 0, mask): 0 abort, 1 good, 2 ignored.
int ContactCheck(int gndPin, uint64_t mask);
// TVi3::CheckOverCurrent: 1 no fault, 0 fault (told, ErrorFlag 1). A fault
// switches every supply off.
int OverCurrentCheck();
// TVi3::WaitForChipPlaced(gndPin, 0, 0, mask): 0 stopped.
int WaitForChip(int gndPin, uint64_t mask);
// The settings' mass-production switch (TSetting1::CheckBox3).
bool MassProductionOn();
// TMainForm::PartDone.
void PassDone();

// Auto hooks wired to the above, with the window's status line.
AutoHooks StandardAutoHooks(int gndPin, uint64_t mask, std::function<void(const std::string&)> status);

}  // namespace family
