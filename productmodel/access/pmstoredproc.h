#pragma once
// The product model's rule questions: class methods over the product-model database
// that answer a value, fill an array of two rule records (element 1 carries the
// answer), fill the caller's query for it to walk, or return a vector. Most keep
// their answers in the lookup-result cache. This is their shared part.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/sqlite.h"
#include "platform/stringlist.h"

namespace vx {

struct TAgeRules {
    std::int32_t MinBnfAge = 0;
    std::int32_t MaxBnfAge = 0;
    std::int32_t MinAge = 0;
    std::int32_t MaxAge = 0;
    std::int32_t MinExAge = 0;
    std::int32_t MaxExAge = 0;
    std::int32_t MinTerm = 0;
    std::int32_t MaxTerm = 0;
    std::int32_t MinStepTerm = 0;
    std::int32_t MaxStepTerm = 0;
    std::int32_t MinChildAge = 0;
    std::int32_t MaxChildAge = 0;
    std::int32_t MinExtendedAge = 0;
    std::int32_t MaxExtendedAge = 0;
    std::string AgeException;
    friend bool operator==(const TAgeRules&, const TAgeRules&) = default;
};

struct TExceptAgeRules {
    std::int32_t MinEntAge = 0;
    std::int32_t MaxEntAge = 0;
    friend bool operator==(const TExceptAgeRules&, const TExceptAgeRules&) = default;
};

struct TSumAssuredRules {
    double MinSA = 0;
    double MaxSA = 0;
    std::int32_t GroupSeq = 0;
    double MaxOccSA = 0;
    double MaxOccProfSA = 0;
    double MaxGroupSA = 0;
    double MaxGroupProfSA = 0;
    std::string GroupSADescr;
    std::int32_t ExcptIndicator = 0;
    double MaxGroupExcptSA = 0;
    double MaxGroupProfExcptSA = 0;
    double MaxChildSA = 0;
    std::string ExcptDescr;
    friend bool operator==(const TSumAssuredRules&, const TSumAssuredRules&) = default;
};

struct TGrowthRules {
    double MinGrowth = 0;
    double MaxGrowth = 0;
    std::string Excpt;
    std::string CompInd;  // "C": growth is compulsory
    double Interval = 0;
    double MinCompulsoryPerc = 0;
    friend bool operator==(const TGrowthRules&, const TGrowthRules&) = default;
};

struct TFundPerc {
    std::int32_t MaxAge = 0;
    double MinPerc = 0;
    double MaxPerc = 0;
    friend bool operator==(const TFundPerc&, const TFundPerc&) = default;
};

// The out arrays of the record operations.
using TAgeRulesArray = std::array<TAgeRules, 2>;
using TExceptAgeRulesArray = std::array<TExceptAgeRules, 2>;
using TSumAssuredRulesArray = std::array<TSumAssuredRules, 2>;
using TGrowthRulesArray = std::array<TGrowthRules, 2>;
using TFundPercArray = std::array<TFundPerc, 2>;

// The student package's maximum entry age: the tabled one when the policy covers more
// than one life, else 30.
std::int32_t StudentPackageAgeExceptionRule(std::int32_t NrOfLA, std::int32_t MaxEntryANB);

class TPMStoredProcDSN {
public:
    TPMStoredProcDSN() = delete;

    // The rate date of the rows in force: the date of the one row of the tariff table,
    // so that it always agrees with the rows the lookups read. Without a tariff row
    // it is 1 September 2021 (and a warning is logged). A database error passes through.
    static TDateTime GetTariffDate();
    // The fixed date the product model was built for.
    static TDateTime FixedTariffDate();

    // The age and term limits of a benefit for a gender ("M" or "F"), in AgeRules[1]
    // after the whole array is reset. Package 999 finds the rule under any package;
    // package 901 caps MaxAge with the student rule for NrOfLA lives (-1: not known).
    // Cached per argument and country, also when no row is found. Another gender opens
    // no statement and fails with the database layer's error.
    static void GetAgeRules(std::string_view TableCode, std::string_view FundingOpt, std::string_view Gender,
                            std::int32_t PackCode, std::int32_t NrOfLA, TAgeRulesArray& AgeRules);

