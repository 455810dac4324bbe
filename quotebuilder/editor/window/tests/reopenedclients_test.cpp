// A saved quote opened again: its prepared-for form shows the policyholder's ID type.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QRadioButton>

#include "quotebuilder/clients/window/framecrmdetails.h"

namespace vx::quoteeditor::testing {
namespace {

// Gives each life in the sample quote an "RSA" identity number before saving, then opens the saved
// quote and reads the policyholder's details back from the form's own controls.
TEST_F(EditorWindow, AReopenedQuoteShowsThePolicyholdersIDType) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote("Sample family", [](TKDesignerQuoteDataEntity& q) {
        // Men born 1977-05-15 and 1982-05-15 with South African identity numbers.
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            // The two-digit birth year tells the lives apart: 1977 gives "77" and the number
            // starting 770515, and any other year gets the one starting 820515.
            const bool older = FormatDateTime("yy", q.LifeAssuredDateOfBirth()) == "77";
            q.SetLifeAssuredID(older ? "7705155009084" : "8205155009084");
            q.SetLifeAssuredIDType("RSA");
        }
        // The loop ends with the table at Eof, so a life is selected again before the quote is
        // saved.
        q.SelectFirstLifeRole();
    }));
    // Runs the delayed work queued by opening, then the pending Qt events, before the page and its
    // controls are read.
    delays.RunAll();
    QApplication::processEvents();
    ASSERT_EQ(Name(MainPage()).toStdString(), "TabPreparedFor");
    TFrameCRMDetails& form = *e.FrameCRMDetails1();
    EXPECT_EQ(vx::testing::FindControl<QLineEdit>(&form, "ID")->text().toStdString(), "7705155009084");
    EXPECT_TRUE(vx::testing::FindControl<QRadioButton>(&form, "rbIDTypePermanent")->isChecked());
    EXPECT_FALSE(vx::testing::FindControl<QRadioButton>(&form, "rbIDTypePassport")->isChecked());
}

}  // namespace
}  // namespace vx::quoteeditor::testing
