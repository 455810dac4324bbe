// Definitions that read the product model or change the quote: benefit kinds by the
// code's benefit types, the real codes of a template benefit, occupation loadings,
// longevity rates, descriptions and the tariff date.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::TQuotePlaces;
using definitions::WriteColumn;

// The benefit types of a code in the product model's order, kept per code: the
// answer depends on nothing but the code and the database.
std::vector<std::string> BenefitTypesOf(std::string_view code) {
    // The static lives across calls, so a code's list is read from the database once and later
    // calls for that code are answered from here.
    static TKeptAnswers<std::string, std::vector<std::string>> kept;
    std::string key(code);
    if (std::optional<std::vector<std::string>> hit = kept.Get(key)) return std::move(*hit);
    std::vector<std::string> types;
    {
        // The inner block ends the query handle's life before the list is kept, so the handle is
        // not held any longer than the read.
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetBnfType(code, *q);
        // Rows are appended as they come, duplicates included, because LastBenefitTypeDecides
        // depends on which type stands last. Sorting or removing repeats here could change its
        // answers.
        for (q->First(); !q->Eof(); q->Next()) types.push_back(q->FieldByName("PTYPE").AsString());
    }
    // An empty list is kept like any other, so a code without benefit types is not queried again
    // while the kept answer stands.
    kept.Keep(key, types);
    return types;
}

// The rule applied to every benefit type of a code, the last row deciding; once to an
// empty type when the code has none.
bool LastBenefitTypeDecides(std::string_view code, const std::function<bool(const std::string&)>& rule) {
    const std::vector<std::string> types = BenefitTypesOf(code);
    // The rule still runs for a code without types, because a rule may answer from what its lambda
    // captured, as IsFutureCover does with the level and the code.
    if (types.empty()) return rule(std::string());
    bool answer = false;
    // Each pass overwrites the answer instead of combining it: with types X then Y, where the rule
    // holds for X but not for Y, the result is false. Stopping at the first true would change
    // that.
    for (const std::string& type : types) answer = rule(type);
    return answer;
}

// Gives the second level that goes with a rider level: "S" yields "A", and any other level yields
// an empty text. BenefitTexts uses a different rule, where other levels are passed on as they are.
std::string SecondLevel(std::string_view level) { return level == "S" ? "A" : ""; }

}  // namespace

// The level and the full benefit code go to the rule beside each type, so two codes sharing a type
// can still get different answers.
bool TPMDefinitionDSNImpl::IsFutureCover(std::string_view BenefitCode, std::string_view Level) {
    return LastBenefitTypeDecides(BenefitCode, [&](const std::string& type) {
        return TPMExceptionRulesDSN::FutureCover(type, Level, BenefitCode);
    });
}

bool TPMDefinitionDSNImpl::IsWholeLife(std::string_view BenefitCode) {
    return LastBenefitTypeDecides(BenefitCode,
                                  [](const std::string& type) { return TPMExceptionRulesDSN::WholeLife(type); });
}

bool TPMDefinitionDSNImpl::IsDreadDiseaseRiderBenefit(std::string_view RiderBenefitCode) {
    return LastBenefitTypeDecides(RiderBenefitCode, [](const std::string& type) {
        return TPMExceptionRulesDSN::DreadDiseaseRider(type);
    });
}

// Tests for at least one row that links the life assured's occupation to the group; the selected
// constant is never read. The answer follows the life currently selected in the quote, so select
// the right one before calling.
bool TPMDefinitionDSNImpl::HasBenefitGroup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view BenefitGroupCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select 1 as Found from fpdoccpf a, fpdocctbpf b "
              "where b.otbseqnce = a.occbngseq and b.otbbgrpcd = :groupcode and a.occseqnce = :occ and " +
              pmframe::OccupationCountryRule("a"));
    q->ParamByName("groupcode").SetAsString(BenefitGroupCode);
    q->ParamByName("occ").SetAsInteger(DAOFQuote.LifeAssuredOccupation());
    // The statement text written here holds no :countrycode; the parameter comes in with the
    // fragment from OccupationCountryRule, so this binding and that fragment have to change
    // together.
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->Open();
    return !q->IsEmpty();
}

