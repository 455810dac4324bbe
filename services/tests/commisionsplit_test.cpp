// The commission split over a fixture quote whose intermediary is BR001 of house HC77,
// in the application number format (decimal comma).
#include "services/commisionsplithelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formatsettings.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// The lines a store of another program run might hold for one adviser.
Lines Adviser(const std::string& code, const std::string& house, const std::string& share, const std::string& mark) {
    // The mark goes into the line as given: TRUE stands for the quote's intermediary, FALSE for a
    // co-adviser. The tables also use TRUE for former intermediaries the quote no longer names.
    Lines l{code + "_BROKERCODE=" + code, code + "_HOUSECODE=" + house};
    // An empty share leaves the line out altogether, so a missing share can be tested apart from
    // an unreadable one such as "x".
    if (!share.empty()) l.push_back(code + "_COMSPLIT=" + share);
    l.push_back(code + "_QUOTEINTERMEDIARY=" + mark);
    return l;
}

// The intermediary's lines as the rewrite from the quote leaves them.
Lines Rewritten(const std::string& share, const Lines& kept = {}) {
    // The order matters, because the tests compare whole lists. Kept lines such as BR001_ID stand
    // between the house name and the share, and the mark comes last.
    Lines l{"BR001_BROKERCODE=BR001", "BR001_BROKERNAME=Ann Adviser", "BR001_HOUSECODE=HC77",
            "BR001_HOUSENAME=House 77"};
    l.insert(l.end(), kept.begin(), kept.end());
    l.push_back("BR001_COMSPLIT=" + share);
    l.push_back("BR001_QUOTEINTERMEDIARY=TRUE");
    return l;
}

