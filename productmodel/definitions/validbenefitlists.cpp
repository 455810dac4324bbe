// Which main benefits and riders the current life may take: the quote's four
// combination lists and the pick tables the benefit and rider choices show.
#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/startupstate.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/validcombinations.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/validlists/validlists.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::FillPickList;
using definitions::TQuotePlaces;
using TMarker = std::vector<std::uint8_t>;
using TPairs = std::vector<std::pair<std::string, std::string>>;

// The comparison is exact, so case and trailing blanks count, and an empty code matches nothing
// unless it is listed. The table codes and temporary codes tested below go through this.
bool OneOf(std::string_view v, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (v == c) return true;
    return false;
}

// The description of the current life and quote that the product model's requests
// take, read fresh on each call.
struct TRuleContext {
    // Members are initialised in the order they are declared here, which the constructor's list
    // follows. Most of them go straight into the requests as arguments, so a field added here
    // takes effect once a request, and the cache key built beside it, passes it on.
    std::string Gender;
    std::int32_t Age = 0;
    std::int32_t Occ = 0;
    std::int32_t Package = 0;
    std::string Tax, SpecialQuote, Frequency, PolConforming, DFS, Generator;

    // The two structure flags become the texts "Yes" and "No", the form the requests take. The
    // values are copied, so a later change to the quote does not reach a context that already
    // exists.
    explicit TRuleContext(TKDesignerQuoteDataEntity& q)
        : Gender(q.LifeAssuredGender()),
          Age(q.LifeAssuredAgeNextBirthday()),
          Occ(q.LifeAssuredOccupation()),
          Package(q.PackageCode()),
          Tax(q.TaxStatus()),
          SpecialQuote(q.SpecialQuote()),
          Frequency(q.LmrQuoteFrequency()),
          PolConforming(q.PolicyConforming()),
          DFS(q.IsDefaultStructureForGroup() ? "Yes" : "No"),
          Generator(q.IsDefaultStructureForGenerator() ? "Yes" : "No") {
        // A quote with no frequency yet is treated as "M" and one with no conforming answer as
        // "No". CanShowLongevity repeats these two defaults because it gets its values as
        // arguments and builds no context.
        if (Frequency.empty()) Frequency = "M";
        if (PolConforming.empty()) PolConforming = "No";
    }
};

TMemTable& Rows(TKDesignerQuoteDataEntity& q, TQuoteTable t) { return q.Table(t)->ClientDataSet(); }

// The fields of a line split at every "|", empty ones kept, padded to n.
std::vector<std::string> SplitBars(const std::string& line, std::size_t n) {
    // With n = 7, "A||C" gives "A", "", "C" and four empty fields. An empty line gives one empty
    // field before padding. Fields beyond n are kept, so n is a lower bound that lets callers
    // index up to n - 1.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        out.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        // The piece after the last bar is pushed before this test, so a line ending in a bar
        // yields a final empty field instead of losing it.
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (out.size() < n) out.resize(n);
    return out;
}

// Each entry is a name=value line: the name becomes the companion's code and the value its
// indicator. The list's order is kept, because Combine hands the order of the newest row on to the
// result.
TPairs PairsOf(const TStringList& list) {
    TPairs out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Names(i), list.ValueFromIndex(i));
    return out;
}

// The running combination: the first row's companions, then on every later row that
// row's companions that the running list also holds, in that row's order and with
// that row's indicators.
void Combine(TPairs& running, bool first, TPairs row) {
    // The caller's flag marks the first row, and an empty running list can't stand in for it. If
    // the first row has no companions, the running list must stay empty through later rows, not
    // start again from the second one.
    if (first) {
        running = std::move(row);
        return;
    }
    // With {A=1, B=2} running and a row of {B=3, C=4, A=5}, the result is {B=3, A=5}: C is not in
    // the running list, and both order and indicators come from the row. Codes are compared,
    // indicators are not.
    TPairs next;
    for (auto& p : row)
        if (std::any_of(running.begin(), running.end(), [&](const auto& r) { return r.first == p.first; }))
            next.push_back(std::move(p));
    running = std::move(next);
}


