#pragma once
// The output enables of a 22V10 running its design (outside edit mode,
// powered), from the public JEDEC map the 22V10 parts share: each of the
// ten output macrocells (pin 23 down to pin 14) is enabled by its own
// product term, the first of its group (terms 1, 10, 21, 34, 49, 66, 83, 98,
// 111, 122 of 132; term 0 is the asynchronous reset, 131 the synchronous
// preset). Bit b of programming row r is fuse r + 44 b: term b, input
// column r; the 44 columns are 22 pairs of an input and its complement. A
// term counts as enabling unless it holds an input and its complement
// (it can never be true); an erased chip's terms have no input and are
// true. Plain C++, no Qt.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

inline void Pld22V10EnabledOutputs(const std::vector<uint8_t>& fuses, ChipModel::PinSet& out) {
  constexpr std::array<int, 10> kEnableTerm = {1, 10, 21, 34, 49, 66, 83, 98, 111, 122};
  constexpr int kColumns = 44;
  for (size_t n = 0; n < kEnableTerm.size(); ++n) {
    const int t = kEnableTerm[n];
    bool canBeTrue = true;
    for (int r = 0; r + 1 < kColumns && canBeTrue; r += 2)
      if (fuses.at(size_t(r + kColumns * t)) == 0 && fuses.at(size_t(r + 1 + kColumns * t)) == 0) canBeTrue = false;
    if (canBeTrue) out.set(23 - n);
  }
}

}  // namespace sim
