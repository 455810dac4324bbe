/*
 * Builds the JSON tree of an application from plain data classes. Code fills the public fields,
 * then ToJson makes an empty object and hands it to the virtual AppendMembers of the concrete
 * class. Nested sections and lists hang off their owner through unique_ptr, so destroying the
 * owner frees the whole branch. The deepest branch is a life: TLivesClass holds income,
 * underwriting and vehicle sections, and the first two hold sections of their own. Fields have to
 * be set before ToJson is called, because the tree is a separate copy that later changes do not
 * reach.
 */
#pragma once
// The document classes of the full-underwriting application: role players, their
// addresses and contacts, the premium payer, consent, and a life's underwriting and
// income answers. Each class writes its own members first and then those of its
// parent, under the member names the service expects (misspellings included).
#include <memory>
#include <string>
#include <vector>

#include "services/docjson.h"

namespace vx {

// A document object: its members in order, and the compact text of them.
class TDocObject {
public:
    // Lists own derived objects through base pointers, such as a TConditionsClass2 in a unique_ptr
    // to TConditionClassBase. Without a virtual destructor, deleting one that way would be
    // undefined behaviour.
    virtual ~TDocObject() = default;
    // Adds to the object it is given instead of returning a new one, so the levels of a class
    // hierarchy can write into one tree. C++ does not chain overrides, so a derived class has to
    // call its parent's version itself or the inherited members are left out.
    virtual void AppendMembers(TDocJson& out) const = 0;
    // Builds a fresh tree on each call. Starting from object() matters: a default TDocJson is
    // null, so a class that appended nothing would otherwise give null instead of {}.
    TDocJson ToJson() const {
        TDocJson j = TDocJson::object();
        AppendMembers(j);
        return j;
    }
    // Dumps the tree without the date rendering of WriteDocCompact, so a DocDate value put in by
    // AppendMembers would come out as bytes and a subtype. The dump throws on a string that is not
    // valid UTF-8.
    std::string ToJsonString() const { return ToJson().dump(); }
};

// Goes through the virtual AppendMembers, so a list of base pointers writes the full members of
// each derived element. Entries must not be null, since they are dereferenced unchecked.
template <class T>
TDocJson DocArray(const std::vector<std::unique_ptr<T>>& items) {
    // Created as an array up front, so an empty list gives [] and not null.
    TDocJson a = TDocJson::array();
    for (const auto& i : items) a.push_back(i->ToJson());
    return a;
}

// Role players and their contacts.

class TAddressesClass : public TDocObject {
public:
    // The postal code is text because a number would lose leading zeros: "0081" would become 81.
    std::string FAddressType, FAddressLine1, FAddressLine2, FAddressLine3, FAddressLine4, FAddressLine5, FPostalCode;
    void AppendMembers(TDocJson& j) const override;
};

class TEmailsClass : public TDocObject {
public:
    std::string FEmailAddress, FEmailType;
    void AppendMembers(TDocJson& j) const override;
};

class TContactNumbersClass : public TDocObject {
public:
    // Number and code are kept apart, and as text, so a code such as "011" keeps its zero.
    std::string FContactType, FNumber, FCode;
    void AppendMembers(TDocJson& j) const override;
};

class TRolePlayerRootClass : public TDocObject {
public:
    // TLivesClass and TPremiumPayerClass have a field of the same name, FRolePlayerId. Nothing in
    // these classes checks that the ids agree.
    std::string FType, FRolePlayerId;
    bool FNatural = false;
    void AppendMembers(TDocJson& j) const override;
};

// A middle level of the role player chain: its two flags reach natural and juristic applicants
// alike through TRolePlayerBaseClass2.
class TRolePlayerBaseClass : public TRolePlayerRootClass {
public:
    bool FPoliticallyExposed = false, FInsolvent = false;
    void AppendMembers(TDocJson& j) const override;
};

// The common parent of natural and juristic applicants, with the lists both need. The unique_ptr
// lists make these classes movable but not copyable.
class TRolePlayerBaseClass2 : public TRolePlayerBaseClass {
public:
    std::vector<std::unique_ptr<TAddressesClass>> FAddresses;
    std::vector<std::unique_ptr<TEmailsClass>> FEmails;
    std::vector<std::unique_ptr<TContactNumbersClass>> FContactNumbers;
    std::string FLanguage;
    void AppendMembers(TDocJson& j) const override;
    // The parameters cover address lines one to four; FAddressLine5 has none. They are all
    // strings, so the compiler does not notice swapped arguments. Because the list holds pointers,
    // a reference to an address stays valid when the list grows, as long as that address remains
    // in it.
    TAddressesClass& AddAddress(std::string type, std::string l1, std::string l2, std::string l3, std::string l4,
                                std::string code);
    void AddEmail(std::string address);
    // The order is type, number, code, with the number before the code; a swap still compiles.
    void AddContactNumber(std::string type, std::string number, std::string code);
};

class TRoleplayersClassNaturalApplicant : public TRolePlayerBaseClass2 {
public:
    // Identity number and passport number are separate fields, with FIdType beside them.
    // PruneEmptyValues keeps members called idNumber and passportNumber even when they are empty.
    std::string FFirstName, FSecondName, FGender, FIdNumber, FIdType, FInitials, FNationality, FPassportNumber,
        FPreviousSurname, FSurname, FTitle;
    void AppendMembers(TDocJson& j) const override;
};

// A separate class and not an optional field, so the choice of class decides whether a date of
// birth is part of the document.
class TRoleplayersClassNaturalApplicantWithDOB : public TRoleplayersClassNaturalApplicant {
public:
    // Plain text: the caller supplies the finished date, and the class neither formats nor checks
    // it.
    std::string FDateOfBirth;
    void AppendMembers(TDocJson& j) const override;
};

// A sibling of the natural applicant, not a variant of it: the two share contacts and flags
// through the parent but no name fields.
class TRoleplayersClassJuristicApplicant : public TRolePlayerBaseClass2 {
public:
    std::string FContactPerson, FEntityType, FName, FRegistrationNumber;
    void AppendMembers(TDocJson& j) const override;
};

// Account and branch numbers are text, which keeps leading zeros. The signatory fields stay empty
// strings unless they are set.
class TPremiumPayerClass : public TDocObject {
public:
    std::string FAccountNumber, FAccountType, FBank, FBranchCode, FBranch;
    // Starts at 0, which is not a day of the month, so a payer whose day was not set can be told
    // apart.
    int FDeductionDay = 0;
    std::string FRolePlayerId, FNameOfSignatory, FPositionOfSignatory, FContactNumberOfSignatory;
    void AppendMembers(TDocJson& j) const override;
};

class TDazereConsentDTO : public TDocObject {
public:
    int FDecision = 0, FLevel = 0;
    // Ready-made text; FormatSubmissionDateTime gives a date and time with an offset in this form.
    std::string FSubmitted;
    void AppendMembers(TDocJson& j) const override;
};

enum class TLifeType { ltApplicant, ltLifeAssured };

// A life's underwriting answers.

class TOccupationDetailClass : public TDocObject {
public:
    // A flag starts as false, so an unanswered question looks the same as a "no". Flags and their
    // detail texts are independent fields, and setting one does not change the other.
    bool FDangerousOccupation = false;
    std::string FDescriptionOfMainDuties, FDetailsOfDangerousOccupation,
        FDetailsOfIntentionToChangeCareerOfInvolvedInOtherOccupation, FIndustry;
    bool FIntendToChangeCareerOfInvolvedInOtherOccupation = false;
    std::string FNameOfEmployer;
    // A double put straight into the tree is written as 3.0 for 3, while DocNumber makes it the
    // integer 3. Two of these names say Percentage and the others Percentate, so copy them
    // exactly.
    double FNumberOfYearsEmployedAtCurrentEmployer = 0, FNumberOfYearsPerformingCurrentOccupation = 0,
           FPercentageOfWorkingHoursSpentOnTravel = 0, FPercentateOfWorkingHoursSpentOnAdmin = 0,
           FPercentateOfWorkingHoursSpentOnManualWork = 0, FPercentateOfWorkingHoursSpentOnSupervision = 0;
    void AppendMembers(TDocJson& j) const override;
};

class TForeignTravelClass : public TDocObject {
public:
    std::string FDetails;
    bool FHasForeignTravelIntentionsForPeriodOfOverOneMonth = false, FOccupationRequiresForeignTravel = false;
    void AppendMembers(TDocJson& j) const override;
};

class TAvocationDetailClass : public TDocObject {
public:
    std::string FAvocationDetails;
    // Independent flags, so several can be true at once; all of them share the one text in
    // FAvocationDetails.
    bool FPartakeInAviation = false, FPartakeInAvocationConsideredDangerous = false, FPartakeInExtremeSports = false,
         FPartakeInMotorSport = false, FPartakeInMountaineering = false, FPartakeInOtherDangerousAvocation = false,
         FPartakeInParachuting = false, FPartakeInPowerBoatRacing = false, FPartakeInUnderwaterDiving = false;
    void AppendMembers(TDocJson& j) const override;
};

class TExistingInsuranceCoversClass : public TDocObject {
public:
    double FAccidentBenefitAmount = 0, FDeathBenefitAmount = 0;
    std::string FInsuranceType;
    double FLumpsumDisabilityAmount = 0, FMonthlyDisabilityAmount = 0, FDreadDiseaseAmount = 0;
    void AppendMembers(TDocJson& j) const override;
};

// Has the same five amounts as TExistingInsuranceCoversClass, but identifies the policy by insurer
// and number where the other has an insurance type. The classes are unrelated, so a new amount has
// to be added to both.
class TInsuranceReplacementsClass : public TDocObject {
public:
    double FAccidentBenefitAmount = 0, FDeathBenefitAmount = 0, FDreadDiseaseAmount = 0;
    std::string FInsurer;
    double FLumpsumDisabilityAmount = 0, FMonthlyDisabilityAmount = 0;
    std::string FPolicyAlpha, FPolicyNumber;
    void AppendMembers(TDocJson& j) const override;
};

// Keeps the flags apart from the lists: filling FExistingInsuranceCovers does not set
// FHasExistingInsurance, so the caller has to keep the two in step.
class TInsuranceHistoryClass : public TDocObject {
public:
    std::string FDetailsOfInsuranceBeingDeclinedPostponedOrWithdrawn;
    std::vector<std::unique_ptr<TExistingInsuranceCoversClass>> FExistingInsuranceCovers;
    bool FHasExistingInsurance = false, FHasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn = false;
    std::vector<std::unique_ptr<TInsuranceReplacementsClass>> FInsuranceReplacements;
    bool FReplacementOfExistingInsurance = false;
    void AppendMembers(TDocJson& j) const override;
};

class THabitsClass : public TDocObject {
public:
    std::string FAdvisedToStopDrinkingOrSmokingDetails;
    // Spelled differently from FAlcoholHabit below, so a search for one spelling misses the other.
    bool FAlchoholUser = false;
    std::string FAlcoholHabit;
    bool FEverAdvisedToStopDrinkingOrSmoking = false, FSmoker = false;
    std::string FSmokingHabitType;
    void AppendMembers(TDocJson& j) const override;
};

class TMeasurementsClass : public TDocObject {
public:
    bool FHasWeightChangedByMoreThanFiveKgsInLastYear = false;
    // Neither field carries a unit in its name, unlike FWeightGainChangeInKgs, and nothing here
    // converts between units.
    double FHeight = 0, FWeight = 0;
    bool FWeightChangeDueToDiet = false, FWeightChangeDueToExercise = false, FWeightChangeDueToIllness = false,
         FWeightChangeDueToOther = false, FWeightChangeDueToPregnancy = false;
    double FWeightGainChangeInKgs = 0;
    void AppendMembers(TDocJson& j) const override;
};

class TFamilyHistoryConditionsClass : public TDocObject {
public:
    int FAgeOfYoungestAffected = 0;
    std::string FCode, FDescriptionOfDisorderOrIllness;
    int FNumberOfFamilyMembersAffected = 0;
    void AppendMembers(TDocJson& j) const override;
};

// The flag is not derived from the list: adding a condition leaves FHasFamilyHistoryConditions as
// it was.
class TFamilyHistoryClass : public TDocObject {
public:
    std::vector<std::unique_ptr<TFamilyHistoryConditionsClass>> FFamilyHistoryConditions;
    bool FHasFamilyHistoryConditions = false;
    void AppendMembers(TDocJson& j) const override;
};

class TDoctorDetailsClass : public TDocObject {
public:
    std::string FNameAndSurname, FPracticeName, FTelephone;
    void AppendMembers(TDocJson& j) const override;
};

class TMedicalAidDetailClass : public TDocObject {
public:
    bool FMemberOfMedicalAid = false;
    std::string FName;
    void AppendMembers(TDocJson& j) const override;
};

class TMedicalTestPreferencesClass : public TDocObject {
public:
    std::string FNameOfInsurer, FPolicyNumber, FPreferenceForCollectingTests;
    void AppendMembers(TDocJson& j) const override;
};

// The element type of FMedicalQuestions, which lets one list mix TConditionsClass2 and
// TMedicalQuestionsClass answers.
class TConditionClassBase : public TDocObject {
public:
    std::string FQuestionCode, FQuestionNumber;
    void AppendMembers(TDocJson& j) const override;
};

// A question answered with one flag and one text, where TMedicalQuestionsClass has a list of
// conditions.
class TConditionsClass2 : public TConditionClassBase {
public:
    std::string FFurtherQuestionAnswer;
    bool FHasCondition = false;
    void AppendMembers(TDocJson& j) const override;
};

// Despite the similar name this is not related to TConditionsClass2. It derives from TDocObject
// and so cannot go into FMedicalQuestions; it belongs in the FConditions list of a
// TMedicalQuestionsClass.
class TConditionsClass : public TDocObject {
public:
    std::string FCode, FQuestionNumber, FConditionDetails, FDateOfLastSymptoms, FDoctorInitialsAndSurname;
    bool FFullyRecovered = false, FOnTreatment = false;
    void AppendMembers(TDocJson& j) const override;
};

class TMedicalQuestionsClass : public TConditionClassBase {
public:
    std::vector<std::unique_ptr<TConditionsClass>> FConditions;
    bool FHasCondition = false;
    void AppendMembers(TDocJson& j) const override;
};

// Owns one object per section. A unique_ptr is empty until something fills it, so a section added
// here needs a look at both the constructor and AppendMembers.
class TUnderwritingDetailClass : public TDocObject {
public:
    TUnderwritingDetailClass();
    std::unique_ptr<TAvocationDetailClass> FAvocationDetail;
    std::unique_ptr<TDoctorDetailsClass> FDoctorDetails;
    std::unique_ptr<TFamilyHistoryClass> FFamilyHistory;
    std::unique_ptr<TForeignTravelClass> FForeignTravel;
    std::unique_ptr<THabitsClass> FHabits;
    std::unique_ptr<TInsuranceHistoryClass> FInsuranceHistory;
    std::unique_ptr<TMeasurementsClass> FMeasurements;
    std::unique_ptr<TMedicalAidDetailClass> FMedicalAidDetail;
    std::vector<std::unique_ptr<TConditionClassBase>> FMedicalQuestions;
    std::unique_ptr<TMedicalTestPreferencesClass> FMedicalTestPreferences;
    std::unique_ptr<TOccupationDetailClass> FOccupationDetail;
    void AppendMembers(TDocJson& j) const override;
};

// Income answers.

class TBusinessDetailClass : public TDocObject {
public:
    bool FAnticipateIncomeToDecreaseInNextTwelveMonths = false;
    std::string FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails;
    bool FAwarePendingProcessesAgainstBusiness = false;
    std::string FAwarePendingProcessesAgainstBusinessDetails;
    bool FBusinessBasedAtHome = false;
    // Periods and head counts are doubles like the amounts. One waiting period is spelled Exiting
    // where its neighbours say Existing.
    double FCommissionEarnedInPastTwelveMonthsAmount = 0, FExistingBusinessCoverBenefitAmount = 0,
           FExistingBusinessCoverPaymentPeriodMonths = 0, FExistingBusinessCoverWaitingPeriodDays = 0,
           FExistingIncomeProtectorBenefitAmount = 0, FExistingIncomeProtectorPaymentPeriodMonths = 0,
           FExitingIncomeProtectorWaitingPeriodDays = 0, FExistingTempIncomeProtectorBenefitAmount = 0,
           FExistingTempIncomeProtectorPaymentPeriodMonths = 0, FExistingTempIncomeProtectorWaitingPeriodDays = 0;
    bool FFamilyBusiness = false;
    double FGrossIncomeForPastTwelveMonths = 0;
    bool FHasBusinessRightsToOperateFromHome = false, FIncomeBasedOnCommission = false,
         FIncomeEarnedFromOtherSources = false;
    double FIncomeEarnedFromOtherSourcesAmount = 0, FNumberOfBusinessPartnersOfAssociatesCapableOfPerformingJob = 0,
           FNumberOfBusinessPartnersOrAssociates = 0, FNumberOfPermanentEmployees = 0,
           FNumberOfYearsBusinessOwned = 0, FNumberOfYearsBusinessTrading = 0, FPercentageShareInBusiness = 0;
    void AppendMembers(TDocJson& j) const override;
};

// Overlaps with TBusinessDetailClass but has no common parent, and similar fields differ in name:
// FGrossIncomeInPastTwelveMonths here, FGrossIncomeForPastTwelveMonths there. Code for one does
// not fit the other unchanged.
class TEmploymentDetailClass : public TDocObject {
public:
    bool FAnticipateIncomeToDecreaseInNextTwelveMonths = false;
    std::string FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails;
    bool FAwareOfRetrenchmentsPlannedByEmployer = false;
    double FCommissionEarnedDuringPastTwelveMonths = 0;
    std::string FContractTypeCode;
    bool FEntitledToPaidSickLeave = false;
    double FExistingBusinessCoverBenefitAmount = 0, FExistingBusinessCoverPaymentPeriodMonths = 0,
           FExistingBusinessCoverWaitingPeriodDays = 0, FExistingIncomeProtectorBenefitAmount = 0,
           FExistingIncomeProtectorPaymentPeriodMonths = 0, FExitingIncomeProtectorWaitingPeriodDays = 0,
           FExistingTempIncomeProtectorBenefitAmount = 0, FExistingTempIncomeProtectorPaymentPeriodMonths = 0,
           FExistingTempIncomeProtectorWaitingPeriodDays = 0, FGrossIncomeInPastTwelveMonths = 0;
    bool FIncomeBasedOnCommission = false;
    double FIncomeReceivedFromOtherSourcesDuringPastTwelveMonths = 0;
    bool FLikelyToBeAffectedByRetrenchments = false, FReceiveIncomeFromOtherSources = false;
    std::string FRetrenchmentPlannedPlannedDetails, FSickLeaveDetails;
    void AppendMembers(TDocJson& j) const override;
};

class TBusinessOverheadExpensesBaseClass : public TDocObject {
public:
    double FAmount = 0;
    std::string FCode;
    void AppendMembers(TDocJson& j) const override;
};

// Adds a free text to an expense. It fits in the same list as the plain kind, because that list
// holds pointers to the base class.
class TBusinessOverheadExpensesDetailClass : public TBusinessOverheadExpensesBaseClass {
public:
    std::string FDetails;
    void AppendMembers(TDocJson& j) const override;
};

class TBusinessOverheadExpensesClass : public TDocObject {
public:
    std::vector<std::unique_ptr<TBusinessOverheadExpensesBaseClass>> FBusinessOverheadExpenses;
    double FPercentageOfBusinessTurnoverGeneratedFromSaleOfGoods = 0, FPercentageShareOfOverheads = 0;
    void AppendMembers(TDocJson& j) const override;
};

// Holds the business and the employment answers side by side; the type does not make them exclude
// each other.
class TIncomeBenefitDetailClass : public TDocObject {
public:
    TIncomeBenefitDetailClass();
    std::unique_ptr<TBusinessDetailClass> FBusinessDetail;
    std::unique_ptr<TBusinessOverheadExpensesClass> FBusinessOverheadExpenses;
    std::unique_ptr<TEmploymentDetailClass> FEmploymentDetail;
    void AppendMembers(TDocJson& j) const override;
};

class TVehicleInsuranceClass : public TDocObject {
public:
    std::string FDiscountType;
    double FDistanceTravelledByRoadLastYear = 0;
    bool FRegularDriver = false, FVehicleAccidentClaimsInThreeYears = false, FVehicleShortTermInsurance = false;
    void AppendMembers(TDocJson& j) const override;
};

// Ties one person's answers together. FRolePlayerId is the sole link from here to a role player,
// so it has to be set for the answers to be matched to a person.
class TLivesClass : public TDocObject {
public:
    TLivesClass();
    std::unique_ptr<TIncomeBenefitDetailClass> FIncomeBenefitDetail;
    std::string FRolePlayerId;
    std::unique_ptr<TUnderwritingDetailClass> FUnderwritingDetail;
    std::string FUnderwritingQuestionCaptureMethod, FUnderwritingQuestionCaptureUser;
    std::unique_ptr<TVehicleInsuranceClass> FVehicleInsurance;
    void AppendMembers(TDocJson& j) const override;
};

}  // namespace vx
