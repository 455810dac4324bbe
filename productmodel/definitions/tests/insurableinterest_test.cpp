// Insurable interests, packages, relationship codes, industries and the tax order.
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Checks the lookups that tie insurable interests to subcodes, options and packages, along with
// relationship codes, industry texts and the order of tax statuses. The tests call static
// functions of D against the sample product database, and use quote_ only where a rule reads the
// package and plan from a quote. Much of what they fix is how an unknown key is answered: with an
// empty text, a zero, an untouched list or an exception, depending on the function. A caller has
// to know which applies.
class InsurableInterestTest : public testing::DefinitionsTest {};

// An unknown key is not an error for these lookups: texts come back empty and numbers as 0, so a
// caller must treat 0 as "not found".
TEST_F(InsurableInterestTest, LookupsBySubcodeOptionAndPackage) {
    EXPECT_EQ(D::GetInsurableInterestCode("31"), "PERS");
    EXPECT_EQ(D::GetInsurableInterestCode("99"), "");
    EXPECT_EQ(D::GetInsurableInterestSubcode("OP02"), 32);
    EXPECT_EQ(D::GetInsurableInterestSubcode("OP01"), 18);
    EXPECT_EQ(D::GetInsurableInterestSubcode("XX01"), 0);
    EXPECT_EQ(D::GetInsurableInterestCodeFromPackage(14), 32);
    EXPECT_EQ(D::GetInsurableInterestCodeFromPackage(77), 0);
    struct TCase {
        const char* Language;
        const char* Descr;
    } cases[] = {{"English", " Personal cover "}, {"E", " Personal cover "}, {"Afrikaans", "Persoonlike dekking"},
                 {"", "Persoonlike dekking"}, {"english", "Persoonlike dekking"}};
    // Only "English" and "E" select the English text; an empty or lower-case language falls to
    // Afrikaans. The blanks around " Personal cover " are expected, so this lookup must not trim.
    for (const auto& c : cases) EXPECT_EQ(D::GetInsurableInterestDescription("31", c.Language), c.Descr) << c.Language;
    EXPECT_EQ(D::GetInsurableInterestDescription("99", "English"), "");

    EXPECT_EQ(D::PackageCodeLookup(31), 12);  // " 12 " trimmed
    EXPECT_EQ(D::PackageCodeLookup(32), 14);
    // This lookup returns the text without the surrounding blanks that
    // GetInsurableInterestDescription keeps for the same subcode.
    EXPECT_EQ(D::PackageCodeDescrLookup(31), "Personal cover");
    EXPECT_EQ(D::PackageCodeDescrLookup(99), "");
    EXPECT_TRUE(D::IsPersonalOrEstateDuty(31));
    EXPECT_FALSE(D::IsPersonalOrEstateDuty(32));
    EXPECT_FALSE(D::IsPersonalOrEstateDuty(99));
}

// PackageCodeLookup raises for subcode 99, where PackageCodeDescrLookup answers with an empty
// text. The code and the message are separate parts of the exception, and both are checked.
TEST_F(InsurableInterestTest, ASubcodeWithoutARowIsAProductModelError) {
    try {
        D::PackageCodeLookup(99);
        FAIL() << "no error";
    } catch (const EDERoziException& e) {
        EXPECT_EQ(e.Code(), "PM0917");
        EXPECT_STREQ(e.what(), "No package is known for insurable interest 99.");
    }
    // Subcode 33 does have a row, so the failure is a conversion error and not PM0917.
    EXPECT_THROW(D::PackageCodeLookup(33), EConvertError);  // a package that is not a number
}

TEST_F(InsurableInterestTest, PackageDescriptionOfAnOptionPolicy) {
    quote_.SetPackageCode(0);
    // The expected text is read for package 0, the same code the quote was just given. The two
    // must stay equal, or the cases that fall back to the package would compare different
    // packages.
    const std::string package = D::GetPackageDescr(0, "English");
    struct TCase {
        const char* Plan;
        std::string Descr;
    } cases[] = {
        {"", package},
        {"  ", package},
        {"32", "Option policy (second)"},  // an option policy: its own description
        {"31", package},                    // not an option policy
    };
    for (const auto& c : cases) {
        quote_.SetPlanCode(c.Plan);
        EXPECT_EQ(D::GetPackageDescription(quote_), c.Descr) << "'" << c.Plan << "'";
    }
    // A blank plan code counts as none, but any other text must be a number: "x1" raises instead
    // of falling back to the package description.
    quote_.SetPlanCode("x1");
    EXPECT_THROW(D::GetPackageDescription(quote_), EConvertError);
}

TEST_F(InsurableInterestTest, RelationshipsOfTheFuneralBenefit) {
    EXPECT_EQ(D::GetRelationshipDescription("SPOU", "English"), "Spouse");
    EXPECT_EQ(D::GetRelationshipDescription("SPOU", "Afrikaans"), "Eggenoot");
    EXPECT_EQ(D::GetRelationshipDescription("NONE", "English"), "");

    TMemTable list;
    list.SetFieldDefs({{"BNFTCode", TFieldType::ftString, 10}, {"BNFTDesc", TFieldType::ftString, 40}});
    list.CreateDataSet();
    list.Append();
    list.FieldByName("BNFTCode").SetAsString("OLD");
    list.Post();
    auto rows = [&] {
        std::string out;
        for (list.First(); !list.Eof(); list.Next())
            out += list.FieldByName("BNFTCode").AsString() + "=" + list.FieldByName("BNFTDesc").AsString() + ";";
        return out;
    };
    D::GetFuneralBenefitRelationship(list, "NOSUCH");
    EXPECT_EQ(rows(), "OLD=;");  // no code of the type: the old rows stay
    // Once codes are found the list is emptied first, so "OLD" is gone. The unknown type above
    // left it in place.
    D::GetFuneralBenefitRelationship(list, "FREL");
    EXPECT_EQ(rows(), "CHLD=Child;PRNT=Parent;SPOU=Spouse;");
}

TEST_F(InsurableInterestTest, IndustryTexts) {
    EXPECT_EQ(D::GetIndustryDescr("MIN", "English"), "Mining");
    EXPECT_EQ(D::GetIndustryDescr("MIN", "Afrikaans"), "Mynbou");
    EXPECT_EQ(D::GetIndustryDescr("XXX", "English"), "");
}

// The result follows the product order, not the input: "P,K,N" becomes "N,K,P". A status outside
// that order is dropped, as X is, a repeated one appears once, and lower-case letters match
// nothing.
TEST_F(InsurableInterestTest, TaxStatusesInTheProductOrder) {
    // The product order is N, M, S, K, P.
    struct TCase {
        const char* In;
        const char* Out;
    } cases[] = {{"S,M,X", "M,S"}, {"P,K,N", "N,K,P"}, {"", ""}, {"s,m", ""}, {"S,S", "S"}};
    for (const auto& c : cases) {
        TStringList in;
        in.SetCommaText(c.In);
        EXPECT_EQ(D::SortTaxStatus(in)->CommaText(), c.Out) << c.In;
    }
    // An order that cannot be read keeps what was read: here nothing.
    pm_.Exec("drop table fpdgencdpf");
    // The table with the order is gone by now, so this check has to stay last. The failed read
    // must give an empty list and not an exception.
    TStringList in;
    in.SetCommaText("S,M");
    EXPECT_EQ(D::SortTaxStatus(in)->Count(), 0);
}

}  // namespace
}  // namespace vx