// Takes the occupation and the four work shares from the life currently selected in the quote and
// leaves the calculation to GetAdjustedOccClassOf, which needs no quote.
std::string TPMDefinitionDSNImpl::GetAdjustedOccClass(TKDesignerQuoteDataEntity& DAOFQuote) {
    return GetAdjustedOccClassOf(DAOFQuote.LifeAssuredOccupation(), DAOFQuote.LifeAssuredWorkTravelling(),
                                 DAOFQuote.LifeAssuredWorkAdmin(), DAOFQuote.LifeAssuredWorkSupervision(),
                                 DAOFQuote.LifeAssuredWorkManualLabour());
}

// Works in two steps: the work shares are turned into an adjustment index, then the class is
// looked up by occupation and index. The shares matter only where OccExtention holds for the
// occupation; otherwise the index stays 0 and the four figures have no effect.
std::string TPMDefinitionDSNImpl::GetAdjustedOccClassOf(std::int32_t Occ, double Travel, double Admin,
                                                        double Supervision, double Labour) {
    double index = 0;
    if (TPMStoredProcDSN::OccExtention(Occ))
        index = TPMExceptionRulesDSN::SetUpOccClassAdjustmentIndex(Travel, Admin, Supervision, Labour);
    return TPMStoredProcDSN::GetCurrentOccClassSPResult(Occ, index);
}

// Splits the adjusted class into two quote fields: the first character is the occupation class,
// the second the impairment class. "2B" gives "2" and "B", "3" gives "3" and an empty impairment
// class, and an empty text clears both. Further characters are ignored.
void TPMDefinitionDSNImpl::GetOccupationClass(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Without an occupation the method leaves at once, and both class fields keep what they held
    // instead of being cleared.
    if (DAOFQuote.LifeAssuredOccupation() == 0) return;
    // Trimming has to come before the split, since a leading blank would otherwise be taken for
    // the occupation class.
    const std::string text = Trim(GetAdjustedOccClass(DAOFQuote));
    DAOFQuote.SetLifeAssuredOccupationClass(text.substr(0, std::min<std::size_t>(1, text.size())));
    DAOFQuote.SetLifeAssuredImpairmentClass(text.size() > 1 ? text.substr(1, 1) : std::string());
}

// The lookup returns two indicators together; the medical one is fetched only because the call
// demands it. Anything but an exact "Y", an empty text included, counts as not professional.
bool TPMDefinitionDSNImpl::GetProfessionalIndicator(std::int32_t Occ) {
    std::string medical, professional;
    TPMStoredProcDSN::GetOccProfIndicators(Occ, medical, professional);
    return professional == "Y";
}

// Descr is cleared before the test, so a caller reusing its string gets an empty text when the
// occupation is not professional. Any language setting other than "English" gives the Afrikaans
// wording.
bool TPMDefinitionDSNImpl::IsProfessionalPackage(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Descr) {
    const bool professional = GetProfessionalIndicator(DAOFQuote.LifeAssuredOccupation());
    Descr.clear();
    if (professional)
        Descr = ProgramSettings().ApplicationSettings.Settings.Language == "English" ? "Professional Package"
                                                                                     : "Professionele pakket";
    return professional;
}

// The percentage is cached per enhancer type and converted to and from text by the two last
// lambdas. When a code has several rows, the one with the latest gcdrtedte wins, and gcdcdetyp
// settles a tie.
double TPMDefinitionDSNImpl::GetLongevityEnhancerPercentageFromGen(std::string_view EnhancerType) {
    const std::string& key = pmframe::ScratchCacheKey(EnhancerType);
    return pmframe::Cached<double>(
        "GetLongevityEnhancerPercentageFromGen", key,
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.gcdgvalue as Perc from fpdgencdpf a where a.gcdgencde = :code "
                      "order by a.gcdrtedte desc, a.gcdcdetyp");
            q->ParamByName("code").SetAsString(EnhancerType);
            q->Open();
            store = !q->IsEmpty();  // a code without a row is asked again
            return pmframe::FirstFloat(*q, "Perc");
        },
        [](double v) { return TDBCache::FloatValue(v); }, [](const std::string& t) { return TDBCache::ValueToFloat(t); });
}

