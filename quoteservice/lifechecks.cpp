// The checks of a life's personal details and the values worked out from them.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/pmvalues.h"
#include "foundation/startupstate.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {


// The longest name accepted, in characters: 40 pass, 41 do not.
constexpr std::size_t kMaxNameLength = 40;
constexpr std::int32_t kStudentPackage = 901;

// Characters, not bytes: names are UTF-8 and Afrikaans names carry accents.
std::size_t NameCharacterCount(std::string_view name) {
    std::size_t count = 0;
    // In UTF-8 the second and later bytes of a character have the bit pattern 10xxxxxx, so
    // counting the other bytes counts characters. "Zoë" is the four bytes 5A 6F C3 AB; AB is
    // skipped and the count is 3.
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

// Runs the checks from plain to involved and stops at the first failure. ErrorField names the
// input to go to and ErrorMessageCode the text for failures found by the checks here. ErrorField
// also moves along during a good run, so it means something only when the answer is false.
bool TKLumoraQuoteService::ValidateLifeDetail(bool LifeOnRider, bool CheckAll, std::int16_t& ErrorField,
                                              std::string& ErrorMessageCode, bool Silent, bool CheckOvalis) {
    ErrorField = 40;
    ErrorMessageCode.clear();
    // The frame walks nothing itself: the current rows come back only after a pass,
    // so that a failure leaves the life at fault in front of the adviser.
    return RunInFrame(TServiceOperation::ValidateLifeDetail, Silent, TFrameWalk::None, [&] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        TQuoteBookmarks places;
        GetAllQuoteBookmarks(places.LRPlace, places.LAPlace, places.BenefitPlace, places.RiderPlace);
        // Frees the bookmarks however the checks end, also when a rule raises. The return to the
        // bookmarked rows further down happens before this, while they are still valid.
        struct TRelease {
            const TKLumoraQuoteService& service;
            TQuoteBookmarks& marks;
            ~TRelease() {
                service.FreeAllQuoteBookmarks(marks.LRPlace, marks.LAPlace, marks.BenefitPlace, marks.RiderPlace);
            }
        } release{*this, places};

        // CheckAll asks for everything a benefit on a person's life needs; otherwise names, gender
        // and date of birth will do.
        bool ok = CheckAll ? LifeDetailsEntered(ErrorField, ErrorMessageCode)
                           : LifeNamesGenderAndDateOfBirthEntered(ErrorField, ErrorMessageCode);
        if (ok) ok = ValidFieldLengthConstraints(ErrorField, ErrorMessageCode);
        // The membership fields are checked only if the caller asks for it, and then for a full
        // check or for a quote marked as a membership.
        if (ok && CheckOvalis && (CheckAll || quote.IsOvalisMembership()))
            ok = ValidateLifeOvalisFieldsOnPersonalSheet(ErrorField, ErrorMessageCode);
        if (ok && quote.PackageCode() == kStudentPackage) ok = LifeQualifiesForStudent(ErrorField, ErrorMessageCode);
        if (ok) {
            // The same client on two lives is reported at the first name, field 41, with a text
            // that depends on whether the life belongs to a rider.
            if (SameClientOnAnotherLife()) {
                ok = FailCheck(ErrorField, ErrorMessageCode, 41, LifeOnRider ? "DSNVAL.72" : "DSNVAL.16");
            } else {
                // The rules from here on return nothing and report by raising. The field therefore
                // has to be set before each group of them, or the screen would go to the wrong
                // input.
                ErrorField = 45;
                TPMValidationDSNImpl::ValidateDateOfBirth(quote);
                TPMValidationDSNImpl::ValidateIsDOBBeforeInceptionDate(quote);
                ErrorField = 53;
                TPMValidationDSNImpl::ValidateOccExtentionPercentages(quote, Silent);
                if (CheckAll) {
                    ErrorField = 43;
                    TPMValidationDSNImpl::ValidateIncome(quote);
                }
            }
        }
        if (ok) SetAllQuoteBookmarks(places.LRPlace, places.LAPlace, places.BenefitPlace, places.RiderPlace);
        return ok;
    });
}

// Compares the client number of the current life with those of the other lives. Its own sequence
// number goes along so that the life does not match itself.
bool TKLumoraQuoteService::SameClientOnAnotherLife() const {
    const std::int64_t id = FQuote->LifeAssuredCRMClientID();
    // A number the client store never hands out matches no life.
    if (id <= 0 || id > std::numeric_limits<std::int32_t>::max()) return false;
    return FQuote->OtherLifeWithSameCRMID(static_cast<std::int32_t>(id), FQuote->LifeAssuredSeqNo());
}

