// Every AVR row of the catalogue, in every programming mode (parallel,
// SPI, high-voltage serial): a chip whose lock bits disable read-out (LB1
// and LB2 programmed, lock mode 3) answers 00h from its flash and its
// EEPROM, so Read, Blank, Verify and the EEPROM read read the lock bits
// first and refuse it with the protected text; none of them says "OK" over
// bytes that are not the chip's, and the buffer keeps what it held. The
// same chip takes no write (LB1 programmed disables programming): the flash
// and EEPROM writes refuse it before writing, where a write without a
// verify would end "OK" over a chip it left as it was.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <string>

#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "families/avr/AvrTexts.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "support/Conformance.h"

namespace {
namespace locked_read {

class AvrLockedRead : public testsupport::ProgramBench,
                      public ::testing::WithParamInterface<testsupport::ConformanceCase> {
 public:
  AvrLockedRead() : ProgramBench(GetParam().listing + "\n", testsupport::ProgrammerFor(GetParam().part)) {}
};

TEST_P(AvrLockedRead, EveryReadOfFlashAndEepromRefusesAChipLockedAgainstReadOut) {
  const std::string model = testsupport::ParseListing(GetParam().listing).model;
  const bool adapter = model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
  ASSERT_TRUE(Seat(GetParam().part, {.adapter = adapter}));
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr);
  const auto lock = chip->protection();
  ASSERT_TRUE(lock) << "the model keeps its lock bits";
  for (uint32_t i = 0; i < lock->cells; ++i) lock->write(i, 0);  // every lock bit programmed
  buffer::FillBuffer(0, 0xFFFF, 0x5A);
  dialogs.clear();
  // The operations the window offers for the row (a part without EEPROM
  // has its EEPROM buttons off).
  const auto& controls = w->profile().controls;
  const auto has = [&](family::OpId id) {
    return std::any_of(controls.begin(), controls.end(), [&](const family::Control& c) {
      if (c.kind != family::ControlKind::Button || c.op != id) return false;
      const QWidget* button = w->Find<QWidget>(c.name);
      return !button || button->isEnabled();
    });
  };
  // The EEPROM's read (读数据) beside the flash's: lock mode 3 disables
  // the read-out of both.
  for (const family::OpId op : {family::op::Read, family::op::Blank, family::op::Verify, family::op::ReadData}) {
    if (!has(op)) continue;
    SCOPED_TRACE(int(op));
    ErrorFlag = 0;
    w->Run(op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_TRUE(SuppliesOff());
  }
  // The flash write and the EEPROM write: refused before anything is
  // written, never "OK" over a chip that took nothing.
  for (const family::OpId op : {family::op::Write, family::op::WriteData}) {
    if (!has(op)) continue;
    SCOPED_TRACE(int(op));
    ErrorFlag = 0;
    w->Run(op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), avr::text::kWriteLocked);
    EXPECT_TRUE(SuppliesOff());
  }
  EXPECT_TRUE(std::all_of(DataBuffer, DataBuffer + 0x10000, [](uint8_t b) { return b == 0x5A; }))
      << "nothing read into the buffer, flash or EEPROM part";
  EXPECT_EQ(Passes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Avr, AvrLockedRead,
                         ::testing::ValuesIn(testsupport::ConformanceCases({sim::ChipFamily::Avr,
                                                                             sim::ChipFamily::AvrPage})),
                         testsupport::CaseName);

}  // namespace locked_read
}  // namespace
