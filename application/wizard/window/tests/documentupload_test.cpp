// The document upload screen in the submission section, driven as an adviser drives
// it: files chosen through the picker and copied to the temporary folder, types
// picked, rows added and deleted, and the upload against the fake insurer on
// 127.0.0.1, with what the quote keeps of it; stored rows that are not the program's
// own copies within the limit left out with a note; copies gone once uploaded or when
// the quote is closed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "application/wizard/core/documentupload.h"
#include "application/wizard/window/tests/submissionfixture.h"
#include "platform/base64.h"

namespace vx::wizard::testing {
namespace {

namespace fs = std::filesystem;
using namespace documentupload;
using vx::testing::JsonReply;
using vx::testing::TextReply;

// Adds to the submission fixture what an upload needs: the fake insurer, session credentials and a
// policy number. Without the number the page keeps its document rows disabled, as the last test
// shows, so a test about that state has to clear it.
class DocumentUploadScreen : public TSubmissionTest {
protected:
    void SetUp() override {
        TSubmissionTest::SetUp();
        fake_.UseAsServices();
        SetSessionCredentials("anna", "secret");
        quote_.SetPolicyNumber("1234567");
    }
    // The documents page as the submit page's "Documents" button opens it.
    void OpenDocuments() {
        Sub().btnSubmitDocumentsClick();
        // Opening the page leaves delayed work behind; it is run here so that the page name is
        // checked after the switch.
        delays_.RunAll();
        ASSERT_EQ(PageShown(), "TabItemSubmissionZORU");
    }
    // When the page refuses to start a job, Uploading() is false straight away and the wait
    // returns at once, so the helper also serves the tests that expect nothing to be sent. The
    // final processEvents delivers what was still queued when the job ended.
    void Upload() {
        QTest::mouseClick(vx::testing::FindControl<QPushButton>(&Docs(), "btnUploadDocuments"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Docs().Uploading(); }, 20000));
        QApplication::processEvents();
    }
    // The accepted documents as the quote stores them, one UploadedKey entry for each, decoded
    // from a single value.
    std::vector<std::string> Uploaded() { return DecodeLines(App().Values(kUploadedKey)); }
    // A copy of the program's own in the temporary folder, as an earlier choice left it.
    std::string TempFile(const std::string& name, std::size_t bytes = 64) {
        // Writes straight into the temporary folder without the picker, so the screen learns of
        // such a file only if a stored key names it.
        fs::create_directories(Folders().sTempPath);
        const fs::path p = fs::path(Folders().sTempPath) / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        return p.string();
    }
    std::vector<std::string> TempFolderNames() {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code a missing folder gives an empty list instead of an exception.
        for (const auto& e : fs::directory_iterator(Folders().sTempPath, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    vx::testing::TFakeInsurer fake_;
};

TEST_F(DocumentUploadScreen, TheSecondOfTwoRowsRefusedMarksRowOneAndNamesFileTwo) {
    // The first post makes the counter 1 and is accepted; the second makes it 2 and is refused
    // with a 500.
    std::atomic<int> calls{0};
    fake_.Handle(TServiceAddress::DOCUploadURL, "POST", [&](const vx::testing::TRecordedRequest&) {
        return ++calls == 1 ? JsonReply(200, "{}") : TextReply(500, "down");
    });
    OpenDocuments();
    ASSERT_EQ(Docs().RowCount(), 1);
    const std::string first = ChooseFile(0, UserFile("fica.pdf"));
    PickType(0, "FICA document");
    QTest::mouseClick(vx::testing::FindControl<QPushButton>(&Docs(), "btnAddDocument"), Qt::LeftButton);
    const std::string second = ChooseFile(1, UserFile("id.pdf"));
    PickType(1, "Identity Document");
    // The rows hold the copies in the temporary folder, not the chosen files.
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(Folders().sTempPath));
    // Preset to 1 so that the 0 expected after the upload can only come from the upload itself.
    App().SetValues(kComSetKey, "1");
    Upload();

    const auto requests = fake_.RequestsTo(TServiceAddress::DOCUploadURL);
    ASSERT_EQ(requests.size(), 2u);
    const auto body = nlohmann::json::parse(requests[0].Body);
    // The name sent is built from the policy number and the type's code, not from the chosen file:
    // 1234567 and FICA give 1234567_FICA.pdf. The local name fica.pdf is not passed on.
    EXPECT_EQ(body["fileName"], "1234567_FICA.pdf");
    EXPECT_EQ(body["policyNumber"], "1234567");
    EXPECT_EQ(body["documentType"], "FICA");
    EXPECT_EQ(body["content"], EncodeBase64(std::string(64, 'x')));
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic " + EncodeBase64("anna:secret"));
    EXPECT_EQ(nlohmann::json::parse(requests[1].Body)["documentType"], "ID");

    EXPECT_TRUE(Docs().RowUploaded(0));
    EXPECT_EQ(Docs().Row(0).Browse->text(), "Uploaded");
    EXPECT_FALSE(Docs().Row(0).Browse->isEnabled());
    EXPECT_FALSE(Docs().Row(0).Remove->isEnabled());
    EXPECT_FALSE(Docs().Row(0).Type->isEnabled());
    EXPECT_FALSE(Docs().RowUploaded(1));
    EXPECT_TRUE(Docs().Row(1).Browse->isEnabled());
    EXPECT_TRUE(Docs().Row(1).Type->isEnabled());
    ASSERT_FALSE(scripted_->Shown.empty());
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    // For a 500 the message carries the status text and the path of the refused copy, but not the
    // body "down". The 404 in the next test does bring its body into the message.
    EXPECT_EQ(scripted_->Last().Text,
              "Any error occured while trying to upload the documents. Error uploaded document (Internal Server "
              "Error): " + second);
    // Acceptance is recorded row by row, so the refusal of the second document does not lose the
    // first.
    EXPECT_EQ(Uploaded(), std::vector<std::string>{UploadedKey(first)});
    // The sent copy goes; the refused one waits for the next try.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    // The document list keeps both rows, even the one whose copy has just been deleted. Together
    // with the uploaded list it lets the row come back as uploaded when the page is reopened.
    EXPECT_EQ(DecodeLines(App().Values(kDocsKey)), (std::vector<std::string>{"FICA=" + first, "ID=" + second}));
    EXPECT_EQ(App().Values(kComSetKey), "0");
    // One save for the whole job, not one for each row, and it happens although the job ended in a
    // refusal.
    EXPECT_EQ(DocSaves, 1);
    // The two copies and the job each raise the overlay once. The job changes its text for each
    // document without hiding in between, so there is a single hide at the end.
    EXPECT_EQ(Overlay, (std::vector<std::string>{"show Loading documents...", "hide", "show Copying file...", "hide",
                                                 "show Copying file...", "hide", "show Uploading documents...",
                                                 "show Uploading document...1", "show Uploading document...2", "hide"}));

    // The refused row can be sent again; the accepted one is not sent twice.
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(202, "{}"));
    fake_.ClearRequests();
    Upload();
    // The reply is now a 202, which counts as accepted just as the 200 did.
    ASSERT_EQ(fake_.RequestsTo(TServiceAddress::DOCUploadURL).size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(fake_.LastRequest().Body)["documentType"], "ID");
    EXPECT_EQ(scripted_->Last().Text, "The selected documents have been uploaded.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtInformation);
    EXPECT_FALSE(fs::exists(second));
    // A fully uploaded list sends nothing and says so again.
    fake_.ClearRequests();
    Upload();
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_EQ(scripted_->Last().Text, "The selected documents have been uploaded.");
    // Reopened, both rows come back as uploaded though their copies went.
    Docs().FrameFinalizeAfterShow();
    // Finalizing and initializing again rebuilds the rows from the quote's stored keys, so this
    // checks what was kept and not what the widgets still remember.
    Docs().FrameInitializeBeforeShow();
    ASSERT_EQ(Docs().RowCount(), 2);
    EXPECT_TRUE(Docs().RowUploaded(0));
    EXPECT_TRUE(Docs().RowUploaded(1));
    EXPECT_TRUE(Docs().lblDroppedDocuments()->isHidden());
}

// The job goes through the rows in order and ends at the first refusal: of three complete rows two
// are posted, the third is never tried, and the uploaded list has one entry.
TEST_F(DocumentUploadScreen, ARefusalStopsTheJobBeforeTheRowsAfterIt) {
    std::atomic<int> calls{0};
    fake_.Handle(TServiceAddress::DOCUploadURL, "POST", [&](const vx::testing::TRecordedRequest&) {
        return ++calls == 2 ? TextReply(404, "No policy 1234567") : JsonReply(200, "{}");
    });
    OpenDocuments();
    for (int i = 0; i < 3; ++i) {
        // The page opens with one empty row, so a row is added only from the second document on.
        if (i > 0) Docs().btnDocumentUploadAddClick();
        ChooseFile(i, UserFile("doc" + std::to_string(i) + ".pdf"));
        PickType(i, "Medical");
    }
    Upload();
    EXPECT_EQ(fake_.RequestsTo(TServiceAddress::DOCUploadURL).size(), 2u);
    EXPECT_TRUE(Docs().RowUploaded(0));
    EXPECT_FALSE(Docs().RowUploaded(1));
    EXPECT_FALSE(Docs().RowUploaded(2));
    EXPECT_EQ(Uploaded().size(), 1u);
    EXPECT_NE(scripted_->Last().Text.find("No policy 1234567"), std::string::npos) << scripted_->Last().Text;
}

TEST_F(DocumentUploadScreen, ARowWithoutATypeSendsNothing) {
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(200, "{}"));
    OpenDocuments();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) Docs().btnDocumentUploadAddClick();
        ChooseFile(i, UserFile("doc" + std::to_string(i) + ".pdf"));
        if (i < 2) PickType(i, "Medical");
    }
    // The row without a type keeps its missing-value glow.
    EXPECT_TRUE(Docs().Row(2).Type->currentIndex() < 0);
    // All rows are checked before the first is sent. Rows 1 and 2 are complete, yet nothing is
    // posted, stored or saved. The message counts from one, so index 2 is item 3.
    Upload();
    EXPECT_EQ(scripted_->Last().Text, "Please select a file type for item 3.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_EQ(App().Values(kDocsKey), "");
    EXPECT_EQ(DocSaves, 0);
}

TEST_F(DocumentUploadScreen, PickerRefusesEmptyAndTooBigFilesAndNamesCopiesFreely) {
    OpenDocuments();
    const std::string scan = UserFile("scan.pdf");
    // A taken name gets a number in front of its extension, starting at 0, so the same scan chosen
    // three times gives scan.pdf, scan(0).pdf and scan(1).pdf. The row points to the newest copy,
    // and the earlier ones stay in the folder.
    EXPECT_EQ(fs::path(ChooseFile(0, scan)).filename(), "scan.pdf");
    EXPECT_EQ(fs::path(ChooseFile(0, scan)).filename(), "scan(0).pdf");
    EXPECT_EQ(fs::path(ChooseFile(0, scan)).filename(), "scan(1).pdf");
    EXPECT_EQ(Docs().Row(0).FileName->text(), "scan(1).pdf");
    for (const char* kept : {"scan.pdf", "scan(0).pdf", "scan(1).pdf"})
        EXPECT_TRUE(fs::exists(fs::path(Folders().sTempPath) / kept)) << kept;

    // The limit is exclusive: a file of exactly kMaxUploadFileSize bytes is refused, one byte less
    // is taken. An empty file is refused as well.
    struct {
        const char* name;
        std::size_t bytes;
        bool taken;
    } sizes[] = {{"empty.pdf", 0, false},
                 {"limit.pdf", static_cast<std::size_t>(sections::kMaxUploadFileSize), false},
                 {"below.pdf", static_cast<std::size_t>(sections::kMaxUploadFileSize - 1), true}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        // Remembered so that a refused file must add exactly one dialog and an accepted one none.
        const std::size_t shown = scripted_->Shown.size();
        const std::string path = ChooseFile(0, UserFile(s.name, s.bytes));
        EXPECT_EQ(fs::path(path).filename() == s.name, s.taken);
        EXPECT_EQ(scripted_->Shown.size(), shown + (s.taken ? 0 : 1));
        if (!s.taken) {
            EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtWarning);
            EXPECT_FALSE(fs::exists(fs::path(Folders().sTempPath) / s.name));
            // The row's earlier file is cleared when Browse is pressed.
            EXPECT_EQ(Docs().RowPath(0), "");
        }
    }
    // Index 1 is the second dialog of the test, the one for limit.pdf; empty.pdf caused the first,
    // and the three scans before it caused none.
    EXPECT_EQ(scripted_->Texts()[1], "The file seems to be too big. The maximum file size supported is 12MB.");
    // A cancelled dialog changes nothing but the cleared row.
    const std::size_t shown = scripted_->Shown.size();
    QTest::mouseClick(Docs().Row(0).Browse, Qt::LeftButton);
    EXPECT_EQ(scripted_->Shown.size(), shown);
    EXPECT_FALSE(Docs().FilePicker()->Copying());
}

