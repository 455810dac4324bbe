#pragma once
// Section 7 of the application form, the beneficiaries: whether the policy is ceded,
// whether beneficiaries are nominated and, for each, who they are, the benefit whose
// proceeds they receive and their share, kept in the quote's Beneficiaries store. Each
// beneficiary's item is a copy of a hidden template item built in code. Main thread only.
#include <QListWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/core/beneficiaries.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TframeBeneficiaries;
}

namespace vx::sections {

// The tag of the template item, and of items a load and a save pass over.
inline constexpr int kTemplateItemTag = 21930;
inline constexpr int kSkippedItemTag = 21947;

class TframeBeneficiaries : public QWidget, public ISectionFrame {
public:
    explicit TframeBeneficiaries(QWidget* parent = nullptr);
    ~TframeBeneficiaries() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override { return UpdateSection7BeneficiariesComplete(); }
    float PercentageComplete(const std::string&, TRolePlayerKind) override {
        return UpdateSection7BeneficiariesComplete();
    }
    void DisableAllControls() override { BeneficiariesDisableAllControls(); }
    void ShortInitializeFrame() override;
    // The hub loads the section through the section-frame interface; the section is the
    // policy's, whichever life is current.
    void PopulateFromDataEntity(const std::string&, TRolePlayerKind) override { PopulateBeneficiariesFromDataEntity(); }

    void PopulateBeneficiariesFromDataEntity();
    void BeneficiariesDisableAllControls();
    float UpdateSection7BeneficiariesComplete();
    void SaveToDataEntityAtAnyTime() { SaveBeneficiariesToDataEntity(); }
    // What the hub does when it opens the section.
    void OpenSection();

    // A new item at the end of the list; nullptr without a template.
    QWidget* BeneficiaryAddListItem();
    // Shown when Add finds no template: the section was never loaded.
    static constexpr const char* kNoTemplateMessage =
        "A beneficiary cannot be added before the beneficiaries are loaded. Please go back to the application and "
        "open Beneficiaries again.";
    bool DoesIDExists(const QString& id) const;
    bool DoBeneficiariesExist() const;

    // Handlers, as the controls call them.
    void btnBeneficiariesAddClick();
    void btnBeneficiariesDelClick();
    void btnDeleteBeneficiaryClick(QWidget* item);
    void cbBeneficiaryBenefitChange(QWidget* item);
    void txtBeneficiaryIDExit(QWidget* item);
    void PopupBoxBeneficiaryImportChange(QWidget* item, int entry);
    void rbDoNominateBeneficiariesYesChange();
    void LayoutBeneficiariesIntroNextClick(QObject* Sender);
    void LayoutBeneficiariesIntroBackHomeClick(QObject* Sender);
    void LayoutSection7NextClick(QObject* Sender);
    void LayoutSection7BeneficiariesBackClick();

    // The beneficiaries' items in list order (not the template nor skipped items).
    std::vector<QWidget*> Items() const;
    // A control of an item by its style name.
    template <class T>
    static T* Control(const QWidget* item, const char* styleName) {
        return dynamic_cast<T*>(TValidationSectionHelpersGetObj(item, styleName));
    }
    bool BeneficiariesPageVisible() const { return pageVisible_; }
    const std::vector<beneficiaries::TBenefitLine>& BeneficiaryBenefits() const { return FBenefits; }
    const TStringList& ImportList() const { return FImportList; }
    QWidget* TemplateItem() const { return ListBoxItemBeneficiaryParent; }

private:
    // Focus moves while the widget base is being torn down: the frame stops listening first.
    QMetaObject::Connection focusWatch_;
    static QObject* TValidationSectionHelpersGetObj(const QWidget* item, const char* styleName);
    QWidget* BuildTemplate();
    void SaveBeneficiariesToDataEntity();
    void FillItem(QWidget* item, const beneficiaries::TBeneficiary& row);
    beneficiaries::TBeneficiary RowOf(const QWidget* item) const;
    void IDRule(QWidget* item, bool warnDuplicate);
    void RemoveItem(QWidget* item);
    void RemoveAllItems();
    void FillImportList(QWidget* item);
    void DeleteSelectedBeneficiary(int modalResult, QWidget* item);
    void DeleteAllBeneficiaries(int modalResult);
    beneficiaries::TAnswer Answer() const;
    QWidget* ItemOfWidget(QWidget* w) const;

    std::unique_ptr<Ui::TframeBeneficiaries> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    bool FInitializing = false;
    QWidget* ListBoxItemBeneficiaryParent = nullptr;
    QWidget* ListBoxItemBeneficiaryToBeDeleted = nullptr;
    TStringList BeneficiaryRelationships;
    std::vector<beneficiaries::TBenefitLine> FBenefits;
    TStringList FImportList;
    bool pageVisible_ = false;
    int itemsMade_ = 0;
};

}  // namespace vx::sections
