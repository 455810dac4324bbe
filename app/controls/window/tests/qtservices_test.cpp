// The Qt forms of the dialog and main-thread services, with real message boxes.
#include "app/controls/window/qtservices.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Runs the Qt dialog and main-thread services against real boxes on screen. A box call does not
// return until the box is answered, so a test that opens one sets up the answer first: a timer
// that fires inside the box's own event loop, finds the box and presses a button. Calls from a
// worker thread need the main thread to go on handling events, which it does in qWaitFor before
// the worker is joined.
class QtServicesTest : public ::testing::Test {
protected:
    QtServicesTest() { vx::testing::ScreenApp(); }
};

// Presses the button with that modal result in the next box shown, noting what the box
// showed and on which thread it lives.
struct TBoxPresser {
    // Must be built on the main thread and before the box is asked for, as the call that shows the
    // box blocks. It looks every 10 ms and does nothing until a message box is up. The value in
    // press has to belong to one of the box's buttons, or nothing closes the box and the call
    // keeps waiting.
    explicit TBoxPresser(int press) {
        QObject::connect(&poll, &QTimer::timeout, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            text = box->text();
            title = box->windowTitle();
            boxThread = box->thread();
            // The values are noted before the click, in the order buttons() gives them, as the
            // click closes the box.
            for (QAbstractButton* b : box->buttons()) results.push_back(b->property("vxModalResult").toInt());
            if (box->defaultButton()) defaultResult = box->defaultButton()->property("vxModalResult").toInt();
            for (QAbstractButton* b : box->buttons())
                if (b->property("vxModalResult").toInt() == press) b->click();
        });
        poll.start(10);
    }
    QTimer poll;
    QString text, title;
    QThread* boxThread = nullptr;
    std::vector<int> results;
    // Stays -1 when the box has no default button.
    int defaultResult = -1;
};

TEST_F(QtServicesTest, ABoxShowsTheButtonsAndDefaultAndAnswersThePressedOne) {
    TQtDialogService dialogs;
    TBoxPresser presser(mrYes);
    int answer = -1;
    dialogs.MessageDialog("Do you want to proceed with the login?", TMsgDlgType::mtConfirmation,
                          {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0, [&](int r) { answer = r; });
    EXPECT_EQ(answer, mrYes);
    EXPECT_EQ(presser.text, "Do you want to proceed with the login?");
    EXPECT_EQ(presser.title, "Confirm");
    EXPECT_EQ(presser.results, (std::vector<int>{mrYes, mrNo}));
    // Yes was pressed while No is the default, so mixing up the two would show.
    EXPECT_EQ(presser.defaultResult, mrNo);
}

// Answered, the box leaves the window it stood over with the keyboard: a field left by Tab
// then hears it was left, as a typed identity number must for its birth date.
TEST_F(QtServicesTest, AnAnsweredBoxGivesTheKeyboardBackToItsWindow) {
    TQtDialogService dialogs;
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    int finished = 0;
    QObject::connect(first, &QLineEdit::editingFinished, [&] { ++finished; });
    const struct {
        const char* what;
        std::function<void()> ask;
    } boxes[] = {
        {"message box",
         [&] {
             TBoxPresser presser(mrYes);
             dialogs.MessageDialog("Are you sure?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                   TMsgDlgBtn::mbNo, 0, [](int) {});
         }},
        {"message",
         [&] {
             TBoxPresser presser(mrOk);
             dialogs.ShowMessage("Saved.");
         }},
        {"task dialog",
         [&] {
             // TBoxPresser looks for a QMessageBox; the task dialog is found by its own class and
             // answered through Press.
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [] {
                 if (auto* box = dynamic_cast<TQtTaskDialog*>(QApplication::activeModalWidget()); box && box->isVisible())
                     box->Press(mrOk);
             });
             poll.start(10);
             TTaskDialogSpec spec;
             spec.Instruction = "Saved";
             spec.CommonButtons = {TMsgDlgBtn::mbOK};
             dialogs.TaskDialog(spec, [](int) {});
         }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.what);
        box.ask();
        // The window becomes active again through events that arrive after the box has closed, so
        // this waits for them, up to 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
        first->setFocus();
        first->setText("9001010123080");
        // Typed as a real key press, so the field counts as edited by the user and not just filled
        // by code.
        QTest::keyClicks(first, "0");
        // Taken after the box and the typing: earlier focus changes may have raised the count, and
        // the Tab alone must add exactly 1.
        const int before = finished;
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), second);
        EXPECT_EQ(finished, before + 1);
    }
}

