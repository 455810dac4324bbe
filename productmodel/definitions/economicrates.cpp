// Investment and economic rates of the product model: the reduction-in-yield adjustment
// and life-cycle flag of a portfolio, CPI and rand-dollar rates, the rate date and the
// special-quote margins. A missing row reads 0; a database error is not hidden as 0.
#include <optional>
#include <string>

#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/smoker.h"

namespace vx {

namespace {

TKeptValue<double> gCPIRate;

// One column of the current tariff's economic assumptions of sequence 1.
double EconomicAssumption(const char* column) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string("select a.") + column +
              " as V from fpdloarupf a, fpdrtdrupf b where a.loartedte = b.rdtrtedte and a.loaseqnce = 1 "
              "order by a.loartedte");
    q->Open();
    return pmframe::FirstFloat(*q, "V");
}

// The margins of a special quote. The tobacco answer is read as every other rule reads
// it, so an empty answer is a non-smoker here too.
double SpecialQuoteMargin(const char* column, std::string_view Gender, std::string_view SmokerStatus,
                          std::int32_t Age, double Premium) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string("select a.") + column +
              " as M from benefitmargins a where a.gender = :gender and a.age_lower < :age "
              "and :age <= a.age_upper and a.Smokerstatus = :smoker "
              "and a.monthly_premium_lower <= :premium and :premium < a.monthly_premium_higher "
              "order by a.age_lower, a.monthly_premium_lower");
    q->ParamByName("gender").SetAsString(Gender);
    q->ParamByName("age").SetAsInteger(Age);
    q->ParamByName("smoker").SetAsString(IsSmokerAnswer(SmokerStatus) ? "Y" : "N");
    q->ParamByName("premium").SetAsFloat(Premium);
    q->Open();
    return pmframe::FirstFloat(*q, "M");
}

}  // namespace

double TPMDefinitionDSNImpl::RIY_InternationalFundsBasisPoints(std::string_view PortfolioCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.ivpriyadj as Adj from fpdinvpfpf a where a.ivppfcode = :portfolio "
              "order by a.ivprtedte desc, a.ivpinvseq");
    q->ParamByName("portfolio").SetAsString(PortfolioCode);
    q->Open();
    return pmframe::FirstFloat(*q, "Adj");
}

bool TPMDefinitionDSNImpl::IsLifeCyclePhilosphy(std::string_view Portfolio) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select distinct a.ivplifseq as Seq from fpdinvpfpf a where a.ivppfcode = :portfolio "
              "order by a.ivplifseq desc");
    q->ParamByName("portfolio").SetAsString(Portfolio);
    q->Open();
    return pmframe::FirstInteger(*q, "Seq") != 0;
}

double TPMDefinitionDSNImpl::GetCPIRate() {
    if (std::optional<double> v = gCPIRate.Get()) return *v;
    const double rate = EconomicAssumption("loacpirte");
    gCPIRate.Keep(rate);
    return rate;
}

double TPMDefinitionDSNImpl::GetRandDollarRate() { return EconomicAssumption("loarnddol"); }

TDateTime TPMDefinitionDSNImpl::GetRateDate() {
    TDateTime date = 0;
    GetTariffDate(date);
    return date;
}

double TPMDefinitionDSNImpl::GetSpecialQuoteProfitMarginDefault(std::string_view Gender,
                                                                std::string_view SmokerStatus, std::int32_t Age,
                                                                double Premium) {
    return SpecialQuoteMargin("PROFIT_MARGIN", Gender, SmokerStatus, Age, Premium);
}

double TPMDefinitionDSNImpl::GetSpecialQuoteUnderwritingMarginDefault(std::string_view Gender,
                                                                      std::string_view SmokerStatus,
                                                                      std::int32_t Age, double Premium) {
    return SpecialQuoteMargin("UNDERWRITING_MARGIN", Gender, SmokerStatus, Age, Premium);
}

}  // namespace vx
