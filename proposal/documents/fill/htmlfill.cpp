// Filling the application document templates: a text phase over the template's
// markup (company names, reason rows, "hideshow", the record of advice's benefit rows),
// then the element phase over the parsed document, in a fixed order in which later
// steps overwrite what earlier ones set.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string_view>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "proposal/core/benefitsummary.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/documents/fill/adviserdetails.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "proposal/documents/fill/htmltext.h"
#include "quotemodel/acceptance.h"
#include "quotemodel/quotedataentity.h"
#include "services/newdazere.h"

namespace vx {

namespace {

// The one copy of the address, created on first use. It is returned by reference so that
// SetInsurerWebSite can replace it, and the marketing section reads whatever it holds at the
// moment that section is built.
std::string& WebSite() {
    static std::string site = "www.corvane.co.za";
    return site;
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of non-ASCII UTF-8 characters can be where char is signed.
std::string LowerText(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The result has as many bytes as the input, which ROABenefitRows relies on when it compares a
// found position with the length.
std::string UpperText(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// substr shortens the prefix length to what s has, so a text shorter than the prefix simply
// compares unequal: "1" does not start with "1_".
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Replaces in one pass from left to right and does not look again at what it inserted, so a
// replacement may contain the searched text: with X to XX, "aXbX" becomes "aXXbXX".
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty search text would be found at every position without moving start forward, and the
    // loop would not end.
    if (from.empty()) return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    // The rest after the last match, or the whole text when nothing matched.
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

std::string Trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but white space ends here, before npos could enter the length calculation
    // below.
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

std::string Num(int v) { return std::to_string(v); }

// A row of one cell spanning the table, as the reasons lists show them.
std::string ReasonRow(const std::string& markup) {
    // The markup goes in as it stands, so text from a store has to be escaped by the caller. The
    // notes with line breaks depend on this.
    return "<tr><td class=\"border1\" width=\"100%\">" + markup + "</td></tr>";
}

// The numbered rows of the entries of a reasons store that belong to role player n:
// their names begin with n and an underscore, so that life 1 never lists life 10's.
std::string NumberedReasonRows(const TStringList* store, const std::string& n) {
    // With n "1" and the names "1_a", "10_b" and "1_c", the result is two rows numbered 1 and 2. A
    // missing store, or one holding only other role players' entries, gives an empty string.
    std::string rows;
    if (!store) return rows;
    const std::string prefix = n + "_";
    // Counted apart from the loop index, so that the numbering has no gaps where entries of other
    // role players are skipped.
    int number = 0;
    for (int i = 0; i < store->Count(); ++i)
        if (StartsWith(store->Names(i), prefix))
            rows += ReasonRow(Num(++number) + ". " + EscapeHtml(store->ValueFromIndex(i)));
    return rows;
}

// Looks at the whole store and not at one role player, so a store can count as filled while
// NumberedReasonRows still finds nothing for the role player asked for.
bool StoreEmpty(const TStringList* store) { return !store || store->Count() == 0; }

// What one filling call works with.
class TFill {
public:
    // n is the role player the document is asked for; c is the sequence number of the life assured
    // row that is current at this moment, copied so that later row moves do not change it. The
    // document and quote are held by reference and must outlive this object.
    TFill(THtmlDocument& doc, TKDesignerQuoteDataEntity& quote, std::string n)
        : doc_(doc), quote_(quote), n_(std::move(n)), c_(quote.LifeAssuredSeqNo()) {}

    const std::string& N() const { return n_; }
    const std::string& C() const { return c_; }
    TKDesignerQuoteDataEntity& Quote() { return quote_; }
    THtmlDocument& Doc() { return doc_; }

    // [seq] name: the application form's value, empty when absent.
    std::string Stored(const std::string& seq, std::string_view name) const {
        // The key is the sequence number, an underscore and the name: Stored("2", "ASISAACCEPT")
        // reads "2_ASISAACCEPT".
        const TStringList* s = quote_.Store(TQuoteStore::FullApplication);
        return s ? s->Values(seq + "_" + std::string(name)) : std::string();
    }
    // Takes the complete key, for entries that do not follow the sequence number of n or c.
    // Callers write any "0_" prefix or "_0" suffix themselves.
    std::string FullApplication(std::string_view key) const {
        const TStringList* s = quote_.Store(TQuoteStore::FullApplication);
        return s ? s->Values(key) : std::string();
    }
    std::string FastTrackAcceptance(std::string_view key) const {
        const TStringList* s = quote_.Store(TQuoteStore::FastTrackAcceptance);
        return s ? s->Values(key) : std::string();
    }

    // Every element whose id contains idPart gets value, or [seq] idPart when value is
    // empty (seq c unless given); always as text.
    void SetValue(std::string_view idPart, const std::string& value, const std::string& seq = {}) {
        // An empty value asks for the stored one and so cannot be used to blank an element.
        // Callers that want a blank pass a single space.
        const std::string text = value.empty() ? Stored(seq.empty() ? c_ : seq, idPart) : value;
        // Ids are matched by containment, so a short idPart also reaches longer ids: a value for
        // "xSignature" lands in "xSignatureDATE" too. The longer id must therefore be written
        // after the shorter one.
        for (THtmlElement e : doc_.FindAllByIdContaining(idPart)) e.SetInnerText(text);
    }
    // Markup the program builds.
    void SetMarkup(std::string_view idPart, const std::string& markup) {
        // Nothing is escaped here and there is no fallback to a stored value. Text that comes from
        // a store has to pass through EscapeHtml before it gets here.
        for (THtmlElement e : doc_.FindAllByIdContaining(idPart)) e.SetInnerHtml(markup);
    }
    // Every element whose id contains idPart gets [seq] followed by its own id.
    void FillByOwnId(std::string_view idPart, const std::string& seq = {}) {
        // Here the element's own id is the key, so one call fills a whole family of fields. An
        // element without a stored value is set to empty text, which removes what the template or
        // an earlier step had put there.
        const std::string& s = seq.empty() ? c_ : seq;
        for (THtmlElement e : doc_.FindAllByIdContaining(idPart)) e.SetInnerText(Stored(s, e.Id()));
    }
    void SetInsurerName(std::string_view idPart) {
        // The store holds the company as a number. Absent or non-numeric text becomes -1, and the
        // name found for the index is written even when it is empty, without SetValue's fallback.
        int index = -1;
        if (!TryStrToInt(Trimmed(Stored(c_, idPart)), index)) index = -1;
        const std::string name = TInsuranceCompanies::GetInsuranceCompanyName(index);
        for (THtmlElement e : doc_.FindAllByIdContaining(idPart)) e.SetInnerText(name);
    }
    // A paragraph of the text's lines, each trimmed and escaped.
    void SetLines(std::string_view idPart, const std::vector<std::string>& lines) {
        // Each line, the last included, ends in a break: " a " and "b" give "<p>a<br />b<br
        // /></p>".
        std::string markup = "<p>";
        for (const std::string& line : lines) markup += EscapeHtml(Trimmed(line)) + "<br />";
        markup += "</p>";
        SetMarkup(idPart, markup);
    }
    void SetLines(std::string_view idPart, const std::string& text) { SetLines(idPart, SplitLines(text)); }
    void SetVisible(std::string_view idPart, bool visible) {
        for (THtmlElement e : doc_.FindAllByIdContaining(idPart)) e.SetStyleVisible(visible);
    }
    void SetSignatureImage(std::string_view idPart, const std::string& base64) {
        const std::string markup = SignatureImageMarkup(base64);
        // Without markup the element keeps its template content and is not emptied.
        if (!markup.empty()) SetMarkup(idPart, markup);
    }

private:
    THtmlDocument& doc_;
    TKDesignerQuoteDataEntity& quote_;
    std::string n_, c_;
};

// Keeps the quote's current rows (the four walked tables and the applicant) and puts
// them back on every path.
class TKeptRows {
public:
    explicit TKeptRows(TKDesignerQuoteDataEntity& quote) : quote_(quote) {
        quote_.GetAllQuoteBookmarks(lr_, la_, ben_, rid_);
        // Without an applicants table the bookmark stays empty, which is what the destructor tests
        // before it goes back to it.
        if (auto* a = quote_.Table(TQuoteTable::Applicants)) a->GetBookmark(applicant_);
    }
    ~TKeptRows() {
        // An exception must not leave a destructor, since that would end the program, so a failed
        // restore is only logged.
        try {
            if (auto* a = quote_.Table(TQuoteTable::Applicants); a && !applicant_.empty()) a->GotoBookmark(applicant_);
            quote_.SetAllQuoteBookmarks(lr_, la_, ben_, rid_);
        } catch (const std::exception& e) {
            LogMessage(std::string("THTMLHelper: the quote's rows could not be put back: ") + e.what());
        }
        // Outside the try block, so the four bookmarks are released even when going back to them
        // failed.
        quote_.FreeAllQuoteBookmarks(lr_, la_, ben_, rid_);
    }
    // A copy would hold the same bookmarks, and both destructors would then free them.
    TKeptRows(const TKeptRows&) = delete;
    TKeptRows& operator=(const TKeptRows&) = delete;

private:
    TKDesignerQuoteDataEntity& quote_;
    TBookmark lr_, la_, ben_, rid_, applicant_;
};

// Gives an empty string when the quote has no premium payer store, just as when the store has no
// ID.
std::string PremiumPayerID(const TKDesignerQuoteDataEntity& quote) {
    const TStringList* s = quote.Store(TQuoteStore::PremiumPayerDetails);
    return s ? s->Values("ID") : std::string();
}

// Gives one line for each role the person has, so a life assured who is also main applicant and
// premium payer yields three, in the order policyholder, life assured, premium payer. Whether
// someone pays the premium is decided by comparing ID numbers.
std::vector<std::string> RolePlayerLines(TKDesignerQuoteDataEntity& quote, const std::string& seqNo,
                                         TAcceptanceObjectType type) {
    std::vector<std::string> lines;
    // Selecting an applicant or a life below moves the quote's current row. This puts the caller's
    // rows back on return, also when a description throws.
    TKeptRows kept(quote);
    const auto line = [](const std::string& description, const char* role) { return description + " - " + role; };
    switch (type) {
        case TAcceptanceObjectType::cApplicant: {
            quote.SelectApplicant(seqNo);
            const std::string d = quote.ApplicantDescriptionWithID();
            lines.push_back(line(d, "(Policyholder)"));
            if (PremiumPayerID(quote) == quote.ApplicantID()) lines.push_back(line(d, "(Premium payer)"));
            break;
        }
        case TAcceptanceObjectType::cLife: {
            quote.SelectLifeAssured(seqNo);
            const std::string d = quote.LifeAssuredDescriptionWithID();
            if (quote.IsLifeAssuredSameAsMainApplicant()) lines.push_back(line(d, "(Policyholder)"));
            lines.push_back(line(d, "(Life assured)"));
            if (PremiumPayerID(quote) == quote.LifeAssuredID()) lines.push_back(line(d, "(Premium payer)"));
            break;
        }
        // There is no row to select for the premium payer, so seqNo plays no part here.
        case TAcceptanceObjectType::cPremiumPayer:
            lines.push_back(line(quote.PremiumPayerDescription(), "(Premium payer)"));
            break;
    }
    return lines;
}

// Every value built here has a fixed lead text, so it is not empty and SetValue does not fall back
// to a stored one. The pol number is added only when the quote has one.
void Footer(TFill& f) {
    TKDesignerQuoteDataEntity& q = f.Quote();
    f.SetValue("txtQuotePol", "Detail : " + DateTimeToStr(ClockNow()) + "  Vextor (" + GetPlatformTag() + ") (" +
                                  GetAppVersion() + ")");
    const std::string policy = q.PolicyNumber();
    f.SetValue("txtQuoteRef", policy.empty() ? "Ref No: " + q.ReferenceNo()
                                             : "Ref No: " + q.ReferenceNo() + "    Pol No: " + policy);
    const std::string email = f.FullApplication("0_txtSubmitAppEmailAddress");
    const std::string cell = f.FullApplication("0_txtSubmitAppCellNumber");
    const std::string first =
        email.empty() ? std::string("Communication email: Not specified") : "Communication email: " + email + " ";
    f.SetValue("txtSubmitAppEmailAddress",
               first + "    Communication cell phone: " + (cell.empty() ? std::string("Not specified") : cell));
}

// The sentences for the representative, the client and the brand consent. A date that is not above
// 0 counts as not given and leaves its element alone.
void AcceptanceSentences(TFill& f, const TAcceptanceObj* a, const std::string& documentName) {
    // The acceptance moment is stored as a number in text form. It is converted to a date here,
    // with 0 as the default for text that cannot be read.
    const std::string representative = f.Stored(f.C(), "ASISAACCEPT");
    if (!representative.empty())
        f.SetValue("RepAccept", "The representative accepted the " + documentName + " terms and conditions on: " +
                                    DateTimeToStr(StrToFloatTolerant(representative, 0)));
    // What follows needs the acceptance record. Without one, only the representative's sentence
    // can have been written.
    if (!a) return;
    if (a->ETADateAccept() > 0)
        f.SetValue("ETADateAccept", "The client has accepted the ETA on: " + DateTimeToStr(a->ETADateAccept()));
    if (a->TandCAcceptDate() > 0)
        f.SetValue("TandCAcceptDate", "The client has accepted the Lumora terms and conditions on: " +
                                          DateTimeToStr(a->TandCAcceptDate()));
    if (a->RPARAcceptDate() > 0)
        f.SetValue("RPARAcceptDate", "The client has accepted the " + documentName + " terms and conditions on: " +
                                         DateTimeToStr(a->RPARAcceptDate()));
    // Starts from the stored answers, which the dates on the record then override.
    std::string yes = f.Stored(f.C(), "brandConsentYes"), no = f.Stored(f.C(), "brandConsentNo");
    if (a->BrandConsentYesDate() > 0) yes = "X";
    // A No date is checked last and wins: when both dates are set, the X just given to Yes is
    // taken back to the stored answer and No gets the X.
    if (a->BrandConsentNoDate() > 0) {
        yes = f.Stored(f.C(), "brandConsentYes");
        no = "X";
    }
    // Set as they stand, an empty value included: the template's placeholder never shows.
    for (THtmlElement e : f.Doc().FindAllByIdContaining("brandConsentYes")) e.SetInnerText(yes);
    for (THtmlElement e : f.Doc().FindAllByIdContaining("brandConsentNo")) e.SetInnerText(no);
}

// The three flags are tested in turn and a later one overwrites an earlier one: with AUTO and TBA
// both "1" the text says "To be confirmed". With none set the text is empty, and SetValue falls
// back to the stored startingDate of c.
void StartingDate(TFill& f) {
    std::string text;
    if (f.FastTrackAcceptance("0_RBSTARTDATE_AUTO") == "1") text = "Policy starting date selection: Automatic";
    if (f.FastTrackAcceptance("0_RBSTARTDATE_FIXED") == "1")
        text = "Policy starting date selection: Fixed - " +
               DateToStr(StrToFloatTolerant(f.FullApplication("STARTDATE_0"), 0));
    if (f.FastTrackAcceptance("0_RBSTARTDATE_TBA") == "1") text = "Policy starting date selection: To be confirmed";
    f.SetValue("startingDate", text);
}

// Which elements are filled depends on how the client accepted. Blank logs are skipped, since
// SetLines would otherwise replace the template content with an empty paragraph.
void LogsAndSignature(TFill& f, const TAcceptanceObj* a) {
    if (a) {
        std::string picture;
        switch (a->AcceptanceType()) {
            case TAcceptanceType::acceptUSSD:
                if (!Trimmed(a->ETALog()).empty()) f.SetLines("ETALog", a->ETALog());
                if (!Trimmed(a->USSDLog()).empty()) f.SetLines("USSDLog", a->USSDLog());
                break;
            case TAcceptanceType::acceptRemoteSignature:
                f.SetValue("QRMsg1", "The client have used the QR code functionality to accept.");
                f.SetValue("QRMsg2", "URL used: " + a->RemoteSignatureWEBURL());
                picture = a->RemoteSignatureBMPStr();
                if (!Trimmed(a->RemoteSignatureLog()).empty()) f.SetValue("QRLog", a->RemoteSignatureLog());
                break;
            case TAcceptanceType::acceptSignature:
                f.SetValue("BMPSigDate", "The client signed on device on: " + DateTimeToStr(a->SignatureDate()));
                picture = Trimmed(a->SignatureBMPStr());
                break;
            default:
                break;
        }
        // The picture is still empty for USSD and for the types not listed. SetSignatureImage
        // writes only when there is markup for it.
        f.SetSignatureImage("BMPSignature", picture);
    }
    // Kept apart from the acceptance record and stored as base64, so it is shown even when there
    // is no record.
    const std::string after = f.FastTrackAcceptance("ACCEPTANCE_LOG_0");
    if (!after.empty()) f.SetLines("AfterLog", Base64ToString(after));
}

// The summary's rows as the record of advice reads them; a failure ends the walk and
// the rows read until then stand.
std::vector<THTMLHelper::TSummaryLine> SummaryLines(TKDesignerQuoteDataEntity& quote) {
    // Declared outside the try block, so the rows read before a failure are still returned.
    std::vector<THTMLHelper::TSummaryLine> lines;
    // Declared before the summary, so it is destroyed after it, and the quote's rows are put back
    // once the summary has finished with them.
    TKeptRows kept(quote);
    try {
        TKBenefitAndPremiumSummaryTable summary(quote, "English");
        summary.SetCachedIllustrativeValuesList(SharedIllustrativeValuesList);
        // The shared list is lent to the summary for this walk only. The inner try detaches it on
        // failure as well, so that the summary does not reach its destructor still holding it, and
        // then rethrows for the outer handlers to log.
        try {
            summary.PopulateBenefitAndPremiumSummaryTable();
            TMemTable& t = summary.BenefitAndPremiumTable();
            for (t.First(); !t.Eof(); t.Next())
                lines.push_back({t.FieldByName("BENEFIT_DESCRIPTION").AsString(), t.FieldByName("BOLD").AsBoolean(),
                                 t.FieldByName("SHOW_ARROW").AsBoolean()});
        } catch (...) {
            summary.SetCachedIllustrativeValuesList(nullptr);
            throw;
        }
        summary.SetCachedIllustrativeValuesList(nullptr);
    } catch (const std::exception& e) {
        LogMessage(std::string("THTMLHelper: the benefit rows of the record of advice stop early: ") + e.what());
    } catch (...) {
        LogMessage("THTMLHelper: the benefit rows of the record of advice stop early.");
    }
    return lines;
}

// Reads a template (its encoding from the byte-order mark, else UTF-8 or Windows-1252);
// false when the file does not exist.
bool ReadTemplate(const std::string& fileName, std::string& text) {
    std::string bytes;
    // On failure the caller's text is left untouched. Callers clear the panel and log the file
    // name themselves.
    if (fileName.empty() || !ReadRegularFileBytes(fileName, bytes)) return false;
    text = TextBytesToUtf8(bytes);
    return true;
}

// The parsed text becomes the panel's document; false (logged, panel empty) when our
// own template does not parse.
bool LoadPanel(THtmlDocument& panel, const std::string& text, const char* who) {
    try {
        panel.LoadFromText(text);
        return true;
    } catch (const std::exception& e) {
        // A failed load may leave part of a document behind, so the panel is emptied before false
        // is returned.
        panel.Clear();
        LogMessage(std::string("ERROR(THTMLHelper.") + who + ") - " + e.what());
        return false;
    }
}

}  // namespace

std::string InsurerWebSite() { return WebSite(); }
void SetInsurerWebSite(std::string address) { WebSite() = std::move(address); }

// A bold heading shares its row with the detail line after it, and further details get a blank
// first cell. Bold "Life" followed by plain "A" and "B" gives the row Life, A and then the row
// blank, B. previousBold therefore also means that a row is still open.
std::string THTMLHelper::ROABenefitRows(const std::vector<TSummaryLine>& Lines) {
    std::string out;
    bool previousBold = false;
    for (const TSummaryLine& line : Lines) {
        const std::string u = UpperText(line.Text);
        // Drops bold totals that end in their first "COVER". "TOTAL LIFE COVER" has it at 11, and
        // 11 + 5 is its length of 16, so it goes; "TOTAL COVER AMOUNT" has it at 6, and 11 is not
        // 18, so it stays.
        const std::size_t cover = u.find("COVER");
        if (line.Bold && StartsWith(u, "TOTAL") && cover != std::string::npos && cover + 5 == u.size()) continue;
        // A skipped line leaves previousBold as it was, so a heading followed by one of these
        // still shares its row with the next detail line that is kept.
        if (StartsWith(u, "WAITING PERIOD: ") || StartsWith(u, "PAYMENT TERM: ")) continue;
        if (!previousBold) out += "<tr>";
        // The arrow is shown as a leading dash, and escaping comes last so that it covers the
        // whole text.
        const std::string text = EscapeHtml(line.ShowArrow ? "- " + line.Text : line.Text);
        if (!previousBold && !line.Bold)
            out += "<td class=\"border1\">&nbsp;</td><td class=\"border1\">" + text + "</td>";
        else
            out += "<td class=\"border1\">" + text + "</td>";
        if (!line.Bold) out += "</tr>";
        previousBold = line.Bold;
    }
    // A heading at the very end has no detail line to close its row; the row is closed
    // here, as an HTML reader would, so the document stays well formed.
    if (previousBold) out += "</tr>";
    return out;
}

std::string THTMLHelper::GetLumoraMarketingSection() {
    const std::string site = EscapeHtml(WebSite());
    // The id also serves as the visible text of the span until AcceptanceSentences finds the span
    // by that id and replaces the text. The ids here must therefore match the ones used there.
    const auto box = [](const char* id) {
        return std::string("<td width=\"5%\"><table class=\"noborder1\"><tr><td class=\"border1\" align=\"center\">"
                           "<span id=\"") +
               id + "\">" + id + "</span></td></tr></table>&nbsp;</td>";
    };
    return "<p><font size=\"3\"><b>Marketing consent</b></font></p>"
           "<table width=\"100%\" border=\"0\" class=\"noborder1\"><tr>"
           "<td align=\"left\" width=\"70%\"><font size=\"2\">I give my consent to receive direct marketing of "
           "Corvane branded products or services, other than my existing products and services* by means of "
           "electronic communication through e-mail, SMS or WhatsApp to my contact details as provided in the "
           "policyholder section of the Lumora data capture form.</font></td>"
           "<td align=\"right\" width=\"10%\"><font size=\"2\">Yes &nbsp; &nbsp;</font></td>" +
           box("brandConsentYes") + "<td align=\"right\" width=\"10%\"><font size=\"2\">No &nbsp; &nbsp;</font></td>" +
           box("brandConsentNo") +
           "</tr></table>"
           "<p><font size=\"2\">The client can opt out at any time on " +
           site +
           " after logging into their own profile. A client without a profile can go to " + site +
           " and click on \"Register\" in the top right-hand corner of the home page.</font></p>"
           "<p><font size=\"2\">* Please note: You will still receive direct electronic marketing on your existing "
           "products, including the product being applied for in this Lumora application. You will have the "
           "opportunity to opt-out or unsubscribe with each marketing initiative.</font></p>";
}

// Fills one RPAR, RAR or record of advice template into Panel. The text phase must be finished
// before the panel is loaded, because it inserts markup the parser has to see. Returns false with
// an empty panel when the file is missing or does not parse; otherwise the steps run in the
// numbered order.
bool THTMLHelper::PopulateHTMLRPAR(const std::string& TemplateFileName, THtmlDocument& Panel,
                                   TKDesignerQuoteDataEntity& Quote, const std::string& SeqNo,
                                   TAcceptanceObjectType AOType, bool ForPDF) {
    std::string text;
    if (!ReadTemplate(TemplateFileName, text)) {
        Panel.Clear();
        LogMessage("ERROR(THTMLHelper.PopulateHTMLRPAR) - File not found: " + TemplateFileName);
        return false;
    }
    TAcceptanceObjManager manager(&Quote);
    // The record is fetched first and read only after the populate call has filled the objects
    // from the quote. Both pointers come from the manager, which stays alive until the end of this
    // method, and are not freed here.
    TAcceptanceObj* record = manager.GetAcceptanceObject(SeqNo, AOType);
    manager.PopulateAcceptanceObjectFromDataEntity(SeqNo, AOType);
    const TAcceptanceObj* policyholder = manager.GetApplicantAcceptanceObject();

    // Text phase.
    text = ReplaceCompanyPlaceholders(text);
    // The kind of document is read from the file name, whatever its case: "ROA.HTML" is a record
    // of advice, and a name with "rpar2.html" makes the sentences say "RAR" instead of "RPAR".
    const std::string lowerName = LowerText(TemplateFileName);
    const bool isROA = lowerName.find("roa.html") != std::string::npos;
    const std::string documentName = lowerName.find("rpar2.html") != std::string::npos ? "RAR" : "RPAR";

    const TStringList* recommendations = Quote.Store(TQuoteStore::RPAR2_RecommendationReasons);
    // The fixed sentence appears only when the whole store is empty. If it has entries but none
    // for SeqNo, the placeholder is replaced by nothing.
    ReplaceAll(text, "<!--#RPAR2_RECOMMENDATIONREASONS-->",
               StoreEmpty(recommendations) ? ReasonRow("Not applicable responses captured.")
                                           : NumberedReasonRows(recommendations, SeqNo));

    // Created before the panel is loaded, which works because only its store lookups are used
    // until then.
    TFill f(Panel, Quote, SeqNo);
    const TStringList* replacements = Quote.Store(TQuoteStore::RPAR2_ReplacementReasons);
    if (StoreEmpty(replacements)) {
        const std::string none = ReasonRow("No responses captured.");
        ReplaceAll(text, "<!--#RPAR2_REPLACEMENTREASONS-->", none);
        ReplaceAll(text, "<!--#RPAR2_REPLACEMENTREASONS2-->", none);
    } else {
        // The template has two places for the reasons, and this answer picks one: "0" puts them in
        // the first and the note in the second, anything else the other way round. The note's
        // wording points to where the reasons are.
        const bool above = f.Stored(SeqNo, "cbRPAR2_CouldChangeReplacedPolicies") == "0";
        const std::string reasons = above ? "#RPAR2_REPLACEMENTREASONS" : "#RPAR2_REPLACEMENTREASONS2";
        const std::string noted = above ? "#RPAR2_REPLACEMENTREASONS2" : "#RPAR2_REPLACEMENTREASONS";
        const std::string note = above ? "Not applicable. Please refer to the answer above."
                                       : "Not applicable. Please refer to the answer below.";
        // The marker is replaced together with its comment signs. The name without the 2 is the
        // start of the other one, and the closing sign keeps it from matching there.
        ReplaceAll(text, "<!--" + reasons + "-->", NumberedReasonRows(replacements, SeqNo));
        ReplaceAll(text, "<!--" + noted + "-->",
                   ReasonRow(note + "<br />&nbsp;<br />&nbsp;<br />&nbsp;<br />&nbsp;<br />"));
    }
    ReplaceAll(text, "hideshow", ForPDF ? "visible" : "hidden");
    // Only a record of advice pays for building the summary. Coming after the "hideshow" step, the
    // inserted benefit text is not altered by it.
    if (isROA) ReplaceAll(text, "#ROA_LifeAssuredRows", ROABenefitRows(SummaryLines(Quote)));
    if (!LoadPanel(Panel, text, "PopulateHTMLRPAR")) return false;

    // Element phase.
    const std::string& n = SeqNo;
    const std::string& c = f.C();
    // 0 stands for no acceptance by the adviser, and the signature steps below test for that.
    const double adviserDate = StrToFloatTolerant(f.Stored(n, "ASISAACCEPT"), 0);
    // Taken from the applicant's record even when the document is for a life assured, since it
    // dates the policyholder's signature.
    const double policyholderDate = policyholder && policyholder->ETADateAccept() > 0 ? policyholder->ETADateAccept() : 0;

    Footer(f);  // 1
    if (isROA) {  // 2
        // A broad fill from the stored form under n. The specific values below come after it, so
        // that those taken from the quote and the registry replace the stored ones.
        f.FillByOwnId("txtROA_", n);
        const TAdviserDetails adviser = AdviserOfQuote(Quote.BrokerageCode(), Quote.IntermediaryCode());
        f.SetValue("ROA_FinAdvName", adviser.Description, n);
        f.SetValue("ROA_FinAdvServProvDetails", Quote.BrokerageName(), n);
        // Without a registered adviser this is skipped, so what the fill above left in the element
        // stands.
        if (!adviser.UserKey.empty()) f.SetValue("ROA_FinAdvFSPNumber", adviser.FSPNumber, n);
        f.SetValue("ROA_ClientName", Quote.ApplicantDescription(), n);
        f.SetValue("ROA_ClientTelephone", Quote.ApplicantCellNumber(), n);
        f.SetValue("ROA_ClientEmail", Quote.ApplicantEMail(), n);
        f.SetValue("ROA_ClientIDNumber", Quote.ApplicantID(), n);
        f.SetValue("ROA_QuoteRefNo", Quote.ReferenceNo(), n);
        const std::string ref = Quote.ReferenceNo();
        // Without a reference number the empty value makes SetValue use the stored text of n
        // instead.
        f.SetValue("txtROA_ProductAccepted", ref.empty() ? std::string()
                                                         : "See the quotation with Quote reference number " + ref, n);
        const bool different = f.Stored(n, "rbROA_CoverDifferenceYES") == "1";
        // The unticked box gets a space, because empty text would bring in a stored value.
        f.SetValue("ROA_cbDiffCoverRequiredYES", different ? "X" : " ");
        f.SetValue("ROA_cbDiffCoverRequiredNO", different ? " " : "X");
        if (THtmlElement e = Panel.FindById("coverdiffrequired")) e.SetClassName(different ? "inline" : "hidden");
    }
    // Reaches every element with "RPAR2_" anywhere in its id and empties those without a stored
    // value. It has to precede the steps that write such elements one by one, or their results
    // would be lost.
    f.FillByOwnId("RPAR2_");  // 3
    if (f.Stored(n, "RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef") == "TRUE")  // 4
        f.SetValue("RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef", "** NOT APPLICABLE **");
    f.SetValue("RPAR2_gen_info__edt_gen_info_polholder_fullnames", Quote.ApplicantDescription());  // 5
    f.SetValue("RPAR2_gen_info__edt_gen_info_polholder_id_number", Quote.ApplicantID());
    f.SetValue("txtRPAR2_Part6_2_PolicyholderFullName", Quote.ApplicantDescription());
    // "txtRPAR2Replacement" and "txtRPAR2Replaced" also match the policy number and commission
    // fields, so this must run before the two loops below set those.
    for (const char* part :  // 6
         {"txtRPAR2AdditionalInfo", "txtSection4DReplacementProductName", "txtRPAR2Replaced", "txtRPAR2Replacement"})
        f.FillByOwnId(part);
    // The letters and digits of a policy number are stored separately and joined here: "AB" and
    // "123" give "AB123".
    for (int i = 1; i <= 3; ++i)  // 7
        f.SetValue("txtRPAR2ReplacementPolNo" + Num(i), f.Stored(n, "txtSection4dReplacementAlphaPolNo" + Num(i)) +
                                                            f.Stored(n, "txtSection4DReplacementPolNo" + Num(i)));
    for (const char* id : {"txtRPAR2ReplacementUpfrontCommission", "txtRPAR2ReplacementOngoingCommission",
                           "txtRPAR2ReplacedUpfrontCommission", "txtRPAR2ReplacedOngoingCommission"})
        f.SetValue(id, "R " + f.Stored(n, id));
    if (f.Stored(n, "cbRPAR2ReplacedPoliciesCommission") == "1") {  // 8
        f.SetValue("cbRPAR2ReplacedPoliciesCommissionYES", "X");
        f.SetValue("cbRPAR2ReplacedPoliciesCommissionNO", " ");
    } else {
        f.SetValue("cbRPAR2ReplacedPoliciesCommissionNO", "X");
        f.SetValue("cbRPAR2ReplacedPoliciesCommissionYES", " ");
        // Replaces the "R " amounts written just above, so this block must stay after that loop.
        for (const char* id : {"txtRPAR2ReplacedOngoingCommission", "txtRPAR2ReplacedUpfrontCommission",
                               "txtRPAR2ReplacedOtherFinancialInterest"})
            f.SetValue(id, "Not applicable");
    }
    for (int i = 1; i <= 5; ++i) f.SetInsurerName("cbRPAR2ReplacementInsurer" + Num(i));  // 9
    {  // 10
        const char* id = "RPAR2_gen_info__edt_gen_info_replace_policy_inception_date";
        // The inception date is stored as a whole number of days. Text that is not such a number,
        // or a number below 1, shows as a blank instead of a meaningless date.
        int days = 0;
        const bool whole = TryStrToInt(Trimmed(f.Stored(n, id)), days);
        f.SetValue(id, !whole || days < 1 ? std::string(" ") : DateTimeToStr(static_cast<TDateTime>(days)));
    }
    if (adviserDate > 0) {  // 11
        // This id is the beginning of the DATE id, so the call fills both elements, and the next
        // line then puts the date in the second. Swapping the two would lose the date.
        f.SetValue("cbRPAR2_Part5FinancialAdviserSignature", "Signed electronically");
        f.SetValue("cbRPAR2_Part5FinancialAdviserSignatureDATE", FormatDateTime("yyyy-mm-dd", adviserDate));
    }
    f.SetLines("txtRolePlayerDetail", RolePlayerLines(Quote, n, AOType));  // 12
    f.SetValue("txtAcceptanceType",  // 13
               "Acceptance type: " +
                   (policyholder ? TAcceptanceObj::GetAcceptanceTypeString(policyholder->AcceptanceType())
                                 : std::string()));
    // The page footer is shown only in the PDF form of the document.
    f.SetVisible("footerpage", ForPDF);  // 14
    f.SetValue("lblPolicyNumber1", Quote.PolicyNumber());  // 15
    f.SetValue("lblInsurer1", "Corvane");
    f.SetValue("lblInsurerProductName1", "Corvane Lumora");
    f.SetValue("txtSection4DReplacementPolicyHolderName", f.Stored(c, "txtSection4DReplacementPolicyHolderName"));  // 16
    f.SetValue("txtPolHolderNameSurname", f.Stored(n, "txtSection4DReplacementPolicyHolderName"));
    // The space between the two parts keeps the value from being empty, so no stored value is used
    // even when the life assured has neither number nor address.
    f.SetValue("txtPolHolderContactnumber", Quote.LifeAssuredCellNumber() + " " + Quote.LifeAssuredEMail());
    f.SetValue("txtSection4DReplacementRepName", f.Stored(c, "txtSection4DReplacementRepName"));
    f.SetValue("txtReprNameSurname", f.Stored(n, "txtSection4DReplacementRepName"));
    if (adviserDate != 0) {  // 17
        int y = 0, m = 0, d = 0;
        DecodeDate(adviserDate, y, m, d);
        // Day and month carry no leading zero: the fifth of March gives "5" and "3".
        f.SetValue("txtReprSignatureDD", Num(d));
        f.SetValue("txtReprSignatureMM", Num(m));
        f.SetValue("txtReprSignatureYY", Num(y));
    }
    f.SetValue("txtReprSignatureMsg", "Accepted electronically");  // 18
    for (const char* id : {"txtSection4DReplacementPolicyHolderID", "txtSection4DReplacementFSPName",  // 19
                           "txtSection4DReplacementFSPNumber", "txtSection4dReplacementAlphaPolNo1",
                           "txtSection4dReplacementAlphaPolNo2", "txtSection4dReplacementAlphaPolNo3",
                           "txtSection4DReplacementPolNo1", "txtSection4DReplacementPolNo2",
                           "txtSection4DReplacementPolNo3"})
        f.SetValue(id, f.Stored(c, id));
    for (int i = 1; i <= 3; ++i) f.SetInsurerName("cbSection4DReplacementInsurer" + Num(i));
    for (int i = 1; i <= 11; ++i) {  // 20
        const std::string id = "chkSection4DASISAQ" + Num(i);
        if (f.Stored(n, id) != "TRUE") continue;
        // Looked up by exact id, because a search by containment for question 1 would also hit 10,
        // 11 and the matching NA elements.
        if (THtmlElement e = Panel.FindById(id)) {
            e.SetAttribute("checked", "true");
            e.SetChecked(true);
        }
    }
    // Where the template has an NA element for a question, a stored "TRUE" shows N/A there and
    // hides the question's own checkbox. Otherwise the NA element gets its stored text, which may
    // be empty.
    for (int i = 1; i <= 11; ++i) {  // 21
        const std::string question = "chkSection4DASISAQ" + Num(i), x = question + "NA";
        if (!Panel.FindById(x)) continue;
        if (f.Stored(n, x) == "TRUE") {
            // Set as markup, since SetValue would show the tags and entities as plain characters.
            f.SetMarkup(x, "<b>N/A</b>&nbsp;&nbsp;&nbsp;");
            if (THtmlElement e = Panel.FindById(question)) e.SetClassName("hidden");
        } else {
            f.FillByOwnId(x);
        }
    }
    AcceptanceSentences(f, record, documentName);  // 22
    if (policyholderDate > 0) {  // 23
        // Also matches the TIMESTAMP element, which the next line then overwrites with the date,
        // so the order of the two matters.
        f.SetValue("cbRPAR2_PolicyholderSignature", "Signed electronically");
        f.SetValue("cbRPAR2_PolicyholderSignatureTIMESTAMP", DateToStr(policyholderDate));
        const std::string signedAt = "Signed electronically " + DateTimeToStr(policyholderDate);
        f.SetValue("cbRPAR2_Part4_PolicyholderConfirmation", signedAt);
        f.SetValue("cbRPAR2_Part5PolicyholderSignature", signedAt);
    }
    // Turns a stored "1" into a signed sentence, with the moment when the date is known and
    // without it when the date is 0. Other values give a space and not empty text, which would
    // make SetValue show the stored value itself.
    const auto signedCheck = [&](const char* id, double date) {  // 24
        const std::string text = f.Stored(c, id) != "1" ? std::string(" ")
                                 : date > 0             ? "Signed electronically " + DateTimeToStr(date)
                                                        : std::string("Signed electronically");
        f.SetValue(id, text);
    };
    // These statements are the policyholder's and carry that date; the group after them is the
    // adviser's and carries the adviser's date.
    for (const char* id :
         {"cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration",
          "cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration",
          "cbRPAR2Part6_2_Finadv_explained_understandable", "cbRPAR2Part6_2_Carefully_considered_info",
          "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest", "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest"})
        signedCheck(id, policyholderDate);
    for (const char* id : {"cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "cbRPAR2Part6_1_Finadv_explained_implications",
                           "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed",
                           "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest"})
        signedCheck(id, adviserDate > 0 ? adviserDate : 0);
    StartingDate(f);  // 25
    // Logs and signature come from the policyholder's record, whereas the sentences in step 22
    // used the record of the role player asked for.
    LogsAndSignature(f, policyholder);  // 26
    return true;  // 27
}

// Fills the plain acceptance document with the same helpers but fewer steps. As in
// PopulateHTMLRPAR, all text replacement comes before loading, and false means an empty panel and
// a logged error.
bool THTMLHelper::PopulateHTML(const std::string& TemplateFileName, THtmlDocument& Panel,
                               TKDesignerQuoteDataEntity& Quote, const std::string& SeqNo,
                               TAcceptanceObjectType AOType, bool ForPDF) {
    std::string text;
    if (!ReadTemplate(TemplateFileName, text)) {
        Panel.Clear();
        LogMessage("ERROR(THTMLHelper.PopulateHTML) - File not found: " + TemplateFileName);
        return false;
    }
    TAcceptanceObjManager manager(&Quote);
    TAcceptanceObj* record = manager.GetAcceptanceObject(SeqNo, AOType);
    manager.PopulateAcceptanceObjectFromDataEntity(SeqNo, AOType);

    text = ReplaceCompanyPlaceholders(text);
    // The marketing consent belongs to the policyholder, so it appears for an applicant, or for a
    // life assured who is also the main applicant.
    bool consent = AOType == TAcceptanceObjectType::cApplicant;
    if (!consent) {
        // The inner block ends the guard's life early: the quote's rows are back in place before
        // TFill reads the current life assured further down.
        TKeptRows kept(Quote);
        consent = Quote.IsLifeAssuredSameAsMainApplicant();
    }
    // When consent does not apply, the marker is removed. The section goes in before parsing so
    // that AcceptanceSentences can find its two boxes.
    ReplaceAll(text, "#SECTION_MARKETING_CONSENT", consent ? GetLumoraMarketingSection() : std::string());
    ReplaceAll(text, "hideshow", ForPDF ? "visible" : "hidden");
    if (!LoadPanel(Panel, text, "PopulateHTML")) return false;

    TFill f(Panel, Quote, SeqNo);
    Footer(f);
    f.SetLines("txtRolePlayerDetail", RolePlayerLines(Quote, SeqNo, AOType));
    f.SetValue("txtAcceptanceType",
               "Acceptance type: " + TAcceptanceObj::GetAcceptanceTypeString(record->AcceptanceType()));
    f.SetVisible("footerpage", ForPDF);
    AcceptanceSentences(f, record, "");
    StartingDate(f);
    // Here the logs and signature come from the role player's own record, not from the
    // policyholder's as in PopulateHTMLRPAR.
    LogsAndSignature(f, record);
    return true;
}

}  // namespace vx
