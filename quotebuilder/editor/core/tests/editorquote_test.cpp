// The editor's steps on the quote alone: a new quote's defaults and database versions,
// the adviser rules against the registry, the validation of a saved quote, the proposed
// name, and the frame host handing its objects over before the first initialisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/encryptedini.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "proposal/core/illustrativecache.h"
#include "quotebuilder/editor/core/editorquote.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quotealias.h"
#include "quoteservice/validationshelper.h"
#include "services/commisionsplithelper.h"

namespace vx::quoteeditor {
namespace {

namespace fs = std::filesystem;
using advisers::TRegistrationHelper;

// A broker (the default), a consultant and a branch.
constexpr const char* kBrokerKey = "{11111111-1111-1111-1111-111111111111}";
// Builds the registry text from four user sections, and REGDEFAULT picks whose session it is. With
// an empty defaultKey the four users are still there but none is the default, which the test for a
// missing registered adviser relies on. The types matter to the adviser rules: 2 and 7 give the
// adviser the commission split, 3 and 4 do not.
std::string Registry(const std::string& defaultKey) {
    return "[CONFIG]\r\nREGDEFAULT=" + defaultKey +
           "\r\n"
           "[{11111111-1111-1111-1111-111111111111}]\r\nNAME=Thandi Mokoena\r\nCODE=12345\r\nHOUSENAME=Acme Brokers\r\n"
           "HOUSECODE=654321\r\nIDNUMBER=8005125009085\r\nFSPNUMBER=4411\r\nCONTACTNO=0825550100\r\n"
           "EMAIL=thandi@acme.example\r\nTYPE=2\r\n"
           "[{33333333-3333-3333-3333-333333333333}]\r\nNAME=Mary Adams\r\nCODE=M0001\r\nTYPE=3\r\n"
           "[{44444444-4444-4444-4444-444444444444}]\r\nNAME=Branch East\r\nCODE=B0001\r\nTYPE=4\r\n"
           "[{77777777-7777-7777-7777-777777777777}]\r\nNAME=Pieter Botha\r\nCODE=P00001\r\nHOUSENAME=Planner House\r\n"
           "HOUSECODE=999999\r\nIDNUMBER=7502205012089\r\nFSPNUMBER=7788\r\nTYPE=7\r\n";
}

// The order of the members matters: pm_ takes its folder from env_ in its initialiser, so env_ has
// to be declared, and so constructed, before it.
class EditorQuoteTest : public ::testing::Test {
protected:
    // Runs before each test body, so the encryption is set up before OpenRegistry writes its
    // encrypted file and quote_ starts as a freshly initialised quote.
    void SetUp() override {
        TAESEncrypt::InitializeDefault();
        quote_.InitializeDAO("");
    }
    // The registry and the bulk step are reached through static calls and would outlive the
    // fixture. Both are put back here so that the next test does not inherit them. The IsOpen
    // check is for the tests that never open a registry.
    void TearDown() override {
        if (TRegistrationHelper::IsOpen()) TRegistrationHelper::CloseRegistry();
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::None);
    }
    // TRegistrationHelper::OpenRegistry takes no path, so the file has to stand in the database
    // folder under kRegistryFileName. It must be written out with UpdateFile before the registry
    // is opened, or the helper would not find these users.
    void OpenRegistry(const std::string& defaultKey) {
        TEncryptedIniFile ini((fs::path(Folders().sDBPath) / advisers::kRegistryFileName).string());
        ini.SetText(Registry(defaultKey));
        ini.UpdateFile();
        TRegistrationHelper::OpenRegistry();
    }
    void GiveLives() { testing::BuildQuoteFixture(quote_, {1, 1, 0, true}); }
    // Q77 and 121212 do not occur in the registry text, so a test can tell where an adviser came
    // from: Q77 is the quote's own, 12345 or P00001 was taken from the registry.
    void SetQuoteAdviser() {
        quote_.SetIntermediaryCode("Q77");
        quote_.SetIntermediaryName("Quinton Quote");
        quote_.SetBrokerageCode("121212");
        quote_.SetBrokerageName("Quote House");
        quote_.SetIntermediaryType(2);
    }

    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
};

TEST_F(EditorQuoteTest, ANewQuoteTakesItsDefaultsAndTheRunningDatabaseVersions) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before SetUpNewQuote reads it.
    std::ofstream(fs::path(Folders().sDBPath) / "dbrunver.ini")
        << "[DBVER]\r\napplication.s3db=2.4.1\r\nderozi.db3=7.0.3\r\n";
    // Given a value other than -1 first, so that the check below proves SetUpNewQuote resets the
    // client and does not merely find a default.
    quote_.SetCRMClientID(12);
    SetUpNewQuote(quote_, Folders().sDBPath);
    EXPECT_EQ(quote_.InsurableInterestSubcode(), 4);
    // One line of the version file fills two fields: application.s3db=2.4.1 becomes both the
    // version and the data version of the application database, and derozi.db3=7.0.3 does the same
    // for the product model.
    EXPECT_EQ(quote_.APPDBVersion(), "2.4.1");
    EXPECT_EQ(quote_.APPDBDataVersion(), "2.4.1");
    EXPECT_EQ(quote_.PMDBVersion(), "7.0.3");
    EXPECT_EQ(quote_.PMDBDataVersion(), "7.0.3");
    EXPECT_EQ(quote_.CRMClientID(), -1);
    EXPECT_FALSE(QuoteHasLives(quote_));
}