namespace {

// Both fields start at -1, below any rate that GetLongevityRates will keep, so an unfilled value
// cannot pass for a real rate; 0 is a valid rate.
struct TLongevityRates {
    double SA = -1, Nam = -1;
};
// The two rates are kept as one value shared by all callers, so a reader gets a pair from the same
// reading.
TKeptValue<TLongevityRates> gLongevityRates;

// Reads the first value of a code type, by gcdgencde, among rows whose date also appears in the
// tariff table fpdrtdrupf. Rows for other dates are left out by the join, unlike in the longevity
// enhancer lookup, which takes the latest date without that check.
double TariffGeneralValue(const char* codeType) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgvalue as Rate from fpdgencdpf a, fpdrtdrupf b "
              "where a.gcdrtedte = b.rdtrtedte and a.gcdcdetyp = :codetype order by a.gcdgencde");
    q->ParamByName("codetype").SetAsString(codeType);
    q->Open();
    return pmframe::FirstFloat(*q, "Rate");
}

}  // namespace

// Answers from the kept pair when there is one, otherwise reads both rates. They are kept only
// together: if one reads 5 and the other -1, nothing is kept and the next call reads both again.
void TPMDefinitionDSNImpl::GetLongevityRates(double& SALongevityRate, double& NamLongevityRate) {
    if (std::optional<TLongevityRates> kept = gLongevityRates.Get()) {
        SALongevityRate = kept->SA;
        NamLongevityRate = kept->Nam;
        return;
    }
    TLongevityRates rates;
    rates.SA = TariffGeneralValue("LPHQ");
    rates.Nam = TariffGeneralValue("LPHP");
    // A rate of -1 reads as "not read yet", so it is asked again next time.
    if (rates.SA > -1 && rates.Nam > -1) gLongevityRates.Keep(rates);
    // The outputs are set whether or not the pair was kept, so the caller may receive a -1 and has
    // to be ready for it.
    SALongevityRate = rates.SA;
    NamLongevityRate = rates.Nam;
}

// Replaces a template code by the real table code. Level "M" works on the current benefit and "S"
// on the current rider, and the result goes into the description column, which
// GetOccupationLoading later reads as the table code. Position the quote on the right row first.
void TPMDefinitionDSNImpl::TableCodeConvertion(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level) {
    std::string termTypeTemp, termType, tempCode;
    std::int32_t taperingAge = 0;
    if (Level == "M") {
        termTypeTemp = DAOFQuote.BenefitTermTypeTemp();
        termType = DAOFQuote.BenefitTermType();
        tempCode = DAOFQuote.BenefitTemporaryCode();
        taperingAge = DAOFQuote.BenefitTaperingAge();
    } else if (Level == "S") {
        termTypeTemp = DAOFQuote.RiderTermTypeTemp();
        termType = DAOFQuote.RiderTermType();
        tempCode = DAOFQuote.RiderBenefitTemporaryCode();
        taperingAge = DAOFQuote.RiderTaperingAge();
    }
    // For a level other than "M" or "S" the lookup still runs, with empty texts and a tapering age
    // of 0, but its result is written nowhere.
    const std::string real =
        TPMStoredProcDSN::GetRealTableCode(tempCode, termType, Level, SecondLevel(Level), termTypeTemp, taperingAge);
    if (Level == "M") WriteColumn(DAOFQuote, TQuoteTable::Benefits, "description", TValue(real));
    if (Level == "S") WriteColumn(DAOFQuote, TQuoteTable::RiderBenefits, "description", TValue(real));
}

// Resolves the real term type from the temporary code and the temporary term type, with the same
// level split as TableCodeConvertion. That method reads the term type this one writes, so the
// order in which the two are called can change the table code found.
void TPMDefinitionDSNImpl::BenefitTypeConvertion(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level) {
    std::string termTypeTemp, tempCode;
    if (Level == "M") {
        termTypeTemp = DAOFQuote.BenefitTermTypeTemp();
        tempCode = DAOFQuote.BenefitTemporaryCode();
    } else if (Level == "S") {
        termTypeTemp = DAOFQuote.RiderTermTypeTemp();
        tempCode = DAOFQuote.RiderBenefitTemporaryCode();
    }
    const std::string real = TPMStoredProcDSN::GetRealBnfType(tempCode, termTypeTemp, Level, SecondLevel(Level));
    if (Level == "M") WriteColumn(DAOFQuote, TQuoteTable::Benefits, "benefit_term_type", TValue(real));
    if (Level == "S") DAOFQuote.SetRiderTermType(real);
}

void TPMDefinitionDSNImpl::FundingOptionConvertion(TKDesignerQuoteDataEntity&) {}

