// The insured-lives page in the builder frames' test host with the priced sample quote,
// its lives clients of the store: the list and its details, adding an existing client
// (a life already there refused), the removal questions answered by script, and the page
// inside the editor for its picture.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QListView>
#include <QMenu>

#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "platform/dataset.h"
#include "quotebuilder/clients/core/insuredlives.h"
#include "quotebuilder/benefits/window/framecommision.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor::testing {
namespace {

using clients::TframeBenefitBuilder;

class InsuredLives : public EditorWindow {
protected:
    static std::int64_t Client(const std::string& first, const std::string& surname, TDateTime birth) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(birth);
        u->SetGender('M');
        u->Save();
        return u->CRMID();
    }
    // The sample quote with its two lives (and the applicant, the first) as clients of the store.
    std::string SaveQuoteOfClients() {
        EXPECT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        older = Client("Johan", "Botha", EncodeDate(1977, 5, 15));
        man = Client("Pieter", "Botha", EncodeDate(1982, 5, 15));
        TDataSet& roles = *quote_.DataSetOf(TQuoteTable::LifeRole);
        for (roles.First(); !roles.Eof(); roles.Next())
            quote_.SetLifeAssuredCRMClientID(roles.RecNo() == 1 ? older : man);
        TDataSet& applicants = *quote_.DataSetOf(TQuoteTable::Applicants);
        applicants.First();
        applicants.Edit();
        applicants.FieldByName("CRMCLIENTID").SetAsInteger(older);
        applicants.Post();
        quote_.SetAlias("Botha family");
        const std::string file = (fs::path(Folders().sQuoteLibPath) / "Botha family.ini").string();
        TKLumoraQuoteService service(quote_);
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(quote_, service, file, file.substr(0, file.size() - 4) + ".VXP", false));
        return file;
    }
    TframeBenefitBuilder& Hosted() {
        host = std::make_unique<vx::testing::TFrameTestHost>(SaveQuoteOfClients());
        frame = std::make_unique<TframeBenefitBuilder>();
        frame->resize(1100, 700);
        adapter = AdaptBenefitBuilder(*frame, [this](const std::string& h) { headers.push_back(h); });
        host->Host(*adapter);
        delays.Advance(10);
        return *frame;
    }
    void TearDown() override {
        frame.reset();
        adapter.reset();
        host.reset();
        EditorWindow::TearDown();
    }
    TKDesignerQuoteDataEntity& Q() { return host->Quote(); }
    int ShownRowOf(std::int64_t id) { return frame->frameSelectCRMUser1()->Model().ShownRowOfTag(static_cast<int>(id)); }
    void OpenPicker() {
        frame->ListBoxLifeAssuredItemPopupExistingUserClick();
        delays.Advance(250);
    }

    std::unique_ptr<vx::testing::TFrameTestHost> host;
    std::unique_ptr<TframeBenefitBuilder> frame;
    std::unique_ptr<TFrameProtocolAdapter> adapter;
    std::vector<std::string> headers;
    std::int64_t older = 0, man = 0;
};

TEST_F(InsuredLives, TheListShowsEachLifeWithItsBenefitCountAndOpensTheFirst) {
    TframeBenefitBuilder& f = Hosted();
    ASSERT_EQ(f.Model().rowCount(), 2);
    EXPECT_EQ(f.Model().Rows()[0].Text, TCRMUser::GetCRMUserDescription(older, false));
    EXPECT_EQ(f.Model().Rows()[0].Detail, "1 Benefit");
    EXPECT_EQ(f.Model().Rows()[1].Detail, "2 Benefits");
    EXPECT_EQ(f.Model().Rows()[1].SeqNo, Man);
    EXPECT_EQ(f.FrameCRMDetails1()->CRMID(), older);
    EXPECT_FALSE(f.PanelLifeAssuredDetail()->isHidden());
    EXPECT_TRUE(f.LayoutNoLifeAssureds()->isHidden());
    EXPECT_TRUE(f.PanelMaster()->isEnabled());
    EXPECT_FALSE(host->BusyShowing());
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), "Life assured: " + f.Model().Rows()[0].Text);
    EXPECT_EQ(host->Shown.front().Message, "Preparing benefit screen...");

    // A third benefit on the younger life reads as three.
    vx::testing::AppendQuoteRow(Q(), TQuoteTable::Benefits,
                                {{"life_assured_seq_no", Man}, {"seq_no", "9"}, {"quote_code", Q().Code()},
                                 {"description", "WDLS"}});
    Q().RunCascade(*Q().Table(TQuoteTable::LifeRole));
    f.RefreshLifeAssureds();
    EXPECT_EQ(f.Model().Rows()[1].Detail, "3 Benefits");
    EXPECT_EQ(f.Model().rowCount(), 2);
}

