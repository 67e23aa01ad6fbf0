// Our own logic-IC test libraries from datasheet truth tables.
#include "sim/tool/IcLibraryWriter.h"

#include <array>
#include <functional>
#include <tuple>

namespace simtool {

namespace {

constexpr int kGroundBit = 11;  // socket pin 20

using Pins = std::map<int, int>;

// ---- Quad and hex gates: every gate goes through its whole truth table,
// each gate on another row in the same vector so that a swapped or bridged
// gate shows.
struct Gate {
  int a, b, y;
};
const std::vector<Gate> kPinout7400 = {{1, 2, 3}, {4, 5, 6}, {9, 10, 8}, {12, 13, 11}};
const std::vector<Gate> kPinout7402 = {{2, 3, 1}, {5, 6, 4}, {8, 9, 10}, {11, 12, 13}};
const std::vector<Gate> kPinout4011 = {{1, 2, 3}, {5, 6, 4}, {8, 9, 10}, {12, 13, 11}};

// Output of rows (A,B) = 00, 01, 10, 11.
using Table = std::array<int, 4>;
constexpr Table kNand = {1, 1, 1, 0}, kNor = {1, 0, 0, 0}, kAnd = {0, 0, 0, 1}, kOr = {0, 1, 1, 1},
                kXor = {0, 1, 1, 0};

std::vector<IcVector> QuadGate(const std::vector<Gate>& pinout, const Table& table) {
  std::vector<IcVector> v;
  for (int r = 0; r < 4; ++r) {
    Pins in, out;
    for (size_t g = 0; g < pinout.size(); ++g) {
      const int row = (r + int(g)) % 4;
      in[pinout[g].a] = row >> 1, in[pinout[g].b] = row & 1;
      out[pinout[g].y] = table[size_t(row)];
    }
    v.push_back(MakeVector(14, in, out));
  }
  return v;
}

std::vector<IcVector> HexInverter() {
  static const int kGates[6][2] = {{1, 2}, {3, 4}, {5, 6}, {9, 8}, {11, 10}, {13, 12}};
  std::vector<IcVector> v;
  for (int r = 0; r < 2; ++r) {
    Pins in, out;
    for (int g = 0; g < 6; ++g) {
      const int a = (r + g) % 2;
      in[kGates[g][0]] = a, out[kGates[g][1]] = !a;
    }
    v.push_back(MakeVector(14, in, out));
  }
  return v;
}

// ---- 74138: A 1, B 2, C 3, G2A# 4, G2B# 5, G1 6, Y7# 7, Y6#..Y0# 9..15.
std::vector<IcVector> Decoder138() {
  static const int kY[8] = {15, 14, 13, 12, 11, 10, 9, 7};
  std::vector<IcVector> v;
  auto row = [&](int g1, int g2a, int g2b, int select) {
    Pins in = {{1, select & 1}, {2, (select >> 1) & 1}, {3, (select >> 2) & 1}, {4, g2a}, {5, g2b}, {6, g1}};
    Pins out;
    const bool enabled = g1 == 1 && g2a == 0 && g2b == 0;
    for (int i = 0; i < 8; ++i) out[kY[i]] = enabled && i == select ? 0 : 1;
    v.push_back(MakeVector(16, in, out));
  };
  for (int s = 0; s < 8; ++s) row(1, 0, 0, s);
  row(0, 0, 0, 3);  // each enable alone switches all outputs high
  row(1, 1, 0, 5);
  row(1, 0, 1, 6);
  return v;
}

// ---- 74157: S 1, (A, B, Y) = (2, 3, 4), (5, 6, 7), (11, 10, 9), (14, 13, 12), G# 15.
std::vector<IcVector> Mux157() {
  static const Gate kSections[4] = {{2, 3, 4}, {5, 6, 7}, {11, 10, 9}, {14, 13, 12}};
  std::vector<IcVector> v;
  auto row = [&](int strobe, int select, int aBits, int bBits) {
    Pins in = {{1, select}, {15, strobe}}, out;
    for (int i = 0; i < 4; ++i) {
      const int a = (aBits >> i) & 1, b = (bBits >> i) & 1;
      in[kSections[i].a] = a, in[kSections[i].b] = b;
      out[kSections[i].y] = strobe ? 0 : (select ? b : a);
    }
    v.push_back(MakeVector(16, in, out));
  };
  row(0, 0, 0b1010, 0b0101);
  row(0, 1, 0b1010, 0b0101);
  row(0, 0, 0b0101, 0b1010);
  row(0, 1, 0b0101, 0b1010);
  row(1, 0, 0b1111, 0b1111);  // strobe high: all outputs low
  row(1, 1, 0b1111, 0b1111);
  return v;
}

// ---- 74245: DIR 1, A1..A8 2..9, B8..B1 11..18, OE# 19.
std::vector<IcVector> Transceiver245() {
  std::vector<IcVector> v;
  auto row = [&](int oe, int dir, int a, int b) {
    Pins in = {{1, dir}, {19, oe}}, out;
    for (int i = 1; i <= 8; ++i) {
      const int aPin = 1 + i, bPin = 19 - i;
      const int av = (a >> (i - 1)) & 1, bv = (b >> (i - 1)) & 1;
      if (oe) {
        in[aPin] = av, in[bPin] = bv;  // isolated: both sides read as driven
      } else if (dir) {
        in[aPin] = av, out[bPin] = av;
      } else {
        in[bPin] = bv, out[aPin] = bv;
      }
    }
    v.push_back(MakeVector(20, in, out));
  };
  row(0, 1, 0x55, 0), row(0, 1, 0xAA, 0), row(0, 1, 0x0F, 0);
  row(0, 0, 0, 0x33), row(0, 0, 0, 0xCC), row(0, 0, 0, 0xF0);
  row(1, 1, 0x0F, 0xF0), row(1, 0, 0x3C, 0xC3);
  return v;
}

// ---- Dual D flip-flops.
struct FlipFlop {
  int d, clock, set, reset, q, qBar;
};

// activeHigh: 4013 (SET, RESET); else 7474 (PRE#, CLR#). Each step gives
// both flip-flops the same set/reset and clock and their own D.
std::vector<IcVector> DualFlipFlop(const FlipFlop (&ff)[2], bool activeHigh, bool withLoop) {
  std::vector<IcVector> v;
  auto level = [&](int active) { return activeHigh ? active : !active; };
  // set, reset: 1 = active. q: expected Q of each; -1 = both outputs high.
  auto step = [&](int set, int reset, int clock, int d1, int d2, int q1, int q2, uint8_t flags = 0) {
    Pins in, out;
    const int d[2] = {d1, d2}, q[2] = {q1, q2};
    for (int k = 0; k < 2; ++k) {
      in[ff[k].set] = level(set), in[ff[k].reset] = level(reset);
      in[ff[k].clock] = clock, in[ff[k].d] = d[k];
      if (flags == 0) {
        out[ff[k].q] = q[k] < 0 ? 1 : q[k];
        out[ff[k].qBar] = q[k] < 0 ? 1 : !q[k];
      }
    }
    v.push_back(MakeVector(14, in, out, flags));
  };
  step(0, 1, 0, 0, 0, 0, 0);    // reset
  step(1, 0, 0, 0, 0, 1, 1);    // set
  step(1, 1, 0, 0, 0, -1, -1);  // both: Q and Q# high
  step(0, 1, 0, 0, 0, 0, 0);    // reset again
  step(0, 0, 0, 1, 0, 0, 0);    // D without a clock edge: held
  step(0, 0, 1, 1, 0, 1, 0);    // rising edge: Q = D
  step(0, 0, 0, 0, 1, 1, 0);    // D changes with the clock low: held
  step(0, 0, 1, 0, 1, 0, 1);    // rising edge
  if (withLoop) {
    // Clock high then low with D1 = 1, D2 = 0, applied without compare; only
    // the loop's repeats bring a rising edge (the clock is high already).
    step(0, 0, 1, 1, 0, 0, 0, 0x80);
    step(0, 0, 0, 1, 0, 0, 0, 0x80);
    v.push_back(LoopVector(2));
    step(0, 0, 0, 0, 1, 1, 0);  // the loop clocked D in; D changes now with the clock low
  }
  return v;
}

// ---- 4511: B 1, C 2, LT# 3, BI# 4, LE 5, D 6, A 7, segments e 9, d 10, c 11,
// b 12, a 13, g 14, f 15 (the datasheet's truth table; the digits whose
// tails differ between makers, 6 and 9, are left out).
std::vector<IcVector> Decoder4511() {
  static const int kSegmentPins[7] = {13, 12, 11, 10, 9, 15, 14};  // a..g
  static const int kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, -1, 0x07, 0x7F, -1};
  std::vector<IcVector> v;
  auto row = [&](int lt, int bi, int code, int segments) {
    Pins in = {{3, lt}, {4, bi}, {5, 0}, {7, code & 1}, {1, (code >> 1) & 1}, {2, (code >> 2) & 1}, {6, (code >> 3) & 1}};
    Pins out;
    for (int i = 0; i < 7; ++i) out[kSegmentPins[i]] = (segments >> i) & 1;
    v.push_back(MakeVector(16, in, out));
  };
  for (int code = 0; code < 10; ++code)
    if (kDigits[code] >= 0) row(1, 1, code, kDigits[code]);
  row(1, 1, 12, 0);    // above 9: blank
  row(0, 1, 1, 0x7F);  // lamp test: every segment
  row(1, 0, 8, 0);     // blanking
  return v;
}

constexpr FlipFlop k7474[2] = {{2, 3, 4, 1, 5, 6}, {12, 11, 10, 13, 9, 8}};
constexpr FlipFlop k4013[2] = {{5, 3, 6, 4, 1, 2}, {9, 11, 8, 10, 13, 12}};

struct TypeTable {
  const char* type;
  int number;
  int pinCount;
  std::function<std::vector<IcVector>()> vectors;
};

const std::vector<TypeTable>& Types() {
  static const std::vector<TypeTable> kTypes = {
      {"7400", 0, 14, [] { return QuadGate(kPinout7400, kNand); }},
      {"7402", 2, 14, [] { return QuadGate(kPinout7402, kNor); }},
      {"7404", 4, 14, [] { return HexInverter(); }},
      {"7408", 8, 14, [] { return QuadGate(kPinout7400, kAnd); }},
      {"7432", 32, 14, [] { return QuadGate(kPinout7400, kOr); }},
      {"7474", 74, 14, [] { return DualFlipFlop(k7474, false, false); }},
      {"7486", 86, 14, [] { return QuadGate(kPinout7400, kXor); }},
      {"74138", 138, 16, [] { return Decoder138(); }},
      {"74157", 157, 16, [] { return Mux157(); }},
      {"74245", 245, 20, [] { return Transceiver245(); }},
      {"4001", 1, 14, [] { return QuadGate(kPinout4011, kNor); }},
      {"4011", 11, 14, [] { return QuadGate(kPinout4011, kNand); }},
      {"4013", 13, 14, [] { return DualFlipFlop(k4013, true, true); }},
      {"4511", 11, 16, [] { return Decoder4511(); }},
  };
  return kTypes;
}

}  // namespace

