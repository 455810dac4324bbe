// Small questions about the quote: the current benefit, its riders and links, the
// current life, the whole quote, counts, and which life nothing uses.
#include <initializer_list>
#include <string_view>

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

// Walks the visible rows of a table and puts the row that was current back. The
// tests read the walked row alone, so the tables below need not follow.
template <class F>
bool AnyRow(TBaseDataEntity* e, F&& test) {
    // A null entity gives false, so callers can pass the get() of a table that may not exist
    // without testing it first.
    if (!e) return false;
    TMemTable& ds = e->ClientDataSet();
    if (ds.IsEmpty()) return false;
    quoteinternal::TQuietScope quiet(e);
    const TBookmark here = e->GetBookmark();
    bool found = false;
    // Next runs once more after a hit before the loop ends, so the cursor already stands past the
    // matching row. Whatever a caller wants from that row must be copied inside its test.
    for (ds.First(); !ds.Eof() && !found; ds.Next()) found = test();
    e->GotoBookmark(here);
    return found;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The current benefit

bool TKDesignerQuoteDataEntity::IsCurrentBenefitCorvaneInteractive() const {
    // Trimmed before the comparison, so a padded "A " counts as well.
    return Trim(BenefitUnderwritingOption()) == "A";
}
bool TKDesignerQuoteDataEntity::BenefitMoneyFromTransferringFund() const {
    return OneOf(BenefitMoneySource(), {"COMRSP2", "COMRSP3"});
}
bool TKDesignerQuoteDataEntity::IsCurrentBenefitStepped() const { return BenefitFundingOption() == "SPLV"; }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitFCO() const { return OneOf(BenefitDescription(), {"FMMT", "FMDC"}); }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitModifiedDeath() const { return BenefitTemporaryCode() == "DLM"; }
bool TKDesignerQuoteDataEntity::IsLinkedBenefit() const { return BenefitType() == "L"; }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitLastDeath() const {
    return OneOf(BenefitDescription(), {"WDLT", "TDLT"});
}
bool TKDesignerQuoteDataEntity::IsCurrentBenefitFuneral() const { return BenefitDescription() == "WDFB"; }

bool TKDesignerQuoteDataEntity::IsCurrentBenefitFixedTerm() const {
    static constexpr std::string_view kFixedTerm[] = {
        "JMTC", "DMTC", "JMTF", "HMTF", "BMTT", "TDLS", "TDDP", "TDFP", "TDTP", "HMTG", "DMTF",
        "TDCH", "FMMT", "FMAT", "FMDC", "FMAS", "MWAI", "TDLT", "LMTE", "BMTY", "DMTP", "BMFT"};
    const std::string d = BenefitDescription();
    for (std::string_view c : kFixedTerm)
        if (SameText(d, c)) return true;
    // A code outside the list still counts as fixed term when the term type is "TR".
    return GetTermTypeTemp() == "TR";
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasSevenDayWaitingPeriod() const { return BenefitWaitingPeriod() == 7; }

bool TKDesignerQuoteDataEntity::IsBenefitTaperingAgeEmpty() const {
    // No table or no row counts as empty, so the field is read only when there is a row to read.
    // The test below is for null, so a stored 0 counts as filled in.
    if (!Benefits || Benefits->ClientDataSet().IsEmpty()) return true;
    return Benefits->ClientDataSet().FieldByName("TAPERING_AGE").IsNull();
}

bool TKDesignerQuoteDataEntity::IsCurrentBenefitCalculated() const {
    // An investment benefit is judged by its premium and guaranteed maturity value, and its
    // insured amount is ignored. With premium 250, maturity value 100000 and insured amount 0, an
    // investment benefit is calculated and any other benefit is not.
    if (IsInvestmentBenefit()) return BenefitTotalPremium() != 0 && BenefitGuaranteedMaturityValue() != 0;
    return BenefitInsuredAmount() != 0 && BenefitTotalPremium() != 0;
}

bool TKDesignerQuoteDataEntity::HasLinkedBenefits() const {
    return LinkedBenefits && !LinkedBenefits->ClientDataSet().IsEmpty();
}
bool TKDesignerQuoteDataEntity::LinkedBenefitClientIsKid() const { return LinkedBenefitClientType() == "K"; }
bool TKDesignerQuoteDataEntity::LinkedBenefitClientIsExtendedFamily() const {
    return LinkedBenefitClientType() == "E";
}

bool TKDesignerQuoteDataEntity::HasLinkedBenefitWithLife(const std::string& LifeCode) {
    return AnyRow(LinkedBenefits.get(), [&] { return LinkedBenefitClientSeqNo() == LifeCode; });
}

// True at the first link whose code is not "WDFB"; no links gives false. This walk does not go
// through AnyRow, so the linked-benefit cursor stays moved: one row past the hit, or at the end.
bool TKDesignerQuoteDataEntity::CurrentBenefitHasLinkedBenefitNotUnderwritten() {
    if (!LinkedBenefits) return false;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof();) {
        const bool found = LinkedBenefitLinkedBenefitDescription() != "WDFB";
        links.Next();
        if (found) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Riders of the current benefit

bool TKDesignerQuoteDataEntity::CurrentBenefitHasLongevity() {
    std::string code;
    return CurrentBenefitHasLongevity(code);
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasLongevity(std::string& BenCode) {
    // Cleared first, so on a false result the caller gets an empty code and not one left from an
    // earlier call.
    BenCode.clear();
    return AnyRow(RiderBenefits.get(), [&] {
        if (!ProductDefinitionsService().IsLongevityRider(RiderBenefitDescription())) return false;
        // Copied here because AnyRow moves on and then goes back to the old row before it returns.
        BenCode = RiderBenefitDescription();
        return true;
    });
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasLongevityDisability() {
    return AnyRow(RiderBenefits.get(),
                  [&] { return ExceptionRulesService().IsLongevityDisabilityRider(RiderBenefitDescription()); });
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasLongevityIncome() {
    return AnyRow(RiderBenefits.get(),
                  [&] { return ExceptionRulesService().IsLongevityIncomeProtectorRider(RiderBenefitDescription()); });
}

bool TKDesignerQuoteDataEntity::IsCurrentBenefitWithFCODeathOrDisabilityRider() {
    return AnyRow(RiderBenefits.get(), [&] { return RiderBenefitDescription() == "FSMC"; });
}

bool TKDesignerQuoteDataEntity::CurrentBenefitHasRetrenchmentWaiverForLife(const std::string& LANr) {
    return AnyRow(RiderBenefits.get(), [&] {
        // Both conditions must hold on the same rider row. Only riders of the current benefit are
        // seen; HasRetrenchmentWaiverOnQuoteForLife repeats this test for the benefits of the
        // whole quote.
        return RiderSubLifeAssuredSeqNo() == LANr && OneOf(RiderBenefitDescription(), {"WROI", "WROL"});
    });
}

bool TKDesignerQuoteDataEntity::HasCompleteCritRiderForSelectedSCEE(const std::string& ASCEEBenefitCode) {
    return AnyRow(RiderBenefits.get(), [&] {
        const std::string d = RiderBenefitDescription();
        // The codes match in fixed pairs: "HAWF" with "SAWF" and "HATF" with "SATF", so "HAWF"
        // does not satisfy "SATF". SetSpecifiedClaimEventEnhacerBenefitAmount holds the same pairs
        // the other way round, so change both together.
        return (d == "HAWF" && ASCEEBenefitCode == "SAWF") || (d == "HATF" && ASCEEBenefitCode == "SATF");
    });
}

// Writes nothing to either quote: it returns the insured amount of the paired rider on the current
// benefit of DAOFQuote, not of this object. For "SAWF" it looks for "HAWF", and if that rider is
// insured for 50000 it returns 50000. The first matching rider wins.
double TKDesignerQuoteDataEntity::SetSpecifiedClaimEventEnhacerBenefitAmount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                          const std::string& ABenefitCode) {
    const char* rider = ABenefitCode == "SAWF" ? "HAWF" : ABenefitCode == "SATF" ? "HATF" : nullptr;
    // A code without a paired rider gives 0, and so does a paired rider that is not found. Of the
    // codes IsSpecifiedClaimEventEnhancer accepts, "SEWF", "SEFF" and "SETF" end here.
    if (!rider) return 0;
    double amount = 0;
    AnyRow(DAOFQuote.Table(TQuoteTable::RiderBenefits), [&] {
        if (DAOFQuote.RiderBenefitDescription() != rider) return false;
        amount = DAOFQuote.RiderInsuredAmount();
        return true;
    });
    return amount;
}

bool TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer(const std::string& ABenefitCode) {
    return OneOf(ABenefitCode, {"SEWF", "SEFF", "SETF", "SAWF", "SATF"});
}

// ---------------------------------------------------------------------------------
// The current life

bool TKDesignerQuoteDataEntity::IsLifeAssuredMarried() const { return LifeAssuredMaritalStatus() == 3; }
bool TKDesignerQuoteDataEntity::IsLifeInteractiveDiscountNo() const { return LifeAssuredInteractiveOption() == 2; }
// Both must be above zero, so a true result also means the height can be used as a divisor.
bool TKDesignerQuoteDataEntity::IsBMICalculated() const { return LifeAssuredWeight() > 0 && LifeAssuredHeight() > 0; }
bool TKDesignerQuoteDataEntity::IsOvalisMainMemberMembership() const { return LifeAssuredOvalisMembership() == "NA"; }
bool TKDesignerQuoteDataEntity::IsOvalisSpouseORDependantMembership() const {
    return LifeAssuredOvalisMembership() == "NS";
}
bool TKDesignerQuoteDataEntity::IsOvalisCurrentMembership() const { return LifeAssuredOvalisMembership() == "CM"; }
bool TKDesignerQuoteDataEntity::IsOvalisMembership() const {
    const std::string m = LifeAssuredOvalisMembership();
    // Any code but "NM" counts, including codes that none of the three tests above knows.
    return !m.empty() && m != "NM";
}
// Reads the status, not the membership code, so the answer can differ from IsOvalisMembership.
bool TKDesignerQuoteDataEntity::GetLifeAssuredHasOvalis() const { return !LifeAssuredOvalisStatus().empty(); }

bool TKDesignerQuoteDataEntity::IsLifeAssuredSameAsMainApplicant() {
    if (!Applicants) return false;
    // The comparison is with the first applicant, and the applicant table is left on that row.
    Applicants->ClientDataSet().First();
    return ApplicantCRMClientID() == LifeAssuredCRMClientID();
}

bool TKDesignerQuoteDataEntity::IsNotMainLife() {
    // True when no benefit has a code other than "TDCH" or "WDEF". A life with no benefits
    // therefore gives true, while "TDCH" together with "WDLT" gives false.
    return !AnyRow(Benefits.get(), [&] { return !OneOf(BenefitDescription(), {"TDCH", "WDEF"}); });
}

// ---------------------------------------------------------------------------------
// The whole quote

bool TKDesignerQuoteDataEntity::IsMemberQuote() const { return QuoteType() == "Member"; }
bool TKDesignerQuoteDataEntity::IsNeedGeneratedQuote() const {
    return Quote && ColumnText(Quote->ClientDataSet(), "needs_code") == "BS";
}
bool TKDesignerQuoteDataEntity::IsNeedLinkedToGroupQuote() const {
    // A quote without a row object reads as an empty code and so counts as linked, whereas
    // IsNeedGeneratedQuote gives false for it. For member quotes "BS" means generated, "GC" or
    // empty means part of a group, and any other code is neither.
    const std::string n = Quote ? ColumnText(Quote->ClientDataSet(), "needs_code") : std::string();
    return n == "GC" || n.empty();
}
bool TKDesignerQuoteDataEntity::IsGeneratedQuote() const { return IsMemberQuote() && IsNeedGeneratedQuote(); }
bool TKDesignerQuoteDataEntity::IsPartOfGroupQuoteButNotOfGenerator() const {
    return IsMemberQuote() && IsNeedLinkedToGroupQuote();
}
bool TKDesignerQuoteDataEntity::IsBuySellGeneratedQuote() const {
    const int p = PackageCode();
    return (p == 502 || p == 509 || p == 508) && IsMemberQuote() && IsNeedGeneratedQuote();
}
bool TKDesignerQuoteDataEntity::IsDefaultStructureForGenerator() const { return QuoteCode() == "BS00000002"; }
bool TKDesignerQuoteDataEntity::IsHomeLoanPackage() const { return PackageCode() == 902; }

bool TKDesignerQuoteDataEntity::IsPolicyConforming() const {
    // For this country the answer is false whatever the column holds.
    if (CountryState().CurrentCountry == 1) return false;
    const std::string v = PolicyConforming();
    // Only the first character decides, in either case: "True" and "yes" pass, " Y" with a leading
    // blank does not.
    return !v.empty() && (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y');
}

bool TKDesignerQuoteDataEntity::BenefitsOnQuote() {
    // The test accepts the first benefit it is given, so this asks about the whole quote, while
    // GetNumberOfBenefits counts only the rows visible at the current position.
    return AnyBenefitOfQuote(*this, [] { return true; });
}

bool TKDesignerQuoteDataEntity::IsSecondLifeAssuredOnABenefit(const std::string& LACode) {
    return AnyBenefitOfQuote(*this, [&] { return BenefitSubLifeAssuredSeqNo() == LACode; });
}

bool TKDesignerQuoteDataEntity::IsPremiumWaiverLifeAssured(const std::string& LACode) {
    TMemTable& riders = RiderBenefits->ClientDataSet();
    return AnyBenefitOfQuote(*this, [&] {
        // The rows this table shows follow the current benefit, so the walk starts again from
        // First for each benefit.
        for (riders.First(); !riders.Eof(); riders.Next())
            if (RiderSubLifeAssuredSeqNo() == LACode) return true;
        return false;
    });
}

bool TKDesignerQuoteDataEntity::IsSecondLifeAssuredOnLastDeathBenefit(const std::string& LACode) {
    return AnyBenefitOfQuote(*this,
                             [&] { return IsCurrentBenefitLastDeath() && BenefitSubLifeAssuredSeqNo() == LACode; });
}

bool TKDesignerQuoteDataEntity::HasRetrenchmentWaiverOnQuoteForLife(const std::string& LANr) {
    return AnyBenefitOfQuote(*this, [&] { return CurrentBenefitHasRetrenchmentWaiverForLife(LANr); });
}

// Two new lives without client records are not the same client.
bool TKDesignerQuoteDataEntity::OtherLifeWithSameCRMID(std::int32_t CRMID, const std::string& LACode) const {
    if (CRMID <= 0 || !LifeAssureds) return false;
    const TDataSet& lives = LifeAssureds->ClientDataSet();
    const int seqColumn = lives.FieldIndex("seq_no");
    const int idColumn = lives.FieldIndex("CRMCLIENTID");
    if (seqColumn < 0 || idColumn < 0) return false;
    // Rows are read by index, without moving the cursor, which lets the method be const and leaves
    // the current life alone.
    for (int i = 0; i < lives.TotalRowCount(); ++i) {
        const auto& row = lives.StoredRow(i);
        // The life being asked about is skipped, or it would match its own client number.
        if (CellText(row[static_cast<std::size_t>(seqColumn)]) == LACode) continue;
        std::int64_t id = 0;
        // Blank or non-numeric text fails to parse and is no match. Parsing to 64 bits keeps a
        // large number from being cut to a false match: 4294967301 would become 5 in 32 bits.
        if (TryStrToInt64(Trim(CellText(row[static_cast<std::size_t>(idColumn)])), id) && id == CRMID) return true;
    }
    return false;
}

bool TKDesignerQuoteDataEntity::IsLifeAssuredUsed(const std::string& LACode) {
    // The first test looks at the benefits of whichever life is current and does not use LACode,
    // so the caller must make LACode the current life first. It also spares the two walks over the
    // whole quote when it succeeds.
    return (Benefits && !Benefits->ClientDataSet().IsEmpty()) || IsSecondLifeAssuredOnABenefit(LACode) ||
           IsPremiumWaiverLifeAssured(LACode);
}

// ---------------------------------------------------------------------------------
// Counts

int TKDesignerQuoteDataEntity::GetNumberOfBenefits() const {
    return Benefits ? Benefits->ClientDataSet().RecordCount() : 0;
}
int TKDesignerQuoteDataEntity::GetNumberOfRiderBenefits() const {
    return RiderBenefits ? RiderBenefits->ClientDataSet().RecordCount() : 0;
}
int TKDesignerQuoteDataEntity::GetNumberOfLifeRoles() const {
    return LifeRole ? LifeRole->ClientDataSet().RecordCount() : 0;
}

int TKDesignerQuoteDataEntity::GetTotalNumberOfBenefits() {
    if (!LifeRole || !Benefits) return 0;
    TQuotePositionGuard guard(*this);
    int total = 0;
    TMemTable& roles = LifeRole->ClientDataSet();
    // The visible benefits change with the current role, so each step adds that role's own count:
    // roles with 2, 0 and 3 benefits give 5. The guard above puts the positions back.
    for (roles.First(); !roles.Eof(); roles.Next()) total += Benefits->ClientDataSet().RecordCount();
    return total;
}

// ---------------------------------------------------------------------------------
// Lives nothing uses, and lives that are second lives

std::string TKDesignerQuoteDataEntity::GetLifeAssuredThasIsNotUsed() {
    if (!LifeAssureds) return {};
    TQuotePositionGuard guard(*this);
    TMemTable& lives = LifeAssureds->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string seq = LifeAssuredSeqNo();
        // IsLifeAssuredUsed may walk the whole quote and move this table, so the row is marked and
        // restored. Without that, Next would carry on from the wrong life.
        TBookmark here = LifeAssureds->GetBookmark();
        const bool used = IsLifeAssuredUsed(seq);
        LifeAssureds->GotoBookmark(here);
        if (!used) {
            // This life stays current; the other positions are not put back.
            guard.Dismiss();
            return seq;
        }
    }
    // Empty means that every life is used or that there are none; here the guard does restore the
    // positions.
    return {};
}

bool TKDesignerQuoteDataEntity::IsLifeAssuredSubLife(const std::string& LACode, bool CheckInsuredBenefit,
                                                     bool& AttachedBenefitsCalculated, std::string& MainLife,
                                                     std::string& BenefitDescr) {
    // Set before the early return, so a quote without these tables reports true here. It turns
    // false at the first attached benefit that is not calculated, and that ends all three loops.
    // MainLife and BenefitDescr are written only in that case and otherwise keep the caller's
    // values.
    AttachedBenefitsCalculated = true;
    bool result = false;
    if (!LifeRole || !Benefits || !RiderBenefits) return false;
    TQuotePositionGuard guard(*this);
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& riders = RiderBenefits->ClientDataSet();
    for (roles.First(); !roles.Eof() && AttachedBenefitsCalculated; roles.Next()) {
        for (benefits.First(); !benefits.Eof() && AttachedBenefitsCalculated; benefits.Next()) {
            // When CheckInsuredBenefit is false, an investment or RA benefit can still make the
            // life a sub-life through its own second life, but its calculation is not checked and
            // its riders are not looked at.
            const bool counts = CheckInsuredBenefit || !IsCurrentBenefitInvestmentOrRA();
            if (BenefitSubLifeAssuredSeqNo() == LACode) {
                result = true;
                if (counts) AttachedBenefitsCalculated = IsCurrentBenefitCalculated();
            } else if (counts) {
                for (riders.First(); !riders.Eof() && AttachedBenefitsCalculated; riders.Next()) {
                    if (RiderSubLifeAssuredSeqNo() != LACode) continue;
                    result = true;
                    // The calculation tested is that of the benefit carrying the rider, not of the
                    // rider itself.
                    AttachedBenefitsCalculated = IsCurrentBenefitCalculated();
                }
            }
            // Must come before the loop steps on, because both descriptions are read from the rows
            // that are current now.
            if (!AttachedBenefitsCalculated) {
                MainLife = GetLifeAssuredDescription();
                BenefitDescr = GetBenefitDescription();
            }
        }
    }
    return result;
}

bool TKDesignerQuoteDataEntity::IsLifeAssuredSubLifeOnBenefitOrRider(const std::string& LACode) {
    bool calculated = true;
    std::string mainLife, benefit;
    // The early stop cannot change this answer, since the result is already true whenever an
    // uncalculated benefit ends the search.
    return IsLifeAssuredSubLife(LACode, false, calculated, mainLife, benefit);
}

}  // namespace vx
