#pragma once
// The two settings the contact check reads: mass production ("量产方式")
// and the contact check before operations ("检测引脚接触状态"). They live on
// the settings window (Setting1); a test may install a source of its own.
// Without either the initial states hold: mass production off, contact
// check on.
#include <cstdint>
#include <functional>

namespace lnk {

struct ContactOptions {
  bool massProduction = false;
  bool checkContacts = true;
};

// Installs a source (tests); an empty function returns to the settings window.
void SetContactOptionsSource(std::function<ContactOptions()> source);
ContactOptions CurrentContactOptions();

// The mass-production wait (TVi3::WaitForChipPlaced): the wait window
// installs the function that shows it modally with the contact-check
// arguments and returns 1 when the next chip sits with good contacts, 0 when
// the user stopped. Without one the wait reports "stopped".
using MassProductionWait = std::function<int(int gndPin, int a, int b, uint64_t pinMask)>;
void SetMassProductionWait(MassProductionWait wait);
const MassProductionWait& CurrentMassProductionWait();

}  // namespace lnk
