// The main window's shell as an adviser drives it: the side menu, its actions, the
// registration page's continue paths, the sign-in before an online action, the quote
// editor's hand-off and the older product's import programs.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/advisers/window/loginprompt.h"
#include "app/mainwindow/core/bulktesting.h"
#include "app/mainwindow/core/menurules.h"
#include "app/mainwindow/core/quoteimport.h"
#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/window/clientspage.h"
#include "app/mainwindow/window/configcallout.h"
#include "app/mainwindow/window/eapponlinetab.h"
#include "app/mainwindow/window/configlabel.h"
#include "app/mainwindow/window/eapponlinetab.h"
#include "app/mainwindow/window/feedbackpage.h"
#include "app/mainwindow/window/homepage.h"
#include "app/mainwindow/window/informationpage.h"
#include "app/mainwindow/window/framequotestatus.h"
#include "app/mainwindow/window/quoteimportflow.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteservice.h"
#include "productmodel/definitions/definitionservices.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/validationservices.h"
#include "app/mainwindow/window/techsupportpopup.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/overlays/window/framepasswordprompt.h"
#include "app/mainwindow/window/tests/mainformfixture.h"
#include "foundation/vextahelper.h"
#include "platform/namedlock.h"
#include "platform/process.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {
namespace {

using formtest::MainForm;
using formtest::ShippedDir;
namespace fs = std::filesystem;
using advisers::TRegistrationHelper;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::TypeInto;

// A stand-in for the quote editor: counts how many exist at once.
struct TEditorLog {
    // The constructor and destructor of TTestEditor move alive up and down, while mostAlive keeps
    // its peak. A test can therefore still tell after the editors are gone whether two of them
    // ever overlapped.
    int created = 0, alive = 0, mostAlive = 0, cleared = 0, shown = 0;
    std::vector<std::string> openedFiles;
};

// No window is involved: each call from the form is only noted in the log, or answered from a
// field that the test sets. The log is held by reference, so it has to outlive every editor made
// with it.
class TTestEditor : public IQuoteEditorWindow {
public:
    explicit TTestEditor(TEditorLog& log) : log_(log) {
        ++log_.created;
        // The increment happens inside the comparison, so the peak counts this editor too. A first
        // editor gives alive 1 and mostAlive 1; a second one made before the first is destroyed
        // gives 2 and 2.
        log_.mostAlive = std::max(log_.mostAlive, ++log_.alive);
    }
    ~TTestEditor() override { --log_.alive; }
    std::string QuoteFileName() const override { return file_; }
    void SetQuoteFileName(const std::string& f) override { file_ = f; }
    void SetOnHide(std::function<void()> onHide) override { onHide_ = std::move(onHide); }
    void Show() override {
        ++log_.shown;
        // The name is taken at the moment of showing, so SetQuoteFileName has to come before Show.
        // An empty entry stands for a new quote without a file.
        log_.openedFiles.push_back(file_);
    }
    void ClearComponents() override { ++log_.cleared; }
    bool WindowStateBusy() const override { return busy; }
    // The adviser leaves the editor, which last saved fileName.
    void Leave(const std::string& fileName) {
        // The name is stored before the callback runs, so a callback that asks QuoteFileName gets
        // the file saved last and not the one that was opened.
        file_ = fileName;
        // Calling an empty std::function throws, and the callback is empty until SetOnHide has
        // been called.
        if (onHide_) onHide_();
    }
    // Set by a test to make the editor report that it is still closing, which WindowStateBusy
    // passes on.
    bool busy = false;

private:
    TEditorLog& log_;
    std::string file_;
    std::function<void()> onHide_;
};

// The base fixture brings the form, the scripted dialogs and the virtual delays; this class adds
// an editor factory that reports into editors_. A test can start the form straight away, or
// replace the factory first.
class Shell : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        SetQuoteEditorFactory([this] {
            auto e = std::make_unique<TTestEditor>(editors_);
            // A plain pointer that owns nothing, as the returned unique_ptr takes the editor away.
            // It is good only as long as that editor exists, and each new editor replaces it.
            last_ = e.get();
            return e;
        });
    }
    void TearDown() override {
        // The factory's lambda captures this fixture, so it must not stay installed once the
        // fixture is gone.
        SetQuoteEditorFactory(nullptr);
        MainForm::TearDown();
    }
    TSideMenu* Menu() const { return form_->CalloutPanelMainMenu(); }
    TMenuLabel* Label(const char* name) const { return Menu()->Label(name); }
    // Sends the click and nothing more. No virtual time passes, so a test can look at the state
    // between the marking of the label and its action.
    void ClickLabel(const char* name) {
        TMenuLabel* l = Label(name);
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
    }

    TEditorLog editors_;
    TTestEditor* last_ = nullptr;
};

