/*
 * Turns the parts of an insurance application into JSON: the people and organisations in it, the
 * premium payer, and the lives with their underwriting, insurance and income details. Each
 * AppendMembers fills the TDocJson it is handed with its class's own keys; a derived class then
 * calls its parent's version, nested objects go in through ToJson and lists through DocArray.
 * Larger classes create their nested sections in the constructor, so the caller only fills in
 * fields. The keys are plain strings: renaming a field leaves the document as it is, while
 * changing a key changes it. Values are written as set, without being checked against each other.
 */
#include "services/dazeredocs.h"

namespace vx {

namespace {
// Takes a double, so a whole-number field handed to it is converted first. Amounts, percentages
// and measurements go through here so that DocNumber alone decides how they are written; a field
// assigned to j directly takes whatever form TDocJson gives its type.
TDocJson N(double v) { return DocNumber(v); }
}  // namespace

void TAddressesClass::AppendMembers(TDocJson& j) const {
    j["addressType"] = FAddressType;
    j["addressLine1"] = FAddressLine1;
    j["addressLine2"] = FAddressLine2;
    j["addressLine3"] = FAddressLine3;
    j["addressLine4"] = FAddressLine4;
    j["addressLine5"] = FAddressLine5;
    j["postalCode"] = FPostalCode;
}

void TEmailsClass::AppendMembers(TDocJson& j) const {
    j["emailAddress"] = FEmailAddress;
    j["emailType"] = FEmailType;
}

void TContactNumbersClass::AppendMembers(TDocJson& j) const {
    j["contactType"] = FContactType;
    j["number"] = FNumber;
    j["code"] = FCode;
}

// The end of the role-player chain, so there is no parent call. A key added here turns up in the
// natural applicant, the one with a date of birth and the juristic applicant alike.
void TRolePlayerRootClass::AppendMembers(TDocJson& j) const {
    j["type"] = FType;
    j["rolePlayerId"] = FRolePlayerId;
    j["natural"] = FNatural;
}

void TRolePlayerBaseClass::AppendMembers(TDocJson& j) const {
    j["politicallyExposed"] = FPoliticallyExposed;
    j["insolvent"] = FInsolvent;
    // The class name in front is needed: a plain AppendMembers(j) would call this same function
    // again without end. The same goes for the parent calls further down.
    TRolePlayerRootClass::AppendMembers(j);
}

void TRolePlayerBaseClass2::AppendMembers(TDocJson& j) const {
    j["addresses"] = DocArray(FAddresses);
    j["emails"] = DocArray(FEmails);
    j["contactNumbers"] = DocArray(FContactNumbers);
    j["language"] = FLanguage;
    // Calls the direct parent, which passes the call on. Naming TRolePlayerRootClass here instead
    // would still compile, but politicallyExposed and insolvent would drop out of the document.
    TRolePlayerBaseClass::AppendMembers(j);
}

// The returned reference lets the caller go on filling the entry, for instance FAddressLine5,
// which has no parameter; the last argument is the postal code, not a fifth line. The reference is
// to the separately allocated address, not to the slot in the list, so it stays valid when later
// calls make the list grow, and it ends when the entry is removed or its owner is destroyed.
TAddressesClass& TRolePlayerBaseClass2::AddAddress(std::string type, std::string l1, std::string l2, std::string l3,
                                                   std::string l4, std::string code) {
    auto a = std::make_unique<TAddressesClass>();
    a->FAddressType = std::move(type);
    a->FAddressLine1 = std::move(l1);
    a->FAddressLine2 = std::move(l2);
    a->FAddressLine3 = std::move(l3);
    a->FAddressLine4 = std::move(l4);
    a->FPostalCode = std::move(code);
    FAddresses.push_back(std::move(a));
    return *FAddresses.back();
}

// Each call adds an entry, whether or not the same address is already listed and even when the
// text is empty. The type is fixed, and nothing is returned through which the caller could set
// another.
void TRolePlayerBaseClass2::AddEmail(std::string address) {
    auto e = std::make_unique<TEmailsClass>();
    e->FEmailAddress = std::move(address);
    e->FEmailType = "PERSONAL";
    FEmails.push_back(std::move(e));
}

// The number comes before the code. As all three arguments are strings, swapping them compiles
// without complaint and shows only in the document.
void TRolePlayerBaseClass2::AddContactNumber(std::string type, std::string number, std::string code) {
    auto c = std::make_unique<TContactNumbersClass>();
    c->FContactType = std::move(type);
    c->FNumber = std::move(number);
    c->FCode = std::move(code);
    FContactNumbers.push_back(std::move(c));
}

// idNumber and passportNumber are both written, whichever one is filled, and idType is not worked
// out from them, so the code that fills the applicant has to set a type that fits.
void TRoleplayersClassNaturalApplicant::AppendMembers(TDocJson& j) const {
    j["firstName"] = FFirstName;
    j["secondName"] = FSecondName;
    j["gender"] = FGender;
    j["idNumber"] = FIdNumber;
    j["idType"] = FIdType;
    j["initials"] = FInitials;
    j["nationality"] = FNationality;
    j["passportNumber"] = FPassportNumber;
    j["previousSurname"] = FPreviousSurname;
    j["surname"] = FSurname;
    j["title"] = FTitle;
    TRolePlayerBaseClass2::AppendMembers(j);
}

// Following the parent calls, the keys are set in this order: dateOfBirth, firstName to title,
// addresses, emails, contactNumbers, language, politicallyExposed, insolvent, and finally type,
// rolePlayerId and natural. A plain TRoleplayersClassNaturalApplicant has no dateOfBirth key at
// all, rather than an empty one.
void TRoleplayersClassNaturalApplicantWithDOB::AppendMembers(TDocJson& j) const {
    j["dateOfBirth"] = FDateOfBirth;
    TRoleplayersClassNaturalApplicant::AppendMembers(j);
}

// Has the whole chain from TRolePlayerBaseClass2 in common with the natural applicant. The natural
// key is not derived from the class in use: it takes FNatural as it stands, so the two have to
// agree.
void TRoleplayersClassJuristicApplicant::AppendMembers(TDocJson& j) const {
    j["contactPerson"] = FContactPerson;
    j["entityType"] = FEntityType;
    j["name"] = FName;
    j["registrationNumber"] = FRegistrationNumber;
    TRolePlayerBaseClass2::AppendMembers(j);
}

// Not part of the role-player chain although it writes a rolePlayerId. The payer's own name and
// addresses are not among these keys, so the id is what ties the bank details to a role player and
// has to match that entry's.
void TPremiumPayerClass::AppendMembers(TDocJson& j) const {
    j["accountNumber"] = FAccountNumber;
    j["accountType"] = FAccountType;
    j["bank"] = FBank;
    j["branchCode"] = FBranchCode;
    j["branch"] = FBranch;
    j["deductionDay"] = FDeductionDay;
    j["rolePlayerId"] = FRolePlayerId;
    j["nameOfSignatory"] = FNameOfSignatory;
    j["positionOfSignatory"] = FPositionOfSignatory;
    j["contactNumberOfSignatory"] = FContactNumberOfSignatory;
}

void TDazereConsentDTO::AppendMembers(TDocJson& j) const {
    j["decision"] = FDecision;
    j["level"] = FLevel;
    j["submitted"] = FSubmitted;
}

// The four working-hour percentages are written one by one and not added up here; if they are
// meant to make 100, the code that fills them has to see to it.
void TOccupationDetailClass::AppendMembers(TDocJson& j) const {
    j["dangerousOccupation"] = FDangerousOccupation;
    j["descriptionOfMainDuties"] = FDescriptionOfMainDuties;
    j["detailsOfDangerousOccupation"] = FDetailsOfDangerousOccupation;
    j["detailsOfIntentionToChangeCareerOfInvolvedInOtherOccupation"] =
        FDetailsOfIntentionToChangeCareerOfInvolvedInOtherOccupation;
    j["industry"] = FIndustry;
    j["intendToChangeCareerOfInvolvedInOtherOccupation"] = FIntendToChangeCareerOfInvolvedInOtherOccupation;
    j["nameOfEmployer"] = FNameOfEmployer;
    j["numberOfYearsEmployedAtCurrentEmployer"] = N(FNumberOfYearsEmployedAtCurrentEmployer);
    j["numberOfYearsPerformingCurrentOccupation"] = N(FNumberOfYearsPerformingCurrentOccupation);
    j["percentageOfWorkingHoursSpentOnTravel"] = N(FPercentageOfWorkingHoursSpentOnTravel);
    j["percentateOfWorkingHoursSpentOnAdmin"] = N(FPercentateOfWorkingHoursSpentOnAdmin);
    j["percentateOfWorkingHoursSpentOnManualWork"] = N(FPercentateOfWorkingHoursSpentOnManualWork);
    j["percentateOfWorkingHoursSpentOnSupervision"] = N(FPercentateOfWorkingHoursSpentOnSupervision);
}

void TForeignTravelClass::AppendMembers(TDocJson& j) const {
    j["details"] = FDetails;
    j["hasForeignTravelIntentionsForPeriodOfOverOneMonth"] = FHasForeignTravelIntentionsForPeriodOfOverOneMonth;
    j["occupationRequiresForeignTravel"] = FOccupationRequiresForeignTravel;
}

// The general answers are not derived from the specific ones. With only FPartakeInParachuting set,
// partakeInAvocationConsideredDangerous is still written with whatever its own field holds, so set
// both.
void TAvocationDetailClass::AppendMembers(TDocJson& j) const {
    j["avocationDetails"] = FAvocationDetails;
    j["partakeInAviation"] = FPartakeInAviation;
    j["partakeInAvocationConsideredDangerous"] = FPartakeInAvocationConsideredDangerous;
    j["partakeInExtremeSports"] = FPartakeInExtremeSports;
    j["partakeInMotorSport"] = FPartakeInMotorSport;
    j["partakeInMountaineering"] = FPartakeInMountaineering;
    j["partakeInOtherDangerousAvocation"] = FPartakeInOtherDangerousAvocation;
    j["partakeInParachuting"] = FPartakeInParachuting;
    j["partakeInPowerBoatRacing"] = FPartakeInPowerBoatRacing;
    j["partakeInUnderwaterDiving"] = FPartakeInUnderwaterDiving;
}

void TExistingInsuranceCoversClass::AppendMembers(TDocJson& j) const {
    j["accidentBenefitAmount"] = N(FAccidentBenefitAmount);
    j["deathBenefitAmount"] = N(FDeathBenefitAmount);
    j["insuranceType"] = FInsuranceType;
    j["lumpsumDisabilityAmount"] = N(FLumpsumDisabilityAmount);
    j["monthlyDisabilityAmount"] = N(FMonthlyDisabilityAmount);
    j["dreadDiseaseAmount"] = N(FDreadDiseaseAmount);
}

// Repeats the five amounts of TExistingInsuranceCoversClass but shares no parent with it, so an
// amount added to one does not reach the other. The insurer and policy keys exist only here,
// insuranceType only there.
void TInsuranceReplacementsClass::AppendMembers(TDocJson& j) const {
    j["accidentBenefitAmount"] = N(FAccidentBenefitAmount);
    j["deathBenefitAmount"] = N(FDeathBenefitAmount);
    j["dreadDiseaseAmount"] = N(FDreadDiseaseAmount);
    j["insurer"] = FInsurer;
    j["lumpsumDisabilityAmount"] = N(FLumpsumDisabilityAmount);
    j["monthlyDisabilityAmount"] = N(FMonthlyDisabilityAmount);
    j["policyAlpha"] = FPolicyAlpha;
    j["policyNumber"] = FPolicyNumber;
}

// The flags and the lists are independent: adding an entry to FExistingInsuranceCovers does not
// turn hasExistingInsurance on, and clearing the flag does not keep the entries out. The same
// holds for replacementOfExistingInsurance and FInsuranceReplacements, so set each pair together.
void TInsuranceHistoryClass::AppendMembers(TDocJson& j) const {
    j["detailsOfInsuranceBeingDeclinedPostponedOrWithdrawn"] = FDetailsOfInsuranceBeingDeclinedPostponedOrWithdrawn;
    j["existingInsuranceCovers"] = DocArray(FExistingInsuranceCovers);
    j["hasExistingInsurance"] = FHasExistingInsurance;
    j["hasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn"] = FHasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn;
    j["insuranceReplacements"] = DocArray(FInsuranceReplacements);
    j["replacementOfExistingInsurance"] = FReplacementOfExistingInsurance;
}

void THabitsClass::AppendMembers(TDocJson& j) const {
    j["advisedToStopDrinkingOrSmokingDetails"] = FAdvisedToStopDrinkingOrSmokingDetails;
    j["alchoholUser"] = FAlchoholUser;
    j["alcoholHabit"] = FAlcoholHabit;
    j["everAdvisedToStopDrinkingOrSmoking"] = FEverAdvisedToStopDrinkingOrSmoking;
    j["smoker"] = FSmoker;
    j["smokingHabitType"] = FSmokingHabitType;
}

// Height and weight are passed on without conversion, so the fields must already hold the unit the
// document is to carry. The reasons for a weight change are separate keys, which allows several at
// once.
void TMeasurementsClass::AppendMembers(TDocJson& j) const {
    j["hasWeightChangedByMoreThanFiveKgsInLastYear"] = FHasWeightChangedByMoreThanFiveKgsInLastYear;
    j["height"] = N(FHeight);
    j["weight"] = N(FWeight);
    j["weightChangeDueToDiet"] = FWeightChangeDueToDiet;
    j["weightChangeDueToExercise"] = FWeightChangeDueToExercise;
    j["weightChangeDueToIllness"] = FWeightChangeDueToIllness;
    j["weightChangeDueToOther"] = FWeightChangeDueToOther;
    j["weightChangeDueToPregnancy"] = FWeightChangeDueToPregnancy;
    j["weightGainChangeInKgs"] = N(FWeightGainChangeInKgs);
}

// The age and the number of members affected are assigned without N, so their form in the document
// follows the type of the fields.
void TFamilyHistoryConditionsClass::AppendMembers(TDocJson& j) const {
    j["ageOfYoungestAffected"] = FAgeOfYoungestAffected;
    j["code"] = FCode;
    j["descriptionOfDisorderOrIllness"] = FDescriptionOfDisorderOrIllness;
    j["numberOfFamilyMembersAffected"] = FNumberOfFamilyMembersAffected;
}

// The flag is not worked out from the list; whoever adds a condition also has to set
// FHasFamilyHistoryConditions.
void TFamilyHistoryClass::AppendMembers(TDocJson& j) const {
    j["familyHistoryConditions"] = DocArray(FFamilyHistoryConditions);
    j["hasFamilyHistoryConditions"] = FHasFamilyHistoryConditions;
}

void TDoctorDetailsClass::AppendMembers(TDocJson& j) const {
    j["nameAndSurname"] = FNameAndSurname;
    j["practiceName"] = FPracticeName;
    j["telephone"] = FTelephone;
}

void TMedicalAidDetailClass::AppendMembers(TDocJson& j) const {
    j["memberOfMedicalAid"] = FMemberOfMedicalAid;
    j["name"] = FName;
}

void TMedicalTestPreferencesClass::AppendMembers(TDocJson& j) const {
    j["nameOfInsurer"] = FNameOfInsurer;
    j["policyNumber"] = FPolicyNumber;
    j["preferenceForCollectingTests"] = FPreferenceForCollectingTests;
}

void TConditionClassBase::AppendMembers(TDocJson& j) const {
    j["questionCode"] = FQuestionCode;
    j["questionNumber"] = FQuestionNumber;
}

void TConditionsClass2::AppendMembers(TDocJson& j) const {
    j["furtherQuestionAnswer"] = FFurtherQuestionAnswer;
    j["hasCondition"] = FHasCondition;
    TConditionClassBase::AppendMembers(j);
}

// Writes its own questionNumber and calls no parent, unlike TConditionsClass2. Its code goes under
// "code", while the classes that go through TConditionClassBase use "questionCode"; a key added to
// that base does not appear here.
void TConditionsClass::AppendMembers(TDocJson& j) const {
    j["code"] = FCode;
    j["questionNumber"] = FQuestionNumber;
    j["conditionDetails"] = FConditionDetails;
    j["dateOfLastSymptoms"] = FDateOfLastSymptoms;
    j["doctorInitialsAndSurname"] = FDoctorInitialsAndSurname;
    j["fullyRecovered"] = FFullyRecovered;
    j["onTreatment"] = FOnTreatment;
}

// Two levels are written: hasCondition answers the question as a whole, and the entries of
// conditions follow in their own objects. Neither is derived from the other, so a question can
// carry a hasCondition that disagrees with its list unless the caller keeps them in step.
void TMedicalQuestionsClass::AppendMembers(TDocJson& j) const {
    j["conditions"] = DocArray(FConditions);
    j["hasCondition"] = FHasCondition;
    TConditionClassBase::AppendMembers(j);
}

// Creates ten sections up front, which is why AppendMembers can follow the pointers without a null
// test. Code that resets or moves out one of them must put another object in its place before the
// document is written. FMedicalQuestions is a list rather than a section and is filled by the
// caller.
TUnderwritingDetailClass::TUnderwritingDetailClass()
    : FAvocationDetail(std::make_unique<TAvocationDetailClass>()),
      FDoctorDetails(std::make_unique<TDoctorDetailsClass>()),
      FFamilyHistory(std::make_unique<TFamilyHistoryClass>()),
      FForeignTravel(std::make_unique<TForeignTravelClass>()),
      FHabits(std::make_unique<THabitsClass>()),
      FInsuranceHistory(std::make_unique<TInsuranceHistoryClass>()),
      FMeasurements(std::make_unique<TMeasurementsClass>()),
      FMedicalAidDetail(std::make_unique<TMedicalAidDetailClass>()),
      FMedicalTestPreferences(std::make_unique<TMedicalTestPreferencesClass>()),
      FOccupationDetail(std::make_unique<TOccupationDetailClass>()) {}

// A section nobody touched is still written, as an object with its usual keys and the values its
// fields started with. Its presence in the document therefore does not show that the questions
// were answered.
void TUnderwritingDetailClass::AppendMembers(TDocJson& j) const {
    j["avocationDetail"] = FAvocationDetail->ToJson();
    j["doctorDetails"] = FDoctorDetails->ToJson();
    j["familyHistory"] = FFamilyHistory->ToJson();
    j["foreignTravel"] = FForeignTravel->ToJson();
    j["habits"] = FHabits->ToJson();
    j["insuranceHistory"] = FInsuranceHistory->ToJson();
    j["measurements"] = FMeasurements->ToJson();
    j["medicalAidDetail"] = FMedicalAidDetail->ToJson();
    j["medicalQuestions"] = DocArray(FMedicalQuestions);
    j["medicalTestPreferences"] = FMedicalTestPreferences->ToJson();
    j["occupationDetail"] = FOccupationDetail->ToJson();
}

void TBusinessDetailClass::AppendMembers(TDocJson& j) const {
    j["anticipateIncomeToDecreaseInNextTwelveMonths"] = FAnticipateIncomeToDecreaseInNextTwelveMonths;
    j["anticipateIncomeToDecreaseInNextTwelveMonthsDetails"] = FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails;
    j["awarePendingProcessesAgainstBusiness"] = FAwarePendingProcessesAgainstBusiness;
    j["awarePendingProcessesAgainstBusinessDetails"] = FAwarePendingProcessesAgainstBusinessDetails;
    j["businessBasedAtHome"] = FBusinessBasedAtHome;
    j["commissionEarnedInPastTwelveMonthsAmount"] = N(FCommissionEarnedInPastTwelveMonthsAmount);
    j["existingBusinessCoverBenefitAmount"] = N(FExistingBusinessCoverBenefitAmount);
    j["existingBusinessCoverPaymentPeriodMonths"] = N(FExistingBusinessCoverPaymentPeriodMonths);
    j["existingBusinessCoverWaitingPeriodDays"] = N(FExistingBusinessCoverWaitingPeriodDays);
    j["existingIncomeProtectorBenefitAmount"] = N(FExistingIncomeProtectorBenefitAmount);
    j["existingIncomeProtectorPaymentPeriodMonths"] = N(FExistingIncomeProtectorPaymentPeriodMonths);
    j["exitingIncomeProtectorWaitingPeriodDays"] = N(FExitingIncomeProtectorWaitingPeriodDays);
    j["existingTempIncomeProtectorBenefitAmount"] = N(FExistingTempIncomeProtectorBenefitAmount);
    j["existingTempIncomeProtectorPaymentPeriodMonths"] = N(FExistingTempIncomeProtectorPaymentPeriodMonths);
    j["existingTempIncomeProtectorWaitingPeriodDays"] = N(FExistingTempIncomeProtectorWaitingPeriodDays);
    j["familyBusiness"] = FFamilyBusiness;
    j["grossIncomeForPastTwelveMonths"] = N(FGrossIncomeForPastTwelveMonths);
    j["hasBusinessRightsToOperateFromHome"] = FHasBusinessRightsToOperateFromHome;
    j["incomeBasedOnCommission"] = FIncomeBasedOnCommission;
    j["incomeEarnedFromOtherSources"] = FIncomeEarnedFromOtherSources;
    j["incomeEarnedFromOtherSourcesAmount"] = N(FIncomeEarnedFromOtherSourcesAmount);
    j["numberOfBusinessPartnersOfAssociatesCapableOfPerformingJob"] =
        N(FNumberOfBusinessPartnersOfAssociatesCapableOfPerformingJob);
    j["numberOfBusinessPartnersOrAssociates"] = N(FNumberOfBusinessPartnersOrAssociates);
    j["numberOfPermanentEmployees"] = N(FNumberOfPermanentEmployees);
    j["numberOfYearsBusinessOwned"] = N(FNumberOfYearsBusinessOwned);
    j["numberOfYearsBusinessTrading"] = N(FNumberOfYearsBusinessTrading);
    j["percentageShareInBusiness"] = N(FPercentageShareInBusiness);
}

// Has the cover and income protector keys in common with TBusinessDetailClass, but through no
// shared parent, so a change to them has to be made in both. Similar facts also go under different
// keys: gross income is grossIncomeInPastTwelveMonths here and grossIncomeForPastTwelveMonths
// there, and commission is commissionEarnedDuringPastTwelveMonths here and
// commissionEarnedInPastTwelveMonthsAmount there. Do not copy lines between the two unchecked.
void TEmploymentDetailClass::AppendMembers(TDocJson& j) const {
    j["anticipateIncomeToDecreaseInNextTwelveMonths"] = FAnticipateIncomeToDecreaseInNextTwelveMonths;
    j["anticipateIncomeToDecreaseInNextTwelveMonthsDetails"] = FAnticipateIncomeToDecreaseInNextTwelveMonthsDetails;
    j["awareOfRetrenchmentsPlannedByEmployer"] = FAwareOfRetrenchmentsPlannedByEmployer;
    j["commissionEarnedDuringPastTwelveMonths"] = N(FCommissionEarnedDuringPastTwelveMonths);
    j["contractTypeCode"] = FContractTypeCode;
    j["entitledToPaidSickLeave"] = FEntitledToPaidSickLeave;
    j["existingBusinessCoverBenefitAmount"] = N(FExistingBusinessCoverBenefitAmount);
    j["existingBusinessCoverPaymentPeriodMonths"] = N(FExistingBusinessCoverPaymentPeriodMonths);
    j["existingBusinessCoverWaitingPeriodDays"] = N(FExistingBusinessCoverWaitingPeriodDays);
    j["existingIncomeProtectorBenefitAmount"] = N(FExistingIncomeProtectorBenefitAmount);
    j["existingIncomeProtectorPaymentPeriodMonths"] = N(FExistingIncomeProtectorPaymentPeriodMonths);
    j["exitingIncomeProtectorWaitingPeriodDays"] = N(FExitingIncomeProtectorWaitingPeriodDays);
    j["existingTempIncomeProtectorBenefitAmount"] = N(FExistingTempIncomeProtectorBenefitAmount);
    j["existingTempIncomeProtectorPaymentPeriodMonths"] = N(FExistingTempIncomeProtectorPaymentPeriodMonths);
    j["existingTempIncomeProtectorWaitingPeriodDays"] = N(FExistingTempIncomeProtectorWaitingPeriodDays);
    j["grossIncomeInPastTwelveMonths"] = N(FGrossIncomeInPastTwelveMonths);
    j["incomeBasedOnCommission"] = FIncomeBasedOnCommission;
    j["incomeReceivedFromOtherSourcesDuringPastTwelveMonths"] = N(FIncomeReceivedFromOtherSourcesDuringPastTwelveMonths);
    j["likelyToBeAffectedByRetrenchments"] = FLikelyToBeAffectedByRetrenchments;
    j["receiveIncomeFromOtherSources"] = FReceiveIncomeFromOtherSources;
    j["retrenchmentPlannedPlannedDetails"] = FRetrenchmentPlannedPlannedDetails;
    j["sickLeaveDetails"] = FSickLeaveDetails;
}

void TBusinessOverheadExpensesBaseClass::AppendMembers(TDocJson& j) const {
    j["amount"] = N(FAmount);
    j["code"] = FCode;
}

// Puts details in front of the amount and code of the base. A plain base entry has no details key,
// so the class chosen for an expense decides whether the key appears.
void TBusinessOverheadExpensesDetailClass::AppendMembers(TDocJson& j) const {
    j["details"] = FDetails;
    TBusinessOverheadExpensesBaseClass::AppendMembers(j);
}

// The key here is the same as the one TIncomeBenefitDetailClass gives this whole object, so the
// list sits one level deeper than its name suggests: businessOverheadExpenses is an object, and
// the businessOverheadExpenses inside it is the array.
void TBusinessOverheadExpensesClass::AppendMembers(TDocJson& j) const {
    j["businessOverheadExpenses"] = DocArray(FBusinessOverheadExpenses);
    j["percentageOfBusinessTurnoverGeneratedFromSaleOfGoods"] = N(FPercentageOfBusinessTurnoverGeneratedFromSaleOfGoods);
    j["percentageShareOfOverheads"] = N(FPercentageShareOfOverheads);
}

TIncomeBenefitDetailClass::TIncomeBenefitDetailClass()
    : FBusinessDetail(std::make_unique<TBusinessDetailClass>()),
      FBusinessOverheadExpenses(std::make_unique<TBusinessOverheadExpensesClass>()),
      FEmploymentDetail(std::make_unique<TEmploymentDetailClass>()) {}

// The business and the employment details are both written, whichever applies to the life; nothing
// here picks one of them or leaves the other out. The three pointers are followed without a null
// test and rely on the constructor.
void TIncomeBenefitDetailClass::AppendMembers(TDocJson& j) const {
    j["businessDetail"] = FBusinessDetail->ToJson();
    j["businessOverheadExpenses"] = FBusinessOverheadExpenses->ToJson();
    j["employmentDetail"] = FEmploymentDetail->ToJson();
}

void TVehicleInsuranceClass::AppendMembers(TDocJson& j) const {
    j["discountType"] = FDiscountType;
    j["distanceTravelledByRoadLastYear"] = N(FDistanceTravelledByRoadLastYear);
    j["regularDriver"] = FRegularDriver;
    j["vehicleAccidentClaimsInThreeYears"] = FVehicleAccidentClaimsInThreeYears;
    j["vehicleShortTermInsurance"] = FVehicleShortTermInsurance;
}

// Creating one life builds the whole tree beneath it: three sections here, three more in the
// income benefit detail and ten in the underwriting detail, 16 nested objects before any field is
// filled.
TLivesClass::TLivesClass()
    : FIncomeBenefitDetail(std::make_unique<TIncomeBenefitDetailClass>()),
      FUnderwritingDetail(std::make_unique<TUnderwritingDetailClass>()),
      FVehicleInsurance(std::make_unique<TVehicleInsuranceClass>()) {}

// The life holds no name or address of its own; rolePlayerId has to equal the id of the role
// player it describes. vehicleInsurance is written even when nothing was entered for it, as are
// the other two sections.
void TLivesClass::AppendMembers(TDocJson& j) const {
    j["incomeBenefitDetail"] = FIncomeBenefitDetail->ToJson();
    j["rolePlayerId"] = FRolePlayerId;
    j["underwritingDetail"] = FUnderwritingDetail->ToJson();
    j["underwritingQuestionCaptureMethod"] = FUnderwritingQuestionCaptureMethod;
    j["underwritingQuestionCaptureUser"] = FUnderwritingQuestionCaptureUser;
    j["vehicleInsurance"] = FVehicleInsurance->ToJson();
}

}  // namespace vx
