// The "E-App online" tab driven as an adviser would, against the fake insurer: the
// sign-in asked first, the list shown after a refresh, the messages of an empty or failed
// search, the text and date filters, and a quote downloaded by a click.
#include "app/mainwindow/window/eapponlinetab.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/vdateedit.h"
#include "app/mainwindow/core/serverquotes.h"
#include "app/mainwindow/core/tests/eappfixture.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/startupstate.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TypeInto;

// Q101 has an empty date and is the one the tests expect to be left out, so a listing of this
// reply reads Q100, Q102, Q103. The other dates come both with and without a time of day.
constexpr const char* kListReply = R"({"referenceList":[
    {"referenceNumber":"Q100","quoteDate":"2025-12-20 09:15:00"},
    {"referenceNumber":"Q101","quoteDate":""},
    {"referenceNumber":"Q102","quoteDate":"2025-12-28"},
    {"referenceNumber":"Q103","quoteDate":"2026-01-01 16:40:00"}]})";

// Runs a real tab against a scripted service, dialogs and clock. The host callbacks do no work of
// their own: they note what the tab asked for in the fixture's members, which the tests then
// compare.
class EAppOnlineTab : public ::testing::Test {
protected:
    // The service, the credentials and the host are all in place before the tab is built, so
    // nothing the tab does from its constructor on can reach past the fakes.
    void SetUp() override {
        vx::testing::ScreenApp();
        fs::create_directories(Folders().sXMLPath);
        fs::create_directories(Folders().sQuoteLibPath);
        fake_.UseAsServices();
        SetSessionCredentials("adviser1", "secret");
        TEAppOnlineHost host;
        // Only calls with show set are kept, so busy_ holds the messages in the order they were
        // raised. The end of the overlay is counted apart, in hidden_.
        host.ShowLoading = [this](const std::string& msg, bool, bool, bool show) {
            if (show) busy_.push_back(msg);
        };
        host.HideLoading = [this] { ++hidden_; };
        host.HideProgressBar = [] {};
        // The retry is stored and not run, which leaves the test to decide when the sign-in has
        // happened.
        host.AskLoginThenRun = [this](std::function<void()> retry) {
            ++asked_;
            retry_ = std::move(retry);
        };
        host.OpenQuote = [this](const std::string& f) { opened_.push_back(f); };
        // A fixed pair, which Picture also passes by hand to DownloadEAppQuote so that its
        // download uses the same codes as the tab's.
        host.Codes = [] { return TEAppCodes{"BR001", "H01"}; };
        tab_ = std::make_unique<TEAppOnlineTab>(host);
        tab_->resize(760, 520);
        tab_->show();
    }
    // The tab goes first because its callbacks write into this fixture. The rest undoes
    // process-wide settings, which would otherwise leak into the next test; the config file is
    // removed before Initialize runs, so that call cannot find what a test left there.
    void TearDown() override {
        tab_.reset();
        ClearSessionCredentials();
        TConfigReader::SetLoadAllVXPs(false);
        fs::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    // Must be called before the refresh it is meant for. A later call takes over from an earlier
    // one, as when the empty-search test turns its 200 into a 500.
    void ServeList(int status, const std::string& body) {
        fake_.Reply(TServiceAddress::VXPGetListEAppURL, "POST", JsonReply(status, body));
    }
    // The names matter: once the quote has been downloaded, its row reads surname, first name and
    // reference, as in "Smith Anna (Q102)".
    void ServeQuote(const std::string& first, const std::string& surname) {
        nlohmann::json reply;
        reply["fileByteArray"] = eapptest::ServiceFileByteArray(eapptest::SampleQuoteVXP(first, surname, "Mine"));
        fake_.Reply(TServiceAddress::VXPEAppDownloadURL, "POST", JsonReply(200, reply.dump()));
    }
    // Two kinds of time are involved. The worker runs in real time, so Qt events are pumped for up
    // to ten seconds until it stops; steps the tab has put off run on virtual time, which stands
    // still until it is advanced here. A timeout marks the test as failed but lets it go on.
    void WaitForWorker() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !tab_->WorkerRunning(); }, 10000));
        delays_.Advance(400);
    }
    void Refresh() {
        Click(tab_.get(), "btnSavedQuotesRefreshFromEApp");
        WaitForWorker();
    }
    // Reads the display text from the model, in row order, so the result reflects the filters
    // without depending on what the view has painted.
    std::vector<std::string> Items() const {
        std::vector<std::string> texts;
        auto* model = tab_->ListModel();
        for (int i = 0; i < model->rowCount(); ++i)
            texts.push_back(model->index(i).data().toString().toStdString());
        return texts;
    }

    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TFakeInsurer fake_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    // Held by pointer so that TearDown can destroy the tab while the fakes and recorders it uses
    // are still alive.
    std::unique_ptr<TEAppOnlineTab> tab_;
    std::vector<std::string> busy_, opened_;
    int hidden_ = 0, asked_ = 0;
    std::function<void()> retry_;
};

