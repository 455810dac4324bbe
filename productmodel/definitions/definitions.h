#pragma once
// The product definitions: what kind of benefit a table code names, the small
// conversions of codes and answers, the real codes of a template benefit, occupation
// loadings, descriptions, the tariff date, payment and step terms, growth fields,
// bands and rates. Class methods over the quote's current rows and the product-model
// database; many forward to the exception rules under names of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/datetime.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TAnyDBTable;
class TStringList;
class TMemTable;
// The rows of the illustration of other funding options (fundingoptions.h).
struct TFundOptIllPremiums;
using TIllFundPrmArray = std::vector<TFundOptIllPremiums>;

// The band of a value in a band type: the first band whose bounds hold the value, else
// id 0 below the type's smallest band value and 999999999 above (BandValue then left as
// it was); false when the type has no band.
bool GetBandForValue(std::string_view BandType, double Value, double& BandValue, std::int32_t& BandID);
// The value of the first band with that id, of any type; false when none.
bool GetBandValueByID(std::int32_t BandID, double& BandValue);
// year x 10000 + month x 100 + day.
std::int32_t DateToIntYYYYMMDD(TDateTime Date);
// The current rider's (IsRider) or benefit's STLV product row allows interactive discounts.
bool InteractiveAllowed(TKDesignerQuoteDataEntity& FQuote, bool IsRider);

class TPMDefinitionDSNImpl {
public:
    TPMDefinitionDSNImpl() = delete;

    // Benefit-code predicates (exact comparison unless said).
    static bool IsIncomeEnhancerRider(std::string_view RiderBenefitCode);  // any case
    static bool IsSCEEException(std::string_view BenefitCode);             // any case
    static bool IsCompleteFamilyProtectionBenefit(std::string_view BenefitCode);  // any case
    static bool IsCriticalIllnessBenefit(std::string_view BenefitDescr);
    static bool IsCriticalIllnessRiderBenefit(std::string_view RiderDescr);
    static bool IsCriticalIllnesReinstatementRiderBenefit(std::string_view RiderDescr);
    static bool IsComprehensiveLivingBenefit(std::string_view BenefitCode);
    static bool IsCriticalIllnessLivingRiderBenefit(std::string_view RiderDescr);
    static bool IsFutureCoverRiderBenefit(std::string_view RiderDescr);
    static bool IsFutureCoverBusinessRiderBenefit(std::string_view RiderDescr);
    static bool IsDisabilityRiderBenefit(std::string_view RiderDescr, bool& UseTaperingAge);
    static bool IsHIVBenefits(std::string_view Code);
    static bool IsTemporaryIncomeReplacerBenefits(std::string_view Code);
    static bool IsfunctionalProtectorBenefit(std::string_view Code);
    static bool IsImpairmentBenefits(std::string_view Code);
    static bool IsPHBenefit(std::string_view Code);
    // Raises the data access's "not implemented" failure.
    static bool IsPerformanceBased(std::string_view PortfolioCode);

    // Conversions. "YES"/"1" give "Y"; "NO", empty and "2" give "N"; anything else empty.
    static std::string ConvertValue(std::string_view Value);
    // "S" for a smoker's answer (IsSmokerAnswer), else "N".
    static std::string getPMSmokerCode(std::string_view SmokerStatus);
    // Whether the proposal shows the extended-guarantee sentence for the current benefit.
    static bool ShowExtendedGuaranteeTermSentence(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                                  bool& QualifyIFSentence);
    // The guarantee-term extender sentence of the current benefit; empty when it is
    // not shown at all.
    static std::string GetExtenderDescription(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                              bool& Show, bool& Qualify);

