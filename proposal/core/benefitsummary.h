#pragma once
// The benefit and premium summary of a priced quote: a flat table of finished display
// texts, one block per benefit led by a header for each insured life, with its
// dependants, waiting-period, payment-term and tapering lines, free covers, riders and
// the totals and longevity lines the riders bring.
#include <memory>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/dbengine.h"
#include "proposal/core/languagetranslator.h"
#include "proposal/core/summarytexts.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;

class TKBenefitAndPremiumSummaryTable {
public:
    // Fields of the rows: BENEFIT_DESCRIPTION, INSURED_AMOUNT, BENEFIT_TERM,
    // FUNDING_OPTION, VOLUNTARY_GROWTH, GUARANTEE_TERM, MONTHLY_PREMIUM (texts) and
    // BOLD, SHOW_ARROW, TAB_ONCE, TAB_TWICE, TAPERING (flags, null where a row sets none).
    TKBenefitAndPremiumSummaryTable(TKDesignerQuoteDataEntity& Quote, const std::string& Language);
    ~TKBenefitAndPremiumSummaryTable();
    TKBenefitAndPremiumSummaryTable(const TKBenefitAndPremiumSummaryTable&) = delete;
    TKBenefitAndPremiumSummaryTable& operator=(const TKBenefitAndPremiumSummaryTable&) = delete;

    // Builds every row, the illustrative values first when the list given is empty.
    // Called on the main thread; the quote's current rows are put back.
    void PopulateBenefitAndPremiumSummaryTable();

    TMemTable& BenefitAndPremiumTable() { return *FFDBenefitAndPremiumTable; }
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* Quote) { FQuote = Quote; }
    TAnyDBTable* CachedIllustrativeValuesList() const { return FMainIllustrativeValuesList; }
    void SetCachedIllustrativeValuesList(TAnyDBTable* List) { FMainIllustrativeValuesList = List; }

    // The longevity critical-illness total over the illustrated (duration, sum assured)
    // pairs of a benefit for a life of the given age next birthday.
    static double LongevityCriticalIllnessTotal(const std::vector<std::pair<std::int64_t, double>>& Years,
                                                std::int32_t AgeNextBirthday);
    // The longevity disability total of an amount for a life of the given age.
    static double LongevityDisabilityTotal(double Amount, std::int32_t AgeNextBirthday);
    // The children's free critical-illness cover of an amount.
    static double FreeChildCriticalIllnessCover(double Amount, bool LivingOrHomeLoan);

    // The two longevity totals of the current benefit (also kept in the fields).
    double CalcLongevityCriticalIllnessTotal(const std::string& Code, const std::string& BenefitSeqNo);
    double CalcLongevityDisabilityTotal();

private:
    struct TRow {
        std::string Description, Amount, Term, Funding, Growth, Guarantee, Premium;
        bool Bold = false, ShowArrow = false, TabOnce = false, TabTwice = false, Tapering = false;
    };
    void DefineFields();
    void BuildSortList();
    void AddRow(const TRow& Row);
    void AddBenefitRows();
    void AddLifeHeaderRow();
    void AddFuneralDependantRows();
    void AddWaitingPeriodRow();
    void AddFreeCoverRows(const std::string& Code, const std::string& Level);
    void AddRiderRows();
    void AddIncomeEnhancerTotalRows();
    void AddLinkedDisabilityRows(const std::string& Code);
    void AddLongevityTotalRows(const std::string& Code);
    void AddLongevityEnhancerRows(const std::string& Code);
    // The monthly premium T of the longevity total, for the benefit's or the current
    // rider's premium as the base.
    std::string LongevityTotalPremium(const std::string& Code, bool RiderBase);
    std::string Translate(std::string_view Key) const { return texts_->Translate(Key); }

    std::unique_ptr<TPMValuesDSNImpl> ValuesDSN;
    TKDesignerQuoteDataEntity* FQuote;
    TMemTableHandle FFDBenefitAndPremiumTable;
    std::vector<summary::TBenefitOrderEntry> FSortBenefits;
    TAnyDBTable* FMainIllustrativeValuesList = nullptr;
    std::unique_ptr<TAnyDBTable> FBoosterList;
    std::unique_ptr<TAnyDBTable> FWaitingListDAO;
    double FTotalCoverLongevityCriticalIllness = 0;
    double FTotalCoverLongevityDisability = 0;
    std::string FLanguage;
    std::string FPreviousLifeCodes;
    std::unique_ptr<TKLanguageTranslator> FLanguageTranslator;
    std::unique_ptr<summary::TSummaryTexts> texts_;
};

}  // namespace vx
