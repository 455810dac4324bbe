// Where a quote stands: statuses and their logs, the locks that follow, unlock and
// reset, the reference number, the running benefit numbers, and status writes that
// a worker asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/initialize.h"
#include "foundation/mainthread.h"
#include "foundation/testing/pumpeddispatcher.h"
#include "foundation/tests/manualclock.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TManualClock;
using testing::TQuoteTestEnvironment;
using testing::VisibleNumbers;

// Checks what a status write stores and what the quote allows afterwards: locking, a new
// reference, renumbered benefits, and a reset. Statuses are kept as text in the FullApplication
// list under QUOTESTATUS_ and a number, 0 for the quote and otherwise the life, with a log beside
// each. The lock answers are worked out from those keys, and the setters, the numbering and the
// reset consult them. Log entries and references are made from the current time, so the fixture
// installs a clock that the tests move by hand. Tests that run several cases on the one entity
// call InitializeDAO before each, since statuses and logs would otherwise carry over.
class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);  // the application format: decimal comma
        SetClock(&clock_);
        clock_.now = 46000.5;
        q_.InitializeDAO("");
    }
    // The clock is a member of the fixture, so the global pointer to it must be taken out before
    // the fixture is destroyed.
    void TearDown() override { SetClock(nullptr); }
    std::string Key(const std::string& k) { return q_.Store(TQuoteStore::FullApplication)->Values(k); }
    // BENEFIT_NO of every benefit or rider row in storage order.
    std::string StoredBenefitNumbers(TQuoteTable t) {
        // Reads stored rows rather than visible ones, so the filter on the current life or benefit
        // hides nothing. A row without a number adds an empty text, so four such rows give ",,,".
        const TDataSet& ds = *q_.DataSetOf(t);
        const int col = ds.FieldIndex("BENEFIT_NO");
        std::string out;
        for (int i = 0; i < ds.TotalRowCount(); ++i) {
            if (i > 0) out += ",";
            out += ds.StoredRow(i)[static_cast<std::size_t>(col)].AsString();
        }
        return out;
    }
    TManualClock clock_;
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(StatusTest, AStatusIsLoggedTheFirstTimeItIsReached) {
    struct Case {
        std::vector<int> statuses;
        // The getter gives an unsigned byte, so a stored -1 reads as 255, the same as a status
        // never set. Only the key and the log tell the two apart.
        int reads;
        std::string log;
    };
    // Each write comes a quarter day after the one before.
    const Case cases[] = {
        {{1}, 1, "1=46000,5"},
        {{1, 1}, 1, "1=46000,5"},
        {{1, 2, 1}, 1, "1=46000,5|2=46000,75"},
        {{5, 7}, 7, "5=46000,5|7=46000,75"},
        {{-1}, 255, "-1=46000,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        q_.InitializeDAO("");
        clock_.now = 46000.5;
        EXPECT_EQ(q_.GetQuoteStatus(), 255);  // never set
        for (int s : c.statuses) {
            q_.SetQuoteStatus(static_cast<std::int8_t>(s));
            // Moved after the write, so the first status is logged at 46000.5 and the second at
            // 46000.75.
            clock_.now = clock_.now + 0.25;
        }
        EXPECT_EQ(q_.GetQuoteStatus(), c.reads);
        EXPECT_EQ(Key("QUOTESTATUS_0"), std::to_string(c.statuses.back()));
        // For 1, 2, 1 the third write comes at 46001 and puts the key back to 1, but the log keeps
        // its two entries because 1 was reached before.
        EXPECT_EQ(q_.QuoteStatusLog(), c.log);
    }
}

TEST_F(StatusTest, LifeStatusesBelongToTheCurrentLife) {
    BuildQuoteFixture(q_, {3, 1, 0});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    // Goes under the number of the current life, here QUOTESTATUS_2. Life 1 and the quote itself
    // must still read 255 at the end.
    q_.SetLifeAssuredQuoteStatus(3);
    clock_.now = 46001.0;
    q_.SetLifeAssuredQuoteStatus(4);
    EXPECT_EQ(Key("QUOTESTATUS_2"), "4");
    EXPECT_EQ(Key("QUOTESTATUS_LOG_2"), "3=46000,5|4=46001");
    EXPECT_EQ(q_.LifeAssuredQuoteStatusLog(), "3=46000,5|4=46001");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(q_.GetLifeAssuredQuoteStatus(), 255);
    EXPECT_EQ(Key("QUOTESTATUS_1"), "");
    EXPECT_EQ(q_.GetQuoteStatus(), 255);
}

TEST_F(StatusTest, AStatusThatIsNoNumberRaisesOnRead) {
    // Written past the setter, which takes only numbers. The getter must raise instead of giving
    // 255, or a damaged status would pass for one never set.
    q_.Store(TQuoteStore::FullApplication)->SetValues("QUOTESTATUS_0", "x");
    EXPECT_THROW(q_.GetQuoteStatus(), EConvertError);
}

TEST_F(StatusTest, LocksFollowTheQuoteAndLifeStatuses) {
    struct Case {
        // -2 marks "do not write" because -1 is a status that can be stored and has a case of its
        // own.
        int quote;  // -2: unset
        int life2;  // -2: unset
        bool livesLocked, quoteLocked, submitted, canChangeRef, canUpdateCRM;
    };
    // Quote statuses 3 and 4 freeze only the reference number. From 5 on the quote is locked and
    // CRM updates stop, and 6 and 7 also count as submitted. A life at 3 or 4 locks the lives and,
    // through them, the quote, even while the quote itself stands at 1; a life at 2 locks nothing.
    // -1 behaves like no status at all.
    const Case cases[] = {
        {-2, -2, false, false, false, true, true},  {1, -2, false, false, false, true, true},
        {2, 2, false, false, false, true, true},    {3, -2, false, false, false, false, true},
        {4, -2, false, false, false, false, true},  {5, -2, false, true, false, false, false},
        {6, -2, false, true, true, false, false},   {7, -2, false, true, true, false, false},
        {1, 3, true, true, false, false, false},    {1, 4, true, true, false, false, false},
        {-1, -2, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quote) + "/" + std::to_string(c.life2));
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {3, 1, 0});
        if (c.quote != -2) q_.SetQuoteStatus(static_cast<std::int8_t>(c.quote));
        if (c.life2 != -2) {
            // The status goes to the current life, so life 2 is selected for the write and life 1
            // again after it. The last check of the loop can then show that the lock questions,
            // which look at all lives, leave the selection alone.
            ASSERT_TRUE(q_.SelectLifeAssured("2"));
            q_.SetLifeAssuredQuoteStatus(static_cast<std::int8_t>(c.life2));
            ASSERT_TRUE(q_.SelectLifeAssured("1"));
        }
        EXPECT_EQ(q_.IsLivesLocked(), c.livesLocked);
        EXPECT_EQ(q_.IsQuoteLocked(), c.quoteLocked);
        EXPECT_EQ(q_.IsSubmitted(), c.submitted);
        EXPECT_EQ(q_.CanChangeRefNumber(), c.canChangeRef);
        EXPECT_EQ(q_.CanUpdateCRM(), c.canUpdateCRM);
        EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");  // the walk moved nothing
    }
}

