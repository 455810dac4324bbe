#pragma once
// A section frame over the priced sample quote, with named lives, the shipped
// banklist.ini and app.ini, scripted dialogs and virtual time; the frame's back-to-main
// calls and busy overlay are recorded.
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/sections/window/sectionframe.h"
#include "foundation/startupstate.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::sections::testing {

// Valid South African identity numbers of the two lives (born 1977-05-15 and
// 1982-05-15, both men).
inline constexpr const char* kOlderID = "7705155111088";
inline constexpr const char* kManID = "8205155123083";

class TSectionTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        CountryState().CurrentCountry = 0;
        scripted_.emplace();
        NameLife(Older, "Johan", "van Wyk", kOlderID, "0821234567", "johan@example.test");
        NameLife(Man, "Thabo", "Ndlovu", kManID, "0731234567", "");
        ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    }
    void TearDown() override {
        scripted_.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    void NameLife(const std::string& seq, const char* first, const char* surname, const char* id, const char* cell,
                  const char* mail) {
        ASSERT_TRUE(quote_.SelectLifeAssured(seq));
        quote_.SetLifeAssuredFirstName(first);
        quote_.SetLifeAssuredSurname(surname);
        quote_.SetLifeAssuredID(id);
        quote_.SetLifeAssuredCellNumber(cell);
        quote_.SetLifeAssuredEMail(mail);
    }
    // The frame initialised as the hub does.
    void Initialize(ISectionFrame& frame) {
        TSectionFrameInit init;
        init.VextaDataEntity = &quote_;
        init.ErrMsg = &ErrMsg;
        init.BackToMainProcedure = [this](QObject* sender) { BackToMain.push_back(sender); };
        init.ShowLoadingScreen = [this](const std::string& msg, bool, bool, bool) { Overlay.push_back("show " + msg); };
        init.HideLoadingScreen = [this] { Overlay.push_back("hide"); };
        frame.InitializeFrame(init);
    }
    TStringList& Store(TQuoteStore s) { return *quote_.Store(s); }
    std::vector<std::string> Messages() const { return ErrMsg.Items(); }

    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TScopedState<TCountryState> country_{CountryState()};
    vx::testing::TVirtualDelays delays_;
    std::optional<vx::testing::TScriptedDialogs> scripted_;
    TStringList ErrMsg;
    std::vector<QObject*> BackToMain;
    std::vector<std::string> Overlay;
};

// One section frame of kind F shown in a window of its own, active, its controls found
// by name.
template <class F>
class TShownSectionTest : public TSectionTest {
protected:
    void SetUp() override {
        TSectionTest::SetUp();
        if (HasFatalFailure()) return;
        frame_ = std::make_unique<F>();
        frame_->resize(960, 900);
        Initialize(*frame_);
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
    void TearDown() override {
        frame_.reset();
        TSectionTest::TearDown();
    }
    template <class T = QWidget>
    T* Find(const char* name) {
        return vx::testing::FindControl<T>(frame_.get(), name);
    }

    std::unique_ptr<F> frame_;
};

}  // namespace vx::sections::testing
