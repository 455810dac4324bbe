#pragma once
// The submission section's pages without a widget: the checks of the start-date,
// contact and additional-information pages, the last fast-track reference kept on
// this computer (CommisionRef.txt in the database folder) and the rows of the
// commission reference list. Main thread only (the rows read the quote).
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"

namespace vx::submission {

// A submitted quote (status 6 or 7) keeps its pages readable but locked.
bool IsSubmitted(int quoteStatus);

enum class TStartDateOption : unsigned char { None, ToBeAdvised, Fixed, Automatic };

// The warning that keeps the adviser on the start-date page; empty when the page may
// be left. A fixed date counts from midnight of its day, so today is already past
// unless the quote is submitted.
std::string StartDateFault(TStartDateOption option, bool dateValid, TDateTime fixedDate, TDateTime now,
                           int quoteStatus);

// The contact page's checks: the e-mail address first, the cell number only when the
// address passed. emailValid and cellValid tell which passed.
struct TContactVerdict {
    bool EmailValid = false;
    bool CellValid = false;
    std::string Warning;  // empty when both passed
    bool Passed() const { return EmailValid && CellValid; }
};
TContactVerdict CheckContact(std::string_view email, std::string_view cell);

// The funeral question is unanswered: asked, and no answer or "Yes" (item 1) without
// a detail.
bool FuneralAnswerMissing(bool asked, int answerIndex, std::string_view detail);

// CommisionRef.txt in the database folder.
std::string CommisionRefFileName();
// The file's text; empty when it is missing or unreadable.
std::string ReadCommisionRef();
// Writes the text (UTF-8, no byte-order mark); failures are ignored.
void WriteCommisionRef(const std::string& text);

// A row of the commission reference list.
struct TCommissionRefRow {
    std::string BrokerCode;
    std::string NameText;  // "<broker> (<code>) <house> (<house code>)"
    std::string HouseCode;
    std::string Reference;
};
// One row per adviser of the split, the quote's intermediary first.
std::vector<TCommissionRefRow> CommissionReferenceRows(TKDesignerQuoteDataEntity& quote);
// Stores the trimmed reference under "<code>_ZORUREF".
void StoreCommissionReference(TKDesignerQuoteDataEntity& quote, const std::string& brokerCode,
                              const std::string& reference);

// Texts of the pages.
inline constexpr const char* kNoStartDateOption = "Please select a starting date option.";
inline constexpr const char* kInvalidFixedDate = "Please select a valid date for the fixed option.";
inline constexpr const char* kFixedDateInPast = "Please check the fixed starting date, as it seems invalid.";
inline constexpr const char* kInvalidEmail = "The email address seems to be invalid. Please check that.";
inline constexpr const char* kInvalidCell = "The cell phone number seems to be invalid. Please check that.";
inline constexpr const char* kFuneralUnanswered = "Please answer the funeral benefit health quesions.";
inline constexpr const char* kSubmissionNeeded =
    "The application must be submitted before any documentation can be uploaded.";

// The hints the required-field checks show for the additional-information page.
inline constexpr const char* kFuneralQuestionHint = "Please answer the funeral benefit health question.";
inline constexpr const char* kFuneralDetailHint =
    "Please provide full details of the condition for the funeral benefit health question.";
inline constexpr const char* kFastTrackReferenceHint = "Please provide the commission or ZORU reference number.";

}  // namespace vx::submission
