#pragma once
// A rider's term and tapering choices without a widget: when the term-type and
// tapering-age combos take a choice, whether a newly picked rider can be completed at
// once or needs the rider editor, when the longevity quick add is offered, what happens
// to the longevity partner when the rider's table code changed, and when cancelling the
// editor takes back a life picked in it.
#include <string>
#include <string_view>

namespace vx::benefits {

// A lone term type is taken without a choice.
bool TermTypeComboEnabled(int termTypes);

struct TTaperingChoice {
    bool Enabled = false;
    bool TakeOnlyRow = false;  // the one row's age becomes the rider's
};
TTaperingChoice TaperingChoice(bool hasTermTypeTemp, int rows);

struct TNewRiderFacts {
    int TermTypes = 0;
    bool Tapers = false;
    int TaperingRows = 0;
    bool PremiumWaiver = false;
    bool Template = false;
    bool FutureCover = false;
};
struct TNewRiderPlan {
    bool NeedsEditor = false;
    bool TakeOnlyTermType = false;
    bool TakeOnlyTaperingRow = false;
    // A premium waiver on a template quote goes on the benefit's own life.
    bool PutOnCurrentLife = false;
    // The defaults, salary multiple and cover term are set at once.
    bool Complete = false;
};
TNewRiderPlan PlanNewRider(const TNewRiderFacts& f);

// The quick add shows for a new rider without a tapering age whose longevity partner the
// product still offers on the benefit.
bool ShowLongevityQuickAdd(int taperingAge, bool newRider, bool partnerOffered);

enum class TPartnerAction { None, Rename, Remove };
// What Save does to the longevity partner's row (whose code is the link of the original
// code) once the rider's table code changed; newLink empty means the new code has none.
TPartnerAction LongevityPartnerAction(bool hadPartner, std::string_view originalCode, std::string_view newCode,
                                      std::string_view newLink);

// Cancelling the editor removes the life picked in it when that life was added while the
// editor was open and nothing else uses it.
bool CancelRemovesPickedLife(std::string_view pickedSeqNo, std::string_view benefitLifeSeqNo, bool existedBefore,
                             bool lifeHasBenefits, bool benefitHasLinkedRows);

}  // namespace vx::benefits