TEST_F(StatusTest, PolicyNumberFastTrackAndRateDate) {
    q_.SetPolicyNumber("P-77");
    EXPECT_EQ(Key("POLICY_NUMBER_0"), "P-77");
    EXPECT_EQ(q_.PolicyNumber(), "P-77");
    // An empty policy number takes the whole line out of the list instead of leaving a key with no
    // value.
    q_.SetPolicyNumber("");
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->IndexOfName("POLICY_NUMBER_0"), -1);

    q_.SetIsFastTrack(true);
    EXPECT_TRUE(q_.IsFastTrack());
    // Status 5 locks the quote, and from then on SetIsFastTrack returns without effect and without
    // raising.
    q_.SetQuoteStatus(5);
    q_.SetIsFastTrack(false);  // ignored while locked
    EXPECT_TRUE(q_.IsFastTrack());

    env_.ProductDefinitions.TariffDate = EncodeDate(2024, 2, 1);
    EXPECT_EQ(q_.RateDate(), EncodeDate(2024, 2, 1));
}

class UnlockTest : public StatusTest {
protected:
    // Leaves a quote full of traces of a submission: reference, policy number, message, acceptance
    // lines and the keys per life and per quote. Each key just gets "1", which as a life status
    // locks nothing.
    void Fill() {
        BuildQuoteFixture(q_, {2, 2, 1, true, 2, 2});
        q_.SetReferenceNo("711111111111");
        q_.SetPolicyNumber("P1");
        // Must come before any locking status is written, since a locked quote ignores this
        // setter.
        q_.SetIsFastTrack(true);
        q_.SetQuoteStatusMsg("Submitted");
        q_.Store(TQuoteStore::FastTrackAcceptance)->Add("A=1");
        for (const char* life : {"1", "2"}) {
            const std::string l = life;
            for (const std::string& k :
                 {"TELEBOOKED_" + l, "NURSE_CALLBACK_" + l, "NURSE_START_" + l, "NURSE_END_" + l, l + "_ROAACCEPT",
                  l + "_chkBrokerAcceptROA", l + "_ASISAACCEPT", l + "_chkBrokerAcceptASISA", "QUOTESTATUS_" + l,
                  "QUOTESTATUS_LOG_" + l, l + "_LIFEASSURED_UPLOADED", l + "_FastTrackFirstTime",
                  "RPAR_UPLOADED_" + l})
                q_.Store(TQuoteStore::FullApplication)->SetValues(k, "1");
        }
        for (const char* k : {"3_APPLICANT_UPLOADED", "FULL_APP_DOCS_0", "FULL_APP_UPLOADED_0", "SUBMISSION_LOG",
                              "SUBMIT_JSON_0", "SUBMITTIME_JSON_0", "SUBMITERR_JSON_0", "VXP_UPLOADED",
                              "APP_COM_SET_0", "STARTDATE_0", "0_PREMIUM_UPLOADED", "USED_ZORU_CHECKED",
                              "0_BENEFICIARIES_UPLOADED", "SUBMITETAERR_JSON_0"})
            q_.Store(TQuoteStore::FullApplication)->SetValues(k, "1");
        // A key the reset does not know. It must survive, which shows that the reset removes
        // chosen keys and does not empty the list.
        q_.Store(TQuoteStore::FullApplication)->SetValues("KEEP_ME", "1");
    }
};