// The text serves as a snapshot to compare later, so it has to change with an answer in each of
// the four stores and return to the same text once that answer is gone.
TEST_F(EditorQuoteTest, TheAnswersTextFollowsEveryStore) {
    TKDesignerQuoteDataEntity& q = quote_;
    const std::string before = QuoteAnswersText(q);
    for (TQuoteStore s : {TQuoteStore::PremiumPayerDetails, TQuoteStore::Beneficiaries, TQuoteStore::FullApplication,
                          TQuoteStore::CommisionSplit}) {
        SCOPED_TRACE(int(s));
        // Stops the test here if a store is missing, since the next lines dereference the pointer.
        ASSERT_NE(q.Store(s), nullptr);
        q.Store(s)->SetValues("1_txtAnswer", "yes");
        EXPECT_NE(QuoteAnswersText(q), before);
        // Clearing has to bring back exactly the first text. It also leaves the store empty for
        // the next round, which compares against the same snapshot.
        q.Store(s)->Clear();
        EXPECT_EQ(QuoteAnswersText(q), before);
    }
    // An answer moved from one store to the next is a change too.
    q.Store(TQuoteStore::Beneficiaries)->SetValues("a", "b");
    // Both snapshots hold the single answer a=b and differ only in the store it sits in. A text
    // that merely strung the answers together would be equal for both and would miss the move.
    const std::string inBeneficiaries = QuoteAnswersText(q);
    q.Store(TQuoteStore::Beneficiaries)->Clear();
    q.Store(TQuoteStore::PremiumPayerDetails)->SetValues("a", "b");
    EXPECT_NE(QuoteAnswersText(q), inBeneficiaries);
}

TEST_F(EditorQuoteTest, WithoutTheVersionFileTheVersionsStayEmpty) {
    // No dbrunver.ini is written in this test. The missing file has to give empty strings, not an
    // error.
    const TDatabaseVersions v = RunningDatabaseVersions(Folders().sDBPath);
    EXPECT_EQ(v.Application, "");
    EXPECT_EQ(v.ProductModel, "");
}

