/*
 * Holds one table in memory and fills it from a stream, a file, an open dataset or a known
 * database table. Each constructor ends in Initialize, directly or through LoadFromDataSet; it
 * borrows the memory table once and then loads or opens it, and the destructor gives the table
 * back. Positions are kept as four-byte row numbers, and saving writes the table with its filter
 * switched off for the duration.
 */
#include "quotemodel/dataentity.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

#include "platform/textfmt.h"

namespace vx {

namespace {

// Every table a data entity is copied from. A new caller adds its table here.
constexpr std::array<std::string_view, 24> kKnownTables{
    // application.s3db
    "QUOTE_CLIENT", "QUOTE_CLIENT_ROLE", "LMR_BENEFIT", "LMR_RIDER_BENEFIT", "LMR_LINKED_BENEFIT",
    "LMR_BENEFIT_QXVALUES", "LMR_RIDER_QXVALUES", "LMR_QUOTE", "QUOTE", "DOC", "APP_TEXT", "title", "DBINFO",
    // derozi.db3: lookup and work lists
    "TBLINVALIDBNF", "MAINILLVALUES", "TBLFPDGENCDEPF", "TBLFPDGUAOPTPF", "TBLFPDGOPTPF", "TBLFPDWAITPF",
    "TBLTAPERINGAGE", "TBLProduct", "TBLFPDBNFTSPF", "BOOSTERVALUES", "TBLNBRMEDPF"};

// Restores a flag and the filter switch when SaveToStream leaves, also by an exception.
struct TSaveGuard {
    TBaseDataEntity& e;
    bool wasFiltered;
    // The filter is put back while scroll callbacks are still ignored, and only then are they let
    // through again. An exception must not leave this destructor: during unwinding it would end
    // the program.
    ~TSaveGuard() {
        try {
            e.ClientDataSet().SetFiltered(wasFiltered);
        } catch (...) {
        }
        e.SetIgnoreAfterScrollCallback(false);
    }
};

bool StreamIsEmpty(std::istream& in) {
    std::streampos pos = in.tellg();
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    in.seekg(pos);
    // tellg gives -1 on a failed stream, so one that cannot be read counts as empty too.
    return end <= 0;
}

}  // namespace

std::string_view KnownTableName(std::string_view name) {
    for (std::string_view t : kKnownTables) {
        // Returns the list's own spelling, a view of constant data; the SQL text is built from
        // that and not from the caller's string.
        if (SameText(t, name)) return t;
    }
    return {};
}

// ---------------------------------------------------------------------------------

TBaseDataEntity::TBaseDataEntity(void* parent, std::string nodeName, std::istream* inStream,
                                 std::string tableName)
    : nodeName_(std::move(nodeName)) {
    Initialize(parent, inStream, tableName);
}

TBaseDataEntity::TBaseDataEntity(void* parent, std::string nodeName, TDataSet& source, std::string tableName,
                                 bool copyData)
    : nodeName_(std::move(nodeName)) {
    LoadFromDataSet(parent, source, tableName, copyData);
}

TBaseDataEntity::TBaseDataEntity(std::string nodeName, std::string tableName, std::string_view databaseName,
                                 bool copyData)
    : nodeName_(std::move(nodeName)) {
    std::string_view known = KnownTableName(Trim(tableName));
    if (known.empty()) throw Exception("Unknown table: " + Trim(tableName));
    TQueryHandle q = AcquireQuery();  // released on every way out
    q->SetConnection(&GetConnectorForDB(databaseName));
    q->SetSQL("select * from " + QuoteIdentifier(known));
    q->Open();
    LoadFromDataSet(nullptr, *q, tableName, copyData);
    q->Close();
}

TBaseDataEntity::TBaseDataEntity(TFromFile, void* parent, std::string nodeName, const std::string& fileName,
                                 std::string tableName)
    : nodeName_(std::move(nodeName)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) throw Exception("File not found: " + fileName);
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream text;
    // An empty file inserts nothing, which sets failbit on text; StreamIsEmpty then takes it as
    // empty and Initialize opens the table without loading.
    text << in.rdbuf();
    Initialize(parent, &text, tableName);
}

