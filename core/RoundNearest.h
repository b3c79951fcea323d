// The plug-in's rounding rule for its integer values: add 8.326e-17, then take
// the nearest integer, halfway cases to even (63.5 gives 64, 2.5 gives 2).
// Written out rather than left to the floating-point environment, which the
// host owns. The parameters, the value control and the piano all use it.
#pragma once

#include <cmath>

// The rule's result as a double, for callers that check its range first.
inline double roundNearestValue(double x) {
  const double biased = x + 8.326e-17;
  const double below = std::floor(biased);
  const double fraction = biased - below;
  double result = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) result += 1.0;
  return result;
}

inline int roundNearest(double x) { return static_cast<int>(roundNearestValue(x)); }
