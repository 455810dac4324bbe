/*
 * Carries a finished quote to the insurer over REST in two stages, each logged between banners.
 * SubmitApplicationExec uploads and converts the quote, reads the insurer's detail, and sends
 * whatever that detail shows as open. FinalSubmission then makes the closing request and sets the
 * quote's status. Quote reads and writes here go through the frame's OnMain or RenderOnMain, while
 * the REST calls work on strings copied out beforehand. A step's failure is added to errorJson
 * under a short code, and detailJson carries the insurer's latest accepted answer from the first
 * stage to the second.
 */
#include "application/wizard/window/submissionsteps.h"

#include <map>
#include <optional>
#include <vector>

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "services/docjson.h"
#include "services/fasttrack.h"
#include "services/newdazere.h"
#include "services/pdfupload.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"

namespace vx::wizard {

using namespace submission;

namespace {

// Starts with its own separator because StepErrorText appends it straight to the message.
constexpr const char* kRestFailed = " - Lumora New Business REST service failed.";

// Ok starts false, so a call that was never made, or was reset with {}, does not read as a
// success.
struct TCall {
    bool Ok = false;
    std::string Status, Reply, Content;
};

// Reads the session's user name and password afresh on each call instead of keeping a copy. The
// body defaults to empty for the GETs and for the PUT that accepts the quote, which send none.
TCall Rest(TRESTGet::TMethod method, const std::string& url, const std::string& body = {}) {
    TCall c;
    c.Ok = TRESTGet::ExecuteRESTRequest(method, url, body, c.Status, c.Reply, c.Content, nullptr, SessionUserName(),
                                        SessionPassword(), {}, nullptr);
    return c;
}

// A call whose reply the step goes on with: a success status alone is not enough, the
// reply must be a JSON object the step can read. An unreadable one fails the step.
bool ReadableSuccess(TframeSubmission& f, TCall& c) {
    // A call that failed by itself keeps its own status text, so the log shows the real cause and
    // not the unreadable-reply one.
    if (!c.Ok) return false;
    if (DocJsonReadable(c.Reply)) return true;
    f.AddToSubmissionLog("The reply could not be read as a JSON object.");
    // Status and Ok are both overwritten, so later code that looks at the call, and not at this
    // function's result, also sees a failure. Reply stays untouched for the log.
    c.Status = TRESTGet::kUnreadableReply;
    c.Ok = false;
    return false;
}

// The tele flag and the program's platform and version, each value encoded for the query.
std::string TeleAndVersion(bool tele) {
    // Begins with an ampersand, so the address it is added to must already hold a query. Tag and
    // version are trimmed singly and joined before encoding: tag "A " and version " 1.2" become
    // "A_1.2".
    return std::string(tele ? "&tele=true&version=" : "&tele=false&version=") +
           PercentEncode(Trim(GetPlatformTag()) + "_" + Trim(GetAppVersion()));
}

// Puts everything known of a failed call on one line, the raw reply included, since an answer that
// is not JSON may be the only hint at the cause.
std::string Failure(const char* what, const std::string& url, const TCall& c) {
    return Format("%s (URL=%s   StatusText=%s   RawJSON=%s   Content=%s)", {what, url, c.Status, c.Reply, c.Content});
}

// Log lines of one step between its two banners.
class TStepBanner {
public:
    // Logs the opening banner at construction and the closing one at scope end, so an early return
    // or an exception still closes the step in the log. The frame is held by reference and must
    // outlive the banner.
    TStepBanner(TframeSubmission& f, std::string name) : f_(f), name_(std::move(name)) {
        f_.AddToSubmissionLog("************ " + name_ + " ************");
    }
    ~TStepBanner() {
        // A destructor is noexcept by default, so an exception leaving it would end the program. A
        // failing log line is therefore dropped here.
        try {
            f_.AddToSubmissionLog("************ End of " + name_ + " ************");
        } catch (...) {
        }
    }

private:
    TframeSubmission& f_;
    std::string name_;
};

// What the run reads of the quote once, on the main thread.
struct TQuoteFacts {
    // Policy can still be empty after the first read. Step 5 refreshes it once the insurer's
    // detail may have supplied a number, and the document names depend on that later value.
    std::string Ref, Brokerage, Intermediary, Policy;
};

// One insured life as the lives step needs it.
struct TLifeFacts {
    // Row is the life's position in the table counted from 1, as text for the progress message.
    // Body stays empty when no Id was found in the detail.
    std::string SeqNo, Row, Description, DescriptionWithID, Id, Body;
    // RarMarked and RoaMarked tell that an earlier upload was recorded in the quote's store. They
    // alone do not stop a new upload, because the insurer may still ask for the document.
    bool Replacement = false, RarMarked = false, RarOptionNo = false, RarForced = false;
    bool RoaInProgram = false, RoaMarked = false, NeedsUpdate = false;
};

}  // namespace

// An unknown code stands in for its own text: "ABC9" gives "ABC9" followed by the common suffix.
// The map is static, so it is built once, on first use.
std::string StepErrorText(const std::string& code) {
    static const std::map<std::string, std::string> texts{
        {"VXP001", "An error occured while uploading the quotation. (VXP001)"},
        {"FT001", "An error occured while uploading the application data. (FT001)"},
        {"SC001", "An error occured while uploading the application data. (SC001)"},
        {"SC002", "An error occured while converting quotation to application. (SC002)"},
        {"UPA001", "An error occured while uploading the policy application detail. (UPA001)"},
        {"POL001", "An error occured while setting the policy holder information. (POL001)"},
        {"UPL001", "An error occured while uploading the life detail. (UPL001)"},
        {"UPR001", "An error occured while uploading the RAR document. (UPR001)"},
        {"UPR002", "An error occured while uploading the ROA document. (UPR002)"},
        {"PRE001", "An error occured while setting the premium payer information. (PRE001)"},
        {"BEN001", "An error occured while trying to upload the beneficiary data. (BEN001)"},
        {"EVA001", "An error occured while trying to do a final verification on the application data. (EVA001)"},
        {"UPE001", "An error occured while uploading the applicant ETA. (UPE001)"},
        {"UPE002", "An error occured while uploading the life assured ETA. (UPE002)"},
        {"FT002", "An error occured while uploading the application data. (FT002)"},
        {"SUB001", "An error occured while trying to submit the application. (SUB001)"},
    };
    const auto it = texts.find(code);
    return (it == texts.end() ? code : it->second) + kRestFailed;
}

namespace {

// The errors collected so far are passed in and the result replaces them, which lets a run go on
// after a failed step and still report it at the end.
void AddError(std::string& errorJson, const char* code) {
    errorJson = TNewDazereClass::BuildErrorJSON(errorJson, code, StepErrorText(code));
}

// Works on the life the quote's table currently stands on, both for the validations and for the
// tele option, so callers must place the cursor first. A life marked for tele underwriting hands
// the tele exclusions to the message preparation; others hand over an empty list. One counted
// message is enough for true.
bool CountsForLife(TKDesignerQuoteDataEntity& q, const std::string& detailJson) {
    const TStringList list = TNewDazereClass::GetLivesValidations(q, detailJson);
    const bool tele =
        q.Store(TQuoteStore::FullApplication)->Values(q.LifeAssuredSeqNo() + "_rbSection4TeleUnderwritingOption") ==
        "TRUE";
    return PrepareMessages(list, tele ? TeleExclusions() : std::vector<std::string>{}).Count > 0;
}

// What the steps of one run share: its frame, the signed-in user, the quote's facts and
// the last call, whose reply, status and content the run's end reports.
struct TRunState {
    // Holds references to locals of SubmitApplicationExec and must not outlive that call. Writing
    // to last here changes the variable that the closing log line reads.
    TframeSubmission& f;
    const std::string& user;
    const TQuoteFacts& qf;
    TCall& last;
};

// The communication details; true when the insurer took them.
bool UpdateAppCommDetail(TRunState& r, const std::string& commBody, bool tele) {
    TframeSubmission& f = r.f;
    TStepBanner banner(f, "Communication details");
    f.UpdateShowLoadingMsg("Updating policy details...");
    const std::string url = FillAddressTemplate(TConfigReader::PostPolicyCommDetailURL(),
                                                {r.qf.Ref, r.qf.Brokerage, r.qf.Intermediary, r.user}) +
                            TeleAndVersion(tele);
    f.AddToSubmissionLog("Setting application comms detail : " + url);
    // The second argument is the same line with the body passed through PolicyInfoForLog. Keep the
    // two texts in step when changing either.
    f.AddToSubmissionLog("Setting application comms detail JSON: " + commBody,
                         "Setting application comms detail JSON: " + TNewDazereClass::PolicyInfoForLog(commBody));
    r.last = Rest(TRESTGet::TMethod::Post, url, commBody);
    if (r.last.Ok)
        f.AddToSubmissionLog("Received JSON - UpdateAppCommDetail:" + r.last.Reply);
    else
        f.AddToSubmissionLog(Failure("Error updating application comms detail.", url, r.last));
    return r.last.Ok;
}

// The ownership of each applicant (id, body); the outcome of the last PUT made, true
// when none was.
bool UpdatePolicyHolders(TRunState& r, const std::vector<std::pair<std::string, std::string>>& holders,
                         const std::string& detailJson) {
    TframeSubmission& f = r.f;
    TStepBanner banner(f, "Policy holders");
    f.UpdateShowLoadingMsg("Updating policy holders...");
    bool holdersOk = true;
    for (const auto& [id, body] : holders) {
        // ApplicantPercentageToJSON hands back both the id and the body, and either may be empty.
        // Such an entry is logged with the detail it was looked up in and skipped, leaving the
        // outcome so far as it was.
        if (id.empty() || body.empty()) {
            f.AddToSubmissionLog("Error(TNewDazereClass.ApplicantPercentageToJSON) - JSON Empty for roleplayer id: " + id);
            f.AddToSubmissionLog("Original JSON: " + detailJson);
            continue;
        }
        const std::string url = FillAddressTemplate(TConfigReader::PostPolicyDetailsURL(),
                                                    {r.qf.Ref, id, r.qf.Brokerage, r.qf.Intermediary, r.user});
        f.AddToSubmissionLog("Setting application percentage : " + url + " " + body);
        r.last = Rest(TRESTGet::TMethod::Put, url, body);
        holdersOk = r.last.Ok;
        if (holdersOk)
            f.AddToSubmissionLog("JSON Received: " + r.last.Reply);
        else
            f.AddToSubmissionLog(Failure("Error updating policy holder percentages detail.", url, r.last) + " " + body);
    }
    return holdersOk;
}

// The premium payer; true when the insurer took it.
bool UpdatePremiumPayer(TRunState& r, const std::string& payerBody) {
    TframeSubmission& f = r.f;
    TStepBanner banner(f, "Premium payer");
    f.UpdateShowLoadingMsg("Updating premium payer...");
    const std::string url = FillAddressTemplate(TConfigReader::PostPremiumPayerDetailsURL(),
                                                {r.qf.Ref, r.qf.Brokerage, r.qf.Intermediary, r.user});
    f.AddToSubmissionLog("Creating application premium payer : " + url);
    f.AddToSubmissionLog("Creating application premium payer JSON: " + payerBody);
    r.last = Rest(TRESTGet::TMethod::Post, url, payerBody);
    if (r.last.Ok)
        f.AddToSubmissionLog("Received JSON - UpdatePremiumPayer:" + r.last.Reply);
    else
        f.AddToSubmissionLog(Failure("Error updating premium payer detail.", url, r.last));
    return r.last.Ok;
}

// The beneficiaries; with none to send there is nothing to fail.
bool UpdateBeneficiaries(TRunState& r, const std::string& beneficiaryBody) {
    TframeSubmission& f = r.f;
    TStepBanner banner(f, "Beneficiaries");
    // Checked after the banner is made, so the log shows that the step was reached even when
    // nothing was sent.
    if (beneficiaryBody.empty()) return true;
    f.UpdateShowLoadingMsg("Updating beneficiaries...");
    const std::string url = FillAddressTemplate(TConfigReader::PutBeneficiaryURL(),
                                                {r.qf.Ref, r.qf.Brokerage, r.qf.Intermediary, r.user});
    f.AddToSubmissionLog("Setting beneficiaries detail : " + url);
    f.AddToSubmissionLog("Setting beneficiaries JSON: " + beneficiaryBody);
    r.last = Rest(TRESTGet::TMethod::Put, url, beneficiaryBody);
    if (r.last.Ok)
        f.AddToSubmissionLog("Received JSON - UpdateBeneficiaries:" + r.last.Reply);
    else
        f.AddToSubmissionLog(Failure("Error updating beneficiaries.", url, r.last) + " " + beneficiaryBody);
    return r.last.Ok;
}

}  // namespace

// Judges the life the quote currently stands on. The flag is filled by reference from inside the
// closure, so this relies on OnMain returning only after the closure has run.
bool TSubmissionSteps::LifeNeedsUpdate(TframeSubmission& f, const std::string& detailJson) {
    bool needs = false;
    f.OnMain([&] { needs = CountsForLife(f.Quote(), detailJson); });
    return needs;
}

// Runs the steps in order, since each needs the one before: the reference names the quote in the
// addresses, the detail supplies the role player ids, and the validations in it choose what is
// sent. A failed upload, conversion or detail read ends the run at once; later failures are noted
// in errorJson and the run goes on to the verification. A fast-track run skips steps 4 and 6 to
// 11.
bool TSubmissionSteps::SubmitApplicationExec(TframeSubmission& f, const std::string& fileName, bool fastTrack,
                                             std::string& detailJson, std::string& errorJson) {
    const std::string user = Trim(SessionUserName());
    TQuoteFacts qf;
    TSubmitPageFacts page;
    std::string fastTrackBody;
    TCall last;

    // 1. Reference.
    {
        TStepBanner banner(f, "Reference");
        f.UpdateShowLoadingMsg("Uploading quote...");
        f.OnMain([&] {
            TKDesignerQuoteDataEntity& q = f.Quote();
            // A reference is made only when the quote has none, so a repeated submission keeps its
            // number. The policy number is cleared with it, which makes step 5 take the number
            // from the insurer's detail. Saving here, before the upload, keeps the new reference
            // if a later step fails.
            if (q.ReferenceNo().empty()) {
                q.SetPolicyNumber("");
                q.GenerateReferenceNo(false);
                q.FixExtendedFamilyDefaultValues();
                q.FixMedicalQuestionCodes();
                f.AddToSubmissionLog("Quote reference number generated: " + q.ReferenceNo());
                f.SaveQuote();
            }
            // Read after the reference was settled, in the same closure, so Ref is the new number
            // when one was just made. The page's choices are taken at the same moment and used to
            // the end of the run.
            qf = {q.ReferenceNo(), q.BrokerageCode(), q.IntermediaryCode(), q.PolicyNumber()};
            page = f.SubmitPageFacts();
        });
    }
    // 2. Quote upload.
    {
        TStepBanner banner(f, "VXP upload");
        f.UpdateShowLoadingMsg("Uploading quote...");
        // Nothing else has been sent to the insurer yet at this point, so the run can simply stop
        // here and be started again.
        if (!f.UploadVXP(fileName, false)) {
            f.AddToSubmissionLog("VXP uploaded: ERROR");
            AddError(errorJson, "VXP001");
            f.AddToSubmissionLog("Cannot submit. VXP upload failed.");
            return false;
        }
        f.AddToSubmissionLog("VXP uploaded: OK");
    }
    // 3. Conversion.
    bool ok = false;
    {
        TStepBanner banner(f, "Conversion");
        f.UpdateShowLoadingMsg("Converting to application...");
        // The fast-track POST returns the detail itself, so its reply must be readable. The other
        // way only accepts the quote, for which the status is enough, and fetches the detail in
        // step 4.
        if (fastTrack) {
            const std::string url = TConfigReader::HTTPFastTrackAppUploadURLREST();
            f.OnMain([&] { fastTrackBody = TFastTrackClass::FastTrackToJSON(f.Quote(), page.UseZORU, page.FastTrackReference); });
            f.AddToSubmissionLog("_SubmitFastTrackApplication_request (URL): " + url);
            f.AddToSubmissionLog("_SubmitFastTrackApplication_request (json): " + fastTrackBody);
            last = Rest(TRESTGet::TMethod::Post, url, fastTrackBody);
            f.AddToSubmissionLog("_SubmitFastTrackApplication1_response (status): " + last.Status);
            f.AddToSubmissionLog("_SubmitFastTrackApplication1_response: " + last.Reply);
            ok = ReadableSuccess(f, last);
            if (!ok) AddError(errorJson, "FT001");
        } else {
            const std::string url =
                FillAddressTemplate(TConfigReader::AcceptQuoteURL(), {qf.Ref, qf.Brokerage, qf.Intermediary, user});
            f.AddToSubmissionLog("Accpeting quote: " + url);
            last = Rest(TRESTGet::TMethod::Put, url);
            ok = last.Ok;
            if (!ok) {
                // A refused acceptance whose content names this reference counts as accepted, so a
                // repeated run can pass. With reference 4711, content holding "4711" goes on,
                // while "service down" records SC001. The search relies on step 1 having set a
                // reference, because an empty one would be found in any content. ok stays false
                // here, and step 4 sets it anew.
                if (last.Content.find(qf.Ref) != std::string::npos) {
                    f.AddToSubmissionLog("Quote accepted OK.");
                } else {
                    f.AddToSubmissionLog(Format("Accepting quote failure: (%s)  (%s)", {last.Status, last.Content}));
                    AddError(errorJson, "SC001");
                }
            }
        }
        // Makes the same test as above, so only a failure that does not name the reference ends
        // the run here.
        if (!ok && last.Content.find(qf.Ref) == std::string::npos) {
            f.AddToSubmissionLog(Format("Error converting quote %s to application. (StatusText=%s   RawJSON=%s   Content=%s)",
                                        {qf.Ref, last.Status, last.Reply, last.Content}));
            return false;
        }
    }
    // 4. Details.
    if (!fastTrack) {
        TStepBanner banner(f, "Details");
        f.UpdateShowLoadingMsg("Getting details...");
        const std::string url =
            FillAddressTemplate(TConfigReader::GetQuoteDetailsURL(), {qf.Ref, qf.Brokerage, qf.Intermediary, user});
        f.AddToSubmissionLog("Getting quote detail: " + url);
        last = Rest(TRESTGet::TMethod::Get, url);
        // Replaces the outcome of the conversion. From here on only a readable detail lets the run
        // continue.
        ok = ReadableSuccess(f, last);
        if (ok) {
            f.AddToSubmissionLog("JSON Received:" + last.Reply);
        } else {
            f.AddToSubmissionLog(Format("Getting quote failure: (%s)  (%s)", {last.Status, last.Content}));
            AddError(errorJson, "SC002");
        }
    }
    // 5. The detail and its marks.
    if (!ok) {
        f.AddToSubmissionLog(Format("Error getting quote %s detail. (StatusText=%s   RawJSON=%s   Content=%s)",
                                    {qf.Ref, last.Status, last.Reply, last.Content}));
        return false;
    }
    detailJson = last.Reply;
    bool holdersNeeded = false, rarNeeded = false, roaNeeded = false, replacedInvalid = false, payerNeeded = false,
         commNeeded = false, tele = false;
    std::vector<std::pair<std::string, std::string>> holders, applicants;  // id, body
    std::vector<std::string> applicantMisses;
    std::vector<TLifeFacts> lives;
    std::string payerBody, beneficiaryBody, commBody;
    // Gathers all decisions and bodies in one visit to the main thread, so the steps that follow
    // send one consistent picture of the quote even if their calls take long.
    f.OnMain([&] {
        TKDesignerQuoteDataEntity& q = f.Quote();
        // A number the quote already has is kept. A new one is saved at once, so that a later run
        // finds it even if this one fails.
        if (q.PolicyNumber().empty()) {
            q.SetPolicyNumber(TNewDazereClass::GetPolicyNumber(detailJson));
            f.AddToSubmissionLog("Policy number from JSON: " + q.PolicyNumber());
            f.SaveQuote();
        }
        qf.Policy = q.PolicyNumber();
        // The messages are joined into one text and searched for fixed, case-sensitive phrases. A
        // message containing "upload the RAR form" sets rarNeeded, for example. If the insurer's
        // wording changes, the phrase here must change with it, or the step is silently left out.
        const std::string validations = TNewDazereClass::GetValidations(detailJson).Text();
        f.AddToSubmissionLog("Policy validation errors: " + validations);
        const auto has = [&](const char* text) { return validations.find(text) != std::string::npos; };
        holdersNeeded = has("percentage of ownership");
        rarNeeded = has("upload the RAR form");
        roaNeeded = has("upload the ROA form");
        replacedInvalid = has("Policy number of policy being replaced is not a valid");
        // Either source is enough: the insurer's own message, or the payer validations worked out
        // from the quote and the detail.
        payerNeeded = has("Missing premium payer details") ||
                      !TNewDazereClass::GetPremiumPayerValidations(q, detailJson).Empty();
        // The details are also sent when no earlier run stored "1" for them. A stored "0" or no
        // value at all therefore sends them even if the insurer names nothing open.
        commNeeded = !fastTrack && (has("ETA_COMMUNICATION_DETAIL") ||
                                    !TNewDazereClass::GetBrokerValidations(q, detailJson).Empty() ||
                                    q.Store(TQuoteStore::FullApplication)->Values("APP_COM_SET_0") != "1");
        tele = q.HasTeleUnderWritingOnLives();
        // Fast-track runs send none of the detail bodies, so they leave before any is built. The
        // flags above stay set but are not acted on.
        if (fastTrack) return;
        // Every document the detail steps send, built here from the quote.
        TQuotePositionGuard guard(q);
        const TStringList& app = *q.Store(TQuoteStore::FullApplication);
        if (commNeeded)
            commBody = TNewDazereClass::SetPolicyInfo(q, detailJson, page.UseZORU, page.StartDateOptionCode, page.EMail,
                                                      page.Cell, page.FuneralYes, page.FuneralDetail);
        TMemTable& apps = q.Table(TQuoteTable::Applicants)->ClientDataSet();
        // An applicant without an id or body is added all the same, so that the policy holder step
        // can log it.
        if (holdersNeeded)
            for (apps.First(); !apps.Eof(); apps.Next()) {
                std::string id;
                const std::string body = TNewDazereClass::ApplicantPercentageToJSON(q, detailJson, 100, id);
                holders.emplace_back(id, body);
            }
        TMemTable& lifeTable = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        // Puts the table on its first life before the quote is asked whether the life and the main
        // applicant are the same. When they are, no separate applicant details are sent.
        lifeTable.First();
        if (!q.IsLifeAssuredSameAsMainApplicant())
            for (apps.First(); !apps.Eof(); apps.Next()) {
                const std::string id = TNewDazereClass::GetApplicantRolePlayerID(q, detailJson);
                if (id.empty()) {
                    applicantMisses.push_back(q.ApplicantSeqNo());
                    continue;
                }
                // The call gets a variable of its own, so the id paired with the body stays the
                // one looked up here, whatever happens to rp.
                std::string rp = id;
                applicants.emplace_back(id, TNewDazereClass::NewDazereToJSON(q, detailJson, TLifeType::ltApplicant, rp));
            }
        int row = 0;
        for (lifeTable.First(); !lifeTable.Eof(); lifeTable.Next()) {
            // Counted before the filter below, so the number matches the table and not the lives
            // sent. If the second of three lives has no main benefits, the messages show 1 and 3.
            ++row;
            TLifeFacts l;
            l.SeqNo = q.LifeAssuredSeqNo();
            // A life without main benefits is left out of the list altogether: no documents, no
            // detail call and no log line.
            if (!q.DoesLifeAssuredHaveMainBenefits(l.SeqNo, false)) continue;
            l.Row = std::to_string(row);
            l.Description = q.LifeAssuredDescription();
            l.DescriptionWithID = q.LifeAssuredDescriptionWithID();
            l.Id = TNewDazereClass::GetLifeRolePlayerID(q, detailJson);
            l.Replacement = app.Values(l.SeqNo + "_cbSection4DReplacement") == "1";
            l.RarMarked = app.Values("RPAR_UPLOADED_" + l.SeqNo) == "1";
            const std::string rarOption = app.Values(l.SeqNo + "_rbRPAR2_UserOptionUseVextor");
            l.RarOptionNo = rarOption == "N";
            l.RarForced = TConfigReader::IsRARModeForced(q.IsQuoteLocked(), rarOption);
            l.RoaInProgram = app.Values(l.SeqNo + "_rbROA_Vextor") == "1";
            l.RoaMarked = app.Values("ROA_UPLOADED_" + l.SeqNo) == "1";
            // Judged while the cursor is on this life, as CountsForLife reads the current row.
            l.NeedsUpdate = CountsForLife(q, detailJson);
            if (!l.Id.empty()) {
                std::string rp = l.Id;
                l.Body = TNewDazereClass::NewDazereToJSON(q, detailJson, TLifeType::ltLifeAssured, rp);
            }
            lives.push_back(std::move(l));
        }
        if (payerNeeded) payerBody = TNewDazereClass::NewPremiumPayer(q);
        beneficiaryBody = TNewDazereClass::NewBeneficiaryJSON(q);
    });
    // The reply has been copied to detailJson, so the old call is dropped and is not reported as
    // that of a later step.
    last = {};

    // Sets one value of the application store on the main thread and does not itself save the
    // quote, unlike the closures of steps 1 and 5.
    const auto store = [&](const std::string& key, const char* value) {
        f.OnMain([&] { f.Quote().Store(TQuoteStore::FullApplication)->SetValues(key, value); });
    };
    TRunState run{f, user, qf, last};
    if (!fastTrack) {
        // 6. Communication details.
        if (commNeeded) {
            ok = UpdateAppCommDetail(run, commBody, tele);
            if (!ok) AddError(errorJson, "UPA001");
            // Written on failure as well, so a "1" from an earlier run does not outlive a refused
            // update.
            store("APP_COM_SET_0", ok ? "1" : "0");
        }
        // 7. Policy holders.
        if (holdersNeeded) {
            ok = UpdatePolicyHolders(run, holders, detailJson);
            if (!ok) AddError(errorJson, "POL001");
        }
        // 8. Applicant details.
        {
            TStepBanner banner(f, "Applicants");
            // These applicants had no id in the detail, so no address can be built for them. They
            // are logged and do not change the run's outcome.
            for (const std::string& seq : applicantMisses) {
                f.AddToSubmissionLog(Format("Roleplayer ID could not be found for applicant %s", {seq}));
                f.AddToSubmissionLog("JSON: " + detailJson);
            }
            int row = 0;
            for (const auto& [id, body] : applicants) {
                f.UpdateShowLoadingMsg("Submitting applicant data..." + std::to_string(++row));
                // Skipped without touching ok, so a body that could not be built does not stop the
                // lives.
                if (body.empty()) {
                    f.AddToSubmissionLog("Error(TNewDazereClass.NewDazereToJSON) - JSON Empty.");
                    f.AddToSubmissionLog("JSON: " + detailJson);
                    continue;
                }
                const std::string url = FillAddressTemplate(TConfigReader::PutQuoteJuristicDetailsURL(),
                                                            {qf.Ref, id, qf.Brokerage, qf.Intermediary, user});
                f.AddToSubmissionLog("Submitting applicant data URL: " + url);
                f.AddToSubmissionLog(body);
                last = Rest(TRESTGet::TMethod::Put, url, body);
                ok = last.Ok;
                if (ok) {
                    f.AddToSubmissionLog("Post applicant detail: OK " + last.Reply);
                } else {
                    AddError(errorJson, "UPL001");
                    f.AddToSubmissionLog(Failure("Error updating applicant detail.", url, last));
                    f.AddToSubmissionLog("JSON:" + body);
                }
            }
        }
        // 9. Lives.
        for (const TLifeFacts& l : lives) {
            // The list starts only if the latest outcome so far was good, and a life that ends
            // with a failure keeps the remaining ones from being sent.
            if (!ok) break;
            TStepBanner banner(f, "Life " + l.SeqNo);
            f.UpdateShowLoadingMsg("Updating life data..." + l.Row);
            f.UpdateShowLoadingMsg("Uploading PDFs for role player id: " + l.Id);
            // The RAR is due for a replacement unless the option is "N". A recorded upload is
            // repeated only if the insurer still asks for the form or rejects the replaced policy
            // number. Marked with both flags false sends nothing; marked with replacedInvalid true
            // sends it again; option "N" sends nothing either way.
            if (l.Replacement && (!l.RarMarked || rarNeeded || replacedInvalid) && !l.RarOptionNo) {
                f.AddToSubmissionLog("Generating RAR for life: " + l.Description);
                // Rendering reads the quote and so happens on the main thread; the upload that
                // follows does not. RarForced was settled in step 5, so the document follows the
                // lock state of that moment.
                const std::string pdf = f.RenderOnMain([&] {
                    return THTMLHelper::GenerateASISAPDF(f.Quote(), l.SeqNo, TAcceptanceObjectType::cLife, nullptr,
                                                         l.RarForced);
                });
                f.UpdateShowLoadingMsg("Uploading RAR...");
                // Policy "P1" and description "Life A" give "P1_Life A_RAR.pdf" before
                // SafeFileName is applied. The policy number comes from the refresh in step 5.
                const std::string name = SafeFileName(qf.Policy + "_" + l.Description + "_RAR.pdf");
                f.AddToSubmissionLog("Uploading RAR PDF file: " + name);
                std::string err;
                ok = TPDFUpload::RPARUpload(pdf, qf.Policy, name, SessionUserName(), SessionPassword(), err);
                if (ok) {
                    // Stored only after a successful upload, so a failed one is tried again on the
                    // next run.
                    store("RPAR_UPLOADED_" + l.SeqNo, "1");
                    f.AddToSubmissionLog("RAR uploaded OK.");
                } else {
                    f.AddToSubmissionLog("ERROR(TPDFUpload.RPARUpload) " + err);
                    AddError(errorJson, "UPR001");
                }
            }
            // Unlike the RAR, this depends on no replacement, only on the option stored for this
            // life. An upload already marked is repeated when the insurer's detail still asks for
            // the form.
            if (l.RoaInProgram && (!l.RoaMarked || roaNeeded)) {
                f.AddToSubmissionLog("Generating ROA for life: " + l.Description);
                const std::string pdf = f.RenderOnMain([&] {
                    return THTMLHelper::GenerateROAPDF(f.Quote(), l.SeqNo, TAcceptanceObjectType::cLife, nullptr);
                });
                f.UpdateShowLoadingMsg("Uploading ROA...");
                const std::string name = SafeFileName(qf.Policy + "_" + l.Description + "_ROA.pdf");
                f.AddToSubmissionLog("Uploading ROA PDF file: " + name);
                std::string err;
                ok = TPDFUpload::ROAUpload(pdf, qf.Policy, name, SessionUserName(), SessionPassword(), err);
                if (ok) {
                    store("ROA_UPLOADED_" + l.SeqNo, "1");
                    f.AddToSubmissionLog("ROA uploaded OK.");
                } else {
                    f.AddToSubmissionLog("ERROR(TPDFUpload.ROAUpload) " + err);
                    AddError(errorJson, "UPR002");
                }
            }
            // Tested after the documents, because those are filed under the policy number and need
            // no role player id. Only the life's detail call needs the id in its address.
            if (l.Id.empty()) {
                f.AddToSubmissionLog(Format("VEXTOR Error: Roleplayer ID could not be found for life %s (%s)",
                                            {l.SeqNo, l.DescriptionWithID}));
                continue;
            }
            f.UpdateShowLoadingMsg("Submitting life data..." + l.Row);
            f.AddToSubmissionLog("Submitting life detail for life: " + l.Description);
            // A life is sent only with a body and a reason: open validations of its own, or a
            // rejected replaced policy number, which affects the whole list. With a body,
            // NeedsUpdate false and replacedInvalid false, the life is skipped, and the same log
            // line is written as for an empty body.
            if (l.Body.empty() || !(l.NeedsUpdate || replacedInvalid)) {
                f.AddToSubmissionLog("Error(TNewDazereClass.NewDazereToJSON) - JSON Empty.");
                f.AddToSubmissionLog("JSON: " + detailJson);
                continue;
            }
            const std::string url = FillAddressTemplate(TConfigReader::PutQuoteLifeDetailsURL(),
                                                        {qf.Ref, l.Id, qf.Brokerage, qf.Intermediary, user});
            f.AddToSubmissionLog("Post life detail URL: " + url);
            f.AddToSubmissionLog("Life data JSON that is going to be submitted:" + l.Body);
            last = Rest(TRESTGet::TMethod::Put, url, l.Body);
            ok = last.Ok;
            if (ok) {
                f.AddToSubmissionLog("Post life detail: OK");
                f.AddToSubmissionLog("JSON Received:" + last.Reply);
                // An accepted life can still have open points in its reply. Each is kept as
                // sequence number, role player id and message joined by equals signs, such as
                // "2=77=text". The list belongs to the frame, so it is filled on the main thread.
                const TStringList found = TNewDazereClass::GetValidations(last.Reply);
                f.OnMain([&] {
                    for (int i = 0; i < found.Count(); ++i)
                        f.LifeValidationErrors().Add(l.SeqNo + "=" + l.Id + "=" + found[i]);
                });
            } else {
                AddError(errorJson, "UPL001");
                f.AddToSubmissionLog(Failure("Error updating life detail.", url, last));
            }
        }
        // 10. Premium payer.
        if (payerNeeded) {
            ok = UpdatePremiumPayer(run, payerBody);
            // The mark follows the outcome both ways, so a failed update overwrites a "1" left by
            // an earlier run.
            store("0_PREMIUM_UPLOADED", ok ? "1" : "0");
            if (!ok) AddError(errorJson, "PRE001");
        }
        // 11. Beneficiaries.
        ok = UpdateBeneficiaries(run, beneficiaryBody);
        store("0_BENEFICIARIES_UPLOADED", ok ? "1" : "0");
        if (!ok) AddError(errorJson, "BEN001");
    }
    // 12. Verification.
    {
        TStepBanner banner(f, "Verification");
        f.UpdateShowLoadingMsg("Validating policy data...");
        // Cleared so that the closing log line shows this step's call and not an earlier one.
        last = {};
        if (!fastTrack) {
            const std::string url =
                FillAddressTemplate(TConfigReader::GetPolicyStatusURL(), {user, qf.Brokerage, qf.Intermediary, qf.Ref});
            f.AddToSubmissionLog("Getting final verification to application: " + url);
            last = Rest(TRESTGet::TMethod::Get, url);
            // Replaces the outcome of steps 6 to 11. The result of a normal run is thus that of
            // the verification, and a true result can come with errors of earlier steps in
            // errorJson, which callers must look at too.
            ok = ReadableSuccess(f, last);
            if (ok) {
                f.AddToSubmissionLog("Final verification OK.");
                f.AddToSubmissionLog("Last validation JSON:" + last.Reply);
            } else {
                AddError(errorJson, "EVA001");
                f.AddToSubmissionLog(Failure("Error getting final verification of application.", url, last));
            }
        } else if (!TNewDazereClass::FastTrackSubmitted(detailJson)) {
            const std::string url = TConfigReader::HTTPFastTrackAppUploadURLREST();
            // Built anew and not reused from step 3, since step 5 may have set the policy number
            // in the meantime.
            f.OnMain([&] { fastTrackBody = TFastTrackClass::FastTrackToJSON(f.Quote(), page.UseZORU, page.FastTrackReference); });
            f.AddToSubmissionLog("_SubmitFastTrackApplication_request2 (URL): " + url);
            f.AddToSubmissionLog("_SubmitFastTrackApplication_request2 (json): " + fastTrackBody);
            last = Rest(TRESTGet::TMethod::Post, url, fastTrackBody);
            f.AddToSubmissionLog("_SubmitFastTrackApplication1_response2 (status): " + last.Status);
            f.AddToSubmissionLog("_SubmitFastTrackApplication1_response2: " + last.Reply);
            ok = last.Ok;
            // The outcome of the POST is settled first, then the reply must also be readable,
            // because the hand-back below would pass it on as the detail.
            if (ok && !ReadableSuccess(f, last)) {
                ok = false;
                AddError(errorJson, "FT001");
            }
        }
    }
    // 13. Hand-back.
    if (ok)
        detailJson = last.Reply;
    else
        f.AddToSubmissionLog(Format("Error getting last validations %s to application. (StatusText=%s   RawJSON=%s   Content=%s)",
                                    {qf.Ref, last.Status, last.Reply, last.Content}));
    return ok;
}

// Makes the closing request and returns two flags. The first is true when the submission went
// through, or for tele when nothing is left open; the second is true only when a tele application
// still has open validations. An empty result means that it did not go through. The quote's status
// changes only on the paths that set the first flag.
TFinalSubmission TSubmissionSteps::FinalSubmission(TframeSubmission& f, bool fastTrack, std::string& detailJson,
                                                   std::string& errorJson) {
    const std::string user = Trim(SessionUserName());
    TQuoteFacts qf;
    bool tele = false;
    TSubmitPageFacts page;
    f.OnMain([&] {
        TKDesignerQuoteDataEntity& q = f.Quote();
        qf = {q.ReferenceNo(), q.BrokerageCode(), q.IntermediaryCode(), q.PolicyNumber()};
        tele = q.HasTeleUnderWritingOnLives();
        page = f.SubmitPageFacts();
    });
    // Lives to the end of the function, so each return below also writes the closing banner.
    TStepBanner banner(f, "Final submission");
    const auto setStatus = [&](int status) { f.OnMain([&] { f.Quote().SetQuoteStatus(static_cast<std::int8_t>(status)); }); };
    if (fastTrack) {
        f.UpdateShowLoadingMsg("Checking status...");
        // Overwrites the caller's detail with the request body, which is what the following POST
        // sends.
        f.OnMain([&] { detailJson = TFastTrackClass::FastTrackToJSON(f.Quote(), page.UseZORU, page.FastTrackReference); });
        f.AddToSubmissionLog("_SubmitFastTrackApplication_request3 (json): " + detailJson);
        TCall c = Rest(TRESTGet::TMethod::Post, TConfigReader::HTTPFastTrackAppUploadURLREST(), detailJson);
        f.AddToSubmissionLog("_SubmitFastTrackApplication1_response3 (status): " + c.Status);
        f.AddToSubmissionLog("_SubmitFastTrackApplication1_response3: " + c.Reply);
        if (!ReadableSuccess(f, c)) {
            AddError(errorJson, "FT002");
            return {};
        }
        // A readable reply does not yet mean submitted. If it does not say so, the frame shows the
        // validations in it and the status stays as it was, with no code added to errorJson.
        if (TNewDazereClass::FastTrackSubmitted(c.Reply)) {
            setStatus(6);
            f.AddToSubmissionLog("Policy submitted OK");
            return {true, false};
        }
        f.OnMain([&] { f.ShowValidations(c.Reply, true, false, true, true); });
        return {};
    }
    const std::string submitUrl =
        FillAddressTemplate(TConfigReader::PutSubmitURL(), {qf.Ref, qf.Brokerage, qf.Intermediary, user}) +
        TeleAndVersion(tele);
    // This template takes the user first and the reference last, while the submit address starts
    // with the reference. Swapping them would ask about the wrong quote.
    const std::string statusUrl =
        FillAddressTemplate(TConfigReader::GetPolicyStatusURL(), {user, qf.Brokerage, qf.Intermediary, qf.Ref});
    // One submission per quote: after a final submission that got no readable answer the
    // insurer may hold the application already, so it is asked before anything is sent.
    bool unanswered = false;
    // Read only here, after the fast-track way has returned, so the mark concerns the normal and
    // tele ways alone.
    f.OnMain([&] { unanswered = f.Quote().Store(TQuoteStore::FullApplication)->Values(kFinalUnansweredKey) == "1"; });
    bool alreadyHeld = false;
    if (unanswered) {
        f.UpdateShowLoadingMsg("Checking status...");
        f.AddToSubmissionLog("The last final submission got no readable answer; asking the insurer what it holds: " +
                             statusUrl);
        TCall history = Rest(TRESTGet::TMethod::Get, statusUrl);
        // Without a readable answer it stays unknown whether the application is held, so nothing
        // is sent and the mark stays. The next attempt asks again.
        if (!ReadableSuccess(f, history)) {
            AddError(errorJson, "EVA001");
            f.AddToSubmissionLog(Failure("Error getting final verification of application.", statusUrl, history));
            return {};
        }
        alreadyHeld = TNewDazereClass::HoldsSubmittedApplication(history.Reply);
        f.AddToSubmissionLog(alreadyHeld ? "The insurer already holds the application; it is not sent again."
                                         : "The insurer holds no application yet; it is sent.");
    }
    // Sends the final submission, marked as unanswered on disk until the insurer answers.
    const auto sendFinal = [&]() -> TCall {
        // The mark must be on disk before the request leaves. If the program ends or the
        // connection drops during the call, the next attempt finds "1" and asks first, instead of
        // submitting twice.
        f.OnMain([&] {
            f.Quote().Store(TQuoteStore::FullApplication)->SetValues(kFinalUnansweredKey, "1");
            f.SaveQuote();
        });
        TCall put = Rest(TRESTGet::TMethod::Put, submitUrl, detailJson);
        // A refusal in readable JSON is an answer too and clears the mark; the caller still sees
        // Ok as false. A failed call with no such reply leaves "1" in place, since the insurer may
        // have taken the application.
        if (put.Ok || DocJsonReadable(put.Reply))
            f.OnMain([&] { f.Quote().Store(TQuoteStore::FullApplication)->SetValues(kFinalUnansweredKey, ""); });
        return put;
    };
    // For an application found to be held already: the open question is answered without going
    // through sendFinal.
    const auto clearUnanswered = [&] {
        f.OnMain([&] { f.Quote().Store(TQuoteStore::FullApplication)->SetValues(kFinalUnansweredKey, ""); });
    };
    if (tele) {
        if (alreadyHeld) {
            clearUnanswered();
        } else {
            const TCall put = sendFinal();
            // A refused submission is a failure even when the verification shows nothing
            // open: the status stays where it is.
            if (!put.Ok) {
                f.AddToSubmissionLog(Failure("Error submitting policy.", submitUrl, put));
                AddError(errorJson, "SUB001");
                return {};
            }
        }
        // Done whether the application was sent just now or was already held, since either way its
        // open points decide the result.
        f.UpdateShowLoadingMsg("Final verification...");
        const std::string& url = statusUrl;
        f.AddToSubmissionLog("Getting final verification for tele: " + url);
        TCall get = Rest(TRESTGet::TMethod::Get, url);
        if (!ReadableSuccess(f, get)) {
            AddError(errorJson, "EVA001");
            f.AddToSubmissionLog(Failure("Error getting final verification of application.", url, get));
            return {};
        }
        const TStringList open = TNewDazereClass::GetValidations(get.Reply);
        f.AddToSubmissionLog("Policy validation errors: " + open.Text());
        // The reply replaces errorJson as a whole instead of being added as a code. It is also
        // kept in the quote's store, as Base64 of the trimmed text. The status is not changed, so
        // the application can be completed and submitted again.
        if (!open.Empty()) {
            errorJson = get.Reply;
            f.OnMain([&] {
                f.Quote().Store(TQuoteStore::FullApplication)->SetValues(kSubmitErrKey, EncodeBase64(Trim(get.Reply)));
            });
            return {false, true};
        }
        setStatus(7);
        f.AddToSubmissionLog("************ Not submitting policy to AS400 - Tele interview outstanding ************");
        return {true, false};
    }
    // Without tele there is no further verification, so an application the insurer already holds
    // is finished here as if this call had sent it.
    if (alreadyHeld) {
        clearUnanswered();
        setStatus(7);
        f.AddToSubmissionLog("Policy submitted OK");
        return {true, false};
    }
    f.UpdateShowLoadingMsg("Submitting application...");
    const TCall put = sendFinal();
    if (!put.Ok) {
        f.AddToSubmissionLog(Failure("Error submitting policy.", submitUrl, put));
        AddError(errorJson, "SUB001");
        return {};
    }
    // Set only after the insurer accepted the request, so a refused or unanswered one leaves the
    // status as it was.
    setStatus(7);
    f.AddToSubmissionLog("Policy submitted OK");
    return {true, false};
}

// The section frame the hub embeds, with the insurer's steps installed.
std::unique_ptr<sections::ISectionFrame> MakeSubmissionFrame() {
    // The steps are installed before the frame is handed out as the general section type, through
    // which the caller could no longer set them.
    auto frame = std::make_unique<TframeSubmission>();
    frame->Steps = std::make_shared<TSubmissionSteps>();
    return frame;
}

}  // namespace vx::wizard
