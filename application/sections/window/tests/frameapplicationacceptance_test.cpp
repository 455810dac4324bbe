// The acceptance section driven as an adviser would over the priced sample quote: the
// pages, the consents and their messages, signing on the pad, the upload, the QR code
// (read back with zbarimg), the signature download and the USSD request and its
// verification against the fake insurer, reopening a role player, and a picture of
// each page.
#include "application/sections/window/frameapplicationacceptance.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "app/controls/window/qtservices.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/core/acceptanceform.h"
#include "application/sections/core/signatureimage.h"
#include "application/sections/window/tests/sectionfixture.h"
#include "testsupport/testsupport.h"
#include "foundation/configreader.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"

namespace vx::sections {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;
using Type = TAcceptanceObjectType;
using Kind = TAcceptanceType;

// The sample life's identity number, set on the quote in SetUp. The canned service replies further
// down write the same digits out inside their JSON text, so a change here has to be made in those
// strings too.
constexpr const char* kAcceptID = "8205155009081";
constexpr const char* kAcceptCell = "0827654321";

// Fixture for the acceptance section: SetUp points the services at the fake insurer, completes the
// sample life and hosts the frame in a window; the helpers then lead the frame to the page a test
// is about. A test starts with Open, goes on with ToAcceptancePage and mostly TickShownConsents,
// and then clicks a method. What the frame did is read from its record, the acceptance store, the
// quote status and the lists the base fixture collects (messages shown, overlay calls, calls back
// to the hub). Several settings made here are global, so TearDown has to put them back.
class AcceptanceScreen : public testing::TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, not this one, so without
        // this check the lines below would run on a half-built quote.
        if (HasFatalFailure()) return;
        // The separator and the country are global state. country_ was built from CountryState()
        // when the fixture was constructed, so before this change.
        FormatSettings().ThousandSeparator = ' ';
        CountryState().CurrentCountry = 0;
        // Without the variable the folder stays as the base fixture left it.
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sHTMLPath = shipped;
        quote_.SetReferenceNo("202612170001");
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        // Set before the frame exists, so that work handed to the main thread finds a dispatcher
        // from the first call on.
        SetMainThreadDispatcher(&dispatcher_);
        SetSessionCredentials("adviser", "secret-pw");
        fake_.UseAsServices();
        // The setters that follow take no sequence number: they write to the life selected here,
        // so the selection has to come first.
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        quote_.SetLifeAssuredID(kAcceptID);
        quote_.SetLifeAssuredCellNumber(kAcceptCell);
        quote_.SetLifeAssuredEMail("jan.botha@example.org");
        quote_.SetLifeAssuredFirstName("Jan");
        quote_.SetLifeAssuredSurname("Botha");
        frame_ = new TframeApplicationAcceptance;
        // The lambda reads internet_ when the frame asks, not now. A test can therefore change the
        // flag later, and it counts from the next time the frame asks.
        frame_->InternetAvailable = [this] { return internet_; };
        Host(frame_, {1000, 760});
        frame_->InitializeFrame(Init());
    }
    void TearDown() override {
        // The window with the hosted frame goes first, while the dispatcher, the credentials and
        // the fake services it may still use are in place.
        window_.reset();
        // dispatcher_ is a member and dies with the fixture; the global pointer must not outlive
        // it.
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        // The QR mode belongs to the process, not to the frame. Two tests change it, and the test
        // of the setting expects to start from this default.
        acceptance::SetQRDataMode(acceptance::TQRDataMode::Utf8WithBOM);
        // One test writes a QRDATAMODE line into this file. It is removed before the reader is
        // initialized again, so that the next test does not begin with that line.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TSectionScreenTest::TearDown();
    }
    // The names in this store are a prefix, the role player's sequence number and a letter for the
    // type: for a life, "ACCEPTANCE_TYPE_" + Man + "L". The tests read and write the entries by
    // these names.
    TStringList& Store() { return *quote_.Store(TQuoteStore::FastTrackAcceptance); }
    // The role player shown as the hub shows it, then the way through the first two pages.
    void Open(const std::string& seq, Type type = Type::cLife) {
        // Only a life is selected in the quote; a premium payer is passed to the frame by number
        // and type alone. A failed ASSERT here ends Open, not the calling test.
        if (type == Type::cLife) ASSERT_TRUE(quote_.SelectLifeAssured(seq));
        frame_->PopulateAcceptanceFromDataEntity(seq, type);
        // ToAcceptancePage ticks this box with a click, which toggles. Were it still ticked from
        // an earlier Open in the same test, that click would clear it and Next would stay on the
        // first page.
        FindControl<QCheckBox>(frame_, "chkEAcceptance")->setChecked(false);
        frame_->SetAlterationsEnabled(true);
        // Set directly rather than through the Back buttons, whose clicks load the document again
        // or save the record.
        frame_->Pages()->setCurrentIndex(0);
    }
    // Needs the state Open leaves: the first page shown and its box unticked. The consents on the
    // last page are not touched, so a test can still try a method without them.
    void ToAcceptancePage() {
        Click(frame_, "chkEAcceptance");
        Click(frame_, "LayoutAcceptanceTandCNext");
        // The document is loaded behind an overlay and its page comes up later, so this step has
        // to wait. The step from the document to the last page is immediate and is checked at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabItemPDFView"; }, 5000)) << Page();
        Click(frame_, "LayoutAcceptancePDFViewNext");
        ASSERT_EQ(Page(), "TabItemESign");
    }
    std::string Page() { return frame_->Pages()->currentWidget()->objectName().toStdString(); }
    // Which consents are shown depends on the role player and on a marked replacement, hence the
    // visibility test. It has to be called with the acceptance page current, because a stacked
    // widget hides its other pages and nothing would count as shown. The clicks toggle, so a
    // second call would untick the boxes.
    void TickShownConsents() {
        for (const char* box : {"chkboxAcceptETA", "checkboxAccept", "chkRPARAccept", "chkROAAccept"})
            if (FindControl<QCheckBox>(frame_, box)->isVisibleTo(frame_)) Click(frame_, box);
        if (FindControl<QWidget>(frame_, "GridPanelBrandConsent")->isVisibleTo(frame_))
            Click(frame_, "RadioButtonBrandConsentYes");
    }
    // Waits for background work to end, judged by the last overlay call being "hide". A "hide"
    // left from earlier work satisfies it at once, so the overlay has to have been shown again, or
    // the list cleared, before it is called.
    void WaitSettled() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !overlay_.empty() && overlay_.back() == "hide";
            },
            10000));
        // Lets events queued by the finished work run before the test looks at the controls.
        QApplication::processEvents();
    }
    // The countdown, run through without waiting for its timer.
    void RunCountdown() {
        // Without a running countdown the calls below would prove nothing. The reply to the status
        // query has to be set with Status() beforehand, because the query goes out when the
        // countdown ends.
        ASSERT_TRUE(frame_->VerifyTimer()->isActive());
        // The real timer is stopped first, so that none of its own ticks mix with the thirty made
        // by hand; they take the counter from 30 down to 0.
        frame_->VerifyTimer()->stop();
        EXPECT_EQ(frame_->USSDVerifyCounter(), 30);
        for (int i = 0; i < 30; ++i) frame_->TimerVerifyUSSDTimer();
    }
    // The requests in the order the fake insurer received them, written as method and service key,
    // such as "GET ETA_SEARCH".
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const TRecordedRequest& r : fake_.Requests()) out.push_back(r.Method + " " + r.Key);
        return out;
    }
    // The file that zbarimg reads back; empty when zbarimg is not there.
    std::string DecodeQR(const QImage& image) {
        // A marker of its own, so that the caller can tell a missing program, for which it skips,
        // from a picture that could not be read, for which the result stays empty.
        if (std::system("command -v zbarimg > /dev/null 2>&1") != 0) return "<no zbarimg>";
        // A quiet zone as the white panel around the code gives it on screen.
        QImage framed(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
        // With 80 added to each side and the picture drawn at 40, the margin is 40 pixels all
        // round: a code of 200 by 200 becomes a picture of 280 by 280.
        framed.fill(Qt::white);
        // The painter is a temporary and ends with this statement, so the drawing is complete
        // before the picture is saved.
        QPainter(&framed).drawImage(40, 40, image);
        const std::string file = vx::testing::ScreenshotFolder() + "/acceptance_qr_decode.png";
        framed.save(QString::fromStdString(file));
        std::string out;
        // --raw gives the data without the symbol type that zbarimg otherwise prints before it, so
        // the result can be compared with the address directly. The quotes keep a folder name with
        // blanks in one piece.
        if (FILE* p = popen(("zbarimg --raw -q '" + file + "'").c_str(), "r")) {
            // The size of one read, not a limit: longer output is appended piece by piece. The
            // line end that zbarimg adds is taken off afterwards.
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Made in SetUp and handed to Host. It must not be used once TearDown has reset window_.
    TframeApplicationAcceptance* frame_ = nullptr;
    vx::testing::TFakeInsurer fake_;
    controls::TQtMainThreadDispatcher dispatcher_;
    vx::testing::TScopedState<TCountryState> country_{CountryState()};
    // What the frame is told when it asks for the internet. Set it before Open, which enables or
    // disables the options that need a connection.
    bool internet_ = true;
};

// Clicks the tablet option after each further consent and collects the message that refuses it.
// The marked replacement is what makes the fourth consent, the Replacement Advice Record, appear
// and be asked for.
TEST_F(AcceptanceScreen, ConsentMessagesComeInOrderAndNoMethodIsChosenMeanwhile) {
    quote_.Store(TQuoteStore::FullApplication)->SetValues(Man + "_cbSection4DReplacement", "1");
    Open(Man);
    ToAcceptancePage();
    std::vector<std::string> seen;
    auto tryMethod = [&] {
        Click(frame_, "rbSignOnTablet");
        // When no message has been shown yet, an empty text is collected instead of reading the
        // last entry of an empty list. A click that brings no new message collects the previous
        // text again; neighbouring texts in the wanted list differ, so the comparison still
        // notices.
        seen.push_back(scripted_->Shown.empty() ? "" : scripted_->Last().Text);
    };
    tryMethod();
    Click(frame_, "chkboxAcceptETA");
    // Whether the marketing question is asked depends on the role player, so the steps and the
    // wanted list further down branch on the same condition. Answering No is enough to go on: an
    // answer is required, not consent.
    if (frame_->HasBrandConsent()) {
        tryMethod();
        Click(frame_, "RadioButtonBrandConsentNo");
    }
    tryMethod();
    Click(frame_, "checkboxAccept");
    tryMethod();
    // A refused click must not leave the button checked or its panel open, or the screen would
    // show a method that the record does not have.
    EXPECT_FALSE(FindControl<QRadioButton>(frame_, "rbSignOnTablet")->isChecked());
    EXPECT_FALSE(FindControl<QWidget>(frame_, "RectanglePhysicalSignature")->isVisible());
    Click(frame_, "chkRPARAccept");
    // Counted before the click, because with all consents given the proof is that no message is
    // added.
    const std::size_t before = scripted_->Shown.size();
    Click(frame_, "rbSignOnTablet");
    EXPECT_EQ(scripted_->Shown.size(), before);
    EXPECT_TRUE(FindControl<QRadioButton>(frame_, "rbSignOnTablet")->isChecked());
    EXPECT_TRUE(FindControl<QWidget>(frame_, "RectanglePhysicalSignature")->isVisible());

    std::vector<std::string> want = {"Please indicate if you accept the terms and conditions of the ETA. "};
    if (frame_->HasBrandConsent())
        want.push_back("Consent to receive direct marketing of Corvane Branded products and services has not been "
                       "selected. Please make a selection.");
    want.push_back("Please indicate if you accept the terms and conditions.");
    want.push_back("Please indicate if you accept the Replacement Advice Record (RAR) terms and conditions.");
    EXPECT_EQ(seen, want);
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtInformation);
    // The dates are those of the ticks; the store has them once the record is saved.
    EXPECT_GT(frame_->Record()->ETADateAccept(), 0);
    EXPECT_EQ(Store().IndexOfName("ETA_DATE_" + Man + "L"), -1);
    vx::testing::TakePicture(*window_, "acceptance_esign_tablet");
}

// Walks forwards and back through the three pages. Back from the acceptance page loads the
// document again, and Back on the first page hands control to the hub and saves the record.
TEST_F(AcceptanceScreen, FirstPageNeedsTheAdvisersAcceptanceAndTheETADocumentFollows) {
    Open(Man);
    Click(frame_, "LayoutAcceptanceTandCNext");
    // The texts are compared exactly. This message ends in a blank, while the one for the checkbox
    // on the acceptance page has the same words without it.
    EXPECT_EQ(scripted_->Last().Text, "Please indicate if you accept the terms and conditions. ");
    EXPECT_EQ(Page(), "TabItemBrokerTandC");
    vx::testing::TakePicture(*window_, "acceptance_terms");
    Click(frame_, "chkEAcceptance");
    Click(frame_, "LayoutAcceptanceTandCNext");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabItemPDFView"; }, 5000));
    EXPECT_EQ(overlay_.front(), "show Loading PDF...");
    EXPECT_FALSE(FindControl<QTextBrowser>(frame_, "HtPanelTandC")->toPlainText().isEmpty());
    vx::testing::TakePicture(*window_, "acceptance_eta_document");
    Click(frame_, "LayoutAcceptancePDFViewNext");
    EXPECT_EQ(Page(), "TabItemESign");
    // The viewer is emptied when its page is left, which is why going back has to load the
    // document again and wait for it.
    EXPECT_TRUE(FindControl<QTextBrowser>(frame_, "HtPanelTandC")->toPlainText().isEmpty());
    // Back without a method shows the document again; back from the first page saves.
    Click(frame_, "LayoutESignPrevious");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabItemPDFView"; }, 5000));
    frame_->Pages()->setCurrentIndex(0);
    Click(frame_, "LayoutSection9TandCBack");
    EXPECT_EQ(backs_.size(), 1u);
    // "0" is the stored form of no method. The record is written on the way back even though
    // nothing was accepted.
    EXPECT_EQ(Store().Values("ACCEPTANCE_TYPE_" + Man + "L"), "0");
}

// Signs on the pad, stores the signature, then opens the same life twice more: once to leave the
// pad with Escape, which changes nothing, and once to press OK with nothing drawn, which withdraws
// the signature.
TEST_F(AcceptanceScreen, DrawingOnThePadSignsAndAnEmptyPadWithdraws) {
    Open(Man);
    ToAcceptancePage();
    TickShownConsents();
    Click(frame_, "rbSignOnTablet");
    Click(frame_, "lblClickHereToSign");
    ASSERT_TRUE(frame_->SignaturePopup()->isVisible());
    TSignaturePad* pad = frame_->SignaturePad();
    vx::testing::Drag(pad, {{30, 80}, {60, 40}, {90, 100}, {130, 50}, {170, 90}, {210, 60}});
    // The count belongs to exactly this path; change the points of the drag and the number has to
    // change too.
    EXPECT_EQ(pad->PointCount(), 7);
    vx::testing::TakePicture(*window_, "acceptance_signature_pad");
    Click(frame_, "RectangleSignatureOKClick");
    EXPECT_FALSE(frame_->SignaturePopup()->isVisible());
    auto* image = FindControl<TImageView>(frame_, "TMSFMXSignature");
    ASSERT_FALSE(image->Empty());
    // The drawing is scaled to the size of the control that shows it, not kept at the size of the
    // pad.
    EXPECT_EQ(image->Image().size(), image->size());
    // Ink where the stroke went, in the resampled picture.
    int dark = 0;
    // Ink is counted by opacity, not colour: a pixel counts when its alpha is above 128. The
    // threshold below is low on purpose of scale only, as a thin stroke covers little of the
    // picture.
    for (int y = 0; y < image->Image().height(); ++y)
        for (int x = 0; x < image->Image().width(); ++x) dark += qAlpha(image->Image().pixel(x, y)) > 128;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptSignature);
    // The life's status follows the acceptance: 4 once accepted, 3 while a USSD request is open,
    // and 2 when there is none or it was taken back.
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 4);
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutuserDetail")->isEnabled());
    EXPECT_EQ(FindControl<QPushButton>(frame_, "lblClickHereToSign")->text(), "");
    vx::testing::TakePicture(*window_, "acceptance_signed");

    Click(frame_, "LayoutESignHome");
    EXPECT_EQ(backs_.size(), 1u);
    const std::string k = Man + "L";
    EXPECT_EQ(Store().Values("ACCEPTANCE_TYPE_" + k), "1");
    // The date is stored as a number. The second argument is the value for text that cannot be
    // read, so a result above 0 shows that a date was really stored.
    EXPECT_GT(StrToFloatTolerant(Store().Values("LOCAL_SIG_DATE_" + k), 0), 0);
    const std::string png = DecodeBase64(Store().Values("LOCAL_SIG_" + k));
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison starts at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // Escape closes the pad and leaves the signature as it was.
    Open(Man);
    ToAcceptancePage();
    frame_->SetAlterationsEnabled(true);
    // The life is reopened as accepted and its details are locked. The test unlocks them by hand
    // to reach the pad again.
    FindControl<QWidget>(frame_, "LayoutuserDetail")->setEnabled(true);
    Click(frame_, "lblClickHereToSign");
    ASSERT_TRUE(frame_->SignaturePopup()->isVisible());
    QTest::keyClick(frame_->SignaturePad(), Qt::Key_Escape);
    EXPECT_FALSE(frame_->SignaturePopup()->isVisible());
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptSignature);

    // Reopened: an OK on an empty pad takes the signature back.
    Open(Man);
    ToAcceptancePage();
    FindControl<QWidget>(frame_, "PanelSignatureTemplate")->setEnabled(true);
    frame_->SetAlterationsEnabled(true);
    FindControl<QWidget>(frame_, "LayoutuserDetail")->setEnabled(true);
    Click(frame_, "lblClickHereToSign");
    // Nothing is drawn between the two clicks. A reopened pad therefore starts empty, although a
    // signature is stored, and OK counts what is on the pad now.
    Click(frame_, "RectangleSignatureOKClick");
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 2);
    // The pointer from the first part is still good, because Open fills the same frame again and
    // does not build a new one.
    EXPECT_TRUE(image->Empty());
    EXPECT_EQ(FindControl<QPushButton>(frame_, "lblClickHereToSign")->text(), "Click here to sign...");
}

