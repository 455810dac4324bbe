// Expense loadings and the highest income index of a product, the single factors of
// a product row, and the commission lookups.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

using pmratesql::BindProductRow;
using pmratesql::ProductRowFilters;

namespace {

using pmframe::SwitchedTrace;

// MinVal is printed as "e" because it is filled from the fifth factor column, which the statements
// name e.
std::string FactorLine(const TExpenseFactors& f) {
    return "a=" + pmframe::RegionalNumberText(f.a) + " b=" + pmframe::RegionalNumberText(f.b) +
           " c=" + pmframe::RegionalNumberText(f.c) + " d=" + pmframe::RegionalNumberText(f.d) +
           " e=" + pmframe::RegionalNumberText(f.MinVal);
}

// The numbers of a cached answer as TDBCache::SplitFloats reads them (an element
// that is no number raises the same error), the first `room` of them into out;
// gives how many there are.
std::size_t SplitFloatsInto(std::string_view value, double* out, std::size_t room) {
    // An empty text holds no numbers. Without this test the loop would try to convert the empty
    // text as an element.
    if (value.empty()) return 0;
    std::size_t n = 0, start = 0;
    for (;;) {
        // For "0.1|0.2|0.3" the separators are at 3 and 7, so the elements start at 0, 4 and 8 and
        // the count is 3. The last element has no separator after it and runs to the end of the
        // text.
        const std::size_t end = value.find('|', start);
        const double v = TDBCache::ValueToFloat(value.substr(start, end == std::string_view::npos ? end : end - start));
        // Elements beyond the room are still converted and counted but not written. A caller that
        // compares the count with its room thus notices a text that is too long as well as one
        // that is too short.
        if (n < room) out[n] = v;
        ++n;
        if (end == std::string_view::npos) return n;
        start = end + 1;
    }
}

// The five factor columns a..e of a loading row, as fractions, into one set; the
// product's highest income index is not touched. Cached as five numbers.
template <typename Prepare, typename Trace>
void LoadingSet(std::string_view section, const std::string& key, TExpenseFactors& set, Prepare&& prepare,
                Trace&& trace) {
    if (const auto hit = pmframe::CacheFind(section, key)) {
        double v[5];
        // The numbers go to a local array first, so a text with the wrong count never reaches the
        // caller's set. The query below then supplies the values and replaces the entry.
        if (SplitFloatsInto(*hit, v, 5) == 5) {
            set.a = v[0], set.b = v[1], set.c = v[2], set.d = v[3], set.MinVal = v[4];
            return;
        }
    }
    // The copy is taken before prepare and the reads run, so that the store below still uses the
    // right key. It is made only on a miss, which spares a hit the copy.
    const std::string keptKey = key;  // the key may be the scratch key
    TQueryHandle q = pmframe::ProductModelQuery();
    prepare(*q);
    q->Open();
    // Starting from the caller's set carries over the members that are not read here. Working on a
    // copy also leaves the set unchanged if one of the reads throws.
    TExpenseFactors f = set;
    f.a = pmframe::FirstFloat(*q, "a") / 100;
    f.b = pmframe::FirstFloat(*q, "b") / 100;
    f.c = pmframe::FirstFloat(*q, "c") / 100;
    f.d = pmframe::FirstFloat(*q, "d") / 100;
    // The fifth column is a percentage like the other four and is scaled in the same way, although
    // its member is called MinVal.
    f.MinVal = pmframe::FirstFloat(*q, "e") / 100;
    set = f;
    // What is stored are the fractions: a column value of 12.5 is cached as 0.125, and a hit uses
    // it without further division. The order a to e must match the reading code above.
    pmframe::CacheStore(section, keptKey, TDBCache::JoinFloats({f.a, f.b, f.c, f.d, f.MinVal}));
    // The callback gets the statement text and decides whether to log it: the profit margin trace
    // does, the shared expense trace ignores it. A cache hit leaves no trace at all.
    trace(q->SQL());
    SwitchedTrace(FactorLine(f));
}

// Serves the six loadings that live in the same factor table. They differ in the product row
// column that holds their sequence and in the type code of the factor row. The sequence column is
// joined into the statement text, because a column name cannot be a bound parameter, so it must be
// a fixed column name; the type is bound.
void ExpenseSet(std::string_view section, std::string_view seqColumn, std::string_view type, std::string_view label,
                TExpenseFactors& set, std::string_view BenefitTableCode, std::string_view FundingOption,
                std::int32_t PackageCode) {
    // The key names only the product, so each loading needs a section of its own. With a shared
    // section, one loading would be returned for another.
    LoadingSet(
        section, pmframe::ScratchCacheKey(BenefitTableCode, FundingOption, PackageCode), set,
        [&](TQuery& q) {
            q.SetSQL("select a.qexclftra as a, a.qexclftrb as b, a.qexclftrc as c, a.qexclftrd as d, "
                     "a.qexclftre as e from fpdxqexppf a, fpdrtdrupf b, fpdprdrlpf c where a.qexrtedte = b.rdtrtedte "
                     "and " + ProductRowFilters("c") + " and a.qexseqnce = c." + std::string(seqColumn) +
                     " and a.qexexptyp = :Type order by c.prdrtedte desc, a.rowid");
            // Fills the parameters that ProductRowFilters put into the statement, so the two calls
            // belong together in each product row query.
            BindProductRow(q, BenefitTableCode, FundingOption, PackageCode);
            q.ParamByName("Type").SetAsString(type);
        },
        [&](const std::string&) { SwitchedTrace(std::string(BenefitTableCode) + std::string(label)); });
}

}  // namespace

