/*
 * Reads the text entries of a quote's acceptance store into records and decides from them whether
 * one role player, or everyone concerned, has accepted. A load builds the key suffix, parses the
 * type entry first and reads dates, logs and addresses only when a type is set; nothing here
 * writes to the store. The manager owns the records and hands out plain pointers. Checks that walk
 * the quote's live tables move their current rows and rely on scope guards to put them back.
 */
#include "quotemodel/acceptance.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

namespace keys = acceptancekeys;

TStringList* AcceptanceStore(TKDesignerQuoteDataEntity* quote) {
    return quote ? quote->Store(TQuoteStore::FastTrackAcceptance) : nullptr;
}

// Decimal text, its low byte taken as the kind; anything else is "not set".
TAcceptanceType ParseAcceptanceType(const std::string& text) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars takes a minus but no plus sign, so a leading plus is skipped by hand: "+4" is
    // read as 4.
    if (b != e && *b == '+') ++b;
    const auto [end, ec] = std::from_chars(b, e, v);
    // The whole text must be one number: "4x" stops before the end, a lone "+" leaves nothing to
    // read, and a number too large for long long sets ec.
    if (ec != std::errc() || end != e || b == e) return TAcceptanceType::acceptNotSet;
    // 261 (256 + 5) reads as acceptManualUpload and 256 as acceptNotSet. A byte without an
    // enumerator, such as 9, is kept and HaveAcceptance answers false for it.
    return static_cast<TAcceptanceType>(static_cast<std::uint8_t>(v & 0xFF));
}

TDateTime StoredDate(const TStringList& store, const std::string& key) {
    return StrToFloatTolerant(store.Values(key), 0);
}

// The applicant table's row, put back when the walk ends.
class TApplicantRowGuard {
public:
    explicit TApplicantRowGuard(TKDesignerQuoteDataEntity& q) : q_(q) {
        if (auto* t = q_.Table(TQuoteTable::Applicants)) mark_ = t->GetBookmark();
    }
    ~TApplicantRowGuard() {
        if (auto* t = q_.Table(TQuoteTable::Applicants); t && !mark_.empty()) t->GotoBookmark(mark_);
    }
    TApplicantRowGuard(const TApplicantRowGuard&) = delete;
    TApplicantRowGuard& operator=(const TApplicantRowGuard&) = delete;

private:
    TKDesignerQuoteDataEntity& q_;
    TBookmark mark_;
};

}  // namespace

std::string AcceptanceKeySuffix(const std::string& seqNo, TAcceptanceObjectType type) {
    return seqNo + TAcceptanceObj::GetAcceptanceObjectType(type);
}

// ---------------------------------------------------------------------------------
// One record

TAcceptanceObj::TAcceptanceObj(TKDesignerQuoteDataEntity* quote) : FQuote(quote) { ClearAcceptanceObject(); }

// Runs on construction and before each load. Whatever a load fills has to be reset here, or a
// reload that stops at an unset type would keep old values.
void TAcceptanceObj::ClearAcceptanceObject() {
    FAcceptanceType = TAcceptanceType::acceptNotSet;
    FSignatureDate = 0;
    FETADateAccept = FTandCAcceptDate = FRPARAcceptDate = FROAAcceptDate = 0;
    FBrandConsentYesDate = FBrandConsentNoDate = 0;
    FUploadedPDFFilename.clear();
    FRemoteSignatureLog.clear();
    FRemoteSignatureWEBURL.clear();
    FRemoteSignatureUploadURL.clear();
    FETALog.clear();
    FUSSDLog.clear();
    FQuoteAcceptedPDF.clear();
}

bool TAcceptanceObj::HaveAcceptance() const {
    switch (FAcceptanceType) {
        case TAcceptanceType::acceptSignature:
        case TAcceptanceType::acceptRemoteSignature:
        case TAcceptanceType::acceptUSSD:
            return true;
        case TAcceptanceType::acceptManualUpload: {
            if (FUploadedPDFFilename.empty()) return false;
            std::error_code ec;
            // The error_code overload gives false instead of throwing when the path cannot be
            // examined.
            return std::filesystem::is_regular_file(FUploadedPDFFilename, ec);
        }
        default:
            return false;
    }
}

std::string TAcceptanceObj::GetSequenceNumber() const { return AcceptanceKeySuffix(FSeqNumber, FAcceptanceObjectType); }

std::string TAcceptanceObj::GetAcceptanceObjectType(TAcceptanceObjectType type) {
    switch (type) {
        case TAcceptanceObjectType::cApplicant: return "A";
        case TAcceptanceObjectType::cLife: return "L";
        case TAcceptanceObjectType::cPremiumPayer: return "P";
    }
    return {};
}

std::string TAcceptanceObj::GetAcceptanceTypeString(TAcceptanceType type) {
    switch (type) {
        case TAcceptanceType::acceptSignature: return "Signature";
        case TAcceptanceType::acceptRemoteSignature: return "QR Code";
        case TAcceptanceType::acceptUSSD: return "USSD";
        case TAcceptanceType::acceptManualUpload: return "Manual upload";
        default: return {};
    }
}

