#pragma once
// Quote documents for the server-quote and import tests, made by the program's own
// writer: a small quote with a named applicant exported as VXP, its quote-file text
// through the VXP reader, and the archive text the new-business service sends.
#include <string>

#include "platform/base64.h"
#include "platform/dataset.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/vxpparser.h"
#include "services/vxpupload.h"

namespace vx::mainwindow::eapptest {

// The VXP document of a one-life quote whose applicant is first surname and whose DOC
// alias is alias. Needs a quote environment (vx::testing::TQuoteTestEnvironment).
inline std::string SampleQuoteVXP(const std::string& first, const std::string& surname, const std::string& alias) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    vx::testing::TQuoteFixtureSpec spec;
    spec.Lives = 1;
    spec.BenefitsPerLife = 1;
    spec.RidersPerBenefit = 0;
    vx::testing::BuildQuoteFixture(quote, spec);
    TMemTable& applicants = quote.Table(TQuoteTable::Applicants)->ClientDataSet();
    applicants.First();
    applicants.Edit();
    applicants.FieldByName("FIRST_NAME").SetAsString(first);
    applicants.FieldByName("SURNAME").SetAsString(surname);
    applicants.Post();
    TMemTable& doc = quote.Table(TQuoteTable::DOC)->ClientDataSet();
    if (doc.RecordCount() == 0) {
        vx::testing::AppendQuoteRow(quote, TQuoteTable::DOC, {{"DOC_CODE", TValue(std::string("Q1"))}});
    }
    doc.First();
    doc.Edit();
    doc.FieldByName("TYPE_ID").SetAsString("quote.rsk.lumora");
    doc.FieldByName("VERSION_").SetAsString("1.0.0.1");
    doc.FieldByName("ALIAS").SetAsString(alias);
    doc.Post();
    return TQuoteExport::ExportQuoteToVXP(quote, false);
}

// The quote-file text of a VXP document, as an import writes it.
inline std::string QuoteFileText(const std::string& vxp) {
    TVXPParser parser("-1");
    return parser.LoadFromXMLArray(vxp, "quote.rsk.lumora");
}

// FILEBYTEARRAY as the service sends it: the document zipped, in Base64.
inline std::string ServiceFileByteArray(const std::string& vxp) {
    return EncodeBase64(ZipSingleEntry("file.vxp", vxp));
}

}  // namespace vx::mainwindow::eapptest
