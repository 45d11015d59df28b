#pragma once

// The library-wide value of pi: 4 * atan(1) in double precision (3.141592653589793, the double
// nearest pi), set by a dynamic initializer when the library is loaded. The window generators
// build every angle from it.
extern const double PI;