int FileBitOfChipPin(int pinCount, int chipPin) {
  const int half = pinCount / 2;
  const int socket = chipPin <= half ? 21 - half + chipPin - 1 : 20 + (chipPin - half);
  return socket - 9;
}

std::pair<uint8_t, uint8_t> VccCodeOf(int pinCount) {
  switch (pinCount) {
    case 14: return {0x20, 0x40};
    case 16: return {0x20, 0x80};
    case 20: return {0x22, 0x00};
    case 24: return {0x00, 0x24};
    default: return {0, 0};
  }
}

IcVector MakeVector(int pinCount, const std::map<int, int>& inputs, const std::map<int, int>& outputs,
                    uint8_t flags) {
  IcVector v;
  v.flags = flags;
  v.drive = v.expect = 0xFFFFFFu & ~(1u << kGroundBit);
  for (const auto& [pin, level] : inputs) {
    const uint32_t bit = 1u << FileBitOfChipPin(pinCount, pin);
    v.drive = level ? v.drive | bit : v.drive & ~bit;
    v.expect = level ? v.expect | bit : v.expect & ~bit;
  }
  for (const auto& [pin, level] : outputs) {
    const uint32_t bit = 1u << FileBitOfChipPin(pinCount, pin);
    v.drive |= bit;
    v.expect = level ? v.expect | bit : v.expect & ~bit;
  }
  return v;
}

