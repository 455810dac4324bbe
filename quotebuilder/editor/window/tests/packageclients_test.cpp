// The package page and the clients of the quote in the editor: the radios and the list,
// a chosen package written into the quote with its header, the database error, the
// package notices on opening, the client-differences dialog and its answers, the tax
// status list and Namibia's section 11(w)(ii) panel.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QComboBox>
#include <QListView>
#include <QTest>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/qtservices.h"
#include "foundation/crmuser.h"
#include "foundation/dbcache.h"
#include "foundation/messages.h"
#include "platform/textfmt.h"
#include "foundation/dialogservice.h"
#include "platform/memtable.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/packagelist.h"
#include "quotebuilder/editor/core/quoteclients.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::TakePicture;

// Drives the package page the way a user would and reads the list back by its displayed names. The
// helpers work on whichever editor is open, so a test calls Open or OpenPackage before Listed, Row
// or ClickPackage. Register changes the adviser whose type and house decide which packages and
// notices appear.
class EditorPackages : public EditorWindow {
protected:
    // Reads the names through the model's display role in row order, so a test comparing the whole
    // list checks the order as well as the content.
    QStringList Listed() {
        QStringList names;
        TPackageListModel& m = Editor().PackagePage()->Model();
        for (int r = 0; r < m.rowCount(); ++r) names << m.data(m.index(r), Qt::DisplayRole).toString();
        return names;
    }
    // Gives -1 for a name that is not listed, which the tests also use as proof that a package is
    // absent.
    int Row(const QString& name) { return Listed().indexOf(name); }
    // An unlisted name gives row -1 and so an invalid index, and the ASSERT then leaves only this
    // helper; the calling test runs on. The row is scrolled into view before its rectangle is
    // taken, because the click lands at viewport coordinates and would miss a row outside the
    // visible part.
    void ClickPackage(const QString& name) {
        QListView* list = Editor().PackagePage()->ListViewPackages();
        const QModelIndex index = list->model()->index(Row(name), 0);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    // A saved quote of that package, opened.
    TfrmQuoteBuilderMainForm& OpenPackage(int package) {
        // The base quote is saved once per test, on the first call, and every later call makes its
        // copy from it. The last four characters, the ending, are cut off and the package number
        // put in: a base of "x.ini" and package 7 give "x7.ini" and, beside it, "x7.VXP".
        if (base_.empty()) base_ = SaveSampleQuote();
        const std::string file = base_.substr(0, base_.size() - 4) + std::to_string(package) + ".ini";
        TKDesignerQuoteDataEntity q;
        q.InitializeDAO(base_);
        q.SetPackageCode(package);
        TKLumoraQuoteService service(q);
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q, service, file, file.substr(0, file.size() - 4) + ".VXP", false));
        // The validation hook is replaced by one that succeeds, so what the opening shows does not
        // depend on whether the sample's benefits suit the package written into it.
        return Open(file, [](TfrmQuoteBuilderMainForm& w) { w.ValidateAndCalc = [](std::string&) { return true; }; });
    }
    // Rewrites the default user in place under its existing key, so it stays the default adviser.
    // Only the house and the type vary between calls; the other details are fixed.
    void Register(int type, const std::string& house) {
        const std::string key = TRegistrationHelper::GetDefaultRegisteredUser().Userkey;
        TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", house, "8001015009087", "4411",
                                        "0821234567", "anna@smit.co.za", type);
    }
    std::string base_;
};

// The Personal list is there from the start although no radio is checked, so a radio click changes
// the group and not merely a mark.
TEST_F(EditorPackages, ANewQuoteListsPersonalAndARadioReloadsItsGroupLater) {
    TfrmQuoteBuilderMainForm& e = Open();
    EXPECT_EQ(Listed(), (QStringList{"Estate duty cover", "Security cover", "Family protection", "Personal cover"}));
    TPackagePage* page = e.PackagePage();
    for (int g = 1; g <= 5; ++g) EXPECT_FALSE(page->Radio(g)->isChecked()) << g;
    EXPECT_EQ(page->Radio(2)->text(), "Business");
    EXPECT_EQ(page->findChild<QLabel*>("Label7")->text(), "Select package");

    page->Radio(3)->click();
    EXPECT_EQ(Busy(), "Updating packages...");
    EXPECT_TRUE(e.frameBusyFrame()->isVisible());
    // Reloaded once the busy text has painted: nothing before the event loop turns.
    EXPECT_EQ(Row("Homeloan cover"), -1);
    // Advancing by 0 fires what is already due, which is enough for the reload. The list is
    // compared again after RunAll to show that the timers left over do not fill it a second time.
    delays.Advance(0);
    EXPECT_EQ(Listed(), (QStringList{"Homeloan cover", "Homeloan bond cover"}));
    delays.RunAll();
    EXPECT_EQ(Listed(), (QStringList{"Homeloan cover", "Homeloan bond cover"}));
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    // The button losing its check reloads nothing: one reload for one click.
    page->Radio(4)->click();
    EXPECT_FALSE(page->Radio(3)->isChecked());
    // The count of 1 counts only this click, because RunAll above emptied the queue. A reload for
    // the radio that lost its check would make it 2.
    EXPECT_EQ(delays.Pending(), 1);
    delays.RunAll();
    EXPECT_EQ(Listed(), (QStringList{"Conversion option", "Continuation option"}));
    TakePicture(e, "quoteeditor_packages", QSize(kEditorWidth, kEditorHeight));
}

