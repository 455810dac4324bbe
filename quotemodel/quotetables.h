#pragma once
// The fixed layout of a quote: its twelve tables and eleven application stores.
#include <array>
#include <cstddef>
#include <string_view>

namespace vx {

// The twelve tables, in the order the model creates them.
enum class TQuoteTable : unsigned char {
    Applicants,
    LifeRole,
    AppLifeRole,
    LifeAssureds,
    Benefits,
    RiderBenefits,
    LinkedBenefits,
    BenefitQXValues,
    RiderQXValues,
    LMRQuote,
    Quote,
    DOC,
};
inline constexpr std::size_t kQuoteTableCount = 12;

// A column the model adds to a table copied from the application database when
// the database's table lacks it.
struct TQuoteExtraColumn {
    std::string_view Name;
    bool IsText;  // text of Size characters, else an integer
    int Size;
};

struct TQuoteTableSpec {
    TQuoteTable Table;
    std::string_view Member;     // member of the model
    std::string_view NodeName;   // node name of the table entity
    std::string_view TableName;  // memory-table name, the key in Datasets
    std::string_view SourceTable;  // table of application.s3db giving the columns
    // Its after-row-change event is bound while the model is initialised.
    bool Cascading;
    std::array<TQuoteExtraColumn, 2> Extra;
    std::size_t ExtraCount;
};

inline constexpr std::array<TQuoteTableSpec, kQuoteTableCount> kQuoteTables{{
    {TQuoteTable::Applicants, "Applicants", "applicants", "Applicants", "QUOTE_CLIENT", false, {}, 0},
    {TQuoteTable::LifeRole, "LifeRole", "quote_client_life_role", "LifeRole", "QUOTE_CLIENT_ROLE", true, {}, 0},
    {TQuoteTable::AppLifeRole, "QuoteClientApplicantRole", "quote_client_applicant_role", "AppLifeRole",
     "QUOTE_CLIENT_ROLE", true, {}, 0},
    {TQuoteTable::LifeAssureds, "LifeAssureds", "life_assureds", "LifeAssureds", "QUOTE_CLIENT", true, {}, 0},
    {TQuoteTable::Benefits, "Benefits", "benefits", "Benefits", "LMR_BENEFIT", true,
     {{{"BENEFIT_EXTRA_DESC", true, 64}, {}}}, 1},
    {TQuoteTable::RiderBenefits, "RiderBenefits", "rider_benefits", "RiderBenefits", "LMR_RIDER_BENEFIT", true,
     {{{"RIDER_BENEFIT_EXTRA_DESC", true, 64}, {"BENEFIT_NO", false, 0}}}, 2},
    {TQuoteTable::LinkedBenefits, "LinkedBenefits", "linked_benefits", "LinkedBenefits", "LMR_LINKED_BENEFIT", true,
     {}, 0},
    {TQuoteTable::BenefitQXValues, "BenefitQXValues", "benefit_qxvalues", "BenefitQXValues",
     "LMR_BENEFIT_QXVALUES", true, {}, 0},
    {TQuoteTable::RiderQXValues, "RiderQXValues", "rider_qxvalues", "RiderQXValues", "LMR_RIDER_QXVALUES", true,
     {}, 0},
    {TQuoteTable::LMRQuote, "LMRQuote", "lmr_quote", "LMRQuote", "LMR_QUOTE", false, {}, 0},
    {TQuoteTable::Quote, "Quote", "quote", "Quote", "QUOTE", false, {}, 0},
    {TQuoteTable::DOC, "DOC", "doc", "DOC", "DOC", false, {{{"PREVIEW_LANGUAGE", true, 1}, {}}}, 1},
}};

constexpr const TQuoteTableSpec& QuoteTableSpec(TQuoteTable t) {
    return kQuoteTables[static_cast<std::size_t>(t)];
}
constexpr std::string_view QuoteTableName(TQuoteTable t) { return QuoteTableSpec(t).TableName; }

// The tables a property write may give their first row: they hold one row each.
constexpr bool IsSingleRowQuoteTable(TQuoteTable t) {
    return t == TQuoteTable::LMRQuote || t == TQuoteTable::Quote || t == TQuoteTable::DOC;
}

// The eleven application stores, in the order the model creates them, with the
// section of the quote file that holds each.
enum class TQuoteStore : unsigned char {
    PremiumPayerDetails,
    Beneficiaries,
    RPAR2_RecommendationReasons,
    RPAR2_ReplacementReasons,
    FastTrackInterActive,
    FastTrackIndividualQuestions,
    FastTrackMedicalQuestions,
    FastTrackAcceptance,
    FastTrackNurseBooking,
    FullApplication,
    CommisionSplit,
};
inline constexpr std::size_t kQuoteStoreCount = 11;

struct TQuoteStoreSpec {
    TQuoteStore Store;
    std::string_view Member;
    std::string_view FileSection;
};

inline constexpr std::array<TQuoteStoreSpec, kQuoteStoreCount> kQuoteStores{{
    {TQuoteStore::PremiumPayerDetails, "PremiumPayerDetails", "PREMIUM_PAYER"},
    {TQuoteStore::Beneficiaries, "Beneficiaries", "BENEFICIARIES"},
    {TQuoteStore::RPAR2_RecommendationReasons, "RPAR2_RecommendationReasons", "RPAR2_RECOMMENDATIONREASONS"},
    {TQuoteStore::RPAR2_ReplacementReasons, "RPAR2_ReplacementReasons", "RPAR2_REPLACEMENTREASONS"},
    {TQuoteStore::FastTrackInterActive, "FastTrackInterActive", "FASTRACT_INTERACTIVE"},
    {TQuoteStore::FastTrackIndividualQuestions, "FastTrackIndividualQuestions", "FASTRACT_INDIVIDUAL"},
    {TQuoteStore::FastTrackMedicalQuestions, "FastTrackMedicalQuestions", "FASTRACT_MEDICAL"},
    {TQuoteStore::FastTrackAcceptance, "FastTrackAcceptance", "FASTRACT_ACCEPTANCE"},
    {TQuoteStore::FastTrackNurseBooking, "FastTrackNurseBooking", "FASTRACT_NURSEBOOKING"},
    {TQuoteStore::FullApplication, "FullApplication", "FULL_APPLICATION"},
    {TQuoteStore::CommisionSplit, "CommisionSplit", "COMMSPLIT"},
}};

}  // namespace vx
