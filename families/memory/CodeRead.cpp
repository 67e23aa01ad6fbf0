// The code read's package: the chosen device's window row, by its key.
#include "families/memory/CodeRead.h"

#include <any>
#include <bit>
#include <stdexcept>
#include <string_view>

#include "app/Dispatcher.h"
#include "families/common/Profile.h"
#include "families/memory/Jedec29Variants.h"
#include "families/memory/PageProfiles.h"
#include "families/memory/Profiles.h"
#include "families/memory/RowSupply.h"

namespace memory {

bool HasProductId(const P27Row& row) { return row.Signature; }

bool HasProductId(const P2816Row&) { return false; }

namespace {

struct KeyProfile {
  std::string_view key;
  const family::WindowProfile& (*profile)();
  // Whether the captured row's part has a product ID; nullptr: every
  // part of the window has one.
  bool (*productId)(const std::any& row) = nullptr;
  // A socket pin the window's parts need high for the read (0: none).
  int heldHigh = 0;
};

bool EpromHasProductId(const std::any& row) { return HasProductId(std::any_cast<const P27Row&>(row)); }
bool EepromHasProductId(const std::any& row) { return HasProductId(std::any_cast<const P2816Row&>(row)); }

// The parallel memory windows whose chips answer a code read on the bus.
constexpr KeyProfile kCodeReadWindows[] = {
    {"P27", P27Profile, EpromHasProductId},
    {"PW27", Pw27Profile, EpromHasProductId},
    {"SST27SF", P27sfProfile, EpromHasProductId},
    {"PI28F", Pi28fProfile},
    // The boot-block flashes: RP# (chip pin 30) low is their deep
    // power-down, where the outputs stay off; the identifier read wants it
    // high.
    {"PI28F001", Pi28f001Profile, nullptr, 34},
    {"SST28VF040", Sst28vf040Profile},
    {"P2816", P2816Profile, EepromHasProductId},
    {"AT29CX", P29cProfile},
    {"P29EEX", Sst29eeProfile},
    {"SST29EE", Sst29eeProfile},
    {"W29C", W29cProfile},
    {"EMTC29SF002", Emtc29sfProfile},
    {"AT28CX", P28cProfile},
    {"AT28C256", At28c256Profile},
    {"AT29C256", P29c256Profile},
    {"MX29F", Mx29fProfile},
    {"AT49F", At49fProfile},
    {"SST29XF", Sst29xfProfile},
    {"V29C51004", V29c51004Profile},
    {"AMD29f040", Amd29fProfile},
    {"P29F", P29fProfile},
};

// The chosen device's code-read window and its captured row; nothing for
// a device of no such window, or a row its window refuses.
struct Captured {
  const KeyProfile* window;
  const family::WindowProfile* profile;
  std::any row;
  family::Selection selection;
};
std::optional<Captured> Capture(const family::Selection& device) {
  const std::optional<app::ParsedParams> parsed = app::ParseParamString(device.params);
  if (!parsed) return std::nullopt;
  for (const KeyProfile& k : kCodeReadWindows) {
    if (k.key != parsed->key) continue;
    const family::WindowProfile& profile = k.profile();
    if (!profile.capture || !profile.contactMask) return std::nullopt;
    family::Selection s = device;
    s.variant = parsed->variant;
    try {
      std::any row = profile.capture(s);
      return Captured{&k, &profile, std::move(row), s};
    } catch (const std::exception&) {
      return std::nullopt;  // a row outside the table, a line its window refuses
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> CodeReadVccPin(const family::Selection& device) {
  const std::optional<Captured> c = Capture(device);
  if (!c) return std::nullopt;
  uint64_t mask = 0;
  try {
    mask = c->profile->contactMask(c->row);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (mask == 0) return std::nullopt;
  const int top = 64 - std::countl_zero(mask);  // the highest socket pin
  if (top == 32 || top == 34 || top == 36) return top;
  return std::nullopt;
}

std::optional<int> CodeReadVccMillivolts(const family::Selection& device) {
  const std::optional<Captured> c = Capture(device);
  if (!c) return std::nullopt;
  const auto* supply = dynamic_cast<const RowSupply*>(c->profile->engine.get());
  if (!supply) return std::nullopt;
  return supply->RowVccMillivolts(c->selection, c->row);
}

bool ChosenPartHasProductId(const family::Selection& device) {
  const std::optional<Captured> c = Capture(device);
  return !c || !c->window->productId || c->window->productId(c->row);
}

int CodeReadHeldHighPin(const family::Selection& device) {
  const std::optional<Captured> c = Capture(device);
  return c ? c->window->heldHigh : 0;
}

bool NoCodeRead(const std::array<uint8_t, 2>& codes) {
  return (codes[0] == 0xFF && codes[1] == 0xFF) || (codes[0] == 0x00 && codes[1] == 0x00);
}

}  // namespace memory
