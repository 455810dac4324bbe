#pragma once
// Shared constant tables and small shared types.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Environment number -1..2 indexes this list at number + 1.
inline constexpr std::array<std::string_view, 4> EnvironmentNames{"UNKNOWN", "PROD", "PRE", "DEV"};
// Country number -1..1 indexes this list at number + 1.
inline constexpr std::array<std::string_view, 3> CountryNames{"Unknown", "South Africa", "Namibia"};

// Document types offered for upload with an application, "code=description".
// Some entries stand twice on purpose: the upload screen shows them twice.
inline constexpr std::array<std::string_view, 56> DocumentTypeList{
    "FAISROA=Record of advice for Long-term insurance",
    "FAISCAF=Combined Advice Form",
    "FAISFNA=Financial Needs Analysis",
    "INTERLOG=ZORU interaction log",
    "FAISRPAR=FAIS Replacement Disclosure Template",
    "RPARFORM=Replacement advice record",
    "LNRREPLACE=Replacement panel document",
    "DATACAP=Data capture form",
    "TRUSTDOCS=Trust documents",
    "FAISLOI=Letter of introduction",
    "MANDATE=Client mandate",
    "CRM_DECLINE_LETTER=CRM Decline Letter",
    "CESSION=Cession",
    "FICA=FICA document",
    "PASSPORT=Passport",
    "TRUSTDOCS=Trust Letter of Authority",
    "LEGAL=Legal documentation",
    "ADD=Additional Document",
    "FAISRP=Investment Risk Profile Questionnaire",
    "FAISFFS=Fund Fact Sheet",
    "FAISLOI=Letter of introduction",
    "MANDATE=Client mandate",
    "CRM_DECLINE_LETTER=CRM Decline Letter",
    "KFD=KFD",
    "NTU=NTU letter",
    "ADMINREQ=General admin information",
    "COMPLIANCE=Compliance",
    "BROKRVALID=Broker Validation",
    "BIRTHCERT=Birth Certificate",
    "CESSION=Cession",
    "ID=Identity Document",
    "QUOTE=Quote",
    "MARCERT=Marriage certificate",
    "LNRFITNESS=Fitness document",
    "CONTINUOPT=Continuation Option Form",
    "UNDADMREQ=General Underwriting",
    "MEDICAL=Medical",
    "ECG=ECG",
    "COUNTOFFIN=Counter Offer",
    "ECGFORM=ECG Form",
    "ECGREAD=ECG Read",
    "FINANCIAL=Financials",
    "PATHTEST=Pathology Test",
    "PFT=Lung Function Test",
    "PMA=Extracts from Clinical Reports",
    "QUESTION=Questionnaire",
    "DOH=Declaration of Health",
    "XRAYREP=X-ray Report",
    "ROT=Record of Transfer",
    "BANKVALID=Bank Validations",
    "BANKDETAIL=Bank Details",
    "HEARTREP=Heart Report",
    "HALFCOST=Other office papers",
    "MEDACCOUNT=Medical Account",
    "INVOICE=Invoice",
    "REPORT=Medical Report",
};

// Relationships of a beneficiary to the policyholder, "display text=code".
inline constexpr std::array<std::string_view, 37> RelationshipList{
    "Aunt=AUNT",
    "Boyfriend=BOYFRIEND",
    "Brother=BROTHER",
    "Brother-in-law=BROTHER-IN-LAW",
    "Child=CHILD",
    "Common law husband=COMMON LAW HUSB",
    "Common law wife=COMMON LAW WIFE",
    "Company=COMPANY",
    "Cousin=COUSIN",
    "Daughter=DAUGHTER",
    "Daughter-in-law=DAUGHTER-IN-LAW",
    "Estate=ESTATE",
    "Father=FATHER",
    "Father-in-law=FATHER-IN-LAW",
    "Fiance=FIANCE",
    "Friend=FRIEND",
    "Girlfriend=GIRLFRIEND",
    "Godchild=GODCHILD",
    "Grandchild=GRANDCHILD",
    "Husband=HUSBAND",
    "Life Partner=LIFE PARTNER",
    "Mother=MOTHER",
    "Mother-in-law=MOTHER-IN-LAW",
    "Nephew=NEPHEW",
    "Niece=NIECE",
    "Other=OTHER",
    "Parent=PARENT",
    "Partner=PARTNER",
    "Sister=SISTER",
    "Sister-in-law=SISTER-IN-LAW",
    "Society=SOCIETY",
    "Son=SON",
    "Son-in-law=SON-IN-LAW",
    "Spouse=SPOUSE",
    "Step brother=STEP BROTHER",
    "Step daughter=STEP DAUGHTER",
    "Step sister=STEP SISTER",
};

struct TDocumentType {
    std::string Code;
    std::string Description;
};

// The document types in list order; entries that do not split at "=" into exactly
// two parts are skipped, duplicates are kept.
std::vector<TDocumentType> SplitDocumentTypes();
template <std::size_t N>
std::vector<TDocumentType> SplitDocumentTypes(const std::array<std::string_view, N>& list);

// TAcceptanceType is defined once, with the acceptance records
// (quotemodel/acceptance.h).

enum class TKQuoteScreenAutoNavigate { qanNone, qanPolicyInformation };

using TDoubleArray = std::vector<double>;

enum class TButtonType { tSelect, tCancel, tOK, tDone };

// Shows the hosting window's busy overlay.
using TShowLoadingScreen =
    std::function<void(const std::string& msg, bool disableAll, bool showWaitAnimation, bool showLoading)>;
// Hides the busy overlay.
using THideLoadingScreen = std::function<void()>;
// What a busy overlay shows when it is given no text.
inline constexpr const char* kLoadingPleaseWait = "Loading...please wait...";

struct TAppSettings {
    bool Debug = false;
    std::string Language = "English";
    std::string Version;
};

struct TKApplicationSettings {
    TAppSettings Settings;
};

// Splits one "a=b" entry; false unless it has exactly two parts.
bool SplitPair(std::string_view entry, std::string& left, std::string& right);

template <std::size_t N>
std::vector<TDocumentType> SplitDocumentTypes(const std::array<std::string_view, N>& list) {
    std::vector<TDocumentType> out;
    out.reserve(N);
    for (std::string_view e : list) {
        TDocumentType t;
        if (SplitPair(e, t.Code, t.Description)) out.push_back(std::move(t));
    }
    return out;
}

}  // namespace vx