TEST_F(DocumentUploadScreen, AFailedCopyLeavesTheRowWithoutAFile) {
    OpenDocuments();
    const std::string file = UserFile("scan.pdf");
    // The temporary folder is a file: nothing can be copied into it.
    fs::remove_all(Folders().sTempPath);
    std::ofstream(Folders().sTempPath) << "in the way";
    ChooseFile(0, file);
    EXPECT_EQ(Docs().RowPath(0), "");
    EXPECT_EQ(Docs().Row(0).FileName->text(), "");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The size check after it requires some reason to follow the fixed sentence, without
    // tying the test to the system's wording.
    EXPECT_EQ(scripted_->Last().Text.rfind("An error occured while trying to copy the file. Please try again. ", 0), 0u) << scripted_->Last().Text;
    EXPECT_GT(scripted_->Last().Text.size(), std::string("An error occured while trying to copy the file. Please try again. ").size());
    // The overlay has to come down after a failed copy too, or the page would stay covered.
    EXPECT_EQ(Overlay.back(), "hide");
}

TEST_F(DocumentUploadScreen, SavedRowsComeBackAndVanishedFilesAreDropped) {
    const std::string a = TempFile("a.pdf"), b = TempFile("b.pdf"), gone = TempFile("gone.pdf");
    const std::vector<TDocumentType> types = SplitDocumentTypes();
    // Several entries of the type list can share the code TRUSTDOCS. The loop does not stop at a
    // match, so this ends as the last of them, and the restored row must not have picked that one.
    int secondTrust = -1;
    for (int i = 0; i < static_cast<int>(types.size()); ++i)
        if (types[i].Code == "TRUSTDOCS") secondTrust = i;
    App().SetValues(kDocsKey, EncodeLines({"TRUSTDOCS=" + a, "FICA=" + gone, "ID=" + b}));
    // The file of b still exists, so its row can come back as uploaded only because of this entry.
    App().SetValues(kUploadedKey, EncodeLines({UploadedKey(b)}));
    fs::remove(gone);
    OpenDocuments();
    // The row whose file is gone is dropped and the next one moves up, so b, third in the stored
    // list, becomes document 2.
    ASSERT_EQ(Docs().RowCount(), 2);
    EXPECT_EQ(Docs().Row(0).Type->currentText(), "Trust documents");
    EXPECT_NE(Docs().Row(0).Type->currentIndex(), secondTrust);
    EXPECT_EQ(Docs().RowPath(0), a);
    EXPECT_EQ(Docs().Row(0).FileName->text(), "a.pdf");
    EXPECT_FALSE(Docs().RowUploaded(0));
    EXPECT_TRUE(Docs().RowUploaded(1));
    EXPECT_EQ(Docs().Row(1).Browse->text(), "Uploaded");
    EXPECT_EQ(Docs().Row(1).DocNo->text(), "2");
    // Saving writes the list from the rows on the page, so the vanished file leaves the quote at
    // this point.
    Docs().SaveToDataEntityAtAnyTime();
    EXPECT_EQ(DecodeLines(App().Values(kDocsKey)), (std::vector<std::string>{"TRUSTDOCS=" + a, "ID=" + b}));
    // No row with a type and a file: the key goes.
    Docs().FrameFinalizeAfterShow();
    Docs().SaveToDataEntityAtAnyTime();
    // An index of -1 means that the name itself is gone, not that it has an empty value.
    EXPECT_EQ(App().IndexOfName(kDocsKey), -1);
}

