#pragma once
// The acceptance of each role player of a quote (an applicant who is not the life, a
// life with main benefits, a separate premium payer), as the quote's FastTrackAcceptance
// store keeps it under keys ending in the role player's suffix: its sequence number
// followed by "A", "L" or "P" ("1L", "2A", "0P"). Records are snapshots of the store
// taken by their last load; the store is the lasting copy. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

enum class TAcceptanceObjectType : std::uint8_t { cApplicant = 0, cLife = 1, cPremiumPayer = 2 };

enum class TAcceptanceType : std::uint8_t {
    acceptNotSet = 0,
    acceptSignature = 1,
    acceptRemoteSignature = 2,
    acceptingUSSD = 3,
    acceptUSSD = 4,
    acceptManualUpload = 5,
};

// Key prefixes of one role player's entries; the key is the prefix and the suffix.
namespace acceptancekeys {
inline constexpr const char* kType = "ACCEPTANCE_TYPE_";
inline constexpr const char* kETADate = "ETA_DATE_";
inline constexpr const char* kTandCDate = "TC_DATE_";
inline constexpr const char* kRPARDate = "RPAR_DATE_";
inline constexpr const char* kROADate = "ROA_DATE_";
inline constexpr const char* kSignatureDate = "LOCAL_SIG_DATE_";
inline constexpr const char* kSignature = "LOCAL_SIG_";
inline constexpr const char* kRemoteSignature = "REMOTE_SIG_";
inline constexpr const char* kRemoteLog = "REMOTE_LOG_";
inline constexpr const char* kRemoteWeb = "REMOTE_WEB_";
inline constexpr const char* kRemoteRest = "REMOTE_REST_";
inline constexpr const char* kETALog = "ETA_LOG_";
inline constexpr const char* kUSSDLog = "USSD_LOG_";
inline constexpr const char* kUploadPDF = "UPLOAD_PDF_";
// Followed by an applicant's bare sequence number, no letter.
inline constexpr const char* kBrandConsentYesDate = "BRANDCONSENTYES_DATE_";
inline constexpr const char* kBrandConsentNoDate = "BRANDCONSENTNO_DATE_";
}  // namespace acceptancekeys

// The suffix of a role player: "1" and cLife give "1L".
std::string AcceptanceKeySuffix(const std::string& seqNo, TAcceptanceObjectType type);

class TAcceptanceObjManager;

class TAcceptanceObj {
public:
    // Sequence number "0", a life, nothing accepted. The quote is not owned.
    explicit TAcceptanceObj(TKDesignerQuoteDataEntity* quote);

    // Forgets what was accepted; sequence number, kind, report and ASISA paths stay.
    void ClearAcceptanceObject();
    // Signature, remote signature and confirmed USSD count; a manual upload only while
    // its file exists.
    bool HaveAcceptance() const;
    std::string GetSequenceNumber() const;

    // "A", "L" or "P"; empty for any other value.
    static std::string GetAcceptanceObjectType(TAcceptanceObjectType type);
    // "Signature", "QR Code", "USSD", "Manual upload"; empty otherwise.
    static std::string GetAcceptanceTypeString(TAcceptanceType type);

    TAcceptanceType AcceptanceType() const { return FAcceptanceType; }
    void SetAcceptanceType(TAcceptanceType v) { FAcceptanceType = v; }
    TAcceptanceObjectType AcceptanceObjectType() const { return FAcceptanceObjectType; }
    void SetAcceptanceObjectType(TAcceptanceObjectType v) { FAcceptanceObjectType = v; }

    // The images read the store as it is now, loaded or not: the PNG bytes (empty
    // when the key is absent or not Base64) and the stored Base64 text, trimmed.
    std::string RemoteSignatureBMP() const;
    std::string RemoteSignatureBMPStr() const;
    std::string SignatureBMP() const;
    std::string SignatureBMPStr() const;

