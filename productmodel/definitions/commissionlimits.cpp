// Commission limits: the maximum and upfront shares of a benefit, the as-and-when rate
// of a commission term, the product's default upfront share, the commission rule of a
// product row and the money sources of retirement annuities.
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"

namespace vx {

namespace {

// One value without a key, filled by GetCommissionUpfrontDefaultPercentage once its query has
// succeeded.
TKeptValue<double> gUpfrontDefault;

// Cuts blanks, tabs and line ends from both sides; text made of nothing else gives an empty
// string. For "  AB " first is 2 and last is 3, so 3 - 2 + 1 = 2 characters are copied.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Just three benefit codes reach the database: RFTS looks up the fee of the given money source,
// RFTA and IMVS that of the fixed code MAW. For the others MoneySource is ignored and the answer
// is a constant, 50 for WDLM and 100 otherwise.
double TPMDefinitionDSNImpl::BenefitCommissionMaximum(std::string_view BenefitTableCode,
                                                      std::string_view MoneySource) {
    std::string feeCode;
    if (BenefitTableCode == "RFTS") {
        feeCode = std::string(MoneySource);
    } else if (BenefitTableCode == "RFTA" || BenefitTableCode == "IMVS") {
        feeCode = "MAW";
    } else {
        return BenefitTableCode == "WDLM" ? 50 : 100;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // FirstFloat takes a single value, so the order by rowid settles which row counts when a fee
    // code occurs more than once.
    q->SetSQL("select a.sdffeeper as Perc from fsffeetdpf a where a.sdffeecde = :feecode order by a.rowid");
    q->ParamByName("feecode").SetAsString(feeCode);
    q->Open();
    return pmframe::FirstFloat(*q, "Perc");
}

// RFTA and IMVS are capped at 2.5: an amount of 4 gives 2.5, while 1.5 stays 1.5. RFTS gives 0
// whatever the amount, and other benefits pass it through unchanged.
double TPMDefinitionDSNImpl::BenefitCommissionUpfront(std::string_view BenefitTableCode, double CommAmount) {
    if (BenefitTableCode == "RFTA" || BenefitTableCode == "IMVS") return CommAmount < 2.5 ? CommAmount : 2.5;
    if (BenefitTableCode == "RFTS") return 0;
    return CommAmount;
}

double TPMDefinitionDSNImpl::GetAsAndWhenRatePercentage(std::string_view ABenefitTableCode, std::int32_t ATerm,
                                                        TDateTime ARateDate) {
    // The rate depends on the term and the tariff date alone; the tariff date is part
    // of the key so that a change of it is never answered from the cache.
    const std::string tariffDate = FormatDateTime("yyyy-mm-dd", GetPMTariffDate());
    // The benefit code and ARateDate are part of the key but not of the query, so the same rate
    // can be stored under several keys.
    const std::string& key = pmframe::ScratchCacheKey(ABenefitTableCode, ATerm, ARateDate, tariffDate);
    return pmframe::Cached<double>(
        "GetAsAndWhenRatePercentage", key,
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.awcactual as Rate from fsfawcrtpf a where a.awcrtedte = :ratedate "
                      "and a.awccomtrm = :term and a.awcbnftyp <> 'UA' order by a.rowid");
            q->ParamByName("ratedate").SetAsString(tariffDate);
            q->ParamByName("term").SetAsInteger(ATerm);
            q->Open();
            store = !q->IsEmpty();  // a term without a row is asked again
            return pmframe::FirstFloat(*q, "Rate");
        },
        [](double v) { return TDBCache::FloatValue(v); }, [](const std::string& t) { return TDBCache::ValueToFloat(t); });
}

double TPMDefinitionDSNImpl::GetCommissionUpfrontDefaultPercentage() {
    if (std::optional<double> kept = gUpfrontDefault.Get()) return *kept;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgvalue as Perc from fpdgencdpf a where a.gcdcdetyp = 'UFCO' and a.gcdgencde = 'UFCO' "
              "and a.gcdrtedte = :ratedate order by a.rowid");
    q->ParamByName("ratedate").SetAsDateTime(GetPMTariffDate());
    q->Open();
    const double value = pmframe::FirstFloat(*q, "Perc");
    // Reached only when the query did not raise; after a failure the next call reads the database
    // again.
    gUpfrontDefault.Keep(value);
    return value;
}

std::string TPMDefinitionDSNImpl::TypeOfCommissionAllowed(std::string_view TableCode, std::string_view FundingOption,
                                                          std::int32_t PackageCode) {
    const std::string key = pmframe::CacheKey(TableCode, FundingOption, PackageCode);
    // The optional tells a miss from a stored empty rule, so a product without a rule is also
    // answered from the cache.
    if (std::optional<std::string> hit = pmframe::CacheLookup("TypeOfCommissionAllowed", key)) return *hit;
    std::string rule;
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.prdsfeeru as Rule from fpdprdrlpf a where a.prdtabcde = :tablecode "
                  "and a.prdcntryo = :countrycode and a.prdfunopt = :fundingoption and a.prdpkgcde = :packagecode "
                  "order by a.rowid");
        q->ParamByName("tablecode").SetAsString(TableCode);
        q->ParamByName("countrycode").SetAsString(CountryState().CountryCode);
        q->ParamByName("fundingoption").SetAsString(FundingOption);
        q->ParamByName("packagecode").SetAsInteger(PackageCode);
        q->Open();
        rule = Trimmed(pmframe::FirstText(*q, "Rule"));
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TPMDefinitionDSNImpl.TypeOfCommissionAllowed) ") + e.what());
        // A failed read is logged and looks like an empty rule to the caller. Returning here skips
        // the CacheStore below, so the failure is not remembered and the next call asks again.
        return {};
    }
    pmframe::CacheStore("TypeOfCommissionAllowed", key, rule);
    return rule;
}

// Replaces the caller's list with the descriptions of fees whose code starts with COMRSP in upper
// or lower case. The lines follow the order of the fee codes, not of the descriptions shown. The
// list is cleared first, so it stays empty if the query raises.
void TPMDefinitionDSNImpl::ListRATypes(TStringList& TheList) {
    TheList.Clear();
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.sdffeedsc as Descr from fsffeetdpf a where upper(substr(a.sdffeecde, 1, 6)) = 'COMRSP' "
              "order by a.sdffeecde");
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) TheList.Add(Trimmed(q->FieldByName("Descr").AsString()));
}

}  // namespace vx