// Writes a finished acceptance straight into the store, opens the life and checks that the method
// comes back with its button, its panel and its ticks. Restoring checks a button as a click would,
// so the test also makes sure that no consent message appears.
TEST_F(AcceptanceScreen, ReopeningAnAcceptedRolePlayerShowsWhatWasStoredWithoutMessages) {
    const std::string k = Man + "L";
    // In a folder of the test's own, as every test's files.
    const vx::testing::TTempDir uploads;
    const auto file = uploads.Path() / "signed_eta.pdf";
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file) << "%PDF-1.4"; }
    // The method is the number as stored; the last field is the kind the record should then
    // report.
    struct Case {
        const char* name;
        const char* method;
        const char* button;
        const char* panel;
        Kind shown;
    };
    // Methods 3 and 4 share a button and a panel. They differ in the kind reported and in the
    // lock: 3 is a request still waiting, 4 a confirmed acceptance.
    const Case cases[] = {
        {"tablet", "1", "rbSignOnTablet", "RectanglePhysicalSignature", Kind::acceptSignature},
        {"USSD requested", "3", "rbUSSD", "RectangleUSSD", Kind::acceptingUSSD},
        {"USSD confirmed", "4", "rbUSSD", "RectangleUSSD", Kind::acceptUSSD},
        {"upload", "5", "rbUploadorScan", "RectangleManualUpload", Kind::acceptManualUpload},
    };
    for (const Case& c : cases) {
        Store().Clear();
        Store().SetValues("ACCEPTANCE_TYPE_" + k, c.method);
        // The stored dates are numbers with a decimal comma. With a method set, this one brings
        // back the tick of the agreement and the next one that of the terms and conditions.
        Store().SetValues("ETA_DATE_" + k, "45000,5");
        Store().SetValues("TC_DATE_" + k, "45000,5");
        Store().SetValues("UPLOAD_PDF_" + k, file.string());
        const std::size_t before = scripted_->Shown.size();
        Open(Man);
        EXPECT_EQ(scripted_->Shown.size(), before) << c.name;
        EXPECT_TRUE(FindControl<QCheckBox>(frame_, "chkboxAcceptETA")->isChecked()) << c.name;
        EXPECT_TRUE(FindControl<QCheckBox>(frame_, "checkboxAccept")->isChecked()) << c.name;
        EXPECT_TRUE(FindControl<QRadioButton>(frame_, c.button)->isChecked()) << c.name;
        EXPECT_EQ(frame_->Record()->AcceptanceType(), c.shown) << c.name;
        // Open ends on the first page, and isVisible is false for anything on a page that is not
        // current, so the acceptance page is brought up before the panel is looked at.
        frame_->Pages()->setCurrentWidget(FindControl<QWidget>(frame_, "TabItemESign"));
        EXPECT_TRUE(FindControl<QWidget>(frame_, c.panel)->isVisible()) << c.name;
        // Accepted role players are shown locked; a requested USSD is not acceptance.
        EXPECT_EQ(FindControl<QWidget>(frame_, "PanelSignatureTemplate")->isEnabled(), std::string(c.method) == "3")
            << c.name;
    }
    // The upload was the last case of the loop and is still the one shown. The label has the file
    // name without its folder.
    EXPECT_EQ(FindControl<QLabel>(frame_, "lblPDFUploadPath")->text(), "signed_eta.pdf");

    // A replacement marked since asks a consent the record lacks: reopening still shows
    // the method, without a message.
    quote_.Store(TQuoteStore::FullApplication)->SetValues(Man + "_cbSection4DReplacement", "1");
    Store().SetValues("ACCEPTANCE_TYPE_" + k, "4");
    const std::size_t before = scripted_->Shown.size();
    Open(Man);
    // isHidden is used because the acceptance page is not current here: it tells whether the box
    // itself was hidden, where isVisible would be false either way.
    EXPECT_FALSE(FindControl<QCheckBox>(frame_, "chkRPARAccept")->isHidden());
    EXPECT_FALSE(FindControl<QCheckBox>(frame_, "chkRPARAccept")->isChecked());
    EXPECT_TRUE(FindControl<QRadioButton>(frame_, "rbUSSD")->isChecked());
    EXPECT_EQ(scripted_->Shown.size(), before);
    // The mark is taken off and the method set back to the upload, so that the part that follows
    // differs from the loop's last case in the missing file alone.
    quote_.Store(TQuoteStore::FullApplication)->SetValues(Man + "_cbSection4DReplacement", "");
    Store().SetValues("ACCEPTANCE_TYPE_" + k, "5");

    // The signed document deleted since: no method, nothing accepted.
    std::filesystem::remove(file);
    Open(Man);
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_EQ(FindControl<QLabel>(frame_, "lblPDFUploadPath")->text(), "");
    EXPECT_EQ(frame_->PercentageAcceptanceComplete(Man, Type::cLife), 0);
    EXPECT_EQ(messages_.Items().back(), "Roleplayer has not accepted quotation.");

    // Stored without a method: every consent shown unticked.
    Store().SetValues("ACCEPTANCE_TYPE_" + k, "0");
    // The consent dates written in the loop have not been cleared by the test, so the unticked box
    // comes from the method being 0, not from a missing date.
    Open(Man);
    EXPECT_FALSE(FindControl<QCheckBox>(frame_, "chkboxAcceptETA")->isChecked());
}

