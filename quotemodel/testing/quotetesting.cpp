/*
 * Supplies what tests of the quote model need: service doubles with fixed or table-driven answers,
 * an environment that opens a database and installs those doubles, and a builder that fills a
 * quote with numbered rows. The environment must outlive the model calls that use its services,
 * since the installed set only points to its members. The builder appends rows with the row-change
 * callbacks silenced and then moves to the first life role. VisibleNumbers afterwards reads which
 * rows a table shows, without leaving the cursor elsewhere.
 */
#include "quotemodel/testing/quotetesting.h"

#include <cstdlib>
#include <set>
#include <stdexcept>

#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx::testing {

// ---------------------------------------------------------------------------------
// Service doubles

std::string TFakeProductDefinitions::GetInsurableInterestCode(const std::string& insurableSubcode) {
    auto it = InsurableInterestCodes.find(insurableSubcode);
    return it == InsurableInterestCodes.end() ? std::string() : it->second;
}

// Only language "A" adds a full stop: a stored "Mr" gives "Mr." for "A" and "Mr" for any other
// language. An unknown title gives an empty text, without the stop.
std::string TFakeProductDefinitions::GetTitleAbrDescr(std::int32_t title, const std::string& language) {
    auto it = TitleAbbreviations.find(title);
    if (it == TitleAbbreviations.end()) return {};
    return language == "A" ? it->second + "." : it->second;
}

// The money source matters for RFTS only; RFTA and IMVS look up the fixed code MAW. A code absent
// from FeePercentages gives 0, whereas a table code not named here gives 100.
double TFakeProductDefinitions::BenefitCommissionMaximum(const std::string& tableCode, const std::string& moneySource) {
    auto fee = [this](const std::string& code) {
        auto it = FeePercentages.find(code);
        return it == FeePercentages.end() ? 0.0 : it->second;
    };
    if (tableCode == "WDLM") return 50;
    if (tableCode == "RFTS") return fee(moneySource);
    if (tableCode == "RFTA" || tableCode == "IMVS") return fee("MAW");
    return 100;
}

// RFTA and IMVS are capped at 2.5: 4 becomes 2.5 and 1.5 stays 1.5. There is no lower limit, so a
// negative value passes through.
double TFakeProductDefinitions::BenefitCommissionUpfront(const std::string& tableCode, double commission) {
    if (tableCode == "RFTA" || tableCode == "IMVS") return commission < 2.5 ? commission : 2.5;
    if (tableCode == "RFTS") return 0;
    return commission;
}

bool TFakeProductDefinitions::IsCriticalIllnessBenefit(const std::string& code) {
    static const std::set<std::string> codes{"HMWT", "HMFT", "HMTT", "HMWG", "HMFF", "HMTF", "HMWF"};
    return codes.count(code) > 0;
}

bool TFakeProductDefinitions::IsCriticalIllnessRiderBenefit(const std::string& code) {
    static const std::set<std::string> codes{"HAWF", "HATF", "HAWG", "HATG"};
    return codes.count(code) > 0;
}

// The type is trimmed before the lookup, so the keys of SpecialOfferMinimums must be stored
// without surrounding blanks. An unknown type has a minimum of 0.
double TFakeProductDefinitions::GetSPOMinPremForLargeOrMegaCase(const std::string& type) {
    auto it = SpecialOfferMinimums.find(Trim(type));
    return it == SpecialOfferMinimums.end() ? 0.0 : it->second;
}

bool TFakeExceptionRules::IsLongevityCriticalIllnessRider(const std::string& code) {
    return code == "CACL" || code == "CAEL";
}

bool TFakeExceptionRules::IsLongevityDisabilityRider(const std::string& code) {
    static const std::set<std::string> codes{"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL",
                                             "TAXL", "TAYL", "TAZL", "FAXL", "FAYL", "FAZL"};
    return codes.count(code) > 0;
}

