// The device rows, the configuration grid and its side file.
#include "families/pic/Pic18Rows.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "families/common/SideFile.h"

namespace pic {

DeviceRow ReadDeviceRow(const family::Selection& selection) {
  if (selection.variant < 0 || selection.variant >= kDeviceRowCount) throw std::out_of_range("row outside the table");
  DeviceRow row;
  if (selection.variant == 0) row.name = "all";
  else row.name = selection.deviceName.substr(0, 30);
  row.lastCode = selection.GetParam("fla=") - 1;
  row.eeField = selection.GetParam("ee=") - 1;
  row.dly = selection.GetParam("dly=");
  row.eet = selection.GetParam("eet=");
  return row;
}

const DevicePackage* FindPackage(std::span<const DevicePackage> table, int pkg) {
  for (const DevicePackage& p : table)
    if (p.pkg == pkg) return &p;
  return nullptr;
}

void PutOnPackage(DeviceRow& row, const DevicePackage& package) {
  row.vppPin = package.vppPin;
  row.vccPin = package.vccPin;
  row.gndPin = package.gndPin;
  row.otherSupply = package.otherSupply;
  row.mask = package.mask;
}

family::BitGrid MakeConfigGrid() {
  std::vector<std::string> names;
  for (int r = 0; r < kConfigRows; ++r)
    for (int c = 0; c < kConfigBits; ++c) names.push_back(ConfigRowHeader(r) + "." + std::to_string(kConfigBits - 1 - c));
  return family::BitGrid(kConfigRows, kConfigBits, std::move(names));
}

std::string ConfigColumnHeader(int column, bool bPrefix) {
  const std::string bit = std::to_string(kConfigBits - 1 - column);
  return bPrefix ? "b" + bit : bit;
}

std::string ConfigRowHeader(int row) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", unsigned(kConfigBase + unsigned(row)));
  return text;
}

void ShowConfigBytes(family::BitGrid& grid, const ConfigBytes& bytes) {
  grid.Show(std::vector<uint32_t>(bytes.begin(), bytes.end()));
}

ConfigBytes ConfigBytesFromGrid(const family::BitGrid& grid) {
  const std::vector<uint32_t> words = grid.Words();
  ConfigBytes bytes;
  bytes.fill(0xFF);
  for (size_t r = 0; r < bytes.size() && r < words.size(); ++r) bytes[r] = uint8_t(words[r]);
  return bytes;
}

std::string ToggleConfigCell(family::BitGrid& grid, int row, int column) {
  if (row < 0 || row >= grid.rows() || column < 0 || column >= grid.bits()) return {};
  grid.SetCell(row, column, grid.Cell(row, column) == "0" ? "1" : "0");
  return grid.Cell(row, column);
}

ConfigBytes ReadConfigSideFile(const std::string& dataFile, const std::string& formName) {
  ConfigBytes bytes;
  bytes.fill(0xFF);
  if (const auto read = family::ReadOwnSideFile(dataFile, family::C48Format(formName, kConfigRows, family::ByteSet::Any())))
    std::copy(read->begin(), read->end(), bytes.begin());
  return bytes;
}

std::optional<std::string> SaveConfigSideFile(const std::string& dataFile, const std::string& formName,
                                              const ConfigBytes& bytes) {
  return family::SaveSideFile(dataFile, family::C48Format(formName, kConfigRows, family::ByteSet::Any()), bytes);
}

}  // namespace pic
