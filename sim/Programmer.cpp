// The simulated programmer's firmware core.
#include "sim/Programmer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "proto/Commands.h"
#include "sim/Format.h"
#include "sim/Names.h"

namespace sim {

namespace {

constexpr const char* kModelNames[] = {"None", "Wux", "Werl", "Xafo", "Yomi", "Zeph",
                                       "Quib", "Drux", "Sarn", "Pelt"};

// Operand bytes of the codes that mean the same under every image; -1 for
// the codes the loaded image defines.
constexpr std::array<int8_t, 256> OpTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  t[OpNop] = 0;
  t[OpSample1] = t[OpSample2] = t[OpSample3] = t[OpSample4] = 0;
  t[OpSendReply] = 0;
  t[OpPinHigh] = t[OpPinLow] = 1;
  t[OpFpgaWrite] = 2;
  t[OpFpgaRead] = 1;
  t[OpImageInfo] = 0;
  t[OpCtlWrite] = 3;
  for (int p = 0; p < kPortCount; ++p) t[OpPortWriteN(p)] = 1;
  t[OpPinRead] = 1;
  t[OpWaitPulse] = t[OpWait10us] = t[OpWait1ms] = t[OpWait10ms] = t[OpWait100ms] = t[OpWaitShort] = 0;
  t[OpReadBlock256] = 0;
  return t;
}
constexpr std::array<int8_t, 256> kOpOperands = OpTable();

// A pin event in the trace, kept out of drivePin: the name it builds would
// otherwise cost every pin event a frame for it.
[[gnu::noinline]] void TracePin(Programmer& p, int pin, int level) {
  p.trace().recordPin(p.clock().nowNs(), pin, level);
}

std::string Hex(uint8_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v);
  return b;
}

}  // namespace

const char* ModelName(Model m) {
  const int i = int(m);
  return i >= 0 && i <= kModelCount ? kModelNames[i] : "None";
}

std::optional<Model> ModelFromName(std::string_view name) {
  for (Model m : kAllModels) {
    if (SameName(ModelName(m), name)) return m;
  }
  return std::nullopt;
}

int SocketPinCount(Model m) {
  return m == Model::Quib || m == Model::Drux || m == Model::Sarn || m == Model::Pelt ? 48 : 40;
}

bool IsNewGeneration(Model m) {
  return m == Model::Yomi || m == Model::Zeph || m == Model::Drux || m == Model::Sarn || m == Model::Pelt;
}

template <class F>
void Programmer::tellDevices(F tell) {
  ++telling_;
  for (size_t i = 0; i < devices_.size(); ++i) tell(*devices_[i]);
  // The devices that left while they were told go now.
  if (--telling_ == 0 && !departed_.empty()) releaseDeparted();
}

void Programmer::releaseDeparted() {
  const auto departed = std::move(departed_);
  departed_.clear();
}

void SocketDevice::pinDriven(Programmer&, int, int) {}
void SocketDevice::suppliesChanged(Programmer&) {}
int SocketDevice::pinLevel(Programmer&, int) { return -1; }

Programmer::Programmer(Model model) : model_(model) {
  pins_.fill(-1);
  held_.fill(0);
  fpgaPresent_ = model != Model::Wux;
  clock_.onSettle([this] {
    tellDevices([this](SocketDevice& d) {
      if (d.hearsInstants()) d.instantOver(*this);
    });
  });
  installBuiltins();
  InstallController(*this);
  // The Wux has no FPGA: its fixed logic stands in the image slot.
  if (model == Model::Wux) image_ = CreateImage(kWuxFixedImage);
}

Programmer::~Programmer() = default;

// ---- Transfers ----------------------------------------------------------------

bool Programmer::transferFails() {
  return faults_.failTransferAfterRises == 0 && faults_.failTransfer > 0 && --faults_.failTransfer == 0;
}