    const std::string& RemoteSignatureLog() const { return FRemoteSignatureLog; }
    void SetRemoteSignatureLog(const std::string& v) { FRemoteSignatureLog = v; }
    const std::string& RemoteSignatureWEBURL() const { return FRemoteSignatureWEBURL; }
    void SetRemoteSignatureWEBURL(const std::string& v) { FRemoteSignatureWEBURL = v; }
    const std::string& RemoteSignatureRESTUploadURL() const { return FRemoteSignatureUploadURL; }
    void SetRemoteSignatureRESTUploadURL(const std::string& v) { FRemoteSignatureUploadURL = v; }
    const std::string& UploadedPDFFilename() const { return FUploadedPDFFilename; }
    void SetUploadedPDFFilename(const std::string& v) { FUploadedPDFFilename = v; }
    TDateTime ETADateAccept() const { return FETADateAccept; }
    void SetETADateAccept(TDateTime v) { FETADateAccept = v; }
    TDateTime TandCAcceptDate() const { return FTandCAcceptDate; }
    void SetTandCAcceptDate(TDateTime v) { FTandCAcceptDate = v; }
    TDateTime RPARAcceptDate() const { return FRPARAcceptDate; }
    void SetRPARAcceptDate(TDateTime v) { FRPARAcceptDate = v; }
    TDateTime ROAAcceptDate() const { return FROAAcceptDate; }
    void SetROAAcceptDate(TDateTime v) { FROAAcceptDate = v; }
    TDateTime BrandConsentYesDate() const { return FBrandConsentYesDate; }
    void SetBrandConsentYesDate(TDateTime v) { FBrandConsentYesDate = v; }
    TDateTime BrandConsentNoDate() const { return FBrandConsentNoDate; }
    void SetBrandConsentNoDate(TDateTime v) { FBrandConsentNoDate = v; }
    TDateTime SignatureDate() const { return FSignatureDate; }
    void SetSignatureDate(TDateTime v) { FSignatureDate = v; }
    const std::string& ETALog() const { return FETALog; }
    void SetETALog(const std::string& v) { FETALog = v; }
    const std::string& USSDLog() const { return FUSSDLog; }
    void SetUSSDLog(const std::string& v) { FUSSDLog = v; }
    const std::string& QuoteAcceptedPDF() const { return FQuoteAcceptedPDF; }
    void SetQuoteAcceptedPDF(const std::string& v) { FQuoteAcceptedPDF = v; }
    const std::string& ASISAPDF() const { return FASISAPDF; }
    void SetASISAPDF(const std::string& v) { FASISAPDF = v; }
    const std::string& ReportPDFName() const { return FReportPDFName; }

private:
    friend class TAcceptanceObjManager;
    std::string StoreValue(const char* prefix) const;

    TKDesignerQuoteDataEntity* FQuote;
    TAcceptanceObjectType FAcceptanceObjectType = TAcceptanceObjectType::cLife;
    std::string FSeqNumber = "0";
    TAcceptanceType FAcceptanceType = TAcceptanceType::acceptNotSet;
    std::string FReportPDFName;
    TDateTime FSignatureDate = 0;
    TDateTime FETADateAccept = 0, FTandCAcceptDate = 0, FRPARAcceptDate = 0, FROAAcceptDate = 0,
              FBrandConsentYesDate = 0, FBrandConsentNoDate = 0;
    std::string FRemoteSignatureLog, FRemoteSignatureWEBURL, FRemoteSignatureUploadURL, FETALog, FUSSDLog,
        FUploadedPDFFilename;
    std::string FQuoteAcceptedPDF, FASISAPDF;
};

class TAcceptanceObjManager {
public:
    explicit TAcceptanceObjManager(TKDesignerQuoteDataEntity* quote);
    ~TAcceptanceObjManager();
    TAcceptanceObjManager(const TAcceptanceObjManager&) = delete;
    TAcceptanceObjManager& operator=(const TAcceptanceObjManager&) = delete;

    void Clear();
    // The one record of (seqNo, type), made on first request; the manager owns it.
    TAcceptanceObj* GetAcceptanceObject(const std::string& seqNo, TAcceptanceObjectType type);
    // Loads the record from the store; with no quote or an empty store nothing is made
    // or changed.
    void PopulateAcceptanceObjectFromDataEntity(const std::string& seqNo, TAcceptanceObjectType type);
    // The loaded record of the policyholder (the first life when it is the main
    // applicant, else the first applicant), made in and owned by om; nullptr without
    // an applicant. Positions of the quote are kept.
    TAcceptanceObj* GetApplicantAcceptanceObject(TAcceptanceObjManager& om);
    TAcceptanceObj* GetApplicantAcceptanceObject() { return GetApplicantAcceptanceObject(*this); }

    // Every role player who has to accept has done so. Positions of the quote are kept.
    static bool IsAllAccepted(TKDesignerQuoteDataEntity& quote);
    static bool HasRolePlayerAccepted(TKDesignerQuoteDataEntity& quote, const std::string& seqNo,
                                      TAcceptanceObjectType type);

    int Count() const { return static_cast<int>(AcceptanceObjectsArray.size()); }

private:
    // The applicant whose marketing consent belongs to a role player: an applicant
    // itself, a life only when it is the main applicant; empty for anyone else.
    std::string ConsentApplicantSeqNo(const std::string& seqNo, TAcceptanceObjectType type);

    TKDesignerQuoteDataEntity* FQuote;
    std::vector<std::unique_ptr<TAcceptanceObj>> AcceptanceObjectsArray;
};

}  // namespace vx
