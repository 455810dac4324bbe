#pragma once
// Section 5 of the application form, the income questions of a life that applies for an
// income benefit: an introduction, part A for the self-employed, part B for employees
// and part C for the business overheads of a life with that benefit. Answers are kept
// in the quote's application-form store under the life's sequence number, "_" and the
// control's name. The hub drives it through the section-frame protocol. Main thread
// only.
#include <QStackedWidget>
#include <QWidget>

#include <memory>
#include <string>

#include "application/sections/core/section5.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TFrameSection5;
}

namespace vx::sections {

class TFrameSection5 : public QWidget, public ISectionFrame {
public:
    explicit TFrameSection5(QWidget* parent = nullptr);
    ~TFrameSection5() override;

    // The section-frame protocol.
    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override { return UpdateSection5IncomePercentages(); }
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind) override {
        return PercentageIncomeComplete(SeqNo);
    }
    void PopulateFromDataEntity(const std::string& SeqNo, TRolePlayerKind) override {
        PopulateIncomeFromDataEntity(SeqNo);
    }
    void DisableAllControls() override { Section5DisableAllControls(); }
    void Resize() override { ResizeSection5(); }

    void PopulateIncomeFromDataEntity(const std::string& SeqNo);
    float PercentageIncomeComplete(const std::string& SeqNo);
    // The average over the lives with main benefits and income benefits; no number when
    // no life counts.
    float UpdateSection5IncomePercentages();
    void SaveToDataEntityAtAnyTime();
    void ResizeSection5();
    void Section5DisableAllControls();

    // Navigation, as the buttons run it.
    void LayoutSection5IntroBackClick();
    void LayoutSection5IntroNextClick();
    void LayoutSection5ABackClick();
    void LayoutSection5BBackClick();
    void LayoutSection5ANextClick();
    void LayoutSection5BNextClick();
    void LayoutSection5CBackClick();
    void LayoutSection5CBackToHomeClick();
    // The percentage checks on leaving part C's two edits; false when refused.
    bool txtSection5CBusinessTurnoverPercExit();
    bool txtSection5COverheadsPercExit();

    QStackedWidget* Pages() const;
    // The page's controls (its scroll box).
    QWidget* PageControls(section5::TPage page) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(section5::TPage page);
    void SavePage(section5::TPage page);
    void BackToMain();
    void AfterIncomePart();
    bool PercentageExit(const char* name, const char* refused);
    std::string Seq() const;

    std::unique_ptr<Ui::TFrameSection5> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
};

}  // namespace vx::sections
