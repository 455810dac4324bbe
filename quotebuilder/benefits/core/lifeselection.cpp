/*
 * Decides whether a picked life may be used, how closely it is checked and which answers are
 * filled in for it. The functions are independent and work only on the facts passed in. Benefit
 * codes are compared without regard to case, through the small helpers at the top.
 */
#include "quotebuilder/benefits/core/lifeselection.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vx::benefits {

namespace {

bool PickSameCode(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because toupper is undefined for a negative char, which a byte
               // above 127 can be.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool PickOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](std::string_view c) { return PickSameCode(code, c); });
}

bool PickBlank(std::string_view s) {
    // An empty string is blank too, since all_of holds for an empty range.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

TLifeRefusal PickedLifeRefusal(TLifePick pick, const TPickedLifeFacts& facts) {
    if (facts.HasModifiedDeath) return {TNoticeKind::Information, kLifeOnModifiedDeath};
    // A rider life leaves here in either case, so a missing gender never refuses it.
    if (pick == TLifePick::RiderLife) {
        if (facts.RetrenchmentWaiver && facts.SelfEmployedRefused)
            return {TNoticeKind::Information, kRetrenchmentSelfEmployed};
        return {};
    }
    if (pick == TLifePick::FuneralMember && facts.MemberOfThisFuneral) return {TNoticeKind::Information, kLifeOnFuneral};
    if (PickBlank(facts.Gender)) return {TNoticeKind::Warning, kGenderNotSet};
    return {};
}

// The limit lies between 18 and 19: 18 gives "TDCH" and 19 gives "WDEF".
std::string_view FuneralMemberCode(int ageNextBirthday) { return ageNextBirthday < 19 ? "TDCH" : "WDEF"; }

bool FullLifeCheck(TLifePick pick, bool investmentEducationOrRA, int ageNextBirthday, int occupation) {
    if (pick == TLifePick::FuneralMember || investmentEducationOrRA) return false;
    return ageNextBirthday > 17 || occupation > 0;
}

TFuneralMemberDefaults FuneralMemberDefaults(int ageNextBirthday, int education, int maritalStatus, int occupation,
                                             std::string_view selfEmployed, std::string_view usedTobacco) {
    TFuneralMemberDefaults d;
    if (education <= 0) d.Education = 1;
    if (maritalStatus <= 0) d.MaritalStatus = 1;
    // This is the same limit as in FuneralMemberCode: at 18 or younger, occupation,
    // self-employment and tobacco use stay untouched even when they are empty.
    if (ageNextBirthday > 18) {
        if (occupation <= 0) d.Occupation = 5;
        d.SetSelfEmployedNo = selfEmployed.empty();
        d.SetTobaccoNo = usedTobacco.empty();
    }
    return d;
}

bool ExcludeOwnClientFromRiderPicker(bool mainIsDisability, bool mainIsMortality, std::string_view riderCode,
                                     std::string_view selfEmployed) {
    if (mainIsDisability && PickOneOf(riderCode, {"WBOL", "WBOI", "WFOL", "WFOI"})) return true;
    if (mainIsMortality && PickOneOf(riderCode, {"WDLL", "WDLI"})) return true;
    // Unlike the rider code, the answer must match "Yes" exactly, including its case.
    return PickOneOf(riderCode, {"WROL", "WROI"}) && selfEmployed == "Yes";
}

}  // namespace vx::benefits
