// The libusb transport: hotplug bookkeeping on the event thread, opening and
// transfers on the GUI thread.
#include "link/UsbTransport.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>

#include "link/LinkTexts.h"

namespace lnk {

UsbTransport::UsbTransport() = default;

UsbTransport::~UsbTransport() { shutdown(); }

int UsbTransport::checkDriver() {
  if (ctx_) return 0;
  if (initFailed_) return 1;
  const libusb_version* v = libusb_get_version();
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u", v->major, v->minor, v->micro);
  version_ = text;
  const bool newEnough = std::tie(v->major, v->minor, v->micro) >=
                         std::make_tuple(uint16_t(kMinLibusbMajor), uint16_t(kMinLibusbMinor),
                                         uint16_t(kMinLibusbMicro));
  if (libusb_init(&ctx_) != 0) {
    ctx_ = nullptr;
    initFailed_ = true;
    version_.clear();
    return 1;
  }
  hotplug_ = libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
  stop_ = false;
  thread_ = std::thread([this] {
    while (!stop_) {
      timeval tv{0, 100000};  // wake every 100 ms to see stop_
      libusb_handle_events_timeout_completed(ctx_, &tv, nullptr);
    }
  });
  if (hotplug_) {
    for (uint16_t pid : kUsbProductIds) {
      libusb_hotplug_callback_handle h = 0;
      const int rc = libusb_hotplug_register_callback(
          ctx_, libusb_hotplug_event(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
          LIBUSB_HOTPLUG_ENUMERATE, kUsbVendorId, pid, LIBUSB_HOTPLUG_MATCH_ANY,
          [](libusb_context* c, libusb_device* d, libusb_hotplug_event e, void* self) {
            return HotplugCallback(c, d, int(e), self);
          },
          this, &h);
      if (rc == LIBUSB_SUCCESS) callbacks_.push_back(h);
    }
    if (callbacks_.empty()) hotplug_ = false;
  }
  return newEnough ? 0 : 2;
}

int UsbTransport::HotplugCallback(libusb_context*, libusb_device* dev, int event, void* self) {
  auto* t = static_cast<UsbTransport*>(self);
  if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) {
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(dev, &desc) == 0) t->recordArrival(dev, desc.idProduct);
  } else {
    t->forget(dev);
  }
  return 0;  // stay registered
}

void UsbTransport::recordArrival(libusb_device* dev, uint16_t productId) {
  std::lock_guard lock(mutex_);
  if (record_.arrive(dev, productId)) libusb_ref_device(dev);  // reported twice: kept once
}

void UsbTransport::forget(libusb_device* dev) {
  std::lock_guard lock(mutex_);
  if (record_.leave(dev)) libusb_unref_device(dev);
}

void UsbTransport::closeHandle() {
  if (handle_) {
    libusb_release_interface(handle_, kUsbInterface);
    libusb_close(handle_);
    handle_ = nullptr;
  }
  if (openDevice_) libusb_unref_device(openDevice_);
  openDevice_ = nullptr;
  std::lock_guard lock(mutex_);
  record_.setOpen(nullptr);
}

void UsbTransport::service() {
  if (!ctx_) return;
  auto lost = [this] {
    std::lock_guard lock(mutex_);
    return record_.takeLost();
  };
  if (lost()) closeHandle();  // the programmer was unplugged
  if (handle_) return;
  std::vector<libusb_device*> candidates;
  {
    std::lock_guard lock(mutex_);
    for (const void* d : record_.candidates(kUsbProductIds)) {
      auto* dev = static_cast<libusb_device*>(const_cast<void*>(d));
      candidates.push_back(libusb_ref_device(dev));
    }
  }
  for (libusb_device* dev : candidates) {
    if (!handle_) {
      libusb_device_handle* h = nullptr;
      int rc = libusb_open(dev, &h);
      if (rc == 0) {
        libusb_set_auto_detach_kernel_driver(h, 1);
        rc = libusb_claim_interface(h, kUsbInterface);
        if (rc == 0) rc = libusb_set_interface_alt_setting(h, kUsbInterface, kUsbAltSetting);
        if (rc != 0) libusb_close(h);
      }
      if (rc == 0) {
        handle_ = h;
        openDevice_ = libusb_ref_device(dev);
        everAttached_ = true;
        noteArrival();
        lastError_.clear();
        std::lock_guard lock(mutex_);
        record_.setOpen(dev);
        // It may have left between the copy and the open.
        if (!record_.contains(dev)) record_.leave(dev);
      } else {
        lastError_ = libusb_error_name(rc);
      }
    }
    libusb_unref_device(dev);
  }
  if (lost()) closeHandle();
}

void UsbTransport::enumerateOnce() {
  libusb_device** list = nullptr;
  const ssize_t n = libusb_get_device_list(ctx_, &list);
  for (ssize_t i = 0; i < n; ++i) {
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(list[i], &desc) != 0 || desc.idVendor != kUsbVendorId) continue;
    if (std::find(kUsbProductIds.begin(), kUsbProductIds.end(), desc.idProduct) != kUsbProductIds.end())
      recordArrival(list[i], desc.idProduct);
  }
  if (n >= 0) libusb_free_device_list(list, 1);
}

bool UsbTransport::open() {
  if (!ctx_ && checkDriver() == 1) return false;
  if (!hotplug_) enumerateOnce();
  service();
  return handle_ != nullptr;
}

bool UsbTransport::attached() {
  service();
  return handle_ != nullptr;
}

int UsbTransport::bulkWrite(std::span<const uint8_t> data) {
  service();
  if (!handle_ || data.empty()) return 0;
  int done = 0;
  const int rc = libusb_bulk_transfer(handle_, kPipeOut, const_cast<uint8_t*>(data.data()), int(data.size()),
                                      &done, kTransferTimeoutMs);
  return rc == 0 ? done : 0;
}

int UsbTransport::bulkRead(std::span<uint8_t> dest) {
  service();
  if (!handle_ || dest.empty()) return 0;
  int done = 0;
  const int rc = libusb_bulk_transfer(handle_, kPipeIn, dest.data(), int(dest.size()), &done, kTransferTimeoutMs);
  return rc == 0 ? done : 0;
}

void UsbTransport::drainInput(unsigned forMs) {
  service();
  if (!handle_) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMs);
  uint8_t scrap[512];
  for (int i = 0; i < 1024; ++i) {  // at most 512 KB, the largest reply area
    // Until `end` each read waits for the rest of the drain's time.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const unsigned timeout = std::max(kDrainReadTimeoutMs, unsigned(std::max<int64_t>(left.count(), 0)));
    int done = 0;
    const int rc = libusb_bulk_transfer(handle_, kPipeIn, scrap, int(sizeof scrap), &done, timeout);
    if (rc != 0 || done == 0) break;
  }
}

std::string UsbTransport::openProblem() {
  return lastError_ == libusb_error_name(LIBUSB_ERROR_ACCESS) ? kUdevHelpText : std::string();
}

std::string UsbTransport::describe() { return version_.empty() ? kUsbNotStartedText : "libusb " + version_; }

void UsbTransport::shutdown() {
  if (!ctx_) return;
  stop_ = true;
  for (int h : callbacks_) libusb_hotplug_deregister_callback(ctx_, h);  // also wakes the event thread
  callbacks_.clear();
  if (thread_.joinable()) thread_.join();
  closeHandle();
  {
    std::lock_guard lock(mutex_);
    for (const void* d : record_.clear()) libusb_unref_device(static_cast<libusb_device*>(const_cast<void*>(d)));
  }
  libusb_exit(ctx_);
  ctx_ = nullptr;
}

}  // namespace lnk
