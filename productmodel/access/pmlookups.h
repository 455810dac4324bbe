#pragma once
// The rate and factor lookups of the premium and projection engine: class methods
// over the product-model database, each cached under its own section and a key
// of its inputs and the country. This is their shared part.
#include <string_view>

#include "platform/sqlite.h"

namespace vx {

class TPMDatabaseLookups {
public:
    TPMDatabaseLookups() = delete;

    // Binds the query to the connection registered under "derozi.db3" and clears its
    // SQL text; raises what GetConnectorForDB raises when that database is not connected.
    static void PrepareQueryQ(TQuery& QueryQ);

    // Linear interpolation between two tabled points, rounded half away from zero to
    // 8 decimals; equal keys give HighValue.
    static double Interpolate(double LowKey, double HighKey, double ActualKey, double LowValue, double HighValue);

    // True for the reinstatement types RR, RW, RCIW and RCIT, ignoring case.
    static bool IsReinstatement(std::string_view BType);
};

}  // namespace vx