    // Opens the caller's query on PTYPE (benefit type term) and PLevel of a table code.
    static void GetBnfType(std::string_view TableCode, TQuery& QryBnfType);
    // Opens the caller's query on MonthlyIndicator and AnnualIndicator ("Y"/"N") of the
    // payment rules of the current, still-sold product rows of the package and country;
    // unless Request is "Initial", of the table code and funding option only.
    static void GetFrequencySP(std::int32_t PackageCode, std::string_view TableCode, std::string_view FundingOption,
                               std::string_view Request, TQuery& QryFreq);
    // The text of a frequency code ("English" the English text, else the Afrikaans one);
    // empty when not found, which is not cached.
    static std::string GetFrequencyDescrListSP(std::string_view Language, std::string_view FrqIndicator);
    // The entry ages an age exception allows, in ExcptAgeRules[1] (element 0 untouched);
    // 0 and 0 without a row. Funding option "STCG" chooses the row by its funding rate,
    // any other by its funding option and the first letter of the guarantee option
    // (an empty guarantee option matches every one).
    static void GetAgeExceptionRules(std::string_view TableCode, std::string_view FundingOpt,
                                     std::string_view GuaranteeOpt, std::int32_t PackCode, double FundOptPerc,
                                     TExceptAgeRulesArray& ExcptAgeRules);

    // Links. The riders a rider (by template code) requires (indicator "V"), on
    // DependantTableCode, Indicator, Descr, CategoryDescr.
    static void GetCompulsoryRiders(std::string_view RiderCode, std::string_view Language, TQuery& QryDepRdr);
    // The products whose rider links name a rider (by table code) with "V" or "C", on
    // DependantTableCode, Descr, Indicator.
    static void GetDependantRiders(std::string_view RiderCode, std::string_view Language, TQuery& QryDependantRider);
    // The riders linked to a rider as template code=indicator pairs, in category, then
    // description-sort, then code order; cached (also an empty list). Products is
    // replaced.
    static void GetRiderToRider(std::string_view TableCode, std::string_view Level, std::string_view Level2,
                                TStringList& Products);
    // The products linked to a main benefit, the same way (category, then code order).
    static void GetProductToProduct(std::string_view TableCode, std::string_view Level, TStringList& Products);

    // Occupations, each by the occupation country rule. The loading of an occupation for
    // a benefit table (0 for IMVS, RFTA and RFTS; only the death group for INVS; 0 when
    // not found, which is not cached).
    static double GetOccLoadingSPResult(std::string_view TableCode, std::int32_t OccSeq);
    // Whether the occupation's class can be adjusted by the extension questions.
    static bool OccExtention(std::int32_t Occ);
    // The class pair ("23" for classes 2 and 3) after the adjustment of an occupation with
    // extensions by the index; empty when the occupation is not found.
    static std::string GetCurrentOccClassSPResult(std::int32_t OccSeq, double Index);

    // Code lists on the caller's query. Step terms (gencde, descr) and a product's
    // waiting periods (Code, Descr), each the union of the one-, two- and longer-code
    // groups.
    static void GetStepTerm(std::string_view Language, TQuery& QryStepTerm);
    static void GetWaitingPeriod(std::string_view Language, std::string_view TableCode, std::int32_t PackCode,
                                 TQuery& QryWaitPeriod);
    // The waiting periods an occupation's exception (its latest rate date) imposes; a
    // query without rows (open or closed) when none applies.
    static void GetWaitingPeriodException(std::string_view Language, std::string_view TableCode, std::int32_t PackCode,
                                          std::int32_t OccCode, TQuery& QryWaitPeriod);
    // The yes/no answers (Description) in sort order, "A" ascending and "D" descending;
    // another order opens no statement and fails.
    static void GetYesNoList(std::string_view Language, std::string_view Order, TQuery& QryYN);
    // The occupations (occseq) whose benefit group covers a table code, by number.
    static void OccupationBenefitCombination(std::string_view Tablecode, TQuery& QryOccBnf);
    // The medical-professional and professional indicators of an occupation; cached
    // (also empty answers).
    static void GetOccProfIndicators(std::int32_t Occ, std::string& MedProfInd, std::string& ProfInd);

