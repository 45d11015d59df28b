#include "common/Pi.h"

#include <cmath>

namespace {

// Out of line so that the value is computed by the library's initializer at load.
double computePi() { return std::atan(1.0) * 4.0; }

}  // namespace

const double PI = computePi();
