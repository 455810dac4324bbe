// Vextor: runs the start-up order as far as it stands, then applies the country.
#include <cstdio>
#include <exception>

#include "foundation/initialize.h"
#include "foundation/startup.h"

int main(int /*argc*/, char** /*argv*/) {
    try {
        vx::InitializeFoundation();
        vx::ApplyCountry(0);  // the configured country joins with the configuration
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Vextor: %s\n", e.what());
        return 1;
    }
    return 0;
}