// Parts are joined in the order given, so each expected list also fixes where one adviser's lines
// stand relative to another's.
Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each test gets a fresh quote whose commission store it fills by hand, then calls the static
// helper on that quote and compares the store line by line.
class CommisionSplit : public ::testing::Test {
protected:
    void SetUp() override {
        // The number format is set before any share is written or read; expected texts such as
        // "12,5" and "100,50%" depend on it.
        FormatSettings() = ApplicationFormatSettings("R");
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {1, 1, 0});
        // This follows the building of the quote, so that the intermediary set here is the one
        // that stands.
        SetIntermediary("BR001");
    }
    // The settings outlive a test: without this, the last house of the reference rule table would
    // still apply in whatever test runs next in the process.
    void TearDown() override { SetCommisionSplitSettings(TCommisionSplitSettings{}); }

    // Only the code varies. With an empty code the name and house stay filled, so the cases
    // without an intermediary show that the code alone decides.
    void SetIntermediary(const std::string& code) {
        q_.SetIntermediaryCode(code);
        q_.SetIntermediaryName("Ann Adviser");
        q_.SetBrokerageCode("HC77");
        q_.SetBrokerageName("House 77");
    }
    TStringList& Store() { return *q_.Store(TQuoteStore::CommisionSplit); }
    // Clearing first lets one quote serve all rows of a table, with nothing carried over from the
    // row before.
    void Fill(const Lines& lines) {
        Store().Clear();
        for (const std::string& l : lines) Store().Add(l);
    }

    // Declared first, so it takes its copy of the format before SetUp changes it and is destroyed
    // after the quote and the environment.
    testing::TScopedState<TFormatSettings> keep_{FormatSettings()};
    testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(CommisionSplit, AdvisersListedRewrittenAndVerified) {
    // One row serves two calls: codes and after belong to GetAdvisorCodes, valid and message to
    // VerifyCommisionSplit, and both start from before.
    struct Case {
        const char* name;
        std::string intermediary;
        Lines before;
        Lines codes;
        Lines after;
        bool valid;
        std::string message;
    };
    // The number that follows has two decimals only when it is not whole: 50 + 50,5 gives
    // "100,50%", while 60 + 30 gives "90%".
    const std::string total = "The total commission percentage for the financial advisers is ";
    // An intermediary already marked TRUE has its lines taken out and written anew behind the
    // co-advisers; one marked FALSE is changed where it stands, with missing lines added at the
    // end. Alone, it gets 100 whatever was stored, so 40 becomes 100. Shares are checked before
    // the total: 60 and 0 complains about the 0, not about a total of 60. With two bad shares, the
    // message names the intermediary, which is listed first.
    const Case cases[] = {
        {"a lone intermediary is stored at 100 with its kept details",
         "BR001",
         {"BR001_BROKERCODE=BR001", "BR001_HOUSECODE=HC70", "BR001_ID=8001015009087", "BR001_ZORUREF=Z1",
          "BR001_COMSPLIT=40", "BR001_QUOTEINTERMEDIARY=TRUE"},
         {"BR001"},
         Rewritten("100", {"BR001_ID=8001015009087", "BR001_ZORUREF=Z1"}),
         true,
         ""},
        {"an empty store takes the intermediary at 100", "BR001", {}, {"BR001"}, Rewritten("100"), true, ""},
        {"50 and 50,5", "BR001", Join({Adviser("BR001", "HC77", "50", "TRUE"), Adviser("BR002", "HC78", "50,5", "FALSE")}),
         {"BR001", "BR002"}, Join({Adviser("BR002", "HC78", "50,5", "FALSE"), Rewritten("50")}), false,
         total + "100,50%, but must be 100%."},
        {"50 and 50.5 read alike", "BR001",
         Join({Adviser("BR001", "HC77", "50", "TRUE"), Adviser("BR002", "HC78", "50.5", "FALSE")}), {"BR001", "BR002"},
         Join({Adviser("BR002", "HC78", "50.5", "FALSE"), Rewritten("50")}), false, total + "100,50%, but must be 100%."},
        {"60 and 30", "BR001", Join({Adviser("BR001", "HC77", "60", "TRUE"), Adviser("BR002", "HC78", "30", "FALSE")}),
         {"BR001", "BR002"}, Join({Adviser("BR002", "HC78", "30", "FALSE"), Rewritten("60")}), false,
         total + "90%, but must be 100%."},
        {"33.33 + 33.33 + 33.34, the intermediary's share written anew with a comma", "BR001",
         Join({Adviser("BR001", "HC77", "33.33", "TRUE"), Adviser("BR002", "HC78", "33.33", "FALSE"),
               Adviser("BR003", "HC79", "33,34", "FALSE")}),
         {"BR001", "BR002", "BR003"},
         Join({Adviser("BR002", "HC78", "33.33", "FALSE"), Adviser("BR003", "HC79", "33,34", "FALSE"),
               Rewritten("33,33")}),
         true, ""},
        {"a second adviser at 0 keeps the intermediary's share", "BR001",
         Join({Adviser("BR001", "HC77", "60", "TRUE"), Adviser("BR002", "HC78", "0", "FALSE")}), {"BR001", "BR002"},
         Join({Adviser("BR002", "HC78", "0", "FALSE"), Rewritten("60")}), false,
         "Financial adviser, (HC78, BR002), must have a percentage split > 0 and <= 100."},
        {"an unreadable share and a missing one", "BR001",
         Join({Adviser("BR001", "HC77", "x", "TRUE"), Adviser("BR002", "HC78", "", "FALSE")}), {"BR001", "BR002"},
         Join({Adviser("BR002", "HC78", "", "FALSE"), Rewritten("0")}), false,
         "Financial adviser, (HC77, BR001), must have a percentage split > 0 and <= 100."},
        {"a former intermediary is dropped, a co-adviser made intermediary is rewritten in place", "BR001",
         Join({Adviser("BR009", "HC70", "100", "TRUE"), {"BR009_NOTE=any line of the code"},
               Adviser("BR002", "HC78", "40", "FALSE"), Adviser("BR001", "HC70", "60", "FALSE")}),
         {"BR001", "BR002"},
         Join({Adviser("BR002", "HC78", "40", "FALSE"),
               {"BR001_BROKERCODE=BR001", "BR001_HOUSECODE=HC77", "BR001_COMSPLIT=60", "BR001_QUOTEINTERMEDIARY=TRUE",
                "BR001_BROKERNAME=Ann Adviser", "BR001_HOUSENAME=House 77"}}),
         true, ""},
        {"a former intermediary alone gives way to the new one at 100", "BR001", Adviser("BR009", "HC70", "100", "TRUE"),
         {"BR001"}, Rewritten("100"), true, ""},
        {"lines of a code without the mark FALSE are no adviser", "BR001",
         Join({Adviser("BR001", "HC77", "100", "TRUE"), {"BR005_BROKERCODE=BR005", "BR005_COMSPLIT=10"}}), {"BR001"},
         Join({{"BR005_BROKERCODE=BR005", "BR005_COMSPLIT=10"}, Rewritten("100")}), true, ""},
        {"the intermediary goes first wherever it stands", "BR001",
         Join({Adviser("BR002", "HC78", "40", "FALSE"), Adviser("BR001", "HC77", "60", "TRUE")}), {"BR001", "BR002"},
         Join({Adviser("BR002", "HC78", "40", "FALSE"), Rewritten("60")}), true, ""},
        {"without an intermediary nothing is rewritten and only co-advisers are listed", "",
         Join({Adviser("BR009", "HC70", "50", "TRUE"), Adviser("BR002", "HC78", "50", "FALSE")}), {"BR002"},
         Join({Adviser("BR009", "HC70", "50", "TRUE"), Adviser("BR002", "HC78", "50", "FALSE")}), false,
         total + "50%, but must be 100%."},
        {"an empty split", "", {}, {}, {}, false, total + "0%, but must be 100%."},
    };
    for (const Case& c : cases) {
        SetIntermediary(c.intermediary);
        Fill(c.before);
        // Listing the codes also rewrites the store, which is why the store is compared only after
        // this call.
        EXPECT_EQ(TCommisionSplitHelper::GetAdvisorCodes(q_), c.codes) << c.name;
        EXPECT_EQ(Store().Items(), c.after) << c.name;
        // The store is filled again because the call above has already rewritten it; the check
        // must start from the raw lines too.
        Fill(c.before);
        // A valid split expects an empty message, so this text shows that an old message is
        // cleared on success as well.
        std::string message = "stale";
        EXPECT_EQ(TCommisionSplitHelper::VerifyCommisionSplit(q_, message), c.valid) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(CommisionSplit, AddAdvisorWritesElevenLinesInOrder) {
    // The old share shows that an existing line keeps its place and only changes its value, while
    // new lines go to the end. The foreign line must survive.
    Fill({"BR002_COMSPLIT=1", "OTHER=kept"});
    TCommisionSplitHelper::AddAdvisorDOA(q_, "BR002", "Ben Broker", "HC78", "House 78", "8001015009087", "FSP9",
                                         "0821234567", "ben@example.test", "Z1234567", 12.5);
    // BR002 is not the quote's intermediary, so its mark is FALSE. The e-mail is stored before the
    // contact number although the call passes them the other way round.
    EXPECT_EQ(Store().Items(), (Lines{"BR002_COMSPLIT=12,5", "OTHER=kept", "BR002_BROKERCODE=BR002",
                                      "BR002_BROKERNAME=Ben Broker", "BR002_HOUSECODE=HC78",
                                      "BR002_HOUSENAME=House 78", "BR002_ID=8001015009087", "BR002_FSPNUMBER=FSP9",
                                      "BR002_EMAIL=ben@example.test", "BR002_CONTACTNO=0821234567",
                                      "BR002_ZORUREF=Z1234567", "BR002_QUOTEINTERMEDIARY=FALSE"}));
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerName(q_, "BR002"), "Ben Broker");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerHouseCode(q_, "BR002"), "HC78");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerID(q_, "BR002"), "8001015009087");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerFSPNumber(q_, "BR002"), "FSP9");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerEMail(q_, "BR002"), "ben@example.test");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerContactNo(q_, "BR002"), "0821234567");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerRefNo(q_, "BR002"), "Z1234567");
    // The share is stored as "12,5" and must read back as 12.5, so writing and reading have to
    // agree on the decimal sign.
    EXPECT_DOUBLE_EQ(TCommisionSplitHelper::GetBrokerCommSplit(q_, "BR002"), 12.5);
    // An unknown code is no error: its share reads as 0 and its texts as empty.
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerCommSplit(q_, "BR404"), 0);
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerName(q_, "BR404"), "");

    // Empty values remove their lines; an empty code writes nothing.
    TCommisionSplitHelper::AddAdvisorDOA(q_, "BR002", "", "HC78", "", "", "", "", "", "", 40);
    EXPECT_EQ(Store().Items(), (Lines{"BR002_COMSPLIT=40", "OTHER=kept", "BR002_BROKERCODE=BR002",
                                      "BR002_HOUSECODE=HC78", "BR002_QUOTEINTERMEDIARY=FALSE"}));
    TCommisionSplitHelper::AddAdvisorDOA(q_, "", "Nobody", "HC78", "", "", "", "", "", "", 40);
    // Still the five lines from before; a write under the empty code would have added lines that
    // start with an underscore.
    EXPECT_EQ(Store().Count(), 5);
}