// Append opens a new row and Post stores it, so the five columns must be set between the two. Both
// the benefit and the rider pick lists are written through here, which keeps their columns alike.
void AppendBenefitPick(TAnyDBTable& list, const std::string& code, const std::string& text,
                       const std::string& category, const std::string& categoryDescr, const std::string& tableCode) {
    TMemTable& ds = list.ClientDataSet();
    ds.Append();
    ds.FieldByName("BNFBNFCDE").SetAsString(code);
    ds.FieldByName("BNFTXT").SetAsString(text);
    ds.FieldByName("BNFCATCDE").SetAsString(category);
    ds.FieldByName("BNFCATDESC").SetAsString(categoryDescr);
    ds.FieldByName("BNFTBLCODE").SetAsString(tableCode);
    ds.Post();
}

void AppendTypePick(TAnyDBTable& list, const std::string& type, const std::string& descr) {
    TMemTable& ds = list.ClientDataSet();
    ds.Append();
    ds.FieldByName("GENCDE").SetAsString(type);
    ds.FieldByName("DESC").SetAsString(descr);
    ds.Post();
}

// The scan moves the list's cursor, leaving it on the match or past the last row. That does no
// harm to GetBenefitType, which appends its next row afterwards and does not depend on the
// position. The text must match exactly.
bool PickHasDescription(TAnyDBTable& list, const std::string& descr) {
    TMemTable& ds = list.ClientDataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("DESC").AsString() == descr) return true;
    return false;
}

// GetListRiderBenefits uses this test twice: to find a group rider already on the quote, and to
// bar the offered ones once one is found.
bool IsGroupRiderCode(std::string_view code) { return OneOf(code, {"GP", "GSDI", "GSDT", "GSBP", "GSBS"}); }

// The three markers are prepared once per list and then passed to
// LimitBenefitAvailabilityOnContract for each candidate, so the lives are not gone through again
// for every code.
void LifeMarkers(TKDesignerQuoteDataEntity& q, TMarker& dot, TMarker& ra, TMarker& fun) {
    TPMDefinitionDSNImpl::PrepareAllLivesForLimitContractAvailability(q, dot, ra, fun);
}

}  // namespace

