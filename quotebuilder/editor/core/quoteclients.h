#pragma once
// The editor's rules about the people of the quote that need no widget: the text of the
// client-differences dialog and its results, the form a tax status asks for, and the
// tax notices.
#include <string>
#include <vector>

namespace vx::quoteeditor {

inline constexpr const char* kDifferencesInstruction = "Life detail differences";
inline constexpr const char* kDifferencesLocalCRM = "Local CRM";
inline constexpr const char* kDifferencesQuoteFile = "Quote file";
inline constexpr const char* kSeeDetails = "See details";
inline constexpr const char* kHideDetails = "Hide details";
inline constexpr int kResultLocalCRM = 100;
inline constexpr int kResultQuoteFile = 101;
inline constexpr int kResultClose = 8;
inline constexpr const char* kLoadingClients = "Loading clients...";
inline constexpr int kClientListDelayMs = 250;
inline constexpr int kNewClientLoadDelayMs = 50;
inline constexpr int kTaxNoticeDelayMs = 50;

inline constexpr const char* kTrustNotice =
    "Trust owned policies\r\n\r\nWhere a Trust is the policyholder on a policy that contains an Income Protector, "
    "Temporary Income Protector, Functional Protector, Comprehensive Functional Protector; and where no "
    "employer-employee relationship exists between that trust and the insured life, the premium will not be tax "
    "deductible for the trust and the benefit amount payable upon the submission of a successful claim will be fully "
    "taxable and will not qualify for the income tax exemption contained in either section 10(i)(gG) or (gI) of the "
    "Income Tax Act.?";
inline constexpr const char* kCompanyNotice =
    "Company and Employer owned policies\r\n\r\nShould you require the premium on this policy to be tax deductible in "
    "terms of section 11(w)(ii) (which applies in respect of employer/company-owned policies on the life of an "
    "employee/director), please do the quote using the Business Quote Package, which will allow you to make the "
    "necessary selection.  A quote completed in the Personal Quote Package will not allow you the opportunity to make "
    "the selection and result in the policy's premium not being tax deductible.";

// The dialog's content: the heading lines, one "   - " line per difference, the question.
std::string ClientDifferencesContent(const std::vector<std::string>& differences);

// The personal-details form for "N", "S" or no status; the legal-entity form otherwise.
bool TaxStatusShowsPersonalDetail(const std::string& taxStatus);

enum class TTaxNotice { None, Trust, Company };
// The notice after a tax-status change: South Africa only; a trust status, else a
// company or retirement-fund status on package 0.
TTaxNotice TaxNoticeFor(int country, const std::string& taxStatus, int packageCode);

}  // namespace vx::quoteeditor
