// Discounts and benefit adjustment factors of the premium engine.
#include <functional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

using pmframe::SwitchedTrace;

}  // namespace

// Copies five discount columns from the first product row that matches table code, funding option,
// package and country. RecordCount doubles as the found flag: when it comes back as 0, the five
// other outputs still hold whatever the caller passed in, so test it before using them.
void TPMDatabaseLookups::LookupDRFValues(std::string_view TableCode, std::string_view FundingOption,
                                         std::int32_t PackageCode, std::int32_t& TravelDiscountSeq,
                                         std::int32_t& AccidentDiscountSeq, std::int32_t& MaritalStatusDiscountFactor,
                                         std::int32_t& ActualDiscountFactor, std::int32_t& MaximumDiscountSeq,
                                         std::int32_t& RecordCount) {
    // Cleared before the query is even created, so neither the early return nor an exception can
    // leave a count from an earlier call.
    RecordCount = 0;
    TQueryHandle q = pmframe::ProductModelQuery();
    // Several rows for one tariff: the product model's own row order decides.
    q->SetSQL(
        "select a.PRDTRVDSQ, a.PRDACCDSQ, a.PRDMARDSQ, a.PRDADISSQ, a.PRDMXDISQ from FPDPRDRLPF a, FPDRTDRUPF c "
        "where a.PRDTABCDE = :TableCode and a.PRDFUNOPT = :FundingOption and a.PRDPKGCDE = :PackageCode "
        "and a.prdcntryo = :Country and a.PRDRTEDTE = c.RDTRTEDTE order by a.rowid");
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("FundingOption").SetAsString(FundingOption);
    q->ParamByName("PackageCode").SetAsInteger(PackageCode);
    q->ParamByName("Country").SetAsString(CountryCodeText());
    q->Open();
    // The count comes from walking the result to its end, which leaves the cursor past the last
    // row; hence the second First() before any column is read.
    std::int32_t rows = 0;
    for (q->First(); !q->Eof(); q->Next()) ++rows;
    if (rows == 0) return;
    q->First();
    RecordCount = rows;
    // Reads from the row the cursor stands on, so it may only be used after the second First().
    // Each value is narrowed to 32 bits.
    const auto i = [&](const char* column) { return static_cast<std::int32_t>(q->FieldByName(column).AsInteger()); };
    TravelDiscountSeq = i("PRDTRVDSQ");
    AccidentDiscountSeq = i("PRDACCDSQ");
    MaritalStatusDiscountFactor = i("PRDMARDSQ");
    ActualDiscountFactor = i("PRDADISSQ");
    MaximumDiscountSeq = i("PRDMXDISQ");
    SwitchedTrace("   TravelDiscountSeq=" + std::to_string(TravelDiscountSeq));
    SwitchedTrace("   AccidentDiscountSeq=" + std::to_string(AccidentDiscountSeq));
    SwitchedTrace("   MaritalStatusDiscountFactor=" + std::to_string(MaritalStatusDiscountFactor));
    SwitchedTrace("   ActualDiscountFactor=" + std::to_string(ActualDiscountFactor));
    SwitchedTrace("   MaximumDiscountSeq=" + std::to_string(MaximumDiscountSeq));
}

// Finds the rate of the lowest TDSAGEIDX band that reaches Value, with sequence, type, gender and
// ANB matched exactly. With bands at 10, 20 and 30, a Value of 15 or 20 takes the 20 band, and 31
// matches no row. The rate is returned as tabled, without the division by 100 that other lookups
// here apply.
double TPMDatabaseLookups::LookupDiscount(std::int32_t Sequence, std::int32_t ANB, std::string_view aType,
                                          std::string_view Gender, double Value) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The ascending order and "limit 1" belong together: without the order, the one row kept could
    // be any band above Value. The join to c supplies no column; it only keeps rates whose date
    // occurs in FPDRTDRUPF.
    q->SetSQL(
        "select a.TDSDISRTE from FPDTMDISPF a, FPDRTDRUPF c where a.TDSADISSQ = :Sequence and a.TDSDISTYP = :aType "
        "and a.TDSGENDER = :Gender and a.TDSAGENXB = :ANB and a.TDSAGEIDX >= :Value "
        "and a.TDSRTEDTE = c.RDTRTEDTE order by a.TDSAGEIDX limit 1");
    q->ParamByName("Sequence").SetAsInteger(Sequence);
    q->ParamByName("aType").SetAsString(aType);
    q->ParamByName("Gender").SetAsString(Gender);
    q->ParamByName("ANB").SetAsInteger(ANB);
    q->ParamByName("Value").SetAsFloat(Value);
    q->Open();
    return pmframe::FirstFloat(*q, "TDSDISRTE");
}

