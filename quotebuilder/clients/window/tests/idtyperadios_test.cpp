// Two client forms in one window, as the quote editor holds the policyholder's and an
// insured life's: each shows the ID type of its own client, whatever the other shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"
#include "quotebuilder/clients/window/tests/clientstorescreentest.h"

namespace vx {
namespace {

using testing::FindControl;

class IDTypeRadios : public testing::ClientStoreScreenTest {
protected:
    void SetUp() override {
        ClientStoreScreenTest::SetUp();
        if (HasFatalFailure()) return;
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        for (TFrameCRMDetails*& f : forms_) {
            f = new TFrameCRMDetails(window_.get());
            layout->addWidget(f);
            f->FrameInitializeBeforeShow();
        }
        window_->resize(720, 1600);
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        ClientStoreScreenTest::TearDown();
    }
    static int Client(const std::string& first, const std::string& id, const std::string& type) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname(first);
        u->SetSurname("Botha");
        u->SetDateOfBirth(EncodeDate(1980, 1, 1));
        u->SetID(id);
        u->SetIDType(type);
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    static bool Checked(TFrameCRMDetails* f, const char* radio) { return FindControl<QRadioButton>(f, radio)->isChecked(); }

    std::unique_ptr<QWidget> window_;
    TFrameCRMDetails* forms_[2] = {nullptr, nullptr};
};

TEST_F(IDTypeRadios, EachFormShowsItsOwnClientsIDType) {
    const int resident = Client("Johan", "8001015009087", "RSA");
    const int visitor = Client("Pieter", "A1234567", "UNKNO");
    forms_[0]->SetCRMID(resident);
    forms_[1]->SetCRMID(visitor);
    delays_.RunAll();
    EXPECT_TRUE(Checked(forms_[0], "rbIDTypePermanent")) << "the other form's client took the first form's ID type";
    EXPECT_FALSE(Checked(forms_[0], "rbIDTypePassport"));
    EXPECT_TRUE(Checked(forms_[1], "rbIDTypePassport"));
    EXPECT_FALSE(Checked(forms_[1], "rbIDTypePermanent"));
    // Within one form the two stay one choice.
    FindControl<QRadioButton>(forms_[1], "rbIDTypePermanent")->click();
    EXPECT_FALSE(Checked(forms_[1], "rbIDTypePassport"));
    EXPECT_TRUE(Checked(forms_[0], "rbIDTypePermanent"));
}

TEST_F(IDTypeRadios, TheIDTypeIsOneTabStopAndTheArrowsChooseAsAClickWould) {
    const int resident = Client("Johan", "8001015009087", "RSA");
    const int visitor = Client("Pieter", "A1234567", "UNKNO");
    forms_[0]->SetCRMID(resident);
    forms_[1]->SetCRMID(visitor);
    delays_.RunAll();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* permanent = FindControl<QRadioButton>(forms_[1], "rbIDTypePermanent");
    auto* passport = FindControl<QRadioButton>(forms_[1], "rbIDTypePassport");
    // Tab from the identity number lands on the ticked type, and the next Tab leaves both.
    QWidget* id = FindControl(forms_[1], "ID");
    id->setFocus(Qt::TabFocusReason);
    QTest::keyClick(id, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), passport);
    QTest::keyClick(passport, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), permanent);
    EXPECT_NE(QApplication::focusWidget(), passport);
    // An arrow chooses the other type: the form holds it as changed, as after a click,
    // and the other form keeps its own.
    EXPECT_FALSE(forms_[1]->HasUserChanged());
    passport->setFocus(Qt::TabFocusReason);
    QTest::keyClick(passport, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), permanent);
    EXPECT_TRUE(Checked(forms_[1], "rbIDTypePermanent"));
    EXPECT_FALSE(Checked(forms_[1], "rbIDTypePassport"));
    EXPECT_TRUE(forms_[1]->HasUserChanged());
    EXPECT_TRUE(Checked(forms_[0], "rbIDTypePermanent"));
    EXPECT_FALSE(Checked(forms_[0], "rbIDTypePassport"));
}

}  // namespace
}  // namespace vx
