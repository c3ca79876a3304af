// The mathematical functions whose results feed game state, pixels or sound.
// They must give the same bits on every machine the player runs on, so the
// game never calls the system library's versions, which differ between
// processors.
#pragma once

#include <cmath>

namespace plat {
double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Pow(double x, double y);
}  // namespace plat