TEST_F(Shell, TheSideMenuDimsThePageAreaAndEveryWayOfClosingItRestoresIt) {
    StartRegistered();
    // The three ways out are the close button, Escape, and a press 20 pixels in from the bottom
    // right corner, which lies beside the menu because the menu is placed at the left edge.
    const std::vector<std::function<void()>> closers = {
        [&] { Click(Menu(), "LayoutMainMenuClose"); },
        [&] { QTest::keyClick(form_.get(), Qt::Key_Escape); },
        [&] { QTest::mouseClick(form_.get(), Qt::LeftButton, {}, QPoint(form_->width() - 20, form_->height() - 20)); },
    };
    // Every round opens the menu again, so each way of closing starts from the same state. The
    // traced index tells which one failed: 0 is the button, 1 is Escape, 2 is the press.
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        Click(form_.get(), "LayoutMainHamburgerMenu");
        ASSERT_TRUE(Menu()->isVisible());
        EXPECT_EQ(Menu()->height(), form_->height());
        EXPECT_EQ(Menu()->pos(), QPoint(0, 0));
        EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
        EXPECT_TRUE(Dimmed());
        closers[i]();
        EXPECT_FALSE(Menu()->isVisible());
        EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
        EXPECT_FALSE(Dimmed());
        EXPECT_EQ(Page(), form_->TabHome());  // Escape with the menu open does not ask to close
    }
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(Shell, MenuLabelsFillTheMenuFromTheTopWhateverIsHidden) {
    StartRegistered();
    Click(form_.get(), "LayoutMainHamburgerMenu");
    // Positions are checked as multiples of the label height, so the test depends on the order of
    // the labels and not on their size in pixels.
    const int h = Menu()->LabelHeight();
    // As shipped: the older product's labels hidden, the rest without gaps.
    EXPECT_FALSE(Label("lblBulkImport")->isVisible());
    EXPECT_FALSE(Label("lblImportVextaCRM")->isVisible());
    EXPECT_EQ(Label("lblHome")->y(), 0);
    EXPECT_EQ(Label("lblConfig")->y(), 5 * h);
    // The slots 8, 9 and 10 follow each other directly, so the two hidden import labels leave no
    // hole between these entries.
    EXPECT_EQ(Label("lblImportQuote")->y(), 8 * h);
    EXPECT_EQ(Label("lblTermsAndConditions")->y(), 9 * h);
    EXPECT_EQ(Label("lblAbout")->y(), 10 * h);
    // With only the client import shown it moves up into the quote export's place.
    Label("lblImportVextaCRM")->show();
    // Lays the labels out again with the client import now visible. It takes slot 9 and pushes
    // what follows down by one, so About goes from 10 to 11, while the bulk import is still hidden
    // and takes no slot.
    Menu()->UpdateMenuLabelOrder();
    EXPECT_EQ(Label("lblImportVextaCRM")->y(), 9 * h);
    EXPECT_EQ(Label("lblAbout")->y(), 11 * h);
    for (TMenuLabel* l : Menu()->Labels()) EXPECT_EQ(l->MenuStyle(), "labelMenu") << l->objectName().toStdString();
}

TEST_F(Shell, AChosenLabelIsMarkedAndActsOnceTheMarkIsPainted) {
    StartRegistered();
    Click(form_.get(), "LayoutMainHamburgerMenu");
    ClickLabel("lblFeedback");
    // Up to the next Advance only the mark and the remembered item have changed: the page is still
    // home and the menu is still open.
    EXPECT_EQ(Label("lblFeedback")->MenuStyle(), "labelMenuSelected");
    EXPECT_EQ(form_->SelectMenuItem(), 6);
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_TRUE(Menu()->isVisible());
    // Passing zero milliseconds is enough to run the action. It is queued behind the click instead
    // of being run inside it, which gives the mark its chance to be painted.
    delays_.Advance(0);
    EXPECT_EQ(Page(), form_->TabFeedback());
    EXPECT_FALSE(Menu()->isVisible());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    EXPECT_FALSE(Dimmed());
    // Opening the menu again shows every label unmarked.
    Click(form_.get(), "LayoutMainHamburgerMenu");
    EXPECT_EQ(Label("lblFeedback")->MenuStyle(), "labelMenu");
}

TEST_F(Shell, MenuItemsLeadToTheirPages) {
    StartRegistered();
    struct Case {
        const char* label;
        // A function, so that the page is fetched when it is compared, after the menu choice, and
        // not when the table is built.
        std::function<QWidget*()> page;
    };
    // The order matters for the top bar. Clients comes first and shrinks it, so Home has to give
    // the height back; saved quotes and information shrink it again, and feedback and registration
    // must find it restored.
    const std::vector<Case> cases = {
        {"lblClients", [&] { return form_->TabClients(); }},
        {"lblHome", [&] { return form_->TabHome(); }},
        {"lblSavedQuotes", [&] { return form_->TabLibrary(); }},
        {"lblAbout", [&] { return form_->TabInformation(); }},
        {"lblFeedback", [&] { return form_->TabFeedback(); }},
        {"lblReregister", [&] { return form_->TabRegistration(); }},
    };
    auto* top = FindControl<QWidget>(form_.get(), "LayoutTop");
    // Read while the home page is still showing. After a switch to one of the pages that shrink
    // the bar, this reading could no longer serve as the full height.
    const int topHeight = top->height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Choose(c.label);
        AwaitLibrary();
        EXPECT_EQ(Page(), c.page());
        EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
        // The top bar makes room on the clients, saved-quotes and information pages.
        const bool full = Page() != form_->TabClients() && Page() != form_->TabLibrary() &&
                          Page() != form_->TabInformation();
        EXPECT_EQ(top->maximumHeight(), full ? topHeight : 0);
    }
}

TEST_F(Shell, TheTermsFromTheRegistrationPageLeadBackToItButFromTheMenuHome) {
    StartRegistered();
    Choose("lblReregister");
    ASSERT_EQ(Page(), form_->TabRegistration());
    // Calls the handler of the terms link on the registration page directly. This route sets
    // ReturnToRegistration, which the back button then uses up.
    form_->framePreparedBy2lblTandCViewClick();
    EXPECT_EQ(Page(), form_->TabInformation());
    EXPECT_TRUE(form_->ReturnToRegistration());
    Click(form_.get(), "LayoutBackToRegister");
    EXPECT_EQ(Page(), form_->TabRegistration());
    EXPECT_FALSE(form_->ReturnToRegistration());

    // The registration page is showing here as well, yet the back button leads home. What counts
    // is the route by which the terms were opened, not the page that was left.
    Choose("lblTermsAndConditions");
    EXPECT_EQ(Page(), form_->TabInformation());
    Click(form_.get(), "LayoutBackToRegister");
    EXPECT_EQ(Page(), form_->TabHome());
}