TEST_F(UnlockTest, UnlockAndResetStartsTheQuoteOver) {
    Fill();
    // Status 2 does not lock, so the reset is free to clear the fast-track flag as well.
    q_.SetQuoteStatus(2);
    clock_.now = 46002.0;
    q_.UnlockAndReset();
    EXPECT_EQ(q_.GetQuoteStatus(), 255);
    // The reset stores -1 instead of removing the key, and the getter gives that back as 255.
    EXPECT_EQ(Key("QUOTESTATUS_0"), "-1");
    // The old log is dropped before -1 is written: the entry for status 2 made at 46000.5 is gone,
    // and only the one at the time of the reset remains.
    EXPECT_EQ(q_.QuoteStatusLog(), "-1=46002");
    EXPECT_EQ(q_.ReferenceNo(), "");
    EXPECT_EQ(q_.PolicyNumber(), "");
    EXPECT_EQ(q_.QuoteStatusMsg(), "");
    EXPECT_FALSE(q_.IsFastTrack());  // the quote was not locked
    EXPECT_EQ(q_.Store(TQuoteStore::FastTrackAcceptance)->Count(), 0);
    // Every line left is the one that is not the model's to reset and the new status.
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Text(), "KEEP_ME=1\r\nQUOTESTATUS_0=-1\r\nQUOTESTATUS_LOG_0=-1=46002\r\n");
    // The qx rows of the current benefit and rider go; those of other benefits stay.
    EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().TotalRowCount(), 6);
    // Two lives with two benefits of two qx rows each make 8, and dropping the 2 of the current
    // benefit leaves 6. With one rider on each benefit the sum is the same for riders.
    EXPECT_EQ(q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().TotalRowCount(), 6);
    // RecordCount sees only the rows the filter lets through, those of the current benefit,
    // whereas TotalRowCount above counts the whole table.
    EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
    EXPECT_FALSE(q_.IsQuoteLocked());
}

