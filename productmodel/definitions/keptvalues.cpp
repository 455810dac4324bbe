#include "productmodel/definitions/keptvalues.h"

#include <atomic>

#include "foundation/configreader.h"
#include "foundation/dbengine.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmframe.h"

namespace vx {

namespace {

std::atomic<std::uint64_t> gGeneration{0};

std::string DatabaseIdentity() {
    try {
        const TSQLiteConnection& c = GetConnectorForDB(kProductModelDatabase);
        return c.FileName() + "|" + std::to_string(reinterpret_cast<std::uintptr_t>(c.Handle()));
    } catch (const std::exception&) {
        return {};  // no product model yet: nothing read under it can be kept for later
    }
}

}  // namespace

TKeptValueStamp CurrentKeptValueStamp() {
    return {CountryState().CountryCode, TConfigReader::URLConfigSection(), DatabaseIdentity(), gGeneration.load()};
}

void ForgetKeptProductValues() { ++gGeneration; }

}  // namespace vx
