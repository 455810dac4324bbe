#pragma once
// The rewards discount calculator: the lives of the quote that have benefits, each with
// a working copy of its rewards values, five sliders that change those copies, and the
// figures the selected life would earn. It reads the quote and never writes it.
#include <QFrame>

#include <memory>
#include <string>

#include "app/controls/window/customwidgets.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
namespace Ui {
class TframeOvalisDiscountCalculatorForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::quoteeditor {

// Item data of the lives list: the life's row number and its values as comma text.
inline constexpr int kTagRole = Qt::UserRole;
inline constexpr int kTagStringRole = Qt::UserRole + 1;

// Rewrites the point sizes of a rewards text ("<FONT size=\"46\">") as the label's
// rich text takes them; the text is otherwise kept.
QString RewardsHtml(const std::string& text);

class TframeOvalisDiscountCalculator : public QFrame {
public:
    explicit TframeOvalisDiscountCalculator(QWidget* AOwner = nullptr);
    ~TframeOvalisDiscountCalculator() override;

    // Not owned.
    TKDesignerQuoteDataEntity* FQuote = nullptr;

    void FrameInitializeBeforeShow();
    void FrameInitializeAfterShow();
    void FrameResize();
    void UpdateOvalisCalculatorForSelectedLife(QListWidgetItem* Item);
    void StoreLifeValuesInItem(QListWidgetItem* Item);
    void LoadStatusSlider(const std::string& Condition);
    void OnSliderChange(QObject* Sender, int ItemIndex, const std::string& Name, const std::string& Value);
    void ListBoxLivesItemClick(QListWidgetItem* Item);
    void btnRevertToOvalisDefaultsClick();
    void rbOvalisNewAppOption1Change(QRadioButton* Button);

    // The calculator's working values of the selected life.
    const std::string& LifeAssuredOvalisStatus() const { return FLifeAssuredOvalisStatus; }
    const std::string& LifeAssuredOvalisMembership() const { return FLifeAssuredOvalisMembership; }
    const std::string& LifeAssuredPulsewiseScore() const { return FLifeAssuredPulsewiseScore; }
    const std::string& LifeAssuredMovemint() const { return FLifeAssuredMovemint; }
    const std::string& LifeAssuredFitnessLevel() const { return FLifeAssuredFitnessLevel; }
    const std::string& LifeAssuredOvalisNewAppOption() const { return FLifeAssuredOvalisNewAppOption; }
    double ContrPremium() const { return FContrPremium; }
    bool CalloutOpen() const;
    double CalloutPointerX() const;

    controls::TCorvaneTrackBar& OvalisMembershipSlider() { return OvalisMembership; }
    controls::TCorvaneTrackBar& OvalisSlider() { return Ovalis; }
    controls::TCorvaneTrackBar& PLWSlider() { return PLW; }
    controls::TCorvaneTrackBar& MovemintSlider() { return Movemint; }
    controls::TCorvaneTrackBar& FitnesslevelSlider() { return Fitnesslevel; }
    QListWidget* ListBoxLives() const;
    QPushButton* btnRevertToOvalisDefaults() const;
    QLabel* Label(const char* name) const;
    QFrame* CalloutPanelNewMembership() const;
    QRadioButton* rbOvalisNewAppOption(int tag) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSliderParts {
        QWidget* Layout = nullptr;
        controls::TRoundRect* Track = nullptr;
        controls::TCircle* Knob = nullptr;
    };
    void MakeSlider(TSliderParts& parts, QWidget* layout);
    void BuildSlider(controls::TCorvaneTrackBar& bar, TSliderParts& parts, const TStringList& items);
    void SetCalloutOpen(bool open);
    void PlaceCalloutPointer();
    void UntickFamilySizes();
    void LiftLongLabels(QWidget* layout);
    void ShowAmounts();
    QListWidgetItem* SelectedLine() const;

    std::unique_ptr<Ui::TframeOvalisDiscountCalculatorForm> form_;
    std::string FLifeAssuredUsedTobacco, FLifeAssuredOvalisStatus, FLifeAssuredOvalisMembership,
        FLifeAssuredPulsewiseScore, FLifeAssuredMovemint, FLifeAssuredFitnessLevel, FLifeAssuredOvalisNewAppOption;
    double FContrPremium = 0;
    controls::TCorvaneTrackBar OvalisMembership, Ovalis, PLW, Movemint, Fitnesslevel;
    TSliderParts membershipParts_, statusParts_, plwParts_, movemintParts_, fitnessParts_;
    QWidget* calloutPointer_ = nullptr;
    int OldCalloutHeight = 0;
    bool bItemValuesCanChange = false;
    // The status slider shows only "Not applicable": its knob stores no status.
    bool statusNotApplicable_ = false;
};

}  // namespace vx::quoteeditor