int Programmer::bulkWrite(std::span<const uint8_t> data) {
  if (faults_.unplugged) {
    ++counters_.failedWrites;
    return 0;
  }
  if (faults_.failWrite || transferFails()) {
    ++counters_.failedWrites;
    clock_.advanceNs(timing_.readTimeoutNs);
    return 0;
  }
  const uint64_t start = clock_.nowNs(), limit = timing_.transferLimitNs;
  // Counted as it starts: what the chip does while it runs (a supply's
  // change, a contention) belongs to this transfer.
  ++counters_.writeTransfers;
  counters_.writeBytes += data.size();
  clock_.advanceNs(timing_.perTransferNs);
  size_t at = 0;
  for (; at < data.size(); at += 64) {
    // A packet is taken only as it runs: none once the time-out has passed.
    if (limit != 0 && timing_.failLongTransfers && clock_.nowNs() - start > limit) break;
    lastPacketTakenNs_ = clock_.nowNs();
    ++counters_.packets;
    clock_.advanceNs(timing_.perPacketNs);
    executePacket(data.subspan(at, std::min<size_t>(64, data.size() - at)));
  }
  const uint64_t took = clock_.nowNs() - start;
  counters_.longestTransferNs = std::max(counters_.longestTransferNs, took);
  longestTransferEverNs_ = std::max(longestTransferEverNs_, took);
  if (limit != 0 && took > limit) {
    longTransfers_.push_back("a transfer of " + std::to_string(took / 1000000) + " ms of commands (" +
                             std::to_string(at / 64) + " of its " + std::to_string((data.size() + 63) / 64) +
                             " packets taken): longer than the " + std::to_string(limit / 1000000) +
                             " ms the link waits for it");
    violation(longTransfers_.back());
    if (timing_.failLongTransfers) {
      --counters_.writeTransfers;
      counters_.writeBytes -= data.size();
      ++counters_.failedWrites;
      return 0;
    }
  }
  return int(data.size());
}

int Programmer::bulkRead(std::span<uint8_t> dest) {
  bool fail = faults_.unplugged || faults_.noReply || out_.empty() || dest.empty();
  if (faults_.failNextReads > 0) {
    --faults_.failNextReads;
    fail = true;
  }
  if (transferFails()) fail = true;

  if (fail) {
    ++counters_.failedReads;
    if (!faults_.unplugged) clock_.advanceNs(timing_.readTimeoutNs);
    return 0;
  }
  const size_t n = std::min(dest.size(), out_.size());
  std::copy_n(out_.begin(), n, dest.begin());
  out_.erase(out_.begin(), out_.begin() + std::ptrdiff_t(n));
  ++counters_.readTransfers;
  counters_.readBytes += n;
  clock_.advanceNs(timing_.perTransferNs);
  return int(n);
}

// ---- Decoding -----------------------------------------------------------------

int Programmer::commandLength(uint8_t code) const {
  if (kOpOperands[code] >= 0) return 1 + kOpOperands[code];
  if (image_ && image_->operandCount(code) >= 0) return 1 + image_->operandCount(code);
  return 0;
}

void Programmer::executePacket(std::span<const uint8_t> packet) {
  size_t i = 0;
  while (i < packet.size()) {
    if (dataOwed_ > 0) {  // raw data bytes behind an image command
      const size_t n = std::min<size_t>(size_t(dataOwed_), packet.size() - i);
      dataOwed_ -= int(n);
      if (image_) image_->data(*this, dataCommand_, packet.subspan(i, n));
      i += n;
      continue;
    }
    const uint8_t code = packet[i];
    if (code == OpNop) {  // filler, also a very short pause
      clock_.advanceNs(timing_.perCommandNs);
      ++i;
      continue;
    }
    const int length = commandLength(code);
    if (length == 0) {
      violation("code " + Hex(code) + " at packet offset " + std::to_string(i) + " is not defined under " +
                (image_ ? "image " + image_->name() : std::string("no image")));
      clock_.advanceNs(timing_.perCommandNs);
      ++i;
      continue;
    }
    if (i + size_t(length) > packet.size()) {
      // The firmware reads each packet by itself: a cut command is lost and
      // the next packet is decoded from its first byte.
      violation("command " + Hex(code) + " of " + std::to_string(length) + " bytes straddles a packet at offset " +
                std::to_string(i));
      return;
    }
    Command cmd;
    cmd.code = code;
    cmd.length = length;
    if (length > 1) cmd.a = packet[i + 1];
    if (length > 2) cmd.b = packet[i + 2];
    if (length > 3) cmd.c = packet[i + 3];
    i += size_t(length);
    if (code == OpCtlWrite && cmd.a == CtlFpgaConfigData) {
      // The bytes that follow in this packet are configuration data.
      ++counters_.commands;
      clock_.advanceNs(timing_.perCommandNs);
      const size_t n = std::min<size_t>(kFpgaConfigDataBytes, packet.size() - i);
      if (n < size_t(kFpgaConfigDataBytes))
        violation("configuration data command at packet offset " + std::to_string(i - 4) + " leaves " +
                  std::to_string(n) + " data bytes");
      if (!configuring_) violation("configuration data without a configuration start");
      config_.insert(config_.end(), packet.begin() + std::ptrdiff_t(i), packet.begin() + std::ptrdiff_t(i + n));
      i += n;
      continue;
    }
    execute(cmd);
  }
}

