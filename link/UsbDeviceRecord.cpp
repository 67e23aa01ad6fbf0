// Hotplug bookkeeping of the libusb transport.
#include "link/UsbDeviceRecord.h"

#include <algorithm>

namespace lnk {

bool UsbDeviceRecord::arrive(const void* device, uint16_t productId) {
  if (contains(device)) return false;
  seen_.push_back({device, productId});
  return true;
}

bool UsbDeviceRecord::leave(const void* device) {
  if (device == open_ && open_) lost_ = true;
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.device == device; });
  if (it == seen_.end()) return false;
  seen_.erase(it);
  return true;
}

std::vector<const void*> UsbDeviceRecord::candidates(std::span<const uint16_t> productOrder) const {
  std::vector<const void*> out;
  for (uint16_t pid : productOrder)
    for (const Seen& s : seen_)
      if (s.productId == pid) out.push_back(s.device);
  return out;
}

bool UsbDeviceRecord::contains(const void* device) const {
  return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.device == device; });
}

bool UsbDeviceRecord::takeLost() {
  if (!lost_) return false;
  lost_ = false;
  open_ = nullptr;
  return true;
}

std::vector<const void*> UsbDeviceRecord::clear() {
  std::vector<const void*> out;
  for (const Seen& s : seen_) out.push_back(s.device);
  seen_.clear();
  return out;
}

}  // namespace lnk
