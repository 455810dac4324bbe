#pragma once
// A section frame over the priced sample quote: the frame in a window of its own,
// initialised as the hub initialises it, with scripted dialogs, virtual time, the
// shipped required-field lists and a count of the returns to the hub.
#include <QApplication>
#include <QTest>

#include <QVBoxLayout>

#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionframe.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "quotemodel/services.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::sections::testing {

// The product definitions in use, with chosen plan codes taken as option policies.
class TOptionPolicyDefinitions : public IProductDefinitions {
public:
    std::set<std::int32_t> OptionPolicies;
    bool IsOptionPolicy(std::int32_t code) override { return OptionPolicies.count(code) > 0; }
};

class TSectionScreenTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        TApplicationUIHelper::Initialize();
        scripted_.emplace();
        FormatSettings().DecimalSeparator = ',';
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    }
    void TearDown() override {
        window_.reset();
        scopedServices_.reset();
        scripted_.reset();
        TApplicationUIHelper::Finalize();
        TPricedSampleQuoteTest::TearDown();
    }
    // Shows the frame in an active window, so that leaving an edit runs its exit rule.
    void Host(QWidget* frame, QSize size = {1000, 700}) {
        window_ = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(window_.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
        window_->resize(size);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    TSectionFrameInit Init(TFastTrackFrameType type = TFastTrackFrameType::ftFirstTime) {
        TSectionFrameInit init;
        init.VextaDataEntity = &quote_;
        init.ErrMsg = &messages_;
        init.BackToMainProcedure = [this](QObject* sender) { backs_.push_back(sender); };
        init.ShowLoadingScreen = [this](const std::string& m, bool, bool, bool) { overlay_.push_back("show " + m); };
        init.HideLoadingScreen = [this] { overlay_.push_back("hide"); };
        init.FrameType = type;
        return init;
    }
    // Product definitions that call the plan code an option policy (only IsOptionPolicy
    // answers while they are in place).
    void MakeOptionPolicyPlan(std::int32_t code) {
        definitions_.OptionPolicies = {code};
        TQuoteModelServices services = QuoteModelServices();
        services.ProductDefinitions = &definitions_;
        scopedServices_.emplace(services);
        quote_.SetPlanCode(std::to_string(code));
    }
    TStringList& App() { return *quote_.Store(TQuoteStore::FullApplication); }
    std::string LogText() {
        FlushLog();
        std::string log;
        ReadFileBytes(CurrentLogFileName(), log);
        return log;
    }
    // Types into an edit and leaves it with Tab, as an adviser would.
    void Enter(QWidget* root, const QString& name, const QString& text) {
        auto* e = vx::testing::FindControl<QLineEdit>(root, name);
        if (!e) return;
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }

    static std::string Focused() { return vx::testing::FocusedName(); }
    static std::vector<std::string> TabStops(int count, bool back = false) { return vx::testing::TabStops(count, back); }

    vx::testing::TScopedState<TFolders, TFormatSettings> state_{Folders(), FormatSettings()};
    vx::testing::TVirtualDelays delays_;
    std::optional<vx::testing::TScriptedDialogs> scripted_;
    TOptionPolicyDefinitions definitions_;
    std::optional<TScopedQuoteModelServices> scopedServices_;
    std::unique_ptr<QWidget> window_;
    TStringList messages_;
    std::vector<QObject*> backs_;
    std::vector<std::string> overlay_;
};

}  // namespace vx::sections::testing