void Programmer::execute(const Command& cmd) {
  ++counters_.commands;
  clock_.advanceNs(timing_.perCommandNs);
  // A configuration ends with the first other command (newer models have no
  // end command).
  if (configuring_ && !config_.empty() && !(cmd.code == OpCtlWrite && cmd.a == CtlFpgaConfigDone))
    finishConfiguration();
  if (kOpOperands[cmd.code] >= 0) {
    executeOp(cmd);
    return;
  }
  if (!image_) return;
  const int owed = image_->execute(*this, cmd);
  if (owed > 0) {
    dataOwed_ = owed;
    dataCommand_ = cmd;
  }
}

void Programmer::executeOp(const Command& cmd) {
  switch (cmd.code) {
    case OpSample1:
    case OpSample2:
    case OpSample3:
    case OpSample4:
      appendReply(image_ ? image_->sample(*this, cmd.code) : uint8_t(0xFF));
      break;
    case OpSendReply: {
      std::array<uint8_t, 64> packet{};
      std::copy_n(reply_.begin(), std::min<size_t>(64, reply_.size()), packet.begin());
      out_.insert(out_.end(), packet.begin(), packet.end());
      replySent_ = true;  // kept: a second OpSendReply sends the same bytes
      break;
    }
    case OpPinHigh:
    case OpPinLow:
      // A released pin only takes the level into its latch; it appears
      // when the pin is driven again.
      if (released(cmd.a)) {
        held_[cmd.a] = int8_t(cmd.code == OpPinHigh ? 1 : 0);
      } else {
        drivePin(cmd.a, cmd.code == OpPinHigh ? 1 : 0);
      }
      break;
    case OpFpgaWrite:
      regs_[cmd.a] = cmd.b;
      // The two line registers of every image: n clears line n, n | 80h sets it.
      if (cmd.a == FpgaLines) lines_[cmd.b & 0x7F] = (cmd.b & 0x80) != 0;
      if (cmd.a == FpgaAuxLines) auxLines_[cmd.b & 0x7F] = (cmd.b & 0x80) != 0;
      if (image_) image_->writeRegister(*this, cmd.a, cmd.b);
      break;
    case OpFpgaRead: {
      std::optional<uint8_t> v = registerReader_ ? registerReader_(*this, cmd.a) : std::nullopt;
      if (!v && image_) v = image_->readRegister(*this, cmd.a);
      appendReply(v ? *v : regs_[cmd.a]);
      break;
    }
    case OpImageInfo: {
      const std::array<uint8_t, 64> info = image_ ? image_->infoBlock(*this) : std::array<uint8_t, 64>{};
      appendReply(info);
      break;
    }
    case OpCtlWrite:
      if (ctl_[cmd.a]) ctl_[cmd.a](*this, cmd.b, cmd.c);
      else violation("controller function " + Hex(cmd.a) + " is unknown");
      break;
    case OpPinRead:
      appendReply(uint8_t(readPin(cmd.a) > 0 ? 1 : 0));
      break;
    case OpWaitPulse: clock_.advanceNs(timing_.waitPulseNs); break;
    case OpWaitShort: clock_.advanceNs(timing_.waitShortNs); break;
    case OpWait10us: clock_.advanceUs(10); break;
    case OpWait1ms: clock_.advanceMs(1); break;
    case OpWait10ms: clock_.advanceMs(10); break;
    case OpWait100ms: clock_.advanceMs(100); break;
    case OpReadBlock256:
      if (image_) {
        image_->readBlock256(*this);
      } else {
        std::array<uint8_t, 256> block;
        block.fill(0xFF);
        sendRawBlock(block);
      }
      break;
    default:
      if (cmd.code >= OpPortWrite && cmd.code < OpPortWrite + kPortCount) {
        const int port = cmd.code - OpPortWrite;
        ports_[size_t(port)] = cmd.a;
        if (image_) image_->writePort(*this, port, cmd.a);
      }
      break;
  }
}