TEST_F(AcceptanceScreen, USSDAndQRNeedTheInternetAndUSSDAPersonalAccount) {
    struct Case {
        const char* name;
        bool internet;
        const char* holderType;
        bool ussd, qr;
    };
    // USSD needs both a connection and holder type "0"; the QR code needs the connection alone.
    // Offline, type "0" does not help.
    const Case cases[] = {
        {"online, natural person", true, "0", true, true}, {"online, type 1", true, "1", false, true},
        {"online, type 2", true, "2", false, true},        {"offline", false, "0", false, false},
    };
    TStringList& payer = *quote_.Store(TQuoteStore::PremiumPayerDetails);
    payer.SetValues("ID", "6001015009082");
    payer.SetValues("EMAIL", "payer@example.test");
    payer.SetValues("CONTACT_NUMBER", "0829990000");
    for (const Case& c : cases) {
        // Both values are set before Open, because filling the screen is what enables or disables
        // the two options.
        internet_ = c.internet;
        payer.SetValues("ACCOUNT_HOLDER_TYPE", c.holderType);
        Open("0", Type::cPremiumPayer);
        EXPECT_EQ(FindControl<QRadioButton>(frame_, "rbUSSD")->isEnabled(), c.ussd) << c.name;
        EXPECT_EQ(FindControl<QRadioButton>(frame_, "rbQRCode")->isEnabled(), c.qr) << c.name;
        EXPECT_EQ(FindControl<QLabel>(frame_, "lblEmail")->text(), "payer@example.test");
        EXPECT_EQ(FindControl<QLabel>(frame_, "lblCellNumber")->text(), "0829990000");
        // The payer is not asked the marketing question, whatever the connection or holder type in
        // these cases.
        EXPECT_FALSE(frame_->HasBrandConsent());
    }
    // A life never loses USSD to the payer's account type.
    internet_ = true;
    Open(Man);
    EXPECT_TRUE(FindControl<QRadioButton>(frame_, "rbUSSD")->isEnabled());
}