TEST_F(DocumentUploadScreen, LegacyKeysBecomeRowsAndLeaveTheStore) {
    const std::string log = TempFile("log.pdf"), caf = TempFile("caf.pdf"), foreign = UserFile("trust.pdf");
    FastTrack().SetValues("ZORU_FILENAME2_0", log);
    FastTrack().SetValues("ZORU_FILENAME1_0", caf);
    // This path lies in the temporary folder but has no file behind it. Such a key is kept,
    // whereas the key below, whose file exists outside the folder, is removed and reported.
    FastTrack().SetValues("ZORU_FILENAME3_0", (fs::path(log).parent_path() / "missing.pdf").string());
    // Not a copy of the program's: left out with a word, and the key goes.
    FastTrack().SetValues("TURST_FILENAME_0", foreign);
    OpenDocuments();
    ASSERT_EQ(Docs().RowCount(), 2);
    EXPECT_EQ(FastTrack().IndexOfName("TURST_FILENAME_0"), -1);
    EXPECT_FALSE(Docs().lblDroppedDocuments()->isHidden());
    EXPECT_NE(Docs().lblDroppedDocuments()->text().toStdString().find(foreign), std::string::npos);
    // The advice form comes first although the interaction log was stored before it, so the rows
    // do not follow the order in which the keys were set.
    EXPECT_EQ(Docs().Row(0).Type->currentText(), "Combined Advice Form");
    EXPECT_EQ(Docs().Row(1).Type->currentText(), "ZORU interaction log");
    EXPECT_EQ(Docs().RowPath(1), log);
    EXPECT_EQ(FastTrack().IndexOfName("ZORU_FILENAME2_0"), -1);
    EXPECT_EQ(FastTrack().IndexOfName("ZORU_FILENAME1_0"), -1);
    // A key whose file is not there stays.
    EXPECT_NE(FastTrack().IndexOfName("ZORU_FILENAME3_0"), -1);
}