TEST_F(UnlockTest, ALockedQuoteKeepsItsFastTrackFlag) {
    // 5 locks through the quote's own status; 0 stands for the other way, a lock that comes from a
    // life.
    for (int lockedBy : {5, 0}) {
        SCOPED_TRACE(lockedBy);
        q_.InitializeDAO("");
        Fill();
        if (lockedBy == 5) q_.SetQuoteStatus(5);
        else {
            q_.Store(TQuoteStore::FullApplication)->SetValues("QUOTESTATUS_1", "");
            q_.SetLifeAssuredQuoteStatus(4);  // a life in acceptance locks the quote too
        }
        q_.UnlockAndReset();
        // What counts is whether the quote was locked when the reset began. The reset itself lifts
        // the lock, as the last check shows, yet the flag stays.
        EXPECT_TRUE(q_.IsFastTrack());
        EXPECT_EQ(Key("QUOTESTATUS_1"), "");
        EXPECT_FALSE(q_.IsQuoteLocked());
    }
}

class ReferenceTest : public StatusTest {};

// References are unique in the run, so each case runs at its own second.
TEST_F(ReferenceTest, TheReferenceIsTheYearOfBirthAndTheTimeItWasMade) {
    BuildQuoteFixture(q_, {2, 2, 1});  // life 1 born 1971
    clock_.now = EncodeDateTime(2026, 3, 14, 15, 9, 26, 0);
    q_.Store(TQuoteStore::FullApplication)->SetValues("VXP_UPLOADED", "T");
    // Both lives carry this key although only life 2 is current; a new reference must clear it for
    // every life, and the upload mark too, leaving the list empty.
    q_.Store(TQuoteStore::FullApplication)->SetValues("1_LOASumAssuredCheck", "T");
    q_.Store(TQuoteStore::FullApplication)->SetValues("2_LOASumAssuredCheck", "T");
    q_.SelectBenefitOnLife("2", "4");
    q_.SetChanged(false);
    // Birth year 72, month 03, day 14 and the time 15:09:26 make 720314150926; the clock's own
    // year, 2026, does not appear in it.
    q_.GenerateReferenceNo(false);
    // The current life is life 2 (born 1972).
    EXPECT_EQ(q_.ReferenceNo(), "720314150926");
    EXPECT_TRUE(q_.Changed());
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Text(), "");
    EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::Benefits), "1,2,3,4");
    // Making a reference also renumbers. The riders' count begins at the last benefit number, 4,
    // so the first rider shares it.
    EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::RiderBenefits), "4,5,6,7");
    EXPECT_EQ(q_.BenefitSeqNo(), "4");  // positions restored
}

TEST_F(ReferenceTest, ALifeWithoutBirthDateGivesTheYearOfDayZero) {
    clock_.now = EncodeDateTime(2026, 3, 14, 15, 10, 0, 0);
    q_.GenerateReferenceNo(false);  // no life at all
    // Day zero of the date type is 30 December 1899, hence 99, followed by 0314 and 151000.
    EXPECT_EQ(q_.ReferenceNo(), "990314151000");
}

TEST_F(ReferenceTest, TheSafetyCheckAndTheStatusKeepAReference) {
    struct Case {
        int status;  // -2 unset
        // Without this flag an existing reference stays even on a quote with no status. With it
        // the reference is replaced, except at statuses 3, 4 and 5, where it may no longer change.
        bool ignoreSafetyCheck;
        bool replaced;
    };
    const Case cases[] = {{-2, false, false}, {-2, true, true}, {4, true, false},
                          {3, true, false},   {5, true, false}, {2, true, true}};
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.ignoreSafetyCheck ? " ignore" : ""));
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {1, 1, 0});
        // Dated 1 January, while the clock below stands in April: a new reference would begin with
        // 710401, so it cannot equal this one by chance.
        q_.SetReferenceNo("710101000000");
        if (c.status != -2) q_.SetQuoteStatus(static_cast<std::int8_t>(c.status));
        clock_.now = EncodeDateTime(2026, 4, 1, 8, 0, second++, 0);
        q_.GenerateReferenceNo(c.ignoreSafetyCheck);
        EXPECT_EQ(q_.ReferenceNo() != "710101000000", c.replaced) << q_.ReferenceNo();
    }
}