TBaseDataEntity::~TBaseDataEntity() {
    parent_ = nullptr;
    if (table_) {
        // The handlers go first, so that Close cannot call into an entity that is being destroyed.
        table_->BeforeScroll = nullptr;
        table_->AfterScroll = nullptr;
        table_->Close();
        table_.reset();  // back to the engine
    }
    tagObject_.reset();
}

void TBaseDataEntity::AcquireTable(const std::string& tableName) {
    if (!table_) {
        table_ = AcquireMemTable();
        table_->SetName(tableName);
    }
}

void TBaseDataEntity::Initialize(void* parent, std::istream* inStream, const std::string& tableName) {
    if (parent_ != parent) parent_ = parent;
    tableName_ = tableName;
    if (inStream && !StreamIsEmpty(*inStream)) {
        std::streampos pos = inStream->tellg();
        // seekg fails on a stream with failbit set, so the state is cleared before each seek. Data
        // is read from the start whatever the caller's position, which is put back afterwards,
        // also when loading fails.
        inStream->clear();
        inStream->seekg(0);
        AcquireTable(tableName);
        try {
            table_->LoadFromStream(*inStream);
        } catch (...) {
            inStream->clear();
            inStream->seekg(pos);
            throw;
        }
        inStream->clear();
        inStream->seekg(pos);
    } else {
        AcquireTable(tableName);
        table_->Open();
    }
    table_->BeforeScroll = [](TDataSet&) {};
}

void TBaseDataEntity::LoadFromDataSet(void* parent, TDataSet& source, const std::string& tableName,
                                      bool copyData) {
    tableName_ = tableName;
    if (!source.Active()) throw Exception("Database table not open. [" + tableName + "]");
    Initialize(parent, nullptr, tableName);
    if (copyData) {
        table_->CopyDataSet(source, {.Structure = true, .Restart = true, .Append = true});
    } else {
        table_->CopyStructure(source);
    }
}

void TBaseDataEntity::ClearData() {
    table_->First();
    // Bounded by the rows visible now, in case a scroll handler adds rows back.
    for (int left = table_->RecordCount(); left > 0 && !table_->IsEmpty(); --left) table_->Delete();
}

void TBaseDataEntity::GetBookmark(TBookmark& bm) const {
    if (bm.size() < 4) bm.resize(4);
    std::uint32_t n = static_cast<std::uint32_t>(table_->RecNo());
    // Lowest byte first: row 300 becomes 44, 1, 0, 0. The mark is a row number, not a row's
    // identity, so adding or deleting rows before it makes it point elsewhere.
    for (int i = 0; i < 4; ++i) bm[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
}

TBookmark TBaseDataEntity::GetBookmark() const {
    TBookmark bm;
    GetBookmark(bm);
    return bm;
}

void TBaseDataEntity::GotoBookmark(const TBookmark& bm) {
    std::uint32_t n = 0;
    // Missing bytes count as zero, so an empty bookmark asks for row number 0; 44 and 1 give 44 +
    // 256 = 300.
    for (std::size_t i = 0; i < 4 && i < bm.size(); ++i) n |= static_cast<std::uint32_t>(bm[i]) << (8 * i);
    table_->SetRecNo(static_cast<int>(static_cast<std::int32_t>(n)));
}

void TBaseDataEntity::SaveToStream(std::iostream& dest) {
    dest.clear();
    // The stream then holds exactly this table, not a longer earlier content behind it.
    if (auto* ss = dynamic_cast<std::stringstream*>(&dest)) ss->str("");
    dest.seekp(0);
    SetIgnoreAfterScrollCallback(true);
    TSaveGuard guard{*this, table_->Filtered()};
    // The guard already holds the old filter state, so rows hidden by a filter are saved as well
    // and the filter returns on leaving.
    table_->SetFiltered(false);
    table_->SaveToStream(dest);
    dest.seekp(0);
    dest.seekg(0);
}

}  // namespace vx
