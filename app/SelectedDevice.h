#pragma once
// The selected device: the one description of the chosen chip that every
// family window reads. The fields are static members of a plain record that
// the selection dialog TTypeDlg derives from, so TTypeDlg::ParamString and
// app::SelectedDevice::ParamString name the same storage, and code without
// a screen (family logic, tests) reads them without a dialog.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct SelectedDevice {
  // Room of the parameter string: 500 bytes, so up to 499 characters.
  static constexpr std::size_t kParamCapacity = 500;

  static std::string CategoryCode;   // three letters of the category ("MPU")
  static std::string Manufacturer;   // current manufacturer ("ATMEL")
  static std::string DeviceName;     // manufacturer + ": " + model, once confirmed
  static std::string ParamString;    // parameters of the confirmed device
  static std::string AlgorithmKey;   // key before the first blank (set by the dispatcher)
  static std::string BlankText;      // nothing assigns it; some windows show it
  static int ManufacturerIndex;      // list position of the confirmed manufacturer
  static int ModelIndex;             // list position of the confirmed model
  static std::array<std::uint8_t, 2> IdBytes;  // manufacturer and device code of the last code read
  // A device is chosen: a line was set as the selection (SetParamString:
  // the selection dialog's confirmed line, the settings file's remembered
  // one). False at start and after ResetToDefaults: the default
  // parameters name no device anybody chose, and its window works on no
  // chip.
  static bool Chosen;

  // Sets ParamString, keeping at most 499 characters, as the chosen
  // device's line (Chosen).
  static void SetParamString(std::string_view text);
  // The integer after `key` ("vcc=", "pkg=") in ParamString, 0 when absent.
  static int GetParam(const char* key);
  // Back to the values the dialog starts with (category "MPU", maker
  // "ATMEL", parameters "P89C51 1", nothing confirmed or chosen).
  static void ResetToDefaults();
};

// The integer after `key` in `params`: the first occurrence of key as a
// plain substring, then the first "=" from there, then a standard decimal
// conversion (leading blanks, optional sign, digits; 0 without digits,
// clamped to the int range). 0 when the key does not occur.
int ParamValue(std::string_view params, std::string_view key);

}  // namespace app

// Globals beside the selected device.
extern int VariantIndex;                                 // row of the family's variant table
extern std::array<std::uint8_t, 4> ExpectedSignature;    // from the "#" group; [0] == 0: no ID check
extern std::array<std::uint8_t, 4> ReadSignature;        // ID bytes a window read from the chip
extern std::string SelectedModel;                        // model name of the confirmed device
extern std::vector<std::string> DeviceParams;            // parameters of the listed models, in list order
