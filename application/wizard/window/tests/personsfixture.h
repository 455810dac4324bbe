/*
 * Writes the quote's people in two passes, the lives first and then the applicants, because each
 * applicant is given the first life's identity number. Person fields go through the quote's
 * setters, which work on the row the table stands on. Page answers go into the FullApplication
 * store under keys that StoreKey builds from the row's sequence number and a control name. Birth
 * dates must already be in the quote, as SampleIDNumber picks the number from them.
 */
#pragma once
// The sample quote's people as an adviser has captured them for the application form:
// names, South African identity numbers matching their birth dates and gender, title,
// addresses, contact details and the answers of the policyholder and insured-lives
// pages, so that both pages are complete.
#include <string>

#include "application/wizard/core/sectionvalues.h"
#include "quotemodel/quotedataentity.h"

namespace vx::wizard::testing {

// A valid identity number of a man born on the date (check digits worked out by hand
// for the sample quote's two birth dates).
inline std::string SampleIDNumber(TDateTime birth) {
    // Only the two-digit year decides: a birth in 1977 gets the number that starts 770515, every
    // other date the one that starts 820515. A quote with a third birth date needs its own case
    // here.
    return FormatDateTime("yy", birth) == "77" ? "7705155009084" : "8205155009084";
}

inline void CompletePersonalDetails(TKDesignerQuoteDataEntity& q) {
    namespace sv = sectionvalues;
    TStringList& app = *q.Store(TQuoteStore::FullApplication);
    // Taken before the loops below move the row position of both tables, and held until the
    // function returns.
    TQuotePositionGuard guard(q);
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    int n = 0;
    // The first row becomes Johan and every later row gets Pieter's details, so a third life would
    // share the second one's address and contact details.
    for (lives.First(); !lives.Eof(); lives.Next(), ++n) {
        const std::string seq = q.LifeAssuredSeqNo();
        // Names already in the quote are kept; the other fields are overwritten whatever they
        // held.
        if (q.LifeAssuredFirstName().empty()) q.SetLifeAssuredFirstName(n == 0 ? "Johan" : "Pieter");
        if (q.LifeAssuredSurname().empty()) q.SetLifeAssuredSurname(n == 0 ? "Venter" : "Botha");
        q.SetLifeAssuredTitle(1);
        q.SetLifeAssuredID(SampleIDNumber(q.LifeAssuredDateOfBirth()));
        q.SetLifeAssuredIDType("RSA");
        q.SetLifeAssuredResedentialAddress1(n == 0 ? "12 Oak Street" : "7 Jacaranda Avenue");
        q.SetLifeAssuredResedentialAddress2(n == 0 ? "Menlo Park" : "Waterkloof");
        q.SetLifeAssuredResedentialAddress3("Pretoria");
        q.SetLifeAssuredResedentialAddressCode(n == 0 ? "0081" : "0181");
        q.SetLifeAssuredPostalAddress1(n == 0 ? "PO Box 1234" : "PO Box 88");
        q.SetLifeAssuredPostalAddress2("Pretoria");
        q.SetLifeAssuredPostalAddressCode(n == 0 ? "0001" : "0002");
        q.SetLifeAssuredCellNumber(n == 0 ? "0821234567" : "0839876543");
        q.SetLifeAssuredEMail(n == 0 ? "johan.venter@example.co.za" : "pieter.botha@example.co.za");
        // Radio buttons are stored as the text TRUE, while the combo boxes below are stored as
        // numbers in text.
        for (const char* radio : {"rbSection2ID", "rbSection2English"}) app.SetValues(sv::StoreKey(seq, radio), "TRUE");
        app.SetValues(sv::StoreKey(seq, "cbSection2Country"), "161");
        app.SetValues(sv::StoreKey(seq, "txtSection2Nationality"), "RSA");
        for (const char* combo : {"cbSection2Insolvent", "cbSection2PoliticallyExposed"})
            app.SetValues(sv::StoreKey(seq, combo), "0");
    }
    // The loop left the table past its last row, so it goes back to the first life before the
    // identity number is read.
    lives.First();
    const std::string firstID = q.LifeAssuredID();
    TMemTable& applicants = q.Table(TQuoteTable::Applicants)->ClientDataSet();
    // Every applicant row gets the same person, with the address and contact details given to the
    // first life above.
    for (applicants.First(); !applicants.Eof(); applicants.Next()) {
        const std::string seq = q.ApplicantSeqNo();
        q.SetApplicantClientFirstname("Johan");
        q.SetApplicantClientSurname("Venter");
        q.SetApplicantClientGender("M");
        q.SetApplicantTitle(1);
        q.SetApplicantID(firstID);
        q.SetApplicantIDType("RSA");
        q.SetApplicantResedentialAddress1("12 Oak Street");
        q.SetApplicantResedentialAddress2("Menlo Park");
        q.SetApplicantResedentialAddress3("Pretoria");
        q.SetApplicantResedentialAddressCode("0081");
        q.SetApplicantPostalAddress1("PO Box 1234");
        q.SetApplicantPostalAddress2("Pretoria");
        q.SetApplicantPostalAddressCode("0001");
        q.SetApplicantCellNumber("0821234567");
        q.SetApplicantEMail("johan.venter@example.co.za");
        for (const char* radio : {"rbSection1ID", "rbSection1ContractEnglish"}) app.SetValues(sv::StoreKey(seq, radio), "TRUE");
        app.SetValues(sv::StoreKey(seq, "cbSection1Country"), "161");
        app.SetValues(sv::StoreKey(seq, "txtSection1Nationality"), "RSA");
        for (const char* combo : {"cbSection1Insolvent", "cbSection1PoliticallyExposed"})
            app.SetValues(sv::StoreKey(seq, combo), "0");
    }
}

}  // namespace vx::wizard::testing