// A good reply is served all the same, so the empty request log shows that the tab held back, not
// that the service had nothing to give.
TEST_F(EAppOnlineTab, WithoutASignInTheHostIsAskedAndNothingIsSent) {
    ClearSessionCredentials();
    ServeList(200, kListReply);
    QWidget* range = FindControl(tab_.get(), "rctQuoteFilterDateRange");
    Click(tab_.get(), "btnSavedQuotesRefreshFromEApp");
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(fake_.RequestsTo(TServiceAddress::VXPGetListEAppURL).empty());
    EXPECT_TRUE(busy_.empty());
    EXPECT_FALSE(range->isVisible());
    // Signed in, the retry lists the quotes.
    SetSessionCredentials("adviser1", "secret");
    // Calling an empty std::function throws, so the test stops here if the host was never given a
    // retry.
    ASSERT_TRUE(retry_);
    retry_();
    WaitForWorker();
    EXPECT_EQ(fake_.RequestsTo(TServiceAddress::VXPGetListEAppURL).size(), 1u);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Q100", "Q102", "Q103"}));
    EXPECT_TRUE(range->isVisible());
}

TEST_F(EAppOnlineTab, ARefreshListsTheDatedQuotesBehindTheBusyOverlay) {
    ServeList(200, kListReply);
    Refresh();
    EXPECT_EQ(busy_, (std::vector<std::string>{"Reading information from server..."}));
    EXPECT_EQ(hidden_, 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Q100", "Q102", "Q103"}));
    EXPECT_EQ(tab_->Rows().size(), 3u);
    // The display text and the tag are both the bare reference here because no quote has been
    // downloaded yet; a download changes the display text to include the applicant.
    EXPECT_EQ(tab_->ListModel()->index(0).data(TEAppQuoteListModel::kTagRole).toString(), "Q100");
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(EAppOnlineTab, AnEmptyOrFailedSearchSaysSo) {
    // The service does return one reference, but without a date. Since undated quotes are dropped,
    // the search still counts as empty.
    ServeList(200, R"({"referenceList":[{"referenceNumber":"Q1","quoteDate":""}]})");
    Refresh();
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "The search did not return any results.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);

    ServeList(500, R"({"message":"down"})");
    Refresh();
    // Shown adds up over the whole test, so the second message brings it to two.
    ASSERT_EQ(dialogs_.Shown.size(), 2u);
    // A result of 0 from rfind with start 0 means the text begins with this prefix. The next check
    // asks for some detail after it without fixing the wording.
    EXPECT_EQ(dialogs_.Last().Text.rfind("Something went wrong during the search. ", 0), 0u) << dialogs_.Last().Text;
    EXPECT_GT(dialogs_.Last().Text.size(), std::string("Something went wrong during the search. ").size());
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Items().empty());
    // One hide for each refresh: the overlay also goes away when the search fails.
    EXPECT_EQ(hidden_, 2);
}

TEST_F(EAppOnlineTab, TheTextFilterIsLiteralAndTheDateFilterStartsAMonthBack) {
    ServeList(200, kListReply);
    Refresh();
    // Lower case on purpose: "q10" has to find Q100, Q102 and Q103, so the match ignores case.
    TypeInto(tab_.get(), "txtEAppOnlineSearch", "q10");
    delays_.Advance(400);
    EXPECT_EQ(Items().size(), 3u);
    FindControl<QLineEdit>(tab_.get(), "txtEAppOnlineSearch")->clear();
    // Taken as an SQL pattern, "Q1%" would match all three rows. An empty list shows that the
    // percent sign is compared as a plain character.
    TypeInto(tab_.get(), "txtEAppOnlineSearch", "Q1%");
    delays_.Advance(400);
    EXPECT_TRUE(Items().empty());
    FindControl<QLineEdit>(tab_.get(), "txtEAppOnlineSearch")->clear();
    delays_.Advance(400);
    EXPECT_EQ(Items().size(), 3u);

    auto* box = FindControl<QCheckBox>(tab_.get(), "cbListviewDateRange");
    auto* date = FindControl<controls::TVDateEdit>(tab_.get(), "deStartDate");
    EXPECT_FALSE(FindControl(tab_.get(), "rctFilterDate")->isVisible());
    box->setChecked(true);
    EXPECT_TRUE(FindControl(tab_.get(), "rctFilterDate")->isVisible());
    // Dates are numbers counted in days, so this expects a start about 31 days back and allows one
    // day either way.
    EXPECT_NEAR(date->Date(), ClockNow() - 31, 1.0);
    // Q100 of the 20th falls before this date, Q102 has no time of day and so lands exactly on it,
    // and Q103 of 1 January is the only one after it.
    date->SetDate(EncodeDate(2025, 12, 28));
    delays_.Advance(400);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Q103"}));  // the 28th itself is not after the 28th
    box->setChecked(false);
    delays_.Advance(400);
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_FALSE(FindControl(tab_.get(), "rctFilterDate")->isVisible());
}

TEST_F(EAppOnlineTab, AClickDownloadsTheQuoteAndShowsIt) {
    ServeList(200, kListReply);
    Refresh();
    ServeQuote("Anna", "Smith");
    // Drops the message of the refresh, so the comparison below sees the download's message alone.
    busy_.clear();
    // Row 1 is Q102, not Q101: the index counts listed rows, and the undated quote has none.
    tab_->ListViewEAppSavedQuotesItemClick(1);
    WaitForWorker();
    EXPECT_EQ(busy_, (std::vector<std::string>{"Downloading quote..."}));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], EAppDownloadedFile("Q102"));
    const auto sent = fake_.RequestsTo(TServiceAddress::VXPEAppDownloadURL);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].Body)["quoteReferenceNumber"], "Q102");
    // The next view names the applicant.
    tab_->PopulateEAppProposalsFromDataSet(true);
    delays_.Advance(400);
    EXPECT_EQ(Items()[1], "Smith Anna (Q102)");
}

