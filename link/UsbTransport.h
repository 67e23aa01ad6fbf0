#pragma once
// The libusb transport for a real programmer.
//
// Start (checkDriver) initialises libusb, checks that its version is new
// enough and starts the event thread (the program's only other thread),
// then registers a hotplug callback with enumeration for our vendor id and
// each of the three product ids. The callback only records an arrival or
// forgets a device that left; the GUI thread opens the recorded device,
// claims interface 0 and sets alternate setting 0 at its next transfer or
// open(), and closes the handle after the device left. An arrival reported
// twice (enumeration and event) is recorded once. Without hotplug support
// the devices are enumerated once at open().
//
// Access to the device is granted by the udev rule shipped in udev/ (see
// the README); the program never runs a privileged command. With nothing
// plugged in it simply stays not connected.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/Transport.h"
#include "link/UsbDeviceRecord.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace lnk {

// Our programmer's identity on the bus (configuration constants), product
// ids in their order of trial.
constexpr uint16_t kUsbVendorId = 0x1209;
constexpr std::array<uint16_t, 3> kUsbProductIds = {0x4B01, 0x4B02, 0x4B03};
constexpr int kUsbInterface = 0;
constexpr int kUsbAltSetting = 0;
// Oldest libusb accepted (hotplug with enumeration, interface claiming).
constexpr int kMinLibusbMajor = 1, kMinLibusbMinor = 0, kMinLibusbMicro = 20;

// The texts shown when the programmer cannot be opened for lack of access
// and when USB access cannot be started at all are in link/LinkTexts.h.

class UsbTransport : public Transport {
 public:
  UsbTransport();
  ~UsbTransport() override;  // shutdown()

  bool attached() override;
  bool wasEverAttached() override { return everAttached_; }
  int bulkWrite(std::span<const uint8_t> data) override;
  int bulkRead(std::span<uint8_t> dest) override;
  std::string describe() override;
  int checkDriver() override;  // starts libusb and the event thread on first call
  std::string driverVersion() override { return version_; }
  bool open() override;
  void drainInput(unsigned forMs) override;  // reads for forMs, then short reads until nothing comes
  std::string openProblem() override;  // the udev text after an access error

  // Stops the event thread, closes the device and releases libusb. Safe to
  // call twice.
  void shutdown();
  bool started() const { return ctx_ != nullptr; }
  bool eventThreadRunning() const { return thread_.joinable(); }
  bool hotplugAvailable() const { return hotplug_; }
  // The last error met in opening (libusb's name for it), for messages.
  const std::string& lastError() const { return lastError_; }

 private:
  static int HotplugCallback(libusb_context* ctx, libusb_device* dev, int event, void* self);
  void recordArrival(libusb_device* dev, uint16_t productId);
  void forget(libusb_device* dev);
  void service();  // GUI thread: close a device that left, open a recorded one
  void closeHandle();
  void enumerateOnce();

  libusb_context* ctx_ = nullptr;
  bool initFailed_ = false;
  bool hotplug_ = false;
  std::string version_;
  std::vector<int> callbacks_;
  std::thread thread_;
  std::atomic<bool> stop_{false};

  std::mutex mutex_;         // guards record_ (event thread and GUI thread)
  UsbDeviceRecord record_;   // each recorded device holds one reference
  libusb_device* openDevice_ = nullptr;  // GUI thread; holds its own reference
  libusb_device_handle* handle_ = nullptr;
  bool everAttached_ = false;
  std::string lastError_;
};

}  // namespace lnk
