// The frame every operation of the quote service runs in: which failures are shown,
// which travel on to the caller as the same exception, what a failure clears, where
// the current rows are afterwards, and that no transaction stays open on any path.
#include <gtest/gtest.h>

#include <exception>
#include <regex>
#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/testing/recordeddialogs.h"
#include "platform/exceptions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::TRecordedDialogs;

// The first three kinds belong to the product-model exception family and General stands outside
// it. The matrix test relies on that split, because ValidateAndCalcQuote shows a dialog only for
// General.
enum class TKind { Validation, Warning, ProductModel, General };

const char* KindName(TKind k) {
    switch (k) {
        case TKind::Validation: return "validation";
        case TKind::Warning: return "warning";
        case TKind::ProductModel: return "product-model";
        case TKind::General: return "general";
    }
    return "";
}

// These texts must stay equal to the ones Throw puts in its exceptions: the matrix test compares
// them with the dialog shown and with the message the frame hands back.
std::string KindMessage(TKind k) {
    switch (k) {
        case TKind::Validation: return "validation failed";
        case TKind::Warning: return "value corrected";
        case TKind::ProductModel: return "product model failed";
        case TKind::General: return "not a number";
    }
    return "";
}

// Being noreturn lets a lambda declared to return bool end with a call to Throw and no return
// statement.
[[noreturn]] void Throw(TKind k) {
    switch (k) {
        case TKind::Validation: throw EDERoziValidationException("PM9001", "validation failed");
        case TKind::Warning: throw EDERoziWarningException("PM7034", "value corrected");
        case TKind::ProductModel: throw EDERoziException("PM9002", "product model failed");
        case TKind::General: throw EConvertError("not a number");
    }
    // Reached only by a value outside the enum. Something must be thrown here, since returning
    // from a noreturn function is undefined behaviour.
    throw 0;
}

// The members are destroyed in reverse order, so the quote goes before the dialogs and the
// environment it was used with.
class QuoteServiceFrameTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    // Googletest calls this once per test, and the tests that loop call it again to rebuild the
    // quote for each case. It does not empty the recorded dialogs, so a loop that counts them must
    // clear them itself.
    void SetUp() override {
        ApplyCountry(0);
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
        // Benefit numbers run on across the lives: life 1 holds 1 and 2, life 2 holds 3 and 4, and
        // the next one inserted becomes 5. Each benefit the tests visit has riders 1 and 2.
        BuildQuoteFixture(quote_, {2, 2, 2, true, 2, 2, 0});
        // The adviser has benefit 1 of life 1 and its rider 1 in front of her.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    }
    // Runs before the members are destroyed, so the global dialog service never points at a
    // recorder that is gone.
    void TearDown() override { SetDialogService(nullptr); }

    // Gives the current life, benefit and rider as one text: "1/1/1" after SetUp, "2/3/2" after
    // WorkOnSecondLife.
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(); }

    // What the rule under test does before it fails: it walks to rider 2 of
    // benefit 3 (life 2) and changes the benefit's premium and a rider amount there.
    void WorkOnSecondLife() {
        // A failing ASSERT leaves only this helper, not the test or lambda that called it, so the
        // caller goes on with whatever rows are current.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "3"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
        // Both values differ from the fixture's, 0 for the premium and 2000 for the rider amount,
        // so a later read tells kept work from rolled-back work.
        quote_.SetBenefitTotalPremium(321);
        quote_.SetRiderInsuredAmount(4444);
    }
    // Takes the getter as a member pointer, so one helper can read different values of a benefit.
    // The guard is created before the selection moves the rows, and the value is read before the
    // guard is destroyed. The check is an EXPECT because ASSERT needs a function returning void.
    double BenefitValue(const std::string& life, const std::string& benefit, double (TKDesignerQuoteDataEntity::*get)() const) {
        TQuotePositionGuard keep(quote_);
        EXPECT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        return (quote_.*get)();
    }
};

// What the operations' failure step does, by operation: read from the table of the
// operations and their failures, not from the code.
struct TExpected {
    TServiceOperation Operation;
    bool RaisesSilent, RaisesLoud;    // the caller receives the exception
    bool ShowsSilent, ShowsLoud;      // an error dialog with the message
    // Whether the value of the current benefit is 0 after the failure, for every kind of
    // exception. Either flag also means that the benefit's qx rows are gone.
    bool ClearsInsuredAmount, ClearsTotalPremium;
    bool RestoresPlacesWhenShown;
    // The failure counts as success: the frame answers true, shows and raises nothing, and keeps
    // the work done so far.
    bool Absorbs;
};