// ---- Replies ------------------------------------------------------------------

void Programmer::appendReply(uint8_t byte) {
  if (replySent_) {  // the first read after a send starts a new reply
    reply_.clear();
    replySent_ = false;
  }
  reply_.push_back(byte);
  if (reply_.size() == 65) violation("more than 64 reply bytes pending");
}

void Programmer::appendReply(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) appendReply(b);
}

void Programmer::sendRawBlock(std::span<const uint8_t> block) {
  const size_t drop = std::min<size_t>(block.size(), size_t(std::max(0, faults_.shortRawBlock)));
  out_.insert(out_.end(), block.begin(), block.end() - std::ptrdiff_t(drop));
}

// ---- Controller -----------------------------------------------------------------

std::string Programmer::identText() const {
  if (!identText_.empty()) return identText_;
  return "kiv" + LowerName(ModelName(model_)) + " ver" + version_ + " ";
}

void Programmer::setCtlHandler(uint8_t fn, CtlHandler handler) { ctl_[fn] = std::move(handler); }

void Programmer::builtinCtl(uint8_t fn, uint8_t a, uint8_t b) {
  if (builtin_[fn]) builtin_[fn](*this, a, b);
}

void Programmer::suppliesChanged() {
  ++supplyGeneration_;
  const uint64_t t = clock_.nowNs();
  trace_.record(t, "vcc_level", 8, supplies_.vccLevel);
  trace_.record(t, "vpp_level", 8, supplies_.vppLevel);
  trace_.record(t, "vcc_pin", 8, supplies_.vccPin);
  trace_.record(t, "vpp_pin", 8, supplies_.vppPin);
  trace_.record(t, "vpp2_pin", 8, supplies_.vpp2Pin);
  trace_.record(t, "gnd_pin", 8, supplies_.gndPin);
  trace_.record(t, "gnd_pin2", 8, supplies_.gndPin2);
  trace_.record(t, "clock_pin", 8, supplies_.clockPin);
  noteSupplyRises();
  checkContention(0);
  // Copy: a device may add or remove devices while it is told.
  const auto devices = devices_;
  for (const auto& d : devices) d->suppliesChanged(*this);
}

int Programmer::effectiveLevel(Supply s) const {
  const Supplies& v = supplies_;
  // The Sarn's Vcc driver carries Vpp to its pin when bit 7 is set.
  const bool vccCarriesVpp = model_ == Model::Sarn && (v.vccPin & 0x80);
  if (s == Supply::Vcc) return (v.vccPin & 0x7F) != 0 && !vccCarriesVpp ? v.vccLevel : 0;
  const bool onPin = (v.vppPin & 0x7F) != 0 || v.vppPinBeside != 0 || v.vpp2Pin != 0 || vccCarriesVpp;
  return onPin ? v.vppLevel : 0;
}

