// The natural logarithm of a positive normal float, computed in double precision and rounded
// once to float: within one unit in the last place of the float result, and correctly rounded
// except where the exact value lies within about 2^-52 relative of a rounding boundary.
//
// The method: x = 2^e * m with m in [sqrt(2)/2, sqrt(2)), f = m - 1, s = f / (2 + f), and
// log(1 + f) = 2 atanh(s) = f - s (f - R(s^2)) with R a minimax polynomial of degree 7 in s^2,
// so that log x = e ln2 + log(1 + f). The scalar and the vector code both follow the steps
// written here, in this order, so that they agree bit for bit.
#pragma once

namespace tessivane::kit::logconst {

// ln 2 split so that e * ln2Hi is exact for every float exponent.
constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;
// Polynomial coefficients of R(z) = z (lg1 + z (lg2 + ... + z lg7)), z = s^2.
constexpr double lg1 = 6.666666666666735130e-01;
constexpr double lg2 = 3.999999999940941908e-01;
constexpr double lg3 = 2.857142874366239149e-01;
constexpr double lg4 = 2.222219843214978396e-01;
constexpr double lg5 = 1.818357216161805012e-01;
constexpr double lg6 = 1.531383769920937332e-01;
constexpr double lg7 = 1.479819860511658591e-01;
// Mantissas above this (the float just below sqrt(2)) are halved, raising the exponent by one.
constexpr float sqrt2 = 1.41421354f;

}  // namespace tessivane::kit::logconst
