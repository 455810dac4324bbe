#pragma once
// The configuration label of the home page: which configuration is in force, shown off
// production as the environment labels allow, with a once-only notice when they are
// suppressed. Its clicks are the hidden way to the list of service endpoints.
#include <QLabel>

#include <string>

#include "app/mainwindow/core/configrules.h"

namespace vx::mainwindow {

class TConfigurationLabel : public QLabel {
public:
    explicit TConfigurationLabel(QWidget* parent = nullptr);

    // Text and visibility from the configuration in force; the non-production notice,
    // when due, is shown once in the label's life, 300 ms later, as a warning.
    void SetConfigurationSectionText(const std::string& registeredAdviserName);
    // Every click and double click: from the fifteenth within 5 s on, the endpoints of
    // the section in use are shown (addresses only).
    void lblConfigurationSectionClick();
    void lblConfigurationSectionDblClick();

    int ConfigSectionClickCount() const { return ConfigSection_.Clicks(); }
    TDateTime ConfigSectionTimeStart() const { return ConfigSection_.TimeStart(); }
    bool NoticeShown() const { return noticeShown_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TClickBurst ConfigSection_;
    bool noticeShown_ = false;
    bool pressed_ = false;
};

}  // namespace vx::mainwindow
