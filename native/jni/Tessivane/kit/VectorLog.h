// The natural logarithm of a positive normal float, computed in double precision and rounded
// once to float, with no division.
//
// The method:
//   - x = 2^e m with m in [17/24, 17/12): the float's bits minus offsetBits hold e in their top
//     nine bits (as a signed number) and m's place in its binade in the low 23;
//   - the top three of those 23 bits pick one of eight cells of m; cell 4 is [23/24, 25/24);
//   - t = m r - 1, with r = logTableR[cell] close to 1 / (the cell's midpoint), so |t| < 0.0567.
//     m r has at most 24 + 21 significant bits and lies in [0.94, 1.06], so t is exact in double;
//   - log(1 + t) = t + t^2 Q(t), Q of degree 6 fitted by minimax to the relative error over the
//     range of t: 2^-43.08 with the coefficients as rounded to double. Q is evaluated by Estrin's
//     scheme in t, t^2 and t^4, whose short chains run side by side;
//   - log x = ((e ln2 + logTableT[cell]) + t) + t^2 Q(t), with logTableT = -log r.
// Cell 4 has r = 1 and a zero table entry, so near x = 1 the result is t + t^2 Q(t) alone and
// keeps its relative accuracy down to the smallest logarithms; elsewhere |log x| > 0.04 and the
// polynomial's error is a smaller part of the result. Each r was moved by up to 128 steps of its
// last bit from the value nearest 1 / midpoint, to the one whose -log r lies within 0.006 units in
// the last place of a double, so the table adds almost nothing to the error.
//
// Accuracy, checked against a long double logarithm (quadruple precision near rounding boundaries)
// for every one of the 2,130,706,432 positive normal floats: the largest error is 0.50000014 units
// in the last place of the float, and 7 results are not the correctly rounded float, each where the
// exact value lies within 1.4e-7 units in the last place of a rounding boundary.
//
// The scalar and the vector code both follow the steps written here, in this order, with every
// product and sum rounded on its own, so that they agree bit for bit.
#pragma once

#include <cstdint>

namespace tessivane::kit::logconst {

// The bits of the float nearest 17/24 (just below it): a float's bits minus these are e * 2^23 plus
// m's place in its binade.
constexpr std::uint32_t offsetBits = 0x3f355555u;
// The cell of m: bits 20 to 22 of the offset bits.
constexpr int cellShift = 20;
// r for each cell, with 21 significant bits so that the low 32 bits of each double are zero
// (cell 4 holds m = 1 and has r = 1).
constexpr double logTableR[8] = {0x1.5a25bp+0, 0x1.3f2e8p+0, 0x1.28189p+0, 0x1.1420dp+0,
                                 0x1.0p+0,     0x1.cfb1ap-1, 0x1.a0836p-1, 0x1.7a18bp-1};
// -log r for each cell, rounded to double.
constexpr double logTableT[8] = {
    -0x1.34ed5d353a62dp-2, -0x1.c3c0f805e44d0p-3, -0x1.29ff1a9ecc9fap-3, -0x1.360451506ed0bp-4, 0.0,
    0x1.95e9fcfb40192p-4,  0x1.a6b874e74a950p-3,  0x1.367398c2272c0p-2};
// ln 2 rounded to double.
constexpr double ln2 = 0x1.62e42fefa39efp-1;
// Q(t) = q0 + q1 t + ... + q6 t^6.
constexpr double q0 = -0x1.fffffffffefe6p-2;
constexpr double q1 = 0x1.55555560ea564p-2;
constexpr double q2 = -0x1.00000015d614bp-2;
constexpr double q3 = 0x1.9998ee51c3f3ap-3;
constexpr double q4 = -0x1.55547f884f0e3p-3;
constexpr double q5 = 0x1.25fa190dd89f6p-3;
constexpr double q6 = -0x1.016f45ebd5249p-3;

}  // namespace tessivane::kit::logconst
