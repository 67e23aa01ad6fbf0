#pragma once
// The frame every serial memory window stands on (SPI, three-wire,
// Microwire and I2C windows): the standard controls of the serial windows
// (status line "Msg", address "%04x", no range edits, a new hex window at
// every set-up, one Auto pass), the device list's parameters captured with
// the row at set-up, the refusals made before any supply or pin is touched,
// and the start of a set-up. The engines run their operations through the
// common operation skeleton (families/common/Operation.h). Plain C++.
#include <cstdint>
#include <string>
#include <vector>

#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "link/Link.h"

namespace memory {

// The serial windows' profile base.
family::WindowProfile SerialWindowBase(const char* windowClass, const char* caption);

// Controls of the serial windows.
family::Control SerialButton(const char* name, const char* caption, family::OpId op);
family::Control SerialCheck(const char* name, const char* caption, const char* option, int ticked = 0,
                            const char* enabledBy = "");
family::Control SerialRadio(const char* name, const char* caption, const char* option,
                            std::vector<const char*> items, int initial, int columns = 1);

// The device list's parameters the serial windows read (0 when absent).
struct SerialParams {
  int32_t length = 0;     // "len=": chip size in bytes
  int32_t delay = 0;      // "dly=": extra write wait (ms)
  int32_t page = 0;       // "pag=": bytes per page write
  int32_t eraseTime = 0;  // "era=": chip-erase wait (ms)
  int32_t vcc = 0;        // "vcc=": Vcc level (mV)
  int32_t wep = 0;        // "wep=": non-zero disables the WPEN box
  int32_t writeTime = 0;  // "wrt=": write time per word (ms)
  int32_t pic = 0;        // "pic=": 1 selects single-byte reads
  int32_t p07 = 0;        // "p07=": the WP line level
};
SerialParams ReadSerialParams(const family::Selection& selection);

// The model name of the device ("AT25040" of "ATMEL: AT25040").
std::string ModelOf(const family::Selection& selection);

// A refusal before any supply or pin: the text in the status line,
// ErrorFlag 1, nothing sent.
family::Result Refuse(family::Job& job, const std::string& text);

// The start of a serial set-up: supplies to their defaults, the connection
// text ("OK " or the window's `notConnected`; the set-up goes on either
// way), the model field. True when a programmer answers.
bool SerialSetupStart(family::Job& job, const char* notConnected);

// True while the chip's Vcc pin is on. An over-current or a lost link has
// the link power the chip down before the operation's own power-down runs:
// a select line raised after that would feed the unpowered chip.
bool VccPinOn(const lnk::Link& link);

}  // namespace memory
