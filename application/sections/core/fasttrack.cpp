/*
 * Decides whether a quote may take the short underwriting route. DoesPolicyQualifyForFastTrack
 * first applies the rules that return at once, then lets the policy, life, benefit, body-mass and
 * statement rules clear one running answer, which it writes to the quote at the end. The
 * configuration and product model are reached through a replaceable set of functions shared by the
 * whole process. The quote supplies the other facts, read at its table cursors, so the position of
 * those cursors matters to the rules.
 */
#include "application/sections/core/fasttrack.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/configreader.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "services/commisionsplithelper.h"

namespace vx {

namespace {

constexpr std::array<std::string_view, 13> kDisabilityCodes{"JALC", "JALE", "BALD", "DALE", "BALY", "JMFC", "JMFF",
                                                             "JMFE", "BMFT", "BMFD", "DMFF", "DMFE", "BMFY"};

// The order in which the individual statements are checked (not the order in which
// the frame lists them: the replacement comes before the premium payer here).
constexpr std::array<std::string_view, 9> kIndividualChecks{
    "FOREIGN_TRAVEL_", "GLIDING_",          "PARACHUTING_",
    "RACING_",         "OTHER_",            "PREVIOUSLY_DECLINED_",
    "REPLACING_POLICY_", "PREMIUM_PAYERS_IS_LIFEASSURED_", "EMPLOYMENT_12MONTHS_"};
constexpr std::array<std::string_view, 10> kMedicalChecks{"CHOL_", "HART_", "BLOD_", "NERV_", "CANC_",
                                                          "ACCI_", "HAR2_", "DRUG_", "ADVI_", "FAMH_"};
// Kept out of the medical list because it counts only when a disability benefit is present.
constexpr std::string_view kBoneCheck = "BONE_";

// The comparison is strict, so a total of exactly 5000000 still passes.
constexpr double kSumAssuredLimit = 5000000.0;

// Hands out the pointer by reference so that SetFastTrackSources can assign it. The pointer is not
// owned: installed sources must stay alive until they are replaced or reset with nullptr.
const TFastTrackSources*& InstalledSources() {
    static const TFastTrackSources* sources = nullptr;
    return sources;
}

// The defaults are built once, on the first call, even when other sources are installed.
const TFastTrackSources& Sources() {
    static const TFastTrackSources defaults = DefaultFastTrackSources();
    const TFastTrackSources* installed = InstalledSources();
    return installed ? *installed : defaults;
}

// Joins prefix and life number as the statement stores do: "GLIDING_" and "1" give "GLIDING_1".
std::string Key(std::string_view prefix, const std::string& seq) { return std::string(prefix) + seq; }

bool AllAnswered(const TStringList& store, const auto& prefixes, const std::string& seq) {
    return std::all_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return !store.Values(Key(p, seq)).empty(); });
}

// A statement passes when it is absent, empty or agreed.
bool Agreed(const TStringList& store, std::string_view prefix, const std::string& seq) {
    const std::string v = store.Values(Key(prefix, seq));
    // Another value, such as "D", fails the statement. Blanks pass here, so a caller that needs
    // complete answers asks AllAnswered first.
    return v.empty() || v == "A";
}

// The empty list is static, so the returned reference stays valid when the quote has no such
// store, and lookups then see unanswered statements.
const TStringList& StoreOrEmpty(TKDesignerQuoteDataEntity& quote, TQuoteStore s) {
    static const TStringList empty;
    const TStringList* store = quote.Store(s);
    return store ? *store : empty;
}

}  // namespace

TFastTrackSources DefaultFastTrackSources() {
    TFastTrackSources s;
    s.FastTrackDisabled = [] { return TConfigReader::IsFastTrackDisabled(); };
    s.FillOccupationClass = [](TKDesignerQuoteDataEntity& q) { TPMDefinitionDSNImpl::GetOccupationClass(q); };
    s.HasOccupationExtension = [](std::int32_t occ) { return TPMStoredProcDSN::OccExtention(occ); };
    return s;
}

void SetFastTrackSources(const TFastTrackSources* sources) { InstalledSources() = sources; }

bool TFastTrackHelper::IsFastTrackDeathBenefit(const std::string& d) { return d == "WDLS"; }
bool TFastTrackHelper::IsFastTrackDeathIncomeBenefit(const std::string& d) { return d == "WDIB"; }
bool TFastTrackHelper::IsFastTrackEstateProvider(const std::string& d) { return d == "WDLE"; }
bool TFastTrackHelper::IsFastTrackDisability(const std::string& d) {
    return std::find(kDisabilityCodes.begin(), kDisabilityCodes.end(), d) != kDisabilityCodes.end();
}
bool TFastTrackHelper::IsBenefitOnFastTrackList(const std::string& d) {
    return IsFastTrackDeathBenefit(d) || IsFastTrackDeathIncomeBenefit(d) || IsFastTrackEstateProvider(d) ||
           IsFastTrackDisability(d);
}

bool TFastTrackHelper::HasFastTrackDisability(TKDesignerQuoteDataEntity& quote) {
    if (!quote.Table(TQuoteTable::LifeAssureds) || !quote.Table(TQuoteTable::Benefits)) return false;
    // Created before the cursors move, so they are put back on the early return from inside the
    // loops as well.
    TQuotePositionGuard guard(quote);
    TMemTable& lives = quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (IsFastTrackDisability(quote.BenefitDescription())) return true;
    return false;
}

bool TFastTrackHelper::IsFastTrackBMIOK(double bmi) { return bmi >= 19 && bmi <= 32; }

void TFastTrackHelper::MapFastTrackToDazere(TKDesignerQuoteDataEntity&) {}

