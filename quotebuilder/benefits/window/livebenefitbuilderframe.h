#pragma once
// The benefit page of the quote editor: one tab per insured life, and on each a live list
// of benefit rows grouped in sections with their amounts, premiums, longevity boxes and
// buttons, the life's totals under it, and the pages for a benefit's detail (the
// designer), the pick lists of benefits and riders and the rider editor. What the list
// offers comes from the settings file beside the program and the product model.
#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"
#include "app/controls/window/delayedexecution.h"
#include "quotebuilder/benefits/core/livebuilder.h"
#include "services/clientstats.h"
#include "app/advisers/core/quoteusage.h"

class QListWidget;
class QListWidgetItem;
class QTimer;

namespace Ui {
class TframeLiveBenefitBuilderForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TValidationsHelper;
}  // namespace vx

namespace vx::controls {
class TMyTabControl;
class TKRadioButton;
class TVirtualKeyboardFormScrollHandler;
}  // namespace vx::controls

namespace vx::benefits {

class TDesignerForm;
class TframeEditRiderBenefit;

// The settings file of the benefit page, read once from the install folder.
const TBenefitBuilderSettings& LiveBuilderSettings();

// A usage event of the page, as the statistics service takes it.
using TBenefitPageUsage = advisers::TQuoteUsage;

class TframeLiveBenefitBuilder : public QFrame, public IQuoteEditorFrame, public quoteeditor::ILiveBenefitBuilderPage {
public:
    explicit TframeLiveBenefitBuilder(QWidget* parent = nullptr);
    ~TframeLiveBenefitBuilder() override;

    // ---- The host's contract ----
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override;
    void FrameInitializeBeforeShow() override;
    void ClearComponents() override { FrameFinalizeAfterShow(); }
    void FrameFinalizeAfterShow();
    void ClearAllAvailableBenefits();
    bool AllBenefitCalculation();

    // The editor's questions about the page.
    bool ShowsAddOrEditSubPage() override;
    bool ShowsDesignerSubPage() override;
    bool ShowsBenefitDetail() override;
    bool IsCurrentBenefitCalculated() override;
    void SelectBenefitDetail() override;
    bool BenefitCalculation(bool Silent) override;
    void ClearAvailableBenefits() override { ClearAllAvailableBenefits(); }
    bool EscapeBack() override;
    // The host's on-screen-keyboard scroll handler; none on the desktop.
    void SetVirtualKeyboardHandler(controls::TVirtualKeyboardFormScrollHandler* handler) { FVKH = handler; }
    // Usage events go here instead of the statistics service when set.
    std::function<void(const TBenefitPageUsage&)> OnUsage;

    // ---- Life tabs and the refresh ----
    void ResetLifeTabs();
    void RefreshLifeTabs();
    // Asks for a redraw of the rows; requests close together give one redraw.
    void RequestRefresh();
    bool RefreshRunning() const { return FRefreshRunning; }
    int RefreshesDone() const { return FRefreshesDone; }
    // The redraw itself without its delays: loads the life's offered list when empty,
    // validates the life when none is offered, draws the sections and the totals. False
    // when nothing could be drawn.
    bool RebuildRows();
    void RefreshTotals();

    // ---- Pick pages ----
    void btnBenefitAddClick();
    void PopulateBenefitSelectionList(int group);
    void PopulateRiderSelectionList(int group);

    // ---- Row operations ----
    void chkBenefitChange(QObject* sender);
    void chkLongevityChange(QObject* sender);
    void chkRiderChange(QObject* sender);
    void OnRowTyping(QObject* sender);
    void OnRowAmountExit(QObject* sender);
    void btnCalculateClick(QObject* sender);
    void btnCalculateAllClick();
    void btnOpenBenefitDetailClick(QObject* sender);
    void ListViewBenefitSelectionItemClick(QListWidgetItem* item);
    void ListViewRiderSelectionItemClick(QListWidgetItem* item);
    void LayoutBenefitDetailBackClick();
    void LayoutAncillaryBenefitsClick();
    void RiderBenefitFrame1RiderBenefitAddBtnClick();
    void frameEditRiderBenefit1btnRiderSaveAndBackClick();
    void frameEditRiderBenefit1btnRiderCancelClick();
    void QuoteBenefitFrame1BenefitCalcBtnClick();
    void QuoteBenefitFrame1btnBenefitCalculateClick();
    void QuoteBenefitFrame1btnCancelBenefitClick();
    void QuoteBenefitFrame1btnLoadingClick();
    // Keeps the header's and the totals' columns over the rows' columns, the scroll
    // bar's width included.
    void LayoutBenefitListResize();

