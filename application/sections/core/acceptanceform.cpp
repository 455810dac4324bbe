/*
 * Decides which consents a role player is asked for, moves acceptance records between the quote's
 * store and the manager, works out how complete acceptance is, and runs the remote-signature and
 * USSD exchanges. The percentage functions read through LoadRecord, which clears and refills the
 * manager's record, so edits must go through SaveRecord before a percentage is asked for.
 * Functions that walk the quote's lives or applicants first set up TApplicantPlace and
 * TQuotePositionGuard, which put the current rows back on return. The service calls work on plain
 * strings and report through result structs, so party details are taken from the quote beforehand
 * with USSDPartyFromQuote.
 */
#include "application/sections/core/acceptanceform.h"

#include <openssl/rand.h>

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "platform/exceptions.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/ussd.h"

namespace vx::acceptance {

namespace keys = acceptancekeys;

namespace {

// The applicant row is not among the rows the position guard keeps.
class TApplicantPlace {
public:
    // A quote without an applicants table leaves the mark empty, and the destructor then moves
    // nothing.
    explicit TApplicantPlace(TKDesignerQuoteDataEntity& q) : q_(q) {
        if (auto* t = q_.Table(TQuoteTable::Applicants)) mark_ = t->GetBookmark();
    }
    // Runs on early returns and exceptions too, which is why callers need no restoring code of
    // their own. The table is looked up again here instead of being kept as a pointer.
    ~TApplicantPlace() {
        if (auto* t = q_.Table(TQuoteTable::Applicants); t && !mark_.empty()) t->GotoBookmark(mark_);
    }
    // A copy would jump back to the same bookmark at the end of its own scope and could undo a
    // later move.
    TApplicantPlace(const TApplicantPlace&) = delete;
    TApplicantPlace& operator=(const TApplicantPlace&) = delete;

private:
    // Only a reference, so the quote must outlive this object.
    TKDesignerQuoteDataEntity& q_;
    TBookmark mark_;
};

// A missing store reads as empty text, so a caller comparing with "1" treats no store and no
// answer alike.
std::string FullApplicationValue(TKDesignerQuoteDataEntity& quote, const std::string& key) {
    const TStringList* app = quote.Store(TQuoteStore::FullApplication);
    return app ? app->Values(key) : std::string();
}

// The quote answers this question for its current life only, so the life is selected first and the
// old position comes back on return. A missing table or an unknown number counts as no.
bool LifeIsMainApplicant(TKDesignerQuoteDataEntity& quote, const std::string& seqNo) {
    if (!quote.Table(TQuoteTable::LifeAssureds) || !quote.Table(TQuoteTable::Applicants)) return false;
    // Declared before the guard and so destroyed after it: the guard restores its rows first, and
    // the applicant row is put back last.
    TApplicantPlace applicant(quote);
    TQuotePositionGuard guard(quote);
    // The number is read back after the selection, so that the answer is not taken from another
    // life's row.
    if (!quote.SelectLifeAssured(seqNo) || quote.LifeAssuredSeqNo() != seqNo) return false;
    return quote.IsLifeAssuredSameAsMainApplicant();
}

}  // namespace

// Starts with every consent off and switches on what applies; a country other than 0 and the
// premium payer keep them off. The stored answers are found by the life's number: life 2 is looked
// up under "2_cbSection4DReplacement".
TConsents ConsentsFor(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TAcceptanceObjectType type,
                      int country) {
    TConsents c;
    if (country != 0) return c;
    if (type == TAcceptanceObjectType::cApplicant) {
        c.BrandConsent = true;
        return c;
    }
    if (type != TAcceptanceObjectType::cLife) return c;
    const bool main = LifeIsMainApplicant(quote, seqNo);
    c.BrandConsent = main;
    // The replacement box depends on the stored mark alone, while the record of advice also needs
    // the life to be the main applicant.
    c.RPAR = FullApplicationValue(quote, seqNo + "_cbSection4DReplacement") == "1";
    c.ROA = main && FullApplicationValue(quote, seqNo + "_rbROA_Vextor") == "1";
    return c;
}

// Stops at the first failure, so the order of the tests is the order of the messages. ETA and
// terms are tested unconditionally, the other three only when shown: with ETA given but brand
// choice and terms both open, only the brand message comes back.
std::string MissingConsentMessage(const TConsentState& s) {
    if (!s.ETA) return "Please indicate if you accept the terms and conditions of the ETA. ";
    if (s.BrandShown && !s.BrandChosen)
        return "Consent to receive direct marketing of Corvane Branded products and services has not been selected. "
               "Please make a selection.";
    if (!s.Terms) return "Please indicate if you accept the terms and conditions.";
    if (s.RPARShown && !s.RPAR)
        return "Please indicate if you accept the Replacement Advice Record (RAR) terms and conditions.";
    if (s.ROAShown && !s.ROA) return "Please indicate if you accept the Record of Advice (ROA) terms and conditions.";
    return {};
}

TAcceptanceObj* LoadRecord(TAcceptanceObjManager& manager, const std::string& seqNo, TAcceptanceObjectType type,
                           bool hasBrandConsent) {
    TAcceptanceObj* r = manager.GetAcceptanceObject(seqNo, type);
    // Cleared also when the store is empty: nothing unsaved survives a reload.
    r->ClearAcceptanceObject();
    // Must follow the clearing, which would otherwise wipe the values just read.
    manager.PopulateAcceptanceObjectFromDataEntity(seqNo, type);
    if (!hasBrandConsent) {
        // Zero means no date, so a role player who is not asked the question carries no brand
        // answer.
        r->SetBrandConsentYesDate(0);
        r->SetBrandConsentNoDate(0);
    }
    return r;
}

// Zero is handled apart so that "no date" has one fixed text. Other values follow the format
// settings: 45000.5 is written with whichever decimal separator they hold, so a reader must parse
// with the same settings.
std::string StoredDateText(TDateTime value) {
    if (value == 0) return "0";
    return FloatToStr(value, FormatSettings());
}

// Each key is a fixed prefix followed by the record's sequence number. Without the store nothing
// is written and the caller is not told. The two images come from the caller and not from the
// record, so passing empty bytes removes a signature stored earlier.
void SaveRecord(TKDesignerQuoteDataEntity& quote, const TAcceptanceObj& r, bool hasBrandConsent,
                const TShownImages& images) {
    TStringList* store = quote.Store(TQuoteStore::FastTrackAcceptance);
    if (!store) return;
    const std::string k = r.GetSequenceNumber();
    // The enumerator's number is what gets stored, so renumbering TAcceptanceObjectType would
    // change the meaning of saved quotes.
    store->SetValues(keys::kType + k, std::to_string(static_cast<int>(r.AcceptanceType())));
    store->SetValues(keys::kETADate + k, StoredDateText(r.ETADateAccept()));
    store->SetValues(keys::kTandCDate + k, StoredDateText(r.TandCAcceptDate()));
    store->SetValues(keys::kRPARDate + k, StoredDateText(r.RPARAcceptDate()));
    store->SetValues(keys::kROADate + k, StoredDateText(r.ROAAcceptDate()));
    if (hasBrandConsent) {
        // The key uses the current applicant row, not the record's number: when life 2 is saved
        // while applicant 1 is current, the dates go under 1. The caller must have the right
        // applicant selected. When the question does not apply, dates already stored are left
        // alone.
        const std::string applicant = quote.ApplicantSeqNo();
        store->SetValues(keys::kBrandConsentYesDate + applicant, StoredDateText(r.BrandConsentYesDate()));
        store->SetValues(keys::kBrandConsentNoDate + applicant, StoredDateText(r.BrandConsentNoDate()));
    }
    // The logs are stored as Base64 and the addresses as plain text, so a reader must decode the
    // one and not the other.
    store->SetValues(keys::kRemoteLog + k, StringToBase64(r.RemoteSignatureLog()));
    store->SetValues(keys::kRemoteWeb + k, r.RemoteSignatureWEBURL());
    store->SetValues(keys::kRemoteRest + k, r.RemoteSignatureRESTUploadURL());
    store->SetValues(keys::kRemoteSignature + k, EncodeBase64(images.RemoteSignaturePNG));
    store->SetValues(keys::kSignatureDate + k, StoredDateText(r.SignatureDate()));
    store->SetValues(keys::kSignature + k, EncodeBase64(images.SignaturePNG));
    store->SetValues(keys::kETALog + k, StringToBase64(r.ETALog()));
    store->SetValues(keys::kUSSDLog + k, StringToBase64(r.USSDLog()));
    store->SetValues(keys::kUploadPDF + k, r.UploadedPDFFilename());
}

// All or nothing: there is no partial credit for single consents. A null errMsg gives the figure
// without the message.
float RolePlayerPercentage(TAcceptanceObjManager& manager, const std::string& seqNo, TAcceptanceObjectType type,
                           TStringList* errMsg) {
    // Brand consent does not count towards acceptance; it need not be read here.
    const TAcceptanceObj* r = LoadRecord(manager, seqNo, type, false);
    if (r->HaveAcceptance()) return 100;
    if (errMsg) errMsg->Add(kNotAccepted);
    return 0;
}

// The list is cleared before the tables are checked, so a quote without them yields NaN and an
// empty list. Two acceptances out of three role players give 200 / 3, about 66.7.
float SectionPercentage(TKDesignerQuoteDataEntity& quote, TAcceptanceObjManager& manager, TStringList* errMsg) {
    if (errMsg) errMsg->Clear();
    if (!quote.Table(TQuoteTable::LifeAssureds) || !quote.Table(TQuoteTable::Applicants))
        return std::numeric_limits<float>::quiet_NaN();
    TApplicantPlace applicant(quote);
    TQuotePositionGuard guard(quote);
    double sum = 0;
    int count = 0;
    // The order makes the layout: the description, then the message RolePlayerPercentage may add,
    // then the empty line that closes the block.
    auto add = [&](const std::string& description, const std::string& seqNo, TAcceptanceObjectType type) {
        if (errMsg) errMsg->Add(description);
        sum += RolePlayerPercentage(manager, seqNo, type, errMsg);
        if (errMsg) errMsg->Add("");
        ++count;
    };
    const TStringList* payer = quote.Store(TQuoteStore::PremiumPayerDetails);
    const std::string payerID = payer ? payer->Values("ID") : std::string();
    // A payer who is already one of the quote's users is not counted a second time. The separate
    // payer has no number of its own and is kept under "0".
    if (!payerID.empty() && !quote.IsPremiumPayerSameAsQuoteUsers(payerID))
        add(quote.PremiumPayerDescription() + " (Premium payer)", "0", TAcceptanceObjectType::cPremiumPayer);

    TMemTable& lives = quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& applicants = quote.Table(TQuoteTable::Applicants)->ClientDataSet();
    // The comparison with the main applicant below looks at the current life, so the first one
    // must be selected. When that life is the main applicant, policyholders are not counted apart;
    // the person appears as a life instead.
    lives.First();
    if (!lives.IsEmpty() && !quote.IsLifeAssuredSameAsMainApplicant())
        for (applicants.First(); !applicants.Eof(); applicants.Next())
            add(quote.ApplicantDescription() + " (Policyholder)", quote.ApplicantSeqNo(),
                TAcceptanceObjectType::cApplicant);
    // Lives without main benefits need not accept and stay out of both the sum and the count.
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string life = quote.LifeAssuredSeqNo();
        if (quote.DoesLifeAssuredHaveMainBenefits(life, false))
            add(quote.LifeAssuredDescription() + " (Life assured)", life, TAcceptanceObjectType::cLife);
    }
    // Nobody to count: no number, and never complete.
    if (count == 0) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sum / count);
}