// Builds the key from the record's present number and kind at each call, so the image getters
// below can return a newer signature than the loaded fields describe.
std::string TAcceptanceObj::StoreValue(const char* prefix) const {
    const TStringList* store = AcceptanceStore(FQuote);
    return store ? store->Values(prefix + GetSequenceNumber()) : std::string();
}

std::string TAcceptanceObj::RemoteSignatureBMP() const { return Base64ToString(RemoteSignatureBMPStr()); }
std::string TAcceptanceObj::RemoteSignatureBMPStr() const { return Trim(StoreValue(keys::kRemoteSignature)); }
std::string TAcceptanceObj::SignatureBMP() const { return Base64ToString(SignatureBMPStr()); }
std::string TAcceptanceObj::SignatureBMPStr() const { return Trim(StoreValue(keys::kSignature)); }

// ---------------------------------------------------------------------------------
// The records of a quote

TAcceptanceObjManager::TAcceptanceObjManager(TKDesignerQuoteDataEntity* quote) : FQuote(quote) {}

TAcceptanceObjManager::~TAcceptanceObjManager() { Clear(); }

void TAcceptanceObjManager::Clear() {
    for (auto& record : AcceptanceObjectsArray) record->ClearAcceptanceObject();
    AcceptanceObjectsArray.clear();
}

// The same number under another kind is a separate record. The pointer survives later additions,
// since the vector moves only the unique_ptrs, and ends with Clear or the manager.
TAcceptanceObj* TAcceptanceObjManager::GetAcceptanceObject(const std::string& seqNo, TAcceptanceObjectType type) {
    for (auto& record : AcceptanceObjectsArray)
        if (record->FSeqNumber == seqNo && record->FAcceptanceObjectType == type) return record.get();
    auto record = std::make_unique<TAcceptanceObj>(FQuote);
    record->FSeqNumber = seqNo;
    record->FAcceptanceObjectType = type;
    AcceptanceObjectsArray.push_back(std::move(record));
    return AcceptanceObjectsArray.back().get();
}

// FQuote must not be null: the load comes here only after finding a store, which takes a quote. A
// life is compared with the main applicant on its own row, hence the guards.
std::string TAcceptanceObjManager::ConsentApplicantSeqNo(const std::string& seqNo, TAcceptanceObjectType type) {
    if (type == TAcceptanceObjectType::cApplicant) return seqNo;
    if (type != TAcceptanceObjectType::cLife || !FQuote->Table(TQuoteTable::LifeAssureds) ||
        !FQuote->Table(TQuoteTable::Applicants))
        return {};
    // The applicant row last: putting the lives back may move it.
    TApplicantRowGuard applicantGuard(*FQuote);
    // Locals are destroyed in reverse order, so this guard restores first and applicantGuard
    // afterwards. With the declarations swapped, putting the lives back could move the applicant
    // row again.
    TQuotePositionGuard guard(*FQuote);
    if (!FQuote->SelectLifeAssured(seqNo) || FQuote->LifeAssuredSeqNo() != seqNo) return {};
    if (FQuote->Table(TQuoteTable::Applicants)->ClientDataSet().IsEmpty()) return {};
    return FQuote->IsLifeAssuredSameAsMainApplicant() ? FQuote->ApplicantSeqNo() : std::string();
}

void TAcceptanceObjManager::PopulateAcceptanceObjectFromDataEntity(const std::string& seqNo,
                                                                   TAcceptanceObjectType type) {
    const TStringList* store = AcceptanceStore(FQuote);
    if (!store || store->Empty()) return;
    TAcceptanceObj& r = *GetAcceptanceObject(seqNo, type);
    r.ClearAcceptanceObject();
    // For number "1" and cLife the suffix is "1L", so the type is looked up under
    // "ACCEPTANCE_TYPE_1L".
    const std::string s = r.GetSequenceNumber();
    r.FAcceptanceType = ParseAcceptanceType(store->Values(keys::kType + s));
    // Without a type the record stays blank, even if dates or logs of this role player are still
    // in the store.
    if (r.FAcceptanceType == TAcceptanceType::acceptNotSet) return;

    r.FETADateAccept = StoredDate(*store, keys::kETADate + s);
    r.FTandCAcceptDate = StoredDate(*store, keys::kTandCDate + s);
    r.FRPARAcceptDate = StoredDate(*store, keys::kRPARDate + s);
    r.FROAAcceptDate = StoredDate(*store, keys::kROADate + s);
    // Consent belongs to a person: never another applicant's answer on this record.
    const std::string applicant = ConsentApplicantSeqNo(seqNo, type);
    // Consent keys take the applicant's bare number: a life "1" who is applicant "2" is read under
    // "BRANDCONSENTYES_DATE_2". With no applicant both dates stay 0 from the clearing above.
    if (!applicant.empty()) {
        r.FBrandConsentYesDate = StoredDate(*store, keys::kBrandConsentYesDate + applicant);
        r.FBrandConsentNoDate = StoredDate(*store, keys::kBrandConsentNoDate + applicant);
    }
    r.FRemoteSignatureLog = Base64ToString(store->Values(keys::kRemoteLog + s));
    r.FRemoteSignatureWEBURL = store->Values(keys::kRemoteWeb + s);
    r.FRemoteSignatureUploadURL = store->Values(keys::kRemoteRest + s);
    r.FSignatureDate = StoredDate(*store, keys::kSignatureDate + s);
    r.FETALog = Base64ToString(store->Values(keys::kETALog + s));
    r.FUSSDLog = Base64ToString(store->Values(keys::kUSSDLog + s));
    r.FUploadedPDFFilename = store->Values(keys::kUploadPDF + s);
}

