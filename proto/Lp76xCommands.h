#pragma once
// The codes of the P87LP76x image "lp76x.bit", which that one window uses
// alone (beside the shared vocabulary of proto/Commands.h). Plain C++: the
// simulator includes this header.
#include <cstdint>

// ---- P87LP76x image ("lp76x.bit") -------------------------------------------
constexpr uint8_t LpStep = 0x2F;            // operand: a step code below, or the byte a step code announced
constexpr uint8_t LpReadByte = 0x30;        // the byte read by the last LpStepRead -> 1 reply byte
// Step codes of LpStep.
constexpr uint8_t LpStepData = 0x02;        // the next operand is the byte to program
constexpr uint8_t LpStepRead = 0x04;        // read the byte at the current address
constexpr uint8_t LpStepNext = 0x06;        // next address
constexpr uint8_t LpStepAddressLow = 0x08;  // the next operand is the address low byte
constexpr uint8_t LpStepAddressHigh = 0x0A; // the next operand is the address high byte
constexpr uint8_t LpStepPulseStart = 0x0C;  // program pulse start
constexpr uint8_t LpStepPulseEnd = 0x0E;    // program pulse end