TEST_F(Shell, SigningInBeforeAnOnlineActionAsksFirstAndRunsTheActionOnlyAfterASignIn) {
    StartRegistered();
    int ran = 0;
    // The answer has to be queued before the call, because the question is asked and answered
    // inside AskLoginThenRun.
    dialogs_.Answer(mrNo, kNeedLoginQuestion);
    form_->AskLoginThenRun([&] { ++ran; });
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_FALSE(form_->frameLoginPrompt()->isVisible());

    dialogs_.Answer(mrYes, kNeedLoginQuestion);
    // The two codes given along with the action reach the prompt as its overrides, and the prompt
    // opens only because the question was answered with yes.
    form_->AskLoginThenRun([&] { ++ran; }, "BR777", "778899");
    EXPECT_TRUE(form_->frameLoginPrompt()->isVisible());
    EXPECT_EQ(form_->frameLoginPrompt()->OverrideBrokerCode(), "BR777");
    EXPECT_EQ(form_->frameLoginPrompt()->OverrideHouseCode(), "778899");
    // Closing the overlay drops the action; Escape closes it before anything else.
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_FALSE(form_->frameLoginPrompt()->isVisible());
    EXPECT_EQ(Page(), form_->TabHome());
    // Runs everything still waiting, so a count of zero means that the action was dropped and not
    // merely late. The counter covers both attempts: the refused question and the closed overlay.
    delays_.RunAll();
    EXPECT_EQ(ran, 0);
}

TEST_F(Shell, ANewQuoteOpensTheEditorAndItsReturnClearsItForTheNext) {
    StartRegistered();
    // With this setting off the form keeps one editor and clears it between quotes. The setting is
    // static and not part of the form, so the test states the value it needs.
    TConfigReader::SetCreateFormsDynamically(false);
    Choose("lblNewQuote");
    // Made and shown once "Creating quote..." has painted, within the menu's step.
    EXPECT_EQ(Busy(), "Creating quote...");
    // An ASSERT, because last_ is null until an editor has been made and is used a few lines
    // further down.
    ASSERT_EQ(editors_.shown, 1);
    EXPECT_EQ(editors_.openedFiles.back(), "");
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());

    // Leave calls the form's callback directly, so the file name and the busy text can be checked
    // before any virtual time has passed.
    last_->Leave("/lib/Smith.ini");
    EXPECT_EQ(form_->EditorQuoteFileName(), "/lib/Smith.ini");
    EXPECT_EQ(Busy(), "Closing quote...");
    EXPECT_TRUE(BusyShown());
    // Cleared once the busy text has painted, and the overlay goes as the work ends.
    delays_.Advance(0);
    EXPECT_EQ(editors_.cleared, 1);
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    // Kept for the run: the next quote reuses it.
    Choose("lblNewQuote");
    delays_.Advance(50);
    // One editor made but two shown: the second quote got the same object, which is what the
    // clearing in between is for.
    EXPECT_EQ(editors_.created, 1);
    EXPECT_EQ(editors_.shown, 2);
}

TEST_F(Shell, TheMainWindowTakesTheKeyboardBackWhenTheEditorGoes) {
    StartRegistered();
    THomeCircle* newQuote = form_->HomePage()->CircleGetANewQuote();
    // The quote is opened from the keyboard so that the circle really holds the focus beforehand.
    // This is the place to which the focus must come back at the end.
    newQuote->setFocus(Qt::TabFocusReason);
    QTest::keyClick(newQuote, Qt::Key_Return);
    delays_.Advance(350);
    ASSERT_EQ(editors_.shown, 1);
    // The editor's own window had the keyboard.
    QWidget editorWindow;
    // TTestEditor has no window, so a real one takes the activation away from the main window
    // here. Without it the main window would never lose the keyboard and the check below would
    // prove nothing.
    editorWindow.show();
    editorWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editorWindow));
    last_->Leave("/lib/Smith.ini");
    delays_.Advance(0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // On the circle that opened the editor, not nowhere.
    EXPECT_EQ(QApplication::focusWidget(), newQuote);
}

TEST_F(Shell, EditorsMadeOnDemandComeOneAfterTheOtherNeverTwoAtOnce) {
    StartRegistered();
    // With this setting on, each quote gets an editor of its own, which is destroyed after it has
    // been left.
    TConfigReader::SetCreateFormsDynamically(true);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        form_->OpenQuoteInEditor("/lib/Q" + std::to_string(round) + ".ini");
        delays_.Advance(350);
        ASSERT_EQ(editors_.created, round);
        EXPECT_EQ(editors_.openedFiles.back(), "/lib/Q" + std::to_string(round) + ".ini");
        // Still closing when the release is due: it waits another 350 ms.
        last_->busy = true;
        last_->Leave("/lib/Q.ini");
        // After these 650 ms the release has come due and has been put off, because busy is still
        // true: one editor is alive and the overlay is still up. Once busy is false, the next 350
        // ms bring the second attempt, which destroys the editor.
        delays_.Advance(300 + 350);
        EXPECT_EQ(editors_.alive, 1);
        EXPECT_TRUE(BusyShown());
        last_->busy = false;
        delays_.Advance(350);
        // From here until the next round makes its editor, last_ points to a destroyed object and
        // must not be used.
        EXPECT_EQ(editors_.alive, 0);
        EXPECT_FALSE(BusyShown());
        // Clearing belongs to an editor that is kept for reuse; one that is destroyed after use is
        // never cleared.
        EXPECT_EQ(editors_.cleared, 0);
    }
    // Two editors were made over the two rounds, yet the peak is 1, so the first was gone before
    // the second was made.
    EXPECT_EQ(editors_.mostAlive, 1);
    TConfigReader::SetCreateFormsDynamically(false);
}