void Programmer::noteSupplyRises() {
  // The contact scan raises the supplies in scan mode through its test
  // load, with no chip powered: not a rise of the chip's supplies.
  // (A programmer without an FPGA has no scan mode: the register write
  // that would set it lands nowhere.)
  const bool scanning = fpgaPresent_ && regs_[FpgaScanMode] == 0xFF;
  // A step after a trip: counted unless it came in the tripping transfer.
  const uint64_t write = counters_.writeTransfers;
  const auto stepTaken = [&] {
    if (tripWrite_ != 0 && write != tripWrite_) ++stepsAfterTrip_;
  };
  bool stepped = false;
  for (Supply s : {Supply::Vpp, Supply::Vcc}) {
    const size_t i = size_t(s);
    const int level = effectiveLevel(s);
    if (level > lastLevel_[i] && !scanning) {
      ++rises_[i];
      riseReported_[i].push_back(0);
      riseOrder_[i].push_back(rises_[0] + rises_[1]);
      stepped = true;
      if (faults_.failReadAfterRises > 0 && --faults_.failReadAfterRises == 0) faults_.failNextReads = 1;
      if (faults_.failTransferAfterRises > 0) --faults_.failTransferAfterRises;
      if (tripAt_[i] != 0 && rises_[i] == tripAt_[i]) {
        tripped_[i] = true;
        if (tripWrite_ == 0) tripWrite_ = write;
        stepped = false;  // the tripping rise itself
      }
      if (s == Supply::Vpp && level >= 100 && faultReported_) ++hvAfterFault_;
    }
    if (level == 0) {
      tripped_[i] = false;
      risesPending_[i] = riseReported_[i].size();  // a trip there would be gone before any reply
    }
    lastLevel_[i] = level;
  }
  // Vpp onto another pin at its level, or the second Vpp on.
  const std::array<int, 2> vppPins = {supplies_.vppPin & 0x7F, supplies_.vpp2Pin};
  if (!scanning && effectiveLevel(Supply::Vpp) > 0)
    for (size_t k = 0; k < 2; ++k)
      if (vppPins[k] != 0 && vppPins[k] != lastVppPins_[k]) stepped = true;
  lastVppPins_ = vppPins;
  if (stepped) stepTaken();
}

int Programmer::supplyOnPin(int pin) const {
  const Supplies& v = supplies_;
  const bool vccCarriesVpp = model_ == Model::Sarn && (v.vccPin & 0x80);
  int level = 0;
  if ((v.vccPin & 0x7F) == pin) level = vccCarriesVpp ? v.vppLevel : v.vccLevel;
  if ((v.vppPin & 0x7F) == pin || v.vppPinBeside == pin || v.vpp2Pin == pin) level = std::max(level, v.vppLevel);
  return level;
}

bool Programmer::pinTestLoad(int pin) const {
  const Supplies& v = supplies_;
  return !IsNewGeneration(model_) && v.vccPin == 0 && v.gndPin == 0 && v.gndPin2 == 0 && (v.vppPin & 0x7F) == pin &&
         v.vppLevel * 100 >= PinTestLoadVppMv;
}

void Programmer::checkContention(int pin) {
  // The scan mode turns the FPGA's pin drivers off.
  const bool scanning = fpgaPresent_ && regs_[FpgaScanMode] == 0xFF;
  const int first = pin == 0 ? 1 : pin, last = pin == 0 ? SocketPinCount(model_) : pin;
  for (int n = first; n <= last; ++n) {
    // The older models' load test holds the pin low against the supply on
    // purpose: that is the load it measures.
    const int level = scanning || pins_[size_t(n)] != 0 || pinTestLoad(n) ? 0 : supplyOnPin(n);
    uint64_t& open = contended_[size_t(n)];
    if (level == 0) {
      if (open != 0) closeContention(open);
      open = 0;
      continue;
    }
    if (open != 0) continue;
    char text[120];
    std::snprintf(text, sizeof text, "a supply (%d.%d V) on socket pin %d while its driver holds it low", level / 10,
                  level % 10, n);
    open = openContention(n, text);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%.6f ms: ", double(clock_.nowNs()) / 1e6);
    violation(stamp + std::string(text));
  }
}

uint64_t Programmer::openContention(int pin, std::string what) {
  return openContention(pin, std::move(what), clock_.nowNs());
}

