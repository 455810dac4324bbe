#pragma once
// Sets TZ for a test and puts the old value back.
#include <cstdlib>
#include <ctime>
#include <string>

namespace vx::testing {

class TScopedZone {
public:
    explicit TScopedZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TScopedZone() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    TScopedZone(const TScopedZone&) = delete;
    TScopedZone& operator=(const TScopedZone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

}  // namespace vx::testing