// The flags follow the order of the fields above. ValidateSumAssured, for example, raises when
// silent, shows a dialog when loud, clears the total premium but not the insured amount, and puts
// the rows back when it showed the failure. QuoteCalcs when silent neither raises nor shows, so
// its caller learns of the failure from the false answer and the message.
const TExpected kMatrix[] = {
    {TServiceOperation::ValidateBenefitPremium, true, false, false, true, true, false, false, false},
    {TServiceOperation::ValidateSumAssured, true, false, false, true, false, true, true, false},
    {TServiceOperation::FinalValidateAllBenefits, true, true, false, true, false, true, false, false},
    {TServiceOperation::QuoteCalcs, false, false, false, true, false, false, true, false},
    {TServiceOperation::ValidRiders, true, false, false, true, false, false, false, false},
    {TServiceOperation::PMValidRider, true, false, false, true, false, false, false, false},
    {TServiceOperation::ValidBenefitDetails, true, false, false, true, false, false, false, false},
    {TServiceOperation::BenefitDetailsEntered, true, false, false, true, false, false, false, false},
    {TServiceOperation::BenefitCalcsOfLives, true, false, false, true, false, false, false, false},
    {TServiceOperation::ValidateQuoteIntro, true, false, false, true, false, false, false, false},
    {TServiceOperation::ValidateLifeDetail, true, false, false, true, false, false, false, false},
    {TServiceOperation::ValidateBenefitAgesForBuyAndSell, true, true, false, false, false, false, false, false},
    {TServiceOperation::ValidateDetailForAllLives, false, false, false, false, false, false, false, true},
    {TServiceOperation::ValidateAndCalcQuote, false, false, false, false, false, false, false, false},
    {TServiceOperation::Other, false, false, true, true, false, false, false, false},
};

TEST_F(QuoteServiceFrameTest, EveryOperationFailsAsItsRowOfTheMatrixSays) {
    // 15 operations, 4 kinds and 2 modes make 120 runs, each on a rebuilt quote.
    for (const TExpected& row : kMatrix) {
        for (TKind kind : {TKind::Validation, TKind::Warning, TKind::ProductModel, TKind::General}) {
            for (bool silent : {true, false}) {
                SetUp();
                dialogs_.Messages.clear();
                const std::string what = std::string(FramePolicy(row.Operation).Name) + " " + KindName(kind) +
                                         (silent ? " silent" : " loud");
                TKLumoraQuoteService service(quote_);
                // One pointer is taken where the exception starts and one where it leaves the
                // frame. They compare equal only when both refer to the same exception object, so
                // a frame that threw a new one with the same text would fail.
                std::exception_ptr thrown, received;
                // Matches none of the failure texts, so a frame that never wrote the message would
                // be noticed.
                std::string message = "untouched";
                // Stays false when the exception leaves RunInFrame, as the assignment then never
                // happens. That is why one check of the result serves raising and non-raising rows
                // alike.
                bool result = false;
                try {
                    result = service.RunInFrame(
                        row.Operation, silent, TFrameWalk::FourTables,
                        [&]() -> bool {
                            WorkOnSecondLife();
                            try {
                                Throw(kind);
                            } catch (...) {
                                thrown = std::current_exception();
                                // A bare throw passes on the object just recorded instead of
                                // making a new one.
                                throw;
                            }
                        },
                        &message);
                } catch (...) {
                    received = std::current_exception();
                }
                const bool family = kind != TKind::General;
                const bool raises = silent ? row.RaisesSilent : row.RaisesLoud;
                bool shows = silent ? row.ShowsSilent : row.ShowsLoud;
                // The pipeline shows only what comes from outside the product-model family.
                if (row.Operation == TServiceOperation::ValidateAndCalcQuote) shows = !family;

                EXPECT_FALSE(quote_.InTransaction()) << what;
                EXPECT_EQ(result, row.Absorbs) << what;
                if (raises) {
                    ASSERT_TRUE(received) << what;
                    EXPECT_EQ(received, thrown) << what << ": not the same exception object";
                } else {
                    EXPECT_FALSE(received) << what;
                }
                // An ASSERT, because the next line reads the first message and must not run on an
                // empty list.
                ASSERT_EQ(dialogs_.Messages.size(), shows ? 1u : 0u) << what;
                if (shows) EXPECT_EQ(dialogs_.Messages[0], KindMessage(kind)) << what;
                // The message is filled in even when the exception travels on or nothing is shown.
                if (!row.Absorbs) EXPECT_EQ(message, KindMessage(kind)) << what;

                // A warning's correction and an absorbed failure's work stand; any other
                // failure rolls the quote back before it clears.
                const bool kept = kind == TKind::Warning || row.Absorbs;
                const bool clears = row.ClearsInsuredAmount || row.ClearsTotalPremium;
                // The frame may have left the rows at the fault or put them back, so the benefit
                // is selected again before its values are read.
                ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "3"));
                // Rolled back and cleared both read 0, so only the kept cases tell them apart.
                // After a warning, ValidRiders still has 321 while ValidateSumAssured has 0.
                EXPECT_EQ(quote_.BenefitTotalPremium(), row.ClearsTotalPremium ? 0 : kept ? 321 : 0) << what;
                // The work never touches this amount, so 300000 is the fixture's value and a 0 can
                // come only from clearing.
                EXPECT_EQ(quote_.BenefitInsuredAmount(), row.ClearsInsuredAmount ? 0 : 300000) << what;
                // Clearing the amount-dependent values takes the benefit's qx rows.
                EXPECT_EQ(testing::VisibleNumbers(quote_, TQuoteTable::BenefitQXValues, "QXNr"), clears ? "" : "1,2")
                    << what;
                ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
                // Checked only where nothing is cleared; for the clearing operations this test
                // makes no statement about the rider amount.
                if (!clears) EXPECT_EQ(quote_.RiderInsuredAmount(), kept ? 4444 : 2000) << what;
            }
        }
    }
}

