#pragma once
// The simulated programmer behind the link's transport interface, so that
// everything above the transport runs the same code path as with libusb.
#include <memory>
#include <string>

#include "proto/Transport.h"
#include "sim/Programmer.h"

namespace sim {

class SimTransport : public lnk::Transport {
 public:
  // A transport owning a new programmer of the model.
  explicit SimTransport(Model model);
  // A transport over a programmer the caller keeps alive.
  explicit SimTransport(Programmer& programmer);

  Programmer& programmer() { return *programmer_; }

  bool attached() override;
  bool wasEverAttached() override;
  int bulkWrite(std::span<const uint8_t> data) override;
  int bulkRead(std::span<uint8_t> dest) override;
  std::string describe() override;
  int checkDriver() override;          // always 0
  std::string driverVersion() override;  // "sim"
  bool open() override;                // attached unless unplugged
  void drainInput(unsigned forMs) override;  // drops what waits on 82h

 private:
  std::unique_ptr<Programmer> owned_;
  Programmer* programmer_;
  bool everAttached_ = false;
  bool present_ = false;  // attached at the last look
};

// The simulated programmer a MARLIX_PROGRAMMER value names after its "sim:":
// "<Model>[,chip=<Part>]", model and part in any case ("Zeph",
// "zeph,chip=AT27C512"). The socket board is fitted and the chip, when
// named, seated its usual way (strict: a violating action has no effect);
// the pin trace is off, as nobody reads it in the running program. nullptr,
// with the reason in `error`, for an unknown model, part or setting.
// With `unseatedPart` the chip is not seated: its part name goes there (""
// when none is named), for the caller to seat later, as a user inserts the
// chip once the program has started (its self test wants an empty socket).
std::unique_ptr<SimTransport> CreateSimTransportFromSpec(const std::string& value, std::string* error = nullptr,
                                                         std::string* unseatedPart = nullptr);

}  // namespace sim
