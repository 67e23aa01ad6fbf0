#pragma once
// The program's choice of transport: the simulated programmer when
// MARLIX_PROGRAMMER names a model ("sim:<Model>"), else libusb.
#include <memory>
#include <string>

#include "proto/Transport.h"

namespace app {

// `error` receives a text when the variable names no known model (the
// libusb transport is returned then). With `seatLater` the chip a
// simulated programmer's spec names ("sim:Zeph,chip=ATMEGA16") is not in
// the socket yet: SeatNamedChip puts it there.
std::unique_ptr<lnk::Transport> CreateTransportFromSpec(const std::string& spec, std::string* error = nullptr,
                                                        bool seatLater = false);
// The program's transport: MARLIX_PROGRAMMER's, its chip seated later.
std::unique_ptr<lnk::Transport> CreateTransportFromEnvironment(std::string* error = nullptr);

// Makes the above the link's transport factory (start-up).
void InstallTransportChoice();

// Seats the chip the simulated programmer's spec named, once start-up with
// its self test of the empty socket is over, as a user inserts the chip
// after starting the program. A seat the part cannot take is told. Nothing
// on the USB programmer or when no chip was named; once only.
void SeatNamedChip();

inline constexpr const char* kUsingUsbText = "; 改用USB编程器";

}  // namespace app