    // Templates. The benefit types offered under a template code (bnftype, descr), in the
    // order of their English texts.
    static void GetBenefitTypeList(std::string_view Language, std::string_view TableCode, std::string_view Level,
                                   std::string_view Level2, TQuery& QryBnfType);
    // The tapering ages (TaperAge) a template benefit offers to a life of an age (the
    // male limits of the product's age rule); a level other than "M"/"S" or an SPQuote
    // other than "Yes"/"No" opens no statement and fails.
    static void GetTaperingAgeSP(std::string_view TempTableCode, std::string_view BnfType, std::string_view TempBnfType,
                                 std::string_view Level, std::string_view Level2, std::string_view MainTableCode,
                                 std::string_view MainBnfType, std::string_view SPQuote, std::int32_t Age,
                                 TQuery& QryTaperingAge);
    // The real benefit type and table code of a template benefit; empty when none (not cached).
    static std::string GetRealBnfType(std::string_view TempCode, std::string_view TempBnfType, std::string_view Level,
                                      std::string_view Level2);
    static std::string GetRealTableCode(std::string_view TempCode, std::string_view RealBnfType, std::string_view Level,
                                        std::string_view Level2, std::string_view TempBnfType, std::int32_t TaperingAge);

    // Money rules. The maximum and actual as-and-when commission rates of a term for a
    // benefit type, else of the term's general row (blank benefit type); 0 and 0 without
    // either, which is cached too.
    static void GetAsWhenPercentage(std::int32_t Commisionterm, std::string_view BenefitType, double& MaxAWCom,
                                    double& ActualCom);
    // The investment charges of a product at the shortest tabled term covering Term (else
    // the shortest of all) and the smallest tabled premium size covering PremiumSize
    // (else the smallest of that term); 0 without a row.
    static void GetChargeParameters(std::int32_t PackageCode, std::int32_t Freq, std::int32_t Term,
                                    std::string_view TableCode, std::string_view FundingOption,
                                    std::string_view ComVolIndicator, double PremiumSize, double& fundAdvice,
                                    double& fundAdmin, double& premiumAdvice, double& premiumAdmin);
    // The minimum recurring and single premiums of a product; 0 and 0 without a payment
    // rule (not cached).
    static void GetPaymentRule(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackCode,
                               double& MinPrem, double& MinSPrem);
    // A named constant of the general codes ("Groupsize", "FreqAdjFactor" ...; exact
    // names); 0 without its row. An unknown name opens no statement and fails.
    static double GetGeneralValues(std::string_view Request);
    static double GetFrequencyAdjustmentFactor();

    // Descriptions. A benefit and its benefit type, by table code or by template code
    // (exactly one of them given), of template rows still open (OldQuote "N") or ended
    // ("Y"); empty texts otherwise.
    static std::string GetBnfDescrSPResult(std::string_view Language, std::string_view TableCode,
                                           std::string_view Level, std::string_view Level2,
                                           std::string_view TempTableCode, std::string_view OldQuote,
                                           std::string& TypeDescr);
    // The report description of the one selector set (the later selector wins when
    // several are): gender, title, education, marital status, occupation, guarantee
    // option, package, underwriting answer, premium type, benefit structure, industry.
    static std::string GetRptDescrResult(std::int32_t EducLevel, std::int32_t Occ, std::int32_t PackCode,
                                         std::int32_t MaritalS, std::int32_t Title, std::string_view Language,
                                         std::string_view Gender, std::string_view UWCode, std::string_view GuarOpt,
                                         std::string_view Request, std::string_view TypeOfPremium,
                                         std::string_view BnfStructure, std::string_view IndustryCode);
    static std::string GetTaxDescrSPResult(std::string_view Language, std::string_view TaxCode);

    // The cover limits of a benefit (level "M", or "S" which includes level "A") for a
    // package and an occupation (0: none), in SARules[1] after the array is reset; the
    // student package 901 takes its own category maxima. Not found: all 0 (not cached).
    // Another level opens no statement and fails.
    static void GetSumAssuredRules(std::string_view Tablecode, std::string_view FundOpt, std::string_view Level,
                                   std::int32_t PackageCode, std::int32_t Occ, TSumAssuredRulesArray& SARules);