TEST_F(EditorQuoteTest, ABrokersNewQuoteGivesHisIntermediaryTheWholeSplit) {
    OpenRegistry(kBrokerKey);
    // The second argument says that the quote is new. With a default user of type 2 the quote
    // takes over his code and house, and he is also entered in the commission split.
    ApplyAdviserRules(quote_, true);
    EXPECT_EQ(quote_.IntermediaryCode(), "12345");
    EXPECT_EQ(quote_.BrokerageCode(), "654321");
    // The helper looks the adviser up by his code. The share is 100 because he is the only one
    // entered; the identity number, FSP number and e-mail checked next are those of the broker's
    // section in the registry text.
    EXPECT_DOUBLE_EQ(TCommisionSplitHelper::GetBrokerCommSplit(quote_, "12345"), 100.0);
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerID(quote_, "12345"), "8005125009085");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerFSPNumber(quote_, "12345"), "4411");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerEMail(quote_, "12345"), "thandi@acme.example");
    EXPECT_NE(env_.LogText().find("Quote is NOT locked so intermediary details have been overwritten."), std::string::npos);
}

TEST_F(EditorQuoteTest, APlannersNewQuoteAlsoSplitsAndASavedOneDoesNot) {
    OpenRegistry("{77777777-7777-7777-7777-777777777777}");
    ApplyAdviserRules(quote_, true);
    EXPECT_DOUBLE_EQ(TCommisionSplitHelper::GetBrokerCommSplit(quote_, "P00001"), 100.0);

    // A second quote is needed, because quote_ already has P00001 in its split from the call above
    // and could not show that a saved quote gets no entry.
    TKDesignerQuoteDataEntity saved;
    saved.InitializeDAO("");
    ApplyAdviserRules(saved, false);
    // A saved quote still takes the registered adviser's code. It is only the split entry that
    // depends on the quote being new.
    EXPECT_EQ(saved.IntermediaryCode(), "P00001");
    EXPECT_FALSE(TCommisionSplitHelper::DoesAdvisorExist(saved, "P00001"));
}

TEST_F(EditorQuoteTest, AConsultantsNewQuoteHasItsAdviserEmptied) {
    OpenRegistry("{33333333-3333-3333-3333-333333333333}");
    // The adviser is filled in first, so that the empty fields below are the work of
    // ApplyAdviserRules. The consultant's own code M0001 must not take the place of Q77 either,
    // neither in the fields nor in the split.
    SetQuoteAdviser();
    ApplyAdviserRules(quote_, true);
    EXPECT_EQ(quote_.IntermediaryCode(), "");
    EXPECT_EQ(quote_.IntermediaryName(), "");
    EXPECT_EQ(quote_.BrokerageCode(), "");
    EXPECT_EQ(quote_.BrokerageName(), "");
    EXPECT_FALSE(TCommisionSplitHelper::DoesAdvisorExist(quote_, "M0001"));
}

TEST_F(EditorQuoteTest, ABranchOpeningASavedQuoteRegistersItsAdviserOnce) {
    OpenRegistry("{44444444-4444-4444-4444-444444444444}");
    SetQuoteAdviser();
    // The identity number, FSP number and e-mail exist only in this split entry, as
    // SetQuoteAdviser does not set them. The registered user checked below can have them from
    // nowhere else.
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "Q77", "Quinton Quote", "121212", "Quote House", "7001015009083",
                                         "9090", "0821112222", "q@quote.example", "", 100.0);
    // Counted before the first call, so that the two calls together can be held to one added user.
    const int before = TRegistrationHelper::GetTotalUsers();
    ApplyAdviserRules(quote_, false);
    // Asserted and not just expected, because the key fetched next has a meaning only if the user
    // was registered.
    ASSERT_TRUE(TRegistrationHelper::UserExists("121212", "Q77"));
    const std::string key = TRegistrationHelper::GetUserkey("121212", "Q77");
    EXPECT_EQ(TRegistrationHelper::GetAdvisorName(key), "Quinton Quote");
    EXPECT_EQ(TRegistrationHelper::GetHouseName(key), "Quote House");
    EXPECT_EQ(TRegistrationHelper::GetUserIDNumber(key), "7001015009083");
    EXPECT_EQ(TRegistrationHelper::GetUserFSPNumber(key), "9090");
    EXPECT_EQ(TRegistrationHelper::GetUserEMail(key), "q@quote.example");
    EXPECT_EQ(static_cast<int>(TRegistrationHelper::GetUserType(TRegistrationHelper::GetUserByKey(key))), 2);
    // The quote keeps its own adviser.
    EXPECT_EQ(quote_.IntermediaryCode(), "Q77");
    // The second call finds 121212 and Q77 already registered and must not add them again, so the
    // total stays at before + 1. Opening the same quote repeatedly therefore does not fill the
    // registry with copies.
    ApplyAdviserRules(quote_, false);
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), before + 1);
}

