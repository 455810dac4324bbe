/*
 * Asks the three waiver questions as Yes/No radio pairs and decides whether the answers let the
 * user go on. Question texts and group names come from kWaiverQuestions, and the radio buttons are
 * looked up by group name plus "Yes" or "No", so the form's object names must match that table.
 * FrameInitializeBeforeShow empties the answers before a showing, and ValidateRetrenchmentWaiver
 * later reads them back from the buttons, which are their only store.
 */
#include "quotebuilder/benefits/window/retrenchmentwaiverframe.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <string>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "foundation/dialogservice.h"

#include <ui_retrenchmentwaiverframe.h>

namespace vx::benefits {

using controls::TKRadioButton;

namespace {

// Matched to kWaiverQuestions by position: entry i receives the text of question i, so both must
// keep the same order and length.
const char* const kLabels[] = {"lblFamilyBusiness", "lblContractWorker", "lblEmployed"};

}  // namespace

TFrameRetrenchmentWaiver::TFrameRetrenchmentWaiver(QWidget* parent) : QFrame(parent) {
    form_ = std::make_unique<Ui::TFrameRetrenchmentWaiverForm>();
    form_->setupUi(this);
    for (std::size_t i = 0; i < kWaiverQuestions.size(); ++i)
        findChild<QLabel*>(kLabels[i])->setText(QString::fromUtf8(kWaiverQuestions[i].Text.data(),
                                                                  static_cast<int>(kWaiverQuestions[i].Text.size())));
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only
// forward-declares.
TFrameRetrenchmentWaiver::~TFrameRetrenchmentWaiver() = default;

QPushButton* TFrameRetrenchmentWaiver::btnRetrenchmentWaiverCancel() const { return form_->btnRetrenchmentWaiverCancel; }
QPushButton* TFrameRetrenchmentWaiver::btnRetrenchmentWaiverSaveAndBack() const {
    return form_->btnRetrenchmentWaiverSaveAndBack;
}
QToolButton* TFrameRetrenchmentWaiver::ImageRetrenchmentWaiverBack() const { return form_->ImageRetrenchmentWaiverBack; }

TWaiverAnswer TFrameRetrenchmentWaiver::Answer(int i) const {
    // An index outside the table, a negative one included, makes at() throw std::out_of_range.
    const std::string group = kWaiverQuestions.at(static_cast<std::size_t>(i)).Group;
    if (findChild<TKRadioButton*>(QString::fromStdString(group + "Yes"))->isChecked()) return TWaiverAnswer::Yes;
    if (findChild<TKRadioButton*>(QString::fromStdString(group + "No"))->isChecked()) return TWaiverAnswer::No;
    return TWaiverAnswer::None;
}

void TFrameRetrenchmentWaiver::SetAnswer(int i, TWaiverAnswer answer) {
    const std::string group = kWaiverQuestions.at(static_cast<std::size_t>(i)).Group;
    for (const auto& [suffix, value] : {std::pair{"Yes", TWaiverAnswer::Yes}, std::pair{"No", TWaiverAnswer::No}}) {
        auto* button = findChild<TKRadioButton*>(QString::fromStdString(group + suffix));
        // Radio buttons of a group only hand the check on; clearing it needs them apart.
        button->setAutoExclusive(false);
        // For No, the Yes button is unchecked and the No button checked; for None, neither value
        // matches and both end unchecked.
        button->setChecked(answer == value);
        button->setAutoExclusive(true);
    }
}

void TFrameRetrenchmentWaiver::FrameInitializeBeforeShow() {
    for (int i = 0; i < static_cast<int>(kWaiverQuestions.size()); ++i) SetAnswer(i, TWaiverAnswer::None);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        for (TKRadioButton* button : controls::OwnChildren<TKRadioButton>(group))
            controls::SetStyleLookup(button, "styleradiobuttoncorvane");
}

bool TFrameRetrenchmentWaiver::ValidateRetrenchmentWaiver() {
    // An empty refusal means the answers qualify; otherwise its text is shown as the error.
    const std::string_view refusal = RetrenchmentWaiverRefusal({Answer(0), Answer(1), Answer(2)});
    if (refusal.empty()) return true;
    MessageDlg(refusal, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    return false;
}

}  // namespace vx::benefits
