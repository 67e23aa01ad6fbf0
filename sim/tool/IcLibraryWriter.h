#pragma once
// Writes small logic-IC test libraries of our own in the tester's file
// layout (testers/IcLibrary.h), from the datasheet truth tables and pinouts
// of a few 74- and 40-series types: the stand-in tool (marlix-sim) writes
// them for trying the IC tester without the vendor's libraries, and the
// tester tests use them.
//
// Groups are written as the file stores them: group bit j = socket pin
// 9 + j, with the chip at the lower end of the socket (ground on pin 20).
// Pins a vector does not name are driven 1 and expected 1: the tester's 1
// is a weak high, so an empty socket pin, the supply pin and a chip output
// in its high state all read 1.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/tool/NewFile.h"

namespace simtool {

struct IcVector {
  uint8_t flags = 0;
  uint8_t vccHigh = 0, vccLow = 0;  // bytes 1, 2 (the Vcc code in a record's first vector)
  uint32_t drive = 0;               // 24 bits as stored in the file
  uint32_t expect = 0;
};

struct IcTypeRecord {
  int number = 0;     // type number as the file stores it ("00" for 7400 in TTL74.LIB)
  int pinCount = 14;  // selects the Vcc code of the first vector
  std::vector<IcVector> vectors;
};

// File bit of a chip pin for a chip of `pinCount` pins at the lower end of
// the socket.
int FileBitOfChipPin(int pinCount, int chipPin);
// The Vcc code of a package (20h 40h for 14 pins ...); {0, 0} when unknown.
std::pair<uint8_t, uint8_t> VccCodeOf(int pinCount);

// One vector: inputs driven and expected at their level, outputs driven by
// the weak 1 and expected at their level, every other pin 1.
IcVector MakeVector(int pinCount, const std::map<int, int>& inputs, const std::map<int, int>& outputs,
                    uint8_t flags = 0);
// A loop vector repeating the two vectors before it `repeats` times.
IcVector LoopVector(int repeats);

// The record of a type from its truth table: "7400", "7402", "7404", "7408",
// "7432", "7486", "74138", "74157", "74245", "7474", "4001", "4011",
// "4013", "4511". Empty vectors for a type it does not know.
IcTypeRecord TruthTableRecord(std::string_view type);

// The bytes of a library: the records, then the end mark unless `endMark`
// is false. The Vcc code goes into each record's first vector.
std::string IcLibraryBytes(const std::vector<IcTypeRecord>& records, bool endMark = true);

// Our libraries by series: 0 = TTL74.LIB (7400, 7402, 7404, 7408, 7432,
// 7474, 7486, 74138, 74157, 74245), 1 = CMOS40.LIB (4001, 4011, 4013),
// 2 = CMOS45.LIB (4511).
std::vector<IcTypeRecord> OurLibrary(int series);
// Writes OurLibrary(series) into dir under the given file name, unless dir
// has a file of that name (in any case) already; `path` receives the path
// written or kept.
NewFile WriteOurLibrary(const std::string& dir, int series, const std::string& fileName, std::string* path = nullptr);

}  // namespace simtool