// Refills the quote's main benefit list from the cache or, on a miss, from the product model, and
// stores the answer for the next call. The list is cleared first, so a request that throws leaves
// it empty. GetListMainBenefits and GetBenefitType read this list without filling it, so this has
// to run before them.
void TPMDefinitionDSNImpl::GetValidMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language) {
    TArrayMainBenefits& valid = *DAOFQuote.ValidMainBenefits();
    valid.ClearArray();
    const TRuleContext ctx(DAOFQuote);
    const double income = DAOFQuote.LifeAssuredIncome();
    double amount = DAOFQuote.BenefitInsuredAmount();
    const std::string tempCode = DAOFQuote.BenefitTemporaryCode();

    // After a salary change the insured amount of these nine codes is held to the maximum the new
    // income allows. With a maximum of 20000, an amount of 30000 on the quote is lowered to 20000,
    // while 15000 stays on the quote.
    if (DAOFQuote.SalaryChanged() &&
        OneOf(tempCode, {"DMIO", "OHSO", "TIRP", "FUPR", "FUPC", "GMIT", "GMII", "BUPP", "BUPS"})) {
        const double maximum = TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(
            tempCode, income, ctx.Occ, ctx.Package, DAOFQuote.BenefitFundingOption(), ctx.Tax, 0, 0, 0, "No", "No");
        if (!(maximum > amount)) DAOFQuote.SetBenefitInsuredAmount(maximum);
        amount = maximum;
    }
    // The flag is cleared for other benefit codes too, so one salary change leads to at most one
    // adjustment, made on the first call after it.
    DAOFQuote.SetSalaryChanged(false);

    // The country is the key's last part (CacheKey adds it).
    const std::string key =
        pmframe::CacheKey(Language, ctx.Gender, "M", "M", ctx.Tax, ctx.Frequency, ctx.SpecialQuote, ctx.PolConforming,
                          ctx.DFS, ctx.Generator, ctx.Age, ctx.Occ, ctx.Package, income, amount);
    // The delimiter must be set before either branch: reading a cached answer and writing a new
    // one both go through this list, and they have to split and join on the same character.
    TStringList items;
    items.Delimiter = '!';
    // The key holds the same values that the request below takes. An argument added to the request
    // must be added to the key as well, or a life would be given a list worked out for different
    // values.
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetValidBenefits", key)) {
        items.SetDelimitedText(*hit);
        for (const std::string& item : items.Items()) {
            std::vector<std::string> f = TDBCache::SplitFields(item);
            // Guarantees that f[7] exists, so an entry with fewer fields gives empty texts instead
            // of an access past the end.
            f.resize(8);
            valid.AddItem(std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]), std::move(f[4]),
                          std::move(f[5]), std::move(f[6]), std::move(f[7]));
        }
        return;
    }
    // The request fills a separate array, and the loop below copies each row twice: into the
    // quote's list and into the text to be cached.
    TArrayMainBenefits fresh;
    std::int32_t count = 0;
    TPMValidListsDSN::GetValidBenefits(Language, ctx.Gender, "M", "M", ctx.Tax, ctx.Frequency, ctx.SpecialQuote,
                                       ctx.PolConforming, ctx.DFS, ctx.Generator, ctx.Age, ctx.Occ, ctx.Package,
                                       income, amount, fresh, count);
    // The eight fields are joined in the same order in which the cached branch passes them to
    // AddItem. The two orders must change together, or a cached list would differ from a fresh
    // one.
    for (const TMainBenefits& m : fresh.MainBnf()) {
        valid.AddItem(m.MainTableCode, m.MainBnfType, m.MainDescr, m.MainTempBnfType, m.MainTempCode, m.FundingOption,
                      m.Category, m.CategoryDescr);
        // Fields are escaped, so a "|" in a description reads back whole.
        items.Add(TDBCache::JoinFields({m.MainTableCode, m.MainBnfType, m.MainDescr, m.MainTempBnfType,
                                        m.MainTempCode, m.FundingOption, m.Category, m.CategoryDescr}));
    }
    // The answer is stored after the request has returned and its rows have been copied, so a
    // request that throws leaves nothing in the cache under this key.
    pmframe::CacheStore("GetValidBenefits", key, items.DelimitedText());
}

