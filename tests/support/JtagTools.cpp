// JTAG tool oracles (argument vectors, never a shell).
#include "support/JtagTools.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "support/RemoteBitbang.h"

namespace testsupport {

namespace {

struct Ran {
  int exitCode = -1;
  std::string output;
};

std::optional<Ran> Run(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess proc;
  proc.setProcessChannelMode(QProcess::MergedChannels);
  proc.start(program, args);
  if (!proc.waitForStarted(60000)) return std::nullopt;
  if (!proc.waitForFinished(timeoutMs)) {
    proc.kill();
    proc.waitForFinished(1000);
    return std::nullopt;
  }
  if (proc.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return Ran{proc.exitCode(), proc.readAllStandardOutput().toStdString()};
}

// The decoder's output for the trace in `vcdPath`. A test asks for the
// scans and then for the reset of one trace: the decoder runs once for
// it (the last trace's output is kept with the trace's text).
std::optional<std::string> SigrokOutput(const std::string& vcdPath) {
  static std::mutex mutex;
  static std::string lastTrace;
  static std::optional<std::string> lastOutput;
  std::ifstream in(vcdPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string trace = in ? text.str() : std::string();
  std::lock_guard<std::mutex> lock(mutex);
  if (!trace.empty() && lastOutput && trace == lastTrace) return lastOutput;
  const auto ran = Run("sigrok-cli",
                       {"-I", "vcd", "-i", QString::fromStdString(vcdPath), "-P", "jtag:tdi=tdi:tdo=tdo:tck=tck:tms=tms"},
                       60000);
  if (!ran || ran->exitCode != 0) return std::nullopt;
  lastTrace = trace;
  lastOutput = ran->output;
  return lastOutput;
}

}  // namespace

std::optional<OpenocdRun> PlaySvfWithOpenocd(const std::string& svfPath, std::shared_ptr<sim::TapChain> chain,
                                             int irLength, uint32_t idcode, int timeoutMs) {
  RemoteBitbangServer server(chain);
  if (server.port() == 0) return std::nullopt;
  char id[16];
  std::snprintf(id, sizeof id, "0x%08x", idcode);
  const QStringList args = {
      "-d1",
      "-c", "adapter driver remote_bitbang",
      "-c", "remote_bitbang host 127.0.0.1",
      "-c", QString("remote_bitbang port %1").arg(server.port()),
      "-c", "transport select jtag",
      "-c", "adapter speed 1000",
      "-c", "reset_config trst_only",
      "-c", QString("jtag newtap dev tap -irlen %1 -expected-id %2").arg(irLength).arg(id),
      "-c", "init",
      // Our server starts the chain's log afresh at the TRST: openocd's own
      // chain examination stays out of it.
      "-c", "jtag_reset 1 0",
      "-c", "jtag_reset 0 0",
      "-c", QString("svf -quiet %1").arg(QString::fromStdString(svfPath)),
      "-c", "shutdown",
  };
  const auto ran = Run("openocd", args, timeoutMs);
  if (!ran) return std::nullopt;
  // The server may still be working through openocd's last bytes.
  if (!server.WaitForSessionEnd(10000)) return std::nullopt;
  OpenocdRun r;
  r.exitCode = ran->exitCode;
  r.output = ran->output;
  std::smatch m;
  if (std::regex_search(r.output, m, std::regex("tdo check error at line (\\d+)"))) r.tdoErrorLine = std::stoi(m[1]);
  r.updates = chain->updateLog();
  return r;
}

std::string JtagVcd(const sim::Trace& trace) {
  sim::VcdOptions vcd;
  vcd.timescaleNs = 1000;
  vcd.logicOnly = true;
  return trace.vcd(vcd);
}

std::optional<std::vector<DecodedScan>> DecodeJtagVcd(const std::string& vcdPath) {
  const auto out = SigrokOutput(vcdPath);
  if (!out) return std::nullopt;
  std::vector<DecodedScan> scans;
  const std::regex line("(IR|DR) (TDI|TDO): [01]+ \\(0x([0-9a-f]+)\\), (\\d+) bits");
  for (auto it = std::sregex_iterator(out->begin(), out->end(), line); it != std::sregex_iterator(); ++it)
    scans.push_back({(*it)[1], (*it)[2], (*it)[3], std::stoi((*it)[4])});
  return scans;
}

bool DecodedReset(const std::string& vcdPath) {
  const auto out = SigrokOutput(vcdPath);
  return out && out->find("TEST-LOGIC-RESET") != std::string::npos;
}

}  // namespace testsupport