// The profit margin has its own table, whose rows also depend on gender and smoker status. Both
// are therefore in the cache key as well as in the statement; leaving one out of the key would
// hand one group's margin to another.
void TPMDatabaseLookups::ProfitMarginExpenseLoadingsValues(TExpenseLoadings& EXPLoadings,
                                                           std::string_view BenefitTableCode,
                                                           std::string_view FundingOption, std::string_view Gender,
                                                           std::string_view SmokerStatus, std::int32_t PackageCode) {
    LoadingSet(
        "ProfitMarginExpenseLoadingsValues",
        pmframe::ScratchCacheKey(BenefitTableCode, FundingOption, Gender, SmokerStatus, PackageCode), EXPLoadings.PM,
        [&](TQuery& q) {
            q.SetSQL("select a.marclftra as a, a.marclftrb as b, a.marclftrc as c, a.marclftrd as d, "
                     "a.marclftre as e from fpdmargipf a, fpdrtdrupf b, fpdprdrlpf c where a.marrtedte = b.rdtrtedte "
                     "and " + ProductRowFilters("c") + " and a.marseqnce = c.prdprofsq and a.margender = :Gender "
                     "and a.marsmkind = :Smoker order by c.prdrtedte desc, a.rowid");
            BindProductRow(q, BenefitTableCode, FundingOption, PackageCode);
            q.ParamByName("Gender").SetAsString(Gender);
            q.ParamByName("Smoker").SetAsString(SmokerStatus);
        },
        [&](const std::string& sql) {
            SwitchedTrace(sql);
            SwitchedTrace("not CPI: " + std::string(BenefitTableCode) + " Profit margin Expense loadings");
        });
}

// Writes LapseSF, which is separate from the LapseE set filled by LapseExpenseLoadingsValues: the
// two use different sequence columns and the types CLP and LXP.
void TPMDatabaseLookups::SalesFeeExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                       std::string_view FundingOption, std::int32_t PackageCode) {
    ExpenseSet("SalesFeeExpenseLoadingsValues", "prdcomlsq", "CLP", " Sales Fee Expense loadings", EXPLoadings.LapseSF,
               BenefitTableCode, FundingOption, PackageCode);
}

// Fills only the SD set, so the loadings can be looked up in any order on the same EXPLoadings
// object.
void TPMDatabaseLookups::StampDutyExpenseLoadingsValues(TExpenseLoadings& EXPLoadings,
                                                        std::string_view BenefitTableCode,
                                                        std::string_view FundingOption, std::int32_t PackageCode) {
    ExpenseSet("StampDutyExpenseLoadingsValues", "prdstdusq", "STM", " Stamp Duty Expense loadings", EXPLoadings.SD,
               BenefitTableCode, FundingOption, PackageCode);
}