uint64_t Programmer::openContention(int pin, std::string what, uint64_t startNs) {
  const uint64_t id = nextContention_++;
  openContentions_.push_back({id, pin, std::move(what), std::min(startNs, clock_.nowNs())});
  return id;
}

void Programmer::closeContention(uint64_t id, uint64_t shortestNs) {
  const auto it = std::find_if(openContentions_.begin(), openContentions_.end(),
                               [id](const OpenContention& c) { return c.id == id; });
  if (it == openContentions_.end()) return;
  OpenContention c = std::move(*it);
  openContentions_.erase(it);
  const uint64_t ns = clock_.nowNs() - c.startNs;
  if (ns < shortestNs) return;  // over before it counted
  Kept& kept = keptContentions_[std::to_string(c.pin) + " " + c.what];
  if (kept.count >= kContentionsKept) {
    Contention& last = contentionLog_[kept.last];
    ++last.more;
    last.longestNs = std::max(last.longestNs, ns);
    return;
  }
  ++kept.count;
  kept.last = contentionLog_.size();
  contentionLog_.push_back({c.pin, std::move(c.what), c.startNs, ns, 0, ns});
}


std::vector<std::string> Programmer::contentions() const {
  settleInstant();
  std::vector<std::string> texts;
  for (const Contention& c : contentionLog_) {
    std::string t = StampText(c.startNs) + c.what + ", for " + SpanText(c.durationNs);
    if (c.more > 0) t += "; " + std::to_string(c.more) + " more, the longest for " + SpanText(c.longestNs);
    texts.push_back(std::move(t));
  }
  for (const OpenContention& c : openContentions_) texts.push_back(StampText(c.startNs) + c.what + ", still on");
  return texts;
}

std::string Programmer::stepAt(uint64_t ns) const {
  std::string name;
  for (const Step& s : steps_) {
    if (s.startNs > ns) break;
    name = s.name;
  }
  return name;
}

void Programmer::clearContentions() {
  settleInstant();
  contentionLog_.clear();
  keptContentions_.clear();
  for (OpenContention& c : openContentions_) c.startNs = clock_.nowNs();
}

void Programmer::resetSupplyRises() {
  rises_ = {};
  tripped_ = {};
  faultReported_ = false;
  hvAfterFault_ = 0;
  stepsAfterTrip_ = 0;
  tripWrite_ = 0;
  lastVppPins_ = {supplies_.vppPin & 0x7F, supplies_.vpp2Pin};
  statusReplies_ = 0;
  riseReported_ = {};
  riseOrder_ = {};
  risesPending_ = {};
  lastLevel_ = {effectiveLevel(Supply::Vpp), effectiveLevel(Supply::Vcc)};
}

void Programmer::appendStatus(bool vppOk, bool vccOk) {
  if (!vppOk || !vccOk) faultReported_ = true;
  ++statusReplies_;
  for (size_t i = 0; i < 2; ++i) {
    for (size_t r = risesPending_[i]; r < riseReported_[i].size(); ++r) riseReported_[i][r] = statusReplies_;
    risesPending_[i] = riseReported_[i].size();
  }
  if (IsNewGeneration(model_)) {
    appendReply(uint8_t(vppOk ? 1 : 0));
    appendReply(uint8_t(vccOk ? 1 : 0));
    return;
  }
  const uint8_t ok = vppOk && vccOk ? 1 : 0;
  appendReply(ok);
  appendReply(ok);
}

