#pragma once
// A client picked as a benefit's second life, as a funeral member or as the insured life
// of a rider: the checks it must pass, in their order, with their texts; the member code
// whose age rules a funeral member meets; how thorough its personal-detail check is; the
// defaults a new funeral member gets; and when the benefit's own client is left out of
// the rider's picker.
#include <string>
#include <string_view>

namespace vx::benefits {

enum class TLifePick { SecondLife, FuneralMember, RiderLife };
enum class TNoticeKind { None, Information, Warning };

inline constexpr std::string_view kOwnLifeAsSecondLife =
    "The selected life assured is also the life assured for this benefit. Please select another life assured.";
inline constexpr std::string_view kLifeOnModifiedDeath =
    "Life already on Modified Death Benefit. Please select or add another life.";
inline constexpr std::string_view kLifeOnFuneral = "Life already on Funeral Benefit. Please select or add another life.";
inline constexpr std::string_view kGenderNotSet =
    "Gender not set for selected life. Please make sure that the gender is specified.";
inline constexpr std::string_view kRetrenchmentSelfEmployed =
    "Cannot have a retrenchment waiver on a self employed individual. Please select or add another life.";

// What the checks look at on the picked life.
struct TPickedLifeFacts {
    bool HasModifiedDeath = false;      // a "WDLM" benefit on the life
    bool MemberOfThisFuneral = false;   // already a member of the funeral benefit
    std::string Gender;
    // Rider life only: the rider is a retrenchment waiver, and the product does not
    // allow the life's self-employed answer on it.
    bool RetrenchmentWaiver = false;
    bool SelfEmployedRefused = false;
};

struct TLifeRefusal {
    TNoticeKind Kind = TNoticeKind::None;
    std::string_view Text;
    explicit operator bool() const { return Kind != TNoticeKind::None; }
};

// The first of the fixed checks the life fails, none when it passes them; the product's
// own rules (ages, personal details) follow these.
TLifeRefusal PickedLifeRefusal(TLifePick pick, const TPickedLifeFacts& facts);

// The member code whose age rules a funeral member of that age next birthday meets.
std::string_view FuneralMemberCode(int ageNextBirthday);

// Whether the picked life gets the full personal-detail check: not for a funeral member
// nor on an investment, education-provider or retirement-annuity benefit, and a child of
// 17 or less only once an occupation is captured.
bool FullLifeCheck(TLifePick pick, bool investmentEducationOrRA, int ageNextBirthday, int occupation);

// The defaults a life added as a funeral member takes; a value above 0 (or a non-empty
// answer) stays.
struct TFuneralMemberDefaults {
    int InteractiveOption = 2;
    int Education = 0, MaritalStatus = 0, Occupation = 0;  // 0: left as it is
    bool SetSelfEmployedNo = false, SetTobaccoNo = false;
};
TFuneralMemberDefaults FuneralMemberDefaults(int ageNextBirthday, int education, int maritalStatus, int occupation,
                                             std::string_view selfEmployed, std::string_view usedTobacco);

// Whether the rider's picker leaves out the benefit's own client.
bool ExcludeOwnClientFromRiderPicker(bool mainIsDisability, bool mainIsMortality, std::string_view riderCode,
                                     std::string_view selfEmployed);

}  // namespace vx::benefits
