// The IEEE 1149.1 test access port model; see Tap.h.
#include "sim/Tap.h"

#include <cstdio>
#include <stdexcept>

namespace sim {

TapState NextTapState(TapState s, bool tms) {
  using S = TapState;
  switch (s) {
    case S::TestLogicReset: return tms ? S::TestLogicReset : S::RunTestIdle;
    case S::RunTestIdle: return tms ? S::SelectDrScan : S::RunTestIdle;
    case S::SelectDrScan: return tms ? S::SelectIrScan : S::CaptureDr;
    case S::CaptureDr: return tms ? S::Exit1Dr : S::ShiftDr;
    case S::ShiftDr: return tms ? S::Exit1Dr : S::ShiftDr;
    case S::Exit1Dr: return tms ? S::UpdateDr : S::PauseDr;
    case S::PauseDr: return tms ? S::Exit2Dr : S::PauseDr;
    case S::Exit2Dr: return tms ? S::UpdateDr : S::ShiftDr;
    case S::UpdateDr: return tms ? S::SelectDrScan : S::RunTestIdle;
    case S::SelectIrScan: return tms ? S::TestLogicReset : S::CaptureIr;
    case S::CaptureIr: return tms ? S::Exit1Ir : S::ShiftIr;
    case S::ShiftIr: return tms ? S::Exit1Ir : S::ShiftIr;
    case S::Exit1Ir: return tms ? S::UpdateIr : S::PauseIr;
    case S::PauseIr: return tms ? S::Exit2Ir : S::PauseIr;
    case S::Exit2Ir: return tms ? S::UpdateIr : S::ShiftIr;
    case S::UpdateIr: return tms ? S::SelectDrScan : S::RunTestIdle;
  }
  return S::TestLogicReset;
}

const char* TapStateName(TapState s) {
  static const char* const kNames[kTapStateCount] = {
      "Test-Logic-Reset", "Run-Test/Idle", "Select-DR-Scan", "Capture-DR", "Shift-DR", "Exit1-DR",
      "Pause-DR",         "Exit2-DR",      "Update-DR",      "Select-IR-Scan", "Capture-IR", "Shift-IR",
      "Exit1-IR",         "Pause-IR",      "Exit2-IR",       "Update-IR"};
  return kNames[int(s)];
}

std::vector<uint8_t> PackTapBits(const TapBits& bits) {
  std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) bytes[i / 8] |= uint8_t(1u << (i % 8));
  return bytes;
}

TapBits UnpackTapBits(const std::vector<uint8_t>& bytes, int length) {
  TapBits bits(size_t(std::max(length, 0)), 0);
  for (size_t i = 0; i < bits.size() && i / 8 < bytes.size(); ++i) bits[i] = (bytes[i / 8] >> (i % 8)) & 1;
  return bits;
}

TapBits TapBitsOf(uint64_t value, int length) {
  TapBits bits(size_t(std::max(length, 0)), 0);
  for (size_t i = 0; i < bits.size() && i < 64; ++i) bits[i] = (value >> i) & 1;
  return bits;
}

std::string FormatTapUpdate(const TapUpdate& u) {
  std::string hex;
  const int digits = (u.length + 3) / 4;
  for (int d = digits - 1; d >= 0; --d) {
    const int byte = d / 2;
    const int nibble = byte < int(u.value.size()) ? (u.value[size_t(byte)] >> (4 * (d % 2))) & 0xF : 0;
    hex += "0123456789abcdef"[nibble];
  }
  return std::string(u.ir ? "IR " : "DR ") + std::to_string(u.length) + " " + hex;
}

// ---- One device ------------------------------------------------------------------

TapDevice::TapDevice(TapConfig config) : config_(std::move(config)) {
  if (config_.irLength < 2 || config_.irLength > 32) throw std::invalid_argument("TAP instruction length 2..32");
  enterTestLogicReset();
}

void TapDevice::enterTestLogicReset() {
  state_ = TapState::TestLogicReset;
  const uint32_t ones = config_.irLength >= 32 ? 0xFFFFFFFFu : (1u << config_.irLength) - 1;
  instruction_ = config_.idcode ? config_.idcodeInstruction : ones;
  if (observer_) observer_->tapReset();
}

void TapDevice::reset() { enterTestLogicReset(); }

std::optional<TapRegister> TapDevice::selected() const {
  const uint32_t ones = config_.irLength >= 32 ? 0xFFFFFFFFu : (1u << config_.irLength) - 1;
  if (instruction_ != ones && hook_) {
    if (auto r = hook_(instruction_)) return r;
  }
  if (config_.idcode && instruction_ == config_.idcodeInstruction) {
    const uint32_t id = *config_.idcode;
    return TapRegister{32, [id] { return TapBitsOf(id, 32); }, {}};
  }
  return std::nullopt;  // BYPASS
}

