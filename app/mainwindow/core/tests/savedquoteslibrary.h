#pragma once
// A temporary quote library for the saved-quotes tests: real quote files written by
// the quote service from a small built quote, each with its applicant, alias, status
// and save day.
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteservice.h"

namespace vx::mainwindow::savedtest {

struct TSampleQuote {
    std::string File;        // name in the library, e.g. "doe1.ini"
    std::string Surname;     // empty with no birth date: the alias is shown
    std::string FirstName;
    double BirthDate = 0;    // 0: no birth date
    std::string Alias;
    int Status = 1;
    double SaveDay = 0;      // 0: the file keeps no save day
    bool Twin = false;       // a VXP twin beside it
    std::string LifeName;    // the insured life's first name; empty: the applicant's
};

class TFixedClock final : public IClock {
public:
    TDateTime Now() const override { return now; }
    TDateTime now = 0;
};

class TQuoteLibrary {
public:
    TQuoteLibrary()
        : env_(std::make_unique<testing::TQuoteTestEnvironment>()),
          pm_(std::make_unique<testing::TProductModelTestEnvironment>(env_->Dir().File("pm"),
                                                                       testing::TPMContent::SampleProductLine)) {
        SetClock(&clock_);
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 0, true});
        std::filesystem::create_directories(Folders().sQuoteLibPath);
    }
    ~TQuoteLibrary() { SetClock(nullptr); }

    std::string Folder() const { return Folders().sQuoteLibPath; }
    std::string Path(const std::string& name) const { return PathJoin(Folder(), name); }

    // Writes the quote file (and its twin) through the quote service.
    std::string Write(const TSampleQuote& q) {
        quote_.SetApplicantClientSurname(q.Surname);
        quote_.SetApplicantClientFirstname(q.FirstName);
        quote_.SetApplicantClientDateOfBirth(q.BirthDate);
        quote_.SetAlias(q.Alias);
        quote_.SetLifeAssuredFirstName(q.LifeName.empty() ? q.FirstName : q.LifeName);
        quote_.SetLifeAssuredSurname(q.LifeName.empty() ? q.Surname : "Life");
        quote_.SetQuoteStatus(static_cast<std::int8_t>(q.Status));
        clock_.now = q.SaveDay > 0 ? q.SaveDay + 0.5 : 0;
        const std::string file = Path(q.File);
        TKLumoraQuoteService service(quote_);
        const std::string twin = q.Twin ? TLoadSaveQuote::QuoteTwinFileName(file) : std::string();
        TLoadSaveQuote::SaveQuote(quote_, service, file, twin, false);
        return file;
    }

private:
    std::unique_ptr<testing::TQuoteTestEnvironment> env_;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm_;
    TFixedClock clock_;
    TKDesignerQuoteDataEntity quote_;
};

// 2024-03-05 and the days around it.
inline double Day(int y, int m, int d) { return EncodeDate(y, m, d); }

}  // namespace vx::mainwindow::savedtest
