#pragma once
// The configuration callout: country, PDF viewer, the server-list option and, behind the
// access code, the service environment. Closing always applies what it shows. The
// title's clicks are the hidden way to the environment choice. Give it the window as
// parent (not the page area it dims), so it stays enabled while it is open.
#include <QFrame>

#include <functional>
#include <memory>

#include "app/mainwindow/core/configrules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class TConfigCalloutForm;
}

namespace vx::mainwindow {

struct TConfigCalloutHost {
    // Shows the access-code overlay; onCorrect runs after a correct entry.
    std::function<void(std::function<void()> onCorrect)> ShowPasswordPrompt;
    std::function<void()> ConfigurationReloaded;  // after the reload: the configuration label written again
    std::function<void()> Closed;                 // after hiding: page area back, caption, version label
    std::function<void()> Opening;                // before showing: page area dimmed (0.6) and disabled
};

class TConfigCallout : public QFrame {
public:
    explicit TConfigCallout(QWidget* parent = nullptr);
    ~TConfigCallout() override;

    void SetHost(TConfigCalloutHost host) { host_ = std::move(host); }

    // Fills the controls from the configuration and shows the callout in front.
    void Open();
    // Applies the choices (a new sign-in is needed afterwards), hides the callout and
    // hands the page area back. A config.ini that cannot be written is reported.
    void TMSFMXImageCallOutPanelConfigCloseClick();
    // Every click and double click of the title: from the third within 5 s on, the
    // extra configuration is entered; on production without a user-created file only.
    void lblConfigTitleClick();
    // Hides the callout and asks for the access code; after a right entry the callout
    // comes back with the environment row.
    void EnterExtraConfig();

    int ExtraConfigClickCount() const { return ExtraConfig_.Clicks(); }
    TDateTime ExtraConfigTimeStart() const { return ExtraConfig_.TimeStart(); }

    QLabel* lblConfigTitle() const;
    QPushButton* TMSFMXImageCallOutPanelConfigClose() const { return close_; }
    QComboBox* cbConfigCountry() const;
    QCheckBox* chkExternalPDFViewer() const;
    QCheckBox* chkDownloadEAPPVXPs() const;
    QLabel* lblEnvironment() const;
    QComboBox* cbEnvironment() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Presses inside the callout are its own: they never reach the window behind, whose
    // press closes the callout.
    void mousePressEvent(QMouseEvent* e) override;

private:
    void SetEnvironmentRowVisible(bool visible);
    void ShowInFront();

    std::unique_ptr<Ui::TConfigCalloutForm> form_;
    QPushButton* close_ = nullptr;
    TConfigCalloutHost host_;
    TClickBurst ExtraConfig_;
    bool titlePressed_ = false;
};

}  // namespace vx::mainwindow