// A saved-quotes list that records what the return from the editor asked.
class TListStandIn : public ISavedQuotesList {
public:
    // All the recording methods write into this one list, so a comparison checks the order of the
    // calls as well as the calls themselves.
    std::vector<std::string> calls;
    // The fixed answers in this class describe one situation: local storage in use, the item
    // "Smith, John" chosen, its detail tab open, and /lib/Smith.ini selected there.
    bool LocalStorageActive() const override { return true; }
    std::string SelectedQuoteFile() const override { return "/lib/Smith.ini"; }
    void RefreshSelectedQuoteDetails(const std::string& f) override { calls.push_back("refresh " + f); }
    std::string SelectedItemText() const override { return "Smith, John"; }
    void ReloadFromLibrary() override { calls.push_back("reload"); }
    void ShowSummaryTab() override { calls.push_back("summary"); }
    bool OpenFirstItemWithText(const std::string& t) override {
        calls.push_back("item " + t);
        return true;
    }
    bool DetailTabShowing() const override { return true; }
    bool OpenFirstDetailWithFile(const std::string& f) override {
        calls.push_back("detail " + f);
        return true;
    }
};

TEST_F(Shell, AfterSaveAsTheSavedQuotesListChoosesTheItemAndTheNewFileAgain) {
    StartRegistered();
    TListStandIn list;
    form_->SetSavedQuotesList(&list);
    // The list is brought up to date only when the editor was opened from this page, so the page
    // has to be chosen first. The second half of the test shows the opposite case.
    Choose("lblSavedQuotes");
    form_->OpenQuoteInEditor("/lib/Smith.ini");
    delays_.Advance(350);
    last_->Leave("/lib/Smith (2).ini");
    delays_.Advance(300);
    // The order is part of the check: the library is read again before the item is looked for, and
    // the item is opened before the detail is. The detail asked for is the newly saved file, not
    // the one that was opened.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"reload", "summary", "item Smith, John", "detail /lib/Smith (2).ini"}));
    // From any other page the list is left alone.
    list.calls.clear();
    // Finishes what is left of the first return, so that nothing from it can be mistaken for a
    // call caused by the second quote.
    delays_.RunAll();
    Choose("lblHome");
    form_->OpenQuoteInEditor("/lib/Smith.ini");
    delays_.Advance(350);
    last_->Leave("/lib/Other.ini");
    delays_.RunAll();
    EXPECT_TRUE(list.calls.empty());
    // The form was given the address of a local object, so it has to let go of it before the test
    // function ends.
    form_->SetSavedQuotesList(nullptr);
}

TEST_F(Shell, WithoutAnEditorANewQuoteOnlyPutsThePageAreaBack) {
    // Takes away the factory that SetUp installed, before the form starts, so the form has no way
    // to make an editor.
    SetQuoteEditorFactory(nullptr);
    StartRegistered();
    Choose("lblNewQuote");
    delays_.Advance(50);
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
}

class ShellImports : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // Held in a member so that the variable stays set for the whole test; a local object would
        // undo the setting at the end of SetUp.
        runtime_ = std::make_unique<vx::testing::TScopedEnv>("XDG_RUNTIME_DIR", RuntimeDir().c_str());
    }
    void TearDown() override {
        // The value -1 means that no process was started. The test for a positive number is
        // essential, because kill with -1 would signal every process this user is allowed to
        // signal.
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            RunProcess({{VX_COMPANION}});
        }
        Shell::TearDown();
    }
    std::string RuntimeDir() {
        const fs::path d = dir_.Path() / "run";
        fs::create_directories(d);
        // Replaces the permissions with read, write and search for the owner alone (0700), the
        // mode that the XDG base directory specification demands of a runtime directory.
        fs::permissions(d, fs::perms::owner_all);
        return d.string();
    }
    // A folder with the test companion standing in for both import programs.
    std::string Companions() {
        const fs::path d = dir_.Path() / "companions";
        fs::create_directories(d);
        // Both names are links to the same program. The path it was started by is part of what it
        // records, and that is how a test tells the two imports apart.
        for (const char* p : {"VextorBulkImport", "ImportVextaCRM"}) fs::create_symlink(VX_COMPANION, d / p);
        return d.string();
    }
    void HoldVextaLock() {
        TProcessOptions o;
        o.Argv = {VX_COMPANION, "lock", LockFileName(kVextaRunningLock)};
        // The process must go on running beside the test, since it is the one holding the lock.
        // Its id is kept so that TearDown can end it.
        o.Wait = false;
        holder_ = RunProcess(o).Pid;
        // Starting the process does not mean that it has the lock yet, so the lock is polled for
        // up to five seconds. Going on earlier would make the tests that need the lock depend on
        // timing.
        ASSERT_TRUE(QTest::qWaitFor([] { return IsNamedLockHeld(kVextaRunningLock); }, 5000));
    }
    std::unique_ptr<vx::testing::TScopedEnv> runtime_;
    pid_t holder_ = -1;
};

TEST_F(ShellImports, TheImportProgramsStartFromTheProgramFolderAndTheClientStoreComesBack) {
    TMainFormEnvironment env;
    env.CompanionFolder = Companions();
    const std::string args = dir_.File("args.txt");
    // Names the file in which the companion writes down how it was called. Every start replaces
    // the content, so each comparison below sees the latest call alone.
    vx::testing::TScopedEnv record("VX_COMPANION_ARGS", args.c_str());
    Start(ShippedDir(), env);
    RegisterDefaultAdviser();
    RunStartUp();
    // The country is handed to the quote import as its argument, hence the line "1" after the
    // program path. The client import gets no argument, so its record is the path alone.
    TConfigReader::SetCountry(1);
    form_->lblBulkImportClick();
    EXPECT_EQ(vx::testing::ReadAllBytes(args), env.CompanionFolder + "/VextorBulkImport\n1\n");
    form_->lblImportVextaCRMClick();
    EXPECT_EQ(vx::testing::ReadAllBytes(args), env.CompanionFolder + "/ImportVextaCRM\n");
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
    // The client database object must be there again after the imports, or the client pages would
    // have nothing to work on.
    EXPECT_NE(TCRMUser::GetCRMDBObject(), nullptr);
    // The country is static and would otherwise carry over into later tests.
    TConfigReader::SetCountry(0);
}

