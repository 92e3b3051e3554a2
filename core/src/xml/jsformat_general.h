// The general number formatting routines behind jsNumber and jsFixed. The
// public functions take quick paths for common values; tests hold those paths
// against these.
#pragma once

#include <string>

namespace tressolind {

std::string generalJsNumber(double v);
std::string generalJsFixed(double v, int digits);

}  // namespace tressolind