// ---- remote signature ----

std::string MakeSigningId() {
    std::array<unsigned char, 16> bytes{};
    // Any result but 1 means the buffer cannot be relied on as random, so no id is made from it.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw Exception("No random signing id could be made.");
    // The 128-bit number in decimal: repeated division of the big-endian bytes by 10.
    std::string digits;
    std::array<unsigned char, 16> n = bytes;
    bool zero = false;
    // Each pass divides the whole number by ten and yields its lowest digit, which is why digits
    // are put in at the front. For 256, held as 1 and 0 in the last two bytes, the passes give 6,
    // 5 and 2. The flag is tested after a pass, so an all-zero number still gives one digit.
    while (!zero) {
        unsigned rem = 0;
        zero = true;
        for (unsigned char& b : n) {
            // The remainder is at most 9, so cur is at most 9 * 256 + 255 = 2559 and its tenth,
            // 255, still fits a byte.
            const unsigned cur = (rem << 8) | b;
            b = static_cast<unsigned char>(cur / 10);
            rem = cur % 10;
            if (b != 0) zero = false;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + rem));
    }
    // Fixed width, so that every id has the same form.
    if (digits.size() < 39) digits.insert(0, 39 - digits.size(), '0');
    return digits;
}

// The parameter goes in before any '#', because what follows that sign is not sent to the server.
// "page?a=1#top" with id 5 becomes "page?a=1&guid=5#top".
std::string SigningAddress(const std::string& setting, const std::string& signingId) {
    const std::size_t hash = setting.find('#');
    std::string base = hash == std::string::npos ? setting : setting.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : setting.substr(hash);
    const std::size_t q = base.find('?');
    // The null character stands for no joiner: a setting that ends in '?' or '&' already has one.
    const char joiner = q == std::string::npos ? '?' : (q + 1 == base.size() || base.back() == '&' ? '\0' : '&');
    if (joiner) base += joiner;
    return base + "guid=" + PercentEncode(signingId) + fragment;
}

