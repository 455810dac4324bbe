// The premium payer's logic: the bank list and its branches, default branches, the
// store's keys and values, the change log and the completion count.
#include "application/sections/core/premiumpayer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using premiumpayer::TEntries;
using premiumpayer::TIDType;

// A bank with a closed branch, one whose branch name 2 is empty while its code keys go on,
// and one without branches; names and keys in mixed case.
const char* const kBanks =
    "[banks]\r\n00010=Harbour Bank\r\n00051=karoo Savings Bank\r\n00099=Alpha Bank\r\n00100=Harbour Bank\r\n"
    "[00010]\r\nBRANCH_NAME0=CAPE TOWN\r\nBRANCH_CODE0=632005\r\nbranch_name1=OLD MILL CLOSED\r\n"
    "BRANCH_CODE1=632105\r\nBRANCH_NAME2=PAARL\r\nBRANCH_CODE2=632205\r\n"
    "[00051]\r\nBRANCH_NAME0=BLOEMFONTEIN\r\nBRANCH_CODE0=198765\r\nBRANCH_NAME1=KIMBERLEY\r\nBRANCH_CODE1=198801\r\n"
    "BRANCH_CODE2=198900\r\nBRANCH_NAME3=UPINGTON\r\nBRANCH_CODE3=198950\r\nBRANCH_CODE4=\r\nBRANCH_CODE5=199000\r\n";

class BankList : public ::testing::Test {
protected:
    void SetUp() override { banks_.SetText(kBanks); }
    TBankList banks_;
};

TEST_F(BankList, NamesSortedWithoutCaseAndCodeOfTheFirstExactName) {
    EXPECT_EQ(banks_.BankNames(), (std::vector<std::string>{"Alpha Bank", "Harbour Bank", "Harbour Bank",
                                                             "karoo Savings Bank"}));
    EXPECT_EQ(banks_.BankCode("Harbour Bank"), "00010");
    EXPECT_EQ(banks_.BankCode("harbour bank"), "");
    EXPECT_EQ(banks_.BankCode(""), "");
}

TEST_F(BankList, SearchListSkipsClosedBranchesAndStopsAtTheFirstEmptyName) {
    auto texts = [this](const char* bank) {
        std::vector<std::string> t;
        for (const auto& b : banks_.SearchBranches(bank)) t.push_back(std::to_string(b.Number) + " " + BranchText(b));
        return t;
    };
    EXPECT_EQ(texts("00010"), (std::vector<std::string>{"0 CAPE TOWN (632005)", "2 PAARL (632205)"}));
    EXPECT_EQ(texts("00051"), (std::vector<std::string>{"0 BLOEMFONTEIN (198765)", "1 KIMBERLEY (198801)"}));
    EXPECT_TRUE(texts("00099").empty());
    EXPECT_TRUE(texts("").empty());
}

TEST_F(BankList, BranchLookupByCode) {
    using End = TBankList::TLookupEnd;
    struct Case {
        const char* bank;
        const char* code;
        End end;
        const char* found;  // "" when none
    } cases[] = {
        {"00010", "632105", End::MissingKey, "OLD MILL CLOSED (632105)"},  // closed, found by code
        {"00010", "632205", End::MissingKey, "PAARL (632205)"},
        {"00051", "198900", End::MissingKey, " (198900)"},        // a code without a name
        {"00051", "198950", End::MissingKey, "UPINGTON (198950)"},  // past the empty name
        {"00051", "199000", End::MissingKey, " (199000)"},         // past an empty code
        {"00051", "199000", End::EmptyCode, ""},                   // a load stops there
        {"00051", "198950", End::EmptyCode, "UPINGTON (198950)"},
        {"00051", "632005", End::MissingKey, ""},  // another bank's code
        {"00010", "", End::MissingKey, ""},
        {"", "632005", End::MissingKey, ""},
    };
    for (const Case& c : cases) {
        const auto b = banks_.FindBranch(c.bank, c.code, c.end);
        EXPECT_EQ(b ? BranchText(*b) : std::string(), c.found) << c.bank << " " << c.code;
    }
}