TEST_F(EditorQuoteTest, WithoutARegisteredAdviserASavedQuoteKeepsItsOwn) {
    // The four users are in the registry, but REGDEFAULT is empty, so there is no adviser to
    // overwrite the quote's fields with.
    OpenRegistry("");
    SetQuoteAdviser();
    ApplyAdviserRules(quote_, false);
    EXPECT_EQ(quote_.IntermediaryCode(), "Q77");
    EXPECT_EQ(quote_.IntermediaryName(), "Quinton Quote");
    EXPECT_EQ(quote_.BrokerageCode(), "121212");
}

TEST_F(EditorQuoteTest, ALockedQuoteKeepsItsAdviser) {
    OpenRegistry(kBrokerKey);
    SetQuoteAdviser();
    // Status 5 is one of the locked statuses. The call below passes true for a new quote, which
    // for a broker would normally replace Q77 by 12345 and add a split entry; the lock has to stop
    // both.
    quote_.SetQuoteStatus(5);
    ApplyAdviserRules(quote_, true);
    EXPECT_EQ(quote_.IntermediaryCode(), "Q77");
    EXPECT_FALSE(TCommisionSplitHelper::DoesAdvisorExist(quote_, "12345"));
    EXPECT_NE(env_.LogText().find("Did not overwrite intermediary information as the quote is locked."), std::string::npos);
}

TEST_F(EditorQuoteTest, ValidatingASavedQuoteLeavesItUnchangedAndTheBulkStepValidated) {
    quote_.SetChanged(true);
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::QuoteValidating);
    // The callback stands in for the validation and calculation. It returns the result and hands
    // its error text back through the reference, where the code in brackets is what leads the
    // verdict to Policy detail.
    const TExistingQuoteVerdict v = ValidateExistingQuote(quote_, [](std::string& e) {
        e = "Bad date (1608)";
        return false;
    });
    EXPECT_TRUE(v.ToPolicyDetail);
    EXPECT_FALSE(quote_.Changed());
    // The step moves on although the validation failed. BulkStep only waits while the step is
    // QuoteValidating, so a failure that left it there would hold up the bulk run.
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::QuoteValidated);

    // Set again because the first call cleared it. The passing path has to clear the flag as well.
    quote_.SetChanged(true);
    EXPECT_TRUE(ValidateExistingQuote(quote_, [](std::string&) { return true; }).Valid);
    EXPECT_FALSE(quote_.Changed());
}

TEST_F(EditorQuoteTest, TheProposedNameFollowsTheApplicantAndTheLibrary) {
    GiveLives();
    quote_.SetApplicantClientFirstname("Anna");
    quote_.SetApplicantClientSurname("Smit/Jones");
    quote_.SetApplicantClientDateOfBirth(EncodeDate(1980, 1, 2));
    quote_.SetAlias("");
    // Puts a file under the plain name into the library, so that the name is taken and the
    // proposal has to add a number, here " (0)". QuoteLibraryFile gives the path, as the slash in
    // the surname could not stand in a file name.
    std::ofstream(QuoteLibraryFile("Anna Smit/Jones (1980-01-02)")) << "x";
    const TProposedQuoteName p = ProposeQuoteName(quote_);
    // The alias and the edit text keep the slash as typed. In the file name it turns into an
    // underscore, since it would otherwise be read as a folder.
    EXPECT_EQ(p.Alias, "Anna Smit/Jones (1980-01-02) (0)");
    EXPECT_EQ(p.FileName, (fs::path(Folders().sQuoteLibPath) / "Anna Smit_Jones (1980-01-02) (0).ini").string());
    EXPECT_EQ(p.EditText, "Anna Smit/Jones (1980-01-02) (0)");

    // A quote that already has an alias gets no new alias or file name, and only the edit text is
    // filled. The leading space and the ending are dropped: " My quote.ini" becomes "My quote".
    quote_.SetAlias(" My quote.ini");
    const TProposedQuoteName named = ProposeQuoteName(quote_);
    EXPECT_EQ(named.Alias, "");
    EXPECT_EQ(named.FileName, "");
    EXPECT_EQ(named.EditText, "My quote");
}