    // Product options. The underwriting options of a product (code, descr): "P" and
    // "A" for a product offering both ("B"); an open query without rows when the
    // package has no such product.
    static void GetUnderwritingOption(std::string_view Language, std::string_view TableCode, std::int32_t PackageCode,
                                      TQuery& QryUW);
    // Growth types (request "GrowthOpt") or the growth details of a type ("GrowthDet")
    // a product offers, on code and descr; funding options without growth also offer
    // "NON" / "NONE", and "PRE" never comes with STLS or AGLS.
    static void GetGrowthOption(std::string_view Language, std::string_view TableCode, std::string_view FundingOption,
                                std::string_view GrowthType, std::string_view request, std::int32_t PackageCode,
                                TQuery& QryGrowthOpt);
    // The growth band of a growth type in GrowthRules[1], with the compulsory percentage
    // of the funding option when growth is compulsory; cached, also when not found.
    static void GetGrowthRules(std::string_view TableCode, std::string_view GrowthType, std::string_view FundOpt,
                               std::int32_t PackCode, TGrowthRulesArray& GrowthRules);
    // The guarantee options (GCode, Descr) the product's guarantee code offers at an age;
    // the default structure decides the code itself.
    static void GetGuaranteeOption(std::string_view Language, std::string_view TableCode, std::string_view FundingOption,
                                   std::string_view DefaultStructureInd, std::string_view DBSGenerator,
                                   std::int32_t PackageCode, std::int32_t Age, TQuery& QryGuaOpt);
    // The tax statuses (TaxCode) of every main benefit of the package (Request
    // "Initial") or of one product.
    static void GetTaxCode(std::int32_t PackCode, std::string_view TableCode, std::string_view FundingOption,
                           std::string_view Request, TQuery& QryTax);
    // The maximum number of lives assured of a product and its exception code; 0 and
    // empty without a rule.
    static std::int32_t GetMaxRolePlayersRule(std::string_view TableCode, std::string_view FundOpt,
                                              std::int32_t PackCode, std::string& Excpt);

    // Funding options. The description of a funding-option code (trimmed; empty when
    // none, which is not cached).
    static std::string GetFundOptDescrSPResult(std::string_view FundOpt, std::string_view Language);
    // The funding options (Code, Descr) of a benefit in the package and country; with
    // SpecialQuote "No" only those whose age rule admits the life. Another flag or
    // language opens no statement and fails.
    static void GetFundingOption(std::string_view TableCode, std::string_view Language, std::string_view Gender,
                                 std::string_view SpecialQuote, std::int32_t PackageCode, std::int32_t AgeNB,
                                 TQuery& QryFunOpt);
    // The growth-percentage band at an age in FundOptPerc[1] (the band with the lowest
    // upper age not below it), or for STCG income benefits the band of the retirement
    // age; 0 without one. Cached, also when not found.
    static void GetFundingOptPercRules(std::string_view TableCode, std::string_view FundOpt, std::int32_t PackageCode,
                                       std::int32_t Age, std::int32_t RetirementAge, TFundPercArray& FundOptPerc);

    // Discounts. The active-life discount (a fraction) from education, marital status
    // and body-mass index; a business-package quote has no base discount.
    static double GetActiveDiscounts(double BMI, std::string_view Gender, std::int32_t EducationLevel,
                                     std::int32_t MaritalStatus, bool BusinessPackage);
    // The guaranteed rewards-programme discount of a membership status (a percentage).
    static double GetOvalisDiscount(std::string_view TableCode, std::string_view FundingOption,
                                    std::string_view OvalisStatus, std::int32_t PackageCode);
    // The largest of the event, fitness-level and activity discounts (a fraction).
    static double GetAnnualFitnessDiscount(std::int32_t EventParticipation, std::int32_t FitnessLevel,
                                           std::int32_t Movemint);
    // The permanent discount of an income-protection benefit for each age next birthday
    // from ANBStart to ANBEnd, interpolated on the income index; empty for an empty
    // range, and empty with a logged warning for an impossible one.
    static std::vector<double> GetPHIPermanentDiscounts(double IncomeIndex, std::string_view BenefitCode,
                                                        std::int32_t ANBEnd, std::int32_t ANBStart,
                                                        std::string_view FundingOption, std::int32_t PackageCode);

