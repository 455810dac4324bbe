#pragma once
// Section 4 (underwriting) of the application form for one insured life at a time: the
// pages 4A occupation, 4B foreign travel, 4C avocations, the underwriting method, 4E
// habits and family history, 4F healthcare providers, 4G medical history and 4H medical
// tests, and a page hosting the fast-track statements used instead of them when the
// quote qualifies. The controls come from the section's table; every answer is kept
// in the quote's application-form store under the life's sequence number, "_" and the
// control's name. The hub drives it through the section-frame protocol. Main thread
// only.
#include <QBoxLayout>
#include <QStackedWidget>
#include <QWidget>

#include <array>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/section4form.h"
#include "application/sections/window/framefasttrack.h"
#include "application/sections/window/framesection4g.h"
#include "application/sections/window/sectionframe.h"

namespace vx::sections {

class TframeSection4 : public QWidget, public ISectionFrame {
public:
    explicit TframeSection4(QWidget* parent = nullptr);
    ~TframeSection4() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    // The average over the lives with main benefits; no number without one.
    float UpdatePercentages() override;
    // One life: the fast-track answers on a fast-track quote, else Section4Complete.
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;
    // The life's required answers counted from the store, the method's own rules, the
    // medical history; 100 when nothing is counted.
    float Section4Complete(const std::string& SeqNo);
    void DisableAllControls() override { Section4DisableAllControls(); }
    // Read-only once acceptance or submission locked the application (the practice's
    // telephone stays open until submission).
    void Section4DisableAllControls();

    void PopulateSection4FromDataEntity(const std::string& SeqNo);
    // The hub loads a chosen life's answers through the section-frame interface.
    void PopulateFromDataEntity(const std::string& SeqNo, TRolePlayerKind) override {
        PopulateSection4FromDataEntity(SeqNo);
    }
    void SaveToDataEntityAtAnyTime();

    // Navigation, as the buttons run it.
    void LayoutSection4AHomeClick();
    void LayoutSection4ANextClick();
    void LayoutSection4BBackClick();
    void LayoutSection4BNextClick();
    void LayoutSection4CBackClick();
    void LayoutSection4CNextClick();
    void LayoutSection4UnderwritingOptionsBackClick();
    void LayoutSection4UnderwritingOptionsNextClick();
    void LayoutSection4EBackClick();
    void LayoutSection4ENextClick();
    void LayoutSection4FBackClick();
    void LayoutSection4FNextClick();
    void LayoutSection4GBackClick();
    void LayoutSection4GNextClick();
    void LayoutSection4HBackClick();
    void LayoutSection4BackToHomeClick();

    // The exit handler of the 4E height and weight edits; other senders are ignored.
    void txtSection4E4HeigthExit(QObject* Sender);
    // A field check on leaving an edit; false when the value was refused.
    bool FieldExit(QObject* Sender);
    bool IsPracticeTelephoneValid();
    void LogPracticeTelephoneChange();
    bool IsOptionPolicyPlan() const;
    bool IsUnderwritingMethodRequired() const;

    QStackedWidget* TabControlSection4SubQuestions() const { return tabs_; }
    QWidget* Page(section4form::TPage page) const { return pages_[static_cast<std::size_t>(page)]; }
    // The page's controls (its scroll box).
    QWidget* PageControls(section4form::TPage page) const;
    bool Showing(section4form::TPage page) const { return tabs_->currentWidget() == Page(page); }
    TframeFastTrack* FastTrackFrame() const { return frameFastTrack1_; }
    TframeSection4G* MedicalHistoryFrame() const { return frameSection4G_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPage(section4form::TPage page);
    void BuildFamilyTable(QWidget* parent, QBoxLayout* rows);
    void BuildNavigation();
    void Show(section4form::TPage page);
    void SavePage(section4form::TPage page);
    void LoadPage(section4form::TPage page);
    void ResetPage(section4form::TPage page);
    // Shows the overlay with a text, then after ms runs step and hides it.
    void Delayed(const char* text, int ms, std::function<void()> step);
    void BackToMain();
    void WriteHeightAndWeight();
    void LeaveTelephonePage(section4form::TPage to);
    void EnterMedicalHistory();
    void SmokingChange();
    void WeightChangeChange();
    void FamilyCountChange(QObject* Sender);
    void FamilyCheckChange(QObject* Sender);
    void LocalOptionChange();
    void TeleOptionChange();
    std::string Seq() const;
    template <class T>
    T* Control(const char* name) const;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    std::function<void(QObject*)> FBackToMain;
    bool FInitializing = false;
    bool familyBusy_ = false;

    QStackedWidget* tabs_ = nullptr;
    std::array<QWidget*, section4form::kPageCount> pages_{};
    std::array<QWidget*, section4form::kPageCount> scrollBoxes_{};
    TframeFastTrack* frameFastTrack1_ = nullptr;
    TframeSection4G* frameSection4G_ = nullptr;
};

}  // namespace vx::sections