TEST_F(EAppOnlineTab, AFileGoneBeforeThePanelOpensIsNotShown) {
    ServeList(200, kListReply);
    Refresh();
    ServeQuote("Anna", "Smith");
    tab_->ListViewEAppSavedQuotesItemClick(0);
    // WaitForWorker would not do here, since it also advances the virtual clock by 400 ms and the
    // quote would be opened before the file could be removed. Waiting for the worker alone leaves
    // a gap between the finished download and the opening.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab_->WorkerRunning(); }, 10000));
    fs::remove(EAppDownloadedFile("Q100"));
    delays_.Advance(200);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(EAppOnlineTab, AFailedDownloadSaysWhyAndShowsNothing) {
    ServeList(200, kListReply);
    Refresh();
    // The status is 200, so the failure has to be noticed from the empty content and not from the
    // HTTP reply.
    fake_.Reply(TServiceAddress::VXPEAppDownloadURL, "POST", JsonReply(200, R"({"fileByteArray":""})"));
    tab_->ListViewEAppSavedQuotesItemClick(0);
    WaitForWorker();
    EXPECT_TRUE(opened_.empty());
    ASSERT_FALSE(dialogs_.Shown.empty());
    EXPECT_EQ(dialogs_.Last().Text,
              "Something went wrong during the download of the file. Downloaded data stream seems to be empty.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
}

TEST_F(EAppOnlineTab, WithLoadAllTheOneListedQuoteIsDownloaded) {
    // Has to be set before the refresh, which then downloads the listed quotes by itself; for the
    // same reason the quote is served beforehand.
    TConfigReader::SetLoadAllVXPs(true);
    ServeList(200, R"({"referenceList":[{"referenceNumber":"Q500","quoteDate":"2025-12-20"}]})");
    ServeQuote("Ben", "Jones");
    Refresh();
    EXPECT_EQ(fake_.RequestsTo(TServiceAddress::VXPEAppDownloadURL).size(), 1u);
    EXPECT_TRUE(fs::exists(EAppDownloadedFile("Q500")));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Jones Ben (Q500)"}));
    // Looked up and not compared as a whole list, because the refresh raises other busy messages
    // as well.
    EXPECT_NE(std::find(busy_.begin(), busy_.end(), "Downloading quotes from server...0"), busy_.end());
    // Already downloaded: not fetched again.
    Refresh();
    EXPECT_EQ(fake_.RequestsTo(TServiceAddress::VXPEAppDownloadURL).size(), 1u);
}

TEST_F(EAppOnlineTab, Picture) {
    ServeList(200, R"({"referenceList":[
        {"referenceNumber":"VX20251201001","quoteDate":"2025-12-01 10:12:00"},
        {"referenceNumber":"VX20251209017","quoteDate":"2025-12-09 14:40:31"},
        {"referenceNumber":"VX20251215003","quoteDate":"2025-12-15 08:05:12"},
        {"referenceNumber":"VX20251222044","quoteDate":"2025-12-22 16:55:00"}]})");
    ServeQuote("Thandi", "Mokoena");
    std::string error;
    // Fetched ahead without the tab, so that one of the four rows shows an applicant's name and
    // the others their bare references.
    ASSERT_TRUE(DownloadEAppQuote("VX20251209017", "BR001", "H01", error)) << error;
    Refresh();
    // The date is fixed before the box is ticked. The default start of a month back moves with the
    // clock, while 1 November lets all four December quotes through.
    FindControl<controls::TVDateEdit>(tab_.get(), "deStartDate")->SetDate(EncodeDate(2025, 11, 1));
    FindControl<QCheckBox>(tab_.get(), "cbListviewDateRange")->setChecked(true);
    delays_.Advance(400);
    EXPECT_EQ(Items().size(), 4u);
    vx::testing::TakePicture(*tab_, "mainwindow_eapponline");
}

}  // namespace
}  // namespace vx::mainwindow
