// The choice lists of the current benefit (guarantee options, waiting periods, tax
// statuses, funding and growth options, retirement ages), the medical requirements of
// the current life and the general banded list. Most builders also clear a value of the
// benefit that the list no longer offers.
#include <array>
#include <string>

#include "quotemodel/transactionscope.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::AppendRow;
using definitions::FillPickList;
using definitions::TQuotePlaces;
using definitions::WriteColumn;

// The requests take their flags as these words, and the guarantee options also use them in the
// cache key.
std::string YesNo(bool b) { return b ? "Yes" : "No"; }

// Compares the part before the "=" of each entry exactly, letter case included. An empty list has
// no names, so a caller then clears its value.
bool ListHasName(const TStringList& pairs, std::string_view name) {
    for (int i = 0; i < pairs.Count(); ++i)
        if (pairs.Names(i) == name) return true;
    return false;
}

bool HasCode(const TStringList& codes, std::string_view code) {
    for (const std::string& c : codes.Items())
        if (c == code) return true;
    return false;
}

}  // namespace

// The rows come from the cache or from the query, and both ways fill the pairs as well, because
// the check after the fill needs them to decide whether the benefit's option is still offered.
void TPMDefinitionDSNImpl::GetListGuaranteeOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                   std::string_view Language) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const std::string fundOpt = DAOFQuote.BenefitFundingOption();
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string dfs = YesNo(DAOFQuote.IsDefaultStructureForGroup());
    const std::string generator = YesNo(DAOFQuote.IsDefaultStructureForGenerator());
    // The key holds the same seven values that the request gets. An argument added to the request
    // must be added here too, or two different questions would share one answer.
    const std::string key = pmframe::CacheKey(Language, tableCode, fundOpt, dfs, generator, package, age);
    TStringList pairs;
    FillPickList(ListDAO, [&] {
        TMemTable& list = ListDAO.ClientDataSet();
        if (std::optional<std::string> hit = pmframe::CacheLookup("GetListGuaranteeOptions", key)) {
            // Stored as comma text and so read back as comma text; the waiting periods use plain
            // text instead. Each pair of storing and reading must keep the same form.
            pairs.SetCommaText(*hit);
            for (int i = 0; i < pairs.Count(); ++i)
                AppendRow(list, {{"GUACDE", pairs.Names(i)}, {"GUATXT", pairs.ValueFromIndex(i)}});
            return;
        }
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetGuaranteeOption(Language, tableCode, fundOpt, dfs, generator, package, age, *q);
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string code = q->FieldByName("GCode").AsString();
            const std::string text = q->FieldByName("descr").AsString();
            AppendRow(list, {{"GUACDE", code}, {"GUATXT", text}});
            pairs.Add(code + "=" + text);
        }
        // Stored only after the whole answer was read, so a failure halfway leaves no partial list
        // in the cache. An answer without rows is stored as well.
        pmframe::CacheStore("GetListGuaranteeOptions", key, pairs.CommaText());
    });
    if (!ListHasName(pairs, DAOFQuote.BenefitGuaranteeOption())) DAOFQuote.SetBenefitGuaranteeOption("");
}

void TPMDefinitionDSNImpl::GetListWaitingPeriod(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                std::string_view Language) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::int32_t occ = DAOFQuote.LifeAssuredOccupation();
    // The arguments are kept apart in the key (run together, "A" "12" "3" and "A" "1" "23"
    // would share one answer); the language decides the texts, so it is part of it too.
    const std::string key = pmframe::CacheKey(Language, tableCode, package, occ);
    TStringList pairs;
    FillPickList(ListDAO, [&] {
        TMemTable& list = ListDAO.ClientDataSet();
        if (std::optional<std::string> hit = pmframe::CacheLookup("GetListWaitingPeriod", key)) {
            pairs.SetText(*hit);
            for (int i = 0; i < pairs.Count(); ++i) {
                // The 0 stands when the name is not a number; the row is still listed and the log
                // tells of it. An entry "30=30 days" becomes length 30 with the text "30 days".
                int code = 0;
                if (!TryStrToInt(Trim(pairs.Names(i)), code))
                    LogMessage("GetListWaitingPeriod: the waiting period \"" + pairs.Names(i) +
                               "\" is not a number and counts as 0");
                AppendRow(list, {{"WTLEN", code}, {"WTTXT", pairs.ValueFromIndex(i)}});
            }
            return;
        }
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetWaitingPeriodException(Language, tableCode, package, occ, *q);
        // Rows for this occupation take the place of the general ones and are not mixed with them.
        // Whether the query is open is asked first, and the general request gets a fresh query.
        if (!q->Active() || q->IsEmpty()) {
            q = AcquireQuery();
            TPMStoredProcDSN::GetWaitingPeriod(Language, tableCode, package, *q);
        }
        for (q->First(); !q->Eof(); q->Next()) {
            const std::int64_t code = q->FieldByName("Code").AsInteger();
            const std::string text = q->FieldByName("Descr").AsString();
            AppendRow(list, {{"WTLEN", code}, {"WTTXT", text}});
            pairs.Add(std::to_string(code) + "=" + text);
        }
        pmframe::CacheStore("GetListWaitingPeriod", key, pairs.Text());
    });
    // The period is compared as text, so 30 has to stand in the list as "30". Null is written and
    // not 0, so that the column keeps no choice apart from a period of 0.
    if (!ListHasName(pairs, std::to_string(DAOFQuote.BenefitWaitingPeriod())))
        WriteColumn(DAOFQuote, TQuoteTable::Benefits, "waiting_period", TValue::Null());
}

