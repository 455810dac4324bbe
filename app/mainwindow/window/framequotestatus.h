#pragma once
// The saved-quotes page's status panel: one quote file's header, the stage ring and
// boxes, and a card per person, from the file's tags before submission and from the
// insurer's stored policy status after it, which the reload icon fetches again.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace Ui {
class TframeQuoteStatusForm;
}

namespace vx::controls {
class TCircleProgress;
}

namespace vx::mainwindow {

struct TPersonCard;

enum class TQuoteType { qtNormal, qtFullApp };

// What the panel needs of the page and window that hold it.
struct TQuoteStatusHost {
    // The window's busy overlay (message, window disabled, animation, shown).
    std::function<void(const std::string& msg, bool disableAll, bool animation, bool show)> ShowLoading;
    std::function<void()> HideLoading;
    // Without a sign-in of this run: the window asks to sign in and, after a
    // successful sign-in, runs the action.
    std::function<void(std::function<void()> action)> AskLoginThenRun;
    // The registered adviser's house code and adviser code; default: the registry's.
    std::function<std::pair<std::string, std::string>()> RegisteredCodes;
};

class TframeQuoteStatus : public QFrame {
public:
    explicit TframeQuoteStatus(TQuoteStatusHost host, QWidget* parent = nullptr);
    ~TframeQuoteStatus() override;

    // Fills the panel from the quote file (the JSON argument is not used: the stored
    // status always comes from the file).
    void InitializeQuoteStatusScreen(const std::string& INIFileName, const std::string& JSON = {});
    // Removes every person card.
    void FinalizeQuoteStatusScreen();
    // The reload icon's click: the reload at once with a sign-in of this run, else the
    // host asks to sign in first.
    void frameQuoteStatus1ImgReloadStatusClick();
    // The reload itself; its GET runs on a worker, the panel is redrawn from the file.
    void ImgReloadStatusClick();
    // The stage of a code; an unknown code changes nothing.
    void ShowStatusCode(const std::string& code);
    void FrameResize();

    const std::string& INIFilename() const { return FINIFileName; }
    const std::string& ReferenceNo() const { return FReferenceNo; }
    const std::string& PolicyNo() const { return FPolicyNo; }
    TQuoteType QuoteType() const { return FQuoteType; }
    // The person cards shown, in order.
    const std::vector<QFrame*>& RolePlayerCards() const { return RectangleList; }
    // True while a reload's call is out.
    bool Reloading() const { return reloading_; }

    QWidget* LayoutQuoteStatus() const;
    QLabel* lblPackage() const;
    QLabel* lblPreparedBy() const;
    QLabel* lblQuoteAlias() const;
    QLineEdit* edtModifiedDate() const;
    QLineEdit* edtReferenceNo() const;
    QLineEdit* edtPolicyNo() const;
    controls::TCircleProgress* CircleProgress1() const;
    QCheckBox* chkQuoteQuoting() const;
    QCheckBox* chkQuoteApplication() const;
    QCheckBox* chkQuoteSubmitted() const;
    QCheckBox* chkQuoteIssued() const;
    QLabel* lblLastRefreshDate() const;
    QToolButton* ImgReloadStatus() const;
    QPushButton* btnOpenProposal() const;
    QPushButton* btnDeleteProposal() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Widths measured while hidden are stale: they are taken again once it shows.
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkQuoteIssuedChange();
    void chkQuoteSubmittedChange();
    void ClearRolePlayers();
    void AddCard(const TPersonCard& card);
    void AddFileCards(const std::string& lifeTags, const std::string& benefitTags);
    void ShowQuoteLives(const std::string& lifeTags, const std::string& benefitTags, int quoteStatus);
    // False when the reply cannot be read.
    bool ShowPolicyEvents(const std::string& json);

    TQuoteStatusHost host_;
    std::unique_ptr<Ui::TframeQuoteStatusForm> form_;  // the layout of framequotestatus.ui
    QFrame* RectangleRolePlayer = nullptr;               // the hidden card template
    std::vector<QFrame*> RectangleList;
    std::string FINIFileName, FReferenceNo, FPolicyNo;
    TQuoteType FQuoteType = TQuoteType::qtNormal;
    bool reloading_ = false;
};

}  // namespace vx::mainwindow
