// The busy text of each wait the adviser sits through in the editor is painted before the
// work it announces starts, and the work follows without a fixed wait: the saved quote
// opened, the Proposal and Benefits tabs, a tab inside the proposal, Calculate all,
// saving, closing, and the sign-in panel after Yes on entering Application.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QPushButton>
#include <QTabWidget>

#include <cctype>
#include <ostream>

#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/editor/core/editorquote.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor::testing {
namespace {

struct TPath;

class BusyTextFirst : public EditorWindow, public ::testing::WithParamInterface<TPath> {
public:
    using EditorWindow::delays;
    using EditorWindow::dialogs;
    using EditorWindow::Editor;
    using EditorWindow::hides;
    using EditorWindow::MainPage;
    using EditorWindow::Name;
    using EditorWindow::RootPage;

protected:
    void TearDown() override {
        log_.reset();
        EditorWindow::TearDown();
    }

public:
    // The saved sample quote opened; its validation is marked as work.
    TfrmQuoteBuilderMainForm& OpenSaved() {
        const std::string file = SaveSampleQuote();
        log_ = std::make_unique<vx::testing::TBusyPaintLog>();
        TfrmQuoteBuilderMainForm& e = Open(file, [this](TfrmQuoteBuilderMainForm& ed) {
            ed.ValidateAndCalc = [this, &ed](std::string& error) {
                log_->Work("validate");
                return ServiceValidateAndCalc(*ed.QuoteService())(error);
            };
        });
        delays.RunAll();
        QApplication::processEvents();
        return e;
    }
    // The page and the menu on an item, as after an allowed move.
    void StandOn(int item) {
        Editor().ChangeMenu(item, item, true);
        delays.RunAll();
        QApplication::processEvents();
    }
    void Menu(int item) {
        QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(item), Qt::LeftButton);
        delays.RunAll();
        QApplication::processEvents();
    }
    TKDesignerQuoteDataEntity& Q() { return *Editor().QuoteDataEntity(); }
    std::string Steps() const { return ::testing::PrintToString(log_->Steps); }

    std::unique_ptr<vx::testing::TBusyPaintLog> log_;
};

struct TPath {
    const char* what;
    // Leads the opened editor to the place the path starts from.
    std::function<void(BusyTextFirst&)> before;
    // The adviser's input that starts the wait.
    std::function<void(BusyTextFirst&)> input;
    // The busy texts painted before a start of work, in their order.
    std::vector<std::string> painted;
    // What shows once the wait is over.
    std::function<bool(BusyTextFirst&)> done;
};

void PrintTo(const TPath& p, std::ostream* os) { *os << p.what; }

const std::vector<TPath>& Paths() {
    static const std::vector<TPath> paths = {
        {"open a saved quote", {}, {}, {kCalculatingAndValidating},
         [](BusyTextFirst& t) { return t.Name(t.RootPage()) == "TabItemQuoteMain"; }},
        {"the Proposal tab", [](BusyTextFirst& t) { t.StandOn(miInsuredLives); },
         [](BusyTextFirst& t) { t.Menu(miProposal); },
         {kGateLoading, kValidatingAndCalculating},
         [](BusyTextFirst& t) { return t.Name(t.MainPage()) == "tabProposal" && t.Editor().FrameReport1()->Ready(); }},
        {"a tab of the proposal",
         [](BusyTextFirst& t) {
             t.Editor().FrameReport1()->OnUsage = [](const proposal::TProposalUsage&) {};
             t.StandOn(miProposal);
         },
         [](BusyTextFirst& t) {
             t.Editor().FrameReport1()->TabControlReports()->setCurrentIndex(proposal::tabBenefits);
             t.delays.RunAll();
         },
         {proposal::TabLoading(proposal::tabBenefits, false).Text},
         [](BusyTextFirst& t) {
             return t.Editor().FrameReport1()->TabTag(proposal::tabBenefits) == proposal::kTabFilledTag;
         }},
        {"the Benefits tab", [](BusyTextFirst& t) { t.StandOn(miInsuredLives); },
         [](BusyTextFirst& t) { t.Menu(miBenefits); }, {kGateLoading, kLoadingDetails, "Refreshing available benefits..."},
         [](BusyTextFirst& t) { return t.Name(t.MainPage()) == "tabLiveBenefitBuilder"; }},
        {"Calculate all", [](BusyTextFirst& t) { t.StandOn(miBenefits); },
         [](BusyTextFirst& t) {
             vx::testing::Click(t.Editor().frameLiveBenefitBuilder1(), "btnCalculateAll");
             t.delays.RunAll();
         },
         {"Calculating all benefits...", "Refreshing available benefits..."},
         [](BusyTextFirst& t) { return t.Q().IsQuoteCalculated(); }},
        {"saving", {},
         [](BusyTextFirst& t) {
             t.Q().SetChanged(true);
             vx::testing::Click(&t.Editor(), "ImageSaveFQuote");
             t.delays.RunAll();
         },
         {kSavingQuote},
         [](BusyTextFirst& t) { return t.dialogs->Texts() == std::vector<std::string>{kQuoteSavedSuccessfully}; }},
        {"closing", {},
         [](BusyTextFirst& t) {
             vx::testing::Click(&t.Editor(), "LayoutSubItemsGoBack");
             t.delays.RunAll();
         },
         {kClosingPleaseWait}, [](BusyTextFirst& t) { return !t.Editor().isVisible() && t.hides == 1; }},
        // Yes to the sign-in question shows the panel at once: nothing waits for time.
        {"the sign-in panel after Yes on entering Application",
         [](BusyTextFirst& t) { t.dialogs->Answer(mrYes, "login"); },
         [](BusyTextFirst& t) { t.Editor().ChangeMenu(miProposal, miApplication, true); }, {},
         [](BusyTextFirst& t) {
             return t.Name(t.MainPage()) == "TabItemApplication" && !t.Editor().CalloutPanelLogin()->isHidden() &&
                    t.dialogs->Texts() == std::vector<std::string>{kLoginToSubmit};
         }},
    };
    return paths;
}

TEST_P(BusyTextFirst, ItsBusyTextIsPaintedBeforeItsWorkStarts) {
    const TPath& p = GetParam();
    OpenSaved();
    if (p.before) p.before(*this);
    // The opening is its own path: its steps stay.
    if (p.input) {
        dialogs->Shown.clear();
        log_->Clear();
        p.input(*this);
    }
    QApplication::processEvents();
    EXPECT_TRUE(p.done(*this)) << Steps() << ::testing::PrintToString(dialogs->Texts());
    EXPECT_TRUE(log_->Unpainted.empty()) << ::testing::PrintToString(log_->Unpainted) << Steps();
    for (const std::string& text : p.painted) EXPECT_TRUE(log_->PaintedBeforeWork(text)) << text << Steps();
}

INSTANTIATE_TEST_SUITE_P(Paths, BusyTextFirst, ::testing::ValuesIn(Paths()),
                         [](const ::testing::TestParamInfo<TPath>& i) {
                             std::string n;
                             for (const char* c = i.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return n;
                         });

}  // namespace
}  // namespace vx::quoteeditor::testing
