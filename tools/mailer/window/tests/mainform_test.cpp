// The window in this process, offscreen: the error box of a failed compose.
#include "tools/mailer/window/mainform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThreadPool>
#include <QTimer>

#include <fstream>

#include "testsupport/testsupport.h"
#include "tools/mailer/core/tests/fakemail.h"

namespace vx::mailer {
namespace {

// Qt allows one QApplication per process, so the tests share this one. It keeps references to argc
// and argv, which is why they are static too. The platform has to be set before the application is
// constructed.
QApplication& App() {
    static int argc = 1;
    static char name[] = "mailer_gui_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

TEST(MainFormTest, FailedComposeHidesTheWindowAndShowsTheErrorBox) {
    App();
    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools(tmp.Path());
    // Exit code 3 has no result of its own and becomes 2, the number expected in the box text.
    tools.SetExit("xdg-email", 3);
    const std::string ini = tmp.File("1.INI");
    std::ofstream(ini) << "[MAIL]\r\nTO=a@b.c\r\n";
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    TMailerSettings settings;
    settings.DraftFolder = tmp.Path().string();
    TMailSenders senders(log, settings);

    QString boxText;
    // Starts as true so that the check at the end also fails when no box ever appeared.
    bool windowVisibleWithBox = true;
    {
        // The inner block destroys the window before the checks: its destructor deletes the
        // description and writes the last log line.
        TfrmOutlookExchange window({ini}, log, senders, "3.0.0.3");
        EXPECT_EQ(window.windowTitle(), "Please wait...");
        EXPECT_EQ(window.size(), QSize(410, 147));
        QTimer poll;
        // The box runs its own event loop inside processEvents, so the loop below stands still
        // while it is open. Only a timer can look at the box and press OK.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                windowVisibleWithBox = window.isVisible();
                EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
                // Closing the box also releases the task's thread, which waits in
                // ShowErrorFromTask.
                box->accept();
            }
        });
        poll.start(10);
        window.show();
        QElapsedTimer t;
        t.start();
        // Visibility alone is not enough: the window is hidden for the box while the task is still
        // running. After 20 seconds the loop gives up rather than hang.
        while (window.isVisible() || window.TaskRunning()) {
            if (t.elapsed() > 20000) break;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The task uses the window, so its thread has to be finished before the block ends.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_FALSE(window.TaskRunning());
    }
    EXPECT_EQ(boxText, "An error occured while trying to open/use the default email software. #2 (General MAPI failure)");
    EXPECT_FALSE(windowVisibleWithBox);
    EXPECT_FALSE(std::filesystem::exists(ini));
    const std::string l = vx::testing::ReadAllBytes(log.TodaysFile());
    EXPECT_NE(l.find(" - SendMailUsingMAPI2 final result=#2 (General MAPI failure)\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - WM_EMAIL_DONE received...closing app.\r\n"), std::string::npos);
    EXPECT_NE(l.find(" - Application ended.\r\n"), std::string::npos);
}

TEST(MainFormTest, SuccessfulComposeShowsNoBox) {
    App();
    vx::testing::TTempDir tmp;
    testing::TFakeMailTools tools(tmp.Path());
    const std::string ini = tmp.File("1.INI");
    std::ofstream(ini) << "[MAIL]\r\nTO=a@b.c\r\n";
    TMailLog log(tmp.Path().string(), RegionalFormatSettings());
    TMailSenders senders(log, TMailerSettings{});
    bool boxSeen = false;
    {
        TfrmOutlookExchange window({ini}, log, senders, "3.0.0.3");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Takes any modal widget, not just a message box, and closes it so that an unexpected
            // one fails the test instead of blocking it.
            if (auto* box = QApplication::activeModalWidget()) {
                boxSeen = true;
                box->close();
            }
        });
        poll.start(10);
        window.show();
        QElapsedTimer t;
        t.start();
        while ((window.isVisible() || window.TaskRunning()) && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone();
    }
    EXPECT_FALSE(boxSeen);
    // The description is deleted after a successful compose just as after a failed one.
    EXPECT_FALSE(std::filesystem::exists(ini));
}

}  // namespace
}  // namespace vx::mailer
