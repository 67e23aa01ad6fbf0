#pragma once
// The link's queued commands as words ("line+27", "line-3", "port0=7f",
// "wait1ms", "waitShort", "nop", "sample1" ...), for tests that pin the
// bytes a frame layer queues; filler of the packet rule left out.
#include <cstdio>
#include <string>
#include <vector>

#include "link/Link.h"
#include "proto/Commands.h"

namespace testsupport {

inline std::vector<std::string> QueueWords(const lnk::Session& s) {
  std::vector<std::string> out;
  char t[32];
  for (int i = 0; i < s.queueLength;) {
    const uint8_t c = s.queue[i];
    if (c == OpFpgaWrite && s.queue[i + 1] == FpgaLines) {
      const uint8_t v = s.queue[i + 2];
      std::snprintf(t, sizeof t, "line%c%d", (v & 0x80) ? '+' : '-', v & 0x7F);
      i += 3;
    } else if (c >= OpPortWrite && c < OpPortWrite + kPortCount) {
      std::snprintf(t, sizeof t, "port%d=%02x", c - OpPortWrite, s.queue[i + 1]);
      i += 2;
    } else {
      const char* name = c == OpWait1ms     ? "wait1ms"
                         : c == OpWaitShort ? "waitShort"
                         : c == OpNop       ? "nop"
                         : c == OpSample1   ? "sample1"
                         : c == OpSample2   ? "sample2"
                         : c == OpSample3   ? "sample3"
                                            : "?";
      std::snprintf(t, sizeof t, "%s", name);
      ++i;
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace testsupport
