// The catalogue of chip models by part name.
#include "sim/ChipCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "sim/Names.h"
#include "sim/SimTexts.h"
#include "sim/SocketBoard.h"

namespace sim {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const ChipEntry>> byPart;  // part name, upper case
  std::map<std::string, std::string> aliases;                     // alias -> part
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

SocketBoard* BoardOf(Programmer& p) {
  for (const auto& d : p.devices())
    if (auto* board = dynamic_cast<SocketBoard*>(d.get())) return board;
  return nullptr;
}

SeatedChip Refuse(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return {};
}

}  // namespace

const char* ChipFamilyName(ChipFamily family) {
  switch (family) {
    case ChipFamily::Eprom: return "EPROM";
    case ChipFamily::JedecFlash: return "JEDEC flash";
    case ChipFamily::Mcs51: return "AT89C5x";
    case ChipFamily::Avr: return "AT90S";
    case ChipFamily::AvrPage: return "ATmega";
    case ChipFamily::MidrangePic: return "PIC16";
    case ChipFamily::BaselinePic: return "PIC12";
    case ChipFamily::DsPic30: return "dsPIC30F";
    case ChipFamily::Pic17: return "PIC17";
    case ChipFamily::Pic18: return "PIC18";
    case ChipFamily::Gal: return "GAL";
    case ChipFamily::Logic: return "logic";
    case ChipFamily::Sonix: return "Sonix";
    case ChipFamily::S3f: return "S3F";
    case ChipFamily::Hc908: return "68HC908";
    case ChipFamily::Cpld: return "CPLD";
    case ChipFamily::Em78: return "EM78P";
    case ChipFamily::Mdt: return "MDT";
    case ChipFamily::MdtIsp: return "MDT10P";
    case ChipFamily::PageFlash: return "page-write flash";
    case ChipFamily::PageEeprom: return "page-write EEPROM";
    case ChipFamily::PackageFlash: return "package flash";
    case ChipFamily::FirmwareHub: return "firmware hub";
    case ChipFamily::SerialMemory: return "serial memory";
    case ChipFamily::Pld22V10: return "22V10";
    case ChipFamily::Ami22cv10: return "22CV10";
    case ChipFamily::Sram: return "static RAM";
    case ChipFamily::HoltekOtp: return "Holtek OTP";
    case ChipFamily::Cr80p: return "CR80P";
    case ChipFamily::SonixOtp: return "Sonix OTP";
    case ChipFamily::Sst89: return "SST89";
    case ChipFamily::Mcs51Ldrom: return "APROM/LDROM 8051";
  }
  return "";
}

ChipRegistration::ChipRegistration(ChipEntry entry) {
  entry.part = UpperName(entry.part);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (const std::string& alias : entry.aliases) r.aliases[UpperName(alias)] = entry.part;
  const std::string key = entry.part;
  r.byPart[key] = std::make_shared<const ChipEntry>(std::move(entry));
}

std::vector<const ChipEntry*> ChipCatalog::entries() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<const ChipEntry*> all;
  for (const auto& [part, entry] : r.byPart) all.push_back(entry.get());
  return all;
}

const ChipEntry* ChipCatalog::find(std::string_view part) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::string key = UpperName(part);
  if (auto alias = r.aliases.find(key); alias != r.aliases.end()) key = alias->second;
  const auto it = r.byPart.find(key);
  return it == r.byPart.end() ? nullptr : it->second.get();
}

SeatedChip ChipCatalog::seat(Programmer& p, std::string_view part, const SeatOptions& options, std::string* error) {
  const ChipEntry* entry = find(part);
  if (!entry) return Refuse(error, texts::NoSuchChip(std::string(part)));
  if (options.adapter && !entry->adapter) return Refuse(error, texts::NoAdapter(entry->part));
  if (options.reversed && (!entry->reversible || options.adapter))
    return Refuse(error, texts::NotReversible(entry->part));
  std::shared_ptr<ChipModel> model = entry->make(options.adapter);
  Seat seat = options.reversed ? Turned(model->seat()) : model->seat();
  seat.bent = options.bent;
  if (!seat.pins.empty() && seat.pins.back() > SocketPinCount(p.model()))
    return Refuse(error, texts::SeatBeyondSocket(entry->part, ModelName(p.model())));
  model->setSeat(seat);
  model->setStrict(options.strict);

  unseat(p);
  if (SocketBoard* board = BoardOf(p)) board->package = seat;
  p.addDevice(model);
  p.suppliesChanged();
  return {entry, std::move(model)};
}

void ChipCatalog::unseat(Programmer& p) {
  std::vector<const SocketDevice*> chips;
  for (const auto& d : p.devices())
    if (dynamic_cast<const ChipModel*>(d.get())) chips.push_back(d.get());
  for (const SocketDevice* chip : chips) p.removeDevice(chip);
  if (SocketBoard* board = BoardOf(p)) board->package.reset();
}

}  // namespace sim
