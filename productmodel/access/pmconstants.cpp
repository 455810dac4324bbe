// Single numbers of the general-code table that hold for every product. Most are
// read once and kept, per country and product-model data version, so that a country
// switch or a replaced database is seen.
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"

namespace vx {

namespace {

// The lock guards all the other members. The version belongs to the handle and file beside it, and
// the three are written together.
struct TConstantMemo {
    std::mutex lock;
    const void* handle = nullptr;  // the connection and file the data version was read from
    std::string file;
    std::string version;
    // Keyed by the full text of MemoKey. Values of another country or data version stay under
    // their own keys, so switching back finds them again.
    std::map<std::string, double> values;
};

// The local static is set up once even when several threads arrive together, and the object is
// never deleted, so it can still be used while other statics are destroyed.
TConstantMemo& ConstantMemo() {
    static TConstantMemo* m = new TConstantMemo;  // used until the very end of the process
    return *m;
}

// The key of a kept constant: its name, the country, and the file and data version of
// the product-model database now connected.
std::string MemoKey(std::string_view name) {
    TSQLiteConnection& c = GetConnectorForDB(kProductModelDatabase);
    TConstantMemo& m = ConstantMemo();
    // Empty means not known yet. It stays empty unless the remembered handle and file are both
    // those of the present connection.
    std::string version;
    {
        // The lock is held for the comparison alone and released before the query, so a slow read
        // does not hold up the other lookups. Two threads may then both read the version, and the
        // later one writes it last.
        std::lock_guard<std::mutex> g(m.lock);
        if (m.handle == c.Handle() && m.file == c.FileName()) version = m.version;
    }
    if (version.empty()) {
        try {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select DATA_VERSION from DBINFO order by rowid limit 1");
            q->Open();
            // The prefix keeps the text from being empty: a DATA_VERSION of 12 gives "v12" and a
            // blank one gives "v", which the test above does not mistake for an unread version.
            version = "v" + pmframe::FirstText(*q, "DATA_VERSION");
        } catch (const std::exception&) {
            // A database whose DBINFO cannot be read gets the bare "v". It is remembered like a
            // real version, so the failing query is not repeated for each constant.
            version = "v";
        }
        std::lock_guard<std::mutex> g(m.lock);
        m.handle = c.Handle();
        m.file = c.FileName();
        m.version = version;
    }
    // The country is asked for at each call and not remembered, so a country switch changes the
    // key at once.
    return std::string(name) + "|" + CountryCodeText() + "|" + c.FileName() + "|" + version;
}

std::optional<double> Kept(const std::string& key) {
    TConstantMemo& m = ConstantMemo();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.values.find(key);
    // An absent value is told apart from a kept 0, which is a valid constant and must not cause a
    // new read.
    if (it == m.values.end()) return std::nullopt;
    return it->second;
}

void Keep(const std::string& key, double value) {
    TConstantMemo& m = ConstantMemo();
    std::lock_guard<std::mutex> g(m.lock);
    m.values[key] = value;
}

// A constant read once per country and data version: the first row's value, scaled.
double KeptConstant(std::string_view name, const std::string& sql, std::string_view column, double scale,
                    bool trace) {
    // The key is made once and used for both the search and the store, so the value is kept under
    // the data version that was searched for.
    const std::string key = MemoKey(name);
    if (std::optional<double> v = Kept(key)) return *v;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(sql);
    q->Open();
    // A scale of 100 turns a stored percentage into a fraction, 15 into 0.15; a scale of 1 leaves
    // the number as it is. If the query throws, nothing is kept and the exception goes on to the
    // caller.
    const double value = pmframe::FirstFloat(*q, column) / scale;
    Keep(key, value);
    // Traced when the value is read; a call served from the memo returns earlier and leaves no
    // trace line.
    if (trace) pmframe::TraceValue(name, value);
    return value;
}

}  // namespace

// Read anew at each call and not kept. A failing query counts as no discount, so the caller sees 0
// and no exception.
double TPMDatabaseLookups::LookupProductGuaranteeDiscount() {
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(
            "select a.gcdgvalue as GPRD from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
            "and a.gcdcdetyp = 'GPRD' and a.gcdgencde = 'GPRD' order by a.rowid");
        q->Open();
        return pmframe::FirstFloat(*q, "GPRD") / 100;
    } catch (const std::exception&) {
        return 0;
    }
}

// Not kept, not divided by 100, and a database error is passed on to the caller.
double TPMDatabaseLookups::LookupYearlyAdjustFactor() {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select b.gcdgvalue as YearlyFactor from fpdgencdpf b, fpdrtdrupf a where b.gcdrtedte = a.rdtrtedte "
        "and b.gcdsource = 'DSN' and b.gcdcdetyp = 'GRPF' and b.gcdgencde = 'FRAF' order by b.rowid");
    q->Open();
    return pmframe::FirstFloat(*q, "YearlyFactor");
}

