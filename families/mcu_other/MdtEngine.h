#pragma once
// The MDT engines: one per protocol (families/mcu_other/MdtProtocol.h).
//
// MdtParallelEngine (TMdt20xx, TMdt2051x): Read (into the buffer, the halves
// turned into the word image), Blank (the configuration word's low half,
// then every program word 3FFFh), Verify (every word against the buffer
// word and 3FFFh, at 4400 mV), Write (the buffer from word 0 to the row's
// last, a flush every 32 words), ReadConfig, WriteConfig (the word the
// controls compose, read back afterwards: a differing word fails). Options:
// families/mcu_other/MdtConfig.h; the pulse from the write-speed control.
//
// MdtIspEngine (TMdtIspx, TMdtIsp8pin1): Read, Blank ("正确!" when blank),
// Verify (the buffer bytes unmasked), Write (a flush every 16 words and
// after the last), WriteConfig (the option word, read back: "Option OK" or
// "???"), ReadConfig ("Option = %04x", shown in the controls). Set-up: the
// caption set of "cfg=" into the option boxes ("caption:CheckBoxN",
// "enabled.CheckBoxN", "oscillatorShown").
//
// Every operation: the contact check (the row's ground pin and mask; a mask
// of 0 passes at once), the supplies up to Vcc, the supply-current check
// with Vcc on and before Vpp (a fault switches both off and fails the
// operation), Vpp, the work, Vpp and Vcc off. Writes refuse a data file
// that is not ".BIN" or ".MHX" (ErrorFlag 1; the window offers the
// conversion before) and need a buffer window. A row without pins is
// refused. Plain C++.
#include "families/common/Engine.h"
#include "families/mcu_other/MdtRows.h"

namespace mcu_other {

class MdtParallelEngine : public family::Engine {
 public:
  explicit MdtParallelEngine(MdtKind kind) : kind_(kind) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;

  MdtKind kind() const { return kind_; }

 private:
  MdtKind kind_;
};

class MdtIspEngine : public family::Engine {
 public:
  explicit MdtIspEngine(MdtKind kind) : kind_(kind) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;

  MdtKind kind() const { return kind_; }

 private:
  MdtKind kind_;
};

// The model name of a device name ("MICON: MDT2005" -> "MDT2005").
std::string ModelOfDeviceName(const std::string& deviceName);

}  // namespace mcu_other