TEST_F(QtServicesTest, LineBreaksOfEveryFormShowAsNewLines) {
    TQtDialogService dialogs;
    // A lone \r, a \r\n pair and a lone \n each become one \n, so the pair must not leave an empty
    // line.
    for (const char* msg : {"Endpoints:\r, a\r, b", "Endpoints:\r\n, a\n, b"}) {
        TBoxPresser presser(mrOk);
        dialogs.MessageDialog(msg, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, [](int) {});
        EXPECT_EQ(presser.text, "Endpoints:\n, a\n, b") << msg;
    }
}

TEST_F(QtServicesTest, ABoxAskedFromAWorkerIsShownOnTheMainThread) {
    TQtDialogService dialogs;
    TBoxPresser presser(mrOk);
    // Atomic because the main thread reads it while the answer may be set on another thread.
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        dialogs.MessageDialog("The quote has been saved.", TMsgDlgType::mtInformation, {}, TMsgDlgBtn::mbOK, 0,
                              [&](int r) { answer = r; });
    });
    // Joining at once would hang: the box needs the main thread's event loop, which runs inside
    // this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.load() != -1; }, 10000));
    worker.join();
    EXPECT_EQ(answer.load(), mrOk);
    EXPECT_EQ(presser.boxThread, QApplication::instance()->thread());
    EXPECT_EQ(presser.results, (std::vector<int>{mrOk})) << "no buttons asked: OK";
}

TEST_F(QtServicesTest, TheCoresDialogsGoThroughTheInstalledService) {
    // Building TQtServices puts the Qt services in place; MessageDlg is given no service and finds
    // the installed one.
    TQtServices services;
    TBoxPresser presser(mrNo);
    int answer = -1;
    MessageDlg("Remove this life?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [&](int r) { answer = r; });
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(presser.text, "Remove this life?");
}

TEST_F(QtServicesTest, StepsRunOnTheMainThreadWaitedForOrQueued) {
    TQtMainThreadDispatcher dispatcher;
    EXPECT_TRUE(dispatcher.IsMainThread());
    QThread* ranOn = nullptr;
    // Starts as true so that the check fails if the worker does not set it.
    bool workerSawMain = true;
    std::string error;
    std::thread worker([&] {
        workerSawMain = dispatcher.IsMainThread();
        dispatcher.RunAndWait([&] { ranOn = QThread::currentThread(); });
        try {
            // The step throws on the main thread, and RunAndWait has to carry the exception back
            // to the waiting worker for the catch to see it.
            dispatcher.RunAndWait([] { throw std::runtime_error("refused"); });
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !error.empty(); }, 10000));
    worker.join();
    EXPECT_FALSE(workerSawMain);
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
    EXPECT_EQ(error, "refused") << "raised again in the worker";
    // Queued: later, not inside Queue; a raising step goes no further.
    std::vector<int> order;
    dispatcher.Queue([] { throw std::runtime_error("dropped"); });
    dispatcher.Queue([&] { order.push_back(2); });
    // Runs before either queued step, as those wait for the event loop. Had Queue run its step at
    // once, the order would be 2, 1.
    order.push_back(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(QtServicesTest, TheServicesAreInstalledForTheirLifetime) {
    // The address is kept because the very same object must be back in place once the services are
    // gone, not just one of the same kind.
    IDialogService* before = &DialogService();
    {
        TQtServices services;
        EXPECT_NE(dynamic_cast<TQtDialogService*>(&DialogService()), nullptr);
        EXPECT_NE(dynamic_cast<TQtMainThreadDispatcher*>(&MainThreadDispatcher()), nullptr);
        EXPECT_NE(dynamic_cast<TQtFilePicker*>(&FilePicker()), nullptr);
    }
    EXPECT_EQ(&DialogService(), before);
    EXPECT_EQ(dynamic_cast<TQtFilePicker*>(&FilePicker()), nullptr);
}

}  // namespace
}  // namespace vx::controls