TEST_F(CommisionSplit, WritingTheIntermediaryRemovesEveryMarkedAdviser) {
    // Two marked advisers stand on either side of a co-adviser, so a removal that stopped after
    // the first would be noticed.
    Fill(Join({Adviser("BR009", "HC70", "30", "TRUE"), Adviser("BR002", "HC78", "40", "FALSE"),
               Adviser("BR008", "HC70", "30", "TRUE")}));
    // The code equals the quote's intermediary, and that alone makes this call drop the marked
    // advisers and write the mark TRUE.
    TCommisionSplitHelper::AddAdvisorDOA(q_, "BR001", "Ann Adviser", "HC77", "House 77", "", "", "", "", "", 60);
    EXPECT_EQ(Store().Items(), Join({Adviser("BR002", "HC78", "40", "FALSE"), Rewritten("60")}));

    TCommisionSplitHelper::DeleteCommisionSplitIntermediaries(q_);
    EXPECT_EQ(Store().Items(), Adviser("BR002", "HC78", "40", "FALSE"));
}

TEST_F(CommisionSplit, DeleteAdvisorAndExistence) {
    // BR003 has a broker code line with another value, which must not count as existing. The note
    // under BR002 tests how far a deletion reaches.
    Fill(Join({Adviser("BR001", "HC77", "60", "TRUE"), Adviser("BR002", "HC78", "40", "FALSE"),
               {"BR002_NOTE=not one of the eleven", "BR003_BROKERCODE=OTHER"}}));
    struct Case {
        std::string code, house;
        bool withHouse, exists;
    };
    // With a house given, both values must match. An empty house is not a wildcard: BR001 exists
    // by code alone but not with house "".
    const Case cases[] = {
        {"BR001", "", false, true},      {"BR002", "", false, true},     {"", "", false, false},
        {"BR003", "", false, false},     {"BR001", "HC77", true, true},  {"BR001", "HC78", true, false},
        {"BR001", "", true, false},      {"", "HC77", true, false},
    };
    for (const Case& c : cases) {
        const bool got = c.withHouse ? TCommisionSplitHelper::DoesAdvisorExist(q_, c.code, c.house)
                                     : TCommisionSplitHelper::DoesAdvisorExist(q_, c.code);
        EXPECT_EQ(got, c.exists) << c.code << "/" << c.house;
    }

    const Lines before = Store().Items();
    TCommisionSplitHelper::DeleteAdvisorDOA(q_, "");
    EXPECT_EQ(Store().Items(), before);
    TCommisionSplitHelper::DeleteAdvisorDOA(q_, "BR002");
    // Deletion removes only the adviser's known lines, so the note stays. Dropping a former
    // intermediary goes further and takes such a line too, as the BR009 row in the first table
    // shows.
    EXPECT_EQ(Store().Items(), Join({Adviser("BR001", "HC77", "60", "TRUE"),
                                     {"BR002_NOTE=not one of the eleven", "BR003_BROKERCODE=OTHER"}}));
    EXPECT_FALSE(TCommisionSplitHelper::DoesAdvisorExist(q_, "BR002"));
}

