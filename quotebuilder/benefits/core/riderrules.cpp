/*
 * Answers each rider question from the facts passed in and keeps no state between calls, so a
 * caller has to ask again whenever a fact changes.
 */
#include "quotebuilder/benefits/core/riderrules.h"

namespace vx::benefits {

bool TermTypeComboEnabled(int termTypes) { return termTypes != 1; }

TTaperingChoice TaperingChoice(bool hasTermTypeTemp, int rows) {
    if (!hasTermTypeTemp) return {};
    // With 0 rows both flags stay false.
    return {rows > 1, rows == 1};
}

TNewRiderPlan PlanNewRider(const TNewRiderFacts& f) {
    TNewRiderPlan p;
    if (f.TermTypes == 1) {
        p.TakeOnlyTermType = true;
        if (f.Tapers) {
            // A tapering rider needs exactly one row to get by without the editor: 0 rows open it
            // just as 2 do.
            p.TakeOnlyTaperingRow = f.TaperingRows == 1;
            p.NeedsEditor = f.TaperingRows != 1;
        }
    } else {
        p.NeedsEditor = true;
    }
    if (!p.NeedsEditor && f.PremiumWaiver) {
        if (f.Template)
            p.PutOnCurrentLife = true;
        else
            p.NeedsEditor = true;
    }
    // Set before the FutureCover test, so such a rider can come back both Complete and in need of
    // the editor.
    p.Complete = !p.NeedsEditor;
    // Its term is typed in.
    if (f.FutureCover) p.NeedsEditor = true;
    return p;
}

bool ShowLongevityQuickAdd(int taperingAge, bool newRider, bool partnerOffered) {
    return taperingAge == 0 && newRider && partnerOffered;
}

TPartnerAction LongevityPartnerAction(bool hadPartner, std::string_view originalCode, std::string_view newCode,
                                      std::string_view newLink) {
    if (!hadPartner || originalCode == newCode) return TPartnerAction::None;
    return newLink.empty() ? TPartnerAction::Remove : TPartnerAction::Rename;
}

bool CancelRemovesPickedLife(std::string_view pickedSeqNo, std::string_view benefitLifeSeqNo, bool existedBefore,
                             bool lifeHasBenefits, bool benefitHasLinkedRows) {
    // An empty number, "-1" or the benefit's own life rules the removal out before the other facts
    // count.
    if (pickedSeqNo.empty() || pickedSeqNo == "-1" || pickedSeqNo == benefitLifeSeqNo) return false;
    return !existedBefore && !lifeHasBenefits && !benefitHasLinkedRows;
}

}  // namespace vx::benefits
