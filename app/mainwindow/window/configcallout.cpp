/*
 * Fills the callout's controls from the configuration, and on closing gathers them into one choice
 * that is applied in a single step. Opening runs the host's hook first, sets the controls and only
 * then shows the frame; closing applies, hides and then tells the host. Presses on the title are
 * caught by an event filter and counted, which can lead through the host's password prompt back to
 * the same callout with the environment row showing. The host's hooks may be left unset, except
 * that the reload hook is handed on to the apply step as it is.
 */
#include "app/mainwindow/window/configcallout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <exception>

#include <ui_configcallout.h>

#include "app/controls/window/controlhelpers.h"
#include "app/overlays/window/cardframe.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"

namespace vx::mainwindow {

// Both combo boxes start at -1, no choice, until Open() has read the configuration. The title is a
// plain label with no click signal, so its mouse events come through eventFilter().
TConfigCallout::TConfigCallout(QWidget* parent) : QFrame(parent), form_(std::make_unique<Ui::TConfigCalloutForm>()) {
    form_->setupUi(this);
    close_ = overlays::MakeCloseIcon(this, "TMSFMXImageCallOutPanelConfigClose");
    form_->layoutTitle->addWidget(close_, 0, Qt::AlignTop);
    form_->cbConfigCountry->setCurrentIndex(-1);
    form_->cbEnvironment->setCurrentIndex(-1);
    form_->lblConfigTitle->installEventFilter(this);
    SetEnvironmentRowVisible(false);
    controls::TFMXFontChanger::SetDefaultFont(this);
    QObject::connect(close_, &QPushButton::clicked, this, [this] { TMSFMXImageCallOutPanelConfigCloseClick(); });
    hide();
}

// Defined here because the header only forward-declares the form type, and unique_ptr needs the
// complete type to delete it.
TConfigCallout::~TConfigCallout() = default;

QLabel* TConfigCallout::lblConfigTitle() const { return form_->lblConfigTitle; }
QComboBox* TConfigCallout::cbConfigCountry() const { return form_->cbConfigCountry; }
QCheckBox* TConfigCallout::chkExternalPDFViewer() const { return form_->chkExternalPDFViewer; }
QCheckBox* TConfigCallout::chkDownloadEAPPVXPs() const { return form_->chkDownloadEAPPVXPs; }
QLabel* TConfigCallout::lblEnvironment() const { return form_->lblEnvironment; }
QComboBox* TConfigCallout::cbEnvironment() const { return form_->cbEnvironment; }

void TConfigCallout::SetEnvironmentRowVisible(bool visible) {
    form_->lblEnvironment->setVisible(visible);
    form_->cbEnvironment->setVisible(visible);
}

void TConfigCallout::ShowInFront() {
    adjustSize();
    show();
    raise();
}

void TConfigCallout::Open() {
    if (host_.Opening) host_.Opening();
    // An index the combo box does not hold becomes -1: with three entries, 0 to 2 are selected,
    // while 3 or a negative value leaves the box without a choice.
    const int environment = TConfigReader::GetEnvironmentFromExternalConfig();
    form_->cbEnvironment->setCurrentIndex(environment >= 0 && environment < form_->cbEnvironment->count() ? environment
                                                                                                          : -1);
    SetEnvironmentRowVisible(EnvironmentRowShown(environment, TConfigReader::UseLocalConfig()));
    const int country = TConfigReader::GetCountry();
    form_->cbConfigCountry->setCurrentIndex(country >= 0 && country < form_->cbConfigCountry->count() ? country : -1);
    form_->chkExternalPDFViewer->setChecked(true);
    form_->chkDownloadEAPPVXPs->setChecked(TConfigReader::GetLoadAllVXPs());
    // Comes before the focus choice below, because isVisible() is false for a child as long as the
    // callout itself is hidden.
    ShowInFront();
    // The keyboard in the callout's first field (the menu entry that opened it is gone).
    QWidget* first = form_->cbEnvironment->isVisible() ? form_->cbEnvironment : form_->cbConfigCountry;
    first->setFocus(Qt::OtherFocusReason);
}

void TConfigCallout::TMSFMXImageCallOutPanelConfigCloseClick() {
    const TConfigChoice choice{form_->cbConfigCountry->currentIndex(), form_->chkDownloadEAPPVXPs->isChecked(),
                               form_->cbEnvironment->currentIndex()};
    try {
        ApplyConfigChoice(choice, host_.ConfigurationReloaded);
    } catch (const std::exception& e) {
        // The callout still closes: the adviser sees what could not be kept.
        LogMessage(std::string("Exception(TMSFMXImageCallOutPanelConfigCloseClick) ") + e.what());
        MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    }
    // Outside the try block, so hiding and the Closed hook follow a failed apply as well;
    // otherwise the page area dimmed on opening would stay disabled.
    hide();
    if (host_.Closed) host_.Closed();
}

void TConfigCallout::lblConfigTitleClick() {
    // Tested before counting, so clicks made while the trigger is not armed do not add to the
    // burst.
    if (!ExtraConfigTriggerArmed(TConfigReader::GetEnvironmentFromExternalConfig(), TConfigReader::UseLocalConfig()))
        return;
    if (ExtraConfigReached(ExtraConfig_.Count(ClockNow()))) EnterExtraConfig();
}

void TConfigCallout::EnterExtraConfig() {
    hide();
    // Checked here again because this method is public and can be reached without the title's own
    // test.
    if (TConfigReader::UseLocalConfig()) {
        MessageDlg(kExtraConfigRefused, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    if (!host_.ShowPasswordPrompt) return;
    // The prompt may answer long after this call returns, so the callback holds a guarded pointer
    // and does nothing once the callout is destroyed.
    QPointer<TConfigCallout> self(this);
    host_.ShowPasswordPrompt([self] {
        if (!self) return;
        // The controls are not filled again on this way back, so choices made before the prompt
        // are kept.
        self->SetEnvironmentRowVisible(true);
        self->ShowInFront();
    });
}

// Three quick clicks arrive as press, release, double click, release, press, release: the first
// release counts 1, the double click 2, the second release nothing, the last release 3.
bool TConfigCallout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->lblConfigTitle) {
        // A click is a press and its release; a double click counts once more, and the
        // release that ends it is not a click of its own.
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                titlePressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                return true;
            case QEvent::MouseButtonRelease:
                // A press that is dragged off the title before its release is dropped, as with an
                // ordinary button.
                if (titlePressed_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                    form_->lblConfigTitle->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    // Cleared before the handler runs, since that can hide the callout or open a
                    // dialog and let further events in.
                    titlePressed_ = false;
                    lblConfigTitleClick();
                }
                titlePressed_ = false;
                return true;
            case QEvent::MouseButtonDblClick:
                titlePressed_ = false;
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) lblConfigTitleClick();
                return true;
            default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TConfigCallout::mousePressEvent(QMouseEvent* e) { e->accept(); }

}  // namespace vx::mainwindow