// By keyboard alone: each page opens with the keyboard on its first field, Tab goes down
// the fields and then the page's Back and Next (or Home), Enter is the page's Next.
TEST_F(AcceptanceScreen, EachPageTakesTheKeyboardDownItsFieldsAndEnterGoesOn) {
    // Puts the Replacement Advice Record consent on the screen; without it chkRPARAccept would be
    // missing from the six stops checked at the end.
    quote_.Store(TQuoteStore::FullApplication)->SetValues(Man + "_cbSection4DReplacement", "1");
    Open(Man);
    // The hub gives the opened section's first field the keyboard.
    controls::FocusAfterAction(controls::FirstKeyboardField(frame_), frame_);
    ASSERT_EQ(Focused(), "chkEAcceptance");
    // Three Tabs make a full round: Back, Next and the box again. The keyboard is then where it
    // began, so the backward walk below starts from the box.
    EXPECT_EQ(TabStops(3), (std::vector<std::string>{"LayoutSection9TandCBack", "LayoutAcceptanceTandCNext",
                                                     "chkEAcceptance"}));
    EXPECT_EQ(TabStops(1, true), (std::vector<std::string>{"LayoutAcceptanceTandCNext"}));
    // Enter before the tick asks for it and stays; Space ticks, Enter goes on.
    QTest::keyClick(FindControl<QWidget>(frame_, "chkEAcceptance"), Qt::Key_Return);
    ASSERT_FALSE(scripted_->Shown.empty());
    EXPECT_EQ(scripted_->Last().Text, "Please indicate if you accept the terms and conditions. ");
    EXPECT_EQ(Page(), "TabItemBrokerTandC");
    QWidget* box = FindControl<QWidget>(frame_, "chkEAcceptance");
    // The backward walk left the keyboard on Next, so it is put back on the box before Space and
    // Enter are pressed.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabItemPDFView"; }, 5000)) << Page();
    // The agreement's document has the keyboard, to read it on; Enter there is its Next.
    EXPECT_EQ(Focused(), "HtPanelTandC");
    // Two Tabs go round this page as well: from the document to its Next and back to the document.
    EXPECT_EQ(TabStops(2), (std::vector<std::string>{"LayoutAcceptancePDFViewNext", "HtPanelTandC"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Page(), "TabItemESign");
    EXPECT_EQ(Focused(), "chkboxAcceptETA");
    // The consents shown for this life, the options as one stop, the way to sign, then
    // Back and Home.
    EXPECT_EQ(TabStops(6), (std::vector<std::string>{"checkboxAccept", "chkRPARAccept", "rbSignOnTablet",
                                                     "LayoutESignPrevious", "LayoutESignHome", "chkboxAcceptETA"}));
    EXPECT_EQ(TabStops(3, true),
              (std::vector<std::string>{"LayoutESignHome", "LayoutESignPrevious", "rbSignOnTablet"}));
}

// The acceptance options are one stop of Tab; the arrows choose among those that can be
// chosen, as a click would.
TEST_F(AcceptanceScreen, TheArrowsChooseTheAcceptanceOption) {
    // The option and the panel that Right should reach when it is pressed on the tablet option.
    struct TCase {
        bool internet;
        const char* right;
        const char* panel;
    };
    // Offline, the QR code and USSD are disabled, so Right passes over both and lands on the
    // upload. Online, the QR code is the neighbour.
    for (const TCase& c : {TCase{true, "rbQRCode", "RectangleQRCode"},
                           TCase{false, "rbUploadorScan", "RectangleManualUpload"}}) {
        SCOPED_TRACE(c.internet ? "online" : "offline");
        internet_ = c.internet;
        // The pass before may have left an acceptance in the store; a cleared one makes the life
        // open without a method.
        Store().Clear();
        Open(Man);
        ToAcceptancePage();
        TickShownConsents();
        QWidget* tablet = FindControl<QWidget>(frame_, "rbSignOnTablet");
        tablet->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tablet, Qt::Key_Space);
        ASSERT_TRUE(FindControl<QWidget>(frame_, "RectanglePhysicalSignature")->isVisible());
        QTest::keyClick(tablet, Qt::Key_Right);
        EXPECT_EQ(Focused(), c.right);
        EXPECT_TRUE(FindControl<QRadioButton>(frame_, c.right)->isChecked());
        EXPECT_FALSE(FindControl<QRadioButton>(frame_, "rbSignOnTablet")->isChecked());
        EXPECT_TRUE(FindControl<QWidget>(frame_, c.panel)->isVisible());
        // Tab leaves the options from the one chosen; Shift+Tab comes back to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The object names of the four options all begin with "rb", so a name with another
        // beginning means that the keyboard has left the group.
        EXPECT_NE(Focused().substr(0, 2), "rb");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), c.right);
        // Left has to return to the tablet option in both passes, which offline means passing over
        // the disabled options in the other direction.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(Focused(), "rbSignOnTablet");
        EXPECT_TRUE(FindControl<QRadioButton>(frame_, "rbSignOnTablet")->isChecked());
    }
}

