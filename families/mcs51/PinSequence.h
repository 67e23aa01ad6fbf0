#pragma once
// Pin sequences as data: what a parallel 8051 window does with the socket
// pins, supplies, ports and waits at power-up, reset, on entering a mode and
// inside a pulse, written as a list of steps the frame plays over the job's
// link. A window's recipe (ParallelTables.h) is made of them, so a window
// whose power-up or pulse differs states its own sequence instead of
// copying code.
//
//   using namespace mcs51::seq;
//   const Sequence pulse = {Put(BusDataOut), Together(4), Low(30), High(30), Wait(OpWait10us, 6)};
//
// Plain C++, no Qt.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace mcs51 {

// Pin numbers that stand for the captured package's pins, and a level that
// stands for the captured row's Vcc.
namespace pin {
inline constexpr int kPackageVcc = -1;  // SocketVccPin
inline constexpr int kPackageVpp = -2;  // SocketVppPin (EA/Vpp)
inline constexpr int kPackageGnd = -3;  // SocketGndPin
inline constexpr int kRowVcc = -1;      // VccLevel: the row's Vcc (device list "vcc=" or 5 V)
}  // namespace pin

enum class StepKind : uint8_t {
  High, Low,           // a: pin
  Toggle,              // a: pin: the level the frame drove it to last, inverted (low when never driven)
  Release, Drive,      // a: pin; stop driving it (to read it) / drive it again
  Bus,                 // a: bus direction mask
  Port,                // a: port, b: value
  Put,                 // a: data command (BusDataOut, BusByteOut), b: Value, c: the constant
  Sample,              // a: sampling command (BusStrobeRead, BusSampleData): one reply byte
  Reply,               // the reply of the samples queued so far, read and thrown away
  Wait,                // a: wait command, b: count
  SpeedWait,           // a: wait command, b + c x (the write-speed item) of them
  VccPin, VppPin, GndPin, ClockPin, Vpp2Pin, Pin18,  // a: socket pin (0: none)
  VccLevel, VppLevel,  // a: millivolts
  AllPins,             // a: level of pins 1 to 40
  Flush,
  WaitReady,           // a: pin, b: limit: the programmer waits until the pin reads ready
  Together,            // a: bytes: the next a queued bytes go in one packet (a short pulse stays short)
  Address,             // the whole address: a
  NextAddress,         // the low address byte + 1
  OverCurrent,         // the over-current check; a fault ends the operation
  Progress,            // a: the progress bar's position
  ProgressRange,       // a: the progress bar's maximum
  Choice,              // a: a choice group of the recipe: plays the sequence of the item the window's radio chose
  AddressInHand,       // the whole address in hand (the byte's address of a program pulse)
  StatusCount,         // a: a status text of the recipe, shown with the number b ("Erase: %d")
  RouteVpp,            // a: socket pin: Vpp onto it (through the Vcc-pin register where the model routes it so)
  PowerDown,           // the chip down as at the end of an operation: Vpp and clock off, every pin low, Vcc off
  StopClock,           // the clock off and XTAL1 driven low: the oscillator stands still
  VccInReset,          // a: Vcc pin: Vcc with the chip held in reset (see seq::VccInReset)
};

// What a Put step puts out.
enum class Value : uint8_t {
  Constant,     // the step's own byte
  Byte,         // the byte in hand (the data byte of a program pulse)
  AddressLow,   // the address in hand, low byte
  AddressHigh,  // ... bits 8 to 15
};

struct Step {
  StepKind kind = StepKind::Flush;
  int a = 0;
  int b = 0;
  int c = 0;
};

using Sequence = std::vector<Step>;