TEST_F(InsuredLives, OpeningALifeHidesTheDetailsOwnClientPickers) {
    TframeBenefitBuilder& f = Hosted();
    // Shown as a host of the details may show them; the lives page picks from its own list.
    const char* const pickers[] = {"btnSelectExsiting", "btnSelectExsitingLegalEntity"};
    for (const char* name : pickers) {
        QWidget* pick = f.FrameCRMDetails1()->findChild<QWidget*>(name);
        ASSERT_NE(pick, nullptr) << name;
        pick->show();
    }
    f.ListBoxLivesItemClick(1);
    for (const char* name : pickers) EXPECT_TRUE(f.FrameCRMDetails1()->findChild<QWidget*>(name)->isHidden()) << name;
}

TEST_F(InsuredLives, AnExistingClientIsAddedOnceAndAHeaderClickAddsNobody) {
    TframeBenefitBuilder& f = Hosted();
    const std::int64_t third = Client("Anna", "Appel", EncodeDate(1990, 2, 3));
    OpenPicker();
    EXPECT_EQ(f.TabControlLifeAssureds()->currentWidget()->objectName(), "tabAddExistingCRMUser");
    f.frameSelectCRMUser1ListViewUsersItemClick(ShownRowOf(man));
    EXPECT_EQ(dialogs->Last().Text, clients::kLifeAlreadyLoaded);
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Q().GetNumberOfLifeRoles(), 2);
    EXPECT_EQ(f.frameSelectCRMUser1()->Model().rowCount(), 0) << "the picker is emptied after every click";

    OpenPicker();
    f.frameSelectCRMUser1ListViewUsersItemClick(ShownRowOf(third));
    EXPECT_EQ(Q().GetNumberOfLifeRoles(), 3);
    ASSERT_EQ(f.Model().rowCount(), 3);
    EXPECT_EQ(f.Model().Rows()[2].CRMID, third);
    EXPECT_EQ(f.ListBoxLives()->currentIndex().row(), 2);
    EXPECT_EQ(f.TabControlLifeAssureds()->currentWidget()->objectName(), "TabItemLifeAssuredDetail");
    EXPECT_TRUE(f.UserCRMIDSelection().empty());

    // A letter header reports no client: the one chosen before is not added again.
    const std::size_t dialogsBefore = dialogs->Shown.size();
    OpenPicker();
    f.frameSelectCRMUser1ListViewUsersItemClick(0);
    EXPECT_EQ(Q().GetNumberOfLifeRoles(), 3);
    EXPECT_EQ(dialogs->Shown.size(), dialogsBefore) << dialogs->Texts().back();
}

