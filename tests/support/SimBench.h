#pragma once
// A simulated programmer on the bench: the program directory with the
// model's base images (and any further stand-in images), the simulated
// programmer installed as the link's transport with its trace off. Test
// fixtures and benchmarks that drive a window against the simulator start
// from here, then connect.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/LongTransfers.h"
#include "support/StandInImages.h"

namespace testsupport {

// `transport` installed as the link's transport over the program directory
// with the model's base images and the stand-ins asked for, its trace off.
inline std::unique_ptr<sim::SimTransport> InstallTransport(const std::string& programDir, ProgrammerModel model,
                                                           std::unique_ptr<sim::SimTransport> transport,
                                                           const std::vector<const char*>& images = {}) {
  platform::SetProgramDir(programDir);
  WriteBaseImages(programDir, model);
  for (const char* image : images) WriteStandInImage(programDir, model, image);
  lnk::SetCurrentTransport(transport.get());
  transport->programmer().trace().setEnabled(false);
  return transport;
}

// For a test: a transfer longer than the link's time-out fails it.
inline std::unique_ptr<sim::SimTransport> InstallSimProgrammer(const std::string& programDir, ProgrammerModel model,
                                                               sim::Model simModel,
                                                               const std::vector<const char*>& images = {}) {
  return InstallTransport(programDir, model, std::make_unique<CheckedSimTransport>(simModel), images);
}

// For a benchmark: the simulated programmer installed as above, connected,
// with the socket board fitted. `transport` is empty (and a line is on
// stderr) when the programmer does not answer the connect.
struct SimBench {
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
};
inline SimBench ConnectSimBench(const std::string& programDir, ProgrammerModel model, sim::Model simModel) {
  SimBench bench;
  bench.transport = InstallTransport(programDir, model, std::make_unique<sim::SimTransport>(simModel));
  std::string label;
  if (lnk::ConnectProgrammer(&label) != 1) {
    std::fprintf(stderr, "no simulated programmer\n");
    lnk::SetCurrentTransport(nullptr);
    bench.transport.reset();
    return bench;
  }
  bench.board = sim::InstallSocketBoard(bench.transport->programmer());
  return bench;
}

}  // namespace testsupport
