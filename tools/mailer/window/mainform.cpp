/*
 * Shows the waiting panel and runs the mail task beside it. The first show event queues
 * StartMailTask, which asks the core whether there is work and, if so, sends on a pool thread so
 * that the panel keeps painting. The task returns to the main thread through queued calls: a
 * blocking one for the error box and a plain one when it is done. Its lambdas hold a bare this, so
 * the window must not be destroyed until the pool has finished.
 */
#include "tools/mailer/window/mainform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

namespace vx::mailer {

namespace {

// The busy animation: a turning arc.
class TBusyAnimation : public QWidget {
public:
    explicit TBusyAnimation(QWidget* parent) : QWidget(parent) {
        // Steps of 30 degrees every 80 ms make a full turn in 12 steps, just under a second.
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }
    void Start() { timer_.start(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 64, 128), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus makes the
        // arc turn clockwise. The inset of 4 keeps the thick pen inside the widget.
        p.drawArc(rect().adjusted(4, 4, -4, -4), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

}  // namespace

TfrmOutlookExchange::TfrmOutlookExchange(std::vector<std::string> params, TMailLog& log, TMailSenders& senders,
                                         std::string version)
    : QWidget(nullptr, Qt::FramelessWindowHint), core_(std::move(params), log, senders, std::move(version)) {
    setWindowTitle("Please wait...");
    setFixedSize(410, 147);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(QFont("Tahoma", 8));

    auto* logo = new QLabel(this);
    logo->setGeometry(1, 2, 225, 45);
    logo->setText("<span style='font-size:18pt; font-weight:bold; color:#e11b22'>Corvane</span>"
                  "<span style='font-size:18pt; color:#333333'> Vextor</span>");

    auto* header = new QLabel("Please wait...e-mail client is being initialized....", this);
    QFont bold = font();
    bold.setBold(true);
    header->setFont(bold);
    header->setStyleSheet("color: rgb(0, 64, 128); background: transparent;");
    header->move(73, 69);
    header->adjustSize();
    header->setMinimumWidth(258);

    // There may be no primary screen; the window then stays where the system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    core_.FormCreate();

    auto* busy = new TBusyAnimation(this);
    busy->setGeometry(360, 8, 32, 32);
    busy->Start();
}

TfrmOutlookExchange::~TfrmOutlookExchange() { core_.FormDestroy(); }

void TfrmOutlookExchange::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 64, 128));
    // The outline is drawn one pixel beyond the rectangle's width and height, so without the -1
    // the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmOutlookExchange::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can get more than one show event; the flag keeps the mail from being sent twice.
    if (startPosted_) return;
    startPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { StartMailTask(); }, Qt::QueuedConnection);
}

void TfrmOutlookExchange::closeEvent(QCloseEvent* event) {
    // The task may still want the main thread for its error box: no closing meanwhile.
    if (taskRunning_)
        event->ignore();
    else
        event->accept();
}

void TfrmOutlookExchange::StartMailTask() {
    // With nothing to send, taskRunning_ is still false, so closeEvent lets this close through.
    if (!core_.StartMailTask()) {
        close();
        return;
    }
    taskRunning_ = true;
    QThreadPool::globalInstance()->start([this] {
        core_.SendMailFromINI([this](const std::string& text) { ShowErrorFromTask(text); });
        QMetaObject::invokeMethod(this, [this] { OnMailDone(); }, Qt::QueuedConnection);
    });
}

// Must not be called on the main thread: a blocking queued call to one's own thread deadlocks.
void TfrmOutlookExchange::ShowErrorFromTask(const std::string& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            HideWindow();
            QMessageBox box(QMessageBox::Critical, "Error", QString::fromStdString(text), QMessageBox::Ok, this);
            box.exec();
        },
        Qt::BlockingQueuedConnection);
}

void TfrmOutlookExchange::OnMailDone() {
    // Cleared before close(), since closeEvent would otherwise refuse it and the window would
    // stay.
    taskRunning_ = false;
    core_.OnMailDone();
    close();
}

void TfrmOutlookExchange::HideWindow() { hide(); }

}  // namespace vx::mailer