void Programmer::installBuiltins() {
  auto set = [this](uint8_t fn, CtlHandler h) { builtin_[fn] = h; };
  auto supply = [this](int Supplies::*field) {
    return [field](Programmer& p, uint8_t a, uint8_t) {
      p.supplies_.*field = a;
      p.suppliesChanged();
    };
  };
  set(CtlIdentify, [](Programmer& p, uint8_t, uint8_t) {
    // The next reply is the identification text.
    std::array<uint8_t, 64> text{};
    const std::string id = p.identText();
    std::copy_n(id.begin(), std::min<size_t>(64, id.size()), text.begin());
    p.reply_.clear();
    p.replySent_ = false;
    p.appendReply(text);
  });
  set(CtlVppLevel, supply(&Supplies::vppLevel));
  set(CtlVccLevel, supply(&Supplies::vccLevel));
  set(CtlVppPin, [](Programmer& p, uint8_t a, uint8_t) {
    // From the Sarn on a value with bit 7 puts Vpp on that pin beside the
    // one selected; a value without it selects one pin alone.
    if ((a & 0x80) && p.model_ >= Model::Sarn) {
      p.supplies_.vppPinBeside = a & 0x7F;
    } else {
      p.supplies_.vppPin = a;
      p.supplies_.vppPinBeside = 0;
    }
    p.suppliesChanged();
  });
  set(CtlVccPin, supply(&Supplies::vccPin));
  set(CtlVpp2Pin, supply(&Supplies::vpp2Pin));
  set(CtlClockPin, supply(&Supplies::clockPin));
  set(CtlPin18, supply(&Supplies::pin18));
  set(CtlGndPin, [](Programmer& p, uint8_t a, uint8_t) {
    if ((a & 0x80) && p.model_ >= Model::Drux) {
      p.supplies_.gndPin2 = a & 0x7F;  // a second ground pin
    } else {
      p.supplies_.gndPin = a;
      if (a == 0) p.supplies_.gndPin2 = 0;
    }
    p.suppliesChanged();
  });
  set(CtlBusDirection, [](Programmer& p, uint8_t a, uint8_t) {
    p.supplies_.busDirection = a;
    if (p.image_) p.image_->busDirectionChanged(p);
  });
  set(CtlPinRelease, [](Programmer& p, uint8_t a, uint8_t) {
    if (a >= 1 && a <= kMaxPins) p.released_[a] = true;
    p.drivePin(a, -1);
  });
  set(CtlPinDrive, [](Programmer& p, uint8_t a, uint8_t) {
    if (a < 1 || a > kMaxPins) return;
    p.released_[a] = false;
    p.drivePin(a, p.held_[a]);
  });
  set(CtlWaitPin, [](Programmer& p, uint8_t pin, uint8_t limit) {
    // Waits in 1 ms steps, at most `limit` of them, for the pin to read high.
    for (int i = 0; i < limit && p.readPin(pin) != 1; ++i) p.clock_.advanceMs(1);
  });
  set(CtlStatus, [](Programmer& p, uint8_t, uint8_t) {
    p.appendStatus(p.withinLimit(Supply::Vpp), p.withinLimit(Supply::Vcc));
  });
  set(CtlFpgaConfigStart, [](Programmer& p, uint8_t, uint8_t) {
    p.configuring_ = true;
    p.config_.clear();
    if (IsNewGeneration(p.model_)) p.appendReply(uint8_t(p.fpgaPresent_ ? 1 : 0));
  });
  set(CtlFpgaConfigData, [](Programmer&, uint8_t, uint8_t) {});  // data taken while decoding
  set(CtlFpgaConfigDone, [](Programmer& p, uint8_t, uint8_t) {
    const bool ok = p.fpgaPresent_ && p.configuring_ && !p.config_.empty();
    if (p.configuring_) p.finishConfiguration();
    if (!IsNewGeneration(p.model_)) p.appendReply(uint8_t(ok ? 1 : 0));
  });
  set(CtlPowerEnable, [](Programmer& p, uint8_t a, uint8_t) { p.supplies_.powerEnabled = a != 0; });
  set(CtlBoardCheck, [](Programmer&, uint8_t, uint8_t) {});  // board signature: the self-test model answers
  set(CtlTestLoad, [](Programmer& p, uint8_t a, uint8_t) { p.supplies_.testLoad = a != 0; });
  // What an undriven pin reads changes with the pull: models that keep
  // their pins' levels until the supplies change read them again.
  set(CtlPullUp, [](Programmer& p, uint8_t a, uint8_t) {
    p.supplies_.pullUp = a != 0;
    ++p.supplyGeneration_;
  });
  ctl_ = builtin_;
}