// Tab from the option chosen goes on into its panel, to the control that carries it out.
TEST_F(AcceptanceScreen, TabFromTheOptionChosenGoesIntoItsPanel) {
    struct TCase {
        const char* option;
        const char* first;
    };
    // Pairs each option with the control that the first Tab should reach in its panel.
    for (const TCase& c : {TCase{"rbSignOnTablet", "lblClickHereToSign"}, TCase{"rbQRCode", "bntDownloadSignature"},
                           TCase{"rbUSSD", "btnUSSDAcceptance"}, TCase{"rbUploadorScan", "btnBrowseForFile"}}) {
        SCOPED_TRACE(c.option);
        Store().Clear();
        Open(Man);
        ToAcceptancePage();
        TickShownConsents();
        Click(frame_, c.option);
        QWidget* option = FindControl<QWidget>(frame_, c.option);
        // The keyboard is put on the option itself, so that the single Tab is measured from there,
        // wherever the click left it.
        option->setFocus(Qt::TabFocusReason);
        QTest::keyClick(option, Qt::Key_Tab);
        EXPECT_EQ(Focused(), c.first);
    }
}

// The marketing question by keyboard: its two answers one stop after the consents, Space
// answers Yes, the arrow No, each as a click does.
TEST_F(AcceptanceScreen, TheMarketingAnswerByKeyboard) {
    // The sequence number is read from the current row of the applicants table, so the table is
    // moved to its first row before ApplicantSeqNo is asked.
    quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
    const std::string applicant = quote_.ApplicantSeqNo();
    // Filled while its alterations are still off, as the hub fills it.
    frame_->SetAlterationsEnabled(false);
    // Called directly instead of through Open, which does not switch alterations off before it
    // fills the frame.
    frame_->PopulateAcceptanceFromDataEntity(applicant, Type::cApplicant);
    frame_->SetAlterationsEnabled(true);
    frame_->Pages()->setCurrentIndex(0);
    // The whole test rests on the marketing question being shown for the applicant, so it stops
    // here if it is not.
    ASSERT_TRUE(frame_->HasBrandConsent());
    ToAcceptancePage();
    ASSERT_EQ(Focused(), "chkboxAcceptETA");
    // The third Tab has already gone past the question to the tablet option. The Shift+Tab that
    // follows comes back to Yes, which stands for the group while nothing is answered.
    EXPECT_EQ(TabStops(3), (std::vector<std::string>{"checkboxAccept", "RadioButtonBrandConsentYes", "rbSignOnTablet"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), "RadioButtonBrandConsentYes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(FindControl<QRadioButton>(frame_, "RadioButtonBrandConsentYes")->isChecked());
    EXPECT_GT(frame_->Record()->BrandConsentYesDate(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(Focused(), "RadioButtonBrandConsentNo");
    EXPECT_TRUE(FindControl<QRadioButton>(frame_, "RadioButtonBrandConsentNo")->isChecked());
    EXPECT_FALSE(FindControl<QRadioButton>(frame_, "RadioButtonBrandConsentYes")->isChecked());
    // The answers exclude each other in the record too: giving No clears the date of Yes, so one
    // date is above 0 at a time.
    EXPECT_EQ(frame_->Record()->BrandConsentYesDate(), 0);
    EXPECT_GT(frame_->Record()->BrandConsentNoDate(), 0);
    // The answer given is the group's stop from now on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), "RadioButtonBrandConsentNo");
}

// The signature given by keyboard alone: the name typed on the pad is drawn there as the
// signature and stored as a drawn one is, an image of the signature's size.
TEST_F(AcceptanceScreen, TheNameTypedOnThePadSignsAsADrawnSignatureDoes) {
    const std::string k = Man + "L";
    // Drawn with the mouse first, to compare the stored forms.
    Open(Man);
    ToAcceptancePage();
    TickShownConsents();
    Click(frame_, "rbSignOnTablet");
    Click(frame_, "lblClickHereToSign");
    vx::testing::Drag(frame_->SignaturePad(), {{30, 80}, {60, 40}, {90, 100}, {130, 50}});
    Click(frame_, "RectangleSignatureOKClick");
    Click(frame_, "LayoutESignHome");
    // The stored text is decoded into a picture, so that sizes and format are compared with the
    // typed signature rather than the encoded bytes.
    const QImage drawn = QImage::fromData(QByteArray::fromStdString(DecodeBase64(Store().Values("LOCAL_SIG_" + k))));
    ASSERT_FALSE(drawn.isNull());
    // Without this the life would reopen as signed by the drawing and there would be nothing left
    // to sign.
    Store().Clear();

    Open(Man);
    ToAcceptancePage();
    // Every consent ticked and the option chosen by Space, Tab between them.
    ASSERT_EQ(Focused(), "chkboxAcceptETA");
    // Space answers the consent that has the keyboard and Tab goes to the next, until the options
    // are reached. The guard ends the loop after ten rounds, so a broken Tab order fails at the
    // check below instead of running for ever.
    for (int guard = 0; guard < 10 && Focused() != "rbSignOnTablet"; ++guard) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(Focused(), "rbSignOnTablet");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Holds for the whole test, so neither way of signing may bring up a message. The text after
    // << is evaluated only when the check fails, so Last() is not called on an empty list.
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;
    ASSERT_TRUE(FindControl<QWidget>(frame_, "RectanglePhysicalSignature")->isVisible());
    // Tab to the link, Enter opens the pad with the keyboard on it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), "lblClickHereToSign");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(frame_->SignaturePopup()->isVisible());
    ASSERT_EQ(Focused(), "TMSFMXSignatureCapture1");
    // Tab goes round the pad and its buttons only.
    EXPECT_EQ(TabStops(3), (std::vector<std::string>{"RectangleSignatureClear", "RectangleSignatureOKClick",
                                                     "TMSFMXSignatureCapture1"}));
    // Types a wrong last letter, removes it and types the right one, so the name read back shows
    // that Backspace takes one character from the end: "Jan Bothx", "Jan Both", "Jan Botha".
    QTest::keyClicks(QApplication::focusWidget(), "Jan Bothx");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), "a");
    EXPECT_EQ(frame_->SignaturePad()->TypedName(), "Jan Botha");
    EXPECT_GT(frame_->SignaturePad()->PointCount(), 0);
    vx::testing::TakePicture(*window_, "acceptance_signature_typed");
    // Enter on the pad is OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(frame_->SignaturePopup()->isVisible());
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptSignature);
    EXPECT_GT(frame_->Record()->SignatureDate(), 0);
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 4);
    auto* image = FindControl<TImageView>(frame_, "TMSFMXSignature");
    // The same rule as for a drawn signature: the picture has the size of the control that shows
    // it.
    ASSERT_EQ(image->Image().size(), image->size());
    int dark = 0;
    for (int y = 0; y < image->Image().height(); ++y)
        for (int x = 0; x < image->Image().width(); ++x) dark += qAlpha(image->Image().pixel(x, y)) > 128;
    EXPECT_GT(dark, 100);
    vx::testing::TakePicture(*window_, "acceptance_signed_typed");
    // Signed, the keyboard waits on Home; Enter saves the signature and goes back.
    ASSERT_EQ(Focused(), "LayoutESignHome");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One call came from leaving the section with the drawn signature earlier in the test, the
    // second from this Enter.
    EXPECT_EQ(backs_.size(), 2u);
    EXPECT_EQ(Store().Values("ACCEPTANCE_TYPE_" + k), "1");
    const QImage typed = QImage::fromData(QByteArray::fromStdString(DecodeBase64(Store().Values("LOCAL_SIG_" + k))));
    ASSERT_FALSE(typed.isNull());
    EXPECT_EQ(typed.size(), drawn.size());
    EXPECT_EQ(typed.hasAlphaChannel(), drawn.hasAlphaChannel());
    // Size and transparency agree, but the pictures must not: equal ones would mean that the drawn
    // signature had been stored again.
    EXPECT_NE(typed, drawn);
    EXPECT_EQ(frame_->PercentageAcceptanceComplete(Man, Type::cLife), 100);
}