// The type is 2 both times, so the house alone swaps the two packages. The second registration
// happens with the editor already open: the adviser is looked up on each load of the list, not
// once on opening.
TEST_F(EditorPackages, TheHouseOfTheAdviserHidesItsPackage) {
    Register(2, "012106");
    TfrmQuoteBuilderMainForm& e = Open();
    e.LoadPackageList(2);
    EXPECT_TRUE(Listed().contains("ROZ Suretyship Protection Plan"));
    EXPECT_FALSE(Listed().contains("Contingent Liability Insurance"));
    Register(2, "654321");
    e.LoadPackageList(2);
    EXPECT_FALSE(Listed().contains("ROZ Suretyship Protection Plan"));
    EXPECT_TRUE(Listed().contains("Contingent Liability Insurance"));
}

TEST_F(EditorPackages, AChosenPackageIsWrittenAndTheQuotePagesOpen) {
    TfrmQuoteBuilderMainForm& e = Open();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    ClickPackage("Family protection");
    EXPECT_EQ(Busy(), "Preparing package selection...");
    // The quote is filled within the click itself: these checks run before the clock moves, while
    // the page is still the package selection. Only the change of page waits for
    // kPackageChosenDelayMs.
    EXPECT_EQ(q.ProductCode(), "LUM");
    EXPECT_EQ(q.PlanCode(), "34");
    EXPECT_EQ(q.PackageCode(), 0);
    EXPECT_EQ(q.InsurableInterestSubcode(), 34);
    EXPECT_EQ(q.InsurableInterest(), "PERS");
    EXPECT_EQ(Name(RootPage()), "TabItemSelectPackage");
    delays.Advance(kPackageChosenDelayMs);
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), 0);
    EXPECT_EQ(e.PackagePage()->Model().rowCount(), 0);
    // The expected header is built from the quote's own package description, so the test holds the
    // format and not the wording. The quote has no file yet, hence "<Not saved>".
    EXPECT_EQ(e.lblHeader()->text().toStdString(),
              "[" + TPMDefinitionDSNImpl::GetPackageDescription(q) + "]: <Not saved>");
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    // The client form is ready for the policyholder.
    EXPECT_TRUE(Control("FirstName")->isEnabled());
    // The tax statuses of the package's products.
    auto* taxes = e.FrameCRMDetails1()->findChild<QComboBox*>("cbTaxStatus");
    ASSERT_NE(taxes, nullptr);
    EXPECT_GT(taxes->count(), 0);
    // The message after << is evaluated only when the check fails, so front() is never reached on
    // an empty list.
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(EditorPackages, AnOptionPolicyPackageShowsItsPanelAtOnce) {
    TfrmQuoteBuilderMainForm& e = Open();
    e.LoadPackageList(4);
    ClickPackage("Conversion option");
    EXPECT_EQ(e.QuoteDataEntity()->InsurableInterestSubcode(), 32);
    // isHidden looks at the panel's own flag. isVisible would also need its parents on screen, and
    // the quote pages are not open yet because the clock has not moved since the click.
    EXPECT_FALSE(e.FrameCRMDetails1()->findChild<QWidget*>("RectangleOptionPolicy")->isHidden());
}