// Lets the life's benefits decide how much must be filled in, then runs the same checks with the
// membership check switched on.
bool TKLumoraQuoteService::ValidateLifeDetailForBenefits(std::int16_t& ErrorField, std::string& ErrorMessageCode,
                                                         bool Silent) {
    return ValidateLifeDetail(false, CheckAllPersonalDetailOnLife(), ErrorField, ErrorMessageCode, Silent, true);
}

// True when the full personal details are needed: as soon as one benefit depends on the person, or
// when the life has a role elsewhere as premium waiver or second life.
bool TKLumoraQuoteService::CheckAllPersonalDetailOnLife() {
    bool result = false;
    RunInFrame(TServiceOperation::Other, false, TFrameWalk::FourTables, [&] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof() && !result; benefits.Next()) {
            const std::string code = quote.BenefitTemporaryCode();
            // A linked benefit needs no person of its own unless it is "WDFB". One ordinary
            // benefit among several investment benefits is enough to ask for everything.
            const bool needsNoPerson = TPMDefinitionDSNImpl::IsInvestmentBenefit(code) || code == "RFTS" ||
                                       code == "RFTA" || (quote.IsLinkedBenefit() && code != "WDFB");
            if (!needsNoPerson) result = true;
        }
        // Reached when no benefit has decided the matter, which includes a life with no benefits.
        // Such a life may still be the one whose person counts in another benefit.
        if (!result) {
            const std::string life = quote.LifeAssuredSeqNo();
            result = quote.IsPremiumWaiverLifeAssured(life) || quote.IsSecondLifeAssuredOnLastDeathBenefit(life);
        }
        return true;
    });
    return result;
}

bool TKLumoraQuoteService::LifeNamesGenderAndDateOfBirthEntered(std::int16_t& ErrorField,
                                                                std::string& ErrorMessageCode) {
    ErrorField = 40;
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None,
                      [&] { return NamesGenderAndBirthEntered(ErrorField, ErrorMessageCode); });
}

// Has no frame of its own, so that LifeDetailsEntered can use it inside the frame it has already
// opened. The first missing item decides the field and message, in the order tested here.
bool TKLumoraQuoteService::NamesGenderAndBirthEntered(std::int16_t& ErrorField, std::string& ErrorMessageCode) const {
    const TKDesignerQuoteDataEntity& quote = *FQuote;
    if (quote.LifeAssuredTitle() == 0) return FailCheck(ErrorField, ErrorMessageCode, 40, "DSNVAL.3");
    if (quote.LifeAssuredFirstName().empty()) return FailCheck(ErrorField, ErrorMessageCode, 41, "DSNVAL.13");
    if (quote.LifeAssuredSurname().empty()) return FailCheck(ErrorField, ErrorMessageCode, 42, "DSNVAL.4");
    if (quote.LifeAssuredDateOfBirthAsString().empty()) return FailCheck(ErrorField, ErrorMessageCode, 45, "DSNVAL.5");
    if (quote.LifeAssuredGender().empty()) return FailCheck(ErrorField, ErrorMessageCode, 46, "DSNVAL.6");
    return true;
}

// The full check: names first, then the personal facts, then income, work, tobacco and build.
// Codes of zero or below count as not chosen.
bool TKLumoraQuoteService::LifeDetailsEntered(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    ErrorField = 40;
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        const TKDesignerQuoteDataEntity& quote = *FQuote;
        if (!NamesGenderAndBirthEntered(ErrorField, ErrorMessageCode)) return false;
        if (quote.LifeAssuredMaritalStatus() <= 0) return FailCheck(ErrorField, ErrorMessageCode, 47, "DSNVAL.7");
        if (quote.LifeAssuredEducation() <= 0) return FailCheck(ErrorField, ErrorMessageCode, 48, "DSNVAL.11");
        // A spouse's education is asked for only if the life is married.
        if (quote.IsLifeAssuredMarried() && quote.LifeAssuredSpouseEducation() <= 0)
            return FailCheck(ErrorField, ErrorMessageCode, 49, "DSNVAL.71");
        // One of the two incomes is enough: 0 with another 500 passes, while 0 and 0 fails at
        // field 43. A negative amount fails at its own field, 43 or 44.
        const double income = quote.LifeAssuredIncome(), other = quote.LifeAssuredOtherIncome();
        if (income == 0 && other == 0) return FailCheck(ErrorField, ErrorMessageCode, 43, "DSNVAL.8");
        if (income < 0) return FailCheck(ErrorField, ErrorMessageCode, 43, "DSNVAL.9");
        if (other < 0) return FailCheck(ErrorField, ErrorMessageCode, 44, "DSNVAL.10");
        if (quote.LifeAssuredOccupation() <= 0) return FailCheck(ErrorField, ErrorMessageCode, 50, "DSNVAL.12");
        if (quote.LifeAssuredUsedTobacco().empty()) return FailCheck(ErrorField, ErrorMessageCode, 52, "DSNVAL.15");
        // A body-mass index this far out is a typing slip of height or weight; the
        // ranges would name the wrong one.
        if (quote.IsBMICalculated() &&
            TPMValuesDSNImpl::CalcBMI(quote.LifeAssuredWeight(), quote.LifeAssuredHeight()) > 100)
            return FailCheck(ErrorField, ErrorMessageCode, 58, "DSNVAL.113");
        // The separate ranges come last, as they cannot see an odd pair. A weight of 80 and a
        // height of 0.8 are each within range, yet give an index of 125, which the test above has
        // already caught.
        return GetAllowedBMIRanges(ErrorField, ErrorMessageCode);
    });
}

