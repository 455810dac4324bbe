/*
 * Writes the text for the configuration in force on a label and turns mouse events on it into
 * counted clicks. Text, visibility and notice all come from one computed value, so they match each
 * other. Plain and double clicks feed the same counter, which decides when the endpoint list is
 * shown.
 */
#include "app/mainwindow/window/configlabel.h"

#include <QMouseEvent>

#include "app/controls/window/delayedexecution.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"

namespace vx::mainwindow {

TConfigurationLabel::TConfigurationLabel(QWidget* parent) : QLabel(parent) {
    setObjectName("lblConfigurationSection");
    hide();
}

void TConfigurationLabel::SetConfigurationSectionText(const std::string& registeredAdviserName) {
    const TConfigLabel label = CurrentConfigurationLabel(registeredAdviserName);
    setText(QString::fromStdString(label.Text));
    setVisible(label.Visible);
    // The flag is set when the notice is scheduled, not when it appears, so a second call within
    // the 300 ms does not queue another.
    if (!label.NoticeDue || noticeShown_) return;
    noticeShown_ = true;
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([text = label.NoticeText] {
            MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        }),
        300);
}

void TConfigurationLabel::lblConfigurationSectionClick() {
    // Each click must pass through Count(), as the burst is measured from the times given to it.
    if (EndpointListReached(ConfigSection_.Count(ClockNow())))
        MessageDlg(CurrentEndpointListText(), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void TConfigurationLabel::lblConfigurationSectionDblClick() { lblConfigurationSectionClick(); }

// A click is a press and its release; a double click counts once more, and the release
// that ends it is not a click of its own.
void TConfigurationLabel::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TConfigurationLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Reset before the click is handled, because the handler may open a dialog and mouse events
    // can arrive meanwhile.
    pressed_ = false;
    e->accept();
    if (click) lblConfigurationSectionClick();
}

void TConfigurationLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    pressed_ = false;
    e->accept();
    if (e->button() == Qt::LeftButton) lblConfigurationSectionDblClick();
}

}  // namespace vx::mainwindow
