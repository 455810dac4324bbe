#pragma once
// The product-model validation rules over the quote data model. A rule returns
// quietly, corrects the quote, records an override code on a special quote, lists
// the items at fault in the invalid-benefit list, or raises a product-model
// exception whose text the adviser sees. This holds the frame every rule shares;
// the rules themselves come in families.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/messages.h"
#include "platform/datetime.h"
#include "productmodel/access/pmstoredproc.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;

// What the quote's SpecialQuote says: the rules compare it with "Yes" and "No" exactly.
enum class TSpecialQuoteState { No, Yes, Neither };

class TPMValidationDSNImpl {
public:
    explicit TPMValidationDSNImpl(void* Parent);
    virtual ~TPMValidationDSNImpl();
    TPMValidationDSNImpl(const TPMValidationDSNImpl&) = delete;
    TPMValidationDSNImpl& operator=(const TPMValidationDSNImpl&) = delete;

    // The owner; kept, never used by the rules.
    void* Parent() const { return FParent; }

    // Running totals of the cover groups, per life, during one summary pass.
    double LumpSumDeathAmount = 0;               // group 2
    double CriticalIllnessCoreAmount = 0;        // group 3
    double ClassicCriticalIllnessAmount = 0;     // group 5
    double FutureCoverDisAmount = 0;             // group 6
    double LumpSumDisabilityPhysicalAmount = 0;  // group 7
    double UnnaturalDeathAmount = 0;             // group 4
    double LastSurvDeathAmount = 0;              // group 1
    double LastSurvDeathAmountGlobalPolicySum = 0;
    double PhImpairmentAmount = 0;               // group 13
    double IncomeProtectorAmount = 0;            // groups 10, 30 and 31
    double DeathIncomeAmount = 0;                // group 65
    double HIVAmount = 0;                        // group 16
    double FunctionalProtectorAmount = 0;        // group 18
    double StudentFutureCoverAmount = 0;         // group 17
    double FutureCoverDeathAmount = 0;           // group 11
    double BUPRAmount = 0;                       // group 22

    // Adds Amount to the group's total and gives the new total (0 for a group
    // without one; group 65 adds and leaves Total as it was); then adds it to the
    // exception group's total too, except that exception group 1 is set to it.
    void AddToCoverGroupTotal(int Group, int ExceptionGroup, double Amount, double& Total);
    // The total of groups 1 to 7, 10, 11, 13, 16, 17, 18 and 22; Total is left as it
    // was for any other number.
    void GetCoverGroupTotal(int Group, double& Total) const;
    // Every running total back to 0.
    void ResetCoverGroupTotals();

    // The special-quote protocol of a limit with an override property (a Text
    // property index of the quote). "No": a broken limit raises through Raise.
    // "Yes": the property gets the code of a broken limit, "" for a kept one, and
    // the rule goes on. Any other value: the limit is not tested (Kept is not
    // asked) and the property keeps its value.
    static TSpecialQuoteState SpecialQuoteState(const TKDesignerQuoteDataEntity& DAOFQuote);
    static void CheckOverriddenLimit(TKDesignerQuoteDataEntity& DAOFQuote, int OverrideProperty,
                                     const std::function<bool()>& Kept, std::string_view Code,
                                     const std::function<void()>& Raise);

    // The three forms of a validation failure.
    [[noreturn]] static void RaiseValidation(std::string_view Code);
    [[noreturn]] static void RaiseValidationFmt(std::string_view Code, const TMsgArgs& Args);
    [[noreturn]] static void RaiseValidationWithParams(std::string_view Code, const TMsgArgs& Params);
    // A warning: only after the rule has corrected the quote; the correction stands.
    [[noreturn]] static void RaiseWarning(std::string_view Code);

    // Notices of a correction the adviser may not notice; the rule goes on.
    static void NoticeFromCode(std::string_view Code, const TMsgArgs& Params);
    static void NoticeText(std::string_view Text);

    // Parameter texts of the messages.
    // The currency symbol of the country directly followed by AmountText.
    static std::string CurrencyAmountText(double Amount);
    // Shortest decimal text, the process-wide decimal separator, no grouping.
    static std::string AmountText(double Amount);
    // The description of the code at the level ("M" or "S"), " (", the code, ")".
    static std::string BenefitLabel(std::string_view Language, std::string_view Code, std::string_view Level);
    // The number, " - ", the description, then "(" (or " (" when Spaced) and the code, ")".
    static std::string TermLabel(int Number, std::string_view Language, std::string_view Code,
                                 std::string_view Level, bool Spaced = false);
    // The description of a code in the language, at the level.
    static std::string BenefitDescriptionText(std::string_view Language, std::string_view Code,
                                              std::string_view Level);
    // The language of the application settings.
    static std::string SettingsLanguage();

