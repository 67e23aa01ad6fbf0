#pragma once
// The dispatcher's data and rules: the key table (algorithm key -> family
// window class), the parameter-string parse (key, variant, "#" signature
// bytes) and the adapter label. No windows here; TTypeDlg::OpenDeviceForm
// puts them to work (app/FamilyWindow.h holds the window side).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct DispatchKey {
  const char* key;          // algorithm key, compared exactly (case-sensitive)
  const char* windowClass;  // family window class it opens
  const char* family;       // folder of the family: memory, mcs51, avr, pic, mcu_other, pld, testers
};

// All algorithm keys, grouped by family. Two pairs share a class
// ("P29EEX"/"SST29EE" -> TSst29eex, "DSRAM"/"TESTRAM" -> TDsRAM).
std::span<const DispatchKey> DispatchTable();
// The row whose key equals `key` exactly, or nullptr.
const DispatchKey* FindDispatchKey(std::string_view key);

// What the dispatcher reads out of a parameter string.
struct ParsedParams {
  std::string key;                          // text before the first blank
  int variant = 0;                          // decimal number after the first blank
  std::array<std::uint8_t, 4> signature{};  // "#" group bytes, zeros without one
};
// Nothing when the string holds no blank (e.g. "---"): then nothing is
// parsed, opened or labelled.
std::optional<ParsedParams> ParseParamString(std::string_view params);

// The adapter label: the 15 characters after "adp=" when the parameters
// hold it; otherwise the last of the package rules whose text occurs in the
// device name ("44PS" is tested after "44P"); empty when none matches.
std::string AdapterLabel(std::string_view params, std::string_view deviceName);

}  // namespace app