TEST(BankListFile, MissingFileGivesNoBanksAndWindows1252IsRead) {
    testing::TTempDir dir;
    TBankList banks;
    banks.LoadFromFile(dir.File("banklist.ini"));
    EXPECT_TRUE(banks.BankNames().empty());
    std::ofstream(dir.File("banklist.ini"), std::ios::binary) << "[BANKS]\r\n00010=Caf\xE9 Bank\r\n";
    banks.LoadFromFile(dir.File("banklist.ini"));
    EXPECT_EQ(banks.BankNames(), std::vector<std::string>{"Caf\xC3\xA9 Bank"});
}

TEST(DefaultBranch, TableAndCountryBranch) {
    for (auto [bank, code] : {std::pair{"00001", "051001"}, std::pair{"00010", "632005"},
                              std::pair{"00057", "087373"}, std::pair{"00062", "683000"},
                              std::pair{"00008", ""}, std::pair{"00002", ""}, std::pair{"", ""}})
        EXPECT_EQ(premiumpayer::DefaultBranchCode(bank), code) << bank;
    EXPECT_EQ(premiumpayer::CountryBranch(0), (std::pair<std::string, std::string>{"BRANCH", "250655"}));
    EXPECT_EQ(premiumpayer::CountryBranch(1),
              (std::pair<std::string, std::string>{"HEAD OFFICE WINDHOEK", "282672"}));
}

TEntries Filled() {
    TEntries e;
    e.ClientType = 0;
    e.Name = " Thandi ";
    e.Surname = "Mokoena ";
    e.Gender = 1;
    e.DateOfBirth = EncodeDate(1985, 6, 15);
    e.ID = "8506150123089 ";
    e.IDType = TIDType::RSA;
    e.Contact = "0831234566";
    e.BankName = "Harbour Bank";
    e.BankCode = "00010";
    e.AccountNumber = "62012345678";
    e.AccountType = 1;
    e.BranchCode = "632005";
    e.BranchName = "CAPE TOWN (632005)";
    e.DeductionDay = "25";
    e.PoliticallyExposed = false;
    e.Email = " thandi@example.test ";
    return e;
}

TEST(PremiumPayerStore, KeysInOrderWithTheirValueForms) {
    TStringList store;
    store.Add("OLD=gone");
    premiumpayer::WriteStore(Filled(), store);
    const std::string dob = FloatToStr(EncodeDate(1985, 6, 15), FormatSettings());
    EXPECT_EQ(store.Text(), "ACCOUNT_HOLDER_TYPE=0\r\nACCOUNT_HOLDER_NAME=Thandi\r\nACCOUNT_HOLDER_SURNAME=Mokoena\r\n"
                            "ACCOUNT_HOLDER_SIGNATORY=\r\nACCOUNT_HOLDER_SIGNATORY_POSITION=\r\n"
                            "ACCOUNT_HOLDER_GENDER=1\r\nACCOUNT_HOLDER_DOB=" +
                                dob +
                                "\r\nID=8506150123089\r\nIDTYPE=RSA\r\nCONTACT_NUMBER=0831234566\r\n"
                                "BANK_NAME=Harbour Bank\r\nBANK_CODE=00010\r\nACCOUNT_NUMBER=62012345678\r\n"
                                "ACCOUNT_TYPE=2\r\nACCOUNT_TYPE_STR=Savings\r\nBRANCH_CODE=632005\r\n"
                                "BRANCH_NAME=CAPE TOWN (632005)\r\nDEDUCTION_DATE=25\r\nPOLITICALLY_EXPOSED=N\r\n"
                                "EMAIL=thandi@example.test\r\n");
}