void Programmer::finishConfiguration() {
  configuring_ = false;
  if (!fpgaPresent_) return;
  if (identify_) loadImage(identify_(config_));
}

// ---- Pins -------------------------------------------------------------------------

void Programmer::drivePin(int pin, int level) {
  // Numbers beyond the socket (the pseudo pin 100 some set-ups send on
  // older models) drive nothing.
  if (pin < 1 || pin > SocketPinCount(model_)) return;
  // The levels an image puts on its pins as it comes up pass the pin
  // drivers as a pin command does: a released pin (its driver off) only
  // takes the level into its latch; so does a pin whose driver let go for
  // the supply now on it (A9 under 12 V while the image puts out an
  // address, the Vcc pin among its port lines). Otherwise, once up, the
  // image drives the lines of its protocol itself, released or not (the
  // ICSP clock and data of a window that released every pin at its set-up).
  if (level >= 0 && released(pin) && (imageLoading_ || supplyOnPin(pin) > 0)) {
    held_[size_t(pin)] = int8_t(level);
    return;
  }
  pins_[size_t(pin)] = int8_t(level);
  if (level >= 0) {
    drivenPins_ |= uint64_t(1) << pin;
  } else {
    drivenPins_ &= ~(uint64_t(1) << pin);
  }
  if (level >= 0) held_[size_t(pin)] = int8_t(level);
  // A low driver fights only a supply on its pin (checkContention builds
  // its texts in a frame every pin event would pay for).
  if (contended_[size_t(pin)] != 0 || (level == 0 && supplyOnPin(pin) > 0)) checkContention(pin);
  if (trace_.enabled()) TracePin(*this, pin, level);
  tellDevices([this, pin, level](SocketDevice& d) { d.pinDriven(*this, pin, level); });
}

int Programmer::readPin(int pin) {
  if (pin < 1 || pin > kMaxPins) return 0;
  for (auto it = devices_.rbegin(); it != devices_.rend(); ++it) {
    const int l = (*it)->pinLevel(*this, pin);
    if (l >= 0) return l;
  }
  // Supply and ground drivers, the image's pin drivers, the pull.
  return ResolvePinLevel(*this, pin);
}

// ---- FPGA, socket, strict mode ------------------------------------------------------

void Programmer::loadImage(const std::string& fileName) {
  setImage(CreateImage(fileName));
}

void Programmer::setImage(std::unique_ptr<ImageModel> image) {
  image_ = std::move(image);
  dataOwed_ = 0;
  lines_.fill(false);
  auxLines_.fill(false);
  auxLines_[6] = true;  // the Quib's ground switch of pin 24 is open after loading
  // A fresh configuration starts with its registers cleared, scan mode
  // off for every image: the scan mode the connection's safe state left on
  // under the first image is gone.
  regs_[FpgaScanMode] = 0;
  if (image_) {
    imageLoading_ = true;
    image_->loaded(*this);
    imageLoading_ = false;
  }
}

void Programmer::addDevice(std::shared_ptr<SocketDevice> device) {
  if (!device) return;
  devices_.push_back(device);
  device->suppliesChanged(*this);
}

void Programmer::removeDevice(const SocketDevice* device) {
  const auto leaving = std::find_if(devices_.begin(), devices_.end(),
                                    [&](const std::shared_ptr<SocketDevice>& d) { return d.get() == device; });
  if (leaving == devices_.end()) return;
  settleInstant();
  const std::shared_ptr<SocketDevice> d = *leaving;
  devices_.erase(leaving);
  d->leaving(*this);
  if (telling_ > 0) departed_.push_back(d);
}

void Programmer::seat(std::shared_ptr<SocketDevice> device) {
  unseat();
  addDevice(std::move(device));
}

void Programmer::unseat() {
  const auto devices = std::move(devices_);
  devices_.clear();
  for (const auto& d : devices) d->leaving(*this);
  if (telling_ > 0) departed_.insert(departed_.end(), devices.begin(), devices.end());
}

void Programmer::violation(const std::string& text) {
  if (strict_) violations_.push_back(text);
}

}  // namespace sim