IcVector LoopVector(int repeats) {
  IcVector v;
  v.flags = 0x40;
  v.drive = uint32_t(repeats & 0xFFFF);  // bytes 4, 5
  return v;
}

IcTypeRecord TruthTableRecord(std::string_view type) {
  for (const TypeTable& t : Types())
    if (type == t.type) return {t.number, t.pinCount, t.vectors()};
  return {};
}

std::string IcLibraryBytes(const std::vector<IcTypeRecord>& records, bool endMark) {
  std::string out;
  for (const IcTypeRecord& r : records) {
    std::string header = std::to_string(r.number);
    if (header.size() < 2) header.insert(0, 2 - header.size(), '0');
    header.resize(5, ' ');
    header.push_back(char(uint8_t(r.vectors.size())));
    header.push_back(' ');
    out += header;
    for (size_t i = 0; i < r.vectors.size(); ++i) {
      IcVector v = r.vectors[i];
      if (i == 0) std::tie(v.vccHigh, v.vccLow) = VccCodeOf(r.pinCount);
      const uint8_t bytes[9] = {v.flags,
                                v.vccHigh,
                                v.vccLow,
                                uint8_t(v.drive >> 16),
                                uint8_t(v.drive >> 8),
                                uint8_t(v.drive),
                                uint8_t(v.expect >> 16),
                                uint8_t(v.expect >> 8),
                                uint8_t(v.expect)};
      out.append(reinterpret_cast<const char*>(bytes), 9);
    }
  }
  if (endMark) out.push_back('E');
  return out;
}

std::vector<IcTypeRecord> OurLibrary(int series) {
  static const char* const kTtl[] = {"7400", "7402", "7404", "7408", "7432",
                                     "7474", "7486", "74138", "74157", "74245"};
  static const char* const kCmos40[] = {"4001", "4011", "4013"};
  static const char* const kCmos45[] = {"4511"};
  std::vector<IcTypeRecord> records;
  if (series == 0)
    for (const char* t : kTtl) records.push_back(TruthTableRecord(t));
  if (series == 1)
    for (const char* t : kCmos40) records.push_back(TruthTableRecord(t));
  if (series == 2)
    for (const char* t : kCmos45) records.push_back(TruthTableRecord(t));
  return records;
}

NewFile WriteOurLibrary(const std::string& dir, int series, const std::string& fileName, std::string* path) {
  return WriteNewFile(dir, fileName, IcLibraryBytes(OurLibrary(series)), path);
}

}  // namespace simtool