// Ok and Bytes are set only at the very end, so every early return is a failure without image
// bytes. ErrMsg tells the failures apart: the call's status text, nothing when the reply had no
// data, or the fixed text for undecodable data.
TSignatureDownload ESignatureDownload(const std::string& url, const std::string& userName,
                                      const std::string& password) {
    TSignatureDownload d;
    LogMessage("TESignature.ESignatureDownload - Going to download ESignature from..." + url);
    std::string status, raw, content;
    TStringList flat;
    if (!TRESTGet::GetRESTData(url, status, raw, content, &flat, userName, password)) {
        LogMessage("TESignature.ESignatureDownload - Error: " + status);
        d.ErrMsg = status;
        return d;
    }
    std::string data;
    // A reply that is not JSON makes the parser throw; it is then handled like a reply without
    // data. A "data" member that is not a string ends the same way.
    try {
        const auto j = nlohmann::json::parse(raw);
        if (j.is_object() && j.contains("data") && j["data"].is_string()) data = j["data"].get<std::string>();
    } catch (const std::exception&) {
        data.clear();
    }
    // Must come before the text is copied to d.Log, which is logged and handed to the caller;
    // otherwise the signature itself would be in both. The test avoids adding a DATA line to a
    // reply that had none.
    if (flat.IndexOfName("DATA") >= 0) flat.SetValues("DATA", kRedacted);
    d.Log = flat.Text();
    if (Trim(data).empty()) {
        LogMessage("TESignature.ESignatureDownload - No data for signature exists. JSON:");
        LogMessage(RedactJSONForLog(raw, {"data"}));
        return d;
    }
    LogMessage("TESignature.ESignatureDownload - Decoding BASE64...");
    std::string bytes;
    // Text that decodes to no bytes counts as unreadable too.
    if (!DecodeBase64(Trim(data), bytes) || bytes.empty()) {
        LogMessage("TESignature.ESignatureDownload - Exception(Base64.DecodeStringToBytes) not Base64");
        d.ErrMsg = kUndecodableSignature;
        return d;
    }
    LogMessage(d.Log);
    d.Bytes = std::move(bytes);
    d.Ok = true;
    return d;
}