// Joins through prduwexsq and type UXP. Both must fit: the sequence finds the product's factor
// rows, and the type picks the kind of expense among them.
void TPMDatabaseLookups::UnderwritingExpenseLoadingsValues(TExpenseLoadings& EXPLoadings,
                                                           std::string_view BenefitTableCode,
                                                           std::string_view FundingOption, std::int32_t PackageCode) {
    ExpenseSet("UnderwritingExpenseLoadingsValues", "prduwexsq", "UXP", " Underwriting Expense loadings",
               EXPLoadings.UW, BenefitTableCode, FundingOption, PackageCode);
}

// Joins through prdclexsq and type CLM, and leaves the other sets of EXPLoadings alone.
void TPMDatabaseLookups::ClaimsExpenseloadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                     std::string_view FundingOption, std::int32_t PackageCode) {
    ExpenseSet("ClaimsExpenseloadingsValues", "prdclexsq", "CLM", " Claims Expense loadings", EXPLoadings.CE,
               BenefitTableCode, FundingOption, PackageCode);
}

// This margin is kept in the general expense factor table under type CNT, unlike the profit
// margin, so it does not vary with gender or smoker status.
void TPMDatabaseLookups::ContingencyMarginExpenseloadingsValues(TExpenseLoadings& EXPLoadings,
                                                                std::string_view BenefitTableCode,
                                                                std::string_view FundingOption,
                                                                std::int32_t PackageCode) {
    ExpenseSet("ContingencyMarginExpenseloadingsValues", "prdcontsq", "CNT", " Contingency margin Expense loadings",
               EXPLoadings.CM, BenefitTableCode, FundingOption, PackageCode);
}

// Uses prdlapssq and type LXP for the lapse expense itself; the sales fee part of a lapse is
// looked up apart from it.
void TPMDatabaseLookups::LapseExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                    std::string_view FundingOption, std::int32_t PackageCode) {
    ExpenseSet("LapseExpenseLoadingsValues", "prdlapssq", "LXP", " Lapse Expense loadings", EXPLoadings.LapseE,
               BenefitTableCode, FundingOption, PackageCode);
}

namespace {

// This list is used only as text in the two log lines below. Changing it does not change which
// benefits use which income lookup.
constexpr const char* kIncomeBenefits = "DMIO, PAIO, OHSO, TIRP, BUPP, IBIP, IBTP, IBBP, IBBP, GSDI or GSDT: ";

}  // namespace

// Takes the highest income index from the basic table, through prdbasdsq. Neither this method nor
// HighIncomeIfTrue tests the benefit code, so the caller must choose between them.
double TPMDatabaseLookups::HighIncomeIfFalse(std::string_view BenefitTableCode, std::string_view FundingOption,
                                             std::int32_t PackageCode) {
    const std::string& key = pmframe::ScratchCacheKey(BenefitTableCode, FundingOption, PackageCode);
    return pmframe::CachedFloat("HighIncomeIfFalse", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select max(a.basincidx) as HighIncome from fpdbasdtpf a, fpdprdrlpf b, fpdrtdrupf c "
                  "where a.basrtedte = c.rdtrtedte and b.prdrtedte = c.rdtrtedte and b.prdbasdsq = a.basseqnce and " +
                  ProductRowFilters("b"));
        BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
        q->Open();
        LogIfEnabled(std::string("NOT BenefitTableCode = ") + kIncomeBenefits + q->SQL());
        // max() gives one row even when nothing matches, with a null value. The index is stored as
        // a percentage, and the cached number is already the fraction.
        return pmframe::FirstFloat(*q, "HighIncome") / 100;
    });
}

