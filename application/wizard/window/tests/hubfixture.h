/*
 * A priced quote, its quote service and one hub are wired together here, and what passes between
 * them is recorded in Log for frame calls, Overlay for the loading screen and Saves for quote
 * saves. SetUp prices the quote, creates the service and then calls MakeHub, whose factory gives
 * the frames to the hub and keeps plain pointers to them in spies_. The hub is handed raw pointers
 * to the service and the quote, so TearDown destroys it before either. SetUp stops short of
 * FrameInitializeBeforeShow and FrameShortInitialize: a test or derived fixture calls them once
 * its spies are set.
 */
#pragma once
// The hub over the priced sample quote with spy section frames: every call a frame
// receives is logged, each answers with the completion and messages a test gives it,
// and leaves the frame as an adviser would, through its back-to-main procedure.
#include <QApplication>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/tests/personsfixture.h"
#include "foundation/startupstate.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::wizard::testing {

using Kind = TSectionFrameKind;

class TSpyFrame : public sections::TStubSectionFrame {
public:
    // The log is held by reference and shared by the spies, so its entries keep the order of calls
    // across frames. It must outlive them.
    TSpyFrame(Kind kind, std::vector<std::string>& log)
        : TStubSectionFrame(SectionFrameName(kind), SectionFrameName(kind)), kind_(kind), log_(log) {}
    void InitializeFrame(const sections::TSectionFrameInit& init) override {
        log_.push_back(std::string("init ") + SectionFrameName(kind_));
        // Kept so that the later percentage calls can reach the hub's ErrMsg list.
        Init = init;
        TStubSectionFrame::InitializeFrame(init);
    }
    float UpdatePercentages() override {
        log_.push_back(std::string("update ") + SectionFrameName(kind_));
        // ErrMsg is null until InitializeFrame has run. The list is cleared first, so repeated
        // updates replace the messages instead of piling them up.
        if (Init.ErrMsg) {
            Init.ErrMsg->Clear();
            for (const std::string& m : Messages) Init.ErrMsg->Add(m);
        }
        return Percentage;
    }
    float PercentageComplete(const std::string& seq, sections::TRolePlayerKind kind) override {
        log_.push_back(std::string("one ") + SectionFrameName(kind_) + " " + seq + " " +
                       std::to_string(static_cast<int>(kind)));
        // Unlike UpdatePercentages this appends without clearing, so messages already in the list
        // stay ahead of this one.
        if (Init.ErrMsg && !OneMessage.empty()) Init.ErrMsg->Add(OneMessage);
        const auto it = OneBySeq.find(seq);
        return it == OneBySeq.end() ? OnePercentage : it->second;
    }
    void ClearComponents() override { log_.push_back(std::string("clear ") + SectionFrameName(kind_)); }
    void FinalizeFrame() override { log_.push_back(std::string("finalize ") + SectionFrameName(kind_)); }
    void SaveToDataEntityAtAnyTime() override {
        log_.push_back(std::string("save ") + SectionFrameName(kind_));
        if (OnSave) OnSave();
    }
    void ShortInitializeFrame() override { log_.push_back(std::string("short ") + SectionFrameName(kind_)); }
    void PopulateFromDataEntity(const std::string& seq, sections::TRolePlayerKind kind) override {
        // The role player kind is logged as its number, so a life with sequence number 2 gives
        // "populate frameSection4 2 1" and the premium payer ends in "0 2".
        log_.push_back(std::string("populate ") + SectionFrameName(kind_) + " " + seq + " " +
                       std::to_string(static_cast<int>(kind)));
    }
    void DisableAllControls() override { log_.push_back(std::string("disable ") + SectionFrameName(kind_)); }
    void SetAlterationsEnabled(bool enabled) override {
        log_.push_back(std::string(enabled ? "alterations on " : "alterations off ") + SectionFrameName(kind_));
    }
    bool TeleInterviewRequired() const override { return TeleRequired; }