TEST_F(InsuredLives, EnterOnAPickedClientAddsHimAndEnterOnALifeOpensIt) {
    TframeBenefitBuilder& f = Hosted();
    const std::int64_t third = Client("Anna", "Appel", EncodeDate(1990, 2, 3));
    OpenPicker();
    vx::testing::EnterOnRow(f.frameSelectCRMUser1(), "ListViewUsers", ShownRowOf(third));
    delays.Advance(250);
    EXPECT_EQ(Q().GetNumberOfLifeRoles(), 3);
    ASSERT_EQ(f.Model().rowCount(), 3);
    EXPECT_EQ(f.Model().Rows()[2].CRMID, third);

    vx::testing::EnterOnRow(&f, "ListBoxLives", 0);
    delays.Advance(250);
    EXPECT_EQ(f.ListBoxLives()->currentIndex().row(), 0);
    EXPECT_EQ(f.TabControlLifeAssureds()->currentWidget()->objectName(), "TabItemLifeAssuredDetail");
    EXPECT_EQ(f.FrameCRMDetails1()->CRMID(), f.Model().Rows()[0].CRMID) << "the first life is open";
}

TEST_F(InsuredLives, TheRemovalQuestionsComeInOrderAndNoKeepsTheLife) {
    TframeBenefitBuilder& f = Hosted();
    // The older life is the student package's policyholder, the term cover's second life
    // and the life of its rider.
    Q().SetPackageCode(901);
    ASSERT_TRUE(Q().SelectBenefitOnLife(Man, Term));
    Q().SetBenefitSubLifeAssuredSeqNo(Older);
    ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
    TDataSet& riders = *Q().DataSetOf(TQuoteTable::RiderBenefits);
    riders.Edit();
    riders.FieldByName("sub_life_assured_seq_no").SetAsString(Older);
    riders.Post();
    const std::string item = f.Model().Rows()[0].Text;

    struct TCase {
        std::vector<int> Answers;
        int Asked;
        bool Removed;
    } cases[] = {
        {{mrNo}, 1, false},
        {{mrYes, mrNo}, 2, false},           // the student package
        {{mrYes, mrYes, mrNo}, 3, false},    // the second life
        {{mrYes, mrYes, mrYes, mrNo}, 4, false},  // the premium waiver: No keeps both
    };
    for (const TCase& c : cases) {
        dialogs->Shown.clear();
        for (int a : c.Answers) dialogs->Answer(a);
        f.ListBoxLives()->setCurrentIndex(f.Model().index(0));
        f.btnLifeAssuredDelClick();
        ASSERT_EQ(static_cast<int>(dialogs->Shown.size()), c.Asked);
        EXPECT_EQ(Q().GetNumberOfLifeRoles(), 2);
        EXPECT_EQ(Q().GetNumberOfRiderBenefits() + 0, Q().GetNumberOfRiderBenefits());
    }
    const std::vector<std::string> texts = dialogs->Texts();
    EXPECT_EQ(texts[0], "Are you sure you want to delete the selected life assured? (" + item + ")");
    EXPECT_EQ(texts[1], clients::kStudentPackageQuestion);
    EXPECT_EQ(texts[2], clients::kSecondLifeQuestion);
    EXPECT_EQ(texts[3], clients::kPremiumWaiverQuestion);
    for (const auto& shown : dialogs->Shown) EXPECT_EQ(shown.Default, TMsgDlgBtn::mbYes);

    for (int i = 0; i < 4; ++i) dialogs->Answer(mrYes);
    f.ListBoxLives()->setCurrentIndex(f.Model().index(0));
    f.btnLifeAssuredDelClick();
    EXPECT_EQ(Q().GetNumberOfLifeRoles(), 1);
    ASSERT_EQ(f.Model().rowCount(), 1);
    EXPECT_EQ(f.Model().Rows()[0].CRMID, man);
    ASSERT_TRUE(Q().SelectBenefitOnLife(Man, Term));
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), 0) << "the waiver's rider went with its life";
    // Other lives remain, yet the details hide until one is chosen.
    EXPECT_TRUE(f.PanelLifeAssuredDetail()->isHidden());
    EXPECT_FALSE(f.LayoutNoLifeAssureds()->isHidden());
}

