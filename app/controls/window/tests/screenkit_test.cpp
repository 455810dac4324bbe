// The screen test kit itself: scripted dialogs, the scripted picker, control lookup and
// pictures.
#include "testsupport/screens/screentesting.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

#include "app/controls/core/filepicker.h"
#include "foundation/dialogservice.h"

namespace vx::testing {
namespace {

class ScreenKitTest : public ::testing::Test {
protected:
    ScreenKitTest() { ScreenApp(); }
};

TEST_F(ScreenKitTest, ScriptedDialogsRecordAndAnswerByText) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrNo, "delete");
    dialogs.Answer(mrYes);
    std::vector<int> answers;
    MessageDlg("Save the quote first?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbYes, 0, [&](int r) { answers.push_back(r); });
    MessageDlg("Are you sure you want to delete this client?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0, [&](int r) { answers.push_back(r); });
    // The first answer matching the text is taken: the catch-all went to the first box.
    EXPECT_EQ(answers, (std::vector<int>{mrYes, mrNo}));
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs.Shown[1].Default, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(dialogs.Shown[1].Buttons.Contains(TMsgDlgBtn::mbYes));
    EXPECT_EQ(dialogs.PendingAnswers(), 0);
    AppMessageDlg("The quote name cannot be blank. Please check that.", TMsgDlgType::mtWarning, 0,
                  [&](int r) { answers.push_back(r); });
    EXPECT_EQ(dialogs.Unscripted, (std::vector<std::string>{"The quote name cannot be blank. Please check that."}));
    EXPECT_EQ(answers.back(), mrNone);
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs.Texts().size(), 3u);
}

TEST_F(ScreenKitTest, ScriptedDialogsStandOnlyWhileTheyLive) {
    IDialogService* before = &DialogService();
    {
        TScriptedDialogs dialogs;
        EXPECT_EQ(&DialogService(), &dialogs);
    }
    EXPECT_EQ(&DialogService(), before);
}

TEST_F(ScreenKitTest, ScriptedPickerAnswersInTurnThenCancels) {
    TScriptedFilePicker picker;
    picker.Answers = {std::string("/tmp/scan.pdf"), std::nullopt};
    auto& p = controls::FilePicker();
    EXPECT_EQ(p.OpenFile("Choose the scanned application", "", "PDF files (*.pdf)"), "/tmp/scan.pdf");
    EXPECT_EQ(p.SaveFile("Save the report", "", "report.pdf", ""), std::nullopt);
    EXPECT_EQ(p.PickFolder("Choose a folder", ""), std::nullopt);
    EXPECT_EQ(picker.Asked, (std::vector<std::string>{"Choose the scanned application", "Save the report",
                                                      "Choose a folder"}));
}

TEST_F(ScreenKitTest, ControlsAreFoundByNameAndAMissingOneFailsWithTheNamesPresent) {
    QWidget screen;
    auto* edit = new QLineEdit(&screen);
    edit->setObjectName("edtSurname");
    auto* label = new QLabel(&screen);
    label->setObjectName("lblSurname");
    EXPECT_EQ(FindControl<QLineEdit>(&screen, "edtSurname"), edit);
    EXPECT_NONFATAL_FAILURE(FindControl<QLineEdit>(&screen, "lblSurname"), "named controls: edtSurname, lblSurname");
    EXPECT_NONFATAL_FAILURE(FindControl(&screen, "edtName"), "no control \"edtName\"");
    TypeInto(&screen, "edtSurname", "Mokoena");
    EXPECT_EQ(edit->text(), "Mokoena");
}

TEST_F(ScreenKitTest, APictureIsWrittenAndABlankOneFails) {
    QWidget screen;
    screen.setFixedSize(200, 80);
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(new QLabel("Lumora quote"));
    const std::string file = TakePicture(screen, "screenkit_sample", QSize(200, 80));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    QWidget blank;
    blank.setFixedSize(50, 50);
    blank.setStyleSheet("background: #FFFFFF;");
    blank.setAttribute(Qt::WA_StyledBackground);
    EXPECT_NONFATAL_FAILURE(TakePicture(blank, "screenkit_blank"), "is blank");
    EXPECT_NONFATAL_FAILURE(TakePicture(screen, "screenkit_sample", QSize(300, 80)), "screenkit_sample");
}

}  // namespace
}  // namespace vx::testing