// A frame that notes what it had when it was first initialised.
class TNotingFrame : public IQuoteEditorFrame {
public:
    void SetQuoteObjects(const TQuoteEditorObjects& o) override { objects = o; }
    // The check is made at this moment and kept in complete. Looking at the objects after hosting
    // could not tell whether they were handed over before or after the initialisation.
    void FrameInitializeBeforeShow() override {
        complete = objects.Quote && objects.QuoteService && objects.ValidationsHelper &&
                   objects.CachedIllustrativeValuesList && objects.ShowLoadingScreen && objects.HideLoadingScreen;
        // Guarded so that a missing callback shows as complete being false in the test and not as
        // a failed call in here.
        if (objects.ShowLoadingScreen) objects.ShowLoadingScreen("", true, true, true);
    }
    TQuoteEditorObjects objects;
    bool complete = false;
};

TEST_F(EditorQuoteTest, TheFrameHostHandsEverythingOverBeforeTheFirstInitialisation) {
    testing::TFrameTestHost host;
    TNotingFrame frame;
    host.Host(frame);
    EXPECT_TRUE(frame.complete);
    EXPECT_EQ(frame.objects.Quote, &host.Quote());
    EXPECT_EQ(frame.objects.ValidationsHelper, &host.ValidationsHelper());
    // The list is also reached through a global pointer, which has to point to this host's own
    // list.
    EXPECT_EQ(SharedIllustrativeValuesList, &host.IllustrativeValues().MainIllustrativeValuesList());
    // The one entry comes from the frame's own call during its initialisation, and the screen
    // stays up until the frame hides it. Asserting the count makes sure the busy check below has
    // something to hide.
    ASSERT_EQ(host.Shown.size(), 1u);
    EXPECT_TRUE(host.BusyShowing());
    // Called through the frame's stored copy, so the callback has to work after the initialisation
    // is over too.
    frame.objects.HideLoadingScreen();
    EXPECT_FALSE(host.BusyShowing());
    EXPECT_EQ(host.Hidden, 1);
}

TEST_F(EditorQuoteTest, ClearingTheQuotesCalculatedValuesEmptiesTheCache) {
    TEditorQuoteObjects objects;
    objects.Open("", {});
    // Has to come before IllustrativeValues() is used below.
    objects.ResetIllustrativeValues();
    testing::BuildQuoteFixture(*objects.Quote(), {1, 1, 0, true});
    TAnyDBTable& list = objects.IllustrativeValues()->MainIllustrativeValuesList();
    const int shipped = list.ClientDataSet().RecordCount();
    // Adds a row so that the list is not empty even if no rows were shipped. Without it a count of
    // 0 afterwards could prove nothing.
    list.ClientDataSet().Append();
    list.ClientDataSet().Post();
    // The test calls only the quote and does not touch the list itself, so an empty list shows
    // that the quote reaches the cache held by the same TEditorQuoteObjects.
    objects.Quote()->ClearCalculatedValues();
    EXPECT_EQ(list.ClientDataSet().RecordCount(), 0) << "shipped rows: " << shipped;
    // After Free the shared pointer has to be null, so that no later user follows it to a list
    // that is gone.
    objects.Free();
    EXPECT_EQ(SharedIllustrativeValuesList, nullptr);
}

}  // namespace
}  // namespace vx::quoteeditor
