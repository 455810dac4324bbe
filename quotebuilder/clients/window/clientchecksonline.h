#pragma once
// The editor's online checks of the client it shows: the identity search, the ETA page
// with its request, and the RICA verification. Each call runs on a worker with the
// values read here on the main thread before it starts; the reply is handled back on
// the main thread. The editor hands over its controls and what the checks need of it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>

#include "quotebuilder/clients/core/clientchecks.h"

namespace vx::controls {
class TVDateEdit;
}

namespace vx::clients {

// The ETA page of the editor's tab control.
class TETAPage : public QWidget {
public:
    explicit TETAPage(QWidget* parent = nullptr);

    QLabel* Header() const { return header_; }
    QWidget* RowValidStatus() const { return row_; }
    QPushButton* btnRequestETA() const { return request_; }
    QLabel* LabelETAVerified() const { return verified_; }
    QToolButton* LayoutETABack() const { return back_; }
    // Namibia has no ETA: header and row hidden.
    void ApplyCountry(bool namibia);

private:
    QLabel* header_ = nullptr;
    QWidget* row_ = nullptr;
    QPushButton* request_ = nullptr;
    QLabel* verified_ = nullptr;
    QToolButton* back_ = nullptr;
};

// The editor's controls the checks read and fill (any may be null but ID, CellNumber
// and Email).
struct TClientCheckControls {
    QLineEdit *ID = nullptr, *CellNumber = nullptr, *Email = nullptr, *FirstName = nullptr, *Surname = nullptr;
    controls::TVDateEdit* DateOfBirth = nullptr;
    QComboBox *Gender = nullptr, *Title = nullptr, *MaritalStatus = nullptr, *OvalisMembership = nullptr,
              *OvalisStatus = nullptr, *cbPulsewiseScore = nullptr;
    QCheckBox* chkSearchIDOnline = nullptr;
    QAbstractButton* speedbuttonIDSearchOnline = nullptr;
    QAbstractButton* btnSearchIDOnline = nullptr;
    QAbstractButton* btnVerifyRICA = nullptr;
    QWidget* LayoutETA = nullptr;  // the arrow on the ID row
};

// The check buttons, as a host that guards them hears of their clicks.
enum class TCheckButton { speedbuttonIDSearchOnline, btnSearchIDOnline, btnRequestETA, btnVerifyRICA };

struct TClientChecksHost {
    std::function<void(const std::string&)> ShowLoading;  // all disabled, wait animation
    std::function<void()> HideLoading;
    std::function<void()> MarkChanged;
    std::function<TAdviserIdentity()> RegisteredAdviser;
    std::function<void()> ShowETAPage;       // without transition
    std::function<void()> ShowPersonalPage;  // without transition
};

class TClientChecksOnline : public QObject {
public:
    TClientChecksOnline(TClientCheckControls controls, TETAPage* etaPage, TClientChecksHost host,
                        QObject* parent = nullptr);

    // The consent box, the search buttons and the ID field's edits: built for the editor.
    static QCheckBox* MakeConsentBox(QWidget* parent);
    static QToolButton* MakeIDSearchButton(QWidget* parent);
    static QPushButton* MakeSearchButton(QWidget* parent);
    static QPushButton* MakeVerifyRICAButton(QWidget* parent);

    void speedbuttonIDSearchOnlineClick();
    void btnSearchIDOnlineClick();
    void btnRequestETAClick();
    void btnVerifyRICAClick();
    void IDChangeTracking();
    // A host that guards the check buttons (a sign-in first) takes their clicks here
    // instead; it runs the button's handler itself once it may.
    void SetOnButtonClick(std::function<void(TCheckButton)> cb) { FButtonClick = std::move(cb); }
    // Showing another client: the ETA state starts again.
    void ClientShown();

    // Identity searches whose reply has not been handled yet.
    int SyncIDSearch() const { return FSyncIDSearch; }
    bool Busy() const { return running_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IDSearchAnswered(const TCallReply& reply);
    void ETAAnswered(const TCallReply& reply);
    void RICAAnswered(const TCallReply& reply, const std::string& url, const std::string& id,
                      const std::string& cell);
    void ShowLoading(const std::string& msg);
    void HideLoading();

    TClientCheckControls c_;
    TETAPage* eta_ = nullptr;
    TClientChecksHost host_;
    std::function<void(TCheckButton)> FButtonClick;
    void Clicked(TCheckButton button);
    // Changed on the main thread only: raised before a search starts, lowered when its
    // reply has been handled, so the last reply removes the overlay.
    int FSyncIDSearch = 0;
    int running_ = 0;
};

}  // namespace vx::clients