TEST_F(DocumentUploadScreen, ARestoredRowIsKeptOnlyAsTheProgramsOwnCopyWithinTheLimit) {
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(200, "{}"));
    // A quote file that names a file of the adviser's elsewhere and a copy past the
    // limit (sparse: its size without the bytes).
    const std::string own = TempFile("fica.pdf"), passwd = UserFile("passwd");
    const std::string big = TempFile("big.pdf");
    // Exactly at the limit, which is already too big, as it is for the picker.
    ASSERT_EQ(::truncate(big.c_str(), sections::kMaxUploadFileSize), 0);
    App().SetValues(kDocsKey, EncodeLines({"ID=" + passwd, "FICA=" + own, "MEDICAL=" + big}));
    OpenSection();
    OpenDocuments();
    ASSERT_EQ(Docs().RowCount(), 1);
    EXPECT_EQ(Docs().RowPath(0), own);
    QLabel* note = Docs().lblDroppedDocuments();
    EXPECT_FALSE(note->isHidden());
    // The foreign file is named with its full path, the oversized copy by its file name alone.
    EXPECT_EQ(note->text().toStdString(),
              "Some documents saved with this quote were left out:\n\"" + passwd +
                  "\" is not a copy that this program made of a file you chose.\n"
                  "\"big.pdf\" is too big: the maximum file size supported is 12MB.\n"
                  "If you still need them, add the file again with \"Add document\" and \"Browse\".");
    vx::testing::TakePicture(*hub_, "submission_documents_leftout", QSize(1100, 700));

    Upload();
    const auto requests = fake_.RequestsTo(TServiceAddress::DOCUploadURL);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(requests[0].Body)["documentType"], "FICA");
    // The upload stored the list again from the one remaining row. The two others are therefore no
    // longer named in the quote, and the next opening has nothing to report.
    EXPECT_EQ(DecodeLines(App().Values(kDocsKey)), std::vector<std::string>{"FICA=" + own});
    // The adviser's own file is never touched; the copy past the limit is not sent.
    EXPECT_TRUE(fs::exists(passwd));
    EXPECT_TRUE(fs::exists(big));
    // Reopened, nothing is left out any more.
    Docs().FrameFinalizeAfterShow();
    Docs().FrameInitializeBeforeShow();
    EXPECT_TRUE(Docs().lblDroppedDocuments()->isHidden());
}

