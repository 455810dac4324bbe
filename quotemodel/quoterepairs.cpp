// The large-case special offer of a life, and the repairs that bring lives and
// application answers into the form the insurer accepts.
#include <string>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/currency.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

namespace {

// The premium reaches the offer's minimum: monthly as it is, annual against 11.4
// monthly minimums; in four-decimal fixed point, so the minimum itself qualifies.
bool IsLargeCase(const TKDesignerQuoteDataEntity& q, const std::string& offerType) {
    const std::string frequency = q.LmrQuoteFrequency();
    // Premiums paid at any other frequency never make a large case, whatever their amount.
    if (frequency != "M" && frequency != "A") return false;
    const TCurrency minimum =
        TCurrency::FromDouble(ProductDefinitionsService().GetSPOMinPremForLargeOrMegaCase(offerType));
    const TCurrency premium = TCurrency::FromDouble(q.TotalMonthlyPremium());
    if (frequency == "M") return premium >= minimum;
    // Read from text, so the factor enters fixed point without passing through a binary double.
    // With a minimum of 500 the annual threshold is 5700: a premium of 5700 qualifies and 5699.99
    // doesn't.
    static const TCurrency kAnnualFactor = TCurrency::FromText("11.4");
    return premium >= minimum * kAnnualFactor;
}

// The underwriting answers of a life that go with its medical code 14.5.
constexpr const char* kMedicalDetailKeys[] = {
    "_4Gselected_14.5",    "_4Gquestionnumber_14.5", "_4Gconditiondetail_14.5", "_4Gontreatment_14.5",
    "_4Gfullyrecovered_14.5", "_4Gvalue_14.5",       "_4Gdocterdetail_14.5",    "_4Glastsymptoms_14.5"};

}  // namespace

std::string TKDesignerQuoteDataEntity::Get2017SpecialOfferType() {
    // An empty result means no offer. Interactive option 1 is the entry condition for all the
    // codes below.
    if (!IsLifeInteractiveDiscountAverage()) return {};
    // The order sets the priority: country first, then membership, then business package, and the
    // premium last. Outside country 0 membership is never asked. A premium below the minimum falls
    // back to OFOCE there, to OFOC for members, and to no offer for the rest.
    if (CountryState().CurrentCountry != 0) {
        if (IsBusinessPackages()) return "OFOCG";
        return IsLargeCase(*this, "OFOCH") ? "OFOCH" : "OFOCE";
    }
    if (IsOvalisMembership()) {
        if (IsBusinessPackages()) return "OFOCB";
        return IsLargeCase(*this, "OFOCC") ? "OFOCC" : "OFOC";
    }
    if (IsBusinessPackages()) return "OFOCG";
    return IsLargeCase(*this, "OFOCH") ? "OFOCH" : std::string();
}

void TKDesignerQuoteDataEntity::FixExtendedFamilyDefaultValues() {
    if (!LifeAssureds) return;
    TQuotePositionGuard guard(*this);
    TMemTable& lives = LifeAssureds->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        // The life asked about is the current row, as the check requires.
        if (IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit(LifeAssuredSeqNo())) {
            // Set without looking at the old value, in contrast to the defaults below. Option 2
            // also means that Get2017SpecialOfferType finds no offer for this life.
            SetLifeAssuredInteractiveOption(2);
            if (!(LifeAssuredIncome() > 0)) SetLifeAssuredIncome(1);
            if (!(LifeAssuredEducation() > 0)) SetLifeAssuredEducation(1);
            // Spouse answers are filled in just for marital status 3. A status still missing here
            // becomes 1 further down, so it can't call for them.
            if (LifeAssuredMaritalStatus() == 3) {
                if (!(LifeAssuredSpouseEducation() > 0)) SetLifeAssuredSpouseEducation(1);
                if (!(LifeAssuredOtherIncome() > 0)) SetLifeAssuredOtherIncome(1);
            }
            if (!(LifeAssuredOccupation() > 0)) SetLifeAssuredOccupation(5);
            if (LifeAssuredSelfEmployed().empty()) SetLifeAssuredSelfEmployed("No");
            if (LifeAssuredUsedTobacco().empty()) SetLifeAssuredUsedTobacco("No");
        }
        // Stands outside the funeral test, so a life with any kind of benefit gets a marital
        // status.
        if (!(LifeAssuredMaritalStatus() > 0)) SetLifeAssuredMaritalStatus(1);
    }
}

void TKDesignerQuoteDataEntity::FixOptionPoliciesInteractiveForLives() {
    if (!LifeAssureds || !IsOptionPolicyQuote()) return;
    TQuotePositionGuard guard(*this);
    TMemTable& lives = LifeAssureds->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) SetLifeAssuredInteractiveOption(2);
}

int TKDesignerQuoteDataEntity::FixMedicalQuestionCodes() {
    // Answers of a submitted quote, status 6 or 7, stay as they were sent; the result 0 says
    // nothing was changed.
    if (IsSubmitted() || !LifeAssureds || !FullApplication) return 0;
    int changed = 0;
    for (const std::string& life : quoteinternal::StoredTexts(LifeAssureds->ClientDataSet(), "seq_no")) {
        // Just this one code is replaced. A second run finds PRES and passes over the life, so
        // repeating the repair neither clears details entered since nor logs again.
        if (FullApplication->Values(life + "_4Gcode_14.5") != "COKE") continue;
        FullApplication->SetValues(life + "_4Gcode_14.5", "PRES");
        // The details described the answer that was just replaced, so they are emptied along with
        // it.
        for (const char* key : kMedicalDetailKeys) FullApplication->SetValues(life + key, "");
        SetChanged(true);
        ++changed;
        // An applicant's medical disclosure changed: it must never go unnoticed.
        LogMessage("Medical answer 14.5 of life " + life + " changed from COKE to PRES; its details were removed");
    }
    return changed;
}

}  // namespace vx
