#pragma once
// A test fixture that puts the data buffer into a known state (all 5Ah, so
// a pre-fill or a stray write shows) and gives each test a scratch folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "support/TempDir.h"

class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(DataBuffer, 0x5A, DataBufferSize); }
  static std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
  }
  static std::vector<uint8_t> Slice(size_t from, size_t count) {
    return std::vector<uint8_t>(DataBuffer + from, DataBuffer + from + count);
  }
  static std::string Counting(size_t n) {  // bytes 00 01 02 .. (mod 256)
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + (i >> 8));
    return s;
  }
  testsupport::TempDir dir;
};