    sections::TSectionFrameInit Init;
    // Sections count as complete unless a test lowers them.
    float Percentage = 100, OnePercentage = 100;
    // One role player's percentage by sequence number, else OnePercentage.
    std::map<std::string, float> OneBySeq;
    std::string OneMessage;
    std::vector<std::string> Messages;
    bool TeleRequired = false;
    std::function<void()> OnSave;

private:
    Kind kind_;
    std::vector<std::string>& log_;
};

class THubTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        CompletePersonalDetails(quote_);
        // The shipped required-field lists.
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        scripted_.emplace();
        // The service must exist before MakeHub, which passes its raw pointer to the hub.
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
        MakeHub();
    }
    void TearDown() override {
        // Log is declared after hub_ and would be destroyed before it, so the hub and its spies
        // must go here, while the log they refer to still exists.
        hub_.reset();
        service_.reset();
        scripted_.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    // May be called again for a fresh hub. The old one goes first and spies_ is emptied with it,
    // since its pointers would dangle. Callbacks a test has set on the old hub are lost.
    void MakeHub() {
        hub_.reset();
        spies_.clear();
        hub_ = std::make_unique<TFrameFullApplication>(nullptr, [this](Kind k) {
            auto spy = std::make_unique<TSpyFrame>(k, Log);
            spies_[k] = spy.get();
            return spy;
        });
        hub_->resize(1100, 700);
        hub_->SetQuoteService(service_.get());
        hub_->SetVextaDataEnity(&quote_);
        hub_->SetShowLoadingScreen([this](const std::string& msg, bool disableAll, bool wait, bool loading) {
            // Flags are appended in a fixed order, so a call with disableAll and loading but no
            // wait reads "show Loading... disable loading".
            Overlay.push_back("show " + msg + (disableAll ? " disable" : "") + (wait ? " wait" : "") +
                              (loading ? " loading" : ""));
            OverlayShown = true;
        });
        hub_->SetHideLoadingScreen([this] {
            Overlay.push_back("hide");
            OverlayShown = false;
        });
        hub_->SetQuoteSaver([this](TKDesignerQuoteDataEntity&, TKLumoraQuoteService* s) {
            ++Saves;
            EXPECT_EQ(s, service_.get());
            return SaveSucceeds;
        });
    }
    // Throws std::out_of_range for a kind the hub has not asked the factory for.
    TSpyFrame& Spy(Kind k) { return *spies_.at(k); }
    TStringList& App() { return *quote_.Store(TQuoteStore::FullApplication); }
    QWidget* Current() { return hub_->TabControlApplicationMain()->currentWidget(); }
    bool OnMainPage() { return Current() == hub_->Page("TabItemMainPage"); }
    // Every role player of the quote accepted by signature.
    void AcceptEveryone() {
        TStringList& a = *quote_.Store(TQuoteStore::FastTrackAcceptance);
        // The loops below run both tables to their end, so the guard is taken before the first
        // move.
        TQuotePositionGuard guard(quote_);
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) a.SetValues("ACCEPTANCE_TYPE_" + quote_.LifeAssuredSeqNo() + "L", "1");
        TMemTable& applicants = quote_.Table(TQuoteTable::Applicants)->ClientDataSet();
        for (applicants.First(); !applicants.Eof(); applicants.Next())
            a.SetValues("ACCEPTANCE_TYPE_" + quote_.ApplicantSeqNo() + "A", "1");
        // The premium payer has no table to walk and goes by the fixed sequence number 0.
        a.SetValues("ACCEPTANCE_TYPE_0P", "1");
    }

    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TVirtualDelays delays_;
    std::optional<vx::testing::TScriptedDialogs> scripted_;
    std::unique_ptr<TKLumoraQuoteService> service_;
    std::unique_ptr<TFrameFullApplication> hub_;
    std::map<Kind, TSpyFrame*> spies_;
    std::vector<std::string> Log, Overlay;
    bool OverlayShown = false;
    int Saves = 0;
    bool SaveSucceeds = true;
};

}  // namespace vx::wizard::testing