// Each name is measured by itself and reported at its own field; an empty name passes here, as
// being filled in is checked elsewhere.
bool TKLumoraQuoteService::ValidFieldLengthConstraints(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    ErrorField = 41;
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        const TKDesignerQuoteDataEntity& quote = *FQuote;
        if (NameCharacterCount(quote.LifeAssuredFirstName()) > kMaxNameLength)
            return FailCheck(ErrorField, ErrorMessageCode, 41, "DSNVAL.117");
        if (NameCharacterCount(quote.LifeAssuredSecondName()) > kMaxNameLength)
            return FailCheck(ErrorField, ErrorMessageCode, 81, "DSNVAL.118");
        if (NameCharacterCount(quote.LifeAssuredSurname()) > kMaxNameLength)
            return FailCheck(ErrorField, ErrorMessageCode, 42, "DSNVAL.119");
        return true;
    });
}

bool TKLumoraQuoteService::GetAllowedBMIRanges(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    const double weight = FQuote->LifeAssuredWeight(), height = FQuote->LifeAssuredHeight();
    if (weight == 0 && height == 0) return true;  // nothing captured
    // With both at zero already let through, this catches the case where just one of the two was
    // entered.
    if (weight == 0 || height == 0) return FailCheck(ErrorField, ErrorMessageCode, 58, "DSNVAL.114");
    if (weight <= 0 || height <= 0) return true;
    // The limits themselves are allowed: 25 and 250 pass, 24.9 does not. The same goes for heights
    // of 0.6 and 2.6.
    if (weight < 25 || weight > 250) return FailCheck(ErrorField, ErrorMessageCode, 58, "DSNVAL.115");
    if (height < 0.6 || height > 2.6) return FailCheck(ErrorField, ErrorMessageCode, 58, "DSNVAL.116");
    return true;
}

// Used for the student package alone. The education code must be 2 or more, and the occupation one
// of the two codes below.
bool TKLumoraQuoteService::LifeQualifiesForStudent(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        const TKDesignerQuoteDataEntity& quote = *FQuote;
        if (quote.LifeAssuredEducation() <= 1) return FailCheck(ErrorField, ErrorMessageCode, 48, "DSNVAL.101");
        const std::int16_t occupation = quote.LifeAssuredOccupation();
        if (occupation != 1006 && occupation != 1072) return FailCheck(ErrorField, ErrorMessageCode, 50, "DSNVAL.102");
        return true;
    });
}

// Refreshes the values derived from the current life, to be called after its details change. A
// retirement age of 0 counts as not set and becomes 65 before the maturity date is worked out;
// other ages are kept.
void TKLumoraQuoteService::CalcAgeAndMaturityDateAndOccClassOfLife() {
    RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [this] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        TPMValuesDSNImpl::CalcLifeAssuredAge(quote);
        TPMDefinitionDSNImpl::GetOccupationClass(quote);
        if (quote.LifeAssuredRetirementBoosterRetirementAge() == 0)
            quote.SetLifeAssuredRetirementBoosterRetirementAge(65);
        TPMValuesDSNImpl::CalcLifeAssuredOtherMaturityDate(quote);
        return true;
    });
}

// Works from the current life and the current benefit together, so both rows must be in place. It
// opens no frame, so an error raised by the rule goes straight to the caller.
double TKLumoraQuoteService::GetCalculatedNetIncome() {
    const TKDesignerQuoteDataEntity& quote = *FQuote;
    return TPMExceptionRulesDSN::GetNetIncome(quote.BenefitDescription(), quote.LifeAssuredIncome(),
                                              quote.LifeAssuredOccupation(), quote.PackageCode(),
                                              quote.BenefitFundingOption(), quote.TaxStatus());
}

}  // namespace vx