// Gives the first day of the month after today, but not before 1 January 2009. 15 December 2024
// rolls over to 1 January 2025; 20 October 2008 gives 1 November 2008, which is raised to the
// limit. The first of a month also moves on to the next month. A Today of 0 means that the clock
// is used.
TDateTime TFakeGeneralRules::SetInceptionDate() {
    const TDateTime today = Today != 0 ? Today : DateOf(ClockNow());
    int y = 0, m = 0, d = 0;
    DecodeDate(today, y, m, d);
    if (++m > 12) {
        m = 1;
        ++y;
    }
    const TDateTime first = EncodeDate(y, m, 1);
    const TDateTime earliest = EncodeDate(2009, 1, 1);
    return first < earliest ? earliest : first;
}

bool TFakeQuoteFileStore::IsQuoteINIFormat(const std::string& fileName) {
    // Counted before the file is opened, so the number covers calls, whatever their answer.
    ++IsQuoteCalls;
    TMemIniFile ini(fileName);
    return ini.ReadBool("METADATA", "INITYPE", false);
}

// Appends the lines of each section to its store without clearing it, so loading twice into one
// quote doubles the lines. Stores the quote does not have are skipped.
void TFakeQuoteFileStore::LoadQuoteINIFormat(const std::string& fileName, TKDesignerQuoteDataEntity& quote) {
    ++Loads;
    TMemIniFile ini(fileName);
    for (const auto& spec : kQuoteStores) {
        TStringList* store = quote.Store(spec.Store);
        if (!store) continue;
        TStringList lines = ini.ReadSectionValues(spec.FileSection);
        for (int i = 0; i < lines.Count(); ++i) store->Add(lines[i]);
    }
    quote.LoadIsFastTrack(ini.ReadBool("FASTTRACK", "ISFASTTRACK", false));
    // Runs last, so the test's own loader finds the stores and the fast-track flag already filled.
    // It is optional, and without it no table rows are loaded.
    if (TableLoader) TableLoader(fileName, quote);
}

// ---------------------------------------------------------------------------------
// Environment

std::string TQuoteTestEnvironment::ShippedApplicationDatabase() {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    // A variable that is set but empty counts as not set; otherwise the path would be built from
    // an empty directory.
    if (!shipped || !*shipped) throw std::runtime_error("VX_SHIPPED_DIR is not set");
    return PathJoin(shipped, "application.s3db");
}

// An empty argument selects the shipped database. The services are installed only after the
// connection succeeds, so a failure to connect throws while the previously installed set is still
// in place.
TQuoteTestEnvironment::TQuoteTestEnvironment(const std::string& appDatabase) {
    InitializeDirectories();
    InitializeLogger();
    SetLoggingEnabled(true);
    SetLogEncryption(false);
    InitializeDBEngineModule(TDBEngineSettings{});
    engine_ = std::make_unique<TDBEngine>(appDatabase.empty() ? ShippedApplicationDatabase() : appDatabase, "",
                                          true, false, false);
    if (!engine_->ConnectToDB()) throw std::runtime_error("cannot open the application database");
    // The set takes the addresses of this object's own doubles, so a test can change their answers
    // or read their counters while the environment is alive.
    TQuoteModelServices services;
    services.ProductDefinitions = &ProductDefinitions;
    services.GeneralRules = &GeneralRules;
    services.QuoteFileStore = &QuoteFileStore;
    services.ExceptionRules = &ExceptionRules;
    services.ValidationRules = &ValidationRules;
    services_ = std::make_unique<TScopedQuoteModelServices>(services);
}

TQuoteTestEnvironment::~TQuoteTestEnvironment() {
    // Putting the previous services back comes first, while the doubles and the engine still
    // exist, so the installed set does not point to destroyed objects.
    services_.reset();
    engine_.reset();
    SetLoggingEnabled(false);
}

// Reads only the log file named for the date at the time of the call.
std::string TQuoteTestEnvironment::LogText() const {
    std::string text;
    ReadFileBytes(LogFileNameFor(Date()), text);
    return text;
}

// ---------------------------------------------------------------------------------
// Fixture builder