void TPMDefinitionDSNImpl::GetTax(TKDesignerQuoteDataEntity& DAOFQuote) {
    TStringList* statuses = DAOFQuote.TaxStatuses();
    // A quote that has no list of statuses has nothing to fill; GetListTaxStatus allows for the
    // same case with an empty list.
    if (!statuses) return;
    statuses->Clear();
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetTaxCode(DAOFQuote.PackageCode(), DAOFQuote.BenefitDescription(),
                                 DAOFQuote.BenefitFundingOption(), "Initial", *q);
    // One TaxCode may hold several statuses run together, one letter each. Rows "NT" and "TD" give
    // N, T and D, with T taken once.
    for (q->First(); !q->Eof(); q->Next())
        for (char c : Trim(q->FieldByName("TaxCode").AsString()))
            if (!HasCode(*statuses, std::string(1, c))) statuses->Add(std::string(1, c));
    const std::unique_ptr<TStringList> sorted = SortTaxStatus(*statuses);
    // The pointer leads into the quote, so the contents of that list are replaced and not the list
    // itself. Statuses missing from the product's order are gone after this.
    statuses->Assign(*sorted);
}

void TPMDefinitionDSNImpl::GetListTaxStatus(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                            std::string_view Language) {
    // Has to run first: it renews the quote's statuses for the current benefit, and everything
    // below reads them, in the order it left them.
    GetTax(DAOFQuote);
    const TStringList empty;
    const TStringList& statuses = DAOFQuote.TaxStatuses() ? *DAOFQuote.TaxStatuses() : empty;
    FillPickList(ListDAO, [&] {
        for (const std::string& code : statuses.Items())
            AppendRow(ListDAO.ClientDataSet(),
                      {{"GENCDE", code}, {"DESC", TPMStoredProcDSN::GetTaxDescrSPResult(Language, code)}});
        // A default structure takes "N" whenever it is offered, even over another status that was
        // already chosen.
        if ((DAOFQuote.IsDefaultStructureForGroup() || DAOFQuote.IsDefaultStructureForGenerator()) &&
            HasCode(statuses, "N"))
            DAOFQuote.SetTaxStatus("N");
    });
    // The status as it stands now, so that the "N" of a default structure is kept.
    if (!HasCode(statuses, DAOFQuote.TaxStatus())) DAOFQuote.SetTaxStatus("");
}

void TPMDefinitionDSNImpl::GetListFundingOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                 std::string_view Language) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    std::string gender = DAOFQuote.LifeAssuredGender();
    const std::int32_t package = DAOFQuote.PackageCode();
    std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
    // The flag the request knows ("Yes"/"No"), also for a quote whose flag was never set.
    const std::string special = YesNo(DAOFQuote.IsSpecialQuote());
    // For these three benefits the first life alone decides. For others with a second life, the
    // younger of the two supplies the age and the gender for the request.
    if (tableCode != "TDTP" && tableCode != "TDDP" && tableCode != "TDFP") {
        const std::string second = DAOFQuote.BenefitSubLifeAssuredSeqNo();
        if (!second.empty()) {
            TQuotePlaces places(DAOFQuote);
            TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
            // The life values of the quote follow the current role row, so the scan moves to the
            // second life in order to read them. The places object stays in scope for the whole
            // scan, and the match ends it.
            for (roles.First(); !roles.Eof(); roles.Next())
                if (DAOFQuote.LifeAssuredSeqNo() == second) {
                    // Age and gender change together, so the request never mixes two lives. With a
                    // first life of 45 and a second of 38 it asks for 38 and the second life's
                    // gender; with a second life of 45 or 50 the first life stays.
                    if (DAOFQuote.LifeAssuredAgeNextBirthday() < age) {
                        age = DAOFQuote.LifeAssuredAgeNextBirthday();
                        gender = DAOFQuote.LifeAssuredGender();
                    }
                    break;
                }
        }
    }
    bool offered = false;
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetFundingOption(tableCode, Language, gender, special, package, age, *q);
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string code = q->FieldByName("Code").AsString();
            AppendRow(ListDAO.ClientDataSet(), {{"GENCDE", code}, {"DESC", q->FieldByName("Descr").AsString()}});
            offered = offered || code == DAOFQuote.BenefitFundingOption();
        }
    });
    // Comes before the percentage step, so STCG gets its starting 5 percent only when it is still
    // offered. A percentage other than 0 is kept.
    if (!offered) DAOFQuote.SetBenefitFundingOption("");
    if (DAOFQuote.BenefitFundingOption() == "STCG" && DAOFQuote.BenefitFundingOptionPercentage() == 0)
        DAOFQuote.SetBenefitFundingOptionPercentage(5);
}

