#include "platform/maths.h"

namespace plat {
// For now the system library's results; the portable implementation replaces
// these.
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }
}  // namespace plat