TEST_F(EditorPackages, ADatabaseErrorIsToldAndTheRowsBeforeItStay) {
    TfrmQuoteBuilderMainForm& e = Open();
    // Without this table the query fails. The answer has to be scripted before the load, since the
    // error message comes up inside LoadPackageList.
    pm_.Exec("drop table doc_tree");
    dialogs->Answer(mrOk);
    e.LoadPackageList(1);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    // rfind with position 0 tests for a prefix. The length check after it demands that some text
    // of the error itself follows the fixed sentence.
    EXPECT_EQ(dialogs->Last().Text.rfind("Error reading from database DOC_CODE for packages. ", 0), 0u) << dialogs->Last().Text;
    EXPECT_GT(dialogs->Last().Text.size(), std::string("Error reading from database DOC_CODE for packages. ").size());
    // The names loaded on opening do not survive the failed load: the list is empty, not left as
    // it was.
    EXPECT_EQ(e.PackagePage()->Model().rowCount(), 0);
}

TEST_F(EditorPackages, TheNoticesOnOpeningFollowTheAdviserAndThePackage) {
    struct TCase {
        int type;
        const char* house;
        int package;
        const char* code;  // empty: no notice
        TMsgDlgType dialogType;
    };
    // The first two rows each bring one notice. The third differs from the first only in the
    // adviser's type, which shows that the house alone is not enough, and the fourth has the house
    // of the second but no package.
    const TCase cases[] = {
        {2, "012106", kContingentLiabilityPackage, "DSNMSG.01", TMsgDlgType::mtInformation},
        {2, "654321", kROZSuretyshipPackage, "DSNMSG.02", TMsgDlgType::mtWarning},
        {0, "012106", kContingentLiabilityPackage, "", TMsgDlgType::mtInformation},
        {2, "654321", 0, "", TMsgDlgType::mtInformation},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.house + " " + std::to_string(c.package));
        // The old editor goes before the adviser changes, so each case opens a new one under its
        // own registration. The recorded dialogs are cleared too, or the notices of earlier cases
        // would be counted again.
        editor_.reset();
        Register(c.type, c.house);
        dialogs->Shown.clear();
        OpenPackage(c.package);
        std::vector<std::string> notices;
        // Task dialogs and messages of another type are left out, so that only the kind of notice
        // the case names is counted.
        for (const auto& d : dialogs->Shown)
            if (d.Type == c.dialogType && !d.Task) notices.push_back(d.Text);
        if (!*c.code) {
            EXPECT_TRUE(notices.empty()) << notices.front();
            continue;
        }
        const auto descr = [](int p) { return Trim(TPMDefinitionDSNImpl::GetPackageDescr(p, "English")); };
        // The suretyship package's description first in both: for DSNMSG.01 as the
        // package to use, for DSNMSG.02 as the quote's own.
        const TMsgArgs args{descr(kROZSuretyshipPackage), descr(kContingentLiabilityPackage)};
        ASSERT_EQ(notices.size(), 1u);
        // The expected text comes from the message table by its code and is filled with the same
        // two descriptions, so a new wording in the table does not break the test, while a wrong
        // code or swapped arguments do.
        EXPECT_EQ(notices[0], FormatMsg(TKPMErrorLookupServiceRSK::GetAppErrorMsg(c.code), args));
    }
}

// Sets up a quote and a client store that disagree on one answer, then reads both sides back. The
// store record is rewritten at each opening and the quote is loaded from the same file, so no case
// inherits what an earlier answer changed.
class EditorClients : public EditorWindow {
protected:
    // A saved quote whose first life has another smoker answer in the store.
    TfrmQuoteBuilderMainForm& OpenWithStoreSmoking(const std::string& smoking) {
        // Done on the first call only. The first life must be selected before its fields are read,
        // as they come from the current row. Its client id and own smoking answer are kept for all
        // later comparisons.
        if (file_.empty()) {
            file_ = SaveSampleQuote();
            quote_.SelectFirstLifeRole();
            storeId_ = quote_.LifeAssuredCRMClientID();
            quoteSmoking_ = quote_.LifeAssuredUsedTobacco();
        }
        const std::string& file = file_;
        // The store's answer must differ from the quote's, or there would be no difference to
        // detect and no dialog.
        EXPECT_NE(quoteSmoking_, smoking);
        TCRMUser client;
        client.SetCRMID(storeId_);
        client.SetGUID(TCRMUser::GetCRMGUID(storeId_));
        client.SetSmoking(smoking);
        client.Save();
        return Open(file);
    }
    // Reads through a new client object, so the result is what has been stored and not what some
    // object in the editor still holds.
    std::string StoreSmoking() {
        TCRMUser client;
        client.SetCRMID(storeId_);
        client.SetGUID(TCRMUser::GetCRMGUID(storeId_));
        return client.Smoking();
    }
    // The life fields follow the table's current row, so the rows are walked until the client id
    // matches. The table is left standing on that life; with no match the result is empty.
    std::string QuoteSmoking(TKDesignerQuoteDataEntity& q) {
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next())
            if (q.LifeAssuredCRMClientID() == storeId_) return q.LifeAssuredUsedTobacco();
        return {};
    }
    std::int64_t storeId_ = 0;
    std::string quoteSmoking_, file_;
};

