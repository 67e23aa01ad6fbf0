// Storage of the selected device and the parameter lookup.
#include "app/SelectedDevice.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace app {

std::string SelectedDevice::CategoryCode = "MPU";
std::string SelectedDevice::Manufacturer = "ATMEL";
std::string SelectedDevice::DeviceName;
std::string SelectedDevice::ParamString = "P89C51 1";
std::string SelectedDevice::AlgorithmKey;
std::string SelectedDevice::BlankText;
int SelectedDevice::ManufacturerIndex = 0;
int SelectedDevice::ModelIndex = 0;
std::array<std::uint8_t, 2> SelectedDevice::IdBytes{};
bool SelectedDevice::Chosen = false;

void SelectedDevice::SetParamString(std::string_view text) {
  ParamString.assign(text.substr(0, kParamCapacity - 1));
  Chosen = true;
}

int SelectedDevice::GetParam(const char* key) { return ParamValue(ParamString, key ? key : ""); }

void SelectedDevice::ResetToDefaults() {
  CategoryCode = "MPU";
  Manufacturer = "ATMEL";
  DeviceName.clear();
  ParamString = "P89C51 1";
  Chosen = false;
  AlgorithmKey.clear();
  BlankText.clear();
  ManufacturerIndex = 0;
  ModelIndex = 0;
  IdBytes = {};
  VariantIndex = 0;
  ExpectedSignature = {};
  ReadSignature = {};
  SelectedModel.clear();
  DeviceParams.clear();
}

int ParamValue(std::string_view params, std::string_view key) {
  if (key.empty()) return 0;
  std::size_t at = params.find(key);
  if (at == std::string_view::npos) return 0;
  std::size_t eq = params.find('=', at);
  if (eq == std::string_view::npos) return 0;
  std::string rest(params.substr(eq + 1));
  errno = 0;
  long value = std::strtol(rest.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace app

int VariantIndex = 0;
std::array<std::uint8_t, 4> ExpectedSignature{};
std::array<std::uint8_t, 4> ReadSignature{};
std::string SelectedModel;
std::vector<std::string> DeviceParams;
