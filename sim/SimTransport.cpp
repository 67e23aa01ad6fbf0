// The simulated programmer as a link transport.
#include "sim/SimTransport.h"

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

void SimTransport::drainInput() { programmer_->drainOutput(); }

}  // namespace sim
