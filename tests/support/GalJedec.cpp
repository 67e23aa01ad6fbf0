// GAL fuse maps, JEDEC fixtures and the JEDEC oracles.
#include "support/GalJedec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// A fixed pseudo-random sequence for the fuse patterns.
struct Xorshift {
  unsigned x;
  unsigned operator()() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
};

// The UES from `at`: the bytes of the text (FFh past its end), least
// significant bit first.
void PutUes(std::string& f, size_t at, const std::string& ues) {
  for (size_t i = 0; i < 8; ++i) {
    const unsigned char c = i < ues.size() ? static_cast<unsigned char>(ues[i]) : 0xFF;
    for (int b = 0; b < 8; ++b) f[at + i * 8 + size_t(b)] = ((c >> b) & 1) ? '1' : '0';
  }
}

}  // namespace

std::string MakeGalFuseMap(int rows, int seed, const std::string& ues) {
  const int a = rows * 64;
  std::string f(size_t(GalFuseCount(rows)), '1');
  Xorshift next{0x9E3779B9u ^ unsigned(seed) * 2654435761u};
  for (int n = 0; n < a; ++n) f[size_t(n)] = (next() % 3 == 0) ? '0' : '1';
  for (int k = 0; k < 8; ++k) f[size_t(a + k)] = (next() & 1) ? '1' : '0';       // XOR
  for (int k = 0; k < 8; ++k) f[size_t(a + 72 + k)] = (next() & 1) ? '1' : '0';  // AC1
  f[size_t(a + 144)] = (seed & 1) ? '1' : '0';                                      // SYN
  f[size_t(a + 145)] = (seed & 2) ? '0' : '1';                                      // AC0
  PutUes(f, size_t(a + 8), ues);
  return f;
}

std::string Make22V10FuseMap(int seed, const std::string& ues) {
  constexpr int a = 44 * 132;
  std::string f(size_t(a + 20 + 64), '1');
  Xorshift next{0x85EBCA6Bu ^ unsigned(seed) * 2654435761u};
  for (int n = 0; n < a + 20; ++n) f[size_t(n)] = (next() % 3 == 0) ? '0' : '1';
  PutUes(f, size_t(a + 20), ues);
  return f;
}

namespace {

unsigned Checksum(const std::string& fuses) {
  unsigned sum = 0;
  for (size_t i = 0; i < fuses.size(); i += 8) {
    unsigned byte = 0;
    for (size_t j = 0; j < 8 && i + j < fuses.size(); ++j)
      if (fuses[i + j] & 1) byte |= 1u << j;
    sum += byte;
  }
  return sum & 0xFFFF;
}

struct ToolRun {
  bool started = false;
  int exitCode = -1;
  std::string output;
};

ToolRun Run(const std::string& tool, const QStringList& args) {
  ToolRun r;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString::fromStdString(tool), args);
  if (!p.waitForStarted(60000)) return r;
  r.started = true;
  p.waitForFinished(120000);
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = p.readAll().toStdString();
  return r;
}

}  // namespace

std::string FormatJedecFile(const std::string& fuses, int pins, int lineLength) {
  std::ostringstream out;
  out << '\x02' << "Test fixture written from the public fuse layout*\n";
  out << "QP" << pins << "*\nQF" << fuses.size() << "*\nG0*\nF0*\n";
  for (size_t i = 0; i < fuses.size(); i += size_t(lineLength)) {
    char head[32];
    std::snprintf(head, sizeof head, "L%04zu ", i);
    out << head << fuses.substr(i, size_t(lineLength)) << "*\n";
  }
  char c[16];
  std::snprintf(c, sizeof c, "C%04X*\n", Checksum(fuses));
  out << c << '\x03' << "0000";
  return out.str();
}


bool HaveTool(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

std::optional<std::string> JedutilFuses(const std::string& jedPath, std::string* why) {
  const std::string bin = jedPath + ".bin";
  std::filesystem::remove(bin);
  const ToolRun r = Run("jedutil", {"-convert", QString::fromStdString(jedPath), QString::fromStdString(bin)});
  if (!r.started || r.exitCode != 0) {
    if (why) *why = r.output;
    return std::nullopt;
  }
  std::ifstream in(bin, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4) {
    if (why) *why = "no binary written";
    return std::nullopt;
  }
  // Four bytes of fuse count (big-endian), then the fuses eight to a byte,
  // fuse n in bit n mod 8.
  const uint32_t count = uint32_t(uint8_t(bytes[0])) << 24 | uint32_t(uint8_t(bytes[1])) << 16 |
                         uint32_t(uint8_t(bytes[2])) << 8 | uint32_t(uint8_t(bytes[3]));
  if (bytes.size() < 4 + (count + 7) / 8) {
    if (why) *why = "binary shorter than its fuse count";
    return std::nullopt;
  }
  std::string fuses;
  for (uint32_t n = 0; n < count; ++n) fuses += ((uint8_t(bytes[4 + n / 8]) >> (n % 8)) & 1) ? '1' : '0';
  return fuses;
}

std::optional<int> JedecparseFuseCount(const std::string& jedPath, std::string* why) {
  const ToolRun r = Run("jedecparse", {QString::fromStdString(jedPath)});
  if (why) *why = r.output;
  if (!r.started) return std::nullopt;
  int fuses = -1;
  unsigned calculated = 0, fromFile = 1;
  const size_t d = r.output.find("Device : ");
  if (d != std::string::npos) std::sscanf(r.output.c_str() + d, "Device : %d Fuses", &fuses);
  const size_t c = r.output.find("Checksum calculated: ");
  if (c == std::string::npos ||
      std::sscanf(r.output.c_str() + c, "Checksum calculated: 0x%x,Checksum from file 0x%x", &calculated, &fromFile) != 2 ||
      calculated != fromFile || fuses <= 0)
    return std::nullopt;
  return fuses;
}

}  // namespace testsupport