// Asks for the riders of the current main benefit, puts each line through the rules below, and
// finally merges the waivers. The rules look at the quote as it stands now, including its income,
// term and waiting period, and this method keeps no verdict between calls.
void TPMDefinitionDSNImpl::GetValidRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language) {
    TArrayRiderBenefits& valid = *DAOFQuote.ValidRiderBenefits();
    valid.ClearArray();
    const TRuleContext ctx(DAOFQuote);
    const std::string mainTable = DAOFQuote.BenefitDescription();
    const std::string funding = DAOFQuote.BenefitFundingOption();
    const std::string growthType = DAOFQuote.BenefitGrowthType();
    const std::string growthOption = DAOFQuote.BenefitGrowthOption();
    {
        TStringList lines;
        TPMStoredProcDSN::ValidRBenefits(Language, "S", "A", ctx.Gender, mainTable, funding, ctx.Tax, ctx.Frequency,
                                         ctx.SpecialQuote, ctx.PolConforming, ctx.DFS, ctx.Generator, ctx.Age,
                                         ctx.Occ, ctx.Package, lines);
        const bool namibia = CountryState().CurrentCountry == 1;
        for (const std::string& line : lines.Items()) {
            // Seven fields are needed: the first is the rider's table code and the fifth its
            // temporary code. Together with the main table code they make up the eight values of a
            // list item.
            std::vector<std::string> f = SplitBars(line, 7);
            // Both names are references into f, not copies. AddItem at the end of the loop moves
            // the fields out, so the rules must be done with them before that call.
            const std::string& riderTable = f[0];
            const std::string& temp = f[4];
            bool verdict = false;
            // A rider fails here when both rules refuse it; passing either one is enough to go on.
            // The premium waiver rule after it must then pass as well.
            if (!AllowIncreasingWaiver(funding, mainTable, temp, growthOption, growthType) &&
                !AllowOnlyIncreasingWaiver(funding, mainTable, temp, growthOption)) {
                verdict = false;
            } else if (!AllowPremiumWaiver(funding, mainTable, temp, growthOption)) {
                verdict = false;
            } else if (temp == "LIF") {
                // The limit itself qualifies: an income of 6000 passes and 5999 does not.
                verdict = DAOFQuote.LifeAssuredIncome() >= 6000;
            } else if (IsLongevityIncomeProtectorRider(temp)) {
                // Among these riders PDIO has a test of its own. For the others the benefit's term
                // must reach the looked-up minimum, so with a minimum of 10 a term of 10 passes
                // and 9 fails.
                if (temp == "PDIO")
                    verdict = DAOFQuote.BenefitQualifiesForPermanentDisabilityEnhancer(false);
                else
                    verdict = DAOFQuote.BenefitTerm() >=
                              TPMDatabaseLookups::LookupMinimumCoverTerm(temp, funding, ctx.Gender, ctx.Package);
            } else {
                verdict = true;
            }
            if (IsIncomeEnhancerRider(temp)) {
                const std::int32_t waiting = DAOFQuote.BenefitWaitingPeriod();
                verdict = waiting == 1 || waiting == 7 || waiting == 14;
            }
            // This condition can take a rider away but not bring one back. Because && stops early,
            // the quote is not searched for a rider that has already been refused. With HMWF as
            // the main benefit the condition does not apply.
            if (OneOf(riderTable, {"SATF", "SAWF"}) && mainTable != "HMWF")
                verdict = verdict && DAOFQuote.HasCompleteCritRiderForSelectedSCEE(riderTable);
            // These two riders are kept when the current country is 1 and dropped otherwise,
            // whatever the earlier rules allowed.
            if (OneOf(riderTable, {"ROPT", "ROPW"})) verdict = verdict && namibia;
            if (verdict)
                valid.AddItem(mainTable, std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]),
                              std::move(f[4]), std::move(f[5]), std::move(f[6]));
        }
    }
    // The merge has to come last: it works on the quote's list as the loop has left it, keeping
    // listed riders that its own statement also gives and adding waivers.
    AddWaiversToRiderList(DAOFQuote, Language);
}

// Passes the main benefit's own funding and growth settings together with a newly read context.
// The result goes into the quote's rider list, so there is no return value to check.
void TPMDefinitionDSNImpl::AddWaiversToRiderList(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language) {
    const TRuleContext ctx(DAOFQuote);
    TPMValidListsDSN::GetWaivers(DAOFQuote, DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(), ctx.Tax,
                                 ctx.Frequency, DAOFQuote.BenefitGrowthType(), DAOFQuote.BenefitGrowthOption(),
                                 ctx.SpecialQuote, ctx.PolConforming, Language, ctx.DFS, ctx.Generator, ctx.Package);
}

// Finds the main benefits that can stand beside all those already on the quote. If one benefit
// allows X and Y and another allows Y and Z, only Y remains. Without benefit rows the list ends up
// empty.
void TPMDefinitionDSNImpl::GetProductToProduct(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view) {
    TArrayProductToProduct& valid = *DAOFQuote.ValidProductToProduct();
    valid.ClearArray();
    TStringList benefits;
    DAOFQuote.GetAllBenefits(benefits);
    // The markers and the list of benefits are read before the walk over the rows starts, and the
    // same values serve every row.
    TMarker dot, ra, fun;
    LifeMarkers(DAOFQuote, dot, ra, fun);
    TPairs running;
    {
        TQuotePlaces places(DAOFQuote);
        TMemTable& rows = Rows(DAOFQuote, TQuoteTable::Benefits);
        bool first = true;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TStringList companions;
            TPMStoredProcDSN::GetProductToProduct(DAOFQuote.BenefitDescription(), "M", companions);
            TPairs kept;
            // Companions the contract's limits bar are removed before the lists are combined, so a
            // barred code can't enter the running list through the first row.
            for (auto& p : PairsOf(companions))
                if (!LimitBenefitAvailabilityOnContract(DAOFQuote, p.first, dot, ra, fun, false, benefits))
                    kept.push_back(std::move(p));
            Combine(running, first, std::move(kept));
            // Set even if the row kept no companions. From here on an empty running list means
            // that no common companion is left.
            first = false;
        }
    }
    for (auto& p : running) valid.AddItem(std::move(p.first), std::move(p.second));
}