// The pad by keyboard: Clear starts again with the keyboard back on the pad, OK on an empty
// pad takes no signature and Escape leaves the record as it was, the keyboard each time
// back where signing starts.
TEST_F(AcceptanceScreen, ThePadsClearOKAndEscapeByKeyboard) {
    Open(Man);
    ToAcceptancePage();
    TickShownConsents();
    Click(frame_, "rbSignOnTablet");
    // The same link is used for all three openings of the pad, as the keyboard has to return to it
    // each time the pad closes.
    QWidget* link = FindControl<QWidget>(frame_, "lblClickHereToSign");
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    ASSERT_EQ(Focused(), "TMSFMXSignatureCapture1");
    QTest::keyClicks(frame_->SignaturePad(), "Jan");
    QTest::keyClick(frame_->SignaturePad(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), "RectangleSignatureClear");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(frame_->SignaturePad()->TypedName(), "");
    // Clearing has to remove both the typed name and the strokes drawn from it, as either one left
    // behind would put a signature back.
    EXPECT_EQ(frame_->SignaturePad()->PointCount(), 0);
    EXPECT_EQ(Focused(), "TMSFMXSignatureCapture1");
    vx::testing::TakePicture(*window_, "acceptance_signature_pad_empty");
    // Only blanks are no name.
    QTest::keyClicks(frame_->SignaturePad(), "   ");
    EXPECT_EQ(frame_->SignaturePad()->PointCount(), 0);
    QTest::keyClick(frame_->SignaturePad(), Qt::Key_Return);
    EXPECT_FALSE(frame_->SignaturePopup()->isVisible());
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_EQ(Focused(), "lblClickHereToSign");
    // Escape after typing: no signature, the pad closed.
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClicks(frame_->SignaturePad(), "Jan");
    QTest::keyClick(frame_->SignaturePad(), Qt::Key_Escape);
    EXPECT_FALSE(frame_->SignaturePopup()->isVisible());
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_TRUE(FindControl<TImageView>(frame_, "TMSFMXSignature")->Empty());
    EXPECT_EQ(Focused(), "lblClickHereToSign");
    // A name longer than the pad takes stops at its limit.
    QTest::keyClick(link, Qt::Key_Return);
    // Five characters more than the limit are typed; the extra five are dropped and the first
    // kMaxTypedName stay.
    QTest::keyClicks(frame_->SignaturePad(), QString(TSignaturePad::kMaxTypedName + 5, 'a'));
    EXPECT_EQ(frame_->SignaturePad()->TypedName().size(), TSignaturePad::kMaxTypedName);
}

TEST_F(AcceptanceScreen, UploadedDocumentIsTheAcceptance) {
    vx::testing::TScriptedFilePicker picker;
    // The chosen file lies outside the temporary folder and has blanks in its name, so the test
    // can tell it from the copy and shows that such names work.
    const std::string src = Folders().sTempPath + "/../signed by client.pdf";
    // The path above goes through the temporary folder and up again, so that folder has to exist
    // before the file can be written.
    std::filesystem::create_directories(Folders().sTempPath);
    { std::ofstream(src) << "%PDF-1.4 signed"; }
    picker.Answers.push_back(src);
    Open(Man);
    ToAcceptancePage();
    TickShownConsents();
    Click(frame_, "rbUploadorScan");
    // Takes out the pause around the copying, so that the test does not wait for it.
    FindControl<TframeBrowseForFile>(frame_, "frameBrowseForFile1")->CopyDelayMs = 0;
    QTest::mouseClick(FindControl<TframeBrowseForFile>(frame_, "frameBrowseForFile1")->btnBrowseForFile(),
                      Qt::LeftButton);
    // The upload becomes the method after the click has returned, so the record is watched until
    // it changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->Record()->AcceptanceType() == Kind::acceptManualUpload; }, 5000));
    EXPECT_EQ(FindControl<QLabel>(frame_, "lblPDFUploadPath")->text(), "signed by client.pdf");
    EXPECT_TRUE(std::filesystem::exists(frame_->Record()->UploadedPDFFilename()));
    EXPECT_NE(frame_->Record()->UploadedPDFFilename(), src);  // the copy, not the chosen file
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 4);
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutuserDetail")->isEnabled());
    vx::testing::TakePicture(*window_, "acceptance_upload");
    // The source was written outside the temporary folder, so the test removes it itself.
    std::filesystem::remove(src);
}