TEST_F(DocumentUploadScreen, NamesAreBytesAndALongNameChosenTwiceIsShortened) {
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(200, "{}"));
    OpenDocuments();
    // "Résumé.pdf" in Latin-1: not UTF-8.
    const std::string latin = ChooseFile(0, UserFile("R\xE9sum\xE9.pdf", 100));
    EXPECT_EQ(fs::path(latin).filename().string(), "R\xE9sum\xE9.pdf");
    ASSERT_TRUE(fs::exists(latin));
    EXPECT_EQ(fs::file_size(latin), 100u);
    struct stat st {};
    ASSERT_EQ(::stat(latin.c_str(), &st), 0);
    // A copy may be read and written by its owner alone, whatever mode the chosen file had.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    PickType(0, "Medical");
    // 255 bytes with é letters, chosen twice: the second copy fits the folder.
    std::string longName = "a";
    while (longName.size() + 2 + 4 <= 255) longName += "\xC3\xA9";
    // The loop adds two bytes at a time and stops at 1 + 125 * 2 = 251, so the extension brings
    // the name to exactly 255 bytes, the usual limit for one file name. The "(0)" of a second copy
    // would make 258, which is why the name has to be shortened.
    longName += ".pdf";
    ASSERT_LE(longName.size(), 255u);
    Docs().btnDocumentUploadAddClick();
    const std::string long1 = ChooseFile(1, UserFile(longName));
    Docs().btnDocumentUploadAddClick();
    const std::string long2 = ChooseFile(2, UserFile(longName));
    EXPECT_NE(long1, long2);
    EXPECT_TRUE(fs::exists(long2)) << scripted_->Texts().size();
    // The shortening takes its bytes from the middle of the name: the number and the extension are
    // both still there.
    EXPECT_NE(long2.find("(0).pdf"), std::string::npos);
    PickType(1, "Medical");
    PickType(2, "Medical");
    Upload();
    const auto requests = fake_.RequestsTo(TServiceAddress::DOCUploadURL);
    // All three documents go out, so neither the name that is not UTF-8 nor the shortened one
    // stops the job.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(requests[0].Body)["content"], EncodeBase64(std::string(100, 'x')));
    EXPECT_EQ(scripted_->Last().Text, "The selected documents have been uploaded.");
}