TEST_F(ShellImports, ARunningOlderProductOrAMissingProgramIsTold) {
    TMainFormEnvironment env;
    env.CompanionFolder = (dir_.Path() / "empty").string();
    // The folder exists but holds no program, so the failure comes from the missing program and
    // not from a missing folder.
    fs::create_directories(env.CompanionFolder);
    Start(ShippedDir(), env);
    RegisterDefaultAdviser();
    RunStartUp();
    form_->lblBulkImportClick();
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    // A result of 0 from rfind with start position 0 means that the text begins with this phrase.
    // The next check asks for more text after it, so that the reason is given as well.
    EXPECT_EQ(dialogs_.Last().Text.rfind("An error occured during the import of quotes. ", 0), 0u) << dialogs_.Last().Text;
    EXPECT_GT(dialogs_.Last().Text.size(), std::string("An error occured during the import of quotes. ").size());
    form_->lblImportVextaCRMClick();
    EXPECT_EQ(dialogs_.Last().Text.rfind(kImportVextaFailed, 0), 0u) << dialogs_.Last().Text;
    EXPECT_NE(TCRMUser::GetCRMDBObject(), nullptr);  // mounted again in every case

    // The program folder is still empty. Getting exactly the two warnings, and no import error,
    // shows that the running product is noticed before a start is attempted.
    HoldVextaLock();
    dialogs_.Shown.clear();
    form_->lblBulkImportClick();
    form_->lblImportVextaCRMClick();
    ASSERT_EQ(dialogs_.Texts(), (std::vector<std::string>{kVextaRunningQuotes, kVextaRunningUsers}));
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
}

TEST_F(Shell, TheConfigurationCalloutOpensOverTheDimmedPageAndClosingAppliesIt) {
    StartRegistered();
    // A sign-in is put in place so that its removal can be seen: changing the country and closing
    // the callout must leave the session without a user name.
    SetSessionCredentials("adviser01", "pw");
    Choose("lblConfig");
    TConfigCallout* callout = form_->CalloutPanelConfig();
    ASSERT_TRUE(callout->isVisible());
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    EXPECT_TRUE(Dimmed());
    vx::testing::PickItem(callout, "cbConfigCountry", "Namibia");
    vx::testing::TakePicture(*form_, "mainwindow_configuration_window");

    // A press beside the callout closes it, as its close button does.
    QTest::mouseClick(form_.get(), Qt::LeftButton, {}, QPoint(form_->width() - 10, form_->height() - 10));
    EXPECT_FALSE(callout->isVisible());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    EXPECT_FALSE(Dimmed());
    // Closing has carried the choice everywhere: Namibia is country 1, the caption ends in NAB,
    // and the local configuration file holds COUNTRY=1.
    EXPECT_EQ(TConfigReader::GetCountry(), 1);
    EXPECT_EQ(SessionUserName(), "");
    EXPECT_EQ(Caption().toStdString(), "Vexta Lumora V" + GetAppVersion() + " (NAB)");
    const std::string ini = vx::testing::ReadAllBytes(LocalConfigFileName());
    EXPECT_NE(ini.find("COUNTRY=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EXTERNALPDF=1"), std::string::npos) << ini;

    // Escape closes it too.
    Choose("lblConfig");
    // Proves that Escape applies the choice just as the press did, and at the same time puts the
    // country back to 0 for the tests that follow.
    vx::testing::PickItem(callout, "cbConfigCountry", "South Africa");
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_FALSE(callout->isVisible());
    EXPECT_EQ(TConfigReader::GetCountry(), 0);
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

TEST_F(Shell, ThreeTitleClicksAskForTheAccessCodeAndACancelGivesThePageAreaBack) {
    StartRegistered();
    Choose("lblConfig");
    TConfigCallout* callout = form_->CalloutPanelConfig();
    // The title's handler is called directly three times. The third call replaces the callout with
    // the access code prompt.
    for (int i = 0; i < 3; ++i) callout->lblConfigTitleClick();
    EXPECT_FALSE(callout->isVisible());
    ASSERT_TRUE(form_->framePasswordPrompt()->isVisible());
    Click(form_->framePasswordPrompt(), "LayoutCloseLogin");
    EXPECT_FALSE(form_->framePasswordPrompt()->isVisible());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    EXPECT_FALSE(Dimmed());
}

TEST_F(Shell, UnsavedClientDetailsHoldTheClientsPage) {
    StartRegistered();
    Choose("lblClients");
    ASSERT_EQ(Page(), form_->TabClients());
    QWidget* details = FindControl<QWidget>(form_.get(), "FrameCRMDetails1");
    // Only the first name is typed, which makes the details unsaved and also incomplete. The
    // attempt to leave further down relies on this, since complete details could be saved and the
    // page would change.
    TypeInto(details, "FirstName", "Anna");
    ASSERT_TRUE(form_->ClientsPage()->HasUnsavedDetails());

    // A new quote is refused with the message and the page stays.
    Choose("lblNewQuote");
    delays_.RunAll();
    // A new quote is refused outright, with exactly this one message and without an editor being
    // made. Going to another page is handled differently: there the details are first tried for
    // saving.
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{kUnsavedClientDetails});
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Page(), form_->TabClients());
    EXPECT_EQ(editors_.created, 0);
    EXPECT_FALSE(BusyShown());

    // Choosing Clients again keeps what was typed.
    Choose("lblClients");
    EXPECT_EQ(FindControl<QLineEdit>(details, "FirstName")->text(), "Anna");

    // Leaving for another page needs the details to save; incomplete ones keep the page.
    dialogs_.Shown.clear();
    Choose("lblHome");
    EXPECT_EQ(Page(), form_->TabClients());
    EXPECT_FALSE(dialogs_.Shown.empty());  // the details frame says what is missing
    EXPECT_EQ(FindControl<QLineEdit>(details, "FirstName")->text(), "Anna");
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
}

