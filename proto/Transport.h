#pragma once
// The USB transport interface: the two bulk pipes of the programmer
// (commands out on pipe 02h, replies and data blocks in on pipe 82h,
// 1,000 ms each). Two implementations stand behind it: libusb for a real
// programmer (link/UsbTransport.h) and the simulated programmer
// (sim/SimTransport.h). Plain C++, shared by the link and the simulator.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lnk {

constexpr uint8_t kPipeOut = 0x02;          // bulk OUT: commands
constexpr uint8_t kPipeIn = 0x82;           // bulk IN: replies and raw blocks
constexpr unsigned kTransferTimeoutMs = 1000;
constexpr unsigned kDrainReadTimeoutMs = 20;  // each read of a drain once its own time has passed
constexpr int kPacketSize = 64;             // one USB packet of the bulk pipes

class Transport {
 public:
  virtual ~Transport() = default;

  // True while a programmer is attached and its interface is set.
  virtual bool attached() = 0;
  // True when a programmer was attached at some time since start. A write
  // that fails before any programmer was ever there is the not-connected
  // case (dropped quietly); once one was there, it is a link failure.
  virtual bool wasEverAttached() = 0;

  // One bulk write on pipe 02h: the bytes written, 0 on any failure
  // (time-out, unplugged, library error). Never retries.
  virtual int bulkWrite(std::span<const uint8_t> data) = 0;
  // One bulk read on pipe 82h of at most dest.size() bytes: the bytes
  // received, 0 on any failure (time-out after 1,000 ms included).
  virtual int bulkRead(std::span<uint8_t> dest) = 0;

  // A short description for the connection window ("libusb 1.0.26",
  // "simulated Zeph").
  virtual std::string describe() = 0;

  // The driver check: 0 = the access layer is there and new enough,
  // 1 = it cannot be started, 2 = it is there but older than needed.
  virtual int checkDriver() = 0;
  // The access layer's version text, shown where the driver version is
  // ("1.0.26"); empty when it cannot be started.
  virtual std::string driverVersion() = 0;
  // Opens the programmer if one is there (first product id that opens);
  // true when one is attached afterwards. Never waits for a device.
  virtual bool open() = 0;

  // Throws away whatever the programmer still has to send (the rest of a
  // block or a reply whose read failed), so that the next operation does
  // not read stale bytes: what comes within `forMs` (the time the
  // programmer may still be working on what it was sent), then short reads
  // until nothing comes. Called after a link failure (Link::DrainInput).
  virtual void drainInput(unsigned forMs) { (void)forMs; }
  // When a programmer is there but could not be opened: a text that tells
  // the user what to do (install the udev rule); empty otherwise.
  virtual std::string openProblem() { return {}; }

  // Arrivals of a programmer: counts up each time one is opened after having
  // been absent (the first included). A programmer that arrived again has
  // lost what it held, its FPGA image above all.
  uint64_t arrivals() const { return arrivals_; }

 protected:
  void noteArrival() { ++arrivals_; }

 private:
  uint64_t arrivals_ = 0;
};

}  // namespace lnk
