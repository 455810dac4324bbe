// The submission pages' checks: the start date against the clock and the quote's
// status, the contact checks in their order, the funeral question and the fast-track
// reference remembered on this computer.
#include "application/wizard/core/submissionpages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "testsupport/testsupport.h"

namespace vx::submission {
namespace {

using O = TStartDateOption;

// The rows fix the order of the checks: a missing option is reported first, then an unreadable
// date, then a date in the past. Statuses 6 and 7 let a past date through, and the Automatic and
// ToBeAdvised options ignore the date, so today - 30 or an invalid date passes there.
TEST(SubmissionPages, FixedStartDateAgainstNowAndStatus) {
    const TDateTime today = EncodeDate(2021, 11, 7);
    // A TDateTime counts days, with the time as the fraction, so now is today + 0.4375. The row
    // today + 0.99 is later than that and still expects the past-date fault, which shows that the
    // day is compared without its time. The first fixed date that passes at status 2 is today + 1.
    const TDateTime now = today + 10.5 / 24;  // 10:30
    struct {
        O option;
        bool valid;
        TDateTime date;
        int status;
        const char* fault;
    } rows[] = {
        {O::None, true, today + 5, 2, kNoStartDateOption},
        {O::Fixed, false, today + 5, 2, kInvalidFixedDate},
        // Midnight of today lies before the current time.
        {O::Fixed, true, today, 2, kFixedDateInPast},
        {O::Fixed, true, today + 0.99, 2, kFixedDateInPast},
        {O::Fixed, true, today - 30, 5, kFixedDateInPast},
        {O::Fixed, true, today, 6, ""},
        {O::Fixed, true, today - 30, 7, ""},
        {O::Fixed, true, today + 1, 2, ""},
        {O::Automatic, false, 0, 2, ""},
        {O::ToBeAdvised, true, today - 30, 2, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.option)) + " " + std::to_string(r.date) + " status " +
                     std::to_string(r.status));
        EXPECT_EQ(StartDateFault(r.option, r.valid, r.date, now, r.status), r.fault);
    }
}

// The cell number is judged after the address has passed. With "anna at smit" even the good number
// 0821234567 expects CellValid false, and the warning names the address alone. With a good
// address, ten digits pass while nine, eleven or none give the cell warning.
TEST(SubmissionPages, ContactChecksTheCellOnlyAfterAValidAddress) {
    struct {
        const char* email;
        const char* cell;
        // A false cellOk can mean that the number was refused or that it was not looked at; the
        // expected warning tells which.
        bool emailOk, cellOk;
        const char* warning;
    } rows[] = {
        {"anna@smit.co.za", "0821234567", true, true, ""},
        {"anna@smit.co.za", "082123456", true, false, kInvalidCell},
        {"anna@smit.co.za", "08212345678", true, false, kInvalidCell},
        {"anna@smit.co.za", "", true, false, kInvalidCell},
        {"anna at smit", "0821234567", false, false, kInvalidEmail},
        {"anna at smit", "12", false, false, kInvalidEmail},
        {"", "", false, false, kInvalidEmail},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.email) + " / " + r.cell);
        const TContactVerdict v = CheckContact(r.email, r.cell);
        EXPECT_EQ(v.EmailValid, r.emailOk);
        EXPECT_EQ(v.CellValid, r.cellOk);
        EXPECT_EQ(v.Warning, r.warning);
        EXPECT_EQ(v.Passed(), r.emailOk && r.cellOk);
    }
}

// A question that was not asked is not missing, whatever the answer. When it is asked, -1 stands
// for no answer yet, 0 is complete by itself, and 1 also needs a detail, for which two blanks are
// not enough.
TEST(SubmissionPages, FuneralQuestion) {
    struct {
        bool asked;
        int answer;
        const char* detail;
        bool missing;
    } rows[] = {{true, -1, "", true},   {true, 0, "", false},  {true, 1, "  ", true},
                {true, 1, "Asthma", false}, {false, -1, "", false}, {false, 1, "", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.answer) + r.detail);
        EXPECT_EQ(FuneralAnswerMissing(r.asked, r.answer, r.detail), r.missing);
    }
}

TEST(SubmissionPages, TheReferenceFileInTheDatabaseFolder) {
    vx::testing::TTempDir dir;
    vx::testing::TScopedState<TFolders> folders{Folders()};
    // The folders are set up before the first path check, because CommisionRefFileName builds its
    // path from Folders().sDBPath at the time of the call.
    InitializeDirectories();
    EXPECT_EQ(CommisionRefFileName(), PathJoin(Folders().sDBPath, "CommisionRef.txt"));
    EXPECT_EQ(ReadCommisionRef(), "");
    WriteCommisionRef("ZR12345");
    // The bytes are compared as well as the value read back, so a line break or byte order mark
    // added on writing would fail here even if the reader stripped it.
    EXPECT_EQ(vx::testing::ReadAllBytes(CommisionRefFileName()), "ZR12345");
    EXPECT_EQ(ReadCommisionRef(), "ZR12345");
    // A folder that is not there: nothing raised, nothing read.
    Folders().sDBPath = (dir.Path() / "no" / "such").string();
    // The write is lost without an exception, and the read that follows must give the empty string
    // rather than the ZR12345 written earlier, so the value may not be served from memory.
    EXPECT_NO_THROW(WriteCommisionRef("lost"));
    EXPECT_EQ(ReadCommisionRef(), "");
}

// The range takes in a neighbour on both sides of 6 and 7. These are the same two statuses at
// which StartDateFault accepts a past date, so a change to one rule should be checked against the
// other.
TEST(SubmissionPages, SubmittedStatuses) {
    for (int s = 0; s <= 8; ++s) EXPECT_EQ(IsSubmitted(s), s == 6 || s == 7) << s;
}

}  // namespace
}  // namespace vx::submission
