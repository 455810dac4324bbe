// Section 4's page 4E and the fast-track health assessment on the hub's own pages, for
// the sample quote's main life, as an adviser meets them; and the program's frames
// loading a life the hub chooses.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QVBoxLayout>

#include "application/sections/window/frameapplicationacceptance.h"
#include "application/sections/window/framebookatele.h"
#include "application/sections/window/framefasttrack.h"
#include "application/sections/window/framesection4.h"
#include "application/wizard/window/frameapplicationdocuments.h"
#include "application/wizard/window/tests/hubfixture.h"
#include "foundation/mainthread.h"
#include "app/controls/window/qtservices.h"
#include "testsupport/testsupport.h"
#include <QTest>
#include <filesystem>
#include <fstream>
#include "platform/textfmt.h"

namespace vx::wizard::testing {
namespace {

// Tests here first call UseProgramFrames, which swaps the fixture's hub for a new one on the same
// quote with the older life selected. They then either bring a page up directly with ShowPage or
// go through the hub's circles as a user would.
class SectionPictures : public THubTest {
protected:
    // The hub with the program's own frames.
    void UseProgramFrames() {
        // Destroys the old hub before the new one is built; assignment alone would construct the
        // second while the first still existed.
        hub_.reset();
        hub_ = std::make_unique<TFrameFullApplication>();
        hub_->resize(1100, 700);
        hub_->SetQuoteService(service_.get());
        hub_->SetVextaDataEnity(&quote_);
        // Reports every save as successful without writing anything, so a step that saves the
        // quote first is not held up.
        hub_->SetQuoteSaver([](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) { return true; });
        hub_->FrameInitializeBeforeShow();
        // ASSERT_TRUE leaves only this helper, not the calling test, and it needs a function that
        // returns void.
        ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    }
    void ShowPage(const char* page) {
        QWidget* p = hub_->Page(page);
        hub_->TabControlApplicationMain()->setCurrentWidget(p);
        // The tab is switched directly rather than through a circle, so the header is set here,
        // from whichever life is selected in the quote at that moment.
        hub_->UpdateDisplayHeaderWithName(p, quote_.LifeAssuredDescription());
    }
};

TEST_F(SectionPictures, PictureOfSection4Page4E) {
    UseProgramFrames();
    auto* frame = dynamic_cast<sections::TframeSection4*>(hub_->Frame(Kind::Section4));
    ASSERT_NE(frame, nullptr);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    quote_.SetLifeAssuredHeight(1.78);
    quote_.SetLifeAssuredWeight(84);
    // Answers are keyed by the life's sequence number, an underscore and the control's name. They
    // go into the store before PopulateSection4FromDataEntity, which loads them into the controls.
    App().SetValues(Older + "_cbSection4ESmoking", "1");
    App().SetValues(Older + "_cbSection4EAlcohol", "1");
    App().SetValues(Older + "_cbSection4EAlcoholAdvise", "0");
    App().SetValues(Older + "_cbSection4EWeightChange", "0");
    App().SetValues(Older + "_cbSection4EMajorIllness", "1");
    App().SetValues(Older + "_chkSection4EDisorderHeart", "TRUE");
    App().SetValues(Older + "_txtSection4EDisorderHeartCount", "1");
    frame->PopulateSection4FromDataEntity(Older);
    // Two levels of tabs are set: the section's own tab to page 4E here, then the hub's tab to
    // section 4 in ShowPage.
    frame->TabControlSection4SubQuestions()->setCurrentWidget(frame->Page(section4form::TPage::P4E));
    ShowPage("TabItemSection4SubQuestions");
    // 84 / (1.78 x 1.78) = 84 / 3.1684 = 26.512, shown with two decimals and a decimal comma.
    EXPECT_EQ(vx::testing::FindControl<QLabel>(frame, "lblSection4EBMI")->text(), "BMI: 26,51");
    EXPECT_TRUE(vx::testing::FindControl<QWidget>(frame, "LayoutSection4EWeightKG")->isHidden());
    vx::testing::TakePicture(*hub_, "section4_page4e", QSize(1100, 700));
}

// The hub loads the life it opens a section for through the section-frame interface:
// section 4 then shows that life's stored answers, not the first life's.
TEST_F(SectionPictures, SectionFourLoadsTheLifeTheHubChooses) {
    UseProgramFrames();
    sections::ISectionFrame* frame = hub_->Frame(Kind::Section4);
    ASSERT_NE(frame, nullptr);
    // The two lives get opposite answers, so loading the wrong one shows up in the combo box.
    App().SetValues(Older + "_cbSection4EAlcohol", "1");
    App().SetValues(Man + "_cbSection4EAlcohol", "0");
    auto* alcohol = vx::testing::FindControl<QComboBox>(frame->Widget(), "cbSection4EAlcohol");
    ASSERT_NE(alcohol, nullptr);
    // Coming back to the first life shows that a load replaces what the previous life left in the
    // control: the index must go 0, 1, 0.
    for (const std::string& seq : {Man, Older, Man}) {
        ASSERT_TRUE(quote_.SelectLifeAssured(seq));
        frame->PopulateFromDataEntity(seq, sections::TRolePlayerKind::cLife);
        EXPECT_EQ(alcohol->currentIndex(), seq == Man ? 0 : 1) << seq;
    }
}

TEST_F(SectionPictures, PictureOfTheFastTrackHealthAssessment) {
    UseProgramFrames();
    auto* frame = dynamic_cast<sections::TframeFastTrack*>(hub_->Frame(Kind::FastTrack));
    ASSERT_NE(frame, nullptr);
    quote_.SetLifeAssuredUsedTobacco("No");
    quote_.SetLifeAssuredHeight(1.78);
    quote_.SetLifeAssuredWeight(84);
    TStringList& medical = *quote_.Store(TQuoteStore::FastTrackMedicalQuestions);
    // Each entry is a name=value line, the name being the question code, an underscore and the
    // life's sequence number, as in CHOL_ followed by the number and =A.
    for (const char* key : {"CHOL", "HART", "BLOD", "NERV", "CANC", "ACCI", "HAR2", "DRUG"})
        medical.Add(std::string(key) + "_" + Older + "=A");
    // The frame is initialised before the medical answers are loaded into it, and both come after
    // the store has been filled.
    frame->ShortInitializeFrame();
    frame->PopulateMedicalFromDataEntity();
    frame->TabControlFastTrack()->setCurrentIndex(2);
    ShowPage("TabItemFastTrackFirstTime");
    EXPECT_TRUE(frame->ShowsHealthAssessment());
    EXPECT_TRUE(vx::testing::FindControl<QWidget>(frame, "LayoutSkipfastTrack")->isHidden());
    // The same height and weight as in the page 4E test, so the same result: 84 / 3.1684 = 26.51.
    EXPECT_EQ(frame->BMITotal()->text(), "BMI: 26,51");
    vx::testing::TakePicture(*hub_, "fasttrack_health", QSize(1100, 700));
}

// The acceptance and tele-interview circles open the sections' own frames, not the
// placeholder of a section still to come.
TEST_F(SectionPictures, TheAcceptanceAndTeleCirclesOpenTheSectionsOwnFrames) {
    UseProgramFrames();
    hub_->show();
    // A null frame would pass this check too, since casting null gives null; the casts to the
    // concrete frame types further down establish that the frames exist.
    for (Kind k : {Kind::Acceptance, Kind::BookATele})
        EXPECT_EQ(dynamic_cast<sections::TStubSectionFrame*>(hub_->Frame(k)), nullptr) << SectionFrameName(k);
    // Finds the row by the sequence number in its tag, skips hidden rows and calls the hub's click
    // handler directly. A missing row is recorded as a failure, but the test runs on.
    auto chooseRow = [this](const std::string& seq) {
        QListWidget* list = hub_->ListBoxQuoteUsers();
        for (int i = 0; i < list->count(); ++i)
            if (sections::TagString(hub_->RolePlayerRow(i)).toStdString() == seq && !list->item(i)->isHidden())
                return hub_->ListBoxQuoteUsersItemClick(list->item(i));
        ADD_FAILURE() << "no row for " << seq;
    };

    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleAcceptance"));
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    chooseRow(Man);
    // The page is looked at only after the fixture's delays have been advanced, because the hub
    // does not have to open it at the moment of the click.
    delays_.Advance(250);
    auto* acceptance = dynamic_cast<sections::TframeApplicationAcceptance*>(hub_->Frame(Kind::Acceptance));
    ASSERT_NE(acceptance, nullptr);
    EXPECT_EQ(Current(), hub_->Page("TabItemAcceptance"));
    EXPECT_TRUE(acceptance->isVisible());
    EXPECT_EQ(acceptance->Pages()->currentWidget()->objectName(), "TabItemBrokerTandC");
    ASSERT_NE(acceptance->Record(), nullptr);

    // Returns to the main page so that the second circle is clicked from the same starting point
    // as the first.
    hub_->ShowMainPage();
    quote_.SetQuoteStatus(6);
    // A TDateTime counts days, so this is tomorrow at 09:00: 9 / 24 = 0.375 of a day. A double
    // holds that fraction exactly, so the slot survives being stored as text and matches the label
    // below.
    const TDateTime slot = Date() + 1 + 9.0 / 24;
    App().SetValues("TELE_" + Man, "1");
    App().SetValues("TELEBOOKED_" + Man, FloatToStr(slot, FormatSettings()));
    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleAppointments"));
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    chooseRow(Man);
    delays_.Advance(250);
    auto* tele = dynamic_cast<sections::TframeBookATele*>(hub_->Frame(Kind::BookATele));
    ASSERT_NE(tele, nullptr);
    EXPECT_EQ(Current(), hub_->Page("TabItemAppointments"));
    EXPECT_TRUE(tele->isVisible());
    EXPECT_TRUE(tele->TeleAlreadyBooked());
    EXPECT_EQ(vx::testing::FindControl<QLabel>(tele, "lblSection4TeleAlreadyBooked")->text().toStdString(),
              "Tele-interview already booked for " + quote_.LifeAssuredDescription() + " on " +
                  DateTimeToStr(slot, FormatSettings()));
}

// The documents circle opens the documents page with the quote's files listed.
TEST_F(SectionPictures, PictureOfTheDocumentsPage) {
    // The dispatcher is a local registered by address, so it has to be unregistered before this
    // test's scope ends, as the last line does.
    controls::TQtMainThreadDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    vx::testing::TTempDir dir;
    Folders().sXMLPath = dir.Path().string();
    UseProgramFrames();
    hub_->show();
    quote_.SetQuoteStatus(6);
    const std::string ref = quote_.ReferenceNo();
    for (const char* kind : {"ETA_%s_A1.pdf", "ETA_%s_L1.pdf", "ROA_%s_L1.pdf", "RAR_%s_L2.pdf", "DCF_%s_P2611.pdf"})
        std::ofstream(dir.Path() / Format(kind, {ref})) << "%PDF-1.4";
    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleDocuments"));
    delays_.Advance(250);
    auto* frame = dynamic_cast<TframeApplicationDocuments*>(hub_->Frame(Kind::Documents));
    ASSERT_NE(frame, nullptr);
    // The list is filled with the help of worker threads, so the test keeps the event loop running
    // until all five files are listed, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->ListBoxArchivedReports()->count() == 5; }, 10000));
    EXPECT_EQ(Current(), hub_->Page("TabItemDocuments"));
    EXPECT_TRUE(frame->btnRequestDCF()->isVisible());
    vx::testing::TakePicture(*hub_, "application_documents", QSize(1100, 700));
    // Back, as the adviser clicks it: the hub's main page again, the list let go.
    QTest::mouseClick(frame->findChild<QPushButton*>("LayoutSection4DocsBack"), Qt::LeftButton);
    EXPECT_EQ(Current(), hub_->Page("TabItemMainPage"));
    EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 0);
    // Workers are joined while the dispatcher is still registered; clearing it first could leave a
    // running worker without one.
    frame->JoinWorkers();
    SetMainThreadDispatcher(nullptr);
}

// The hub gives way to the page that hosts it: in the editor's application page at the
// editor's default and smallest sizes (1100 x 700 and 900 x 600, less the 88 px of the
// editor's top bar and menu), the hub and the buttons of its pages stay within the page.
// A button out of reach is one an adviser cannot press.
TEST_F(SectionPictures, TheHubAndItsPagesFitTheEditorsApplicationPage) {
    UseProgramFrames();
    auto* frame = dynamic_cast<sections::TframeSection4*>(hub_->Frame(Kind::Section4));
    ASSERT_NE(frame, nullptr);
    frame->PopulateSection4FromDataEntity(Older);
    for (const QSize area : {QSize(1100, 612), QSize(900, 512)}) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the hub a child of host, although hub_ still owns it; the end of the
        // loop body undoes this.
        layout->addWidget(hub_.get());
        host.resize(area);
        host.show();
        for (const char* page : {"TabItemMainPage", "TabItemSection1PolicyHolder", "TabItemSection2InsuredLives",
                                 "TabItemSection4SubQuestions"}) {
            ShowPage(page);
            // Lets pending layout and resize events run, so the sizes and positions measured below
            // belong to this page.
            QApplication::processEvents();
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(area.width()) + " x " +
                         std::to_string(area.height()));
            // Measured against the requested area, not host's actual size, because a layout can
            // force a top-level widget to grow to its content's minimum.
            EXPECT_LE(hub_->height(), area.height());
            EXPECT_LE(hub_->width(), area.width());
            int buttons = 0;
            for (QAbstractButton* b : hub_->Page(page)->findChildren<QAbstractButton*>()) {
                // Leaves out buttons that are hidden themselves or sit on a hidden tab inside the
                // page.
                if (!b->isVisibleTo(&host)) continue;
                bool scrolled = false;
                // Looks for a scroll area among the button's ancestors. A button inside one can be
                // scrolled into view, so it need not lie within the page and is not counted.
                for (QWidget* w = b->parentWidget(); w && !scrolled; w = w->parentWidget())
                    scrolled = qobject_cast<QAbstractScrollArea*>(w) != nullptr;
                if (scrolled) continue;
                ++buttons;
                // Translates the button's corner into host's coordinates. The whole rectangle must
                // fit: a button 40 high at y 580 would end at 620 and fail on a page 612 high.
                const QRect r(b->mapTo(&host, QPoint(0, 0)), b->size());
                EXPECT_TRUE(host.rect().contains(r)) << b->objectName().toStdString() << " at y " << r.top();
            }
            // Section 4's Back and Next stand under its scrolled questions.
            if (std::string(page) == "TabItemSection4SubQuestions") EXPECT_GE(buttons, 2);
        }
        // The hub must be detached before host goes out of scope; otherwise host would delete it
        // as a child and hub_ would delete it again.
        layout->removeWidget(hub_.get());
        hub_->setParent(nullptr);
    }
}

}  // namespace
}  // namespace vx::wizard::testing