// The rows are matched on the code type alone, without a code, so with several CWDF rows at the
// tariff's date the lowest rowid decides.
double TPMDatabaseLookups::LookupCashWithdrawalFactor() {
    return KeptConstant("LookupCashWithdrawalFactor",
                        "select GCDGVALUE from FPDGENCDPF a, FPDRTDRUPF b where a.GCDRTEDTE = b.RDTRTEDTE "
                        "and GCDCDETYP = 'CWDF' order by a.rowid",
                        "GCDGVALUE", 100, true);
}

double TPMDatabaseLookups::LookupROPPer() {
    return KeptConstant("LookupROPPer",
                        "select b.gcdgvalue as ROPPer from fpdgencdpf b, fpdrtdrupf a where b.gcdrtedte = a.rdtrtedte "
                        "and b.gcdsource = 'DSN' and b.gcdcdetyp = 'POPR' and b.gcdgencde = 'POPR' order by b.rowid",
                        "ROPPer", 100, true);
}

// Has its own body because it needs the last row instead of the first, and because a failure must
// not be kept.
double TPMDatabaseLookups::LookupSinglePremiumInterimInterestRate() {
    const std::string key = MemoKey("LookupSinglePremiumInterimInterestRate");
    if (std::optional<double> v = Kept(key)) return *v;
    // Without rows the rate stays 0, and that 0 is kept like a rate that was read.
    double rate = 0;
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The row read last decides; the storage order makes it so.
        q->SetSQL(
            "select a.gcdgvalue as rate from fpdgencdpf a where a.gcdsource = 'DSN' and a.gcdcdetyp = 'RASP' "
            "and a.gcdgencde = 'RASP' order by a.rowid");
        q->Open();
        // Each row overwrites the one before: rows of 8 and 9.5 give 0.095. A null in the last row
        // gives 0, not the rate of the row before it.
        for (q->First(); !q->Eof(); q->Next()) {
            const TField& f = q->FieldByName("rate");
            rate = (f.IsNull() ? 0.0 : f.AsFloat()) / 100;
        }
    } catch (const std::exception&) {
        // Returns what had been read up to the failure, 0 if nothing, and skips Keep, so the next
        // call tries the database again.
        return rate;
    }
    Keep(key, rate);
    return rate;
}

double TPMDatabaseLookups::LookupSpecialDiscount() {
    return KeptConstant("LookupSpecialDiscount",
                        "select a.gcdgvalue as SOGP from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
                        "and a.gcdcdetyp = 'SOGP' and a.gcdgencde = 'SOGP' order by a.rowid",
                        "SOGP", 100, true);
}

// Differs from LookupV2 in the code alone, CMGP here and CMGS there. The scale is 1, so the stored
// number is returned undivided.
double TPMDatabaseLookups::LookupV1() {
    return KeptConstant("LookupV1",
                        "select b.gcdgvalue as fvalue from fpdgencdpf b, fpdrtdrupf a where b.gcdrtedte = a.rdtrtedte "
                        "and b.gcdsource = 'DSN' and b.gcdcdetyp = 'CMGF' and b.gcdgencde = 'CMGP' order by b.rowid",
                        "fvalue", 1, true);
}

double TPMDatabaseLookups::LookupV2() {
    return KeptConstant("LookupV2",
                        "select b.gcdgvalue as cvalue from fpdgencdpf b, fpdrtdrupf a where b.gcdrtedte = a.rdtrtedte "
                        "and b.gcdsource = 'DSN' and b.gcdcdetyp = 'CMGF' and b.gcdgencde = 'CMGS' order by b.rowid",
                        "cvalue", 1, true);
}

// Matched on the type without a code, as in LookupCashWithdrawalFactor, so the lowest rowid at the
// tariff's date decides.
double TPMDatabaseLookups::LookupXFee() {
    return KeptConstant("LookupXFee",
                        "select GCDGVALUE from FPDGENCDPF a, FPDRTDRUPF b where a.GCDRTEDTE = b.RDTRTEDTE "
                        "and GCDCDETYP = 'XFEE' order by a.rowid",
                        "GCDGVALUE", 100, true);
}

void TPMDatabaseLookups::LookupHighAndLowMXGRvalues(double& MXGRLow, double& MXGRHigh) {
    // One statement serves both ends; the code bound to it chooses the row. Nothing is kept, so a
    // call makes two queries.
    auto read = [](const char* code) {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(
            "select a.gcdgvalue as MXGR from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
            "and a.gcdsource = 'DSN' and a.gcdcdetyp = 'MXGR' and a.gcdgencde = :code order by a.rowid");
        q->ParamByName("code").SetAsString(code);
        q->Open();
        return pmframe::FirstFloat(*q, "MXGR");
    };
    // The low value is assigned before the high one is read, so an exception in the second read
    // leaves MXGRLow already changed.
    MXGRLow = read("LOWR");
    MXGRHigh = read("HIGR");
    pmframe::TraceValue("LookupHighAndLowMXGRvalues.Low", MXGRLow);
    pmframe::TraceValue("LookupHighAndLowMXGRvalues.High", MXGRHigh);
}

}  // namespace vx
