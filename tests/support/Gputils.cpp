// gputils oracle helpers (argument vectors, never a shell).
#include "Gputils.h"

#include <QProcess>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ProcessMemo.h"

namespace testsupport {
namespace {
namespace gputils {

std::optional<std::string> Run(const QString& program, const QStringList& args, const QString& dir = {}) {
  QProcess proc;
  if (!dir.isEmpty()) proc.setWorkingDirectory(dir);
  proc.setProcessChannelMode(QProcess::MergedChannels);
  proc.start(program, args);
  if (!proc.waitForStarted(60000)) return std::nullopt;
  if (!proc.waitForFinished(120000)) {
    proc.kill();
    proc.waitForFinished(1000);
    return std::nullopt;
  }
  if (proc.exitStatus() != QProcess::NormalExit) return std::nullopt;
  const std::string out = proc.readAllStandardOutput().toStdString();
  if (proc.exitCode() != 0) return std::nullopt;
  return out;
}

std::string HeaderDir() {
  for (const char* d : {"/usr/share/gputils/header", "/usr/local/share/gputils/header"})
    if (std::filesystem::is_directory(d)) return d;
  return {};
}

}  // namespace gputils
}  // namespace

namespace {

std::optional<GpasmSummary> ReadPartSummary(const std::string& part) {
  auto out = gputils::Run("gpasm", {"-s", "-p", QString::fromStdString(part)});
  if (!out) return std::nullopt;
  GpasmSummary s;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string value = line.substr(colon + 1);
    if (line.rfind("Names", 0) == 0) {
      // gpasm answers an unknown part with another part's summary: only
      // the part asked for counts.
      std::string names = value, wanted = part;
      for (char& c : names) c = char(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : wanted) c = char(std::tolower(static_cast<unsigned char>(c)));
      bool named = false;
      std::istringstream list(names);
      std::string name;
      while (std::getline(list, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(" \r") + 1);
        if (name == wanted) named = true;
      }
      if (!named) return std::nullopt;
    } else if (line.rfind("Program Size", 0) == 0) {
      s.programWords = std::atoi(value.c_str());
    } else if (line.find("Config Word") != std::string::npos) {
      unsigned address = 0, mask = 0;
      if (std::sscanf(value.c_str(), " address = 0x%x, mask = 0x%x", &address, &mask) == 2) s.configMasks[address] = mask;
    } else if (line.rfind("EEPROM Range", 0) == 0) {
      unsigned first = 0, last = 0;
      if (std::sscanf(value.c_str(), " 0x%x - 0x%x", &first, &last) == 2) {
        s.eepromFirst = int(first);
        s.eepromLast = int(last);
      }
    }
  }
  if (s.programWords == 0) return std::nullopt;
  return s;
}

std::map<std::string, uint32_t> ReadHeaderSymbols(const std::string& part) {
  std::map<std::string, uint32_t> symbols;
  const std::string dir = gputils::HeaderDir();
  if (dir.empty()) return symbols;
  std::ifstream in(dir + "/p" + part + ".inc");
  std::string line;
  while (std::getline(in, line)) {
    // NAME   EQU  H'3FFF'
    std::istringstream words(line);
    std::string name, equ, value;
    if (!(words >> name >> equ >> value) || equ != "EQU") continue;
    if (value.size() < 4 || value.compare(0, 2, "H'") != 0) continue;
    symbols[name] = uint32_t(std::strtoul(value.c_str() + 2, nullptr, 16));
  }
  return symbols;
}

}  // namespace

// gpasm's answers do not change while the tests run: each question is
// put to it once per process (the table tests ask for each part's summary
// and header row after row).
bool GputilsAvailable() {
  static const bool available = gputils::Run("gpasm", {"-v"}).has_value();
  return available;
}

std::optional<GpasmSummary> GpasmPartSummary(const std::string& part) {
  static ProcessMemo<std::optional<GpasmSummary>> summaries;
  return summaries.Get(part, [&] { return ReadPartSummary(part); });
}

std::map<std::string, uint32_t> GpasmHeaderSymbols(const std::string& part) {
  static ProcessMemo<std::map<std::string, uint32_t>> headers;
  return headers.Get(part, [&] { return ReadHeaderSymbols(part); });
}

std::optional<std::string> GpasmAssemble(const std::string& dir, const std::string& part, const std::string& source,
                                         const std::string& format) {
  const std::string asmPath = dir + "/fixture.asm";
  {
    std::ofstream out(asmPath);
    out << "        processor " << part << "\n" << source << "\n        end\n";
  }
  if (!gputils::Run("gpasm", {"-a", QString::fromStdString(format), "-p", QString::fromStdString(part), "fixture.asm"}, QString::fromStdString(dir)))
    return std::nullopt;
  const std::string hex = dir + "/fixture.hex";
  if (!std::filesystem::exists(hex)) return std::nullopt;
  return hex;
}

}  // namespace testsupport
