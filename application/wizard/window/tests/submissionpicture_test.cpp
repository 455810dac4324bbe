// The submission section's pages in the hub on the priced sample quote, as an adviser
// meets them on the way to submitting: each page grabbed at the hub's size.
#include <gtest/gtest.h>

#include "application/wizard/window/tests/submissionfixture.h"
#include "services/commisionsplithelper.h"

namespace vx::wizard::testing {
namespace {

TEST_F(TSubmissionTest, PicturesOfTheSubmissionPages) {
    quote_.SetIntermediaryCode("BR001");
    quote_.SetIntermediaryName("Anna Smit");
    quote_.SetBrokerageCode("012345");
    quote_.SetBrokerageName("Smit Brokers");
    quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR777", "Piet Pompies", "099999", "Pompies Makelaars", "", "", "",
                                         "", "ZR4711", 40);
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR001", "Anna Smit", "012345", "Smit Brokers", "", "", "", "", "", 60);
    OpenSection();
    const QSize size(1100, 700);
    ASSERT_EQ(PageShown(), "TabItemStartDate");
    vx::testing::TakePicture(*hub_, "submission_startdate", size);
    Click("LayoutSubmitStartDateNext");
    ASSERT_EQ(PageShown(), "TabItemApplicationDocuments");
    vx::testing::TypeInto(&Sub(), "txtSubmitAppCellNumber", "0821234567");
    vx::testing::TakePicture(*hub_, "submission_contact", size);
    vx::testing::FindControl<QLineEdit>(&Sub(), "txtSubmitAppEmailAddress")->setText("anna@smit.co.za");
    Click("LayoutSubmitApplicationDocumentsNext");
    ASSERT_EQ(PageShown(), "TabItemFuneral");
    vx::testing::TakePicture(*hub_, "submission_additionalinfo", size);
    vx::testing::PickItem(&Sub(), "cbSection6BFuneral", "No");
    Click("LayoutFuneralNext");
    ASSERT_EQ(PageShown(), "TabItemSubmitToEAPP");
    vx::testing::TakePicture(*hub_, "submission_submit", size);

    // A submitted quote with two documents, the first already uploaded.
    quote_.SetPolicyNumber("1234567");
    // The program's copies of what the adviser chose, in its temporary folder.
    std::filesystem::create_directories(Folders().sTempPath);
    const std::string fica = (std::filesystem::path(Folders().sTempPath) / "FICA Anna Smit.pdf").string();
    const std::string id = (std::filesystem::path(Folders().sTempPath) / "ID Anna Smit.pdf").string();
    std::ofstream(id, std::ios::binary) << "%PDF-1.4";
    App().SetValues("FULL_APP_DOCS_0", documentupload::EncodeLines({"FICA=" + fica, "ID=" + id}));
    App().SetValues("FULL_APP_UPLOADED_0", documentupload::EncodeLines({documentupload::UploadedKey(fica)}));
    Sub().btnSubmitDocumentsClick();
    delays_.RunAll();
    ASSERT_EQ(PageShown(), "TabItemSubmissionZORU");
    Docs().btnDocumentUploadAddClick();
    ASSERT_EQ(Docs().RowCount(), 3);
    vx::testing::TakePicture(*hub_, "submission_documents", size);
}

}  // namespace
}  // namespace vx::wizard::testing
