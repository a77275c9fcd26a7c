#pragma once
// The interpolation's variables, single precision as typed and stored.

namespace korvat {

struct InterpolationData {
  float LOWERDF = 0;
  float UPPERDF = 0;
  float LOWERT = 0;
  float UPPERT = 0;
  float DESIREDDF = 0;
  float TVALUE = 0;
  float ENTRYNUMBER = 0;
};

}  // namespace korvat