void TPMDefinitionDSNImpl::GetGrowthOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                            std::string_view Language, bool& HasGrowthOpt) {
    HasGrowthOpt = false;
    bool offered = false;
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetGrowthOption(Language, DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                          "", "GrowthOpt", DAOFQuote.PackageCode(), *q);
        if (q->IsEmpty()) return;
        q->First();
        // A first row without a code counts as having no growth options, just like an empty
        // answer. The flag then stays false and the benefit's growth option is left alone.
        if (q->FieldByName("code").AsString().empty()) return;
        HasGrowthOpt = true;
        for (; !q->Eof(); q->Next()) {
            const std::string code = q->FieldByName("code").AsString();
            AppendRow(ListDAO.ClientDataSet(), {{"GENCDE", code}, {"DESC", q->FieldByName("descr").AsString()}});
            offered = offered || code == DAOFQuote.BenefitGrowthOption();
        }
    });
    // Only a list that really offers options can clear the choice; without that condition a
    // benefit that has none would have its column written each time.
    if (HasGrowthOpt && !offered) WriteColumn(DAOFQuote, TQuoteTable::Benefits, "growth_option", TValue::Null());
}

void TPMDefinitionDSNImpl::GetGrowthOptionDetails(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                  std::string_view Language) {
    bool offered = false;
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        // The chosen growth option narrows this request, so call GetGrowthOptions first when the
        // benefit has changed: it may clear that option.
        TPMStoredProcDSN::GetGrowthOption(Language, DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                          DAOFQuote.BenefitGrowthOption(), "GrowthDet", DAOFQuote.PackageCode(), *q);
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string code = q->FieldByName("code").AsString();
            AppendRow(ListDAO.ClientDataSet(), {{"GOPCODE", code}, {"GOPTXT", q->FieldByName("descr").AsString()}});
            offered = offered || code == DAOFQuote.BenefitGrowthType();
        }
    });
    // Here an empty answer clears the growth type too, unlike the growth option above.
    if (!offered) DAOFQuote.SetBenefitGrowthType("");
}

void TPMDefinitionDSNImpl::GetListRetirementAgeOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    const std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const bool incomeProtector = DAOFQuote.BenefitDescription() == "DMIO";
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgencde as Code, a.gcdtxteng as Descr from fpdgencdpf a where a.gcdcdetyp = 'RAGE' "
              "order by a.gcdgencde");
    q->Open();
    TMemTable& list = ListDAO.ClientDataSet();
    // The rows are added under one transaction that is committed after the last of them, so a
    // failure while reading never reaches the commit.
    TListTransaction transaction(ListDAO, TTransactionOpen::Nested);
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string code = Trim(q->FieldByName("Code").AsString());
        // The WL entry is not an age. It is offered for DMIO alone, and by its description where
        // the other rows show their code.
        if (code == "WL") {
            if (incomeProtector) AppendRow(list, {{"RAValue", Trim(q->FieldByName("Descr").AsString())}});
            continue;
        }
        int years = -1;
        // A code that is not a number becomes -1, which no age of 0 or more is below, so it is
        // left out. The comparison is strict: at age 60 the entry 60 is no longer offered, while
        // 65 is.
        if (!TryStrToInt(code, years)) years = -1;
        if (age < years) AppendRow(list, {{"RAValue", code}});
    }
    transaction.Commit();
}