    // Valid benefits. The main benefits a life may take out under a package, as a
    // pick-list on code and descr (always in table, then English description order).
    static void GetBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                            std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                            std::string_view SPQuote, std::string_view PolConforming, std::string_view DefaultStructure,
                            std::string_view BSGenerator, std::int32_t Age, std::int32_t Occ, std::int32_t PackCode,
                            TQuery& QryBnft);
    // The statement of the valid main benefits with their categories, opened on the
    // caller's query (TempCode, descr, TempBnfType, TableCode, BnfType, FundOption,
    // Category, CategoryDescr); false, with the query closed, when no form applies.
    static bool OpenValidBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                                  std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                                  std::string_view SPQuote, std::string_view PolConforming,
                                  std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Age,
                                  std::int32_t Occ, std::int32_t PackCode, TQuery& Query);
    // The riders of a main benefit (TableCode, FundingOption) on the caller's query
    // (TempRiderCode, Descr, CompulsoryIndicator, TempRiderBnfType, RiderCode,
    // RiderBnfType, TaperingAge, Category, CategoryDescr); closed when no form applies.
    static void ValidRBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                               std::string_view Gender, std::string_view TableCode, std::string_view FundingOption,
                               std::string_view Tax, std::string_view Frequency, std::string_view SPQuote,
                               std::string_view PolConforming, std::string_view DFSIndicator,
                               std::string_view DBSGenerator, std::int32_t Age, std::int32_t Occ,
                               std::int32_t PackageCode, TQuery& QryValidRiderBnf);
    // The same riders as lines "RiderCode|RiderBnfType|Descr|TempRiderBnfType|
    // TempRiderCode|Category|CategoryDescr"; the list's delimiter becomes "!".
    // Cached per argument and country, also an empty list.
    static void ValidRBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                               std::string_view Gender, std::string_view TableCode, std::string_view FundingOption,
                               std::string_view Tax, std::string_view Frequency, std::string_view SPQuote,
                               std::string_view PolConforming, std::string_view DFSIndicator,
                               std::string_view DBSGenerator, std::int32_t Age, std::int32_t Occ,
                               std::int32_t PackageCode, TStringList& QryValidRiderBnf);
    // The waivers of a main benefit (or, in a special quote, every rider-level product
    // of the country) on the caller's query (TempRiderCode, Descr, TempRiderBnfType,
    // RiderCode, RiderBnfType, RiderCategory, Category, CategoryDescr); false, with the
    // query closed, when no form applies.
    static bool OpenWaivers(std::string_view Language, std::string_view TableCode, std::string_view FundingOption,
                            std::string_view Tax, std::string_view Frequency, std::string_view SPQuote,
                            std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t PackageCode,
                            TQuery& Query);
    // The same waivers as rows of the fields RiderCode, RiderBnfType, Descr,
    // TempRiderBnfType, TempRiderCode, Category, CategoryDescr. Cached per argument and
    // country, also an empty list; false, with no row, when no form applies.
    static bool OpenWaivers(std::string_view Language, std::string_view TableCode, std::string_view FundingOption,
                            std::string_view Tax, std::string_view Frequency, std::string_view SPQuote,
                            std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t PackageCode,
                            std::vector<std::array<std::string, 7>>& Waivers);

    // For the list operations: closes the caller's query, binds it to the product-model
    // connection and clears its statement.
    static void PrepareCallerQuery(TQuery& Query);

    // Declared for the product definitions but not provided: each raises Exception
    // "Not implemented: TPMStoredProcDSN.<name>" and does nothing else.
    static void GetInvestmentPortfolioCode(std::string_view Language, std::string_view TableCode,
                                           std::string_view FundingOption, std::int32_t PackageCode,
                                           TQuery& QryInvPF);
    static void GetQuoteWrapper(std::string_view Code, std::string_view Language, std::string_view Request,
                                std::string_view DefaultStructure, std::int32_t PrdCode, TQuery& QryWrapper);
    // Empties Category before raising.
    static std::string GetBnfCategory(std::string_view TableCode, std::string_view Level, std::string_view Level2,
                                      std::string_view Language, std::string& Category);
    static void GetBnfReplaceCode(std::string_view Level, TQuery& QryBnfRplc);
    static std::int32_t GetTaperAgeValue(std::string_view TableCode, std::string_view TempBnfType,
                                         std::string_view Level, std::string_view Level2);
    static void GetSumAssuredType(std::string_view Language, TQuery& QrySAType);
    static void GetLumoraTreeStructureSP(std::string_view Language, std::string_view ReqCode, TQuery& QryTreeS);
    static void GetAllNonFilteredBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                                          std::int32_t PackCode, TQuery& QryNotFilteredBnf);
    static void GetIndustriesSP(std::string_view Language, TQuery& QryInd);
    static bool PerformanceBased(std::string_view PortFolioCode);
};

}  // namespace vx