// Matches all three arguments exactly, with no band search, and returns the factor undivided. The
// query sets no row order, so the result is only determined if sequence, ANB and marital status
// pick out a single rate row.
double TPMDatabaseLookups::LookupDiscountMaritalStatus(std::int32_t Sequence, std::int32_t ANB,
                                                       std::int32_t MaritalStatus) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select a.MSDDECFCT from FPDMARDIPF a, FPDRTDRUPF c where a.MSDSEQNCE = :Sequence and a.MSDAGENXB = :ANB "
        "and a.MSDMARSTS = :MaritalStatus and a.MSDRTEDTE = c.RDTRTEDTE");
    q->ParamByName("Sequence").SetAsInteger(Sequence);
    q->ParamByName("ANB").SetAsInteger(ANB);
    q->ParamByName("MaritalStatus").SetAsInteger(MaritalStatus);
    q->Open();
    return pmframe::FirstFloat(*q, "MSDDECFCT");
}

// Returns the loading as a fraction, going through a cache keyed by the arguments. An empty
// DecType means no filter on the decrement type, not a search for a blank one.
double TPMDatabaseLookups::LookupDisabilityLoading(std::string_view BenefitTableCode, std::string_view OccupationClass,
                                                   std::string_view FundingOption, std::string_view DecType,
                                                   std::int32_t PackageCode) {
    // All five arguments are part of the key because each can change the row found. An argument
    // added to the query must be added here too, or different requests would share one result.
    const std::string& key =
        pmframe::ScratchCacheKey(BenefitTableCode, OccupationClass, DecType, FundingOption, PackageCode);
    // The percentage conversion is done inside the loader, so the value it hands to the cache is
    // already a fraction. SQL logging and tracing also sit inside, and so happen only when the
    // loader runs.
    return pmframe::CachedFloat("LookupDisabilityLoading", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        // Rates dated on or after the tariff: the earliest such set applies, so a
        // future-dated set never mixes in.
        std::string sql =
            "select a.odlbasrte as Disload from fpdocdispf a, fpdrtdrupf b, fpdprdrlpf c "
            "where a.odlseqnce = c.prdodlseq and a.odlrtedte >= b.rdtrtedte and c.prdcntryo = :Country "
            "and c.prdtabcde = :TableCode and a.odlocccls = :OccupationClass and c.prdfunopt = :FundingOption "
            "and c.prdpkgcde = :PackageCode ";
        // Without this filter, rows of all types compete and the sort below decides: earliest rate
        // date, then lowest odldectyp, then rowid.
        if (!DecType.empty()) sql += "and a.odldectyp = :DecType ";
        sql += "order by a.odlrtedte, a.odldectyp, a.rowid";
        q->SetSQL(sql);
        q->ParamByName("Country").SetAsString(CountryCodeText());
        q->ParamByName("TableCode").SetAsString(BenefitTableCode);
        q->ParamByName("OccupationClass").SetAsString(OccupationClass);
        q->ParamByName("FundingOption").SetAsString(FundingOption);
        q->ParamByName("PackageCode").SetAsInteger(PackageCode);
        // Must keep the same condition as the one that appends the clause, since :DecType exists
        // in the SQL only then.
        if (!DecType.empty()) q->ParamByName("DecType").SetAsString(DecType);
        LogMessage("Disload(" + std::string(BenefitTableCode) + ") SQL=" + sql);
        q->Open();
        // The table holds percentages: 25 becomes 0.25.
        const double result = pmframe::FirstFloat(*q, "Disload") / 100;
        if (DecType == "AIDS")
            SwitchedTrace(std::string(BenefitTableCode) + " Aids disload:" + pmframe::RegionalNumberText(result));
        else if (DecType.empty())
            SwitchedTrace(std::string(BenefitTableCode) + " Disload:" + pmframe::RegionalNumberText(result));
        return result;
    });
}

// Finds the band with low <= PostClaimGrowth < high and returns its four rates as fractions. The
// growth is compared with the undivided table columns, so it must be given in percent: for a band
// from 5 to 10, pass 5, not 0.05, and eLow becomes 0.05 and eHigh 0.1.
void TPMDatabaseLookups::LookupELow_EHigh_E1_l(double PostClaimGrowth, double& eLow, double& eHigh, double& e1,
                                               double& l) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The lower bound is inclusive and the upper exclusive, so a growth of exactly 5 falls in the
    // band starting at 5, not in one ending there. Should bands overlap, the one with the lowest
    // start wins.
    q->SetSQL(
        "select a.fibehirte as hi, a.fibelorte as low, a.fibonerte as e1, a.fibelrate as l "
        "from fpdfibirpf a, fpdrtdrupf b where a.fibrtedte = b.rdtrtedte and a.fibehirte > :Growth "
        "and a.fibelorte <= :Growth order by a.fibelorte");
    q->ParamByName("Growth").SetAsFloat(PostClaimGrowth);
    q->Open();
    // All four reads use the same opened result, by the aliases given in the select. There is no
    // row check first, so without a matching band the outputs depend on what FirstFloat gives for
    // an empty result.
    eLow = pmframe::FirstFloat(*q, "low") / 100;
    eHigh = pmframe::FirstFloat(*q, "hi") / 100;
    e1 = pmframe::FirstFloat(*q, "e1") / 100;
    l = pmframe::FirstFloat(*q, "l") / 100;
}

