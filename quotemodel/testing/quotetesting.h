#pragma once
// Test support for programs that work on a quote: service doubles that do what the
// services of the product definitions and the quote files promise, an environment
// with the application database of the build, and a builder of quotes with a given
// number of lives, benefits per life and riders per benefit.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/dbengine.h"
#include "platform/datetime.h"
#include "testsupport/testsupport.h"
#include "platform/value.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/services.h"

namespace vx::testing {

// Product definitions: a fixed tariff and rate date, insurable-interest codes from a
// map, and the code-list rules as the product definitions state them, over values a
// test can set.
class TFakeProductDefinitions : public IProductDefinitions {
public:
    TDateTime TariffDate = EncodeDate(2021, 9, 1);
    std::map<std::string, std::string> InsurableInterestCodes{{"0", "OWN"}, {"1", "OP01"}};
    int TariffDateCalls = 0;
    std::map<int, std::string> TitleAbbreviations{{1, "Mr"}, {2, "Mrs"}};
    std::set<int> ProfessionalOccupations;
    double CommissionUpfrontDefault = 40;
    // Fee percentages of the fee table: the money source for "RFTS", "MAW" for "RFTA"/"IMVS".
    std::map<std::string, double> FeePercentages{{"COMRSP1", 3.5}, {"MAW", 4.25}};
    double UnderwritingVarnel = 85;
    double ProfitVarnel = 90;
    std::set<int> OptionPolicySubcodes{18};
    int OptionPolicyCalls = 0;
    std::map<std::string, double> SpecialOfferMinimums;
    // The longevity lists of the exception rules that IsLongevityRider unites.
    std::set<std::string> LongevityRiders{"CACL", "CAEL", "TAOL", "FAAL", "IPLL"};

    TDateTime GetTariffDate() override {
        ++TariffDateCalls;
        return TariffDate;
    }
    TDateTime GetRateDate() override { return TariffDate; }
    std::string GetInsurableInterestCode(const std::string& insurableSubcode) override;
    std::string GetTitleAbrDescr(std::int32_t title, const std::string& language) override;
    bool GetProfessionalIndicator(std::int32_t occupation) override { return ProfessionalOccupations.count(occupation) > 0; }
    double GetCommissionUpfrontDefaultPercentage() override { return CommissionUpfrontDefault; }
    double BenefitCommissionMaximum(const std::string& tableCode, const std::string& moneySource) override;
    double BenefitCommissionUpfront(const std::string& tableCode, double commission) override;
    double GetUnderwritingVarnel(const std::string&, const std::string&, const std::string&) override {
        return UnderwritingVarnel;
    }
    double GetProfitVarnel(const std::string&, const std::string&, const std::string&) override { return ProfitVarnel; }
    bool isRecurringRetiremntAnnuityBenefit(const std::string& code) override { return code == "RFTA"; }
    bool IsSingleRetirementAnnuityBenefit(const std::string& code) override { return code == "RFTS"; }
    bool IsInvestmentBenefit(const std::string& code) override { return code == "IMVS"; }
    bool IsLongevityRider(const std::string& code) override { return LongevityRiders.count(code) > 0; }
    bool IsCriticalIllnessBenefit(const std::string& code) override;
    bool IsCriticalIllnessRiderBenefit(const std::string& code) override;
    bool IsOptionPolicy(std::int32_t subcode) override {
        ++OptionPolicyCalls;
        return OptionPolicySubcodes.count(subcode) > 0;
    }
    double GetSPOMinPremForLargeOrMegaCase(const std::string& type) override;
};

// Exception rules: the code lists as the product rules state them.
class TFakeExceptionRules : public IExceptionRules {
public:
    std::set<std::string> IncomeProtectorRiders{"IPLL"};
    bool IsLongevityCriticalIllnessRider(const std::string& code) override;
    bool IsLongevityDisabilityRider(const std::string& code) override;
    bool IsLongevityIncomeProtectorRider(const std::string& code) override {
        return IncomeProtectorRiders.count(code) > 0;
    }
};

// Validation rules: disability table codes of the sample product line.
class TFakeValidationRules : public IValidationRules {
public:
    std::set<std::string> DisabilityCodes{"BALO", "BMFS"};
    bool IsDisabilityBenefit(const std::string& code) override {
        return code.size() == 4 && code[0] == 'B' && DisabilityCodes.count(code) > 0;
    }
};

// General rules: the inception date of a new quote is the first day of the month
// after Today, not earlier than 1 January 2009.
class TFakeGeneralRules : public IGeneralRules {
public:
    TDateTime Today = 0;  // 0: the current date
    TDateTime SetInceptionDate() override;
};

// Quote files: IsQuoteINIFormat reads [METADATA] INITYPE of the file as an INI
// document (a missing file is none); LoadQuoteINIFormat fills every application
// store from its section, IsFastTrack from [FASTTRACK] ISFASTTRACK, and then hands
// the file to TableLoader, which fills the tables in whatever way a test likes.
class TFakeQuoteFileStore : public IQuoteFileStore {
public:
    std::function<void(const std::string& fileName, TKDesignerQuoteDataEntity& quote)> TableLoader;
    int IsQuoteCalls = 0;
    int Loads = 0;