namespace {

// Silences the after-scroll callbacks of all existing tables for a scope and then restores each
// table's own flag. This makes it nestable: an inner guard finds true, puts true back, and only
// the outermost one restores the original state.
class TQuietTables {
public:
    explicit TQuietTables(TKDesignerQuoteDataEntity& q) {
        for (const auto& spec : kQuoteTables) {
            if (auto* e = q.Table(spec.Table)) {
                saved_.emplace_back(e, e->IgnoreAfterScrollCallback());
                e->SetIgnoreAfterScrollCallback(true);
            }
        }
    }
    ~TQuietTables() {
        for (auto& [e, flag] : saved_) e->SetIgnoreAfterScrollCallback(flag);
    }
    TQuietTables(const TQuietTables&) = delete;
    TQuietTables& operator=(const TQuietTables&) = delete;

private:
    // The pointers are not owned; the quote must keep these tables until the guard is gone.
    std::vector<std::pair<TBaseDataEntity*, bool>> saved_;
};

}  // namespace

// Appends one row with the given column values while all tables are quiet, so dependent tables do
// not react to the cursor moving.
void AppendQuoteRow(TKDesignerQuoteDataEntity& quote, TQuoteTable table,
                    const std::vector<std::pair<std::string, TValue>>& values) {
    auto* e = quote.Table(table);
    if (!e) throw std::logic_error("the quote has no tables yet");
    TQuietTables quiet(quote);
    TMemTable& ds = e->ClientDataSet();
    // Taken before Append moves the cursor. A value above 0 means there was a current row, which
    // is selected again afterwards; otherwise the cursor stays on the new row.
    const int recNo = ds.RecNo();
    ds.Append();
    for (const auto& [column, value] : values) ds.FieldByName(column).SetValue(value);
    ds.Post();
    if (recNo > 0) {
        ds.First();
        ds.SetRecNo(recNo);
    }
}

