/*
 * Sets up what the quote-file tests run on: a temporary application database, a stopped clock, an
 * adviser registry that records its calls, configuration and version files on disk, and one fixed
 * quote. The fixture's constructor registers its doubles as shared services and its destructor
 * takes them out again, so two fixtures must not be alive at once. A test then calls
 * BuildGoldenQuote once, since it appends rows, and saves or exports the quote. GoldenText
 * prepares the expected text by filling in what changes with the program's version and platform.
 * The clock also decides which day's log LogText reads.
 */
#include "quoteservice/tests/quotefilefixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"

namespace vx::testing {

namespace fs = std::filesystem;

std::string QuoteFileGoldenFolder() {
    const char* data = std::getenv("VX_TEST_DATA");
    // An unset variable and an empty one are refused alike, before a path is built from them.
    if (!data || !*data) throw std::runtime_error("VX_TEST_DATA is not set");
    // The variable names a folder that stands beside quoteservice: "/src/testdata" leads to
    // "/src/quoteservice/tests/golden". A slash at its end would make parent_path drop only the
    // slash and give a wrong folder.
    return (fs::path(data).parent_path() / "quoteservice" / "tests" / "golden").string();
}

std::string GoldenText(const std::string& name, const std::vector<std::pair<std::string, std::string>>& extra) {
    const std::string path = (fs::path(QuoteFileGoldenFolder()) / name).string();
    std::string text = ReadAllBytes(path);
    // An empty text is taken as a failed read, so an expected file may not be empty.
    if (text.empty()) throw std::runtime_error("cannot read " + path);
    // The version as a quote records it: the second and third parts 0 in South Africa.
    const std::string v = GetAppVersion();
    const std::size_t first = v.find('.'), last = v.rfind('.');
    // Only what stands before the first dot and after the last one is kept: "2021.11.3.45" becomes
    // "2021.0.0.45".
    const std::string quoteVersion = v.substr(0, first) + ".0.0." + v.substr(last + 1);
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"@VERSION@", v}, {"@PLATFORM@", GetPlatformTag()}, {"@QUOTEVERSION@", quoteVersion}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    // The pairs are applied in turn, the caller's last, so a later pair also changes text that an
    // earlier one put in.
    for (const auto& [from, to] : pairs) text = StringReplace(text, from, to, false);
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Each line feed gets a carriage return in front, whatever stands before it, so the golden
        // files must be kept with bare line feeds: "\r\n" would come out as "\r\r\n". This runs
        // after the replacements, so line feeds in replaced values are covered too.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

void TAdviserRegistryDouble::PopulateDataEntity(TKDesignerQuoteDataEntity& Quote, bool Overwrite,
                                                const std::string& UserKey) {
    // The call is recorded before the lock is looked at, so a call for a locked quote still counts
    // although nothing is stamped on the quote.
    Calls.push_back({Overwrite, UserKey, std::this_thread::get_id()});
    if (Quote.IsQuoteLocked()) return;
    Quote.SetIntermediaryCode("BR001");
    Quote.SetIntermediaryName("Jan Broker");
    Quote.SetIntermediaryType(1);
    Quote.SetBrokerageCode("H01");
    Quote.SetBrokerageName("House & Co");
    Quote.SetQuoteType("Individual");
}

TGoldenApplicationDatabase::TGoldenApplicationDatabase() {
    std::string tmpl = (fs::temp_directory_path() / "vxgolden-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer, and tmpl is the real folder name only after the call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = tmpl;
    file_ = (fs::path(folder_) / "application.s3db").string();
    TProductModelTestEnvironment::MakeDatabase(file_, {(fs::path(QuoteFileGoldenFolder()) / "application.sql").string()});
}

TGoldenApplicationDatabase::~TGoldenApplicationDatabase() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters in a destructor; a
    // folder that cannot be removed does not fail the test.
    fs::remove_all(folder_, ec);
}

TDateTime GoldenSaveMoment() { return EncodeDateTime(2021, 11, 17, 18, 0, 0, 500); }

void SetRowValues(TKDesignerQuoteDataEntity& quote, TQuoteTable table,
                  const std::vector<std::pair<std::string, TValue>>& values) {
    TMemTable& ds = quote.Table(table)->ClientDataSet();
    // Columns that are not named keep their values, since the row is edited and not replaced.
    ds.Edit();
    for (const auto& [column, value] : values) ds.FieldByName(column).SetValue(value);
    ds.Post();
}

// The members are made in the order the class declares them, and each needs the one before: env_
// takes the path of the database that db_ has made, and pm_ takes a folder of env_. Reordering
// them in the class would break this.
TQuoteFileFixture::TQuoteFileFixture(bool goldenDatabase)
    : db_(goldenDatabase ? std::make_unique<TGoldenApplicationDatabase>() : nullptr),
      env_(db_ ? db_->File() : std::string()),
      pm_(env_.Dir().File("pm"), TPMContent::SampleProductLine) {
    SetDialogService(&dialogs_);
    clock_.now = GoldenSaveMoment();
    SetClock(&clock_);
    SetAdviserRegistry(&advisers_);
    // An output stream does not create folders, so both are made before dbrunver.ini is written.
    fs::create_directories(Folders().sQuoteLibPath);
    fs::create_directories(Folders().sDBPath);
    std::ofstream(PathJoin(Folders().sDBPath, "dbrunver.ini"), std::ios::binary)
        << "[DBVER]\r\napplication.s3db=2021.11.1\r\nderozi.db3=2021.11.3\r\n";
    SetValueEncryption(false);
    // The quote comes last, when services, folders and configuration are in place.
    quote_.InitializeDAO("");
}

TQuoteFileFixture::~TQuoteFileFixture() {
    // The doubles are members and are destroyed after this body, so the shared pointers to them
    // are cleared first.
    SetAdviserRegistry(nullptr);
    SetClock(nullptr);
    SetDialogService(nullptr);
    std::error_code ec;
    fs::remove(LocalConfigFileName(), ec);
    // Reading the configuration again after its file is gone keeps this fixture's encryption
    // setting from reaching the next test.
    TConfigReader::Initialize();
}

void TQuoteFileFixture::SetValueEncryption(bool on) {
    // The stream closes at the end of the statement, so the whole file is on disk when Initialize
    // reads it. Binary mode keeps the line ends as written.
    std::ofstream(LocalConfigFileName(), std::ios::binary)
        << "[CONFIG]\r\nUSECONFIG=QUOTEFILETEST\r\nENCRYPTION=" << (on ? "1" : "0") << "\r\nLOGGING=1\r\n";
    TConfigReader::Initialize();
}

std::string TQuoteFileFixture::LogText() const {
    // A test that moves the clock to another day reads another log from then on.
    return ReadAllBytes(LogFileNameFor(DateOf(clock_.now.load())));
}

std::string TQuoteFileFixture::LibraryFile(const std::string& name) const {
    return PathJoin(Folders().sQuoteLibPath, name);
}

// The rows hang together by number: each carries quote code Q7001, roles name a client, benefits a
// life, and riders a life and a benefit. A number changed in one place has to be changed in the
// others and in the expected files.
void TQuoteFileFixture::BuildGoldenQuote() {
    TKDesignerQuoteDataEntity& q = quote_;
    const std::string code = "Q7001";
    const auto day = [](int y, int m, int d) { return TValue::FromDateTime(EncodeDate(y, m, d)); };
    // The alias holds the characters &, <, > and ', which XML has to escape. The time 0.25 is
    // 06:00.
    SetRowValues(q, TQuoteTable::DOC,
                 {{"DOC_CODE", code},
                  {"ALIAS", "Botha & Sons <Trust> 'A'"},
                  {"REF_NO", "800517101530"},
                  {"CREATE_DATE", day(2021, 11, 1)},
                  {"CREATE_TIME", TValue::FromDateTime(0.25)}});
    SetRowValues(q, TQuoteTable::Quote, {{"code", code}, {"PLAN_CODE", ""}});
    // The monthly premium is the sum of the rows below: benefits 512.35 + 95.4 + 400.1 + 8.5 =
    // 1016.35 and riders 120.5 + 12.25 + 60 = 192.75, together 1209.1.
    SetRowValues(q, TQuoteTable::LMRQuote,
                 {{"quote_code", code},
                  {"inception_date", day(2021, 12, 1)},
                  {"package_code", 0},
                  {"tax_status", "N"},
                  {"TOTAL_MONTHLY_PREMIUM", 1209.1},
                  {"calculated_date", TValue::FromDateTime(EncodeDateTime(2021, 11, 17, 9, 30, 0, 0))}});
    struct TLife {
        const char* Seq;
        const char* First;
        const char* Dob[3];
    };
    // The ID starts with the birth date, 800517. The client number 5000000001 is above 2147483647,
    // so it does not survive a 32-bit integer.
    AppendQuoteRow(q, TQuoteTable::LifeAssureds,
                   {{"SEQ_NO", "1"}, {"QUOTE_CODE", code}, {"TITLE", 2}, {"FIRST_NAME", "Anna"},
                    {"SURNAME", "Botha"}, {"DATE_OF_BIRTH", day(1980, 5, 17)}, {"ID", "8005170123088"},
                    {"CELL", "0821234567"}, {"E_MAIL", "anna@example.test"}, {"CRMCLIENTID", 5000000001LL},
                    {"MARITAL_STATUS", 3}, {"EDUCATION", 4}, {"OCCUPATION", 0}, {"life_assured_income", 45000.5},
                    {"WORK_ADMIN", 100.0}, {"LEGAL_ENTITY", false}});
    // The ID has thirteen digits but is not valid: 123456 at its start is no date, and its Luhn
    // sum is 55. The income is 0, yet as an adult this life keeps its details on export.
    AppendQuoteRow(q, TQuoteTable::LifeAssureds,
                   {{"SEQ_NO", "2"}, {"QUOTE_CODE", code}, {"TITLE", 1}, {"FIRST_NAME", "Ben"},
                    {"SURNAME", "Botha"}, {"DATE_OF_BIRTH", day(1978, 2, 3)}, {"ID", "1234567890123"},
                    {"MARITAL_STATUS", 3}, {"life_assured_income", 0.0}});
    // A child without income: the marital status and education given here are what the export
    // clears.
    AppendQuoteRow(q, TQuoteTable::LifeAssureds,
                   {{"SEQ_NO", "3"}, {"QUOTE_CODE", code}, {"FIRST_NAME", "Cara"}, {"SURNAME", "Botha"},
                    {"DATE_OF_BIRTH", day(2015, 6, 1)}, {"MARITAL_STATUS", 1}, {"EDUCATION", 1},
                    {"life_assured_income", 0.0}});
    for (const char* seq : {"1", "2", "3"})
        AppendQuoteRow(q, TQuoteTable::LifeRole, {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", code}, {"QUOTE_CLIENT_SEQ_NO", seq}});
    // The applicant's number goes on from the lives' 1 to 3, and the role row below refers to it
    // as 4. The zero work shares and the spouse's details are there for the export to clear.
    AppendQuoteRow(q, TQuoteTable::Applicants,
                   {{"SEQ_NO", "4"}, {"QUOTE_CODE", code}, {"FIRST_NAME", "Piet"}, {"SURNAME", "Botha"},
                    {"DATE_OF_BIRTH", day(1975, 8, 20)}, {"ID", "IT1234/2019"}, {"MARITAL_STATUS", 0},
                    {"SPOUSE_EDUCATION", 2}, {"OTHER_INCOME", 1500.0}, {"EDUCATION", 2}, {"WORK_TRAVELLING", 0.0},
                    {"WORK_ADMIN", 0.0}, {"WORK_SUPERVISION", 0.0}, {"WORK_MANUAL_LABOUR", 0.0},
                    {"LEGAL_ENTITY", true}, {"NUMBEROFEMPLOYEES", 12}});
    AppendQuoteRow(q, TQuoteTable::AppLifeRole, {{"CLIENT_ROLE", "2"}, {"QUOTE_CODE", code}, {"QUOTE_CLIENT_SEQ_NO", "4"}});

    // Benefit numbers run through the whole quote and do not start again for each life, so the
    // first benefit of life 2 is number 3.
    auto benefit = [&](const char* life, const char* seq, int no, const char* product, const char* descr,
                       const char* type, double amount, double premium) {
        AppendQuoteRow(q, TQuoteTable::Benefits,
                       {{"quote_code", code}, {"life_assured_seq_no", life}, {"seq_no", seq},
                        {"BENEFIT_NO", no}, {"description", product}, {"BENEFIT_EXTRA_DESC", descr},
                        {"BENEFIT_TYPE", type}, {"insured_amount", amount}, {"total_premium", premium},
                        {"insured_amount_entered", true}, {"benefit_term", 20},
                        {"PAYMENT_DATE", day(2021, 12, 1)}});
    };
    // Rider numbers start at 1 under each benefit, so a rider is found only by life, benefit and
    // its own number together.
    auto rider = [&](const char* life, const char* benefitSeq, const char* seq, const char* product,
                     const char* descr, double amount, double premium) {
        AppendQuoteRow(q, TQuoteTable::RiderBenefits,
                       {{"quote_code", code}, {"life_assured_seq_no", life}, {"BENEFIT_SEQ_NO", benefitSeq},
                        {"seq_no", seq}, {"description", product}, {"RIDER_BENEFIT_EXTRA_DESC", descr},
                        {"insured_amount", amount}, {"monthly_premium", premium}, {"BENEFIT_NO", 1}});
    };
    benefit("1", "1", 1, "WDLS", "Whole Life Cover", "M", 1000000, 512.35);
    rider("1", "1", "1", "DALF", "Disability Cover", 500000, 120.5);
    rider("1", "1", "2", "WBOL", "Premium Waiver", 0, 12.25);
    benefit("1", "2", 2, "WDFB", "Funeral Cover", "M", 30000, 95.4);
    benefit("2", "3", 3, "WDLS", "Whole Life Cover", "M", 750000, 400.1);
    rider("2", "3", "1", "DALF", "Disability Cover", 250000, 60);
    benefit("3", "4", 4, "TDCH", "Child Funeral", "L", 10000, 8.5);
    // Ties the child's benefit 4 to the funeral cover of life 1, benefit 2; client 3 is the child.
    AppendQuoteRow(q, TQuoteTable::LinkedBenefits,
                   {{"client_seq_NO", "3"}, {"LINKED_BENEFIT_SEQ_NO", "4"}, {"benefit_Description", "TDCH"},
                    {"client_type", "K"}, {"benefit_seq_no", "2"}, {"quote_code", code}, {"relationship", "CHILD"}});
    for (int n = 1; n <= 2; ++n)
        AppendQuoteRow(q, TQuoteTable::BenefitQXValues,
                       {{"quote_code", code}, {"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"}, {"QXNr", n},
                        {"QXValue", n == 1 ? 0.00123 : 0.00456}});
    AppendQuoteRow(q, TQuoteTable::RiderQXValues,
                   {{"quote_code", code}, {"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"},
                    {"rider_seq_no", "1"}, {"QXNr", 1}, {"QXValue", 0.0005}});

    // The blanks around the bank code and the line without a name are there for the writer, which
    // trims values and drops entries that have no name.
    q.Store(TQuoteStore::PremiumPayerDetails)->SetText("ACCOUNT_NUMBER=62001234567\nBANK_CODE= 250655 \n=orphan\n");
    q.Store(TQuoteStore::Beneficiaries)->SetText("NAME0=Ben\nPERCENTAGE0=100\n");
    q.Store(TQuoteStore::FastTrackMedicalQuestions)->SetText("Q1_1=No\n");
    q.Store(TQuoteStore::FullApplication)
        ->SetText("QUOTESTATUS_0=2\nPOLICY_NUMBER_0=LP123456\n1_rbSection1ContractEnglish=TRUE\n");
    q.Store(TQuoteStore::CommisionSplit)->SetText("BR001_COMSPLIT=100\n");
    q.SetQuoteStatusMsg("Quote saved");
    // The rows appended above have moved the cursors, so the quote is handed over with its first
    // life role selected.
    q.SelectFirstLifeRole();
}

}  // namespace vx::testing
