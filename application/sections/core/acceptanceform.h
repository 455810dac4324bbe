#pragma once
// The acceptance section's rules without a window: which consents a role player is
// asked, the order the consent checks speak in, the role player's record read from and
// written to the quote's FastTrackAcceptance store, the percentages with their message
// lines, the signing id and addresses of a remote signature, the signature download,
// the USSD request and its verification. Main thread only, except the three service
// calls, which read nothing of the quote.
#include <optional>
#include <string>
#include <string_view>

#include "platform/stringlist.h"
#include "quotemodel/acceptance.h"
#include "quotemodel/quotedataentity.h"

namespace vx::acceptance {

// ---- consents ----

struct TConsents {
    bool BrandConsent = false;  // the direct-marketing question
    bool RPAR = false;          // the replacement advice record box
    bool ROA = false;           // the record of advice box
};
// South Africa only: brand consent for an applicant and for a life that is the main
// applicant; RPAR for a life that section 4D marked as replacing; ROA for a life that
// is the main applicant and has a record of advice. Positions of the quote are kept.
TConsents ConsentsFor(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TAcceptanceObjectType type,
                      int country);

struct TConsentState {
    bool ETA = false;
    bool BrandShown = false, BrandChosen = false;
    bool Terms = false;
    bool RPARShown = false, RPAR = false;
    bool ROAShown = false, ROA = false;
};
// The message of the first consent missing, in the order the adviser is told; empty
// when a method may be chosen.
std::string MissingConsentMessage(const TConsentState& s);

// ---- the store ----

// The record of the role player read from the store (the manager's own record, cleared
// first); brand-consent dates only when the question applies.
TAcceptanceObj* LoadRecord(TAcceptanceObjManager& manager, const std::string& seqNo, TAcceptanceObjectType type,
                           bool hasBrandConsent);
// The images as they are shown: PNG bytes, empty when none is shown.
struct TShownImages {
    std::string RemoteSignaturePNG;
    std::string SignaturePNG;
};
// Writes every key of the record; an empty value removes its key. The brand-consent
// dates go under the quote's current applicant, only when the question applies.
void SaveRecord(TKDesignerQuoteDataEntity& quote, const TAcceptanceObj& record, bool hasBrandConsent,
                const TShownImages& images);
// A date as the store keeps it: floating-point text in the program's format, "0" for none.
std::string StoredDateText(TDateTime value);

// ---- percentages ----

inline constexpr const char* kNotAccepted = "Roleplayer has not accepted quotation.";
// 100 when the stored record has accepted, else 0 and the message line added. The
// manager's record is reloaded from the store, dropping what was not saved.
float RolePlayerPercentage(TAcceptanceObjManager& manager, const std::string& seqNo, TAcceptanceObjectType type,
                           TStringList* errMsg);
// The average over the role players who must accept, each with its description line,
// its message line when not accepted and an empty line; the list is cleared first. No
// role player to count gives no number (NaN), never complete. Positions are kept.
float SectionPercentage(TKDesignerQuoteDataEntity& quote, TAcceptanceObjManager& manager, TStringList* errMsg);

// ---- remote signature ----

// At least 128 random bits from OpenSSL's generator, written as decimal digits (39).
std::string MakeSigningId();
// The setting with the query parameter "guid" added, first or further; the id encoded.
std::string SigningAddress(const std::string& setting, const std::string& signingId);

inline constexpr const char* kRedacted = "*** Deleted for security reasons ***";
struct TSignatureDownload {
    bool Ok = false;
    std::string ErrMsg;
    std::string Log;    // the flattened reply, "data" redacted
    std::string Bytes;  // the decoded image; empty when the reply held none
};
// GETs the address with basic authentication. A failed call, a reply without "data"
// (error text empty) and "data" that is not Base64 are failures; never the bitmap of
// an earlier download. Runs on a worker: it reads nothing of the quote.
TSignatureDownload ESignatureDownload(const std::string& url, const std::string& userName,
                                      const std::string& password);
inline constexpr const char* kUndecodableSignature = "The downloaded signature could not be read.";

// ---- USSD ----

struct TUSSDParty {
    std::string ID, FirstName, Surname, CellNumber, EMail;
};
// The role player's details as the request sends them. Positions are kept.
TUSSDParty USSDPartyFromQuote(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TAcceptanceObjectType type);

enum class TUSSDStage : unsigned char { Requested, CreateFailed, SearchFailed };
struct TUSSDRequestResult {
    TUSSDStage Stage = TUSSDStage::SearchFailed;
    std::string ErrMsg;
    std::optional<std::string> ETALog;  // the compliance text kept, when one was
};
// The ETA made sure of (deleted first when deleteETA), then the acceptance request.
// Runs on a worker.
TUSSDRequestResult RequestUSSD(const TUSSDParty& party, const std::string& referenceNo,
                               const std::string& policyNumber, const std::string& userName,
                               const std::string& password, bool deleteETA);
// The RICA text when the error says the number is not the identity number's; empty
// otherwise.
std::string RicaMessage(const std::string& errMsg, const std::string& cellNumber, const std::string& id);

struct TUSSDStatus {
    bool Ok = false;
    std::string Status = "UNKNOWN";
    std::string Log;
    std::string ErrMsg;
};
TUSSDStatus VerifyUSSDStatus(const std::string& referenceNo, const std::string& userName,
                             const std::string& password);

}  // namespace vx::acceptance