TEST_F(Shell, AHomeCircleOpensItsPageOnceItsBusyTextIsPaintedAndIsRestoredThere) {
    StartRegistered();
    THomePage* home = form_->HomePage();
    struct Case {
        THomeCircle* circle;
        const char* busy;
        std::function<QWidget*()> page;
    };
    const std::vector<Case> cases = {
        {home->CircleClients(), "Loading...", [&] { return form_->TabClients(); }},
        {home->CircleSavedQuotes(), "Loading quotes...", [&] { return form_->TabLibrary(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy);
        // The circles sit on the home page, so each case has to start from there; the case before
        // has left another page showing.
        Choose("lblHome");
        QTest::mouseClick(c.circle, Qt::LeftButton, {}, c.circle->rect().center());
        // The busy text is up at once while the page is still home; the switch waits for the
        // zero-length step that follows.
        EXPECT_EQ(Busy().toStdString(), c.busy);
        EXPECT_EQ(Page(), form_->TabHome());
        delays_.Advance(0);
        EXPECT_EQ(Page(), c.page());
        AwaitLibrary();
        EXPECT_FALSE(BusyShown());
        // Tag 0 is the circle's normal picture, so the circle must not be left looking pressed
        // after its page has opened.
        EXPECT_EQ(THomePage::ImageTag(THomePage::CircleImage(c.circle)), 0);
    }
}

TEST_F(Shell, TheInformationPageShowsTheDocumentAndIsEmptiedWhenLeft) {
    StartRegistered();
    Choose("lblAbout");
    EXPECT_EQ(FindControl<QLabel>(form_.get(), "lblTabInformation")->text(), "About");
    auto* view = FindControl<QTextBrowser>(form_.get(), "FPdfView");
    EXPECT_FALSE(view->toPlainText().isEmpty());
    EXPECT_FALSE(BusyShown());
    vx::testing::TakePicture(*form_, "mainwindow_about_window");
    Choose("lblHome");
    // The same view widget is looked at again after the page was left: it still exists, but its
    // document has been taken out.
    EXPECT_TRUE(view->toPlainText().isEmpty());
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

TEST_F(Shell, TechnicalSupportOpensThePopUpOverADisabledPageArea) {
    StartRegistered();
    Choose("lblTechnicalSupport");
    ASSERT_TRUE(form_->PopupContactUs()->IsOpen());
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    EXPECT_FALSE(FindControl<QTextBrowser>(form_->PopupContactUs(), "htTechnicalSupport")->toPlainText().isEmpty());
    Click(form_->PopupContactUs(), "TMSFMXImageCloseHelpPopup");
    EXPECT_FALSE(form_->PopupContactUs()->IsOpen());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
}

class ShellBulk : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // The editor of a batch validates the quote, closes it and clears the active flag.
        SetQuoteEditorFactory([this] {
            auto e = std::make_unique<TTestEditor>(editors_);
            last_ = e.get();
            return e;
        });
    }
    void TearDown() override {
        // The program arguments and the batch settings live outside the form, so they are put back
        // by hand; otherwise the next window to start could take itself for a batch run.
        SetProgramArguments({});
        TConfigReader::SetBulkTesting(false);
        TConfigReader::SetBulkQuoteActive(false, 0);
        Shell::TearDown();
    }
    // The list file and config.ini naming a pre-production set-up, before the window.
    void PrepareBatch(const std::string& listText, const std::string& environment) {
        list_ = dir_.File("bulk.txt");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the list is complete on disk before anything reads it.
        std::ofstream(list_, std::ios::binary) << listText;
        // Runs later, during the start and ahead of the window. The environment is copied into the
        // lambda because the parameter is gone by then, whereas list_ is a member and can be
        // reached through this.
        beforeForm_ = [this, environment] {
            std::ofstream(LocalConfigFileName(), std::ios::binary) << "[CONFIG]\r\nENVIRONMENT=" << environment << "\r\n";
            SetProgramArguments({"-bulktest=" + list_});
            // Comes last, so that the configuration is read with the file and the program
            // arguments already in place.
            TConfigReader::Initialize();
        };
    }
    // Runs time on in 50 ms steps; the editor leaves each quote once it has been shown.
    void RunBatch(int maxMs) {
        int shown = 0;
        // Ends with the batch, or after maxMs of virtual time so that a batch that hangs fails
        // instead of looping for ever. A limit of 30000 allows 600 steps.
        for (int t = 0; t < maxMs && form_->BulkTestingRunning(); t += 50) {
            delays_.Advance(50);
            // A higher count of shown editors means that the next quote has opened. Its sequence
            // number and step are read before the editor is left, because leaving lets the batch
            // move on.
            if (editors_.shown > shown) {
                shown = editors_.shown;
                seqs_.push_back(TConfigReader::GetBulkQuoteCurrentSequenceNo());
                steps_.push_back(TConfigReader::GetBulkQuoteCurrentStep());
                last_->Leave(editors_.openedFiles.back());
                // Clears the active flag under the number just recorded. TTestEditor does not do
                // this itself, so the loop does it for the editor.
                TConfigReader::SetBulkQuoteActive(false, seqs_.back());
            }
            // A caption is kept for every step, so one that was only there in passing, such as a
            // percentage, can still be found when the batch is over.
            captions_.push_back(Caption().toStdString());
        }
    }
    std::string list_;
    std::vector<int> seqs_;
    std::vector<TBulkQuoteCurrentStep> steps_;
    std::vector<std::string> captions_;
};

TEST_F(ShellBulk, ABatchOpensEachExistingQuoteAndMarksTheCaptionDone) {
    const std::string one = dir_.File("one.ini"), three = dir_.File("three.ini");
    // The content hardly matters, since TTestEditor never reads the file; what counts is that the
    // file exists.
    std::ofstream(one) << "[METADATA]\n";
    std::ofstream(three) << "[METADATA]\n";
    PrepareBatch(one + "\n" + dir_.File("missing.ini") + "\n" + three + "\n", "1");
    vx::testing::TScopedEnv user(kBulkUserVariable, "123456");
    vx::testing::TScopedEnv password(kBulkPasswordVariable, "bulkpass1");
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(1);
    EXPECT_FALSE(form_->BulkTestingRunning());
    // The start-up has used 350 ms and the step above 1 ms, so this advance of 1649 ms lands
    // exactly on 2000. At 351 ms the batch must not be running yet.
    delays_.Advance(2000 - 350 - 1);  // the batch starts 2000 ms after the window
    ASSERT_TRUE(form_->BulkTestingRunning());
    EXPECT_EQ(Busy(), "Loading BULK quote tests...");
    auto* label = FindControl<QLabel>(form_.get(), "lblConfigurationSection");
    EXPECT_NE(label->text().toStdString().find(" [BULK TESTING] "), std::string::npos) << label->text().toStdString();
    EXPECT_EQ(SessionUserName(), "123456");
    EXPECT_EQ(SessionPassword(), "bulkpass1");
    // Stops one millisecond short of the 2000 ms wait, so an editor that opened too early would be
    // caught by the next check.
    delays_.Advance(1999);
    EXPECT_EQ(editors_.shown, 0);  // each quote opens 2000 ms after its turn
    RunBatch(30000);
    EXPECT_FALSE(form_->BulkTestingRunning());
    EXPECT_EQ(editors_.openedFiles, (std::vector<std::string>{one, three}));
    // The missing file in the middle is passed over without using up a number: three.ini is the
    // third line of the list but has sequence number 2.
    EXPECT_EQ(seqs_, (std::vector<int>{1, 2}));
    EXPECT_EQ(steps_, (std::vector<TBulkQuoteCurrentStep>{TBulkQuoteCurrentStep::Opening,
                                                           TBulkQuoteCurrentStep::Opening}));
    const std::string base = "Vexta Lumora V" + GetAppVersion() + " (RSA)";
    auto seen = [&](const std::string& c) { return std::find(captions_.begin(), captions_.end(), c) != captions_.end(); };
    // One of three lines gives 33%, so the missing file still counts in the total; with the two
    // existing files alone the first step would be 50%.
    EXPECT_TRUE(seen(base + "  BULK TESTING in progress 33%"));
    EXPECT_EQ(Caption().toStdString(), base + " - BULK TESTING DONE");
    EXPECT_FALSE(TConfigReader::IsBulkTesting());
    EXPECT_EQ(label->text().toStdString().find("BULK TESTING"), std::string::npos);
    EXPECT_FALSE(BusyShown());
    // The sign-in is never written to the log.
    EXPECT_EQ(vx::testing::ReadAllBytes(CurrentLogFileName()).find("bulkpass1"), std::string::npos);
}

TEST_F(ShellBulk, AnEmptyListIsDoneAtOnceAndProductionIsRefused) {
    struct Case {
        const char* what;
        const char* environment;
        bool runs;
    };
    for (const Case c : {Case{"empty list on PRE", "1", true}, Case{"production", "0", false}}) {
        SCOPED_TRACE(c.what);
        // The list is empty in both cases, so the environment alone makes the difference. With "1"
        // the batch signs in and ends at once; with "0" the caption and the sign-in stay
        // untouched.
        PrepareBatch("", c.environment);
        vx::testing::TScopedEnv user(kBulkUserVariable, "123456");
        vx::testing::TScopedEnv password(kBulkPasswordVariable, "bulkpass1");
        Start();
        RegisterDefaultAdviser();
        RunStartUp();
        delays_.Advance(2000);
        EXPECT_FALSE(form_->BulkTestingRunning());
        EXPECT_FALSE(TConfigReader::IsBulkTesting());
        const std::string base = "Vexta Lumora V" + GetAppVersion() + " (RSA)";
        EXPECT_EQ(Caption().toStdString(), c.runs ? base + " - BULK TESTING DONE" : base);
        EXPECT_EQ(SessionUserName(), c.runs ? "123456" : "");
        EXPECT_EQ(editors_.shown, 0);
        // Gives the second case a fresh window within one test. SetUp has to follow every
        // TearDown, after the last case too, because the framework calls TearDown once more at the
        // end and expects a fixture that is set up.
        TearDown();
        SetUp();
    }
}

// Quote files written through the quote service of the running window, so that their
// values are encrypted with this installation's key.
std::vector<std::string> WriteSampleLibrary() {
    // As the program installs them at its start.
    InstallProductRuleServices();
    InstallValidationRuleServices();
    InstallQuoteFileServices();
    std::vector<std::string> files;
    fs::create_directories(Folders().sQuoteLibPath);
    // One quote object serves for all the files. Each round overwrites the names, the birth date
    // and the alias, and the rest stays as the fixture built it.
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    vx::testing::BuildQuoteFixture(quote, {1, 1, 0, true});
    const struct {
        const char *file, *surname, *first, *alias;
        double birth;
    } quotes[] = {{"smith.ini", "Smith", "John", "Smith family", 29000}, {"dlamini.ini", "Dlamini", "Sipho", "Sipho cover", 32900}};
    for (const auto& q : quotes) {
        quote.SetApplicantClientSurname(q.surname);
        quote.SetApplicantClientFirstname(q.first);
        quote.SetApplicantClientDateOfBirth(q.birth);
        quote.SetAlias(q.alias);
        quote.SetLifeAssuredFirstName(q.first);
        quote.SetLifeAssuredSurname(q.surname);
        const std::string file = (fs::path(Folders().sQuoteLibPath) / q.file).string();
        TKLumoraQuoteService service(quote);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(quote, service, file, "", false)) << file;
        // Files are returned in the order of the table, and the import test relies on the first
        // one being smith.ini.
        files.push_back(file);
    }
    return files;
}

