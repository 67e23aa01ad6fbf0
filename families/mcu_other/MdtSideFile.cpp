// The ".MDT" side file.
#include "families/mcu_other/MdtSideFile.h"

#include <algorithm>
#include <span>

namespace mcu_other {

namespace {

// Items of the radio groups the file names (four each).
constexpr int kLastItem = 3;

char Flag(const std::optional<bool>& on) { return on.value_or(false) ? '1' : '0'; }
char Item(const std::optional<int>& item) { return char('0' + std::clamp(item.value_or(-1), -1, kLastItem)); }

}  // namespace

family::SideFileFormat MdtFormat(MdtKind kind) {
  const family::ByteSet item = family::ByteSet::Range('/', '0' + kLastItem);
  std::vector<family::ByteSet> body = family::Repeat(family::Flag(), 3);
  body.push_back(item);
  if (kind == MdtKind::P20xx) body.push_back(item);
  for (int i = 0; i < 4; ++i) body.push_back(family::ByteSet::Any());
  // The characters alone: each length is one window's. The version before
  // put the window's class on a line in front of them.
  return {.extension = kMdtExtension, .mode = family::SideFileMode::Raw,
          .formerOwner = kind == MdtKind::P20xx ? "TMdt20xx" : "TMdt2051x", .body = body};
}

std::string EncodeMdtFile(MdtKind kind, const MdtSideSettings& s) {
  std::string bytes = {Flag(s.sec), Flag(s.wdt), Flag(s.wdt), Item(s.oscillator)};
  if (kind == MdtKind::P20xx) bytes += Item(s.startUp);
  std::string id = s.userId.substr(0, 4);
  id.resize(4, '\0');
  return bytes + id;
}

MdtSideSettings DecodeMdtFile(MdtKind kind, const std::string& body) {
  MdtSideSettings s;
  s.sec = body.at(0) == '1';
  s.wdt = body.at(1) == '1';
  s.oscillator = body.at(3) - '0';
  if (kind == MdtKind::P20xx) s.startUp = body.at(4) - '0';
  return s;
}

std::optional<MdtSideSettings> ReadMdtFile(MdtKind kind, const std::string& dataFile) {
  const auto body = family::ReadOwnSideFile(dataFile, MdtFormat(kind));
  if (!body) return std::nullopt;
  return DecodeMdtFile(kind, std::string(body->begin(), body->end()));
}

std::optional<std::string> SaveMdtFile(MdtKind kind, const std::string& dataFile, const MdtSideSettings& settings) {
  const std::string bytes = EncodeMdtFile(kind, settings);
  return family::SaveSideFile(dataFile, MdtFormat(kind),
                              std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace mcu_other