// With Indicator 1 the companions of RiderBnfCode are listed. With other values the code passed in
// is not read, and the result is what the companions of all rider rows have in common, as
// GetProductToProduct does for main benefits but without the contract limits.
void TPMDefinitionDSNImpl::GetRiderToRider(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view RiderBnfCode,
                                           std::int32_t Indicator) {
    TArrayRiderToRider& valid = *DAOFQuote.ValidRiderToRider();
    valid.ClearArray();
    TPairs running;
    {
        TQuotePlaces places(DAOFQuote);
        TMemTable& rows = Rows(DAOFQuote, TQuoteTable::RiderBenefits);
        bool first = true;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TStringList companions;
            // This branch goes round Combine, because the companions belong to the code passed in
            // and not to the row, so there is nothing to intersect.
            if (Indicator == 1) {
                TPMStoredProcDSN::GetRiderToRider(RiderBnfCode, "S", "A", companions);
                for (auto& p : PairsOf(companions)) running.push_back(std::move(p));
                continue;
            }
            TPMStoredProcDSN::GetRiderToRider(DAOFQuote.RiderBenefitDescription(), "S", "A", companions);
            Combine(running, first, PairsOf(companions));
            first = false;
        }
    }
    for (auto& p : running) valid.AddItem(std::move(p.first), std::move(p.second));
}

// Reports the codes of the row before the current one and, if there is one, rebuilds the matching
// companion list. Level "M" looks at main benefits and "S" at riders; another level returns two
// empty codes and rebuilds nothing.
void TPMDefinitionDSNImpl::AnyBenefitsAlreadyLoaded(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view level,
                                                    std::string& TableCode, std::string& TempCode) {
    TableCode.clear();
    TempCode.clear();
    const bool main = level == "M";
    if (!main && level != "S") return;
    {
        TQuotePlaces places(DAOFQuote);
        TMemTable& rows = Rows(DAOFQuote, main ? TQuoteTable::Benefits : TQuoteTable::RiderBenefits);
        // The move is relative, so the result depends on which row the table stands on when the
        // caller gets here. The codes must be read after it, within this block.
        rows.Prior();
        TableCode = main ? DAOFQuote.BenefitDescription() : DAOFQuote.RiderBenefitDescription();
        TempCode = main ? DAOFQuote.BenefitTemporaryCode() : DAOFQuote.RiderBenefitTemporaryCode();
    }
    // With no code the companion list is not rebuilt and may still hold an earlier answer. Callers
    // therefore test the returned table code before they consult that list.
    if (TableCode.empty()) return;
    if (main)
        GetProductToProduct(DAOFQuote, TableCode);
    else
        GetRiderToRider(DAOFQuote, TableCode, 0);
}

// Turns the valid main benefits into pick rows, leaving out codes that don't go with the benefits
// already loaded or that the contract's limits bar. The valid list must have been filled
// beforehand, as it is only read here.
void TPMDefinitionDSNImpl::GetListMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                               std::string_view, bool GetFullList) {
    std::string previousTable, previousTemp;
    // Has to run before the companions are consulted below, since it is this call that rebuilds
    // them.
    AnyBenefitsAlreadyLoaded(DAOFQuote, "M", previousTable, previousTemp);
    TStringList benefits;
    DAOFQuote.GetAllBenefits(benefits);
    TMarker dot, ra, fun;
    LifeMarkers(DAOFQuote, dot, ra, fun);
    TArrayProductToProduct& companions = *DAOFQuote.ValidProductToProduct();
    FillPickList(ListDAO, [&] {
        std::set<std::string> handled;
        for (const TMainBenefits& m : DAOFQuote.ValidMainBenefits()->MainBnf()) {
            // One code can occur several times in the valid list with different types. For codes
            // X, X, Y the pick list shows X and Y, or X, X, Y when GetFullList is set, as nothing
            // is then recorded as handled.
            if (handled.count(m.MainTempCode)) continue;
            if (!previousTable.empty() && !companions.AppearInProductToProductList(m.MainTempCode)) continue;
            if (!LimitBenefitAvailabilityOnContract(DAOFQuote, m.MainTempCode, dot, ra, fun, false, benefits)) {
                std::string text = m.MainDescr;
                // The ending is added to a copy of the description, so the quote's own list keeps
                // the plain text.
                if (m.MainTempCode == "BUPP") text += " (Professional)";
                if (m.MainTempCode == "BUPS") text += " (Self-Employed)";
                AppendBenefitPick(ListDAO, m.MainTempCode, text, m.Category, m.CategoryDescr, m.MainTableCode);
            }
            // Recorded whether or not the limits let the code through, so a refused code is not
            // checked again for its other types.
            if (!GetFullList) handled.insert(m.MainTempCode);
        }
    });
}