TEST_F(Shell, TheSavedQuotesPageListsTheLibraryAndOpensAQuoteFromItsStatus) {
    StartRegistered();
    WriteSampleLibrary();
    dialogs_.Shown.clear();
    Choose("lblSavedQuotes");
    AwaitLibrary();
    TSavedQuotesPage* page = form_->SavedQuotesPage();
    // Stays -1 when no row begins with the surname, which the ASSERT below turns into a clear
    // failure instead of a click on an invalid row. Matching the beginning keeps the test
    // independent of the rest of the row's text.
    int smith = -1;
    for (int r = 0; r < page->SummaryModel()->rowCount(); ++r)
        if (page->SummaryModel()->index(r).data().toString().startsWith("Smith")) smith = r;
    ASSERT_GE(smith, 0);
    page->ListViewProposalsItemClick(smith);
    delays_.RunAll();
    const std::string file = (fs::path(Folders().sQuoteLibPath) / "smith.ini").string();
    EXPECT_EQ(form_->frameQuoteStatus1()->INIFilename(), file);
    EXPECT_TRUE(form_->frameQuoteStatus1()->isVisible());
    vx::testing::TakePicture(*form_, "mainwindow_savedquotes_window");
    // The server list sits on its tab of the page.
    EXPECT_TRUE(form_->EAppOnlineTab()->isAncestorOf(FindControl<QWidget>(form_.get(), "ListViewEAppSavedQuotes")));
    EXPECT_TRUE(page->EAppTab()->isAncestorOf(form_->EAppOnlineTab()));

    Click(form_->frameQuoteStatus1(), "btnOpenProposal");
    delays_.RunAll();
    ASSERT_EQ(editors_.shown, 1);
    EXPECT_EQ(editors_.openedFiles.back(), file);
    // Back from the editor the page is still there, with the same quote shown.
    last_->Leave(file);
    delays_.RunAll();
    EXPECT_EQ(Page(), form_->TabLibrary());
    EXPECT_EQ(form_->frameQuoteStatus1()->INIFilename(), file);
    Click(form_.get(), "LayoutProposalsBack");
    EXPECT_EQ(Page(), form_->TabHome());
    // Going back home also empties the status panel, so no role player of the quote is left behind
    // in it.
    EXPECT_TRUE(form_->frameQuoteStatus1()->RolePlayerCards().empty());
}