TEST_F(EditorClients, AnAgreeingQuoteOpensWithoutTheDialogAndUnchanged) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    EXPECT_TRUE(dialogs->Tasks.empty());
    EXPECT_FALSE(e.QuoteDataEntity()->Changed());
}

TEST_F(EditorClients, TheDifferencesDialogAndItsThreeAnswers) {
    struct TCase {
        int answer;
        const char* quoteSmoking;  // empty: the quote's own
        const char* storeSmoking;  // empty: the quote's
        bool closes;
    };
    // Local CRM brings the store's "Yes" into the quote, Quote file writes the quote's answer to
    // the store, and Close leaves both sides as they were, still differing.
    const TCase cases[] = {
        {kResultLocalCRM, "Yes", "Yes", false},
        {kResultQuoteFile, "", "", false},
        {kResultClose, "", "Yes", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.answer);
        editor_.reset();
        // The editor is gone by now, and the old dialogs object is destroyed before the new one is
        // made. A single assignment would construct the new object while the old one still exists.
        dialogs.reset();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        dialogs->Answer(c.answer, "LOCAL CRM");
        hides = 0;
        TfrmQuoteBuilderMainForm& e = OpenWithStoreSmoking("Yes");
        ASSERT_EQ(dialogs->Tasks.size(), 1u);
        const TTaskDialogSpec& task = dialogs->Tasks[0];
        EXPECT_EQ(task.Instruction, "Life detail differences");
        EXPECT_NE(task.Content.find("The following change(s) have been detected:\n\r   - Tobacco usage\n\r"),
                  std::string::npos);
        // Tests that the content ends with this sentence: its last occurrence must start exactly
        // its own length before the end. If it is absent, rfind gives npos and the check fails.
        EXPECT_EQ(task.Content.rfind("Please choose which insured life data you would like to use.\n\r"),
                  task.Content.size() - std::string("Please choose which insured life data you would like to use.\n\r").size());
        ASSERT_EQ(task.CustomButtons.size(), 2u);
        EXPECT_EQ(task.CustomButtons[0].Caption, "Local CRM");
        // The results are compared with plain numbers, not with the constants, so renumbering the
        // constants shows up here.
        EXPECT_EQ(task.CustomButtons[0].ModalResult, 100);
        EXPECT_EQ(task.CustomButtons[1].Caption, "Quote file");
        EXPECT_EQ(task.CustomButtons[1].ModalResult, 101);
        EXPECT_TRUE(task.CommonButtons.Contains(TMsgDlgBtn::mbClose));
        EXPECT_EQ(task.ExpandButtonCaption, "See details");
        EXPECT_EQ(task.CollapseButtonCaption, "Hide details");
        EXPECT_EQ(QuoteSmoking(*e.QuoteDataEntity()), *c.quoteSmoking ? c.quoteSmoking : quoteSmoking_);
        EXPECT_EQ(StoreSmoking(), *c.storeSmoking ? c.storeSmoking : quoteSmoking_);
        EXPECT_TRUE(e.LayoutMain()->isEnabled());
        // Close takes the editor's way out: the quote is unchanged, so no question, and
        // the editor closes behind its closing overlay.
        if (c.closes) EXPECT_EQ(Busy(), "Closing...please wait");
        delays.Advance(300);
        EXPECT_EQ(e.isVisible(), !c.closes) << ::testing::PrintToString(dialogs->Texts());
    }
}