void TPMDefinitionDSNImpl::GetListMedicalRequirements(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                      std::string_view Language) {
    const std::int32_t interactive = DAOFQuote.LifeAssuredInteractiveOption();
    // Three things must hold together: the programme is available, the interactive option is above
    // 0, and at least one of the three memberships exists. The result goes to the sequence lookup
    // as "Y" or "N".
    const bool rewards = DAOFQuote.IsOvalisPulsewiseAvailable() && interactive > 0 &&
                         (DAOFQuote.IsOvalisMembership() || DAOFQuote.IsOvalisMainMemberMembership() ||
                          DAOFQuote.IsOvalisSpouseORDependantMembership());
    FillPickList(ListDAO, [&] {
        const bool onlyEstate = DAOFQuote.HasOnlyEstateProverBenefits();
        const bool blood = onlyEstate && DAOFQuote.LifeAssuredBloodRequiredForEstateProvider();
        // With estate benefits only and no blood required, option 2 needs no requirements, so no
        // row is added and nothing is looked up. Option 1 gets the shorter list further down.
        if (onlyEstate && !blood && interactive == 2) return;
        // Every country other than NAB is looked up under RSA.
        const std::string country = CountryCodeText() == "NAB" ? "NAB" : "RSA";
        const std::string gender = DAOFQuote.LifeAssuredGender();
        const std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
        const std::string smoker = ConvertValue(DAOFQuote.LifeAssuredUsedTobacco());
        const std::string isInteractive = ConvertValue(std::to_string(interactive));
        const std::string optionPolicy = ConvertValue(DAOFQuote.IsAmountToBeUnderwritten());
        const struct {
            const char* Category;
            double Amount;
        } categories[] = {
            {"DTHDIS", DAOFQuote.LifeAssuredSARMortalityAmount() + DAOFQuote.LifeAssuredSARDisabilityAmount()},
            {"INCOME", DAOFQuote.LifeAssuredSARIncomeAmount()},
            {"CRITILL", DAOFQuote.LifeAssuredSARDreadAmount()},
            {"COMBIN", DAOFQuote.LifeAssuredSARCombinedAmount()},
        };
        // One place for each category, in the same order as the table above, since both share the
        // index. A category without an amount keeps 0 and is not looked up.
        std::array<std::int32_t, 4> sequences{};
        for (std::size_t i = 0; i < sequences.size(); ++i)
            if (categories[i].Amount > 0)
                sequences[i] = TPMDatabaseLookups::LookupRequirementSequences(
                    country, "LNRD", gender, age, smoker, isInteractive, optionPolicy, categories[i].Category,
                    categories[i].Amount, rewards ? "Y" : "N");
        // Ages next birthday up to 15 get no rows; 16 is the first that does.
        if (age <= 15) return;
        TQueryHandle q = AcquireQuery();
        TPMDatabaseLookups::LookupMedicalRequirement(sequences, *q);
        const bool lighter = onlyEstate && !blood && interactive == 1;
        // Only the exact word "Afrikaans" selects the Afrikaans text and anything else gives
        // English, whereas GetGeneralBandedList below falls back to Afrikaans.
        const char* column = Language == "Afrikaans" ? "RBSDSCAFR" : "RBSDSCENG";
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string key = q->FieldByName("RBSRBKEY").AsString();
            // The shorter list of option 1 leaves out the requirements with the keys Z and C and
            // keeps the rest.
            if (lighter && (key == "Z" || key == "C")) continue;
            AppendRow(ListDAO.ClientDataSet(),
                      {{"NMSTHYPHEN", ""}, {"NMSTVCODE", ""}, {"NMSTVDSC", q->FieldByName(column).AsString()}});
        }
    });
}

void TPMDefinitionDSNImpl::GetGeneralBandedList(TMemTable& AListDS, std::string_view ABandTypeCode,
                                                std::string_view ALanguage) {
    // Emptied before the query, so a band type without rows leaves an empty table and not the rows
    // of an earlier type.
    AListDS.EmptyDataSet();
    const bool english = !ALanguage.empty() && ALanguage.front() == 'E';
    TQueryHandle q = pmframe::ProductModelQuery();
    // The column is one of two fixed names chosen by the language, and only the band type is
    // bound. Rows with equal values are ordered by their code, though CODE in the result holds the
    // value.
    q->SetSQL(std::string("select a.gcdgvalue as Value, a.") + (english ? "gcdtxteng" : "gcdtxtafr") +
              " as Descr from fpdgencdpf a where a.gcdcdetyp = :type order by a.gcdgvalue, a.gcdgencde");
    q->ParamByName("type").SetAsString(ABandTypeCode);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AppendRow(AListDS, {{"CODE", static_cast<long long>(q->FieldByName("Value").AsInteger())},
                            {"DESCRIPTION", q->FieldByName("Descr").AsString()}});
}

}  // namespace vx