// Brings the loadings of the current benefit, its second life and its riders up to the product
// model's. The table code is read from the benefit's description column, so that column must
// already hold a real code and not a template one.
void TPMDefinitionDSNImpl::GetOccupationLoading(TKDesignerQuoteDataEntity& DAOFquote) {
    // Created before anything moves, so that Restore can bring the quote back to the places it had
    // on entry.
    TQuotePlaces places(DAOFquote);
    // A loading already above the product model's stays; a lower one is raised.
    auto raised = [](double held, double model) { return held == 0 || (held > 0 && model != 0 && model > held); };
    std::int32_t occupation = DAOFquote.LifeAssuredOccupation();
    const std::string tableCode = DAOFquote.BenefitDescription();
    double r = TPMStoredProcDSN::GetOccLoadingSPResult(tableCode, occupation);
    if (raised(DAOFquote.BenefitOccupationLoading(), r))
        WriteColumn(DAOFquote, TQuoteTable::Benefits, "occupation_loading", TValue(r));
    if (TPMExceptionRulesDSN::IsSecondDeathBenefit(tableCode)) {
        // Selecting the second life moves the quote's life assured, so the occupation is read
        // straight away and the place restored before the loading is compared and written on the
        // benefit.
        DAOFquote.SelectSubLifeAssuredOnCurrentBenefit();
        occupation = DAOFquote.LifeAssuredOccupation();
        places.Restore();
        r = TPMStoredProcDSN::GetOccLoadingSPResult(tableCode, occupation);
        if (raised(DAOFquote.BenefitSubOccupationLoading(), r))
            WriteColumn(DAOFquote, TQuoteTable::Benefits, "sub_occupation_loading", TValue(r));
    }
    TMemTable& riders = DAOFquote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        r = TPMStoredProcDSN::GetOccLoadingSPResult(DAOFquote.RiderBenefitDescription(), occupation);
        const double held = DAOFquote.RiderOccupationLoading();
        // An unset rider loading with no model loading is written as null, where the benefit above
        // would get a 0. A positive one is raised only by a higher model figure, and a negative
        // one is left alone.
        if (held == 0)
            WriteColumn(DAOFquote, TQuoteTable::RiderBenefits, "occupation_loading", r != 0 ? TValue(r) : TValue::Null());
        else if (held > 0 && r != 0 && r > held)
            WriteColumn(DAOFquote, TQuoteTable::RiderBenefits, "occupation_loading", TValue(r));
    }
}

void TPMDefinitionDSNImpl::BenefitCategory(TKDesignerQuoteDataEntity&, std::string_view TableCode,
                                           std::string_view Language, std::string_view Level, std::string& Code,
                                           std::string& Descr) {
    Code.clear();
    Descr.clear();
    TPMStoredProcDSN::GetBnfCategory(TableCode, Level, Level == "S" ? "A" : "", Language, Code);
}

namespace {

// The benefit's text and type text, from the old-quote rows when the current ones
// have neither.
std::string BenefitTexts(std::string_view Language, std::string_view TableCode, std::string_view Level,
                         std::string_view TempTableCode, std::string& TypeDescr) {
    // Here a level other than "S" serves as its own second level, so SecondLevel cannot stand in:
    // it would send an empty text for "M".
    const std::string level2 = Level == "S" ? "A" : std::string(Level);
    // The first call asks with "N", and the second, with "Y", runs only when neither text was
    // found. A benefit that has just one of the two texts keeps that answer and its other text
    // stays empty.
    std::string descr = TPMStoredProcDSN::GetBnfDescrSPResult(Language, TableCode, Level, level2, TempTableCode, "N",
                                                              TypeDescr);
    if (descr.empty() && TypeDescr.empty())
        descr = TPMStoredProcDSN::GetBnfDescrSPResult(Language, TableCode, Level, level2, TempTableCode, "Y",
                                                      TypeDescr);
    return descr;
}

// One stored procedure serves the description getters below. Each fills the argument it asks about
// and leaves the rest at 0 or empty, with the package code at 1 unless a package is wanted.
// Several arguments share a type, so a swapped pair would still compile.
std::string ReportDescr(std::int32_t EducLevel, std::int32_t Occ, std::int32_t PackCode, std::int32_t MaritalS,
                        std::int32_t Title, std::string_view Language, std::string_view Gender,
                        std::string_view UWCode, std::string_view GuarOpt, std::string_view Request) {
    return TPMStoredProcDSN::GetRptDescrResult(EducLevel, Occ, PackCode, MaritalS, Title, Language, Gender, UWCode,
                                               GuarOpt, Request, "", "", "");
}

}  // namespace

