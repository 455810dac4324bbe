#pragma once
// The rounding of money, rates and percentages.

namespace vx {

// Value rounded half away from zero at Digits decimals, judged on the decimal text
// of Value x 10^Digits (15 significant digits, process-wide number format), so
// that 1.005 gives 1.01 at 2 decimals. A scaled value whose text has no fraction,
// or that only an exponent form can write, comes back unchanged. Allocates nothing.
double RoundToDecimals(double Value, int Digits);
// The same, always by writing the text (the reference the quick decisions are checked against).
double RoundToDecimalsOnText(double Value, int Digits);

}  // namespace vx