// The counterpart of HighIncomeIfFalse for the listed benefits: it reads another table, through
// prdincdsq, and is not cached, so each call costs a query.
double TPMDatabaseLookups::HighIncomeIfTrue(std::string_view BenefitTableCode, std::string_view FundingOption,
                                            std::int32_t PackageCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select max(a.idsincidx) as HighIncome from fpdincdspf a, fpdprdrlpf b, fpdrtdrupf c "
              "where a.idsrtedte = c.rdtrtedte and b.prdrtedte = c.rdtrtedte and a.idsseqnce = b.prdincdsq and " +
              ProductRowFilters("b"));
    BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->Open();
    LogIfEnabled(std::string("BenefitTableCode = ") + kIncomeBenefits + q->SQL());
    return pmframe::FirstFloat(*q, "HighIncome") / 100;
}

namespace {

// One column of the first row of a product-row query, scaled; cached when a section
// is given. The query's product row is c.
// The statement is made by sql() only when the database is read.
template <typename MakeSql>
double RowFactor(std::string_view name, std::string_view section, const std::string& key, MakeSql&& sql,
                 std::string_view column, double scale, std::string_view TableCode, std::string_view FundingOption,
                 std::int32_t PackageCode, std::string_view traceName = {}) {
    // The value is scaled before it is returned, so the cache holds the final number. The lambda
    // refers to the arguments of RowFactor and is run only during this call.
    const auto read = [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(sql());
        BindProductRow(*q, TableCode, FundingOption, PackageCode);
        q->Open();
        const double value = pmframe::FirstFloat(*q, column) / scale;
        // Tracing happens only when the database is read; a value served from the cache is not
        // logged here. traceName replaces the method name in the log where a caller gives one.
        pmframe::TraceValue(traceName.empty() ? name : traceName, value);
        return value;
    };
    // An empty section means no caching, and the key is then not used; such callers pass an empty
    // one.
    if (section.empty()) return read();
    return pmframe::CachedFloat(section, key, read);
}

// Builds the statement for one factor reached through the product's prdincrsq. The alias must be
// the same text as the column given to RowFactor, which reads the result by that name. The latest
// rate date comes first, as only the first row is read.
std::string Pfun(std::string_view column, std::string_view alias) {
    return "select a." + std::string(column) + " as " + std::string(alias) +
           " from fpdpfunfpf a, fpdrtdrupf b, fpdprdrlpf c where a.pfurtedte = b.rdtrtedte "
           "and a.pfuseqnce = c.prdincrsq and " +
           ProductRowFilters("c") + " order by c.prdrtedte desc, a.rowid";
}

// The same shape as Pfun for the assumption table, reached through prdloarsq. It serves the K
// rate, the CPI rate and the dollar rate, which are columns of the same row but are not all scaled
// alike.
std::string Assumption(std::string_view column, std::string_view alias) {
    return "select a." + std::string(column) + " as " + std::string(alias) +
           " from fpdloarupf a, fpdrtdrupf b, fpdprdrlpf c where a.loartedte = b.rdtrtedte "
           "and a.loaseqnce = c.prdloarsq and " +
           ProductRowFilters("c") + " order by c.prdrtedte desc, a.rowid";
}

}  // namespace

// Passes no section, so the first factor is read from the database on every call.
double TPMDatabaseLookups::LookupCommpf1(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                         std::int32_t PackageCode) {
    return RowFactor(
        "LookupCommpf1", {}, {}, [] { return Pfun("pfufactr1", "Commpf1"); }, "Commpf1", 100, MainBenefitTableCode,
        FundingOption, PackageCode);
}

// Reads the second factor from the same table as LookupCommpf1, also as a fraction, but keeps it
// in the cache. A change in the data can therefore show in the first factor before it shows in
// this one.
double TPMDatabaseLookups::LookupCommpf2(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                         std::int32_t PackageCode) {
    return RowFactor(
        "LookupCommpf2", "LookupCommpf2", pmframe::ScratchCacheKey(MainBenefitTableCode, FundingOption, PackageCode),
        [] { return Pfun("pfufactr2", "Commpf2"); }, "Commpf2", 100, MainBenefitTableCode, FundingOption, PackageCode);
}

