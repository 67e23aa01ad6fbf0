#pragma once
// printf-style formatting into a std::string for the chip models'
// violation texts. Plain C++.
#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

std::string Fmt(const char* format, auto... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A duration as the logs give it: milliseconds from one up, else
// microseconds.
inline std::string SpanText(uint64_t ns) {
  return ns >= 1000000 ? Fmt("%.3f ms", double(ns) / 1e6) : Fmt("%.3f us", double(ns) / 1e3);
}

// The virtual time a log line starts with ("12.000250 ms: ").
inline std::string StampText(uint64_t ns) { return Fmt("%.6f ms: ", double(ns) / 1e6); }

}  // namespace sim