void TapDevice::capture(bool ir) {
  scanIn_.clear();
  if (observer_) observer_->tapCaptured(ir);
  if (ir) {
    uint32_t status = config_.irStatus;
    if (observer_) status = observer_->tapIrStatus().value_or(status);
    shift_ = TapBitsOf((uint64_t(status) << 2) | 1u, config_.irLength);
    return;
  }
  if (auto r = selected()) {
    shift_ = r->capture ? r->capture() : TapBits{};
    shift_.resize(size_t(std::max(r->length, 1)), 0);
  } else {
    shift_ = TapBits{0};  // BYPASS captures 0
  }
}

void TapDevice::update(bool ir) {
  updates_.push_back({ir, int(scanIn_.size()), PackTapBits(scanIn_)});
  if (ir) {
    instruction_ = 0;
    for (size_t i = 0; i < shift_.size() && i < 32; ++i) instruction_ |= uint32_t(shift_[i]) << i;
    if (observer_) observer_->tapInstruction(instruction_);
    return;
  }
  if (auto r = selected(); r && r->update) r->update(shift_);
}

int TapDevice::tdo() const {
  if ((state_ == TapState::ShiftDr || state_ == TapState::ShiftIr) && !shift_.empty()) return shift_[0];
  return 1;
}

void TapDevice::clock(bool tms, bool tdi) {
  ++clocks_;
  switch (state_) {
    case TapState::CaptureIr: capture(true); break;
    case TapState::CaptureDr: capture(false); break;
    case TapState::ShiftIr:
    case TapState::ShiftDr:
      if (!shift_.empty()) {
        shift_.erase(shift_.begin());
        shift_.push_back(tdi ? 1 : 0);
      }
      scanIn_.push_back(tdi ? 1 : 0);
      break;
    default:
      break;
  }
  state_ = NextTapState(state_, tms);
  if (state_ == TapState::UpdateIr) update(true);
  if (state_ == TapState::UpdateDr) update(false);
  if (state_ == TapState::TestLogicReset) enterTestLogicReset();
}

// ---- The chain -----------------------------------------------------------------

TapChain::TapChain(std::vector<TapConfig> devices) {
  for (TapConfig& c : devices) add(std::move(c));
}

TapDevice& TapChain::add(TapConfig config) {
  devices_.push_back(std::make_unique<TapDevice>(std::move(config)));
  return *devices_.back();
}

int TapChain::tdo() const {
  if (noChain || devices_.empty()) return 1;
  if (stuckTdo) return *stuckTdo ? 1 : 0;
  return devices_.back()->tdo();
}

int TapChain::clock(bool tms, bool tdi) {
  const int out = tdo();
  std::vector<int> in(devices_.size());
  for (size_t i = 0; i < devices_.size(); ++i) in[i] = i == 0 ? int(tdi) : devices_[i - 1]->tdo();
  for (size_t i = 0; i < devices_.size(); ++i) {
    const size_t before = devices_[i]->updates().size();
    devices_[i]->clock(tms, in[i] != 0);
    for (size_t k = before; k < devices_[i]->updates().size(); ++k) order_.push_back({int(i), int(k)});
  }
  return out;
}

void TapChain::reset() {
  for (auto& d : devices_) d->reset();
}

std::vector<std::string> TapChain::updateLog() const {
  std::vector<std::string> lines;
  for (const auto& [d, k] : order_) {
    std::string line = FormatTapUpdate(devices_[size_t(d)]->updates()[size_t(k)]);
    if (devices_.size() > 1) line = std::string("d").append(std::to_string(d)).append(" ").append(line);
    lines.push_back(std::move(line));
  }
  return lines;
}

void TapChain::clearUpdates() {
  for (auto& d : devices_) d->clearUpdates();
  order_.clear();
}

TapConfig Xc9536xlTap() {
  TapConfig c;
  c.part = "XC9536XL";
  c.irLength = 8;
  c.idcode = 0x09602093u;
  c.idcodeInstruction = 0xFE;
  c.irStatus = 0;  // captured "000xxx01": the status bits 2..4 clear
  return c;
}

std::shared_ptr<TapChain> MakeXc9536xlChain() { return std::make_shared<TapChain>(std::vector<TapConfig>{Xc9536xlTap()}); }

}  // namespace sim