TEST(PremiumPayerStore, ShortAndAbsentValues) {
    TEntries e;  // nothing chosen
    e.Surname = "M";
    e.Signatory = "J";
    e.SignatoryPosition = " CEO ";
    e.Email = "  ";
    e.PoliticallyExposed = true;
    e.IDType = TIDType::Passport;
    TStringList store;
    premiumpayer::WriteStore(e, store);
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_SURNAME"), "");
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_SIGNATORY"), "");
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_SIGNATORY_POSITION"), " CEO ");  // as typed
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_DOB"), "0");
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_TYPE"), "");
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_GENDER"), "");
    EXPECT_EQ(store.Values("ACCOUNT_TYPE"), "");
    EXPECT_EQ(store.Values("IDTYPE"), "PASSPORT");
    EXPECT_EQ(store.Values("POLITICALLY_EXPOSED"), "Y");
    EXPECT_LT(store.IndexOfName("EMAIL"), 0);
    EXPECT_EQ(store.Count(), 19);  // all twenty but the e-mail
    e.IDType = TIDType::None;
    premiumpayer::WriteStore(e, store);
    EXPECT_LT(store.IndexOfName("IDTYPE"), 0);
    // Letters count, not bytes: one accented letter is too short, two are enough.
    e.Surname = "\xC3\x96";        // Ö
    e.Signatory = "\xC3\x96z";     // Öz
    premiumpayer::WriteStore(e, store);
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_SURNAME"), "");
    EXPECT_EQ(store.Values("ACCOUNT_HOLDER_SIGNATORY"), "\xC3\x96z");
}

class ChangeLog : public ::testing::Test {
protected:
    void SetUp() override {
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {1, 1, 0});
        q_.SetIntermediaryCode("BR001");
        q_.SetBrokerageCode("H0042");
        premiumpayer::WriteStore(Filled(), *q_.Store(TQuoteStore::PremiumPayerDetails));
    }
    testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(ChangeLog, LinesForEachChangedValue) {
    struct Case {
        const char* what;
        void (*change)(TEntries&);
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing", [](TEntries& e) { e.Name = "Thandi"; e.Surname = "Mokoena"; e.ID = "8506150123089"; e.Email = ""; }, {}},
        {"trailing blank", [](TEntries& e) { e.Surname = "Mokoena"; e.ID = "8506150123089"; },
         {"Premium payer name changed from Thandi to  Thandi "}},
        {"type", [](TEntries& e) { e.Name = "Thandi"; e.Surname = "Mokoena"; e.ID = "8506150123089"; e.ClientType = 2; },
         {"Premium payer type changed from Natural person - RSA to Legal entity"}},
        {"account", [](TEntries& e) {
             e.Name = "Thandi"; e.Surname = "Mokoena"; e.ID = "8506150123089";
             e.AccountNumber = "62099999999"; e.AccountType = 2; e.Gender = 0; e.DeductionDay = "1";
             e.BankName = ""; e.BranchCode = "632105"; e.SignatoryPosition = "CEO";
         },
         {"Premium payer signatory position changed from  to CEO",
          "Premium payer bank account number changed from 62012345678 to 62099999999",
          "Premium payer account type changed from Savings to Transmission",
          "Premium payer bank branch code changed from 632005 to 632105",
          "Premium payer premium deduction date changed from 25 to 1",
          "Premium payer gender changed from Female to Male"}},
        {"date", [](TEntries& e) {
             e.Name = "Thandi"; e.Surname = "Mokoena"; e.ID = "8506150123089"; e.DateOfBirth = EncodeDate(1985, 6, 16);
         },
         {"Premium payer date of birth changed from " + DateToStr(EncodeDate(1985, 6, 15)) + " to " +
          DateToStr(EncodeDate(1985, 6, 16))}},
    };
    for (const Case& c : cases) {
        TEntries e = Filled();
        c.change(e);
        EXPECT_EQ(premiumpayer::ChangeLines(e, *q_.Store(TQuoteStore::PremiumPayerDetails)), c.lines) << c.what;
    }
}

