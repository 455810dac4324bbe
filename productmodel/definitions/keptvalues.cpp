/*
 * Stamps each kept value with the country, the environment, the product-model database and a
 * generation counter, and tells later whether that stamp still holds. Raising the counter makes
 * every earlier stamp stale at once, without reaching the values themselves.
 */
#include "productmodel/definitions/keptvalues.h"

#include <atomic>

#include "foundation/configreader.h"
#include "foundation/dbengine.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmframe.h"

namespace vx {

namespace {

std::atomic<std::uint64_t> gGeneration{0};

// The file and connection of the product model; none before it is open, so that
// nothing read then is kept for later.
bool DatabaseIdentity(const std::string*& file, std::uintptr_t& connection) {
    try {
        const TSQLiteConnection& c = GetConnectorForDB(kProductModelDatabase);
        // A pointer is handed out so that a check can compare the file name without copying it.
        file = &c.FileName();
        connection = reinterpret_cast<std::uintptr_t>(c.Handle());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TKeptValueStamp CurrentKeptValueStamp() {
    TKeptValueStamp s{CountryState().CountryCode, TConfigReader::URLConfigSection(), {}, 0, gGeneration.load()};
    const std::string* file = nullptr;
    if (DatabaseIdentity(file, s.Connection)) s.Database = *file;
    return s;
}

bool IsCurrentKeptValueStamp(const TKeptValueStamp& stamp) {
    // The checks that need no connection come first.
    if (stamp.Generation != gGeneration.load() || stamp.CountryCode != CountryState().CountryCode ||
        stamp.Environment != TConfigReader::URLConfigSection())
        return false;
    const std::string* file = nullptr;
    std::uintptr_t connection = 0;
    // While no database can be reached, only a stamp taken without one still matches.
    if (!DatabaseIdentity(file, connection)) return stamp.Database.empty() && stamp.Connection == 0;
    return stamp.Connection == connection && stamp.Database == *file;
}

void ForgetKeptProductValues() { ++gGeneration; }

}  // namespace vx
