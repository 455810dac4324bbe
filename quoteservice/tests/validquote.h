#pragma once
// For tests and benchmarks of the quote service's pipeline: what the screens capture
// beside the amounts, so that a quote built of the sample products by the engine tests'
// builder passes every check.
#include <cstdint>
#include <string>

#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::testing {

// Every life: title 1, its builder's names kept, education 4 (a degree), other income of
// 1000 and no salary. Every benefit: a payment term (its term, else 10), no growth, each
// rider's template code its own code; the
// funeral products the short premium guarantee, and a funeral benefit's default
// extended-family amount ExtendedAmount. The applicant (the
// first life's name, birth date and client number) and the quote's header: the
// quote's client number, an adviser, no special quote. The first life role is current
// afterwards.
inline void CompleteForValidation(TKDesignerQuoteDataEntity& quote, double ExtendedAmount = 15000) {
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    std::string firstName, surname;
    TDateTime birth = 0;
    std::int64_t client = 0;
    for (roles.First(); !roles.Eof(); roles.Next()) {
        quote.SetLifeAssuredTitle(1);
        quote.SetLifeAssuredEducation(4);
        quote.SetLifeAssuredOtherIncome(1000);
        if (roles.RecNo() == 1) {
            firstName = quote.LifeAssuredFirstName();
            surname = quote.LifeAssuredSurname();
            birth = quote.LifeAssuredDateOfBirth();
            client = quote.LifeAssuredCRMClientID();
        }
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            quote.SetBenefitPaymentTerm(static_cast<std::int16_t>(quote.BenefitTerm() > 0 ? quote.BenefitTerm() : 10));
            quote.SetBenefitGrowthOption("NON");
            quote.SetBenefitGrowthType("NONE");
            const std::string code = quote.BenefitDescription();
            // The sample line's funeral products offer the short premium guarantee only.
            if (code == "WDFB" || code == "TDCH" || code == "WDEF") quote.SetBenefitGuaranteeOption("SHRT");
            if (code == "WDFB") quote.SetDefaultExtendedBenefitInsuredAmount(ExtendedAmount);
            TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
            for (riders.First(); !riders.Eof(); riders.Next()) {
                const std::string rider = quote.RiderBenefitDescription();
                riders.Edit();
                riders.FieldByName("temporary_code").SetAsString(rider);
                riders.Post();
            }
        }
    }
    AppendQuoteRow(quote, TQuoteTable::Applicants,
                   {{"SEQ_NO", std::to_string(quote.GetNumberOfLifeRoles() + 1)},
                    {"quote_code", quote.Code()},
                    {"FIRST_NAME", firstName},
                    {"SURNAME", surname},
                    {"CRMCLIENTID", static_cast<long long>(client)}});
    quote.SetApplicantClientDateOfBirth(birth);
    quote.SetCRMClientID(client);
    quote.SetIntermediaryName("Sample Adviser");
    quote.SetIntermediaryCode("SA001");
    quote.SetSpecialQuote("No");
    quote.SelectFirstLifeRole();
}

}  // namespace vx::testing