    // Benefit kinds (forwarders to the exception rules and small rules of their own).
    static bool HasCommutation(std::string_view TableCode);
    static bool IsReinstatementRiderBenefit(std::string_view RiderBenefitCode);
    static bool IsLongevityRider(std::string_view RiderBenefitCode);
    static bool IsLongevityDisabilityRider(std::string_view RiderBenefitCode);
    static bool IsLongevityDisabilityRiderToRider(std::string_view RiderBenefitCode);
    static bool IsLongevityIncomeProtectorRider(std::string_view RiderBenefitCode);
    static bool IsLongevityCriticalIllnessRider(std::string_view RiderBenefitCode);
    static bool IsInvestmentBenefit(std::string_view BenefitCode);
    static bool IsEducationProviderBenefit(std::string_view BenefitCode);
    static bool HasSumAssuredType(std::string_view BenefitType);
    static bool BenefitHasSumAssured(std::string_view TableCode);
    static bool IsRiderFutureCover(std::string_view BenefitCode);
    // A two-character code is taken as a benefit type, any other as a table code.
    static bool IsReturnOfPremiumBenefit(std::string_view BenefitCode);
    static bool HasOccExtentions(std::int32_t Occ);
    // Rules over the lives and benefits already on the quote; each puts the quote's
    // current rows back as it found them, also when it fails.
    // The lives a new rider of the current benefit may not insure, by number (the list
    // is emptied first). The waiver and student checks look at the rows of the call.
    static void RiderInsuredLifeNotAvailableOnOtherRider(TKDesignerQuoteDataEntity& DAOFQuote,
                                                         std::string_view NewRider, TStringList& InvalidInsuredLifeSeq);
    static bool LimitWaiversOnBenefit(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TempRiderCode);
    static bool CompulsorySelectedForRider(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view RiderCode);
    static bool MainBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        std::string_view TableCode);
    // More than one benefit of the current life agrees in all five values.
    static bool MainBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        std::string_view TableCode, std::string_view FundOpt,
                                                        std::string_view GrowthOpt, std::string_view GrowthType,
                                                        double FundPerc);
    // A rider of any benefit of the current life other than the current rider has the
    // code as template or table code.
    static bool RiderBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                         std::string_view TableCode);
    // Raises the warning "PM0139" with the life's name when the current benefit or the
    // current rider is loaded twice for the life.
    static void CheckForDuplicateBenefitOnContractForCurrentLife(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool FoundOccBenefitCombination(std::string_view TableCode, std::int32_t Occ);
    static bool ShowOccupationClassLabel(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view LASeq,
                                         std::string_view BusyWith);
    // The life-role bookmarks of the last life with an income benefit, a retirement
    // annuity and a funeral benefit; each left as it was when no life has one.
    static void PrepareAllLivesForLimitContractAvailability(TKDesignerQuoteDataEntity& DAOFQuote,
                                                            std::vector<std::uint8_t>& dotLife,
                                                            std::vector<std::uint8_t>& raLife,
                                                            std::vector<std::uint8_t>& funLife);
    // Copies the current life to the applicant and tells so ("PM0135", information).
    static void SetPolicyHolderEqualToInsuredLife(TKDesignerQuoteDataEntity& DAOFQuote);
    static void ChangeInceptionDate(TDateTime PaymentDate, TKDesignerQuoteDataEntity& DAOFQuote);
    // The product model gives no list of valid portfolio codes (its lookup is not
    // provided), so no portfolio code can be found stale: nothing changes, and the old-quote
    // upgrade goes on with its other steps. Logged when the quote holds an investment.
    static void ClearInvalidPortfolioCodes(TKDesignerQuoteDataEntity& DAOFQuote);
    // Occupations 59 and 585 are no longer valid: cleared to 0 on every life.
    static void ClearInvalidOccupations(TKDesignerQuoteDataEntity& DAOFQuote);
    // The first life of the quote with house-view answers (in life order): true and SeqNo
    // that life's number. False when none, or when the answers cannot be read.
    static bool IsLifeAssuredZazizovizRelated(std::string_view QuoteCode, std::string_view CurrentLifeSeq,
                                              std::string& SeqNo);
    // The class text of the current life's occupation, adjusted by its working-time
    // shares when the occupation takes the extension.
    static std::string GetAdjustedOccClass(TKDesignerQuoteDataEntity& DAOFQuote);
    // The same class text for an occupation and working-time shares (percentages), for
    // a screen that shows the class of a person not yet on the quote.
    static std::string GetAdjustedOccClassOf(std::int32_t Occ, double Travel, double Admin, double Supervision,
                                             double Labour);
    // Writes the adjusted class into the current life: the first character as its
    // occupation class, the second as its impairment class; nothing without an occupation.
    static void GetOccupationClass(TKDesignerQuoteDataEntity& DAOFQuote);
    // The occupation's professional indicator is "Y".
    static bool GetProfessionalIndicator(std::int32_t Occ);
    // The current life's occupation is a professional one; Descr names the package then
    // in the user's language, else it is empty.
    static bool IsProfessionalPackage(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Descr);
    static bool PolicyHolderMustBeSameAsInsuredLife(std::string_view TableCode, std::string_view TaxStatus,
                                                    std::string_view PolicyConforming,
                                                    std::string_view EmployerEmployeeRelationship);
    // Compulsory is left as it was when the result is false.
    static bool HasSecondLife(std::string_view TableCode, bool& Compulsory);
    static bool AllowLoadings(std::string_view TableCode, std::string_view BnfType);
    static bool CanLoadRiderDirectly(std::string_view BenefitCode);
    static void BenefitStructureMultipleOfSalaryRange(double& Min, double& Max, double& Increment);
    static bool HasBenefitGroup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view BenefitGroupCode);
    static bool IsLastDeathBenefit(std::string_view BenefitCode);
    static bool HasWaitingPeriod(std::string_view BenefitType);
    static bool IsPremiumWaiverRiderBenefit(std::string_view RiderBenefitCode);
    static bool IsMonthlyBenefit(std::string_view BenefitCode);
    // The last of the code's benefit types decides (an empty type when it has none).
    static bool IsFutureCover(std::string_view BenefitCode, std::string_view Level);
    static bool IsWholeLife(std::string_view BenefitCode);
    static bool IsDreadDiseaseRiderBenefit(std::string_view RiderBenefitCode);
    // The first two characters are "SP".
    static bool HasStepTerm(std::string_view FundingOptionCode);
    static bool AccessToCash(TKDesignerQuoteDataEntity& DAOFQuote);

    // Longevity rates: the enhancer percentage of a code (cached), and the loading
    // rates of South Africa and Namibia at the tariff date (kept).
    static double GetLongevityEnhancerPercentageFromGen(std::string_view EnhancerType);
    static void GetLongevityRates(double& SALongevityRate, double& NamLongevityRate);

    // Real codes of the current benefit ("M") or rider ("S") from its template.
    static void TableCodeConvertion(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level);
    static void BenefitTypeConvertion(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level);
    static void FundingOptionConvertion(TKDesignerQuoteDataEntity& DAOFQuote);
    // The occupation loadings of the current benefit, its second life and its riders.
    static void GetOccupationLoading(TKDesignerQuoteDataEntity& DAOFquote);
    // Empties Code and Descr, then raises the data access's "not implemented" failure.
    static void BenefitCategory(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TableCode,
                                std::string_view Language, std::string_view Level, std::string& Code,
                                std::string& Descr);

    // Descriptions and the tariff date. The benefit description: the benefit's text, a
    // blank and its type text (the exception rules' text where one applies); the two
    // funeral members "WDEF" and "TDCH" are looked up as "WDFB" and shown with fixed texts.
    static std::string GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                             std::string_view TableCode, std::string_view Level,
                                             std::string_view TempTableCode, std::string& BnfDescr,
                                             std::string& TypeDescr, std::string& TypeDescrChanged);
    static std::string GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                             std::string_view TableCode, std::string_view Level,
                                             std::string_view TempTableCode, std::string& BnfDescr,
                                             std::string& TypeDescr);
    static std::string GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                             std::string_view TableCode, std::string_view Level,
                                             std::string& BnfDescr, std::string& TypeDescr);
    // The benefit's text without its type text (old-quote rows when the current ones have none).
    static std::string GetOnlyBnfDescription(std::string_view Language, std::string_view TableCode,
                                             std::string_view BnfLevel, std::string_view TempTableCode);
    static std::string GetBenefitDescription(std::string_view Language, std::string_view TableCode,
                                             std::string_view BnfLevel, std::string_view TmpTableCode);
    static std::string GetEducationDescr(std::int32_t EducLevel, std::string_view Language);
    static std::string GetGenderDescr(std::string_view Gender, std::string_view Language);
    static std::string GetMaritalStatusDescr(std::int32_t MStatus, std::string_view Gender, std::string_view Language);
    static std::string GetOccupationDescr(std::int32_t Occ, std::string_view Language);
    static std::string GetPackageDescr(std::int32_t PackageCode, std::string_view Language);
    static std::string GetPremiumGuaranteeDescr(std::string_view Code, std::string_view Language);
    static std::string GetUnderwritingDescr(std::string_view Code, std::string_view Language);
    static std::string GetTitleDescr(std::int32_t Title, std::string_view Language);
    static std::string GetTitleAbrDescr(std::int32_t Title, std::string_view Language);
    static std::string GetTaxStatusDescr(std::string_view TaxCode, std::string_view Language);
    static std::string GetFundingOptionDescr(std::string_view FundOpt, std::string_view Language);
    static std::string GetFrequencyDescr(std::string_view Frequency, std::string_view Language);
    // The fee description of a code ("Afrikaans" the Afrikaans column); empty when none.
    static std::string GetTransferDescription(std::string_view Code, std::string_view Language);
    // The product model's current tariff date, kept for the run once it is not 0.
    static TDateTime GetPMTariffDate();
    static void GetTariffDate(TDateTime& TariffDate);

    // Commission limits, in per cent. The maximum commission of a benefit (the fee
    // table's for retirement annuities and investments, 50 for "WDLM", else 100) and its
    // upfront share (at most 2.5 for "RFTA" and "IMVS", none for "RFTS").
    static double BenefitCommissionMaximum(std::string_view BenefitTableCode, std::string_view MoneySource);
    static double BenefitCommissionUpfront(std::string_view BenefitTableCode, double CommAmount);
    // The actual as-and-when rate of a commission term at the tariff date; the benefit
    // and the rate date do not enter it. 0 without a row.
    static double GetAsAndWhenRatePercentage(std::string_view ABenefitTableCode, std::int32_t ATerm,
                                             TDateTime ARateDate);
    // The product's default upfront share, kept for the run once read.
    static double GetCommissionUpfrontDefaultPercentage();
    // The commission rule of a product row, trimmed (cached); empty without a row or
    // when the database cannot answer.
    static std::string TypeOfCommissionAllowed(std::string_view TableCode, std::string_view FundingOption,
                                               std::int32_t PackageCode);
    // The descriptions of the retirement annuities' money sources, by fee code.
    static void ListRATypes(TStringList& TheList);

    // Payment terms, step terms and growth.
    static void GetListBenefitPaymentTerm(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    static bool HasBenefitPaymentTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    static void GetListStepTerm(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    // Every benefit of every life; the rows the walk found are made current again.
    static void ClearInvalidStepTermOption(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool EnableBnfAmntGrowthField(TKDesignerQuoteDataEntity& DAOFQuote);
    static double GetGrowthPercentageDefault(TKDesignerQuoteDataEntity& DAOFQuote);
    static std::int32_t GetSequenceNumberForLifeStages(std::int32_t PackageCode, std::string_view BenefitDescription,
                                                       std::string_view FundingOpt);
    // "LONG" "L", "SHRT" "S", "CAPP" "C", anything else "N" (exact).
    static std::string GetShortGuaranteeOptionCode(std::string_view LongCode);

    // Bands, rates and codes.
    static std::int32_t GetBandValue(std::int32_t ABandID, std::string_view ABandType);
    static std::string GetBandedDescription(std::int32_t ABandId, std::string_view ABandTypeCode);
    static std::string GetGeneralBandedDescription(double ABandValue, std::string_view ABandTypeCode);
    // The share of income (a fraction) an income benefit may insure and the marginal tax
    // rate for a monthly income; false, the outputs untouched, when no row applies.
    static bool GetMaxPercentageOfIncomeForInsuredAmount(std::string_view ABenefitDescription,
                                                         double ALifeAssuredMonthlyIncome, double& PercentageOfGross,
                                                         double& MarginalTaxRatePercentage);
    static bool GetLifeStageGrowthRates(std::int32_t PackageCode, std::string_view BenefitGuaranteeOption,
                                        std::string_view TableCode, std::int32_t LifeAssuredAgeNextBirthday,
                                        std::int32_t SequenceNo, double& PricingGrowthRate,
                                        double& ActualGrowthRate);
    // The special broker group's margins for a benefit, as fractions: the underwriting
    // share (0 without a group) and the profit margin (1 without one).
    static double GetUnderwritingVarnel(std::string_view BrokerCode, std::string_view BrokerageCode,
                                        std::string_view BenefitTableCode);
    static double GetProfitVarnel(std::string_view BrokerCode, std::string_view BrokerageCode,
                                  std::string_view BenefitTableCode);
    // The VAT rate and percentage of the country as fractions, kept once above 0.
    static double GetVAT();
    static double GetVATP();
    static bool IsOptionPolicy(std::int32_t AInterestSubcode);

    // Special offers (specialoffers.cpp). An offer type of five letters names its
    // variant in the fifth; today comes from the core's clock.
    // Start and end day both belong to the offer; "RSA" rows when aRSAonly, else "NAB".
    static bool IsInSpecialOfferDateRange(std::string_view ASpecialOfferType, std::int32_t APackageCode,
                                          bool aRSAonly);
    // The offer "V", measured against now with its time: the end day itself is out.
    static bool IsInSpecialOfferDateRange();
    // By code and type; the country only when aRSAonly. Never kept: the answer moves
    // with the date.
    static bool IsInSpecialOfferDateRange(std::string_view ASpecialOfferCode, std::string_view ASpecialOfferType,
                                          bool aRSAonly);
    static TDateTime GetSpecialOfferStartDate();
    static TDateTime GetSpecialOfferEndDate();
    static TDateTime GetSpecialOfferExpiryDate();
    static double GetMinimumSpecialOfferBMI();
    static double GetMaximumSpecialOfferBMI();
    static bool IsValidBMIRange(double BMI);
    static TCurrency GetSPOMinPremForLargeOrMegaCase(std::string_view ASpecialOfferType);
    static std::int32_t GetSequenceNumberOfQualifyingBenefits(TKDesignerQuoteDataEntity& AQuote);
    // Rate and ExpiryDate keep their values where the product model has none.
    static void GetSpecialOfferGuaranteeRate(TKDesignerQuoteDataEntity& DAOFQuote, double& Rate,
                                             TDateTime& ExpiryDate);
    static bool IsSpecialOfferStatusinList(std::string_view Code);
    // A percentage; 0 without a row for the sequence.
    static double Get2017SpecialOfferDiscount(std::string_view ASpecialOfferType, std::int32_t ASeqNo);
    // The product rules' own offer-type rule; the quote model's rule of the same name
    // is a different one and the engine uses that.
    static std::string Get2017SpecialOfferType(TKDesignerQuoteDataEntity& DAOFQuote);

    // Rewards discount (rewards.cpp). Country 0 South Africa, 1 Namibia; a percentage.
    static double GetOvalisDiscountUsingPLW(std::int32_t Country, std::string_view PulsewiseScore,
                                            std::int32_t FitnessLevel, std::string_view ActivityDays,
                                            std::string_view MembershipStatus);
    // A single blank when the score code has no status.
    static std::string GetPLWStatus(std::string_view APLWCode);
    // The health-score codes with their texts (the banded list of type "HART").
    static void GetPulsewiseList(TMemTable& AListDS, std::string_view ALanguage);
    static bool IsOvalisPulsewiseAvailable() { return true; }
    static bool InteractiveAllowedOnBenefit(TKDesignerQuoteDataEntity& FQuote);
    static bool InteractiveAllowedOnRider(TKDesignerQuoteDataEntity& FQuote);

    // Investment and economic rates (economicrates.cpp). Missing rows read 0; database
    // errors pass to the caller.
    static double RIY_InternationalFundsBasisPoints(std::string_view PortfolioCode);
    static bool IsLifeCyclePhilosphy(std::string_view Portfolio);
    // Kept for the run once read.
    static double GetCPIRate();
    static double GetRandDollarRate();
    static TDateTime GetRateDate();
    static double GetSpecialQuoteProfitMarginDefault(std::string_view Gender, std::string_view SmokerStatus,
                                                     std::int32_t Age, double Premium);
    static double GetSpecialQuoteUnderwritingMarginDefault(std::string_view Gender, std::string_view SmokerStatus,
                                                           std::int32_t Age, double Premium);

    // Insurable interests (by subcode, option code or package), relationship codes,
    // industry texts and the product's order of tax statuses. A language beginning
    // with "E" is English, any other Afrikaans.
    static std::string GetInsurableInterestCode(std::string_view AProCode);
    static std::int32_t GetInsurableInterestSubcode(std::string_view AProCode);
    static std::int32_t GetInsurableInterestCodeFromPackage(std::int32_t AProCode);
    static std::string GetInsurableInterestDescription(std::string_view AProCode, std::string_view ALanguage);
    // A subcode the product model does not know raises the product-model error "PM0917".
    static std::int32_t PackageCodeLookup(std::int32_t AInterestSubcode);
    static std::string PackageCodeDescrLookup(std::int32_t AInterestSubcode);
    static std::string GetPackageDescription(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool IsPersonalOrEstateDuty(std::int32_t AInterestSubcode);
    static std::string GetRelationshipDescription(std::string_view ARelationshipCode, std::string_view ALanguage);
    // Left as it was when the type has no code.
    static void GetFuneralBenefitRelationship(TMemTable& ARelationshipData, std::string_view ARelationshipType);
    static std::string GetIndustryDescr(std::string_view IndustryCode, std::string_view Language);
    // The codes of the list that the product model knows, in its tax order.
    static std::unique_ptr<TStringList> SortTaxStatus(const TStringList& TaxStatusIn);

    // Pick lists of the current benefit. Each empties the list and fills it in its
    // transaction (rolled back, the list left empty, when a request fails), then clears
    // the benefit's value when the list does not offer it.
    static void GetListGuaranteeOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                        std::string_view Language);
    static void GetListWaitingPeriod(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                     std::string_view Language);
    // Refills the quote's tax-status list: the one-letter codes of the package's products
    // in the product's tax order.
    static void GetTax(TKDesignerQuoteDataEntity& DAOFQuote);
    // A default structure takes "N" when it is offered; a status not offered is cleared.
    static void GetListTaxStatus(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                 std::string_view Language);
    // The younger second life decides age and gender (education benefits excepted);
    // "STCG" at 0 % becomes 5 %.
    static void GetListFundingOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                      std::string_view Language);
    static void GetGrowthOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                 std::string_view Language, bool& HasGrowthOpt);
    static void GetGrowthOptionDetails(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                       std::string_view Language);
    // Appends (the list is not emptied) the retirement ages above the life's age; "WL"
    // only for "DMIO", as its English text.
    static void GetListRetirementAgeOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    static void GetListMedicalRequirements(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                           std::string_view Language);
    static void GetGeneralBandedList(TMemTable& AListDS, std::string_view ABandTypeCode, std::string_view ALanguage);

    // Lists and lookups the product model does not provide: each raises its
    // "Not implemented" (or "Not supported") failure after the preparation noted.
    static void GetListEducationLevels(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                       std::string_view Language, std::string_view LifeIndicator);  // empties
    static void GetListTitle(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                             std::string_view Language);  // empties
    static void GetListGender(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO, std::string_view Language,
                              bool& GenderChanged);  // GenderChanged false, empties
    static void GetListZazizOvizBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                         std::string_view Language);
    static void GetListMaritalStatus(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                     std::string_view Language);
    static void GetListOccupationClasses(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                         std::string_view Language);
    static void GetListOccupations(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                   std::string_view Language);
    static void GetListRiderBenefitsUngrouped(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                              std::string_view Language);
    static void GetListUnderwritingOptions(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                           std::string_view Language);
    static void GetBandedList(TMemTable& AListDS, std::string_view ABandTypeCode, bool AIncludeFirst,
                              bool AIncludeLast);
    static void GetListBloodPressure(TMemTable& ListDS, std::string_view Language);
    static void GetListDistance(TMemTable& ListDS, std::string_view Language);
    static void GetListFitnessLevel(TMemTable& ListDS, std::string_view Language);
    static void GetListGymVisits(TMemTable& ListDS, std::string_view Language);
    static void GetListAverageStepsTaken(TMemTable& ListDS, std::string_view Language);
    static void GetListMovemint(TMemTable& ListDS);
    static void GetOldListMovemint(TMemTable& ListDS);
    static std::string GetBandedAfrikaansDescription(std::int32_t ABandId, std::string_view ABandTypeCode);
    static std::string GetGeneralBandedAfrikaansDescription(double ABandValue, std::string_view ABandTypeCode);
    static std::string GetBenefitTempCode(std::string_view TableCode);
    static void GetBenefitTermCodes(std::string_view tableCode, std::string& TermCode, std::string& TempTermCode,
                                    std::int32_t& TapAge);
    static std::int32_t GetDidYouKnowMax();
    static std::string GetDidYouKnowMessage();
    // These three empty the list and fail in the wrapper request.
    static void GetProductList(std::string_view WrapperCode, std::string_view Language, TAnyDBTable& ListDAO);
    static void GetWrapperCode(std::string_view RequirementCode, std::string_view Language, TAnyDBTable& ListDAO);
    static void GetProductType(std::int32_t ProductCode, std::string_view Language, bool DefaultStructure,
                               TAnyDBTable& ListDAO);
    // Does nothing.
    static void GetListPremiumUpdates(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                      std::string_view Language);

    // Other lists. Yes/no answers with empty codes.
    static void GetListYesNo(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO, std::string_view Language);
    static void GetProductType(std::int32_t ProductCode, std::string_view Language, TAnyDBTable& ListDAO);
    // These fail in their requests, which the product model does not provide; the list
    // is left empty.
    static void GetListSumAssuredType(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                      std::string_view Language, std::string_view Level);
    static void GetListInvestmentPortfolio(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                           std::string_view Language);
    static void GetListIndustries(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                  std::string_view Language);
    static std::unique_ptr<TAnyDBTable> GetLumoraTreeStructure(std::string_view Language);
    // Rebuilds the quote's valid main ("M") or rider list first.
    static void GetListInvalidBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                       std::string_view Language, std::string_view BnfLevel);
    static void GetListInvalidBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                       std::string_view Language);
    static bool InvestmentHasGuaranteeRate(std::string_view TableCode, std::string_view InvestmentPortFolio);

    // Funeral members of the current benefit: at most 5 children and 8 extended-family
    // members (the main member and a spouse count for neither).
    static void CanAddMoreFuneralBenefits(TKDesignerQuoteDataEntity& DAOFQuote, bool& CanAddChildren,
                                          bool& CanAddExtendedFamily);
    // 10000 up to 6, 20000 from 7 to 18; older raises "Age not between 0 and 19".
    static double GetFuneralBenefitKidInsuredAmount(std::int32_t Age);
    // The retirement-age range of the current benefit (the expiry ages, or the extended
    // ages for "EP"), set whatever the answer.
    static bool HasRetirementAge(TKDesignerQuoteDataEntity& FQuote, std::int32_t& Default, std::int32_t& Min,
                                 std::int32_t& Max);
    static bool HasPortfolio(std::string_view BenefitType);
    static bool isRecurringRetiremntAnnuityBenefit(std::string_view BenefitCode);
    static bool IsSingleRetirementAnnuityBenefit(std::string_view BenefitCode);
    // The current life's only benefit is "WDLE" of at most 750000, the life below 46.
    static bool DoesEstateProviderQualify(TKDesignerQuoteDataEntity& DAOFQuote);

    // Adds the requirement texts of a benefit's application sections to the list, each
    // once ("A04" never; none for a qualifying estate provider). A null list: nothing.
    static void GetAppRequirements(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view AAppSource,
                                   std::string_view ATableCode, std::string_view AIsInteractive,
                                   std::string_view ALanguage, TStringList* ASectionList);
    // Refills the list's Requirements column; left as it was when there is none.
    static void GetAgentRequirementList(std::string_view AAgentType, std::string_view ATaxStatus,
                                        std::string_view ALanguage, TMemTable& AList);

    // Tapering ages. The pick list (TAVALUE, TADESCR "No tapering" for 0) in the request's
    // order; a special quote leaves out ages below the life's; an empty answer still
    // offers "No tapering".
    static void PopulateTaperingAgeList(TAnyDBTable& ListDAO, std::string_view Level, std::string_view TempTableCode,
                                        std::string_view BnfType, std::string_view TempBnfType,
                                        std::string_view MainTableCode, std::string_view Level2,
                                        std::string_view MainBnfType, std::string_view SPQuote, std::int32_t Age);
    static void GetListTaperingAge(TAnyDBTable& ListDAO, std::string_view TempTableCode, std::string_view BnfType,
                                   std::string_view TempBnfType, bool SPQuote, std::int32_t Age);
    static void GetListTaperingAge(TAnyDBTable& ListDAO, std::string_view TempTableCode, std::string_view BnfType,
                                   std::string_view TempBnfType, std::string_view MainTableCode,
                                   std::string_view MainBnfType, bool SPQuote, std::int32_t Age);
    // Level "M" the current benefit's template code, any other the current rider's.
    static bool HasTaperingAge(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level);
    // False for a "TDLS" main benefit.
    static bool IsTaperingBenefit(std::string_view TempTableCode, TKDesignerQuoteDataEntity& DAOFQuote);
    // Raises the data access's "not implemented" failure.
    static std::int32_t GetTaperingAgeValue(std::string_view TableCode, std::string_view TempBnfType,
                                            std::string_view Level);
    // Old quotes: a tapering rider without an age keeps 0 (logged), as no value is known.
    static void SetTaperingAgeValues(TKDesignerQuoteDataEntity& DAOFQuote);

    // Payment frequencies: "M" and "A" as the current benefit's product allows, each once.
    static void GetFrequency(TKDesignerQuoteDataEntity& DAOFQuote);
    static void GetListFrequency(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                 std::string_view Language);
    // An empty quote frequency becomes "M".
    static void SetFrequencyValue(TKDesignerQuoteDataEntity& DAOFQuote);

    // Defaults of a new rider or benefit and of a life's income and education.
    static bool HasDefaultBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    static void SetRiderDefaults(TKDesignerQuoteDataEntity& DAOFQuote);
    // 75 % of salary for "DMIO" and "GMII", else 100 %.
    static void SetDefaultStructureBenefitDefaults(TKDesignerQuoteDataEntity& DAOFQuote);
    // Raises "Not supported: TPMDefinitionDSNImpl.SetDefaultStructureLifeDefaults".
    static void SetDefaultStructureLifeDefaults(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool HasDefaultInsuredAmount(TKDesignerQuoteDataEntity& DAOFQuote, double& DefaultValue);
    // Always false; the flags tell what changed.
    static bool SetMonthlyIncomeAndEducation(TKDesignerQuoteDataEntity& DAOFQuote, bool& IncomeChanged,
                                             bool& EducationChanged);
    static void SetSalaryHasChanged(TKDesignerQuoteDataEntity& DAOFQuote, bool HasChanged);

    // The old-quote upgrade: frequency, tapering ages, compulsory growth, driver values,
    // self-employed answers, portfolios, step terms and occupations, each step on its own
    // (a failing step is logged and the others still run). Every walk puts the quote's
    // current rows back.
    static void SetOldQuoteReqValues(TKDesignerQuoteDataEntity& DAOFQuote);
    // "STCG" at 0 % becomes 5 % on every benefit.
    static void SetCompulsoryGrowthValues(TKDesignerQuoteDataEntity& DAOFQuote);
    // An empty self-employed answer becomes "No" on every life.
    static void SetSelfEmployedDefaultValues(TKDesignerQuoteDataEntity& DAOFQuote);
    // Changes nothing.
    static void SetKSTIDefaultValues(TKDesignerQuoteDataEntity& DAOFQuote);
    // Raises the data access's "not implemented" failure.
    static void ReplaceOldBenefits(TKDesignerQuoteDataEntity& DAOFQuote);

    // Valid benefit lists (validbenefitlists.cpp): the quote's four combination lists for
    // its current life and benefit, and the pick tables of main benefits, riders and
    // benefit types. Each builder empties its target first; the quote's current rows are
    // put back. GetValidMainBenefits may lower the current benefit's insured amount to the
    // income maximum and always clears the salary-changed flag.
    static void GetValidMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language);
    static void GetValidRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language);
    static void AddWaiversToRiderList(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language);
    // MainBnfCode has no effect: every benefit row of the life uses its own table code.
    static void GetProductToProduct(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view MainBnfCode);
    // Indicator 1 appends the companions of RiderBnfCode once per rider row.
    static void GetRiderToRider(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view RiderBnfCode,
                                std::int32_t Indicator);
    // The benefit ("M") or rider ("S") row before the current one (the current one when it
    // is the first), and the matching combination list rebuilt when it has a table code.
    static void AnyBenefitsAlreadyLoaded(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view level,
                                         std::string& TableCode, std::string& TempCode);
    // Pick tables on the columns BNFBNFCDE, BNFTXT, BNFCATCDE, BNFCATDESC, BNFTBLCODE, or
    // GENCDE and DESC for the benefit types.
    static void GetListMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                    std::string_view Language, bool GetFullList);
    static void GetListRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                     std::string_view Language);
    static void GetBenefitType(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO, std::string_view Language,
                               std::string_view Level);
    static void AllTemporaryMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                         std::string_view Language);
    // GrowthType and GrowthOpt are not used.
    static bool CanShowLongevity(std::string_view Gender, std::string_view TableCode, std::string_view FundingOption,
                                 std::string_view TaxStatus, std::string_view Frequency, std::string_view SPQuote,
                                 std::string_view GrowthType, std::string_view GrowthOpt,
                                 std::string_view PolConforming, std::int32_t Age, std::int32_t Occ,
                                 std::int32_t PackageCode, std::string_view Language);

    // Contract limits and structure checks (contractlimits.cpp). The life markers are
    // life-role bookmarks as PrepareAllLivesForLimitContractAvailability gives them.
    // True when the template code is barred for the current life.
    static bool LimitBenefitAvailabilityOnContract(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TempCode,
                                                   const std::vector<std::uint8_t>& AdotLife,
                                                   const std::vector<std::uint8_t>& araLife,
                                                   const std::vector<std::uint8_t>& afunLife, bool ScanAllLives,
                                                   const TStringList& BenefitList);
    // Level "S" only: raises the validation failure "PM0159" for a waiver, "PM0158" for
    // another rider, taken more than once. FundingOption is not used.
    static void HasDuplicatBenefit(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TableCode,
                                   std::string_view FundingOption, std::string_view Level,
                                   std::string_view BenefitType, std::string_view InsuredLifeSeq);
    // BenefitType is not used; 0 for a level other than "S".
    static std::int32_t AmountOfWaiversOnLife(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view RiderCode,
                                              std::string_view BenefitType, std::string_view Level,
                                              std::string_view InsuredLifeSeq);
    // False, or the validation failure "PM0162" / "PM0163".
    static bool DoNotAllowRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language);
    static bool NoMoreBenefitsAllowed(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language);
    static bool AllowPremiumWaiver(std::string_view FundingOption, std::string_view Tablecode,
                                   std::string_view RiderCode, std::string_view GrowthOption);
    static bool AllowIncreasingWaiver(std::string_view FundingOption, std::string_view TableCode,
                                      std::string_view RiderCode, std::string_view GrowthOption,
                                      std::string_view GrowthType);
    static bool AllowOnlyIncreasingWaiver(std::string_view FundingOption, std::string_view TableCode,
                                          std::string_view RiderCode, std::string_view GrowthOption);
    // Recomputes the current benefit's cover terms with the installed calculation (see
    // SetCoverTermCalculation), then asks the cover-term exception of the current rider.
    static bool AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool AllowForOccupation(std::int32_t Occupation, std::string_view RiderCode);
    // True when the rider is barred.
    static bool AllowNotSelfEmployed(std::string_view SelfEmployed, std::string_view RiderCode);
    static bool SameSubLAOnRiderAllowed(TKDesignerQuoteDataEntity& DAOFquote);
    static bool PolicyConformingAllowed(TKDesignerQuoteDataEntity& DAOFQuote);
    static bool HasTotalOption(TKDesignerQuoteDataEntity& DAOFQuote, bool& ShowOption);
    static bool ShowRiderPremium(std::string_view MainBnfType, std::string_view RiderCode);

    // Funding-option percentages (fundingoptions.cpp): the yearly premium growth of a
    // benefit funded with a growing premium, in per cent.
    // The growth of an age-related product at an age next birthday, from its age table
    // (table 1 when the product has none); 0 above the table's last age.
    static double GetAgeRelatedPercentage(std::int32_t Age, std::string_view BenefitDescription);
    // The allowed percentages of the current benefit at ANBForScenario, or at its second
    // life's age when that is lower. The life-stage options "STLS" and "AGLS" allow only
    // their growth rate (0 without one); any option but "STCG" also sets the benefit's
    // percentage to 0. The quote's current rows are put back.
    static void BenefitFundingOptionPercentageRange(TKDesignerQuoteDataEntity& DAOFQuote,
                                                    std::int32_t ANBForScenario, double& Min, double& Max,
                                                    double& Increment);
    // The current benefit's percentage: its age-related growth at the current life's
    // age, held within the allowed range.
    static void SetFundingOptionPercentageUsingAge(TKDesignerQuoteDataEntity& DAOFQuote);
    // 5 for "STCG", else 0.
    static std::int32_t GetFundingOptionPercentageDefault(TKDesignerQuoteDataEntity& DAOFQuote);
    // Does nothing.
    static void GetListFundingOptionPercentage(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO);
    // The rows of the illustration of other funding options (see BuildFundOptIllustration),
    // with the options the product offers for the life and the "STCG" growth band of
    // the product model; premiums are left to the caller. Lookup failures pass on.
    static void GetFundOptIllustrativePremiums(std::string_view TableCode, std::string_view FundOpt,
                                               std::string_view Gender, std::string_view Language,
                                               std::string_view SPQuote, double FundPerc, std::int32_t Age,
                                               std::int32_t PackCode, std::int32_t RetirementAge,
                                               TIllFundPrmArray& IllPrmArray);
    // Sets the codes, percentage and description of row x (the array grows to hold it);
    // its premium is left as it was.
    static void PopulateIllPremiumArray(std::string_view TableCode, std::string_view FundOpt,
                                        std::string_view FundDescr, double FundPerc, std::int32_t x,
                                        TIllFundPrmArray& IllPrm);
};

// The cover-term calculation of the engine, which builds on these rules and so installs
// it from above; without one the cover terms stand as the quote holds them.
using TCoverTermCalculation = void (*)(TKDesignerQuoteDataEntity&);
void SetCoverTermCalculation(TCoverTermCalculation Calculation);

}  // namespace vx
