// The simulated programmer as a link transport.
#include "sim/SimTransport.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/Names.h"
#include "sim/SimTexts.h"
#include "sim/SocketBoard.h"

namespace sim {

SimTransport::SimTransport(Model model) : owned_(std::make_unique<Programmer>(model)), programmer_(owned_.get()) {}

SimTransport::SimTransport(Programmer& programmer) : programmer_(&programmer) {}

bool SimTransport::attached() {
  const bool now = programmer_->attached();
  if (now) everAttached_ = true;
  if (now && !present_) {  // plugged in (again)
    // A programmer plugged in again starts with an empty FPGA (the Wux's
    // fixed logic stays).
    if (arrivals() > 0 && programmer_->model() != Model::Wux) programmer_->setImage(nullptr);
    noteArrival();
  }
  present_ = now;
  return now;
}

bool SimTransport::wasEverAttached() {
  attached();
  return everAttached_;
}

int SimTransport::bulkWrite(std::span<const uint8_t> data) {
  attached();
  return programmer_->bulkWrite(data);
}

int SimTransport::bulkRead(std::span<uint8_t> dest) {
  attached();
  return programmer_->bulkRead(dest);
}

std::string SimTransport::describe() { return std::string("simulated ") + ModelName(programmer_->model()); }

int SimTransport::checkDriver() { return 0; }

std::string SimTransport::driverVersion() { return "sim"; }

bool SimTransport::open() { return attached(); }

void SimTransport::drainInput(unsigned) { programmer_->drainOutput(); }

namespace {

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(Trimmed(value.substr(start, comma - start)));
  fields.push_back(Trimmed(value.substr(start)));
  return fields;
}

bool IsKey(const std::string& field, std::string_view key) {
  return field.size() > key.size() && field[key.size()] == '=' && SameName(std::string_view(field).substr(0, key.size()), key);
}

}  // namespace

std::unique_ptr<SimTransport> CreateSimTransportFromSpec(const std::string& value, std::string* error,
                                                         std::string* unseatedPart) {
  const std::vector<std::string> fields = Fields(value);
  const std::optional<Model> model = ModelFromName(fields[0]);
  if (!model) {
    if (error) *error = texts::NoSuchModel(fields[0]);
    return nullptr;
  }
  std::string part;
  for (size_t i = 1; i < fields.size(); ++i) {
    if (!IsKey(fields[i], "chip")) {
      if (error) *error = texts::UnknownOption(fields[i]);
      return nullptr;
    }
    part = Trimmed(fields[i].substr(5));
    if (!ChipCatalog::find(part)) {
      if (error) *error = texts::NoSuchChip(part);
      return nullptr;
    }
  }
  auto transport = std::make_unique<SimTransport>(*model);
  Programmer& p = transport->programmer();
  p.trace().setEnabled(false);
  InstallSocketBoard(p);
  if (unseatedPart) {
    *unseatedPart = part;
    return transport;
  }
  if (!part.empty() && !ChipCatalog::seat(p, part, {}, error)) return nullptr;
  return transport;
}

}  // namespace sim