// Runs once for each way of encoding the address. Choosing the option makes a signing id; going
// back and on keeps it, and a refresh replaces it. The code is read back from the picture, so that
// what a phone would see is compared with the record.
TEST_F(AcceptanceScreen, QRCodeCarriesTheWebAddressWithAFreshSigningId) {
    fake_.Reply(TServiceAddress::ESignatureRESTURL, "GET", JsonReply(200, "{}"));
    for (auto mode : {acceptance::TQRDataMode::Utf8, acceptance::TQRDataMode::Utf8WithBOM}) {
        acceptance::SetQRDataMode(mode);
        Store().Clear();
        Open(Man);
        ToAcceptancePage();
        TickShownConsents();
        Click(frame_, "rbQRCode");
        const std::string web = frame_->Record()->RemoteSignatureWEBURL();
        // rfind with position 0 looks at the start of the text only, so this checks that the
        // address begins with the web service's address and the guid parameter.
        ASSERT_EQ(web.rfind(fake_.AddressOf(TServiceAddress::ESignatureWeb) + "?guid=", 0), 0u) << web;
        // Skips the five characters of "guid=" and takes the rest of the address as the id.
        const std::string id = web.substr(web.find("guid=") + 5);
        EXPECT_EQ(id.size(), 39u);
        // The address for fetching the signature carries the same id as the one in the code, which
        // ties a signature given on the web page to this record.
        EXPECT_EQ(frame_->Record()->RemoteSignatureRESTUploadURL(),
                  fake_.AddressOf(TServiceAddress::ESignatureRESTURL) + "?guid=" + id);
        // Back to the document and on again: the code shown keeps its address.
        Click(frame_, "LayoutESignPrevious");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabItemPDFView"; }, 5000));
        Click(frame_, "LayoutAcceptancePDFViewNext");
        EXPECT_EQ(frame_->Record()->RemoteSignatureWEBURL(), web);
        auto* qr = FindControl<TImageView>(frame_, "ImageQRCode");
        ASSERT_FALSE(qr->Empty());
        std::string decoded = DecodeQR(qr->Image());
        // The skip ends the test here, so the refresh and the log are checked only where zbarimg
        // is installed.
        if (decoded == "<no zbarimg>") GTEST_SKIP() << "zbarimg (Debian zbar-tools) is not installed: scripts/setup";
        // A reader may hand the byte-order mark on; the address follows it unchanged.
        if (decoded.rfind("\xEF\xBB\xBF", 0) == 0) decoded.erase(0, 3);
        EXPECT_EQ(decoded, web);
        // Refreshing makes a new id and forgets the record.
        Click(frame_, "bntRefreshQRCode");
        EXPECT_NE(frame_->Record()->RemoteSignatureWEBURL(), web);
        EXPECT_EQ(DecodeQR(qr->Image()).find(id), std::string::npos);
    }
    // The log keeps the addresses without the id.
    const std::string log = LogText();
    // Shows first that the address line is in the log at all; without that, the missing full
    // address checked next would prove nothing.
    EXPECT_NE(log.find("ESig Web URL: "), std::string::npos);
    EXPECT_EQ(log.find(frame_->Record()->RemoteSignatureWEBURL()), std::string::npos);
    vx::testing::TakePicture(*window_, "acceptance_qrcode");
}

TEST_F(AcceptanceScreen, QRDataModeIsASettingOfTheConfiguration) {
    EXPECT_EQ(acceptance::QRDataMode(), acceptance::TQRDataMode::Utf8WithBOM);
    std::string text;
    ReadFileBytes(LocalConfigFileName(), text);
    // A key belongs to the section header above it, so inserting before "[FAKE]" adds the line to
    // the end of the section that comes before.
    const std::size_t at = text.find("[FAKE]");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "QRDATAMODE=utf8\r\n");
    {
        // Opened as binary so that the line ends are written as they were read. The block closes
        // the file before the frame reads it again.
        std::ofstream out(LocalConfigFileName(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The mode is taken from the configuration when the frame is initialized, so a second call is
    // enough to pick up the new line.
    frame_->InitializeFrame(Init());
    EXPECT_EQ(acceptance::QRDataMode(), acceptance::TQRDataMode::Utf8);
}

// Four replies are downloaded in turn: one without data, one that is not base64, one that decodes
// to plain text, and a real picture. The first three each bring one error and leave the record
// without a method; the last one accepts.
TEST_F(AcceptanceScreen, DownloadedSignatureAcceptsAndAnUnreadableOneNeverDoes) {
    QImage sig(300, 120, QImage::Format_ARGB32);
    sig.fill(Qt::transparent);
    {
        // The painter has to end before the picture is saved, which is what the block is for.
        QPainter p(&sig);
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(20, 90, 280, 30);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sig.save(&buffer, "PNG");
    const std::string png = bytes.toStdString();
    // A stored remote signature from before must not count for a broken download.
    Store().SetValues("REMOTE_SIG_" + Man + "L", EncodeBase64(png));
    Open(Man);
    ToAcceptancePage();
    TickShownConsents();
    Click(frame_, "rbQRCode");

    struct Case {
        const char* name;
        TFakeReply reply;
        bool accepted;
        std::string message;
    };
    // The accepting reply comes last, because the checks after the loop read the state it leaves.
    const Case cases[] = {
        {"no data", JsonReply(200, "{}"), false, "An error occured while downloading the signature. "},
        {"unreadable", JsonReply(200, "{\"data\":\"!!not-base64!!\"}"), false,
         std::string("An error occured while downloading the signature. ") + acceptance::kUndecodableSignature},
        {"not an image", JsonReply(200, "{\"data\":\"" + EncodeBase64("plain text") + "\"}"), false,
         std::string("An error occured while downloading the signature. ") + acceptance::kUndecodableSignature},
        {"image", JsonReply(200, "{\"data\":\"" + EncodeBase64(png) + "\"}"), true, ""},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ESignatureRESTURL, "GET", c.reply);
        // An old "hide" would satisfy WaitSettled at once, and the first entry is checked to be
        // this download's own text.
        overlay_.clear();
        const std::size_t before = scripted_->Shown.size();
        Click(frame_, "bntDownloadSignature");
        WaitSettled();
        EXPECT_EQ(overlay_.front(), "show Downloading from server...") << c.name;
        EXPECT_EQ(frame_->Record()->AcceptanceType(), c.accepted ? Kind::acceptRemoteSignature : Kind::acceptNotSet)
            << c.name;
        if (!c.accepted) {
            ASSERT_EQ(scripted_->Shown.size(), before + 1) << c.name;
            EXPECT_EQ(scripted_->Last().Text, c.message);
            EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
            EXPECT_TRUE(FindControl<TImageView>(frame_, "TMSFMXSignatureQRCode")->Empty()) << c.name;
        }
    }
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 4);
    EXPECT_FALSE(FindControl<TImageView>(frame_, "TMSFMXSignatureQRCode")->Empty());
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutuserDetail")->isEnabled());
    // Basic authentication is the word Basic and the base64 of name and password joined by a
    // colon; both were set as session credentials in SetUp.
    EXPECT_EQ(fake_.LastRequest().Header("Authorization"), "Basic " + EncodeBase64("adviser:secret-pw"));
    // The record keeps a log of the exchange, but the signature picture in it is replaced by a
    // fixed text. The application's log must not contain the picture either.
    EXPECT_EQ(frame_->Record()->RemoteSignatureLog().find(EncodeBase64(png)), std::string::npos);
    EXPECT_NE(frame_->Record()->RemoteSignatureLog().find("*** Deleted for security reasons ***"), std::string::npos);
    EXPECT_EQ(LogText().find(EncodeBase64(png)), std::string::npos);
    vx::testing::TakePicture(*window_, "acceptance_qr_downloaded");
}

// Starts with the USSD option chosen and the fake insurer prepared for a full request: no
// agreement is found at first, one can be made, and the acceptance request is taken. A test calls
// Request, sets the insurer's answer with Status, runs the countdown and waits for the screen to
// settle.
class AcceptanceUSSD : public AcceptanceScreen {
protected:
    void SetUp() override {
        AcceptanceScreen::SetUp();
        if (HasFatalFailure()) return;
        // The handler is called long after SetUp has returned, so the counter is held by a shared
        // pointer copied into the lambda; a captured reference to a local would dangle.
        auto searches = std::make_shared<int>(0);
        // The first search answers 404, so the frame has to make the agreement; the second and
        // later ones return an active agreement for the sample life.
        fake_.Handle(TServiceAddress::ETASearchURL, "GET", [searches](const TRecordedRequest&) {
            return ++*searches == 1 ? JsonReply(404, R"({"message":"No ETA found"})")
                                    : JsonReply(200, R"([{"etaUniqueId":"u-1","status":"ACTIVE","firstNames":"Jan",
                                                  "surname":"Botha","idNumber":"8205155009081"}])");
        });
        fake_.Reply(TServiceAddress::ETAFarolux, "POST", JsonReply(200, "{}"));
        fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST", JsonReply(200, R"({"acceptanceGuid":"g-1"})"));
        Open(Man);
        ToAcceptancePage();
        TickShownConsents();
        Click(frame_, "rbUSSD");
        ASSERT_TRUE(FindControl<QWidget>(frame_, "RectangleUSSD")->isVisible());
    }
    // The countdown starts after the search, the making of the agreement and the request have all
    // gone through, so a running timer shows that the whole chain has ended.
    void Request() {
        Click(frame_, "btnUSSDAcceptance");
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->VerifyTimer()->isActive(); }, 10000));
    }
    // Sets the answer to the status query. It shares its service address with the acceptance
    // request and differs by the method, GET instead of POST, so the reply to the request stays as
    // it was.
    void Status(const char* status) {
        fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "GET",
                    JsonReply(200, std::string(R"([{"status":")") + status +
                                       R"(","acceptanceId":"A1","idNumber":"8205155009081"}])"));
    }
};

