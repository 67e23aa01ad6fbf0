// The code read's package: the chosen device's window row, by its key.
#include "families/memory/CodeRead.h"

#include <bit>
#include <stdexcept>
#include <string_view>

#include "app/Dispatcher.h"
#include "families/common/Profile.h"
#include "families/memory/Jedec29Variants.h"
#include "families/memory/PageProfiles.h"
#include "families/memory/Profiles.h"

namespace memory {

namespace {

struct KeyProfile {
  std::string_view key;
  const family::WindowProfile& (*profile)();
};

// The parallel memory windows whose chips answer a code read on the bus.
constexpr KeyProfile kCodeReadWindows[] = {
    {"P27", P27Profile},          {"PW27", Pw27Profile},           {"SST27SF", P27sfProfile},
    {"PI28F", Pi28fProfile},      {"PI28F001", Pi28f001Profile},   {"SST28VF040", Sst28vf040Profile},
    {"P2816", P2816Profile},      {"AT29CX", P29cProfile},         {"P29EEX", Sst29eeProfile},
    {"SST29EE", Sst29eeProfile},  {"W29C", W29cProfile},           {"EMTC29SF002", Emtc29sfProfile},
    {"AT28CX", P28cProfile},      {"AT28C256", At28c256Profile},   {"AT29C256", P29c256Profile},
    {"MX29F", Mx29fProfile},      {"AT49F", At49fProfile},         {"SST29XF", Sst29xfProfile},
    {"V29C51004", V29c51004Profile}, {"AMD29f040", Amd29fProfile}, {"P29F", P29fProfile},
};

}  // namespace

std::optional<int> CodeReadVccPin(const family::Selection& device) {
  const std::optional<app::ParsedParams> parsed = app::ParseParamString(device.params);
  if (!parsed) return std::nullopt;
  for (const KeyProfile& k : kCodeReadWindows) {
    if (k.key != parsed->key) continue;
    const family::WindowProfile& profile = k.profile();
    if (!profile.capture || !profile.contactMask) return std::nullopt;
    family::Selection s = device;
    s.variant = parsed->variant;
    uint64_t mask = 0;
    try {
      mask = profile.contactMask(profile.capture(s));
    } catch (const std::exception&) {
      return std::nullopt;  // a row outside the table, a line its window refuses
    }
    if (mask == 0) return std::nullopt;
    const int top = 64 - std::countl_zero(mask);  // the highest socket pin
    if (top == 32 || top == 34 || top == 36) return top;
    return std::nullopt;
  }
  return std::nullopt;
}

bool NoCodeRead(const std::array<uint8_t, 2>& codes) {
  return (codes[0] == 0xFF && codes[1] == 0xFF) || (codes[0] == 0x00 && codes[1] == 0x00);
}

}  // namespace memory