// Unlike the main benefit list, this one refills the valid riders itself before choosing from
// them. It then drops riders that clash with a group rider on the quote or, once a rider is
// loaded, that are not among its companions.
void TPMDefinitionDSNImpl::GetListRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                std::string_view Language) {
    DAOFQuote.ValidRiderBenefits()->ClearArray();
    GetValidRiderBenefits(DAOFQuote, Language);
    std::string previousTable, previousTemp;
    AnyBenefitsAlreadyLoaded(DAOFQuote, "S", previousTable, previousTemp);
    // The two flags bar different things: group bars the codes named in IsGroupRiderCode, and
    // groupType bars offered riders of type "GP". One matching rider row found in the walk is
    // enough to set a flag for the whole list.
    bool group = false, groupType = false;
    {
        TQuotePlaces places(DAOFQuote);
        TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
        TMemTable& riders = Rows(DAOFQuote, TQuoteTable::RiderBenefits);
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            for (riders.First(); !riders.Eof(); riders.Next()) {
                group = group || IsGroupRiderCode(DAOFQuote.RiderBenefitTemporaryCode());
                groupType = groupType || DAOFQuote.RiderTermType() == "GP";
            }
    }
    TArrayRiderToRider& companions = *DAOFQuote.ValidRiderToRider();
    FillPickList(ListDAO, [&] {
        // Holds the code last taken, so repeats are dropped only when they follow each other: X,
        // X, Y, X gives X, Y, X. A refused row leaves it unchanged, so if the "GP" row of a code
        // is barred, the next row of that code with another type can still be taken.
        std::string last;
        for (const TRiderBenefits& r : DAOFQuote.ValidRiderBenefits()->RiderBnf()) {
            const std::string& code = r.RiderTempCode;
            const bool groupBarred = (group && IsGroupRiderCode(code)) || (groupType && r.RiderBnfType == "GP");
            bool take = false;
            // With no rider loaded there are no companions to check, and the longevity disability
            // riders are left out altogether. Once a rider is loaded they can be offered, provided
            // CompulsorySelectedForRider agrees.
            if (previousTable.empty()) {
                take = code != last && !IsLongevityDisabilityRiderToRider(code) && !groupBarred;
            } else {
                bool allowed = !groupBarred;
                if (allowed && code != last && IsLongevityDisabilityRiderToRider(code))
                    allowed = CompulsorySelectedForRider(DAOFQuote, code);
                // The companion list is checked before the waiver limit, so the limit is worked
                // out just for codes that could otherwise be taken.
                take = allowed && code != last && companions.AppearInRiderToRiderList(code) &&
                       !LimitWaiversOnBenefit(DAOFQuote, code);
            }
            if (!take) continue;
            AppendBenefitPick(ListDAO, code, r.RiderDescr, r.RiderCategory, r.RiderCategoryDescr, r.RiderTableCode);
            last = code;
        }
    });
}