// ---- USSD ----

TUSSDParty USSDPartyFromQuote(TKDesignerQuoteDataEntity& quote, const std::string& seqNo,
                              TAcceptanceObjectType type) {
    // Returned with empty fields when the store is missing or the role player cannot be selected.
    // For the premium payer seqNo is not used, and no row is moved.
    TUSSDParty p;
    if (type == TAcceptanceObjectType::cPremiumPayer) {
        const TStringList* payer = quote.Store(TQuoteStore::PremiumPayerDetails);
        if (!payer) return p;
        p.ID = payer->Values("ID");
        p.FirstName = payer->Values("ACCOUNT_HOLDER_NAME");
        p.Surname = payer->Values("ACCOUNT_HOLDER_SURNAME");
        p.CellNumber = payer->Values("CONTACT_NUMBER");
        p.EMail = payer->Values("EMAIL");
        return p;
    }
    TApplicantPlace applicant(quote);
    TQuotePositionGuard guard(quote);
    if (type == TAcceptanceObjectType::cApplicant) {
        if (!quote.SelectApplicant(seqNo)) return p;
        // The values are matched to the fields by position: ID, first name, surname, cell number,
        // e-mail. They are all strings, so a swap would compile unnoticed.
        p = {quote.ApplicantID(), quote.ApplicantClientFirstname(), quote.ApplicantClientSurname(),
             quote.ApplicantCellNumber(), quote.ApplicantEMail()};
    } else {
        if (!quote.SelectLifeAssured(seqNo)) return p;
        p = {quote.LifeAssuredID(), quote.LifeAssuredFirstName(), quote.LifeAssuredSurname(),
             quote.LifeAssuredCellNumber(), quote.LifeAssuredEMail()};
    }
    return p;
}

