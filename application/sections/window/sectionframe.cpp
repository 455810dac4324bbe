/*
 * Builds a placeholder page in code and answers the completion calls as a section with no
 * questions. Its one action, the back button, runs the callback received at initialisation.
 */
#include "application/sections/window/sectionframe.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls/window/kcontrols.h"
#include "application/wizard/core/sectionvalues.h"

namespace vx::sections {

TStubSectionFrame::TStubSectionFrame(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    auto* back = new QPushButton("Back", this);
    back->setObjectName("LayoutBack");
    back->setCursor(Qt::PointingHandCursor);
    controls::SetStyleLookup(back, "CorvaneRedButton");
    back->setFixedWidth(120);
    // With this as the context object, Qt drops the connection when the frame is destroyed.
    connect(back, &QPushButton::clicked, this, [this] { Back(); });
    title_ = new QLabel(title, this);
    title_->setObjectName("lblTitle");
    controls::SetWidgetTag(title_, kHeaderTag);
    QFont f = title_->font();
    f.setPixelSize(20);
    f.setBold(true);
    title_->setFont(f);
    auto* note = new QLabel("This section is not available in this version yet.", this);
    note->setObjectName("lblNotAvailable");
    note->setWordWrap(true);
    layout->addWidget(back);
    layout->addWidget(title_);
    layout->addWidget(note);
    // Takes up the spare height, which keeps the rows together at the top.
    layout->addStretch(1);
}

// The copy holds the same pointers, so the message list must outlive the frame's use of it.
void TStubSectionFrame::InitializeFrame(const TSectionFrameInit& init) { init_ = init; }

float TStubSectionFrame::UpdatePercentages() {
    if (init_.ErrMsg) init_.ErrMsg->Clear();
    return completion::PagePercentage(0, 0);
}

float TStubSectionFrame::PercentageComplete(const std::string&, TRolePlayerKind) {
    return completion::PagePercentage(0, 0);
}

// Passes the frame itself as the sender. Before initialisation the callback is empty and a click
// does nothing.
void TStubSectionFrame::Back() {
    if (init_.BackToMainProcedure) init_.BackToMainProcedure(this);
}

}  // namespace vx::sections
