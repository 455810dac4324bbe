/*
 * Turns a quote into one XML text and saves it with retries. ExportQuoteToVXP keeps the current
 * rows, lets a TVXPWriter walk the tables, then puts the rows back. The writer nests by recursion:
 * each row writes its columns and then calls a function that writes the tables below it, so it
 * depends on the quote's cascades to show only the child rows of the current parent. Some columns
 * are cleared in the quote itself just before their row is written. SaveVXPFile builds the text
 * once and repeats only the writing.
 */
#include "quoteservice/quoteexport.h"

#include <array>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/identity.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/quotefileplaces.h"

namespace vx {

namespace {

constexpr std::string_view kVxpLineEnd = "\r\n";
constexpr int kTwinAttempts = 10;

// How a column's element text is made, decided by its name once per table.
enum class TVXPColumnRule : unsigned char { Id, AlwaysEmpty, Time, Date, Source, Plain };

// The order decides where rules overlap: exact names come before the patterns, and time before
// date, so "TIME_DATE" is a Time column. Matching is case-sensitive. "DATE_OF_BIRTH" is a Date
// column, while "BIRTHDATE" has no underscore and stays Plain.
TVXPColumnRule VXPColumnRule(const std::string& name) {
    auto endsWith = [&](std::string_view s) {
        // The length test must come first: for a name shorter than the suffix the subtraction
        // would wrap round and compare would throw.
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    auto startsWith = [&](std::string_view s) { return name.compare(0, s.size(), s) == 0; };
    if (name == "ID") return TVXPColumnRule::Id;
    if (name == "ID_TYPE" || name == "CELL" || name == "E_MAIL") return TVXPColumnRule::AlwaysEmpty;
    if (endsWith("_TIME") || startsWith("TIME_")) return TVXPColumnRule::Time;
    if (endsWith("_DATE") || startsWith("DATE_")) return TVXPColumnRule::Date;
    if (name == "SOURCE") return TVXPColumnRule::Source;
    return TVXPColumnRule::Plain;
}

// Text cells are parsed with the quote file's format settings; other cells are taken as the
// date-time number itself.
TDateTime VxpCellDateTime(const TValue& v, const TFormatSettings& fs) {
    if (const std::string* t = v.TextPtr()) return StrToDateTime(Trim(*t), fs);
    return v.AsFloat();
}

// One column may hold a personal, a company or a trust number, so passing any of the three checks
// is enough. The message of the first check is dropped.
bool VxpValidSAID(const std::string& id) {
    std::string message;
    return TVerifySAID::IsSAIDValid(id, message) || TVerifySACompany::IsValidCompanyNumber(id) ||
           TVerifySACompany::IsValidTrustNumber(id);
}

void VxpLine(std::string& out, std::string_view line) {
    out += line;
    out += kVxpLineEnd;
}

// An empty text gives a single self-closing element, unlike VxpPair. The name is written
// unescaped, so it must already be a valid element name.
void VxpElement(std::string& out, const std::string& name, std::string_view text) {
    out += '<';
    out += name;
    if (text.empty()) {
        out += "/>";
    } else {
        out += '>';
        out += EscapeXmlText(text);
        out += "</";
        out += name;
        out += '>';
    }
    out += kVxpLineEnd;
}

// A field of the submit record: start tag, text and end tag, also when empty.
void VxpPair(std::string& out, std::string_view name, std::string_view text) {
    out += '<';
    out += name;
    out += '>';
    out += EscapeXmlText(text);
    out += "</";
    out += name;
    out += '>';
    out += kVxpLineEnd;
}

// The comparison is exact, so the caller passes upper case. Applicants and lives share one output
// name, as do their two role tables; a name not listed comes back unchanged.
std::string VXPTableName(std::string_view upperName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kNames{{
        {"APPLICANTS", "QUOTE_CLIENT"},
        {"LIFEASSUREDS", "QUOTE_CLIENT"},
        {"APPLIFEROLE", "QUOTE_CLIENT_ROLE"},
        {"LIFEROLE", "QUOTE_CLIENT_ROLE"},
        {"BENEFITS", "LMR_BENEFIT"},
        {"BENEFITQXVALUES", "LMR_BENEFIT_QXVALUES"},
        {"RIDERBENEFITS", "LMR_RIDER_BENEFIT"},
        {"RIDERQXVALUES", "LMR_RIDER_QXVALUES"},
        {"LINKEDBENEFITS", "LMR_LINKED_BENEFIT"},
        {"LMRQUOTE", "LMR_QUOTE"},
    }};
    for (const auto& [from, to] : kNames)
        if (upperName == from) return std::string(to);
    return std::string(upperName);
}

// Serves one document: it appends to the caller's string and holds both the quote and that string
// by reference, so they must outlive it. Writing moves the current rows of the tables, which the
// caller has to put back.
class TVXPWriter {
public:
    TVXPWriter(TKDesignerQuoteDataEntity& quote, std::string& out)
        : q_(quote), out_(out), fs_(QuoteFileFormatSettings()), southAfrica_(CountryState().CurrentCountry == 0) {
        // Rules are stored per table in field order, and Fields looks them up by the same index
        // without a bounds check. The columns must therefore not change between construction and
        // writing.
        for (const auto& spec : kQuoteTables) {
            auto& rules = rules_[static_cast<std::size_t>(spec.Table)];
            if (TDataSet* ds = q_.DataSetOf(spec.Table))
                for (int i = 0; i < ds->FieldCount(); ++i) rules.push_back(VXPColumnRule(ds->Fields(i).FieldName()));
        }
    }

    void Document() {
        // The clock is read once, so the header and the submit record carry the same date and
        // time.
        const TDateTime now = ClockNow();
        const std::string version = GetAppVersion();
        VxpLine(out_, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        out_ += "<Application Company=\"Corvane\" Source=\"Vextor\" Date=\"";
        out_ += FormatDateTime("yyyy/mm/dd", now, fs_);
        out_ += "\" Time=\"";
        // In this pattern nn stands for minutes and zzz for milliseconds, as in 14:05:09:042.
        out_ += FormatDateTime("hh:nn:ss:zzz", now, fs_);
        out_ += "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xsi:noNamespaceSchemaLocation=\"lumora_quote.xsd\">";
        out_ += kVxpLineEnd;
        VxpLine(out_, "<SubmitTransactionDetail>");
        VxpLine(out_, "<DataEntity Class=\"TKQuoteSubmitTxDataEntity\" Version=\"" + EscapeXmlText(version) + "\">");
        VxpLine(out_, "<Table Name=\"QUOTE_SUBMIT_TX\" NodeName=\"quote_submit_tx\">");
        VxpLine(out_, "<Dataset IndexFieldNames=\"\">");
        VxpLine(out_, "<Row>");
        SubmitFields(now);
        VxpLine(out_, "</Row>");
        VxpLine(out_, "</Dataset>");
        VxpLine(out_, "</Table>");
        VxpLine(out_, "</DataEntity>");
        VxpLine(out_, "</SubmitTransactionDetail>");
        VxpLine(out_, "<Quotation>");
        VxpLine(out_, "<DataEntity Class=\"TKDesignerQuoteDataEntity\" Version=\"" + EscapeXmlText(version) +
                             "\" Type=\"Quote\">");
        DocTable();
        VxpLine(out_, "</DataEntity>");
        VxpLine(out_, "</Quotation>");
        VxpLine(out_, "</Application>");
    }

private:
    void SubmitFields(TDateTime now) {
        VxpPair(out_, "DOC_CODE", q_.Code());
        // Made anew on each call, so two exports of an unchanged quote still differ here.
        VxpPair(out_, "GLOBAL_ID", NewGUIDString());
        VxpPair(out_, "DOC_TYPE_ID", q_.TypeId());
        VxpPair(out_, "DATE_SAVED", FormatDateTime("yyyy/mm/dd", now, fs_));
        VxpPair(out_, "TIME_SAVED", FormatDateTime("hh:nn:ss:zzz", now, fs_));
        VxpPair(out_, "ORIGINAL_DOC_TITLE", q_.Alias());
        VxpLine(out_, "<PRODUCT_DESCRIPTION/>");
        VxpPair(out_, "PROGRAM_VERSION", q_.ProgramVersion());
        VxpPair(out_, "MODULE_VERSION", q_.ModuleVersion());
        VxpPair(out_, "APP_DB_VERSION", q_.APPDBVersion());
        VxpPair(out_, "REG_USR_BROKER_CODE", q_.IntermediaryCode());
        VxpPair(out_, "REG_USR_BROKER_NAME", q_.IntermediaryName());
        VxpPair(out_, "REG_USR_BROKERAGE_CODE", q_.BrokerageCode());
        VxpPair(out_, "REG_USR_BROKERAGE_NAME", q_.BrokerageName());
        for (const char* empty : {"REG_USR_CONSULTANT_CODE", "REG_USR_CONSULTANT_NAME", "REG_USR_CONSULTANT_BRANCH_CODE",
                                  "REG_USR_BRANCH_CODE", "REG_USR_BRANCH_NAME", "REG_USR_ROLES"})
            VxpPair(out_, empty, "");
        const std::string recipients = Trim(q_.EmailRecipients());
        // Recipients that are blank after trimming leave out all three e-mail elements, whereas
        // the consultant and branch fields above are always written, though empty.
        if (!recipients.empty()) {
            VxpPair(out_, "EMAIL_RECIPIENTS", recipients);
            VxpPair(out_, "EMAIL_SENDER", Trim(q_.EmailSender()));
            VxpPair(out_, "EMAIL_SUBJECT", Trim(q_.EmailSubject()));
        }
        VxpPair(out_, "REPORT_FOOTER", q_.ReportFooter());
    }

    TMemTable& Ds(TQuoteTable t) { return q_.Table(t)->ClientDataSet(); }

    void OpenTable(TQuoteTable t) {
        const TQuoteTableSpec& spec = QuoteTableSpec(t);
        out_ += "<Table Name=\"";
        out_ += VXPTableName(UpperCase(spec.TableName));
        out_ += "\" NodeName=\"";
        out_ += LowerCase(spec.NodeName);
        out_ += "\">";
        out_ += kVxpLineEnd;
        VxpLine(out_, "<Dataset IndexFieldNames=\"\">");
    }
    void CloseTable() {
        VxpLine(out_, "</Dataset>");
        VxpLine(out_, "</Table>");
    }

    // Emptiness is tested first, then the rule from the column's name, then the field's type. So a
    // SOURCE column gets the fixed text only when its cell holds something, and a null cell never
    // reaches a conversion.
    std::string ElementText(const TField& field, TVXPColumnRule rule) const {
        const TValue& v = field.Value();
        if (v.IsEmptyOrNull()) return {};
        if (const std::string* t = v.TextPtr(); t && t->empty()) return {};
        switch (rule) {
            case TVXPColumnRule::Id: {
                std::string id = v.AsString();
                // Under the South African setting a number that passes none of the checks is
                // written as an empty element; elsewhere the text goes out as it is.
                if (southAfrica_ && !VxpValidSAID(id)) return {};
                return id;
            }
            case TVXPColumnRule::AlwaysEmpty:
                return {};
            case TVXPColumnRule::Time:
                return FormatDateTime("hh:nn:ss", VxpCellDateTime(v, fs_), fs_);
            case TVXPColumnRule::Date: {
                const TDateTime d = VxpCellDateTime(v, fs_);
                // A date of 0 means not set and would otherwise print as 1899/12/30. The Time rule
                // has no such test, since 0 there is midnight, 00:00:00.
                return d == 0 ? std::string() : FormatDateTime("yyyy/mm/dd", d, fs_);
            }
            case TVXPColumnRule::Source:
                return "VEXTOR";
            case TVXPColumnRule::Plain:
                break;
        }
        switch (field.DataType()) {
            case TFieldType::ftFloat:
                return FloatToStr(v.AsFloat(), fs_);
            case TFieldType::ftBoolean:
                return v.AsBoolean() ? "True" : "False";
            case TFieldType::ftDate:
            case TFieldType::ftDateTime:
                return DateTimeToStr(v.AsFloat(), fs_);
            default:
                return v.AsString();
        }
    }

    void Fields(TQuoteTable t) {
        TMemTable& ds = Ds(t);
        const auto& rules = rules_[static_cast<std::size_t>(t)];
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField& f = ds.Fields(i);
            VxpElement(out_, f.FieldName(), ElementText(f, rules[static_cast<std::size_t>(i)]));
        }
    }

    // One <Row> with the fields of the table's current row; Nested writes what the row holds.
    template <class F>
    void Row(TQuoteTable t, F&& nested) {
        // The columns are written before nested runs, so child tables follow them inside the same
        // row element. Any correction to the row has to be posted before this call.
        VxpLine(out_, "<Row>");
        Fields(t);
        nested();
        VxpLine(out_, "</Row>");
    }
    // The table's first row, when it has one.
    template <class F>
    void FirstRowTable(TQuoteTable t, F&& nested) {
        OpenTable(t);
        TMemTable& ds = Ds(t);
        ds.First();
        // A table without rows still gets its opening and closing elements.
        if (!ds.Eof()) Row(t, nested);
        CloseTable();
    }
    // Every visible row of the table.
    template <class F>
    void EveryRowTable(TQuoteTable t, F&& nested) {
        OpenTable(t);
        TMemTable& ds = Ds(t);
        // Next goes on from wherever nested left this table, so nested may move child tables but
        // must not move this one.
        for (ds.First(); !ds.Eof(); ds.Next()) Row(t, nested);
        CloseTable();
    }
    // Every visible row of a table without nested tables.
    void FlatTable(TQuoteTable t) {
        EveryRowTable(t, [] {});
    }

    // One Edit and Post enclose all the columns, and a column the table lacks is skipped. The
    // table needs a current row.
    static void ClearColumns(TMemTable& ds, std::initializer_list<const char*> columns) {
        ds.Edit();
        for (const char* c : columns)
            if (TField* f = ds.FindField(c)) f->Clear();
        ds.Post();
    }
    static std::int64_t ColumnInteger(TMemTable& ds, const char* column) {
        const TField* f = ds.FindField(column);
        // A missing column counts as 0, which lets the tests in CorrectApplicant run on a table
        // without it.
        return f ? f->AsInteger() : 0;
    }

    // Turns zeros that mean "not given" into nulls, so they come out as empty elements. Shares of
    // 0, 0, 0, 0 are cleared together, but 25, 0, 75, 0 keeps its zeros. A marital status below 1
    // also takes the spouse's education and the other income with it.
    void CorrectApplicant(TMemTable& app) {
        if (ColumnInteger(app, "WORK_TRAVELLING") == 0 && ColumnInteger(app, "WORK_ADMIN") == 0 &&
            ColumnInteger(app, "WORK_SUPERVISION") == 0 && ColumnInteger(app, "WORK_MANUAL_LABOUR") == 0)
            ClearColumns(app, {"WORK_TRAVELLING", "WORK_ADMIN", "WORK_SUPERVISION", "WORK_MANUAL_LABOUR"});
        if (ColumnInteger(app, "MARITAL_STATUS") < 1)
            ClearColumns(app, {"MARITAL_STATUS", "SPOUSE_EDUCATION", "OTHER_INCOME"});
        if (ColumnInteger(app, "OCCUPATION") < 1) ClearColumns(app, {"OCCUPATION"});
        if (ColumnInteger(app, "EDUCATION") < 1) ClearColumns(app, {"EDUCATION"});
    }

    void CorrectLife(TMemTable& lives) {
        // Both conditions must hold: age 17 with no income is cleared, age 17 with an income of
        // 500 is kept, and so is age 18 with none. The age and income come from the quote, so the
        // life in question must be the current one.
        if (q_.LifeAssuredAgeNextBirthday() < 18 && q_.LifeAssuredIncome() <= 0)
            ClearColumns(lives, {"MARITAL_STATUS", "LIFE_ASSURED_INCOME", "OTHER_INCOME", "EDUCATION",
                                 "SPOUSE_EDUCATION", "OCCUPATION", "WORK_TRAVELLING", "WORK_ADMIN",
                                 "WORK_SUPERVISION", "WORK_MANUAL_LABOUR"});
    }

    // The nesting is document, quote, then the applicant role, the life roles and the LMR record
    // side by side. Only the life roles are walked in full; the other levels here write their
    // first row.
    void DocTable() {
        FirstRowTable(TQuoteTable::DOC, [&] {
            FirstRowTable(TQuoteTable::Quote, [&] {
                ApplicantRoleTable();
                LifeRoleTable();
                FirstRowTable(TQuoteTable::LMRQuote, [] {});
            });
        });
    }

    void ApplicantRoleTable() {
        FirstRowTable(TQuoteTable::AppLifeRole, [&] {
            OpenTable(TQuoteTable::Applicants);
            TMemTable& app = Ds(TQuoteTable::Applicants);
            app.First();
            // Spelled out instead of using FirstRowTable because the correction has to fall
            // between moving to the row and writing it.
            if (!app.Eof()) {
                CorrectApplicant(app);
                Row(TQuoteTable::Applicants, [] {});
            }
            CloseTable();
        });
    }

    void LifeRoleTable() {
        EveryRowTable(TQuoteTable::LifeRole, [&] {
            // The life the role's cascade made current.
            OpenTable(TQuoteTable::LifeAssureds);
            TMemTable& lives = Ds(TQuoteTable::LifeAssureds);
            // No First() here: it would leave the life belonging to this role and could write the
            // same life under every role. A record number of 0 or less means there is no current
            // life, and the table stays empty.
            if (lives.RecNo() > 0) {
                CorrectLife(lives);
                Row(TQuoteTable::LifeAssureds, [&] { BenefitTable(); });
            }
            CloseTable();
        });
    }

    // Each benefit carries its own values, its riders with theirs, and its linked benefits, all
    // limited to the current benefit by the cascade.
    void BenefitTable() {
        EveryRowTable(TQuoteTable::Benefits, [&] {
            FlatTable(TQuoteTable::BenefitQXValues);
            EveryRowTable(TQuoteTable::RiderBenefits, [&] { FlatTable(TQuoteTable::RiderQXValues); });
            FlatTable(TQuoteTable::LinkedBenefits);
            TMemTable& linked = Ds(TQuoteTable::LinkedBenefits);
            // The filter is dropped after each benefit, once its linked rows are written. This is
            // table state that a return to the old row alone does not renew.
            linked.SetFiltered(false);
            linked.SetFilter("");
        });
    }

    TKDesignerQuoteDataEntity& q_;
    std::string& out_;
    TFormatSettings fs_;
    bool southAfrica_;
    std::array<std::vector<TVXPColumnRule>, kQuoteTableCount> rules_;
};

// Whole milliseconds below 50 between the twin's attempts.
int TwinRetryPause() {
    // Each thread seeds its own generator, so no lock is needed and writers that collided are
    // unlikely to wait equally long.
    static thread_local std::minstd_rand random(std::random_device{}());
    return static_cast<int>(random() % 50);
}

}  // namespace

std::string EscapeXmlText(std::string_view text) {
    // Text without special characters, the usual case, is copied without the loop.
    if (text.find_first_of("&<>\"'") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    // A single pass over the source, so the ampersand of an entity just written is not escaped
    // again. Text that already holds entities is escaped a second time.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string TQuoteExport::ExportQuoteToVXP(TKDesignerQuoteDataEntity& FQuote, bool GenerateRefNo) {
    // Checked before the bookmarks are taken and before the writer uses the tables without testing
    // them.
    RequireQuoteTables(FQuote);
    TKeptQuotePlaces places(FQuote);
    // Comes before the writing, which reads the quote's values as they stand at that moment.
    if (GenerateRefNo) FQuote.GenerateReferenceNo(false);
    std::string out;
    out.reserve(64 * 1024);
    TVXPWriter(FQuote, out).Document();
    // Called outright so that a failure to put the rows back reaches the caller; after an earlier
    // exception the destructor does the same work but only logs its errors.
    places.Restore();
    return out;
}

bool TQuoteExport::SaveVXPFile(TKDesignerQuoteDataEntity& FQuote, const std::string& FileName, bool GenerateRefNo) {
    // Outside the loop, so every attempt writes the same text with the same identifier and time,
    // and an export error is raised at once instead of being retried.
    const std::string text = ExportQuoteToVXP(FQuote, GenerateRefNo);
    for (int left = kTwinAttempts; left > 0; --left) {
        try {
            WriteFileAtomic(FileName, text, true);
            return true;
        } catch (const std::exception& e) {
            // The attempt wrote beside the twin and took its own leftovers away: the file at
            // the twin's name is the twin of the last save, never a part of this one.
            LogMessage(Format("Exception(VXP.SaveToFile) Retry %d (%s)", {left, std::string(e.what())}));
            // The count runs down from 10, and after the last failure there is no pause, since
            // nothing follows it.
            if (left > 1) std::this_thread::sleep_for(std::chrono::milliseconds(TwinRetryPause()));
        }
    }
    return false;
}

}  // namespace vx