void BuildQuoteFixture(TKDesignerQuoteDataEntity& quote, const TQuoteFixtureSpec& spec) {
    const std::string code = quote.Code();
    {
        // Covers the whole build. Each AppendQuoteRow nests its own guard, which restores to
        // silent, so no callback comes back on between two rows.
        TQuietTables quiet(quote);
        for (int life = 1; life <= spec.Lives; ++life) {
            const std::string seq = std::to_string(life);
            AppendQuoteRow(quote, TQuoteTable::LifeAssureds,
                           {{"seq_no", seq},
                            {"quote_code", code},
                            {"first_name", "Life" + seq},
                            {"surname", "Fixture"},
                            {"GENDER", life % 2 ? "M" : "F"},
                            {"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDate(1970 + life, 1, 1))},
                            {"CRMCLIENTID", static_cast<long long>(1000 + life)}});
            AppendQuoteRow(quote, TQuoteTable::LifeRole,
                           {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", code}, {"QUOTE_CLIENT_SEQ_NO", seq}});
            for (int b = 1; b <= spec.BenefitsPerLife; ++b) {
                // Benefit numbers run on across the lives: with 3 benefits per life, the first
                // benefit of life 2 is 4. The number also sets the insured amount, here 400000, so
                // each benefit can be recognised by its amount.
                const int benefitNo = (life - 1) * spec.BenefitsPerLife + b;
                const std::string bseq = std::to_string(benefitNo);
                AppendQuoteRow(quote, TQuoteTable::Benefits,
                               {{"life_assured_seq_no", seq},
                                {"seq_no", bseq},
                                {"quote_code", code},
                                {"BENEFIT_NO", static_cast<long long>(benefitNo)},
                                {"description", "WDLL"},
                                {"temporary_code", "DL"},
                                {"insured_amount", 100000.0 * benefitNo},
                                {"sub_life_assured_seq_no", spec.Lives > 1 ? std::to_string(life % spec.Lives + 1)
                                                                          : std::string()}});
                for (int q = 1; q <= spec.QxPerBenefit; ++q)
                    AppendQuoteRow(quote, TQuoteTable::BenefitQXValues,
                                   {{"quote_code", code},
                                    {"life_assured_seq_no", seq},
                                    {"benefit_seq_no", bseq},
                                    {"QXNr", static_cast<long long>(q)},
                                    {"QXValue", 0.001 * q}});
                for (int l = 1; l <= spec.LinksPerBenefit; ++l) {
                    // Picks the next life and wraps at the end: with 3 lives, life 1 links to 2
                    // and life 3 to 1. The link goes to that life's first benefit, so with 2
                    // benefits per life, life 1 links to benefit 3. With a single life the link
                    // points to that life's own first benefit. Several links of one benefit are
                    // identical rows.
                    const int other = life % spec.Lives + 1;
                    AppendQuoteRow(quote, TQuoteTable::LinkedBenefits,
                                   {{"benefit_seq_no", bseq},
                                    {"client_seq_NO", std::to_string(other)},
                                    {"LINKED_BENEFIT_SEQ_NO",
                                     std::to_string((other - 1) * spec.BenefitsPerLife + 1)},
                                    {"benefit_Description", "TDCH"},
                                    {"client_type", "K"},
                                    {"quote_code", code}});
                }
                // Rider numbers restart at 1 for every benefit, so a rider is found by benefit and
                // rider number together, as its QX rows below do.
                for (int r = 1; r <= spec.RidersPerBenefit; ++r) {
                    const std::string rseq = std::to_string(r);
                    AppendQuoteRow(quote, TQuoteTable::RiderBenefits,
                                   {{"life_assured_seq_no", seq},
                                    {"BENEFIT_SEQ_NO", bseq},
                                    {"seq_no", rseq},
                                    {"quote_code", code},
                                    {"description", "WDAL"},
                                    {"insured_amount", 1000.0 * r}});
                    for (int q = 1; q <= spec.QxPerRider; ++q)
                        AppendQuoteRow(quote, TQuoteTable::RiderQXValues,
                                       {{"quote_code", code},
                                        {"life_assured_seq_no", seq},
                                        {"benefit_seq_no", bseq},
                                        {"rider_seq_no", rseq},
                                        {"QXNr", static_cast<long long>(q)},
                                        {"QXValue", 0.0001 * q}});
                }
            }
        }
        if (spec.Applicant) {
            // The applicant takes the number after the last life, for example 3 with 2 lives, so
            // it shares no number with a life. Its role row goes into a separate table with role 2
            // instead of 1.
            const std::string seq = std::to_string(spec.Lives + 1);
            AppendQuoteRow(quote, TQuoteTable::Applicants,
                           {{"SEQ_NO", seq}, {"quote_code", code}, {"FIRST_NAME", "Applicant"},
                            {"SURNAME", "Fixture"}});
            AppendQuoteRow(quote, TQuoteTable::AppLifeRole,
                           {{"CLIENT_ROLE", "2"}, {"QUOTE_CODE", code}, {"QUOTE_CLIENT_SEQ_NO", seq}});
        }
    }
    // Must stay outside the block above: the guard has then restored the flags, so the move to the
    // first role can trigger the callbacks if the caller had them on.
    if (quote.Table(TQuoteTable::LifeRole)) quote.Table(TQuoteTable::LifeRole)->ClientDataSet().First();
}

// Joins the column's values over the rows the table currently shows, in their order, such as
// "1,2,3". A missing table and a table with no visible rows both give an empty text.
std::string VisibleNumbers(TKDesignerQuoteDataEntity& quote, TQuoteTable table, const std::string& column) {
    auto* e = quote.Table(table);
    if (!e) return {};
    TMemTable& ds = e->ClientDataSet();
    // The earlier flag is kept because the caller may already have silenced this table.
    const bool prev = e->IgnoreAfterScrollCallback();
    e->SetIgnoreAfterScrollCallback(true);
    const int recNo = ds.RecNo();
    std::string out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!out.empty()) out += ",";
        out += ds.FieldByName(column).AsString();
    }
    ds.First();
    ds.SetRecNo(recNo);
    // Restored only after the cursor is back on its row, so neither the walk nor the return sets
    // off a callback.
    e->SetIgnoreAfterScrollCallback(prev);
    return out;
}

}  // namespace vx::testing
