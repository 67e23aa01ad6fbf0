#pragma once
// Bookkeeping of the programmers the hotplug callback reported: which
// devices are there, in the order of our product ids, and whether the one
// that is open left. Kept apart from libusb so that the rules can be tested
// without hardware: an arrival reported twice (enumeration and event) is
// recorded once; a device that left is forgotten; only the open one being
// lost asks the GUI thread to close it. Not locked: the owner locks.
#include <cstdint>
#include <span>
#include <vector>

namespace lnk {

class UsbDeviceRecord {
 public:
  // Records a device; false when it was already recorded.
  bool arrive(const void* device, uint16_t productId);
  // Forgets a device; false when it was not recorded. Marks the open device
  // lost when it is the one that left.
  bool leave(const void* device);
  // The recorded devices in the order of `productOrder` (others left out).
  std::vector<const void*> candidates(std::span<const uint16_t> productOrder) const;
  bool contains(const void* device) const;
  std::size_t size() const { return seen_.size(); }

  void setOpen(const void* device) { open_ = device; lost_ = false; }
  const void* open() const { return open_; }
  // True once after the open device left; clears the open device then.
  bool takeLost();
  // All recorded devices (for release at shutdown); empties the record.
  std::vector<const void*> clear();

 private:
  struct Seen {
    const void* device;
    uint16_t productId;
  };
  std::vector<Seen> seen_;
  const void* open_ = nullptr;
  bool lost_ = false;
};

}  // namespace lnk