    // A limit the product model gives per month, as the quote's frequency compares it.
    static double ScaledLimit(const TKDesignerQuoteDataEntity& DAOFQuote, double MonthlyLimit);

    // The invalid-benefit list.
    // A new list: the product-model table "TBLINVALIDBNF" copied into memory.
    static std::unique_ptr<TAnyDBTable> CreateInvalidBenefitList();
    static void AppendInvalidBenefit(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                     const std::string& Level, const std::string& Message,
                                     const std::string& LifeNo, const std::string& LifeDescr,
                                     const std::string& BenefitNo, const std::string& RiderNo,
                                     const std::string& Code);
    // List rules: each empties the list, walks every life, benefit and rider with the
    // quote's current rows saved, lists what is at fault and raises nothing for it.
    static void ValidateFrequency(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    static void ValidateBenefitsForSameApplicantAndInsuredLifeReq(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                  TAnyDBTable& ListDAO);
    // Only the life numbered CurLifeSeq; every life when it is empty.
    static void ValidateBenefitsForSameApplicantAndInsuredLifeReq(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                  TAnyDBTable& ListDAO,
                                                                  const std::string& CurLifeSeq);

    // The walk of the list rules: the list emptied, then Visit for every life role
    // (from the first), every benefit of it and every rider of each benefit, with the
    // quote's current rows put back afterwards, also when a visit raises.
    struct TListVisitor {
        std::function<bool()> Life;         // false: skip this life's benefits
        std::function<void()> Benefit;      // the life's benefit is current
        std::function<void()> Rider;        // the benefit's rider is current
    };
    static void WalkForList(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO, const TListVisitor& Visit);

    // Occupation, income and dependant riders.
    static bool IsChildBenefit(std::string_view Code);
    static bool IsFuneralOrFamilyBenefit(std::string_view Code);
    // List rule: the current life's benefits and riders the product model no longer
    // offers it, the self-employment conditions of business and income benefits, and
    // the riders that would lose their compulsory partner; where the life is a second
    // life, the benefits naming it too (an income benefit's amount capped).
    static void ValidateBenefitsAccordingToOccOrIncome(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    // Raises "PM0161" when removing the rider would leave exactly one dependant rider
    // of the current benefit without a compulsory partner; RiderToDelete is its number.
    static void ValidateDependantRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode,
                                        const std::string& Language, std::string& RiderToDelete);
    // The same search without raising: the dependant rider's code and number, or two
    // empty strings.
    static void FindDependantRiderToRemove(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode,
                                           const std::string& Language, std::string& Code, std::string& Number);
    static bool HasOtherCompulsoryPartner(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode);
    static bool ValidateSelfEmployRetrenchWaiver(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool ValidateSection11wPolicyConforming(TKDesignerQuoteDataEntity& DAOFQuote);

    // Riders, structure and dates.
    static void ValidateIfRidersStillValid(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& TempRiderCode,
                                           const std::string& RiderBnfType);
    static void CheckCompulsoryRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode,
                                      const std::string& Language, std::string& AllPresent,
                                      std::string& MissingCategories, int& Count);
    // A rider of the current benefit has a code beginning with Code.
    static bool IsRiderOnCurrentBenefit(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code);
    static void ValidateDependantMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateFuneralBenefitCount(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool ValidSubLife(const std::string& Gender, const std::string& TableCode, const std::string& FundingOption,
                             int anb);
    static bool QuoteHasIMVSBenefit(TKDesignerQuoteDataEntity& DAOFQuote);
    static int GetLifeRoleKind(TKDesignerQuoteDataEntity& DAOFQuote);
    static void CheckLifeDateOfBirth(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Code, std::string& EarliestDOB,
                                     std::string& Today, std::string& LatestDOB, std::string& EarliestStudentDOB);
    static void CheckLifeIncome(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Code);
    static void ValidateIsDOBBeforeInceptionDate(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidatePaymentDate(TDateTime PaymentDate, TDateTime InceptionDate);

    // Benefit age rules. List mode: every benefit and rider that concerns the current
    // life, the failures as rows. Raise mode: one item, the first failure raised or, on
    // a special quote, recorded in the override properties. Both may switch a group
    // member's funding option back to "STLV", clear a funding option the age does not
    // allow and reset a growth funding percentage to 5.
    static void ValidateBenefitAges(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    static void ValidateBenefitAgeRules(const std::string& Code, const std::string& TermType,
                                        const std::string& TermTypeTemp, const std::string& Gender,
                                        const std::string& Level, int Age, int Term, int RetirementAge, int StepTerm,
                                        int AgeAtEndOfStepTerm, TKDesignerQuoteDataEntity& DAOFQuote);
    // The checks both modes share; Mode is "ErrList" (a row in ListDAO), "RaiseErr" or
    // anything else (nothing reported).
    static bool ValidateAgeRange(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable* ListDAO, int Age,
                                 const std::string& Level, const std::string& LifeNo, const std::string& LifeDescr,
                                 const std::string& BenefitNo, const std::string& RiderNo, const std::string& Code,
                                 std::string_view Mode);
    static void ValidateAgeException(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable* ListDAO,
                                     const std::string& AgeException, const std::string& Level,
                                     const std::string& LifeNo, const std::string& LifeDescr,
                                     const std::string& BenefitNo, const std::string& RiderNo, const std::string& Code,
                                     std::string_view Mode, const std::string& SpecialQuote, int AgeAtEndOfStepTerm,
                                     int MinAge, int RetirementAge);
    static void ValidateEntryAgesRaise(TKDesignerQuoteDataEntity& DAOFQuote, int Age, const TAgeRules& Rules,
                                       const std::string& Descr, const std::string& Code,
                                       const std::string& SpecialQuote, const std::string& TermType);
    static void AdjustGrowthFundingPercentage(TKDesignerQuoteDataEntity& DAOFQuote, const TFundPerc& Band, int Age);
    // The age rules of an item with a group member's funding option switched back to
    // "STLV" where the age does not fit; EachPass sees the rules of every pass.
    static TAgeRules GroupMemberFundingFallback(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                                const std::string& Gender, int Age, const std::string& Level,
                                                bool ListMode, const std::function<void(const TAgeRules&)>& EachPass);

    // Term, age, date and retirement rules of the current main benefit and its life.
    // The first description text of a code at a level, in the settings' language.
    static std::string QuoteBenefitText(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                        const std::string& Level);
    // "<limit> - <description>(<code>)", or " (" before the code when Spaced.
    static std::string LimitLabel(int Limit, const std::string& Descr, const std::string& Code, bool Spaced = false);
    static void ValidateAge(TKDesignerQuoteDataEntity& DAOFQuote, bool Silent);
    static void ValidateBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateStepTerms(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateDateOfBirth(TKDesignerQuoteDataEntity& DAOFQuote);
    // Moves the inception date to the first of its month (not before the tariff date)
    // and into the window the quote allows, telling the adviser of a move.
    static void ValidateInceptiondate(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateWaitingPeriod(TKDesignerQuoteDataEntity& DAOFQuote);
    // A retirement age too near for the benefit is corrected; RetirementAgeChanged tells.
    static void ValidateRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote, bool& RetirementAgeChanged);

    // Rider and second-life rules.
    static void ValidateRiderBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateRiderBenefitAge(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& SecondInsuredLifeSeq);
    static void ValidateSecondInsuredLife(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& SecondInsuredLifeSeq,
                                          const std::string& Level);
    static void ValidateSecondLifeBenefitAge(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& SecondLifeSeq);
    static void ValidateSecondLifeOccupation(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& SecondLifeSeq,
                                             const std::string& Level);
    static void ValidateCompulsoryRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode);
    // False when a longevity income-protector rider of an income benefit was removed
    // because its cover term fell below the product's minimum.
    static bool ValidateRiderBenefitCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    // The current rider's checks in order; ErrorIndicator names the one that failed
    // (0 no longer offered, 3 second life, 1 term, 2 age) and the failure is passed on.
    static void ValidateRider(TKDesignerQuoteDataEntity& DAOFQuote, int& ErrorIndicator);

    // Options, growth, occupation loadings and the structure of the quote.
    static void ValidateUnderwritingOptions(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language);
    // Clears the benefit's guarantee option before it raises "PM0124".
    static void ValidateGuaranteeOption(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language);
    // Every growth option passes.
    static void ValidateGrowthOptions(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language);
    static void ValidateGrowth(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateMainOccupationLoading(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateRiderOccupationLoading(TKDesignerQuoteDataEntity& DAOFQuote);
    // Before a life is added: the lives the current life's benefits allow.
    static void ValidateNumberOfRolePlayers(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateMaxContractBenefits(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateBuyandSellBenefits(TKDesignerQuoteDataEntity& DAOFQuote);
    // The most lives a benefit or rider allows: 20 unless the product lets only the
    // policyholder be insured ("PM0135" for another life).
    static std::int32_t GetMaxRolePlayers(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                          const std::string& FundingOption);

    // List rule: the benefits and riders the quote's tax status, frequency and the
    // lives' details no longer allow.
    static void ValidateTaxStatus(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);

    // Premiums, commission and income.
    static void ValidateBenefitPremium(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Language);
    static void ValidateTotalMonthlyContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateCommission(TKDesignerQuoteDataEntity& DAOFQuote);
    // Every life: an income benefit insures no more than the life's actual net income.
    static void ValidateActualNetIncome(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ValidateIncome(TKDesignerQuoteDataEntity& DAOFQuote);
    // Every life: a business benefit pays for as long as its income benefit waits; the
    // life at fault stays current.
    static void ValidateBusinessAndIncomeBenefits(TKDesignerQuoteDataEntity& DAOFQuote);

private:
    double* CoverGroupTotal(int Group);
    void* FParent;

    // ---- Sum-assured, loading and percentage rules; the summary sum-assured rule ----
public:
    // The current benefit and each of its riders against their cover limits. Pmerror and
    // ErrorOnLevel ("M" the benefit, "R" a rider) tell the last item's outcome. Silent
    // keeps the benefit's own failure back; a rider's failure is reported either way.
    static void ValidateSumAssured(TKDesignerQuoteDataEntity& DAOFQuote, std::string& ErrorOnLevel, bool Silent,
                                   std::string& Pmerror);
    // The loadings of the current benefit and of its current rider.
    static void ValidateMaximumLoadings(TKDesignerQuoteDataEntity& DAOFQuote);
    // The children's total cover over the whole quote; the offending benefit is left current.
    static void ValidateChildMaxSumAssured(TKDesignerQuoteDataEntity& DAOFQuote);
    // The child maximum of the product model, from the lookup-result cache when kept there.
    static double ChildMaxSumAssured();
    // The current life's split of working time.
    static void ValidateOccExtentionPercentages(TKDesignerQuoteDataEntity& DAOFQuote, bool Silent);
    // The current benefit's funding-option percentage.
    static void ValidateFundingOptionPercentage(TKDesignerQuoteDataEntity& DAOFQuote);
    // The occupation and income of the life numbered LifeNo (occupation 0 when there is
    // none); an empty number leaves both as they are.
    static void GetLifeOccupationAndIncome(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& LifeNo,
                                           std::int32_t& Occupation, double& Income);
    // The first income benefit of the current life with the code: its waiting period,
    // payment term, insured amount and income limit; left as given for another code or
    // when the life has none.
    static void GetIncomeBenefitDetails(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                        std::int32_t& WaitingPeriod, std::int32_t& PaymentTerm,
                                        double& InsuredAmount, double& Limit);
    static bool IsLumpSumBenefit(std::string_view Code);
    static bool IsDisabilityBenefit(std::string_view Code);
    // A death-income maximum in ten-thousandths, rounded half away from zero.
    static std::int64_t DeathIncomeMaximumUnits(double MaxSA);

    // Every benefit and rider of every life against its own limits, the second life's,
    // the income limits and the cover-group totals of the life. ErrorOnLevel is "M" or
    // "S" for the item at fault, which is left current when the rule raises.
    void ValidateSummarySumAssured(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                   std::string& ErrorOnLevel);

private:
    struct TSummaryItem;
    void RunMainDecisionList(TSummaryItem& Item);
    void RunRiderDecisionList(TSummaryItem& Item);
    void RaiseSummaryFailure(TKDesignerQuoteDataEntity& DAOFQuote, const TSummaryItem& Item,
                             const std::string& Language, const std::string& LifeNo, std::string& ErrorOnLevel);
    void CheckExceptionGroup(TSummaryItem& Item, bool IncomeCode);
};

}  // namespace vx
