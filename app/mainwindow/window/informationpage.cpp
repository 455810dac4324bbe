/*
 * Shows one HTML document at a time in a read-only text view under a title, with a back button
 * that is passed on to the host. The view starts hidden and disabled, LoadDocument fills and
 * reveals it, and ClearDocument returns it to that first state. Loading is synchronous and runs
 * between the host's Busy and Idle calls.
 */
#include "app/mainwindow/window/informationpage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

#include "app/mainwindow/core/infodocument.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"

namespace vx::mainwindow {

TInformationPage::TInformationPage(TInformationPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
    setObjectName("TabItemInformation");
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // selectors by object name keep each style from spreading to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#TabItemInformation { background: #F2F2F2; }");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    outer->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    back_ = new QToolButton(this);
    back_->setObjectName("LayoutBackToRegister");
    back_->setText("Back");
    back_->setArrowType(Qt::LeftArrow);
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setMinimumHeight(36);
    connect(back_, &QToolButton::clicked, this, [this] { LayoutBackToRegisterClick(); });
    title_ = new QLabel(this);
    title_->setObjectName("lblTabInformation");
    title_->setStyleSheet("color: #003366; font-size: 22px; font-weight: bold;");
    top->addWidget(back_);
    top->addWidget(title_, 1);
    outer->addLayout(top);
    box_ = new QFrame(this);
    box_->setObjectName("ScrollBoxPDFView");
    box_->setStyleSheet("#ScrollBoxPDFView { background: #FFFFFF; border: 1px solid #CCCCCC; }");
    auto* boxLayout = new QVBoxLayout(box_);
    // The one-pixel margin keeps the text view from covering the frame's border.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    view_ = new QTextBrowser(box_);
    view_->setObjectName("FPdfView");
    view_->setFrameShape(QFrame::NoFrame);
    // The documents are ours; a link in one never navigates the view away.
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    view_->document()->setDocumentMargin(18);
    boxLayout->addWidget(view_);
    outer->addWidget(box_, 1);
    ClearDocument();
}

bool TInformationPage::LoadDocument(const std::string& fileName, const std::string& title) {
    host_.Busy(kPreparingInformation);
    // The read below blocks the event loop, so pending events are handled now to let the overlay
    // appear. Other queued events can run here as well.
    QCoreApplication::processEvents();
    const std::string path = (std::filesystem::path(Folders().sSourcePath) / fileName).string();
    // The title changes even when the load then fails.
    title_->setText(QString::fromStdString(title));
    // Emptied whatever the outcome, so a failed document never shows the one before it.
    view_->clear();
    const TDocumentLines doc = ReadDocumentLines(path, true);
    if (doc.Loaded) {
        view_->setHtml(QString::fromStdString(JoinDocumentLines(doc.Lines)));
        // Undoes what ClearDocument did; without both calls a document loaded after it would stay
        // hidden and inactive.
        view_->setEnabled(true);
        view_->show();
        box_->show();
    } else {
        MessageDlg(doc.Warning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    }
    // Reached on success and failure alike, so each Busy call is matched.
    host_.Idle();
    return doc.Loaded;
}

// The title is left as it was. The constructor calls this last, since the view must already exist.
void TInformationPage::ClearDocument() {
    view_->clear();
    view_->setEnabled(false);
    view_->hide();
}

void TInformationPage::LayoutBackToRegisterClick() {
    if (host_.BackClicked) host_.BackClicked();
}

}  // namespace vx::mainwindow
