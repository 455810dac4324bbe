#pragma once
// The main window's Clients page: the client list beside the client details, both
// frames driven by the page. Unsaved details block switching to another client or a
// new one; the online checks ask for a sign-in first when no adviser has signed in.
#include <QWidget>

#include <functional>
#include <string>

#include "quotebuilder/clients/core/crmpicker.h"

class QLabel;
class QToolButton;

namespace vx {
class TframeSelectCRMUser;
class TFrameCRMDetails;
}  // namespace vx

namespace vx::mainwindow {

// Said when the client store refused the deletion; the client stays as it was.
inline constexpr const char* kClientNotDeleted = "The client could not be deleted.";

// What the page needs of the window that embeds it.
struct TClientsPageHost {
    std::function<void(const std::string& msg, bool disableAll, bool animation, bool show)> ShowLoading;
    std::function<void()> HideLoading;
    std::function<void()> HideProgressBar;  // the busy overlay's progress bar
    // Opens the sign-in overlay; afterSignIn runs after a successful sign-in.
    std::function<void(std::function<void()> afterSignIn)> ShowLogin;
    std::function<void()> GoHome;  // the home page, without transition
};

class TClientsPage : public QWidget {
public:
    explicit TClientsPage(TClientsPageHost host, QWidget* parent = nullptr);
    ~TClientsPage() override;

    TframeSelectCRMUser* frameSelectCRMUser1() const { return list_; }
    TFrameCRMDetails* FrameCRMDetails1() const { return details_; }

    // Connects the frames' events and prepares both frames (the client store is mounted).
    void AfterDatabasesInitialized();
    // Run when the page is opened.
    void TimerShowCRMTimer();
    // The window's page-change step for this page.
    void PageShown();
    // Save enabled and details that are not an empty client.
    bool HasUnsavedDetails() const;
    // The window's before-change check: unsaved details may be left once saved, or once
    // the adviser lets them go; typed entries the empty-client rule would drop are asked about.
    bool MayLeave();
    // Asks before typed entries that are no client yet are let go; true when there are none
    // or the answer is Yes (they are then gone).
    bool MayDropTypedDetails();
    // The list read again (after the client import).
    void ReloadClientList();

    void LayoutClientsBackClick();
    void FrameCRMDetails1btnApplyClick();
    void FrameCRMDetails1btnCancelClick();
    void FrameCRMDetails1btnRequestETAClick();
    void FrameCRMDetails1btnSearchIDOnlineClick();
    void FrameCRMDetails1speedbuttonIDSearchOnlineClick();
    void FrameCRMDetails1btnVerifyRICAClick();
    void frameSelectCRMUser1btnAddClientClick();
    void frameSelectCRMUser1btnDeleteClientClick();
    void frameSelectCRMUser1ListViewUsersItemClick(int shownRow);
    void TimerDeleteUserTimer();

    // The frames' events.
    void FUserSelectedCallback(const TSelectedArray& SelectedCRMID);
    void FUserTypeChanged(bool IsLegalEntity);
    void OnCRMUserCreated(int NewCRMID);
    void FUserChangedCallback(int CRMID);
    void FUserDiscardedCallback();

    // The client of the list item clicked last and let through (-1: none).
    int RememberedClient() const { return rememberedTag_; }

private:
    // Runs action at once when an adviser has signed in; otherwise asks to sign in and,
    // after a successful sign-in, runs retry.
    void SignedIn(const std::function<void()>& action, std::function<void()> retry);
    void ShowLoading(const std::string& msg);
    void HideLoading();
    void SelectNoClient();
    bool AskDiscard();
    // Another client, a new one or the other kind may be shown instead.
    bool MayLeaveClient();
    void SelectRemembered();
    void NewClient();

    TClientsPageHost host_;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    TframeSelectCRMUser* list_ = nullptr;
    TFrameCRMDetails* details_ = nullptr;
    int rememberedTag_ = -1;
};

}  // namespace vx::mainwindow