// Where the current rows are after a failure: on the item at fault (also through the
// rollback, which by itself would go back to the start), or back at the start where
// the operation showed the failure itself.
TEST_F(QuoteServiceFrameTest, AFailureLeavesTheRowsAtFaultUnlessTheOperationShowedIt) {
    struct TCase {
        TServiceOperation Operation;
        bool Silent;
        const char* Places;
    } cases[] = {
        {TServiceOperation::ValidateLifeDetail, true, "2/3/2"},
        {TServiceOperation::ValidateLifeDetail, false, "2/3/2"},
        {TServiceOperation::BenefitCalcsOfLives, false, "2/3/2"},
        {TServiceOperation::ValidateSumAssured, true, "2/3/2"},
        {TServiceOperation::ValidateSumAssured, false, "1/1/1"},
        {TServiceOperation::QuoteCalcs, true, "2/3/2"},
        {TServiceOperation::QuoteCalcs, false, "1/1/1"},
        {TServiceOperation::Other, false, "2/3/2"},
    };
    for (const TCase& c : cases) {
        SetUp();
        TKLumoraQuoteService service(quote_);
        // The silent cases that raise leave through the catch and the others return normally; both
        // then reach the same check of the rows.
        try {
            service.RunInFrame(c.Operation, c.Silent, TFrameWalk::FourTables, [&]() -> bool {
                WorkOnSecondLife();
                Throw(TKind::Validation);
            });
        } catch (const EDERoziValidationException&) {
        }
        EXPECT_EQ(Places(), c.Places) << FramePolicy(c.Operation).Name << (c.Silent ? " silent" : " loud");
        EXPECT_FALSE(quote_.InTransaction());
    }
}

// Life 2 gets benefit 5 inside the work and the failure rolls it back, so the row at fault no
// longer exists and the frame falls back to the rows it started from.
TEST_F(QuoteServiceFrameTest, ARowAtFaultThatTheRollbackTakesAwayLeavesTheStartPlaces) {
    TKLumoraQuoteService service(quote_);
    service.RunInFrame(TServiceOperation::Other, false, TFrameWalk::FourTables, [&]() -> bool {
        EXPECT_TRUE(quote_.SelectLifeAssuredRole("2"));
        quote_.InsertBenefit("WDLS");
        EXPECT_EQ(quote_.BenefitSeqNo(), "5");
        Throw(TKind::Validation);
    });
    EXPECT_EQ(Places(), "1/1/1");
    // Lists the benefits of the current life only, so "1,2" also confirms that life 1 is current
    // again.
    EXPECT_EQ(testing::VisibleNumbers(quote_, TQuoteTable::Benefits), "1,2");
}

TEST_F(QuoteServiceFrameTest, ACompletedOperationCommitsAndPutsTheRowsBackWhenItWalks) {
    for (TFrameWalk walk : {TFrameWalk::FourTables, TFrameWalk::WithLinkedBenefits, TFrameWalk::None}) {
        SetUp();
        TKLumoraQuoteService service(quote_);
        EXPECT_TRUE(service.RunInFrame(TServiceOperation::ValidRiders, true, walk, [&] {
            WorkOnSecondLife();
            return true;
        }));
        EXPECT_FALSE(quote_.InTransaction());
        // Without a walk the frame leaves the rows where the work ended.
        EXPECT_EQ(Places(), walk == TFrameWalk::None ? "2/3/2" : "1/1/1");
        EXPECT_EQ(BenefitValue("2", "3", &TKDesignerQuoteDataEntity::BenefitTotalPremium), 321);
        // Work that answers false has completed, not failed: the answer is passed on, with no
        // exception and no dialog.
        EXPECT_FALSE(service.RunInFrame(TServiceOperation::ValidRiders, true, walk, [] { return false; }));
        EXPECT_TRUE(dialogs_.Messages.empty());
    }
}