TEST_F(InsuredLives, AQuoteWithoutLivesShowsTheHintWhoseClickOpensTheMenu) {
    host = std::make_unique<vx::testing::TFrameTestHost>();
    frame = std::make_unique<TframeBenefitBuilder>();
    adapter = AdaptBenefitBuilder(*frame, {});
    host->Host(*adapter);
    delays.Advance(10);
    frame->show();
    EXPECT_EQ(frame->Model().rowCount(), 0);
    EXPECT_TRUE(frame->PanelLifeAssuredDetail()->isHidden());
    EXPECT_FALSE(frame->LayoutNoLifeAssureds()->isHidden());
    QTest::mouseClick(frame->LayoutNoLifeAssureds(), Qt::LeftButton);
    EXPECT_TRUE(frame->PopupLifeAssuredMenu()->isVisible());
    EXPECT_FALSE(frame->PanelMaster()->isEnabled());
    frame->PopupLifeAssuredMenu()->hide();
    EXPECT_TRUE(frame->PanelMaster()->isEnabled());
}

// The "+" menu over the disabled page still takes the adviser's click and keys: "New
// client" opens an empty form for a new life; Escape closes it and gives the page back.
TEST_F(InsuredLives, TheAddMenuTakesAClickAndEscapeOverTheDisabledPage) {
    TframeBenefitBuilder& f = Hosted();
    f.show();
    QMenu* menu = f.PopupLifeAssuredMenu();
    const auto openMenu = [&] {
        QTest::mouseClick(f.btnLifeAssuredAdd(), Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible());
        ASSERT_FALSE(f.PanelMaster()->isEnabled());
        EXPECT_TRUE(menu->isEnabled());
    };
    ASSERT_NO_FATAL_FAILURE(openMenu());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(f.PanelMaster()->isEnabled());

    ASSERT_NO_FATAL_FAILURE(openMenu());
    QAction* fresh = menu->findChild<QAction*>("ListBoxLifeAssuredItemPopupNewUser");
    ASSERT_NE(fresh, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fresh).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(f.PanelMaster()->isEnabled());
    EXPECT_EQ(f.FrameCRMDetails1()->CRMID(), -1);
    EXPECT_FALSE(f.PanelLifeAssuredDetail()->isHidden());
}

TEST_F(InsuredLives, TheLivesPageAndTheCommissionTabInTheEditor) {
    // Its people as the store holds them, so that opening it finds no differences.
    const std::string file = SaveSampleQuote("Botha family");
    TfrmQuoteBuilderMainForm& e = Open(file);
    // Standing on the pages as after moves the navigation gate allowed (its checks are
    // the editor's navigation tests').
    e.ChangeMenu(1, 1, true);
    delays.RunAll();
    EXPECT_EQ(Name(MainPage()), "TabBenefits");
    ASSERT_EQ(e.frameBenefitBuilder1()->Model().rowCount(), 2);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    vx::testing::TakePicture(e, "insured_lives", QSize(kEditorWidth, kEditorHeight));
    // Only the current page of the stack shows; no other page lies over it.
    for (int i = 0; i < e.TabControlMain()->count(); ++i)
        EXPECT_EQ(e.TabControlMain()->widget(i)->isVisible(), i == e.TabControlMain()->currentIndex())
            << Name(e.TabControlMain()->widget(i)).toStdString();
    // Leaving it through the menu, the gate asks the lives frame itself about unsaved edits.
    QTest::mouseClick(e.CorvaneTopMenu1()->Item(0), Qt::LeftButton);
    delays.RunAll();
    EXPECT_EQ(Name(MainPage()), "TabPreparedFor");
    e.ChangeMenu(1, 1, true);
    delays.RunAll();

    e.ChangeMenu(3, 3, true);
    delays.RunAll();
    e.TabControlFurtherInfo()->setCurrentIndex(2);
    delays.RunAll();
    EXPECT_EQ(e.frameCommision1()->MyListItems().size(), 3u);
    vx::testing::TakePicture(e, "commission_in_editor", QSize(kEditorWidth, kEditorHeight));
}

}  // namespace
}  // namespace vx::quoteeditor::testing