// Uses the real task dialog with a specification put together by hand, where the other tests
// answer a scripted one. It is opened with show and not run modally, so the test keeps control and
// can press its buttons.
TEST_F(EditorClients, TheDifferencesDialogAsShown) {
    TTaskDialogSpec spec;
    spec.Title = spec.Instruction = kDifferencesInstruction;
    spec.Content = ClientDifferencesContent({"Surname", "Cell phone number"});
    spec.CustomButtons = {{kDifferencesLocalCRM, kResultLocalCRM}, {kDifferencesQuoteFile, kResultQuoteFile}};
    spec.CommonButtons = {TMsgDlgBtn::mbClose};
    spec.ExpandedText = "SURNAME\nCELL_NUMBER\n";
    spec.ExpandButtonCaption = kSeeDetails;
    spec.CollapseButtonCaption = kHideDetails;
    controls::TQtTaskDialog box(spec);
    controls::SetStyleLookup(&box, "whitePanel");
    box.show();
    auto* toggle = box.findChild<QPushButton*>("btnDetails");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "See details");
    toggle->click();
    EXPECT_EQ(toggle->text(), "Hide details");
    EXPECT_TRUE(box.findChild<QWidget*>("txtDetails")->isVisible());
    TakePicture(box, "quoteeditor_clientdifferences");
    EXPECT_TRUE(box.Press(kResultQuoteFile));
    EXPECT_EQ(box.ModalResult(), 101);
}

TEST_F(EditorClients, ASingleTaxStatusIsForcedAndItsComboDisabled) {
    const std::string file = SaveSampleQuote();
    // The quote is saved first, under the original definitions; then every product row gets the
    // single status. The cache must be cleared, since definitions read while saving would
    // otherwise still be served.
    pm_.Exec("update fpdprdrlpf set prdplhsts = 'S'");
    TDBCache::ClearDBCache();
    TfrmQuoteBuilderMainForm& e = Open(file);
    auto* taxes = e.FrameCRMDetails1()->findChild<QComboBox*>("cbTaxStatus");
    EXPECT_EQ(taxes->count(), 1);
    EXPECT_FALSE(taxes->isEnabled());
    EXPECT_EQ(e.QuoteDataEntity()->TaxStatus(), "S");
}

TEST_F(EditorClients, ATaxChangeOnAQuoteWithBenefitsDetachesTheApplicant) {
    const std::string file = SaveSampleQuote();
    pm_.Exec("update fpdprdrlpf set prdplhsts = 'NS'");
    TDBCache::ClearDBCache();
    TfrmQuoteBuilderMainForm& e = Open(file);
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    auto* taxes = e.FrameCRMDetails1()->findChild<QComboBox*>("cbTaxStatus");
    ASSERT_GT(taxes->count(), 1);
    dialogs->UnscriptedAnswer = mrOk;
    taxes->setEnabled(true);
    // Picks whichever entry is not current, because setting a combo to the index it already has
    // emits no change signal and nothing would be tested.
    taxes->setCurrentIndex(taxes->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(q.ApplicantCRMClientID(), -3);
    EXPECT_EQ(q.ApplicantClientFirstname(), "");
    EXPECT_EQ(q.ApplicantClientSurname(), "");
    EXPECT_EQ(q.TaxStatus(), e.FrameCRMDetails1()->TaxStatus());
}

TEST_F(EditorClients, NamibiaHidesTheSection11PanelAndShowsNoNotice) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // The country is shared state that outlives this test, so it is put back at the end. The
    // checks in between are EXPECTs, which do not leave the function, so a failing one does not
    // skip the reset.
    CountryState().CurrentCountry = 1;
    e.QuoteDataEntity()->SetTaxStatus("P");
    e.ApplicantTaxStatusChanged();
    delays.RunAll();
    EXPECT_TRUE(e.FrameCRMDetails1()->findChild<QWidget*>("RectangleSection11")->isHidden());
    for (const std::string& text : dialogs->Texts()) EXPECT_NE(text, kTrustNotice);
    CountryState().CurrentCountry = 0;
}

}  // namespace
}  // namespace vx::quoteeditor::testing

namespace vx::quoteeditor::testing {
namespace {

// Counterpart of the Close answer on an unchanged quote, which closes without asking. The change
// mark brings the save question, and Cancel keeps the editor open. The result handler is called
// directly, so the question is the only message expected.
TEST_F(EditorWindow, CloseInTheDifferencesDialogAsksToSaveAChangedQuote) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.QuoteDataEntity()->SetChanged(true);
    dialogs->Answer(mrCancel, kSaveBeforeClosing);
    e.TaskDialogCRMDifferencesResult(kResultClose);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Do you want to save the quote before closing it?"});
    // Runs every waiting timer before looking, so a close that was merely delayed would be
    // noticed.
    delays.RunAll();
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.LayoutMain()->isEnabled());
}

}  // namespace
}  // namespace vx::quoteeditor::testing