TEST_F(ChangeLog, UnsetOldValuesAndUnchosenNewOnes) {
    TStringList store;  // nothing stored
    TEntries e;
    e.ClientType = 1;
    e.Gender = 0;
    e.AccountType = 0;
    e.DateOfBirth = EncodeDate(1990, 1, 2);
    EXPECT_EQ(premiumpayer::ChangeLines(e, store),
              (std::vector<std::string>{"Premium payer type changed from <not set> to Natural person - Other",
                                        "Premium payer date of birth changed from 0 to " +
                                            DateToStr(EncodeDate(1990, 1, 2))}));
}

TEST_F(ChangeLog, OneBlockPerSaveWithHeaderAndUploadFlag) {
    q_.Store(TQuoteStore::FullApplication)->SetValues("0_PREMIUM_UPLOADED", "1");
    WriteChangeLog(q_, {"Policyholder name changed from A to B"});
    TEntries e = Filled();
    e.Name = "Thandi";
    e.Surname = "Mokoena";
    e.ID = "8506150123089";
    e.AccountNumber = "62099999999";
    const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);
    EXPECT_TRUE(premiumpayer::LogChanges(q_, e, *q_.Store(TQuoteStore::PremiumPayerDetails), when));
    const std::vector<std::string> expected{
        "Policyholder name changed from A to B",
        "User (BR001:H0042) has made bank detail changes on " + DateTimeToStr(when),
        "Premium payer bank account number changed from 62012345678 to 62099999999", "-", "-"};
    EXPECT_EQ(ReadChangeLog(q_), expected);
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Values("0_PREMIUM_UPLOADED"), "0");
    // Stored as Base64 of CR LF lines.
    EXPECT_EQ(Base64ToString(q_.Store(TQuoteStore::FastTrackAcceptance)->Values("ACCEPTANCE_LOG_0")).substr(0, 39),
              "Policyholder name changed from A to B\r\n");
    // The saved values: nothing more to log.
    premiumpayer::WriteStore(e, *q_.Store(TQuoteStore::PremiumPayerDetails));
    q_.Store(TQuoteStore::FullApplication)->SetValues("0_PREMIUM_UPLOADED", "1");
    EXPECT_FALSE(premiumpayer::LogChanges(q_, e, *q_.Store(TQuoteStore::PremiumPayerDetails), when));
    EXPECT_EQ(ReadChangeLog(q_), expected);
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Values("0_PREMIUM_UPLOADED"), "1");
}

TStringList StoreOf(std::initializer_list<std::pair<const char*, const char*>> values) {
    TStringList s;
    for (auto [k, v] : values) s.Add(std::string(k) + "=" + v);
    return s;
}