TEST_F(CommisionSplit, ReferenceRuleOfOneHouse) {
    struct Case {
        std::string ruleHouse, house, reference;
        bool ok;
    };
    // Where the adviser's house is the rule's house, the reference needs exactly seven characters,
    // counted as UTF-8 characters and not bytes: "12345" plus a two-byte letter is seven bytes but
    // six characters and fails, while "123456" plus that letter passes. Other houses accept
    // anything, even an empty reference.
    const Case cases[] = {
        {"012106", "012106", "1234567", true},  {"012106", "012106", "123456", false},
        {"012106", "012106", "12345678", false}, {"012106", "012106", "", false},
        {"012106", "012106", "12345\xC3\xA9", false}, {"012106", "012106", "123456\xC3\xA9", true},
        {"012106", "HC77", "1", true},           {"012106", "", "", true},
        {"HC77", "HC77", "1", false},            {"HC77", "012106", "1", true},
    };
    for (const Case& c : cases) {
        TCommisionSplitSettings s;
        s.ReferenceRuleHouseCode = c.ruleHouse;
        SetCommisionSplitSettings(s);
        Fill({});
        // The check receives only the code, so house and reference must first be in the store. An
        // empty house leaves no house line, and the rule then does not apply.
        TCommisionSplitHelper::AddAdvisorDOA(q_, "BR002", "Ben", c.house, "", "", "", "", "", c.reference, 100);
        std::string message = "stale";
        EXPECT_EQ(TCommisionSplitHelper::VerifyRefNumber(q_, "BR002", message), c.ok) << c.house << " " << c.reference;
        EXPECT_EQ(message, c.ok ? "" : "The reference number seems to be invalid. Please check that.") << c.reference;
    }
    // This looks at a newly made settings object, so the houses set in the loop do not affect it.
    EXPECT_EQ(TCommisionSplitSettings{}.ReferenceRuleHouseCode, "012106");
}

}  // namespace
}  // namespace vx