// Builds the full text from a benefit name and a type text and also returns the parts.
// TypeDescrChanged starts at "N" and is handed to the exception rule, which may change it. The
// quote supplies that rule with the current benefit's description and temporary term type, so its
// position matters.
std::string TPMDefinitionDSNImpl::GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        std::string_view Language, std::string_view TableCode,
                                                        std::string_view Level, std::string_view TempTableCode,
                                                        std::string& BnfDescr, std::string& TypeDescr,
                                                        std::string& TypeDescrChanged) {
    BnfDescr.clear();
    TypeDescr.clear();
    TypeDescrChanged.clear();
    std::string code(TableCode);
    const std::string member = code == "WDEF" || code == "TDCH" ? code : std::string();
    // The two funeral member codes are looked up under the shared code WDFB, which supplies their
    // type text; the name found for WDFB is replaced further down by the member's own.
    if (!member.empty()) code = "WDFB";
    std::string type;
    const std::string descr = Trim(BenefitTexts(Language, code, Level, TempTableCode, type));
    TypeDescrChanged = "N";
    BnfDescr = descr;
    // The type text is left empty only when a template code is given without a table code.
    // Otherwise the exception rule's text comes first, and the looked-up type is used when the
    // rule returns nothing.
    if (TempTableCode.empty() || !code.empty()) {
        const std::string replaced =
            TPMExceptionRulesDSN::BenefitTypeDescr(DAOFQuote.BenefitDescription(), DAOFQuote.BenefitTermTypeTemp(),
                                                   code, Language, TypeDescrChanged, DAOFQuote);
        TypeDescr = replaced.empty() ? Trim(type) : replaced;
    }
    const bool english = Language == "English";
    if (member == "WDEF")
        BnfDescr = english ? "Funeral Benefit - Extended family" : "Begrafnisvoordeel - Uitgebreide familie";
    else if (member == "TDCH")
        BnfDescr = english ? "Funeral Benefit - Children" : "Begrafnisvoordeel - Kinders";
    // The blank is added even when there is no type text, so the result can end in a space;
    // callers that need the bare name should take BnfDescr.
    return BnfDescr + " " + TypeDescr;
}

std::string TPMDefinitionDSNImpl::GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        std::string_view Language, std::string_view TableCode,
                                                        std::string_view Level, std::string_view TempTableCode,
                                                        std::string& BnfDescr, std::string& TypeDescr) {
    std::string changed;
    return GetBenefitDescription(DAOFQuote, Language, TableCode, Level, TempTableCode, BnfDescr, TypeDescr, changed);
}

// Passes an empty template code, which means the type text is always worked out in the full
// overload.
std::string TPMDefinitionDSNImpl::GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        std::string_view Language, std::string_view TableCode,
                                                        std::string_view Level, std::string& BnfDescr,
                                                        std::string& TypeDescr) {
    return GetBenefitDescription(DAOFQuote, Language, TableCode, Level, "", BnfDescr, TypeDescr);
}

// Returns the name as the lookup gave it: no trimming, no type text, no exception rule and no
// special wording for WDEF or TDCH. It needs no quote, but its result can differ from BnfDescr for
// the same code.
std::string TPMDefinitionDSNImpl::GetOnlyBnfDescription(std::string_view Language, std::string_view TableCode,
                                                        std::string_view BnfLevel, std::string_view TempTableCode) {
    std::string type;
    return BenefitTexts(Language, TableCode, BnfLevel, TempTableCode, type);
}

std::string TPMDefinitionDSNImpl::GetBenefitDescription(std::string_view Language, std::string_view TableCode,
                                                        std::string_view BnfLevel, std::string_view TmpTableCode) {
    return GetOnlyBnfDescription(Language, TableCode, BnfLevel, TmpTableCode);
}

