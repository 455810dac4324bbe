#pragma once
// The quote the quote-file tests write: two lives with a funeral member, benefits with
// riders, application stores filled, over the small application database of
// tests/golden/application.sql, with a fixed clock, an adviser registry double,
// dbrunver.ini and value encryption off. The expected files beside it were written
// by hand from that quote.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/adviserregistry.h"

namespace vx::testing {

// tests/golden of this library's sources.
std::string QuoteFileGoldenFolder();
// A file of that folder with its line ends made CRLF and the placeholders replaced:
// @VERSION@ (the program's version text), @PLATFORM@ (its platform tag),
// @QUOTEVERSION@ (the version as a South African quote records it) and the extra
// pairs given.
std::string GoldenText(const std::string& name, const std::vector<std::pair<std::string, std::string>>& extra = {});

class TStoppedClock final : public IClock {
public:
    TDateTime Now() const override { return now.load(); }
    std::atomic<TDateTime> now{0};
};

// Stamps a fixed adviser on the quote (as the registry does for an adviser who is
// neither a marketing adviser nor a branch) and records the calls.
class TAdviserRegistryDouble : public IAdviserRegistry {
public:
    struct TCall {
        bool Overwrite;
        std::string UserKey;
        std::thread::id Thread;
    };
    std::vector<TCall> Calls;
    void PopulateDataEntity(TKDesignerQuoteDataEntity& Quote, bool Overwrite, const std::string& UserKey) override;
};

// The small application database, made in a folder of its own.
class TGoldenApplicationDatabase {
public:
    TGoldenApplicationDatabase();
    ~TGoldenApplicationDatabase();
    TGoldenApplicationDatabase(const TGoldenApplicationDatabase&) = delete;
    TGoldenApplicationDatabase& operator=(const TGoldenApplicationDatabase&) = delete;
    const std::string& File() const { return file_; }

private:
    std::string folder_, file_;
};

// 2021-11-17 18:00:00.500, the moment of every save.
TDateTime GoldenSaveMoment();

class TQuoteFileFixture {
public:
    explicit TQuoteFileFixture(bool goldenDatabase = true);
    ~TQuoteFileFixture();
    TQuoteFileFixture(const TQuoteFileFixture&) = delete;
    TQuoteFileFixture& operator=(const TQuoteFileFixture&) = delete;

    // Fills the quote with the golden quote's rows and stores.
    void BuildGoldenQuote();
    // Turns value encryption on or off as config.ini does.
    void SetValueEncryption(bool on);
    // A path in the quote library.
    std::string LibraryFile(const std::string& name) const;
    // The log of the clock's day.
    std::string LogText() const;

private:
    std::unique_ptr<TGoldenApplicationDatabase> db_;

public:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_;
    TRecordedDialogs dialogs_;
    TStoppedClock clock_;
    TAdviserRegistryDouble advisers_;
    TKDesignerQuoteDataEntity quote_;
};

// Sets columns of the current row of a table (a table without rows gets one).
void SetRowValues(TKDesignerQuoteDataEntity& quote, TQuoteTable table,
                  const std::vector<std::pair<std::string, TValue>>& values);

}  // namespace vx::testing