TEST(PremiumPayerCompletion, Cases) {
    const auto base = {std::pair{"ACCOUNT_HOLDER_NAME", "Thandi"}, std::pair{"CONTACT_NUMBER", "0831234566"},
                       std::pair{"ACCOUNT_NUMBER", "620123"},     std::pair{"BANK_NAME", "Harbour Bank"},
                       std::pair{"ACCOUNT_TYPE", "1"},            std::pair{"BRANCH_NAME", "CAPE TOWN (632005)"},
                       std::pair{"BRANCH_CODE", "632005"}};
    auto with = [&](std::initializer_list<std::pair<const char*, const char*>> more) {
        TStringList s = StoreOf(base);
        for (auto [k, v] : more) s.SetValues(k, v);
        return s;
    };
    struct Case {
        const char* what;
        TStringList store;
        const char* contactField;
        int faults, total;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty store", TStringList(), "", 10, 10,
         {"Premium payer name is a required field.", "ID is a required field for the premium payer.",
          "Premium payer contact number is a required field.", "Bank account number is a required field.",
          "The bank name is a requied field.", "Account type must be selected.", "Please select a bank branch.",
          "Branch code is a required value.", "Gender is required.", "Date of birth is required."}},
        {"natural RSA complete", with({{"ACCOUNT_HOLDER_TYPE", "0"}, {"ID", "8506150123089"},
                                       {"ACCOUNT_HOLDER_SURNAME", "Mokoena"}}),
         "0831234566", 0, 10, {}},
        {"natural other with a passport", with({{"ACCOUNT_HOLDER_TYPE", "1"}, {"ID", "A1234567"},
                                                {"ACCOUNT_HOLDER_SURNAME", "Smit"}}),
         "0831234566", 2, 11, {"Gender is required.", "Date of birth is required."}},
        {"RSA with an invalid ID", with({{"ACCOUNT_HOLDER_TYPE", "0"}, {"ID", "8506150123088"},
                                         {"ACCOUNT_HOLDER_SURNAME", "Mokoena"}, {"ACCOUNT_HOLDER_GENDER", "1"},
                                         {"ACCOUNT_HOLDER_DOB", "31213"}}),
         "0831234566", 1, 12, {"ID number seems to be invalid. Please check that."}},
        {"RSA with a passport", with({{"ACCOUNT_HOLDER_TYPE", "0"}, {"ID", "8506150123088"}, {"IDTYPE", "PASSPORT"},
                                      {"ACCOUNT_HOLDER_SURNAME", "Mokoena"}, {"ACCOUNT_HOLDER_DOB", "0"}}),
         "0831234566", 2, 11, {"Gender is required.", "Date of birth is required."}},
        {"legal entity", with({{"ACCOUNT_HOLDER_TYPE", "2"}, {"ID", "2001/123456/07"},
                               {"ACCOUNT_HOLDER_SIGNATORY", "J Smit"}}),
         "0831234566", 1, 11, {"Designated signatory position is required."}},
        {"legal entity, bad number", with({{"ACCOUNT_HOLDER_TYPE", "2"}, {"ID", "2001/1234/07"},
                                           {"ACCOUNT_HOLDER_SIGNATORY", "J Smit"},
                                           {"ACCOUNT_HOLDER_SIGNATORY_POSITION", "CEO"}}),
         "0831234566", 1, 11, {"Company/Trust registration number is invalid."}},
        {"bad contact and e-mail", with({{"ACCOUNT_HOLDER_TYPE", "0"}, {"ID", "8506150123089"},
                                         {"ACCOUNT_HOLDER_SURNAME", "Mokoena"}, {"EMAIL", "thandi@"}}),
         "083 123", 2, 11,
         {"The contact number seems to be invalid. (Eg. 0831234566)",
          "The email address seems to be invalid. Please check that."}},
        // More faults than items: the contact counts twice.
        {"empty with a bad contact", TStringList(), "12", 11, 10, {}},
    };
    for (Case& c : cases) {
        const auto got = premiumpayer::Completion(c.store, c.contactField);
        EXPECT_EQ(got.Faults, c.faults) << c.what;
        EXPECT_EQ(got.Total, c.total) << c.what;
        if (!c.messages.empty() || c.faults == 0) {
            EXPECT_EQ(got.Messages, c.messages) << c.what;
        }
    }
}

TEST(ImportList, ApplicantFirstWhenNotTheLifeThenEveryLife) {
    testing::TQuoteTestEnvironment env;
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    testing::BuildQuoteFixture(q, {2, 1, 0});
    q.SelectApplicant("3");
    q.SetApplicantClientFirstname("Lerato");
    q.SetApplicantClientSurname("Dlamini");
    q.SetApplicantClientDateOfBirth(EncodeDate(1970, 2, 3));
    q.SetApplicantCRMClientID(999);
    ASSERT_TRUE(q.SelectLifeAssured("2"));
    const std::string second = q.LifeAssuredDescription();
    ASSERT_TRUE(q.SelectLifeAssured("1"));
    const std::string first = q.LifeAssuredDescription();
    auto list = RolePlayerImportList(q);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Key, "APP3");
    EXPECT_EQ(list[0].Description, "Lerato Dlamini (" + DateToStr(EncodeDate(1970, 2, 3)) + ")");
    EXPECT_EQ(list[1].Key, "LA1");
    EXPECT_EQ(list[1].Description, first);
    EXPECT_EQ(list[2].Key, "LA2");
    EXPECT_EQ(list[2].Description, second);
    EXPECT_EQ(q.LifeAssuredSeqNo(), "2");  // left on the last life
    // The applicant is the current life: no applicant entry.
    ASSERT_TRUE(q.SelectLifeAssured("1"));
    q.SetApplicantCRMClientID(q.LifeAssuredCRMClientID());
    list = RolePlayerImportList(q);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Key, "LA1");
}