std::string TPMDefinitionDSNImpl::GetEducationDescr(std::int32_t EducLevel, std::string_view Language) {
    return ReportDescr(EducLevel, 0, 1, 0, 0, Language, "", "", "", "");
}
std::string TPMDefinitionDSNImpl::GetGenderDescr(std::string_view Gender, std::string_view Language) {
    return ReportDescr(0, 0, 1, 0, 0, Language, Gender, "", "", "");
}
// Gender goes along with the status, so the procedure can choose a wording by it.
std::string TPMDefinitionDSNImpl::GetMaritalStatusDescr(std::int32_t MStatus, std::string_view Gender,
                                                        std::string_view Language) {
    return ReportDescr(0, 0, 1, MStatus, 0, Language, Gender, "", "", "");
}
std::string TPMDefinitionDSNImpl::GetOccupationDescr(std::int32_t Occ, std::string_view Language) {
    return ReportDescr(0, Occ, 1, 0, 0, Language, "", "", "", "");
}
std::string TPMDefinitionDSNImpl::GetPackageDescr(std::int32_t PackageCode, std::string_view Language) {
    return ReportDescr(0, 0, PackageCode, 0, 0, Language, "", "", "", "");
}
std::string TPMDefinitionDSNImpl::GetPremiumGuaranteeDescr(std::string_view Code, std::string_view Language) {
    return ReportDescr(0, 0, 1, 0, 0, Language, "", "", Code, "");
}
std::string TPMDefinitionDSNImpl::GetUnderwritingDescr(std::string_view Code, std::string_view Language) {
    return ReportDescr(0, 0, 1, 0, 0, Language, "", Code, "", "");
}
// Title and abbreviation differ only in the last argument, "T" here and "A" in GetTitleAbrDescr;
// the same title number is passed in both.
std::string TPMDefinitionDSNImpl::GetTitleDescr(std::int32_t Title, std::string_view Language) {
    return ReportDescr(0, 0, 1, 0, Title, Language, "", "", "", "T");
}
std::string TPMDefinitionDSNImpl::GetTitleAbrDescr(std::int32_t Title, std::string_view Language) {
    return ReportDescr(0, 0, 1, 0, Title, Language, "", "", "", "A");
}
std::string TPMDefinitionDSNImpl::GetTaxStatusDescr(std::string_view TaxCode, std::string_view Language) {
    return TPMStoredProcDSN::GetTaxDescrSPResult(Language, TaxCode);
}

std::string TPMDefinitionDSNImpl::GetFundingOptionDescr(std::string_view FundOpt, std::string_view Language) {
    return TPMStoredProcDSN::GetFundOptDescrSPResult(FundOpt, Language);
}

// The procedure wants the language first, while the funding option lookup above wants it last.
// Both arguments are string views, so the compiler would not notice a swap.
std::string TPMDefinitionDSNImpl::GetFrequencyDescr(std::string_view Frequency, std::string_view Language) {
    return TPMStoredProcDSN::GetFrequencyDescrListSP(Language, Frequency);
}

// The language picks one of two fixed column names, which is why it is joined into the statement
// while the code is bound as a parameter. Any language other than "Afrikaans" reads sdffeedsc.
std::string TPMDefinitionDSNImpl::GetTransferDescription(std::string_view Code, std::string_view Language) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string("select ") + (Language == "Afrikaans" ? "a.sdffeedsa" : "a.sdffeedsc") +
              " as Descr from fsffeetdpf a where a.sdffeecde = :code order by a.sdffeecde");
    q->ParamByName("code").SetAsString(Code);
    q->Open();
    return pmframe::FirstText(*q, "Descr");
}

namespace {

TKeptValue<TDateTime> gTariffDate;

}  // namespace

// Returns the earliest date in the tariff table and keeps it for later calls. Income cover lookups
// in the rates code use it as their rate date, so a change in the sort order would also change
// which tax rows they find.
TDateTime TPMDefinitionDSNImpl::GetPMTariffDate() {
    if (std::optional<TDateTime> kept = gTariffDate.Get()) return *kept;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->Open("select a.rdtrtedte as RateDate from fpdrtdrupf a order by a.rdtrtedte");
    TDateTime date = 0;
    const std::string text = pmframe::FirstText(*q, "RateDate");
    // An empty table and an unreadable date both end here, with a log line and 0 as the answer;
    // callers have to treat 0 as no date.
    if (!TrySQLTextToDateTime(text, date)) {
        LogMessage("GetPMTariffDate: the tariff table holds no rate date");
        return 0;  // asked again next time
    }
    // A date that parses to 0 is not kept either, so 0 never becomes the lasting answer.
    if (date != 0) gTariffDate.Keep(date);
    return date;
}

// Asks the stored procedure on each call and neither reads nor fills the date kept by
// GetPMTariffDate, so the two methods draw on separate sources.
void TPMDefinitionDSNImpl::GetTariffDate(TDateTime& TariffDate) { TariffDate = TPMStoredProcDSN::GetTariffDate(); }

}  // namespace vx