// Divides by 100, unlike the other two rates taken from the assumption table: a stored 6 gives
// 0.06 here, while a stored 6 for CPI stays 6.
double TPMDatabaseLookups::LookupKRate(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                       std::int32_t PackageCode) {
    return RowFactor(
        "LookupKRate", "LookupKRate", pmframe::ScratchCacheKey(MainBenefitTableCode, FundingOption, PackageCode),
        [] { return Assumption("loacmpfrt", "KRate"); }, "KRate", 100, MainBenefitTableCode, FundingOption,
        PackageCode);
}

// Returned as stored, with a scale of 1, so a caller that combines it with the K rate has to bring
// the two to the same unit.
double TPMDatabaseLookups::LookupCPIAssumptionRate(std::string_view TableCode, std::string_view FundingOption,
                                                   std::int32_t PackageCode) {
    return RowFactor(
        "LookupCPIAssumptionRate", "LookupCPIAssumptionRate",
        pmframe::ScratchCacheKey(TableCode, FundingOption, PackageCode), [] { return Assumption("loacpirte", "CPI"); },
        "CPI", 1, TableCode, FundingOption, PackageCode);
}

// Shares the unscaled form of the CPI rate but is read from the database each time.
double TPMDatabaseLookups::LookupRandDollarDepreciationRate(std::string_view TableCode, std::string_view FundingOption,
                                                            std::int32_t PackageCode) {
    return RowFactor(
        "LookupRandDollarDepreciationRate", {}, {}, [] { return Assumption("loarnddol", "Dollar"); }, "Dollar", 1,
        TableCode, FundingOption, PackageCode);
}

// Here the product row is joined straight to the factor table by sequence, without the rate date
// table. The descending date order makes the newest product row decide. The factor is used as
// stored.
double TPMDatabaseLookups::LookupLoadingFactor(std::string_view Tablecode, std::string_view FundingOption,
                                               std::int32_t Packagecode) {
    return RowFactor(
        "LookupLoadingFactor", "LookupLoadingFactor", pmframe::ScratchCacheKey(Tablecode, FundingOption, Packagecode),
        [] {
            return "select b.loflodfac as LoadingFactor from fpdprdrlpf c, fpdlodfcpf b where "
                   "c.prdlodseq = b.lofseqnce and " +
                   ProductRowFilters("c") + " order by c.prdrtedte desc, b.rowid";
        },
        "LoadingFactor", 1, Tablecode, FundingOption, Packagecode);
}

// Reads the column that ExpenseSet divides by 100, but returns it undivided: a stored 5 comes back
// as 5 and not as 0.05.
double TPMDatabaseLookups::LookupCompulsoryGrowthPercentage(std::string_view BenefitTableCode,
                                                            std::string_view FundingOption, std::int32_t PackageCode) {
    // The product's own "DCF" row, through its DC sequence.
    return RowFactor("LookupCompulsoryGrowthPercentage", {}, {},
                     [] {
                         return "select a.qexclftra as a from fpdxqexppf a, fpdrtdrupf b, fpdprdrlpf c where "
                                "a.qexrtedte = b.rdtrtedte and a.qexexptyp = 'DCF' and a.qexseqnce = c.prddichsq and " +
                                ProductRowFilters("c") + " order by c.prdrtedte desc, a.rowid";
                     },
                     "a", 1, BenefitTableCode, FundingOption, PackageCode);
}

// Depends on the funding option alone, so no product row is joined and the key has a single part.
// The growth is returned as stored, without scaling.
double TPMDatabaseLookups::LookupCompulsoryGrowth(std::string_view FundingOption) {
    const std::string& key = pmframe::ScratchCacheKey(FundingOption);
    return pmframe::CachedFloat("LookupCompulsoryGrowth", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(
            "select a.grwcomgrw as CompGrowth from fpdcmpgrpf a, fpdrtdrupf b where a.grwrtedte = b.rdtrtedte "
            "and a.grwfunopt = :FundingOption order by a.rowid");
        q->ParamByName("FundingOption").SetAsString(FundingOption);
        q->Open();
        const double growth = pmframe::FirstFloat(*q, "CompGrowth");
        pmframe::TraceValue("LookupCompulsoryGrowth", growth);
        return growth;
    });
}