    // ---- What tests and the page's neighbours look at ----
    template <class T = QWidget>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }
    std::vector<QWidget*> Rows() const;
    QWidget* RowOf(const std::string& tagString) const;
    // The control of a row with the style name given.
    template <class T = QWidget>
    static T* GetObj(QWidget* row, const char* styleName) {
        return row ? row->findChild<T*>(QString::fromLatin1(styleName)) : nullptr;
    }
    TDesignerForm* DesignerForm1() const { return designer_; }
    TframeEditRiderBenefit* frameEditRiderBenefit1() const { return riderEditor_; }
    controls::TMyTabControl* LifeTabs() const;
    controls::TMyTabControl* Pages() const;
    const std::string& ProfileName() const { return FProfileName; }
    // The offered list of the life tab at index: code, description value.
    const std::vector<std::pair<std::string, std::string>>& OfferedList(int tab) const { return lifeTabs_[tab].Offered; }
    std::string BenefitDescriptionText(const std::string& code) const;

    // The page shown on the list page, the detail, the pick pages and the rider editor.
    enum TPage { pgList = 0, pgDetail = 1, pgAddBenefit = 2, pgAddRider = 3, pgEditRider = 4 };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TLifeTab {
        bool Bound = false;
        std::string LifeSeqNo;
        std::int64_t CRMClientID = 0;
        std::vector<std::pair<std::string, std::string>> Offered;
    };
    void ShowLoading(const std::string& msg, bool animation);
    void HideLoading();
    // Runs work after the overlay has painted, on the main thread.
    void After(controls::TDelay delay, std::function<void()> work);
    int SelectedLife() const;
    bool SelectLifeOfTab(int tab);
    void LoadBenefitDescriptions();
    std::vector<std::pair<std::string, std::string>> Described(
        const std::vector<std::pair<std::string, std::string>>& codes, bool keepText) const;
    void LoadAvailableBenefits(int tab);
    void LoadAvailableRiders();
    void ClearBenefitRows();
    void DrawBenefitSection(int tab, int section);
    QWidget* AddBenefitRow(int section, const std::string& text, const std::string& code, const std::string& tag,
                           TRowKind kind);
    QWidget* MakeBenefitRow();
    QWidget* MakeRiderRow();
    QWidget* RowOfSender(QObject* sender) const;
    bool SelectRowBenefit(QWidget* row, bool silent);
    void SetRowSelected(QWidget* row, bool selected);
    void SetChecked(QWidget* box, bool checked);
    void SetEditText(QWidget* edit, const QString& text);
    double TextToAmount(const QString& text) const;
    std::optional<double> ReadAmount(const QString& text) const;  // nothing when the text is no amount
    static constexpr const char* kTextOnEntry = "TextOnEntry";  // a row amount's text when its field was entered
    bool ApplyBenefitDefaults(const std::string& code);
    void ApplyRiderDefaults(const std::string& code);
    void AddBenefitOnQuote(const std::string& code);
    void ShowBenefitDetail(const std::string& life, const std::string& benefit);
    void OnDeleteBenefit(bool yes, QWidget* row);
    void OnDeleteLongevityRider(bool yes, QWidget* row);
    void OnDeleteRider(bool yes, QWidget* row);
    void ShowRiderEditFrame(bool IsEditing);
    void CloseRiderEditFrame();
    void RiderBenefitAdded(const std::string& code);
    void FillPickList(QListWidget* list, const std::vector<TPickItem>& items);
    void SearchChanged(bool riders);
    void TickRadio(controls::TKRadioButton* radio);
    void UpdateAncillaryLink();
    void ShowAncillaryLink(bool shown);
    void TabControlUserBenefitsChange();
    void RefreshStep();
    void RecordUsage(TKActionType action);

    std::unique_ptr<Ui::TframeLiveBenefitBuilderForm> form_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    TValidationsHelper* FValidationsHelper = nullptr;
    controls::TVirtualKeyboardFormScrollHandler* FVKH = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    QWidget* FActiveRectangle = nullptr;
    int FActiveTabItemLiveBenefitBuilder = -1;
    int RiderParentTab = pgDetail;
    std::vector<std::pair<std::string, std::string>> BenefitDescriptions;  // code, "text___level"
    std::vector<std::pair<std::string, std::string>> AvailableRidersForlife;
    bool FInitializing = true;
    bool bIsEditingRider = false;
    bool FRefreshRunning = false, FRefreshPending = false;
    bool FIgnoreRadio = false;
    int FRefreshesDone = 0;
    double FExtendedAmountShown = 0;
    std::string FProfileName;
    std::vector<TLifeTab> lifeTabs_;
    TDesignerForm* designer_ = nullptr;
    TframeEditRiderBenefit* riderEditor_ = nullptr;
    QWidget* listWidget_ = nullptr;
    QWidget* listScrollBar_ = nullptr;
};

}  // namespace vx::benefits
