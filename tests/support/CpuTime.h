#pragma once
// CPU time of the calling thread, and how the cost of a piece of work grows
// with its size. A test that guards against quadratic growth compares the
// work at n with the work at 4n instead of holding a clock against a fixed
// budget: the ratio stays near 4 for linear work on any machine, loaded or
// not, and reaches 16 for quadratic work.
#include <time.h>

#include <algorithm>
#include <chrono>

namespace testsupport {

inline std::chrono::duration<double> ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::duration<double>(double(t.tv_sec) + double(t.tv_nsec) * 1e-9);
}

// The least thread CPU time of `tries` runs of work(n).
template <class Work>
double LeastCpuSeconds(Work&& work, int n, int tries) {
  double least = 1e30;
  for (int i = 0; i < tries; ++i) {
    const auto start = ThreadCpuTime();
    work(n);
    least = std::min(least, (ThreadCpuTime() - start).count());
  }
  return least;
}

// work(4n) over work(n), each the least of `tries` runs (the least run is
// the one the rest of the machine disturbed least).
template <class Work>
double GrowthFactor(Work&& work, int n, int tries = 3) {
  const double small = LeastCpuSeconds(work, n, tries);
  const double large = LeastCpuSeconds(work, 4 * n, tries);
  return large / std::max(small, 1e-6);
}

// Linear work grows about 4 times from n to 4n; this leaves room for noise
// and still fails quadratic work (16 times).
inline constexpr double kLinearGrowthLimit = 9.0;

}  // namespace testsupport