TEST_F(AcceptanceUSSD, NoEtaIsMadeThenTheUSSDRequestedAndAcceptDoneAfterTheCountdown) {
    Request();
    // The four calls follow from the replies in SetUp: the 404 leads to making the agreement, the
    // second search finds it, and then the acceptance is requested.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GET ETA_SEARCH", "POST ETA_FAROLUX", "GET ETA_SEARCH",
                                                 "POST ACCEPTANCE_URL"}));
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptingUSSD);
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 3);
    EXPECT_FALSE(frame_->Record()->ETALog().empty());
    // The countdown is still at its start: the overlay and the button both show 30, and the
    // options stay locked while the answer is awaited.
    EXPECT_EQ(overlay_.back(), "show Waiting for USSD acceptance...30");
    EXPECT_FALSE(FindControl<QWidget>(frame_, "GridPanelLayoutAcceptanceOptions")->isEnabled());
    EXPECT_EQ(FindControl<QPushButton>(frame_, "btnVerifyUSSD")->text(), "30");
    EXPECT_FALSE(FindControl<QPushButton>(frame_, "btnVerifyUSSD")->isEnabled());
    vx::testing::TakePicture(*window_, "acceptance_ussd_countdown");
    Status("ACCEPT");
    RunCountdown();
    WaitSettled();
    EXPECT_EQ(scripted_->Last().Text,
              "This quote has been accepted using USSD. You may proceed to submitting the accepted quotation.");
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptUSSD);
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 4);
    EXPECT_TRUE(FindControl<QLabel>(frame_, "lblUSSDAccepted")->isVisible());
    EXPECT_EQ(FindControl<QPushButton>(frame_, "btnVerifyUSSD")->text(), "Verify");
    // The last request is the status query, which names the quote by its reference number.
    EXPECT_EQ(fake_.LastRequest().Param("quoteReferenceNumber"), quote_.ReferenceNo());
    vx::testing::TakePicture(*window_, "acceptance_ussd_accepted");
}

TEST_F(AcceptanceUSSD, PendingSetsTheMethodBackAndVerifyThenAsksForARequest) {
    EXPECT_EQ(scripted_->Shown.size(), 0u);
    // Pressed before any request was made: the method is chosen on screen, but that alone is not a
    // request, so no countdown may start.
    Click(frame_, "btnVerifyUSSD");
    EXPECT_EQ(scripted_->Last().Text, "Please request a USSD first before using this functionality.");
    EXPECT_FALSE(frame_->VerifyTimer()->isActive());
    Request();
    Status("PENDING");
    RunCountdown();
    WaitSettled();
    EXPECT_EQ(scripted_->Last().Text, "The USSD has not been accepted. The current status is PENDING");
    // A pending answer is not kept as an open request. The method and the status go back to none,
    // so the adviser can ask again or choose another way.
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_EQ(quote_.GetLifeAssuredQuoteStatus(), 2);
    EXPECT_TRUE(FindControl<QWidget>(frame_, "LayoutuserDetail")->isEnabled());
    // Emptied so that the check at the end shows that Verify sends nothing when no request is
    // open.
    fake_.ClearRequests();
    Click(frame_, "btnVerifyUSSD");
    EXPECT_EQ(scripted_->Last().Text, "Please request a USSD first before using this functionality.");
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(AcceptanceUSSD, AnUnregisteredCellNumberGetsTheRicaText) {
    // Replaces the successful reply to the acceptance request from SetUp; the agreement is still
    // searched for and made as before.
    fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST",
                JsonReply(400, R"({"message":"The party with idnumber 8205155009081 can not be verified"})"));
    // Clicked directly rather than through Request, which waits for a countdown that does not
    // start when the insurer refuses.
    Click(frame_, "btnUSSDAcceptance");
    WaitSettled();
    // The insurer's own message is not passed on; the adviser gets a text with the life's cell and
    // identity numbers and the advice to use another option.
    EXPECT_EQ(scripted_->Last().Text,
              std::string("According to the system the cell phone number ") + kAcceptCell + " is not registered to the ID "
                  "number " + kAcceptID + " (RICA). Please use one of the other options for acceptance.");
    EXPECT_EQ(frame_->Record()->AcceptanceType(), Kind::acceptNotSet);
    EXPECT_TRUE(FindControl<QWidget>(frame_, "LayoutuserDetail")->isEnabled());
}

}  // namespace
}  // namespace vx::sections
