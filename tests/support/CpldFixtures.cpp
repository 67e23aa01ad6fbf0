// Fuse maps and files of our own for the CPLD windows; see CpldFixtures.h.
#include "support/CpldFixtures.h"

#include <utility>

#include <cstdio>
#include <sstream>

namespace testsupport {

namespace {

unsigned Next(unsigned& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// The standard JEDEC fuse checksum of '0'/'1' characters.
unsigned FuseChecksum(const std::string& fuses) {
  unsigned sum = 0;
  for (size_t i = 0; i < fuses.size(); i += 8) {
    unsigned byte = 0;
    for (size_t j = 0; j < 8 && i + j < fuses.size(); ++j)
      if (fuses[i + j] == '1') byte |= 1u << j;
    sum += byte;
  }
  return sum & 0xFFFF;
}

// STX, a note, QF, F0, the lines, C, ETX.
JedecFile Frame(const std::string& note, const std::vector<std::string>& lines, const std::string& fuses) {
  JedecFile f;
  f.fuses = int(fuses.size());
  f.fuseLines = lines;
  std::ostringstream out;
  out << '\x02' << "N " << note << "*\n";
  out << "QF" << fuses.size() << "*\nF0*\n";
  for (const std::string& l : lines) out << l << "\n";
  char c[16];
  std::snprintf(c, sizeof c, "C%04X*\n", FuseChecksum(fuses));
  out << c << '\x03' << "0000";
  f.text = out.str();
  return f;
}

std::string Bits(uint8_t v, int width) {
  std::string s;
  for (int b = 0; b < width; ++b) s += ((v >> b) & 1) ? '1' : '0';
  return s;
}

}  // namespace

Xc95Image ErasedXc95Image(bool xl, int fbs) {
  Xc95Image img;
  img.xl = xl;
  img.fbs = fbs;
  img.rows = xl ? 108 : 72;
  img.cells.resize(size_t(fbs * img.rows * 15));
  for (int f = 0; f < fbs; ++f)
    for (int r = 0; r < img.rows; ++r)
      for (int c = 0; c < 15; ++c) img.at(f, r, c) = xl ? 0 : uint8_t((1u << Xc95Image::ColumnBits(c)) - 1);
  return img;
}

Xc95Image MakeXc95Image(bool xl, int fbs, unsigned seed) {
  Xc95Image img = ErasedXc95Image(xl, fbs);
  unsigned x = 0x9E3779B9u ^ seed * 2654435761u;
  for (int f = 0; f < fbs; ++f)
    for (int r = 0; r < img.rows; ++r)
      for (int c = 0; c < 15; ++c) img.at(f, r, c) = uint8_t(Next(x) & ((1u << Xc95Image::ColumnBits(c)) - 1));
  // The last cell of the last row with every bit programmed, the first cell too.
  img.at(fbs - 1, img.rows - 1, 8) = xl ? 0xFF : 0x00;
  img.at(0, 0, 0) = xl ? 0xFF : 0x00;
  // The protect fuses unprogrammed: the image is a design, not a protected
  // part (XL: in every FB row 11 columns 0 and 3; 5 V: in every FB row 11
  // column 3 and row 68 columns 0 and 3).
  if (xl) {
    for (int f = 0; f < fbs; ++f)
      for (int c : {0, 3}) img.at(f, 11, c) &= uint8_t(~0x40);
  } else {
    for (int f = 0; f < fbs; ++f)
      for (const auto& [r, c] : {std::pair{11, 3}, std::pair{68, 3}, std::pair{68, 0}}) img.at(f, r, c) |= 0x40;
  }
  return img;
}

std::vector<std::array<int, 3>> Xc9536TableOrder(int fbs) {
  std::vector<std::array<int, 3>> order;
  for (int f = 0; f < fbs; ++f)
    for (int r = 0; r < 72; ++r)
      for (int c = 0; c < 15; ++c) order.push_back({f, r, c});
  return order;
}

std::string Xc9536Svf(int fbs) {
  std::ostringstream out;
  out << "// Test fixture of our own: ISP vectors of a 9536-like part\n"
         "TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\n"
         "SIR 8 TDI (e8);\nSDR 6 TDI (05);\n"
         "// fpgm: one scan per address, the strobe on the last column\n"
         "SIR 8 TDI (ea);\n";
  bool first = true;
  for (const auto& [f, r, c] : Xc9536TableOrder(fbs)) {
    const uint32_t address = uint32_t(f) << 13 | uint32_t(r) << 5 | uint32_t(c / 5) << 3 | uint32_t(c % 5);
    const uint32_t value = address << 10 | 0xFFu << 2 | (c == 14 ? 3u : 1u);
    char line[64];
    std::snprintf(line, sizeof line, "SDR 27 TDI (%08x) SMASK (07ffffff);\n", value);
    if (!first) out << "RUNTEST 1000 TCK;\n";
    out << line;
    first = false;
  }
  out << "RUNTEST 1000 TCK;\nSIR 8 TDI (f0);\nRUNTEST 100 TCK;\n";
  return out.str();
}

JedecFile Xc95XlJedec(const Xc95Image& image) {
  std::vector<std::string> lines;
  std::string fuses;
  for (int r = 0; r < image.rows; ++r) {
    for (int c = 0; c < 15; ++c) {
      char head[16];
      std::snprintf(head, sizeof head, "L%07zu ", fuses.size());
      std::string line = head;
      for (int f = 0; f < image.fbs; ++f) {
        const std::string g = Bits(image.at(f, r, c), Xc95Image::ColumnBits(c));
        line += (f ? " " : "") + g;
        fuses += g;
      }
      lines.push_back(line + "*");
    }
  }
  return Frame("XC9500XL layout, our own test pattern", lines, fuses);
}

JedecFile Xc95FiveVoltJedec(const Xc95Image& image, const std::vector<std::array<int, 3>>& order) {
  std::vector<std::string> lines;
  std::string fuses;
  for (const auto& [f, r, c] : order) {
    char head[16];
    std::snprintf(head, sizeof head, "L%07zu ", fuses.size());
    const std::string g = Bits(image.at(f, r, c), Xc95Image::ColumnBits(c));
    lines.push_back(head + g + "*");
    fuses += g;
  }
  return Frame("XC9500 address-table layout, our own test pattern", lines, fuses);
}

std::vector<std::vector<uint8_t>> MakeRowFuses(unsigned seed) {
  unsigned x = 0x85EBCA6Bu ^ seed * 2654435761u;
  std::vector<std::vector<uint8_t>> rows(80, std::vector<uint8_t>(378, 1));
  for (auto& row : rows)
    for (int j = 0; j < 374; ++j) row[size_t(j)] = uint8_t(Next(x) % 3 != 0);
  for (auto& row : rows)
    for (int j = 374; j < 378; ++j) row[size_t(j)] = 0;
  rows[0][0] = 0;
  rows[79][373] = 0;
  return rows;
}

JedecFile RowJedec(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<std::string> lines;
  std::string fuses;
  for (int j = 0; j < 378; ++j) {
    char head[16];
    std::snprintf(head, sizeof head, "L%06d ", 80 * j);
    std::string line = head;
    for (const auto& row : rows) {
      line += row[size_t(j)] ? '1' : '0';
      fuses += row[size_t(j)] ? '1' : '0';
    }
    lines.push_back(line + "*");
  }
  return Frame("80 rows of 378 fuses, our own test pattern", lines, fuses);
}

}  // namespace testsupport