// The benefit type narrows the product row beyond the usual filters, so it is part of the key too.
// The stored percentage becomes a fraction before it is cached.
double TPMDatabaseLookups::LookupDAFFactor(std::string_view TabCde, std::string_view FndOpt, std::string_view BnfTyp,
                                           std::int32_t PkgCde) {
    const std::string& key = pmframe::ScratchCacheKey(TabCde, FndOpt, BnfTyp, PkgCde);
    return pmframe::CachedFloat("LookupDAFFactor", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select c.PRDDAFBLD as PRDDAFBLD from FPDPRDRLPF c, FPDRTDRUPF b where c.PRDRTEDTE = b.RDTRTEDTE "
                  "and " + ProductRowFilters("c") + " and c.PRDBNFTYP = :BnfTyp");
        BindProductRow(*q, TabCde, FndOpt, PkgCde);
        q->ParamByName("BnfTyp").SetAsString(BnfTyp);
        q->Open();
        const double daf = pmframe::FirstFloat(*q, "PRDDAFBLD") / 100;
        pmframe::TraceValue("LookupDAFFactor", daf);
        return daf;
    });
}

// Reads the pricing factor of either the main benefit or the benefit itself, depending on the
// level. The key holds both codes and the level, so the two choices never share an entry. Its
// trace lines carry the name LookupDAFFactor.
double TPMDatabaseLookups::LookupDAFPricingFactor(std::string_view MainBenefitCode, std::string_view BenefitTableCode,
                                                  std::string_view MainFundingOption, std::int32_t PackageCode,
                                                  std::int32_t BenefitLevel) {
    // At level 3 the main benefit's row decides: with main code M and own code B, level 3 reads M
    // and any other level reads B.
    const std::string_view table = BenefitLevel == 3 ? MainBenefitCode : BenefitTableCode;
    return RowFactor("LookupDAFPricingFactor", "LookupDAFPricingFactor",
                     pmframe::ScratchCacheKey(MainBenefitCode, BenefitTableCode, MainFundingOption, PackageCode,
                                              BenefitLevel),
                     [] {
                         return "select c.prddafprc as DAF from fpdprdrlpf c where " + ProductRowFilters("c") +
                                " order by c.prdrtedte desc";
                     },
                     "DAF", 100, table, MainFundingOption, PackageCode, "LookupDAFFactor");
}

namespace {

// A text of the product row; errors give an empty text that is not kept.
std::string RowText(std::string_view section, const std::string& key, const std::function<void(TQuery&)>& prepare,
                    std::string_view column) {
    // A hit returns at once, without a trace line. An empty cached text counts as an answer,
    // because it was stored after a read that succeeded.
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) return *hit;
    std::string value;
    // An exception from preparing, opening, reading or storing does not reach the caller. It sees
    // an empty text, the same as for a product row whose column is empty, and cannot tell the two
    // apart.
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        prepare(*q);
        q->Open();
        value = pmframe::FirstText(*q, column);
        // The store stands inside the try block, after the read, so a failed read skips it and the
        // next call asks the database again.
        pmframe::CacheStore(section, key, value);
    } catch (const std::exception&) {
        // Needed for a failure in the store itself, when the value has already been read: the
        // result is then empty like that of any other error.
        value.clear();
    }
    pmframe::TraceText(section, value);
    return value;
}

}  // namespace

// Looks only at code and country, across all funding options and packages. A code with several
// levels gives the first in sort order: with levels A and S the answer is A.
std::string TPMDatabaseLookups::LookupBenefitLevel(std::string_view BenefitCode) {
    return RowText(
        "LookupBenefitLevel", pmframe::CacheKey(BenefitCode),
        [&](TQuery& q) {
            q.SetSQL(
                "select distinct b.prdbnflvl as BLevel from fpdprdrlpf b where b.prdtabcde = :TableCode "
                "and b.prdcntryo = :Country order by b.prdbnflvl");
            q.ParamByName("TableCode").SetAsString(BenefitCode);
            q.ParamByName("Country").SetAsString(CountryCodeText());
        },
        "BLevel");
}