namespace seq {

inline Step High(int pin) { return {StepKind::High, pin}; }
inline Step Low(int pin) { return {StepKind::Low, pin}; }
inline Step Level(int pin, int level) { return {level ? StepKind::High : StepKind::Low, pin}; }
inline Step Toggle(int pin) { return {StepKind::Toggle, pin}; }
inline Step Release(int pin) { return {StepKind::Release, pin}; }
inline Step Drive(int pin) { return {StepKind::Drive, pin}; }
inline Step Bus(int mask) { return {StepKind::Bus, mask}; }
inline Step Port(int port, int value) { return {StepKind::Port, port, value}; }
inline Step Put(int command, Value value = Value::Byte, int constant = 0) {
  return {StepKind::Put, command, int(value), constant};
}
inline Step PutConstant(int command, int byte) { return Put(command, Value::Constant, byte); }
inline Step Sample(int command) { return {StepKind::Sample, command}; }
inline Step DiscardReply() { return {StepKind::Reply}; }
inline Step Wait(int command, int count = 1) { return {StepKind::Wait, command, count}; }
inline Step SpeedWait(int command, int base, int perItem) { return {StepKind::SpeedWait, command, base, perItem}; }
inline Step Vcc(int pin = pin::kPackageVcc) { return {StepKind::VccPin, pin}; }
inline Step Vpp(int pin = pin::kPackageVpp) { return {StepKind::VppPin, pin}; }
inline Step VccOff() { return Vcc(0); }
inline Step VppOff() { return Vpp(0); }
inline Step Gnd(int pin = pin::kPackageGnd) { return {StepKind::GndPin, pin}; }
inline Step Clock(int pin) { return {StepKind::ClockPin, pin}; }
inline Step Vpp2(int pin) { return {StepKind::Vpp2Pin, pin}; }
inline Step Pin18(int pin) { return {StepKind::Pin18, pin}; }
inline Step VccMv(int mV) { return {StepKind::VccLevel, mV}; }
inline Step VppMv(int mV) { return {StepKind::VppLevel, mV}; }
inline Step AllPins(int level) { return {StepKind::AllPins, level}; }
inline Step Flush() { return {StepKind::Flush}; }
inline Step WaitReady(int pin, int limit) { return {StepKind::WaitReady, pin, limit}; }
inline Step Together(int bytes) { return {StepKind::Together, bytes}; }
inline Step Address(int address) { return {StepKind::Address, address}; }
inline Step NextAddress() { return {StepKind::NextAddress}; }
inline Step OverCurrent() { return {StepKind::OverCurrent}; }
inline Step Progress(int value) { return {StepKind::Progress, value}; }
inline Step ProgressRange(int maximum) { return {StepKind::ProgressRange, maximum}; }
inline Step Choose(int group) { return {StepKind::Choice, group}; }
inline Step AddressInHand() { return {StepKind::AddressInHand}; }
inline Step StatusCount(int text, int number) { return {StepKind::StatusCount, text, number}; }
inline Step RouteVpp(int pin = pin::kPackageVpp) { return {StepKind::RouteVpp, pin}; }
// The start of a power cycle: nothing is left high or clocked when Vcc goes.
inline Step PowerDown() { return {StepKind::PowerDown}; }
// The 40-pin 8051's oscillator stopped: the clock off and XTAL1 (pin 19)
// driven low, so that RST may go low without the chip running (the parts
// are static down to 0 Hz; a floating XTAL1 may oscillate on what it picks
// up). Before a reset pulse and wherever Vcc goes.
inline Step StopClock() { return {StepKind::StopClock}; }
// The 40-pin 8051's power-up into reset, as its datasheets order it (Vcc,
// RST high, then the clock): the oscillator stopped (StopClock), the
// chip's outputs released (the data lines P0 and the recipe's RDY/BSY
// pin, so that no driver meets them once the chip enables them), then Vcc
// onto its pin and RST (pin 9) high in one transfer, the current checked
// after it. The clock follows in the recipe, with RST already high.
inline Step VccInReset(int pin = pin::kPackageVcc) { return {StepKind::VccInReset, pin}; }

// Sequences joined in order.
inline Sequence Join(std::initializer_list<Sequence> parts) {
  Sequence all;
  for (const Sequence& s : parts) all.insert(all.end(), s.begin(), s.end());
  return all;
}
// `s` n times.
inline Sequence Repeat(int n, const Sequence& s) {
  Sequence all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), s.begin(), s.end());
  return all;
}
// Pins driven to levels: {{pin, level}, ...}.
inline Sequence Levels(std::initializer_list<std::pair<int, int>> levels) {
  Sequence s;
  for (const auto& [p, l] : levels) s.push_back(Level(p, l));
  return s;
}
// A pin released or driven again, for each pin.
inline Sequence Released(std::initializer_list<int> pins) {
  Sequence s;
  for (int p : pins) s.push_back(Release(p));
  return s;
}

}  // namespace seq

}  // namespace mcs51