namespace {

// A percentage of the "STLV" product row of a table code and package, by the rate
// table's sequence column; the conditions name the rate row a.
double StlvAdjustment(std::string_view column, std::string_view table, std::string_view seqJoin,
                      std::string_view rateDate, std::string_view conditions, std::string_view TableCode,
                      std::int32_t PackageCode, const std::function<void(TQuery&)>& bind) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The text arguments become part of the SQL itself, so they must be fixed fragments written
    // for the aliases a (rate), b (rate date) and c (product); values belong in parameters. The
    // rate date is tied to b, while the product row is not, so several product dates may match and
    // the descending order takes the latest.
    q->SetSQL("select " + std::string(column) + " as Adjust from " + std::string(table) +
              " a, fpdrtdrupf b, fpdprdrlpf c where " + std::string(seqJoin) + " and " + std::string(rateDate) +
              " = b.rdtrtedte and c.prdcntryo = :Country and c.prdfunopt = 'STLV' and c.prdpkgcde = :PackageCode "
              "and c.prdtabcde = :TableCode and " +
              std::string(conditions) + " order by c.prdrtedte desc");
    q->ParamByName("Country").SetAsString(CountryCodeText());
    q->ParamByName("PackageCode").SetAsInteger(PackageCode);
    q->ParamByName("TableCode").SetAsString(TableCode);
    // Runs after the shared parameters and before Open(), and has to fill every parameter that the
    // caller's conditions introduce.
    bind(*q);
    q->Open();
    return pmframe::FirstFloat(*q, "Adjust") / 100;
}

}  // namespace

// Supplies StlvAdjustment with the rate table, its join and an exact match on age and term; the
// result is a fraction.
double TPMDatabaseLookups::LookupFutureCoverPercentage(std::int32_t ANB, std::int32_t BenefitTerm,
                                                       std::int32_t PackageCode, std::string_view TableCode) {
    const double result = StlvAdjustment("a.fcpadjper", "fpdfcoprpf", "a.fcpseqnce = c.prdfcopsq", "a.fcprtedte",
                                         "a.fcpagenxb = :ANB and a.fcpfprtrm = :Term", TableCode, PackageCode,
                                         [&](TQuery& q) {
                                             // The names bound here must match those in the
                                             // conditions string above, as nothing links the two
                                             // at compile time.
                                             q.ParamByName("ANB").SetAsInteger(ANB);
                                             q.ParamByName("Term").SetAsInteger(BenefitTerm);
                                         });
    pmframe::TraceValue("LookupFutureCoverPercentage", result);
    return result;
}

// Works like LookupFutureCoverPercentage, but the rate row is chosen by age and gender, and the
// product row is linked through prdgenasq.
double TPMDatabaseLookups::LookupGenderAdjustmetFactor(std::int32_t ANB, std::int32_t PackageCode,
                                                       std::string_view Gender, std::string_view TableCode) {
    const double result = StlvAdjustment("a.gnaadjpct", "fpdgenadpf", "a.gnaseqnce = c.prdgenasq", "a.gnartedte",
                                         "a.gnaagenxb = :ANB and a.gnagender = :Gender", TableCode, PackageCode,
                                         [&](TQuery& q) {
                                             q.ParamByName("ANB").SetAsInteger(ANB);
                                             q.ParamByName("Gender").SetAsString(Gender);
                                         });
    pmframe::TraceValue("LookupGenderAdjustmetFactor", result);
    return result;
}

// Fetches the discounts from the stored procedure and converts them from percentages to fractions.
// The age at the end of the term goes in before the current age: ANB 40 with a term of 25 passes
// 65, then 40. Both are integers, so swapping them would still compile.
TDoubleArray TPMDatabaseLookups::LookupFCODiscountRates(double IncomeIndex, std::int32_t ANB,
                                                        std::int32_t BenefitTerm, std::int32_t PackageCode,
                                                        std::string_view TableCode) {
    // The future-cover option always prices on the "STLV" rows.
    TDoubleArray rates = TPMStoredProcDSN::GetPHIPermanentDiscounts(IncomeIndex, TableCode, ANB + BenefitTerm, ANB,
                                                                    "STLV", PackageCode);
    // Converts in place before logging, so the log shows the fractions the caller receives. An
    // empty array passes through unchanged.
    for (double& r : rates) r /= 100;
    LogValues(std::string(TableCode) + " LookupFCODiscountRates:", rates);
    return rates;
}

}  // namespace vx