bool TFastTrackHelper::DoesPolicyQualifyForFastTrack(TKDesignerQuoteDataEntity& quote, bool ignoreLOACheck,
                                                     bool allQuestionMustBeAnsweredBeforeCheck) {
    if (!quote.Table(TQuoteTable::LifeAssureds) || !quote.Table(TQuoteTable::Benefits)) return false;
    const TFastTrackSources& sources = Sources();

    // Rules that answer without touching the flag.
    if (sources.FastTrackDisabled() || quote.IsOptionPolicyQuote()) return false;
    // Exactly one adviser code is allowed and it must be the quote's own intermediary, so a
    // commission split between two codes does not qualify.
    const std::vector<std::string> advisers = TCommisionSplitHelper::GetAdvisorCodes(quote);
    if (advisers.size() != 1 || advisers.front() != quote.IntermediaryCode()) return false;
    // A locked quote keeps the verdict it was given; nothing is worked out again.
    if (quote.IsQuoteLocked()) return quote.IsFastTrack();
    // Here the life number stands in front of the name, as in "1_LOASumAssuredCheck", unlike the
    // statement keys where it comes last.
    if (!ignoreLOACheck &&
        StoreOrEmpty(quote, TQuoteStore::FullApplication).Values(quote.LifeAssuredSeqNo() + "_LOASumAssuredCheck") !=
            "1")
        return false;

    // From here a failed rule only clears the answer instead of returning, so that the write at
    // the end is reached and replaces an older verdict.
    bool answer = true;
    TMemTable& lives = quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    if (quote.GetNumberOfLifeAssureds() != 1 || benefits.IsEmpty()) answer = false;
    // A policy whose single benefit is the estate provider is exempt from the sum-assured limit
    // below.
    const bool estateProviderOnly = quote.HasEstateProviderOnLife() && benefits.RecordCount() == 1;

    lives.First();
    if (!quote.IsLifeAssuredSameAsMainApplicant()) {
        answer = false;
    } else {
        TQuotePositionGuard guard(quote);
        // The added year makes this the age next birthday: a difference of 44 gives 45 and passes,
        // while 45 gives 46 and fails. A failure raised here leaves before the flag is written.
        const int anb = TDateManipulations::DiffInYears(quote.ApplicantClientDateOfBirth(), quote.InceptionDate()) + 1;
        if (anb >= 46) answer = false;
        if (UpperCase(quote.LifeAssuredSelfEmployed()) == "YES") answer = false;
        // The class is filled in only when it is blank and must be read again afterwards, which
        // the next line does.
        if (quote.LifeAssuredOccupationClass().empty()) sources.FillOccupationClass(quote);
        const std::string occClass = UpperCase(quote.LifeAssuredOccupationClass());
        if ((occClass != "A" && occClass != "B") || sources.HasOccupationExtension(quote.LifeAssuredOccupation()))
            answer = false;
        double total = 0;
        // The loop ends at the first benefit not on the list. The total is then incomplete, but
        // the answer is already false, so the limit test cannot change it.
        for (benefits.First(); !benefits.Eof() && answer; benefits.Next()) {
            total += quote.BenefitInsuredAmount();
            if (!IsBenefitOnFastTrackList(quote.BenefitDescription())) answer = false;
        }
        if (total > kSumAssuredLimit && !estateProviderOnly) answer = false;
        if (quote.TaxStatus() == "S") answer = false;
    }

    const double weight = quote.LifeAssuredWeight();
    const double height = quote.LifeAssuredHeight();
    // A missing weight or height skips the test rather than failing it. A weight of 80 and a
    // height of 1.75 give 80 / 3.0625, about 26.12, which passes.
    if (answer && weight > 0 && height > 0) answer = IsFastTrackBMIOK(weight / (height * height));

    const std::string seq = quote.LifeAssuredSeqNo();
    const TStringList& individual = StoreOrEmpty(quote, TQuoteStore::FastTrackIndividualQuestions);
    // When complete answers are demanded, an incomplete set is not judged and the verdict stays as
    // it stands. Otherwise blanks pass and one disagreement is enough to fail.
    if (answer && (!allQuestionMustBeAnsweredBeforeCheck || AllAnswered(individual, kIndividualChecks, seq))) {
        for (std::string_view p : kIndividualChecks)
            if (!Agreed(individual, p, seq)) {
                answer = false;
                break;
            }
    }

    if (answer) {
        const TStringList& medical = StoreOrEmpty(quote, TQuoteStore::FastTrackMedicalQuestions);
        const bool disability = HasFastTrackDisability(quote);
        // The bone statement is required only with a disability benefit, so its absence does not
        // hold back the other checks.
        const bool answered = AllAnswered(medical, kMedicalChecks, seq) &&
                              (!disability || !medical.Values(Key(kBoneCheck, seq)).empty());
        if (answered || !allQuestionMustBeAnsweredBeforeCheck) {
            for (std::string_view p : kMedicalChecks)
                if (!Agreed(medical, p, seq)) {
                    answer = false;
                    break;
                }
            if (answer && disability && !Agreed(medical, kBoneCheck, seq)) answer = false;
            // The habits need only some answer; its content is not judged. Unlike a blank
            // statement, a blank habit fails once this block is entered, even when complete
            // answers were not demanded.
            if (answer && (medical.Values("_SMOKING_HABIT_" + seq).empty() ||
                           medical.Values("_DRINKIN_HABIT_" + seq).empty()))
                answer = false;
        }
    }

    // Written for both outcomes, so an earlier true does not survive a later failure.
    quote.WriteIsFastTrack(answer);
    return answer;
}

}  // namespace vx