// Lists the types the current benefit or rider can have: the product model's types for its code,
// narrowed to those in the quote's valid list. That list must be filled first, or no type gets
// through.
void TPMDefinitionDSNImpl::GetBenefitType(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                          std::string_view Language, std::string_view Level) {
    const bool rider = Level == "S";
    const std::string tempCode = rider ? DAOFQuote.RiderBenefitTemporaryCode() : DAOFQuote.BenefitTemporaryCode();
    const std::string mainTable = DAOFQuote.BenefitDescription();
    const std::string mainTempType = DAOFQuote.BenefitTermTypeTemp();
    // Cleared before the level is checked, so an unknown level gives an empty list and not the
    // previous one.
    ListDAO.ClearData();
    if (Level != "M" && !rider) return;
    TQueryHandle q = pmframe::ProductModelQuery();
    TPMStoredProcDSN::GetBenefitTypeList(Language, tempCode, Level, rider ? "A" : "M", *q);
    FillPickList(ListDAO, [&] {
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string type = q->FieldByName("bnftype").AsString();
            const std::string descr = q->FieldByName("descr").AsString();
            if (!rider) {
                if (DAOFQuote.ValidMainBenefits()->AppearInValidMainBenefitsList(tempCode, type))
                    AppendTypePick(ListDAO, type, descr);
                continue;
            }
            if (!DAOFQuote.ValidRiderBenefits()->AppearInValidRiderBenefitsList(tempCode, type)) continue;
            std::string changed;
            std::string text =
                TPMExceptionRulesDSN::BenefitTypeDescr(mainTable, mainTempType, tempCode, type, Language, changed,
                                                       DAOFQuote);
            // The rule may supply a wording of its own for this main benefit; when it returns
            // nothing, the description from the query is used.
            if (text.empty()) text = descr;
            // Two types can end up with the same wording. The first one is offered and later ones
            // are left out, so the user does not see two identical choices.
            if (!PickHasDescription(ListDAO, text)) AppendTypePick(ListDAO, type, text);
        }
    });
}

// Apart from the language and the two default structure flags, the request uses fixed values and
// not those of the current life, so the result does not follow that life's age, occupation or
// income.
void TPMDefinitionDSNImpl::AllTemporaryMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                    std::string_view Language) {
    ListDAO.ClearData();
    TQueryHandle q = pmframe::ProductModelQuery();
    TPMStoredProcDSN::GetBenefits(Language, "M", "M", "M", "", "M", "Yes", "No",
                                  DAOFQuote.IsDefaultStructureForGroup() ? "Yes" : "No",
                                  DAOFQuote.IsDefaultStructureForGenerator() ? "Yes" : "No", 15, 4, 0, *q);
    // The list was cleared above, so a query that gave no open result leaves it empty.
    if (!q->Active()) return;
    FillPickList(ListDAO, [&] {
        for (q->First(); !q->Eof(); q->Next()) {
            TMemTable& ds = ListDAO.ClientDataSet();
            ds.Append();
            ds.FieldByName("BNFBNFCDE").SetAsString(q->FieldByName("Code").AsString());
            ds.FieldByName("BNFTXT").SetAsString(q->FieldByName("descr").AsString());
            ds.Post();
        }
    });
}

// Runs the same rider request as GetValidRiderBenefits, but with the caller's values and both
// structure flags at "No", and stops at the first longevity rider. It applies none of the
// per-rider rules, so a true answer does not mean the rider will be in the valid list.
bool TPMDefinitionDSNImpl::CanShowLongevity(std::string_view Gender, std::string_view TableCode,
                                            std::string_view FundingOption, std::string_view TaxStatus,
                                            std::string_view Frequency, std::string_view SPQuote, std::string_view,
                                            std::string_view, std::string_view PolConforming, std::int32_t Age,
                                            std::int32_t Occ, std::int32_t PackageCode, std::string_view Language) {
    TQueryHandle q = pmframe::ProductModelQuery();
    TPMStoredProcDSN::ValidRBenefits(Language, "S", "A", Gender, TableCode, FundingOption, TaxStatus,
                                     Frequency.empty() ? std::string_view("M") : Frequency, SPQuote,
                                     PolConforming.empty() ? std::string_view("No") : PolConforming, "No", "No", Age,
                                     Occ, PackageCode, *q);
    // A query without an open result counts as having no longevity rider, just like one without
    // rows.
    if (!q->Active()) return false;
    for (q->First(); !q->Eof(); q->Next())
        if (TPMExceptionRulesDSN::IsLongevityRider(q->FieldByName("RiderCode").AsString())) return true;
    return false;
}

}  // namespace vx
