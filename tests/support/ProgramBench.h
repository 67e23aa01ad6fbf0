#pragma once
// The one test bench for family windows: the program as a user meets it on
// a simulated programmer. A fresh link session, a Drux programmer (or a
// Sarn or Pelt, which read the same device list) behind the
// link with stand-ins of every registered FPGA image, a real connect, the
// main window with the settings window, the selection dialog over a device
// list of the test's own, chips seated by part name from the simulator's
// catalogue, and devices chosen through the selection dialog and the
// dispatcher. Every dialog the program raises is checked: none may show
// while a supply is switched onto a socket pin.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/Models.h"
#include "sim/ChipCatalog.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

class TFamilyWindow;

namespace testsupport {

// The parts of a device-list line ("EPR ATMEL AT27C512R,P27 14 #1E 0D 00 00").
struct Listing {
  std::string category;  // "EPR"
  std::string maker;     // "ATMEL"
  std::string model;     // "AT27C512R"
  std::string params;    // "P27 14 #1E 0D 00 00"
  std::string key;       // "P27"
  int variant = 0;       // 14
};
Listing ParseListing(const std::string& line);

class ProgramBench : public ::testing::Test {
 protected:
  explicit ProgramBench(std::string deviceList = {}, sim::Model model = sim::Model::Drux)
      : deviceList_(std::move(deviceList)), model_(model) {}

  void SetUp() override;
  void TearDown() override;

 public:
  sim::Programmer& p() { return transport->programmer(); }

  // Seats `part` from the catalogue (strict unless told otherwise).
  sim::SeatedChip Seat(const std::string& part, sim::SeatOptions options = {});
  void Unseat();

  // Chooses a line of the device list in the selection dialog (category,
  // maker, then a double click on the model): the dispatcher opens its
  // window and sets it up. Returns that window (nullptr when none opened).
  TFamilyWindow* Choose(const std::string& listingLine);

  // The selection dialog's choice of a line (category, parameters, model)
  // without a double click: no window opens.
  void Select(const std::string& listingLine);
  // The connection window's load test as the user runs it, on an empty
  // socket (the test asks for one): the text it shows.
  std::string LoadTest();

  // The pass counter of the main window.
  int Passes() const;
  // True when no supply is switched onto a socket pin.
  bool SuppliesOff();

  TempDir dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
  sim::SeatedChip chip;
  // Dialogs shown while a supply was on (TearDown fails the test on any).
  std::vector<std::string> shownWithSupplyOn;

 private:
  std::string deviceList_;
  sim::Model model_;
};

}  // namespace testsupport
