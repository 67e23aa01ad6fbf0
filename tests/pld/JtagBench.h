#pragma once
// A bench for the JTAG engine: a session of its own over a simulated Drux
// in strict mode with "jtag2.bit" loaded and a TAP chain attached, and a job
// the engine runs on (reporter and services recorded).
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "families/common/Job.h"
#include "families/pld/JtagEngine.h"
#include "families/pld/Svf.h"
#include "link/Link.h"
#include "link/Session.h"
#include "sim/JtagImage.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/Tap.h"

namespace jtagtest {

struct Reporter : family::Reporter {
  std::vector<std::string> statuses;
  std::vector<int64_t> progress;
  int64_t range = -1;
  void Status(const std::string& text) override { statuses.push_back(text); }
  void Progress(int64_t value) override { progress.push_back(value); }
  void ProgressRange(int64_t maximum) override { range = maximum; }
  bool Ask(const std::string&) override { return false; }
};

struct Services : family::Services {
  int ContactCheck(int, uint64_t) override { return 1; }
  bool OverCurrentOk() override { return true; }
  bool BufferWindowOpen() override { return true; }
};

class Bench {
 public:
  explicit Bench(std::shared_ptr<sim::TapChain> chain = sim::MakeXc9536xlChain())
      : chain(std::move(chain)), session(std::make_unique<lnk::Session>()), link(*session) {
    session->transport = &transport;
    session->connected = 1;
    session->model = ModelDrux;
    p().setStrict(true);
    p().loadImage("jtag2.bit");
    p().addDevice(this->chain);
  }
  ~Bench() { EXPECT_TRUE(p().violations().empty()) << p().violations().front(); }

  sim::Programmer& p() { return transport.programmer(); }
  family::Job& job() { return job_; }
  std::string Log() const { return options.Text(pld::kJtagLog); }
  // The log as lines.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string all = Log(), line;
    for (char c : all) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  family::Result Run(pld::JtagEngine& engine, family::OpId op) { return engine.Run(op, job_); }

  std::shared_ptr<sim::TapChain> chain;
  testsupport::CheckedSimTransport transport{sim::Model::Drux};
  std::unique_ptr<lnk::Session> session;
  lnk::Link link;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(64, 0xFF);
  int32_t jobEnd = 0xFFFF;
  std::any row = pld::kJtagRows[1];
  family::Selection selection;
  family::Options options;
  Reporter report;
  Services services;

 private:
  family::Job job_{link, buffer, jobEnd, row, selection, options, report, services};
};

// The player window's engine on a bench, playing lines of SVF text.
struct Player {
  Bench bench;
  pld::JtagEngine engine;
  std::unique_ptr<pld::SvfLines> text;
  explicit Player(std::shared_ptr<sim::TapChain> chain = sim::MakeXc9536xlChain()) : bench(std::move(chain)) {}
  family::Result Play(std::vector<std::string> lines) {
    text = std::make_unique<pld::SvfLines>(std::move(lines));
    engine.SetSvfSource(text.get());
    return bench.Run(engine, pld::jtagop::RunSvf);
  }
};

}  // namespace jtagtest