TEST_F(Shell, AnImportedQuoteLandsInTheLibraryAndOpensInTheEditor) {
    StartRegistered();
    const std::string outside = dir_.File("Smith.ini");
    fs::copy_file(WriteSampleLibrary()[0], outside);
    // The library is emptied after the copy was taken, so the file found there at the end can only
    // have come from the import.
    for (const auto& e : fs::directory_iterator(Folders().sQuoteLibPath)) fs::remove(e.path());
    dialogs_.Shown.clear();
    vx::testing::TScriptedFilePicker picker;
    // The answer for the file dialog has to be ready before the menu item is chosen, because
    // choosing it starts the import.
    picker.Answers.push_back(outside);
    Choose("lblImportQuote");
    // The import works on a worker in real time, which the virtual delays do not drive, so this
    // waits for up to ten seconds. Events still queued are then delivered, and only after that are
    // the delayed steps run that open the editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->QuoteImport()->WorkerRunning(); }, 10000));
    QApplication::processEvents();
    delays_.RunAll();
    const std::string target = (fs::path(Folders().sQuoteLibPath) / "Smith.ini").string();
    EXPECT_TRUE(fs::exists(target));
    // The last dialog is asked for only when there is one; its text then explains why no editor
    // was opened.
    ASSERT_EQ(editors_.shown, 1) << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);
    EXPECT_EQ(editors_.openedFiles.back(), target);
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());  // the editor is in front
}

TEST_F(Shell, PictureOfTheFeedbackPage) {
    StartRegistered();
    Choose("lblFeedback");
    vx::testing::TakePicture(*form_, "mainwindow_feedback_window");
    // The feedback page in the window, its first tile's caption in sight, nothing over it.
    EXPECT_EQ(Page(), form_->TabFeedback());
    EXPECT_FALSE(Menu()->isVisible());
    EXPECT_FALSE(Dimmed());
    auto* tile = FindControl<TFeedbackTileFrame>(form_.get(), "RectangleFeedbackAppNotWorking");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->Caption()->text(), "My app is not working");
}

TEST_F(Shell, PictureOfTheSideMenuOverTheDimmedHomePage) {
    StartRegistered();
    Click(form_.get(), "LayoutMainHamburgerMenu");
    // A bare click without any virtual time, so the menu is still open with its entry marked when
    // the picture is taken.
    ClickLabel("lblSavedQuotes");
    // The entries are heard as the menu's items, named by their texts.
    QAccessibleInterface* entry =
        QAccessible::queryAccessibleInterface(form_->CalloutPanelMainMenu()->Label("lblSavedQuotes"));
    // Checked first because the role and the name are read through this pointer. Assistive
    // programs get these two values, so they must match what the menu shows.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->role(), QAccessible::MenuItem);
    EXPECT_EQ(entry->text(QAccessible::Name), "Saved quotes");
    vx::testing::TakePicture(*form_, "mainwindow_sidemenu");
    // The menu open over the dimmed home page, "Saved quotes" marked and not acted on yet.
    EXPECT_TRUE(Menu()->isVisible());
    EXPECT_EQ(Menu()->pos(), QPoint(0, 0));
    EXPECT_TRUE(Dimmed());
    EXPECT_EQ(Page(), form_->TabHome());
    EXPECT_EQ(Label("lblSavedQuotes")->MenuStyle(), "labelMenuSelected");
    EXPECT_EQ(Label("lblClients")->MenuStyle(), "labelMenu");
    for (const char* shown : {"lblHome", "lblClients", "lblSavedQuotes", "lblFeedback", "lblAbout"})
        EXPECT_TRUE(Label(shown)->isVisible()) << shown;
}

}  // namespace
}  // namespace vx::mainwindow