TEST_F(ReferenceTest, TwoQuotesInTheSameSecondGetDifferentReferences) {
    // Second 59 makes the step past a taken reference carry into the minute: q_ gets 710502100059,
    // and the other quote moves on to 10:01:00.
    clock_.now = EncodeDateTime(2026, 5, 2, 10, 0, 59, 0);
    TKDesignerQuoteDataEntity other;
    other.InitializeDAO("");
    BuildQuoteFixture(q_, {1, 1, 0});
    BuildQuoteFixture(other, {1, 1, 0});
    q_.GenerateReferenceNo(true);
    other.GenerateReferenceNo(true);
    // The clock has not moved, and q_'s own first reference still counts as taken, as does the
    // other quote's, so the next free one is 10:01:01.
    q_.GenerateReferenceNo(true);
    EXPECT_EQ(other.ReferenceNo(), "710502100100");  // stepped past the taken second
    EXPECT_EQ(q_.ReferenceNo(), "710502100101");
}

TEST_F(StatusTest, BenefitNumbersRunOverTheQuoteAndRidersGoOnFromTheLast) {
    struct Case {
        int benefits, riders;
        std::string benefitNumbers, riderNumbers;
    };
    // Riders start at the last benefit number: after 1, 2, 3 they get 3 and 4. With no benefit
    // that number is 0, so they get 0 and 1.
    const Case cases[] = {{3, 2, "1,2,3", "3,4"}, {0, 2, "", "0,1"}, {2, 0, "1,2", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.riderNumbers);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {1, c.benefits, 0});
        // The riders come in with number 9, which no expected list contains, so a row the
        // numbering passed over would show.
        for (int r = 1; r <= c.riders; ++r)
            AppendQuoteRow(q_, TQuoteTable::RiderBenefits,
                           {{"life_assured_seq_no", "1"}, {"BENEFIT_SEQ_NO", "1"}, {"seq_no", std::to_string(r)},
                            {"BENEFIT_NO", 9LL}});
        q_.SelectFirstLifeRole();
        const std::string before = VisibleNumbers(q_, TQuoteTable::Benefits);
        q_.ReIndexBenefitSequences(true);
        EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::Benefits), c.benefitNumbers);
        EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::RiderBenefits), c.riderNumbers);
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), before);
        // The numbering covers all stored rows, so the filters must be on again afterwards, or
        // later reads would show rows of other lives and benefits.
        EXPECT_TRUE(q_.Table(TQuoteTable::Benefits)->ClientDataSet().Filtered());
        EXPECT_TRUE(q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().Filtered());
    }
}

TEST_F(StatusTest, ALockedQuoteKeepsItsBenefitNumbers) {
    BuildQuoteFixture(q_, {2, 2, 1});
    q_.SetQuoteStatus(5);
    q_.ReIndexBenefitSequences(true);
    EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::Benefits), "1,2,3,4");  // as the fixture made them
    // The fixture gives its four riders no number, and the locked quote leaves them that way.
    EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::RiderBenefits), ",,,");
    q_.SetQuoteStatus(1);
    q_.ReIndexBenefitSequences(true);
    EXPECT_EQ(StoredBenefitNumbers(TQuoteTable::RiderBenefits), "4,5,6,7");
}

TEST_F(StatusTest, AWorkersStatusWriteAndSaveRunOnTheMainThread) {
    BuildQuoteFixture(q_, {1, 1, 0});
    testing::TPumpedDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    std::atomic<bool> finished{false};
    std::thread::id savedOn;
    std::thread worker([&] {
        q_.SetQuoteStatus(7);
        q_.SetLifeAssuredQuoteStatus(4);
        q_.RunOnMainThread([&] { savedOn = std::this_thread::get_id(); });
        finished = true;
    });
    // The calls handed over by the worker run here, on the test's thread, until the worker reports
    // that it is done. Joining first would leave them with no thread to run them.
    dispatcher.Pump(finished);
    worker.join();
    // The dispatcher is local to this test, so the global pointer must be cleared before it goes
    // out of scope.
    SetMainThreadDispatcher(nullptr);
    // Two status writes and one RunOnMainThread, each handed over once; a setter that handed its
    // inner steps over separately would raise the count.
    EXPECT_EQ(dispatcher.run, 3);
    EXPECT_EQ(savedOn, std::this_thread::get_id());
    EXPECT_EQ(q_.GetQuoteStatus(), 7);
    EXPECT_EQ(Key("QUOTESTATUS_1"), "4");
}

}  // namespace
}  // namespace vx
