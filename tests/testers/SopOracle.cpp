// The sympy oracle.
#include "SopOracle.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

const char* kScript = R"PY(
import json, sys
from sympy import symbols, SOPform, satisfiable, Xor, Or, And, Not, to_dnf, false, true
P = symbols('P1:25')
env = {'P%d' % (i + 1): P[i] for i in range(24)}
env.update({'And': And, 'Or': Or, 'Not': Not})
cases = json.load(open(sys.argv[1]))
for c in cases:
    eq = eval(c['equation'], {}, env) if c['equation'] else false
    if c['reference']:
        ref = eval(c['reference'], {}, env)
        best = to_dnf(ref)
    else:
        vs = [P[i - 1] for i in c['inputs']]
        ms = [[(m >> k) & 1 for k in range(len(vs))] for m in c['on']]
        best = SOPform(vs, ms) if ms else false
        ref = best
    same = not satisfiable(Xor(eq, ref))
    n = 0 if best in (true, false) else (len(best.args) if isinstance(best, Or) else 1)
    print(c['name'], int(same), n, int(c['terms'] <= n))
)PY";

std::string Json(const std::vector<SopCase>& cases) {
  std::ostringstream o;
  o << "[";
  for (size_t i = 0; i < cases.size(); ++i) {
    const SopCase& c = cases[i];
    o << (i ? "," : "") << "{\"name\":\"" << c.name << "\",\"inputs\":[";
    for (size_t k = 0; k < c.inputs.size(); ++k) o << (k ? "," : "") << c.inputs[k];
    o << "],\"on\":[";
    for (size_t k = 0; k < c.on.size(); ++k) o << (k ? "," : "") << c.on[k];
    o << "],\"reference\":\"" << c.reference << "\",\"equation\":\"" << c.equation << "\",\"terms\":" << c.terms
      << "}";
  }
  o << "]";
  return o.str();
}

}  // namespace

std::optional<std::vector<SopVerdict>> CheckWithSympy(const std::vector<SopCase>& cases, const std::string& dir) {
  const std::string script = dir + "/sop_oracle.py", data = dir + "/sop_cases.json";
  std::ofstream(script) << kScript;
  std::ofstream(data) << Json(cases);
  QProcess proc;
  proc.start(QStringLiteral("python3"), {QString::fromStdString(script), QString::fromStdString(data)});
  if (!proc.waitForStarted(60000) || !proc.waitForFinished(120000) || proc.exitCode() != 0) return std::nullopt;
  std::istringstream out(proc.readAllStandardOutput().toStdString());
  std::vector<SopVerdict> verdicts;
  std::string name;
  int same = 0, n = 0, noLarger = 0;
  while (out >> name >> same >> n >> noLarger) verdicts.push_back({same != 0, noLarger != 0, n});
  if (verdicts.size() != cases.size()) return std::nullopt;
  return verdicts;
}

}  // namespace testsupport
