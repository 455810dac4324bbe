#pragma once
// Section 8 of the application form, the premium payer: who holds the account the
// premiums come from, the holder's identity and contact, and the bank, account, branch
// and deduction day, kept in the quote's PremiumPayerDetails store. The bank and its
// branches come from banklist.ini; bank changes made once acceptance or submission is
// under way go to the application change log. Main thread only.
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include <memory>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/core/premiumpayer.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TframeSection8PremiumDetails;
}

namespace vx::sections {

class TframeSection8PremiumDetails : public QWidget, public ISectionFrame {
public:
    // bankListFile: banklist.ini of the install folder unless given.
    explicit TframeSection8PremiumDetails(QWidget* parent = nullptr, const std::string& bankListFile = {});
    ~TframeSection8PremiumDetails() override;

    // The section-frame protocol.
    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override { return UpdateSection8PremiumPercentages(); }
    float PercentageComplete(const std::string&, TRolePlayerKind) override { return UpdateSection8PremiumPercentages(); }
    void DisableAllControls() override { Section8DisableAllControls(); }
    void ShortInitializeFrame() override { FrameShortInitialize(); }

    void FrameShortInitialize();
    void RefreshBankSearchList();
    void PopulatePremiumPayerFromDataEntity(bool ResetData);
    void Section8DisableAllControls();
    float UpdateSection8PremiumPercentages();
    void SaveToDataEntityAtAnyTime();
    // What the hub does when it opens the section, after marking the required controls.
    void OpenSection();

    // Handlers, as the controls call them.
    void cbPremiumPayerClientTypeChange();
    void cbPremiumPayerBankNameChange();
    void txtPremiumPayerIDChange();
    void txtpremiumPayerBranchNameClick();
    void ListViewBanksSearchItemClick(QListWidgetItem* item);
    void LayoutBackToDetailClick();
    void txtPremiumPayerBranchCodeExit();
    void PopupBoxBankImportChange(int entry);
    void LayoutSection8PremiumBackToHomeClick(QObject* Sender);

    const std::string& BankCode() const { return Fbankcode; }
    const TStringList& BankImportList() const { return FBankImportList; }
    const TBankList& Banks() const { return banksDB; }
    // The entries as the controls hold them.
    premiumpayer::TEntries Entries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetDefaultBankBranch();
    void SavePremiumPayerToDataEntity();
    void LookupBranchCode();
    void ApplyClientType(int index);
    void ApplyIDRule();
    void FilterSearchList();
    void ShowLoading(const std::string& msg);
    void HideLoading();
    QString SearchText() const;

    std::unique_ptr<Ui::TframeSection8PremiumDetails> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    bool FInitializing = false;
    TBankList banksDB;
    std::string Fbankcode;
    TStringList FBankImportList;
    std::vector<int> searchNumbers_;  // the branch number behind each list item
    // The store as last loaded from the hub or saved: what the change log compares with.
    std::unique_ptr<TStringList> saved_;
};

}  // namespace vx::sections