TEST_F(DocumentUploadScreen, CopiesNotUploadedGoWhenTheQuoteIsClosed) {
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(200, "{}"));
    const std::string chosen = UserFile("scan.pdf");
    // Both files lie in the same folder, but only stored.pdf is named by this quote. The closing
    // has to go by the quote's own copies and must not empty the folder.
    const std::string stored = TempFile("stored.pdf"), other = TempFile("another quote.pdf");
    App().SetValues(kDocsKey, EncodeLines({"FICA=" + stored}));
    OpenDocuments();
    ASSERT_EQ(Docs().RowCount(), 1);
    Docs().btnDocumentUploadAddClick();
    // Chosen twice: the first copy is left behind by the second.
    const std::string first = ChooseFile(1, chosen);
    const std::string second = ChooseFile(1, chosen);
    Docs().btnDocumentUploadAddClick();
    const std::string removed = ChooseFile(2, chosen);
    scripted_->Answer(mrYes, kDeleteQuestion);
    QTest::mouseClick(Docs().Row(2).Remove, Qt::LeftButton);
    ASSERT_EQ(Docs().RowCount(), 2);
    PickType(1, "Medical");
    Docs().SaveToDataEntityAtAnyTime();
    // Choosing another file, deleting a row and saving all leave the copies on disk; they go when
    // the quote is closed. The closing must therefore also know the first copy and the one from
    // the deleted row, which no row points to any more.
    for (const std::string& p : {first, second, removed}) EXPECT_TRUE(fs::exists(p)) << p;
    struct stat st {};
    ASSERT_EQ(::stat(second.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    hub_->QuoteClosed();
    // What this quote chose goes; another quote's copy and the adviser's file stay.
    EXPECT_EQ(TempFolderNames(), std::vector<std::string>{"another quote.pdf"});
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(DocumentUploadScreen, ZoruQuestionMarksTheCommunicationButNotWhileFilling) {
    App().SetValues(kUsedZoruKey, "1");
    App().SetValues(kComSetKey, "1");
    // The stored tick makes the page check the box while it fills itself. That change must not
    // count as an answer by the adviser, so kComSetKey has to stay 1 until the real click below.
    App().SetValues("0_chkUseZORU", "1");
    OpenSection();
    OpenDocuments();
    EXPECT_TRUE(Docs().chkUseZORU()->isChecked());
    EXPECT_EQ(App().Values(kComSetKey), "1");
    // The click is aimed near the left edge, where the box is drawn. A check box reacts only on
    // its box and label, so a click in the middle of a wide one could miss.
    QTest::mouseClick(Docs().chkUseZORU(), Qt::LeftButton, {}, QPoint(8, Docs().chkUseZORU()->height() / 2));
    EXPECT_FALSE(Docs().chkUseZORU()->isChecked());
    EXPECT_EQ(App().Values(kComSetKey), "0");
    Docs().SaveToDataEntityAtAnyTime();
    // Clearing the tick is stored as an explicit 0; the key is not removed.
    EXPECT_EQ(App().Values(kUsedZoruKey), "0");
}

TEST_F(DocumentUploadScreen, DeletingTheMiddleRowRenumbersAfterTheQuestion) {
    OpenDocuments();
    Docs().btnDocumentUploadAddClick();
    Docs().btnDocumentUploadAddClick();
    ChooseFile(2, UserFile("third.pdf"));
    // No keeps the row.
    scripted_->Answer(mrNo, kDeleteQuestion);
    // No is the default button, so a row is not lost by a careless Enter. Until the question is
    // answered with Yes the count stays at 3.
    QTest::mouseClick(Docs().Row(1).Remove, Qt::LeftButton);
    EXPECT_EQ(Docs().RowCount(), 3);
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(scripted_->Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(scripted_->Last().Buttons.Contains(TMsgDlgBtn::mbYes));
    scripted_->Answer(mrYes, kDeleteQuestion);
    QTest::mouseClick(Docs().Row(1).Remove, Qt::LeftButton);
    ASSERT_EQ(Docs().RowCount(), 2);
    EXPECT_EQ(Docs().Row(0).DocNo->text(), "1");
    EXPECT_EQ(Docs().Row(1).DocNo->text(), "2");
    // The file moves up together with its row: third.pdf goes from index 2 to index 1 and is now
    // document 2.
    EXPECT_EQ(Docs().Row(1).FileName->text(), "third.pdf");
}

TEST_F(DocumentUploadScreen, WithoutAPolicyNumberTheDocumentsWaitForTheSubmission) {
    // Takes away the number that SetUp gave the quote, which puts it back in its state before a
    // submission.
    quote_.SetPolicyNumber("");
    OpenDocuments();
    EXPECT_FALSE(Sub().findChild<QWidget*>("LayoutDocuments")->isEnabled());
    EXPECT_FALSE(Sub().findChild<QWidget*>("lblSubmissionNeeded")->isHidden());
    quote_.SetPolicyNumber("1234567");
    // Setting the number does not reach the open page by itself in this test; the page is left and
    // opened again, and the opening decides anew whether the rows are enabled and the hint is
    // hidden.
    Click("LayoutSubmissionZORUBackToHome");
    EXPECT_EQ(PageShown(), "TabItemSubmitToEAPP");
    OpenDocuments();
    EXPECT_TRUE(Sub().findChild<QWidget*>("LayoutDocuments")->isEnabled());
    EXPECT_TRUE(Sub().findChild<QWidget*>("lblSubmissionNeeded")->isHidden());
}

}  // namespace
}  // namespace vx::wizard::testing
