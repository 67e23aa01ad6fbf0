#pragma once
// How the work of a piece of code may grow with its input. A test that
// guards against quadratic growth counts the work (characters laid out,
// comparisons, transfers) at n and at 4n, never the time it took: a count
// is the same on any machine, loaded or not. Linear work grows about 4
// times from n to 4n, quadratic work 16 times.

namespace testsupport {

// Room for a constant part of the work and still fails quadratic growth.
inline constexpr double kLinearGrowthLimit = 9.0;

}  // namespace testsupport
