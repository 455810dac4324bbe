// Questions about benefit codes, the current benefit and its riders, the whole
// quote and one life. The code lists are the product line's vocabulary.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::CellText;
using quoteinternal::ColumnText;
using quoteinternal::AnyBenefitOfQuote;
using quoteinternal::OneOf;

namespace {

bool IsKidOrExtendedFamilyFuneral(std::string_view description) { return OneOf(description, {"TDCH", "WDEF"}); }

// Walks the visible rows of a table without moving the tables below it and puts
// the row that was current back.
template <class F>
bool AnyVisibleRow(TBaseDataEntity* e, F&& test) {
    // A missing table reads as "no row matches", so callers pass an entity's raw pointer without
    // testing it first.
    if (!e) return false;
    TMemTable& ds = e->ClientDataSet();
    if (ds.IsEmpty()) return false;
    // Built before the first move and destroyed after GotoBookmark, so both the walk and the jump
    // back run quietly. Because the tables below stay where they were, test() should read just the
    // table being walked; a child table would still show the rows of the original current row.
    quoteinternal::TQuietScope quiet(e);
    const TBookmark here = e->GetBookmark();
    bool found = false;
    // After a match Next() still runs once before the condition sees found, so the cursor ends one
    // row past the match. That does no harm here because the bookmark puts the row back.
    for (ds.First(); !ds.Eof() && !found; ds.Next()) found = test();
    e->GotoBookmark(here);
    return found;
}

// The same walk through the lives table.
template <class F>
bool AnyBenefitOfLives(TKDesignerQuoteDataEntity& q, F&& visit) {
    if (!q.Table(TQuoteTable::LifeAssureds) || !q.Table(TQuoteTable::Benefits)) return false;
    // There is no quiet scope here, in contrast to AnyVisibleRow: moving to a life has to bring
    // that life's benefits into view for the inner loop. The guard undoes the movement on both
    // ways out, including the early return from inside the two loops.
    TQuotePositionGuard guard(q);
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (visit()) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Code lists

bool TKDesignerQuoteDataEntity::IsCriticalIllnessBenefit(const std::string& c) {
    return OneOf(c, {"HATF", "HATG", "HAWF", "HAWG", "HMFF", "HMFG", "HMTF", "HMTG", "HMWF", "HMWG"});
}
bool TKDesignerQuoteDataEntity::IsComprehensiveLivingBenefit(const std::string& c) {
    return OneOf(c, {"LATE", "LAWE", "LMFE", "LMTE", "LMWE"});
}
bool TKDesignerQuoteDataEntity::IsHomeloanProtector(const std::string& c) { return OneOf(c, {"LATF", "LAWF"}); }
bool TKDesignerQuoteDataEntity::HasOwnOccupationDisability(const std::string& c) {
    return OneOf(c, {"BALO", "BALS", "BMFO", "BMFS", "BMTY", "BMFY", "BALY"});
}
bool TKDesignerQuoteDataEntity::IsADWDisabilityBenefit(const std::string& c) {
    return OneOf(c, {"JMFC", "JMFH", "JMFA", "JMTC", "JALA", "JALC", "JALH"});
}
// JMFC and JALC are in this list and in the one of IsADWDisabilityBenefit, so the two questions
// don't exclude each other. Code that branches on both must decide which to ask first.
bool TKDesignerQuoteDataEntity::IsComprehensiveADWDisabilityBenefit(const std::string& c) {
    return OneOf(c, {"JMTF", "JMFF", "JMFR", "JMFV", "JALF", "JALR", "JALV", "JMFE", "JMFW", "JMFX", "JALE", "JALW",
                     "JALX", "JALC", "JMFC"});
}
bool TKDesignerQuoteDataEntity::IsBusinessProtector(const std::string& c) { return OneOf(c, {"BUPP", "BUPS"}); }
bool TKDesignerQuoteDataEntity::IsBusinessIncomeEnhancer(const std::string& c) { return OneOf(c, {"IBBP", "IBBS"}); }
bool TKDesignerQuoteDataEntity::IsIncomeEnhancer(const std::string& c) { return OneOf(c, {"IBIP", "IBTP"}); }
bool TKDesignerQuoteDataEntity::IsTrustTaxStatus(const std::string& c) { return OneOf(c, {"P", "K", "Z"}); }

// ---------------------------------------------------------------------------------
// The current benefit and its riders

bool TKDesignerQuoteDataEntity::IsCurrentBenefitMortality() const {
    // WDFB and WDLE count as mortality too, although other questions single them out: a quote
    // holding nothing but a WDFB benefit answers true to both HasMortalityBenefits and
    // HasFuneralBenefit.
    return OneOf(BenefitDescription(), {"WDLS", "TDLS", "TDLT", "WDLT", "TDFC", "IMVS", "RFTS", "RFTA", "WDFB", "TDTP",
                                        "TDFP", "TDDP", "WDLM", "WDIB", "WDLE"});
}
bool TKDesignerQuoteDataEntity::IsCurrentBenefitTemporaryIncomeReplacer() const { return BenefitDescription() == "TIRP"; }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitExtendedFamilyOrChildFuneral() const {
    return IsKidOrExtendedFamilyFuneral(BenefitDescription());
}
bool TKDesignerQuoteDataEntity::IsCurrentBenefitRA() const {
    return IsCurrentBenefitRARecurring() || IsCurrentBenefitRASingle();
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasRider() const {
    return RiderBenefits && !RiderBenefits->ClientDataSet().IsEmpty();
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasLongevityCritical() {
    return AnyVisibleRow(RiderBenefits.get(), [&] {
        return ExceptionRulesService().IsLongevityCriticalIllnessRider(RiderBenefitDescription());
    });
}

// The table code is tested for levels 1 and 2 alone. With any other level the answer rests on the
// riders of the current benefit, whatever code was passed.
bool TKDesignerQuoteDataEntity::IsBenefitLinkToLongevityCrtitical(const std::string& ATableCode, int ALevel) {
    if (ALevel == 1 && !ProductDefinitionsService().IsCriticalIllnessBenefit(ATableCode)) return false;
    if (ALevel == 2 && !ProductDefinitionsService().IsCriticalIllnessRiderBenefit(ATableCode)) return false;
    return CurrentBenefitHasLongevityCritical();
}

// One of the three code tests is enough to go on. They come before the rider walk, so a code that
// is no disability benefit costs no table movement.
bool TKDesignerQuoteDataEntity::IsBenefitLinkToLongevityDisability(const std::string& ATableCode) {
    if (!ValidationRulesService().IsDisabilityBenefit(ATableCode) && !IsComprehensiveADWDisabilityBenefit(ATableCode) &&
        !IsADWDisabilityBenefit(ATableCode))
        return false;
    return AnyVisibleRow(RiderBenefits.get(),
                         [&] { return ExceptionRulesService().IsLongevityDisabilityRider(RiderBenefitDescription()); });
}

// Looks through the rider rows visible at the moment and doesn't step through the benefits, so the
// caller's current benefit decides which riders can be found.
bool TKDesignerQuoteDataEntity::IsRiderAddedToQuote(const std::string& BenefitCode) {
    TQuotePositionGuard guard(*this);
    return AnyVisibleRow(RiderBenefits.get(), [&] { return RiderBenefitDescription() == BenefitCode; });
}

bool TKDesignerQuoteDataEntity::IsRiderBenefitTaperingAgeEmpty() const {
    // No rider at all gives the same answer as a rider whose age is null. This test also keeps the
    // field read below from running without a row.
    if (!RiderBenefits || RiderBenefits->ClientDataSet().IsEmpty()) return true;
    return RiderBenefits->ClientDataSet().FieldByName("TAPERING_AGE").IsNull();
}

bool TKDesignerQuoteDataEntity::HasBenefitOnLife(const std::string& BenefitCode) {
    TQuotePositionGuard guard(*this);
    return AnyVisibleRow(Benefits.get(), [&] { return BenefitDescription() == BenefitCode; });
}

// Select first, then search: the visible benefits follow the selected life. The guard must exist
// before SelectLifeAssured moves the lives, or the caller would be left on another life. A life
// that can't be selected gives false.
bool TKDesignerQuoteDataEntity::IsLifeAssuredUsedOnBenefitOfType(const std::string& LACOde, const std::string& BDescr) {
    TQuotePositionGuard guard(*this);
    if (!SelectLifeAssured(LACOde)) return false;
    return AnyVisibleRow(Benefits.get(), [&] { return BenefitDescription() == BDescr; });
}

bool TKDesignerQuoteDataEntity::HasEstateProviderOnLife() { return HasBenefitOnLife("WDLE"); }

bool TKDesignerQuoteDataEntity::IsLifeInteractiveDiscountAverage() const { return LifeAssuredInteractiveOption() == 1; }

// At level 1 the age is counted forward: next birthday 40 with a rider term of 20 gives 60. Other
// levels take the benefit's retirement age as it is stored. The table code has no influence.
int TKDesignerQuoteDataEntity::GetExpiryAge(const std::string& /*ATableCode*/, int ALevel) const {
    if (ALevel == 1) return LifeAssuredAgeNextBirthday() + RiderTerm();
    return BenefitRetirementAge();
}

bool TKDesignerQuoteDataEntity::BenefitQualifiesForPermanentDisabilityEnhancer(bool OnlyCheckGrowthOption) const {
    if (CountryState().CurrentCountry != 0 || PackageCode() != 0) return false;
    if (BenefitDescription() != "DMIO") return false;
    // find_first_of looks for any one of the letters N, P or S, not for the text "NPS". An empty
    // tax status contains none of them and disqualifies the benefit.
    if (TaxStatus().find_first_of("NPS") == std::string::npos) return false;
    // The flag picks which field decides: the growth option must be COV, or else the growth type
    // must be DFIX or DVPI. The conditions above hold in both cases.
    if (OnlyCheckGrowthOption) return BenefitGrowthOption() == "COV";
    return OneOf(BenefitGrowthType(), {"DFIX", "DVPI"});
}

// ---------------------------------------------------------------------------------
// The whole quote

bool TKDesignerQuoteDataEntity::IsOptionPolicyQuote() const {
    const std::int32_t subcode = InsurableInterestSubcode();
    // A subcode of zero or below means no option policy, and the rule service isn't asked about
    // it.
    return subcode > 0 && ProductDefinitionsService().IsOptionPolicy(subcode);
}

bool TKDesignerQuoteDataEntity::HasMortalityBenefits() {
    return AnyBenefitOfQuote(*this, [&] { return IsCurrentBenefitMortality(); });
}

bool TKDesignerQuoteDataEntity::HasCorvaneInteractive() {
    if (IsOptionPolicyQuote()) return false;
    return AnyBenefitOfQuote(*this, [&] { return IsCurrentBenefitCorvaneInteractive(); });
}

bool TKDesignerQuoteDataEntity::HasFuneralBenefit() {
    return AnyBenefitOfQuote(*this, [&] { return BenefitDescription() == "WDFB"; });
}

// Puts the same question as HasFuneralBenefit, but through the walk that steps from life to life
// and reads the benefits each one brings into view.
bool TKDesignerQuoteDataEntity::HasFuneralBenefitWithLinkedBenefits() {
    return AnyBenefitOfLives(*this, [&] { return BenefitDescription() == "WDFB"; });
}

bool TKDesignerQuoteDataEntity::HasLinkedFamilyBenefits() {
    if (!LinkedBenefits) return false;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof();) {
        // The client type has to be read before Next(), as it belongs to the current row. Since
        // the move comes before the return, the linked table is left on the row after the match,
        // or at its end; no bookmark brings it back.
        const bool family = LinkedBenefitClientType() == "E";
        links.Next();
        if (family) return true;
    }
    return false;
}

// Asks for a counterexample and negates the answer: a benefit other than WDLE, or a WDLE with a
// rider. A quote without benefits has no counterexample and so gives true. The rider test runs
// just for WDLE benefits, on the riders then in view.
bool TKDesignerQuoteDataEntity::HasOnlyEstateProverBenefits() {
    return !AnyBenefitOfQuote(*this, [&] { return BenefitDescription() != "WDLE" || CurrentBenefitHasRider(); });
}

bool TKDesignerQuoteDataEntity::LifeAssuredBloodRequiredForEstateProvider() {
    // Without the tables the exemption can't be shown to apply, so the answer falls to "required".
    if (!Benefits || !RiderBenefits || !LifeAssureds) return true;
    int count = 0;
    double estateAmount = 0;
    {
        TQuotePositionGuard guard(*this);
        TMemTable& benefits = Benefits->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // A benefit counts as one plus its riders, so one benefit with two riders adds 3. The
            // riders must follow the benefit for this to work, which is why the walk isn't quiet.
            count += 1 + RiderBenefits->ClientDataSet().RecordCount();
            if (BenefitDescription() == "WDLE") estateAmount += BenefitInsuredAmount();
        }
    }
    // The exemption needs a total of one benefit, no rider, one life and at most 750000 of WDLE
    // cover. A lone WDLE of 750000 gives false; 750001, an added rider or a second life gives
    // true. A count of zero gives true as well.
    return !(count == 1 && LifeAssureds->ClientDataSet().TotalRowCount() == 1 && estateAmount <= 750000);
}

bool TKDesignerQuoteDataEntity::HasTeleUnderWritingOnLives() const {
    if (!LifeAssureds || !FullApplication) return false;
    // The life numbers are taken as a list, so this const method moves no cursor and needs no
    // guard. For life 2 the key is "2_rbSection4TeleUnderwritingOption", and the answer must be
    // exactly TRUE in capitals.
    for (const std::string& life : quoteinternal::StoredTexts(LifeAssureds->ClientDataSet(), "seq_no"))
        if (FullApplication->Values(life + "_rbSection4TeleUnderwritingOption") == "TRUE") return true;
    return false;
}

bool TKDesignerQuoteDataEntity::HasLifeSection5Benefits(const std::string& LifeSeqNo, bool IncludeOverheadProtector) {
    TQuotePositionGuard guard(*this);
    if (!SelectLifeAssured(LifeSeqNo) || !Benefits || !RiderBenefits) return false;
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& riders = RiderBenefits->ClientDataSet();
    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
        const std::string d = BenefitDescription();
        if (OneOf(d, {"DMIO", "GMII", "TIRP", "GMIT", "BUPP", "BUPS", "BUPR"})) return true;
        // OHSO counts only at the caller's request; HasBusinessOverheadprotector asks about that
        // code alone.
        if (IncludeOverheadProtector && d == "OHSO") return true;
        // Reached when the benefit's own code didn't qualify: a WROL or WROI rider is enough to
        // make it count.
        for (riders.First(); !riders.Eof(); riders.Next())
            if (OneOf(RiderBenefitDescription(), {"WROL", "WROI"})) return true;
    }
    return false;
}

bool TKDesignerQuoteDataEntity::HasBusinessOverheadprotector(const std::string& LifeSeqNo) {
    TQuotePositionGuard guard(*this);
    if (!SelectLifeAssured(LifeSeqNo)) return false;
    return AnyVisibleRow(Benefits.get(), [&] { return BenefitDescription() == "OHSO"; });
}

bool TKDesignerQuoteDataEntity::IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit(
    const std::string& LifeAssuredSeqNo) {
    // Having no benefits isn't the same as having only family funeral benefits, so an empty table
    // answers false before the negated tests below could turn it into true.
    if (!Benefits || !RiderBenefits || Benefits->ClientDataSet().IsEmpty()) return false;
    TQuotePositionGuard guard(*this);
    // This step reads the benefits of the current life and doesn't select LifeAssuredSeqNo. The
    // caller must therefore stand on that life, as the loops in DoesLifeAssuredHaveMainBenefits
    // and FixExtendedFamilyDefaultValues do.
    if (AnyVisibleRow(Benefits.get(), [&] { return !IsCurrentBenefitExtendedFamilyOrChildFuneral(); })) return false;
    TMemTable& riders = RiderBenefits->ClientDataSet();
    // The second step searches the whole quote for another role of the life. If life 2 has just a
    // WDEF of its own but is the second life on someone's WDLT, the first step passes and this one
    // gives false. A rider naming the life disqualifies it even when the rider hangs on a TDCH or
    // WDEF benefit.
    return !AnyBenefitOfQuote(*this, [&] {
        if (!IsCurrentBenefitExtendedFamilyOrChildFuneral() && BenefitSubLifeAssuredSeqNo() == LifeAssuredSeqNo)
            return true;
        for (riders.First(); !riders.Eof(); riders.Next())
            if (RiderSubLifeAssuredSeqNo() == LifeAssuredSeqNo) return true;
        return false;
    });
}

std::uint64_t TKDesignerQuoteDataEntity::ContentStamp() const {
    // Every change of a table's rows takes a stamp no dataset has had, so the
    // newest stamp moves on with any change of any table.
    std::uint64_t newest = 0;
    // Table entries that are null are passed over, and with no table at all the stamp is 0. With
    // stamps 5, 9 and 7 the result is 9; a change to the first table gives it a newer stamp, say
    // 10, and the result becomes 10.
    for (const auto* t : tables_)
        if (t) newest = std::max(newest, t->ClientDataSet().ContentVersion());
    return newest;
}

bool TKDesignerQuoteDataEntity::DoesLifeAssuredHaveMainBenefits(const std::string& LifeAssuredSeqNo,
                                                               bool IncludeExtendedFamily) {
    if (!DoesLifeHaveMainBenefitsCache) DoesLifeHaveMainBenefitsCache = std::make_unique<TDoesLifeHaveMainBenefitsCache>();
    TDoesLifeHaveMainBenefitsCache& cache = *DoesLifeHaveMainBenefitsCache;
    const std::uint64_t content = ContentStamp();
    // Both marks must match for stored answers to be used. A difference in either one drops the
    // answers for all lives, because one benefit or rider can change the standing of a life other
    // than its own.
    if (cache.Generation != writeGeneration_ || cache.Content != content) {
        cache.MainBenefitLives.clear();
        cache.Generation = writeGeneration_;
        cache.Content = content;
    }
    std::string key = LifeAssuredSeqNo;
    // The flag is part of the key since the two questions can have different answers: life 2 is
    // stored under "2_-1" with extended family and "2_0" without.
    key += IncludeExtendedFamily ? "_-1" : "_0";
    if (auto it = cache.MainBenefitLives.find(key); it != cache.MainBenefitLives.end()) return it->second;

    ++cache.Evaluations;
    std::unordered_set<std::string> mainLives;
    // When a table is missing the set stays empty, so the answer is false, and that answer is
    // cached like any other.
    if (LifeAssureds && Benefits && RiderBenefits && LifeRole) {
        // Premium-waiver lives: those a rider of some benefit names.
        std::unordered_set<std::string> waiverLives;
        TMemTable& riders = RiderBenefits->ClientDataSet();
        // The visitor collects and returns false on purpose: true would end the walk at the first
        // benefit and lose the waiver lives of later ones. The set must be complete before the
        // main walk, as a rider on one life's benefit may name another life.
        AnyBenefitOfQuote(*this, [&] {
            for (riders.First(); !riders.Eof(); riders.Next()) waiverLives.insert(RiderSubLifeAssuredSeqNo());
            return false;
        });
        TQuotePositionGuard guard(*this);
        TMemTable& lives = LifeAssureds->ClientDataSet();
        TMemTable& benefits = Benefits->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            // The parameter hides the method of the same name, so this-> is needed to read the
            // number of the current row.
            const std::string life = this->LifeAssuredSeqNo();
            if (waiverLives.count(life)) mainLives.insert(life);
            int onlyFamily = -1;  // worked out once per life, when first needed
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                if (IncludeExtendedFamily && onlyFamily < 0) {
                    // The family question walks the benefits table that this loop is walking. The
                    // bookmark brings the loop back to its row, so the description below is read
                    // from the right benefit.
                    const TBookmark here = Benefits->GetBookmark();
                    onlyFamily = IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit(life) ? 1 : 0;
                    Benefits->GotoBookmark(here);
                }
                const std::string d = BenefitDescription();
                // WDLT, TDLT and WDFB make both the life and a named second life main, and so does
                // any benefit of a life that has only family funeral cover. Other benefits count
                // for their own life alone, and not at all when their type is L. onlyFamily can be
                // 1 only when the caller includes extended family.
                if (OneOf(d, {"WDLT", "TDLT", "WDFB"}) || onlyFamily == 1) {
                    mainLives.insert(life);
                    const std::string second = BenefitSubLifeAssuredSeqNo();
                    if (!second.empty()) mainLives.insert(second);
                } else if (BenefitType() != "L") {
                    mainLives.insert(life);
                }
            }
        }
    }
    const bool result = mainLives.count(LifeAssuredSeqNo) > 0;
    cache.MainBenefitLives.emplace(std::move(key), result);
    return result;
}

// The premium doubles as the flag: exactly zero means not yet calculated.
bool TKDesignerQuoteDataEntity::IsQuoteCalculated() const { return TotalMonthlyPremium() != 0; }

bool TKDesignerQuoteDataEntity::IsContingentLiability() const {
    return LMRQuote && ColumnText(LMRQuote->ClientDataSet(), "package_code") == "501";
}

bool TKDesignerQuoteDataEntity::IsROZSuretyshipPackage() const { return PackageCode() == 903; }

// Both ends belong to the range. It includes 501, the code IsContingentLiability looks for, but
// not 903 of IsROZSuretyshipPackage.
bool TKDesignerQuoteDataEntity::IsBusinessPackages() const {
    const std::int32_t p = PackageCode();
    return p >= 501 && p <= 509;
}

bool TKDesignerQuoteDataEntity::IsOvalisPulsewiseAvailable() const {
    // The time of day is dropped and the comparison is strict, so all of 12 February 2017 still
    // gives false and the 13th is the first day that gives true.
    return DateOf(ClockNow()) > EncodeDate(2017, 2, 12);
}

}  // namespace vx