// Inside a transaction the caller opened, the operation neither commits nor rolls
// back: the caller's rollback still takes back what the operation did.
TEST_F(QuoteServiceFrameTest, ACallInsideTheCallersTransactionLeavesItToTheCaller) {
    for (bool fails : {false, true}) {
        SetUp();
        TKLumoraQuoteService service(quote_);
        quote_.StartTransaction();
        // Other in loud mode shows the failure and does not raise it, so this call needs no try
        // block.
        service.RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&]() -> bool {
            WorkOnSecondLife();
            if (fails) Throw(TKind::Validation);
            return true;
        });
        ASSERT_TRUE(quote_.InTransaction()) << fails;
        // Even after a failure the 321 is still there, because undoing it is left to the rollback
        // below.
        EXPECT_EQ(BenefitValue("2", "3", &TKDesignerQuoteDataEntity::BenefitTotalPremium), 321) << fails;
        quote_.Rollback();
        EXPECT_FALSE(quote_.InTransaction());
        EXPECT_EQ(BenefitValue("2", "3", &TKDesignerQuoteDataEntity::BenefitTotalPremium), 0) << fails;
    }
}

TEST_F(QuoteServiceFrameTest, AnExceptionOutsideTheFamilyRollsBackAndPassesOnUnshown) {
    // Has no base class, so handlers for the product-model family or for std::exception do not
    // match it.
    struct TNotAnException {};
    TKLumoraQuoteService service(quote_);
    EXPECT_THROW(service.RunInFrame(TServiceOperation::Other, false, TFrameWalk::FourTables,
                                    [&]() -> bool {
                                        WorkOnSecondLife();
                                        throw TNotAnException{};
                                    }),
                 TNotAnException);
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(BenefitValue("2", "3", &TKDesignerQuoteDataEntity::BenefitTotalPremium), 0);
}

TEST_F(QuoteServiceFrameTest, ATransactionTheWorkLeftOpenIsLoggedAndClosed) {
    TKLumoraQuoteService service(quote_);
    for (bool fails : {false, true}) {
        // The work starts a transaction and never ends it, once returning normally and once
        // throwing. ValidRiders in loud mode shows the failure, so nothing leaves the call.
        service.RunInFrame(TServiceOperation::ValidRiders, false, TFrameWalk::None, [&]() -> bool {
            quote_.StartTransaction();
            quote_.SetBenefitTotalPremium(99);
            if (fails) Throw(TKind::Validation);
            return true;
        });
        EXPECT_FALSE(quote_.InTransaction()) << fails;
    }
    EXPECT_NE(env_.LogText().find("A transaction of the quote was left open by ValidRiders"), std::string::npos);
}

TEST_F(QuoteServiceFrameTest, TheServiceOwnsItsRulesAndLeavesTheQuoteWhenItGoes) {
    {
        TKLumoraQuoteService service(quote_);
        // The rules object points back to the service that owns it, so it must not be used after
        // the service is gone.
        EXPECT_EQ(service.PMValidationDSNImpl().Parent(), &service);
        EXPECT_FALSE(service.LumoraUserService().HasRole());
        EXPECT_EQ(&service.Quote(), &quote_);
    }
    // A second service on the same quote must work after the first is destroyed, which would fail
    // if the first left the quote tied to it.
    TKLumoraQuoteService next(quote_);
    EXPECT_TRUE(next.RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        return quote_.GetNumberOfLifeRoles() == 2;
    }));
}

TEST_F(QuoteServiceFrameTest, TheStageTimerWritesOneLinePerStage) {
    TStageTimer timer;
    timer.Line("ValidateQuoteIntro");
    // Begins the measurement of the next stage, so its line does not include the time of the stage
    // before.
    timer.Restart();
    timer.Line("QuoteCalcs");
    // The milliseconds are whatever the machine took; only the form is fixed.
    const std::string log = env_.LogText();
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Exec time\(ValidateQuoteIntro\) = [0-9]+ ms)"))) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Exec time\(QuoteCalcs\) = [0-9]+ ms)"))) << log;
}

TEST_F(QuoteServiceFrameTest, AFailedCheckGivesItsFieldAndCode) {
    std::int16_t field = 30;
    std::string code;
    // FailCheck fills both outputs and answers false, which lets a failing check report its field
    // and code in a single return statement. The starting value 30 shows that an earlier field is
    // overwritten.
    EXPECT_FALSE(TKLumoraQuoteService::FailCheck(field, code, 62, "DSNVAL.98"));
    EXPECT_EQ(field, 62);
    EXPECT_EQ(code, "DSNVAL.98");
}

}  // namespace
}  // namespace vx