// Searches for the party's ETA, creates one if there is no active one, searches again and then
// asks for the acceptance. The first step that fails ends the run, with Stage naming the step and
// ErrMsg carrying the service's text.
TUSSDRequestResult RequestUSSD(const TUSSDParty& party, const std::string& referenceNo,
                               const std::string& policyNumber, const std::string& userName,
                               const std::string& password, bool deleteETA) {
    TUSSDRequestResult r;
    std::string err;
    if (deleteETA) TETAFarolux::ETADelete(party.ID, party.CellNumber, party.EMail, userName, password, err);
    std::string status, uuid, compliance;
    // Drops text left by the deletion, since the test below reads err to judge the search.
    err.clear();
    const bool found = TETAFarolux::ETAExists(party.ID, userName, password, status, uuid, compliance, err);
    // "No ETA found" is an answer and not a failure: it leads on to the creation. Any other error
    // stops here, so that no ETA is created on the strength of a failed search.
    if (!found && UpperCase(err).find("NO ETA FOUND") == std::string::npos) {
        r.Stage = TUSSDStage::SearchFailed;
        r.ErrMsg = err;
        return r;
    }
    // An ETA that exists but has another status is also followed by a creation.
    if (!found || status != "ACTIVE") {
        err.clear();
        if (!TETAFarolux::ETACreate(party.ID, party.FirstName, party.Surname, party.CellNumber, party.EMail, userName,
                                    password, err)) {
            r.Stage = TUSSDStage::CreateFailed;
            r.ErrMsg = err;
            return r;
        }
        // Emptied so that nothing of the first search can pass for the new ETA's details. The
        // second search fetches the compliance text, and its failure is reported as a failed
        // creation.
        status.clear(), uuid.clear(), compliance.clear(), err.clear();
        if (!TETAFarolux::ETAExists(party.ID, userName, password, status, uuid, compliance, err)) {
            r.Stage = TUSSDStage::CreateFailed;
            r.ErrMsg = err;
            return r;
        }
    }
    // Set before the acceptance request, so the caller still gets the compliance text when that
    // request fails.
    r.ETALog = compliance;
    std::string guid;
    err.clear();
    if (!TAcceptanceFarolux::AcceptanceCreate(party.ID, referenceNo, policyNumber, userName, password, guid, err)) {
        r.Stage = TUSSDStage::CreateFailed;
        r.ErrMsg = err;
        return r;
    }
    r.Stage = TUSSDStage::Requested;
    return r;
}

// Both phrases must occur, in exactly this case, since either alone could belong to another error.
// They are matched separately because the text between them may vary.
std::string RicaMessage(const std::string& errMsg, const std::string& cellNumber, const std::string& id) {
    if (errMsg.find("The party with idnumber") == std::string::npos ||
        errMsg.find("can not be verified") == std::string::npos)
        return {};
    return Format("According to the system the cell phone number %s is not registered to the ID number %s (RICA). "
                  "Please use one of the other options for acceptance.",
                  {cellNumber, id});
}

// The service writes straight into the result's fields; a status it does not write stays
// "UNKNOWN".
TUSSDStatus VerifyUSSDStatus(const std::string& referenceNo, const std::string& userName,
                             const std::string& password) {
    TUSSDStatus s;
    s.Ok = TAcceptanceFarolux::AcceptanceExists(referenceNo, userName, password, s.Status, s.Log, s.ErrMsg);
    return s;
}

}  // namespace vx::acceptance