    bool IsQuoteINIFormat(const std::string& fileName) override;
    void LoadQuoteINIFormat(const std::string& fileName, TKDesignerQuoteDataEntity& quote) override;
};

// A temporary data root (VEXTOR_DATA_ROOT, HOME), the folders of the program, the
// application database of the build registered as "application.s3db", the log on
// (plain text), and the doubles above installed. One per test.
class TQuoteTestEnvironment {
public:
    // appDatabase: the file to register; empty takes $VX_SHIPPED_DIR/application.s3db.
    explicit TQuoteTestEnvironment(const std::string& appDatabase = {});
    ~TQuoteTestEnvironment();
    TQuoteTestEnvironment(const TQuoteTestEnvironment&) = delete;
    TQuoteTestEnvironment& operator=(const TQuoteTestEnvironment&) = delete;

    TTempDir& Dir() { return dir_; }
    // The application database of the build.
    static std::string ShippedApplicationDatabase();
    // Today's log text so far.
    std::string LogText() const;

    TFakeProductDefinitions ProductDefinitions;
    TFakeGeneralRules GeneralRules;
    TFakeQuoteFileStore QuoteFileStore;
    TFakeExceptionRules ExceptionRules;
    TFakeValidationRules ValidationRules;

private:
    TTempDir dir_;
    std::unique_ptr<TDBEngine> engine_;
    std::unique_ptr<TScopedQuoteModelServices> services_;
};

// What a built quote holds. Lives are numbered 1..Lives; the applicant gets the
// next number. Benefits are numbered over the quote (life 1 holds 1..B, life 2
// B+1..2B, ...); riders are numbered 1..R under each benefit, so that their
// number and the benefit's number together name a rider.
struct TQuoteFixtureSpec {
    int Lives = 3;
    int BenefitsPerLife = 4;
    int RidersPerBenefit = 4;
    bool Applicant = true;
    int QxPerBenefit = 0;       // benefit qx rows per benefit
    int QxPerRider = 0;         // rider qx rows per rider
    int LinksPerBenefit = 0;    // linked-benefit rows per benefit, naming the next life
};

// Adds the rows to a quote that InitializeDAO made (as a new quote); the cascade
// does not run while the rows go in, and at the end the first life role is made
// current, which runs it.
void BuildQuoteFixture(TKDesignerQuoteDataEntity& quote, const TQuoteFixtureSpec& spec = {});

// Appends one row to a table of the quote with the given column values; no cascade
// runs for it and the table stays on the row it was on (the new row when it was empty).
void AppendQuoteRow(TKDesignerQuoteDataEntity& quote, TQuoteTable table,
                    const std::vector<std::pair<std::string, TValue>>& values);

// The numbers (seq_no) of the visible rows of a table, joined by ",".
std::string VisibleNumbers(TKDesignerQuoteDataEntity& quote, TQuoteTable table, const std::string& column = "SEQ_NO");

}  // namespace vx::testing