// The rows are walked in this manager's quote but the record is filled from om's, so both have to
// hold the same quote.
TAcceptanceObj* TAcceptanceObjManager::GetApplicantAcceptanceObject(TAcceptanceObjManager& om) {
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds) || !FQuote->Table(TQuoteTable::Applicants))
        return nullptr;
    // The applicant row last: putting the lives back may move it.
    TApplicantRowGuard applicantGuard(*FQuote);
    TQuotePositionGuard guard(*FQuote);
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    lives.First();
    std::string seqNo;
    TAcceptanceObjectType type;
    if (!lives.IsEmpty() && FQuote->IsLifeAssuredSameAsMainApplicant()) {
        seqNo = FQuote->LifeAssuredSeqNo();
        type = TAcceptanceObjectType::cLife;
    } else {
        TMemTable& applicants = FQuote->Table(TQuoteTable::Applicants)->ClientDataSet();
        applicants.First();
        if (applicants.IsEmpty()) return nullptr;
        seqNo = FQuote->ApplicantSeqNo();
        type = TAcceptanceObjectType::cApplicant;
    }
    // Fetched before the load, which makes no record when the store is empty; this way there is
    // still a blank one to return.
    TAcceptanceObj* record = om.GetAcceptanceObject(seqNo, type);
    om.PopulateAcceptanceObjectFromDataEntity(seqNo, type);
    return record;
}

bool TAcceptanceObjManager::HasRolePlayerAccepted(TKDesignerQuoteDataEntity& quote, const std::string& seqNo,
                                                  TAcceptanceObjectType type) {
    TAcceptanceObjManager manager(&quote);
    TAcceptanceObj* record = manager.GetAcceptanceObject(seqNo, type);
    manager.PopulateAcceptanceObjectFromDataEntity(seqNo, type);
    return record->HaveAcceptance();
}

bool TAcceptanceObjManager::IsAllAccepted(TKDesignerQuoteDataEntity& quote) {
    if (!quote.Table(TQuoteTable::LifeAssureds) || !quote.Table(TQuoteTable::Applicants)) return false;
    bool all = true;
    TAcceptanceObjManager manager(&quote);
    auto accepted = [&](const std::string& seqNo, TAcceptanceObjectType type) {
        TAcceptanceObj* record = manager.GetAcceptanceObject(seqNo, type);
        // Loading a life can move the quote's rows in ConsentApplicantSeqNo; its guards put them
        // back before this returns, which the loops below depend on when they call Next.
        manager.PopulateAcceptanceObjectFromDataEntity(seqNo, type);
        return record->HaveAcceptance();
    };
    // The applicant row last: putting the lives back may move it.
    TApplicantRowGuard applicantGuard(quote);
    TQuotePositionGuard guard(quote);
    TMemTable& lives = quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& applicants = quote.Table(TQuoteTable::Applicants)->ClientDataSet();

    lives.First();
    // When the first life is the main applicant, no applicant entry is asked for and the last loop
    // deals with that person as a life. Otherwise each applicant needs an "A" entry.
    if (!quote.IsLifeAssuredSameAsMainApplicant()) {
        for (applicants.First(); !applicants.Eof() && all; applicants.Next())
            if (!accepted(quote.ApplicantSeqNo(), TAcceptanceObjectType::cApplicant)) all = false;
    }
    if (all) {
        const std::string payerID = quote.Store(TQuoteStore::PremiumPayerDetails)
                                        ? quote.Store(TQuoteStore::PremiumPayerDetails)->Values("ID")
                                        : std::string();
        // A payer has to accept only when it has an ID and is not already one of the quote's
        // users. Its number is fixed at "0", so the type is read under "ACCEPTANCE_TYPE_0P".
        if (!payerID.empty() && !quote.IsPremiumPayerSameAsQuoteUsers(payerID) &&
            !accepted("0", TAcceptanceObjectType::cPremiumPayer))
            all = false;
    }
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string life = quote.LifeAssuredSeqNo();
        // A life without main benefits is passed over before its record is even loaded.
        if (quote.DoesLifeAssuredHaveMainBenefits(life, false) && !accepted(life, TAcceptanceObjectType::cLife))
            all = false;
    }
    return all;
}

}  // namespace vx