// Returns the indicator text of the newest product row and leaves its meaning to the caller. An
// empty text can also mean that the lookup failed, so it should not be taken as a stored "no".
std::string TPMDatabaseLookups::LookupIfQualifyForRetirementBooster(std::string_view Tablecode,
                                                                    std::string_view FundingOption,
                                                                    std::int32_t PackageCode) {
    return RowText(
        "LookupIfQualifyForRetirementBooster", pmframe::CacheKey(Tablecode, FundingOption, PackageCode),
        [&](TQuery& q) {
            q.SetSQL("select c.prdbooind as booster from fpdprdrlpf c where " + ProductRowFilters("c") +
                     " order by c.prdrtedte desc");
            BindProductRow(q, Tablecode, FundingOption, PackageCode);
        },
        "booster");
}

// The term is the same for each product, so the parameters are unnamed and no query is made. The
// number stands in both the log text and the return; change them together.
std::int32_t TPMDatabaseLookups::LookupPricingTerm(std::string_view, std::string_view, std::int32_t) {
    LogIfEnabled("LookupPricingTerm=21");
    return 21;
}

// Uses the first of the two values from GetAsWhenPercentage and leaves it as a percentage, rounded
// to three decimals: 3.2504 becomes 3.25. LookupActualCom returns a fraction instead, so the two
// cannot be compared directly.
double TPMDatabaseLookups::LookupMAXAWCOM(std::int32_t PackageCode, std::int32_t CommissionTerm,
                                          std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                          std::string_view BenefitType) {
    (void)PackageCode, (void)MainBenefitTableCode, (void)FundingOption;  // the rate depends on term and type only
    double maximum = 0, actual = 0;
    TPMStoredProcDSN::GetAsWhenPercentage(CommissionTerm, BenefitType, maximum, actual);
    const double rate = RoundToDecimals(maximum, 3);
    pmframe::TraceValue("LookupMAXAWCOM", rate);
    return rate;
}

// Uses the second value of the same call that LookupMAXAWCOM makes, and returns it as a fraction.
double TPMDatabaseLookups::LookupActualCom(std::int32_t PackageCode, std::int32_t Term, std::string_view TableCode,
                                           std::string_view FundingOption, std::string_view BenefitType) {
    (void)PackageCode, (void)TableCode, (void)FundingOption;  // the rate depends on term and type only
    double maximum = 0, actual = 0;
    TPMStoredProcDSN::GetAsWhenPercentage(Term, BenefitType, maximum, actual);
    // Division comes before rounding, so four decimals of the fraction keep two of the percentage:
    // 85.126 becomes 0.85126 and then 0.8513.
    const double rate = RoundToDecimals(actual / 100, 4);
    pmframe::TraceValue("LookupActualCom", rate);
    return rate;
}

// Takes the smallest factor among the rows whose term does not exceed the outstanding term. With
// 90 at term 5 and 80 at term 10, an outstanding term of 7 gives 0.9 and one of 12 gives 0.8. The
// order is by factor, not by term, so the nearest term wins only where factors fall as terms grow.
// The package is matched on the rate date row.
double TPMDatabaseLookups::LookupCommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select CMFCOMFAC from FPDCOMFCPF A, FPDRTDRUPF B where A.CMFRTEDTE = B.RDTRTEDTE "
        "and B.RDTPKGCDE = :PackageCode and A.CNFOUTTRM <= :Term order by CMFCOMFAC limit 1");
    q->ParamByName("PackageCode").SetAsInteger(PackageCode);
    q->ParamByName("Term").SetAsInteger(OutstandingTerm);
    q->Open();
    // An outstanding term below the shortest one in the table finds no row and gets factor 1, the
    // same as a stored 100, instead of an error.
    if (q->IsEmpty()) return 1;
    return pmframe::FirstFloat(*q, "CMFCOMFAC") / 100;
}

}  // namespace vx