// The premium payer's holders: the policyholder who is also a life once, and no child.
TEST(ImportList, AccountHoldersAreEachPersonOnceAndOnlyAdults) {
    testing::TQuoteTestEnvironment env;
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    testing::BuildQuoteFixture(q, {3, 1, 0});
    const TDateTime today = EncodeDate(2026, 12, 19);
    q.SelectApplicant("4");
    q.SetApplicantClientFirstname("Lerato");
    q.SetApplicantClientSurname("Dlamini");
    q.SetApplicantClientDateOfBirth(EncodeDate(1980, 2, 3));
    q.SetApplicantID("8002030123088");
    q.SetApplicantCRMClientID(999);
    ASSERT_TRUE(q.SelectLifeAssured("1"));
    q.SetLifeAssuredCRMClientID(999);  // the policyholder is the first life
    q.SetLifeAssuredDateOfBirth(EncodeDate(1980, 2, 3));
    ASSERT_TRUE(q.SelectLifeAssured("2"));
    q.SetLifeAssuredDateOfBirth(EncodeDate(2008, 12, 19));  // 18 today
    ASSERT_TRUE(q.SelectLifeAssured("3"));
    q.SetLifeAssuredDateOfBirth(EncodeDate(2018, 6, 1));  // 8
    const std::string child = q.LifeAssuredDescription();
    auto keys = [](const std::vector<TImportEntry>& list) {
        std::vector<std::string> k;
        for (const TImportEntry& e : list) k.push_back(e.Key);
        return k;
    };
    // The current life is the child: the policyholder is offered as such, not again as life 1.
    EXPECT_EQ(keys(RolePlayerImportList(q, TImportFor::AccountHolder, today)), (std::vector<std::string>{"APP4", "LA2"}));
    ASSERT_TRUE(q.SelectLifeAssured("3"));
    EXPECT_EQ(keys(RolePlayerImportList(q, TImportFor::Beneficiary, today)),
              (std::vector<std::string>{"APP4", "LA2", "LA3"}));
    // A day before the second life's 18th birthday it is no holder either.
    ASSERT_TRUE(q.SelectLifeAssured("3"));
    EXPECT_EQ(keys(RolePlayerImportList(q, TImportFor::AccountHolder, today - 1)), (std::vector<std::string>{"APP4"}));
    // The same person by identity number alone is offered once too.
    ASSERT_TRUE(q.SelectLifeAssured("1"));
    q.SetLifeAssuredCRMClientID(1001);
    q.SetLifeAssuredID("8002030123088");
    ASSERT_TRUE(q.SelectLifeAssured("3"));
    EXPECT_EQ(keys(RolePlayerImportList(q, TImportFor::AccountHolder, today)), (std::vector<std::string>{"APP4", "LA2"}));
}

TEST(ImportList, WholeYearsTurnOnTheBirthday) {
    EXPECT_EQ(WholeYears(EncodeDate(2008, 12, 19), EncodeDate(2026, 12, 19)), 18);
    EXPECT_EQ(WholeYears(EncodeDate(2008, 12, 19), EncodeDate(2026, 12, 18)), 17);
    EXPECT_EQ(WholeYears(EncodeDate(2008, 2, 29), EncodeDate(2026, 3, 1)), 18);
    EXPECT_EQ(WholeYears(EncodeDate(2008, 2, 29), EncodeDate(2026, 2, 28)), 17);
}

}  // namespace
}  // namespace vx
