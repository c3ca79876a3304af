// The mathematical functions whose results feed game state, pixels or sound.
// They must give the same bits on every machine the player runs on, so the
// game never calls the system library's versions, which differ between
// processors (and pick their code by the processor's features).
//
// Ours are portable C++ on IEEE doubles and integers only, and correctly
// rounded (to nearest, ties to even): each first evaluates in double-double
// arithmetic with a proven error bound and returns when every value within
// the bound rounds to the same double; otherwise it evaluates again in
// 256-bit arithmetic, whose relative error stays below 2^-220, and rounds
// that (Ziv's method). The second step settles every rounding unless the
// exact result lies within 2^-220 of its size from a halfway point between
// two doubles without being on it. Whether any argument comes that close is
// not known (the hardest cases of sin and cos found by published searches
// are a hundred bits farther out), but by chance one would be expected
// among 2^167 arguments or so, far beyond the 2^64 of one argument or the
// 2^128 of two. Exact results of pow (a double, or a halfway point such as
// 3^34) are found in integer arithmetic.
//
// Special values follow C's Annex F: sin(-0) = -0, sin and cos of an
// infinity are NaN, atan2 of signed zeros and infinities gives the signed
// multiples of pi/4, pow(x, +-0) = 1 and pow(1, y) = 1 even for NaN,
// negative x only with an integer y, overflow to infinity and underflow to
// subnormals and zero. Every NaN result is the same quiet NaN.
#pragma once

namespace plat {
double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Pow(double x, double y);
}  // namespace plat
