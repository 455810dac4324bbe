/*
 * Drives the adviser registry through its static calls and checks both the answers and what
 * reaches the disk. A test writes plain INI text as an encrypted file, opens the registry on it,
 * asks or changes something, and can read the file back through a separate object, so that memory
 * and disk are compared independently. The registry is one shared, static state: it is closed
 * before another file is opened, and the fixture closes what a test leaves open. A second fixture
 * adds a quote whose adviser fields hold known old values, which shows the fields that stamping or
 * clearing touches.
 */
#include "app/advisers/core/registrationhelper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/encryptedini.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/betausers.h"
#include "testsupport/testsupport.h"

namespace vx::advisers {
namespace {

namespace fs = std::filesystem;
using testing::ReadAllBytes;

constexpr const char* kRegTestBom = "\xEF\xBB\xBF";

// Each key is 38 characters long: 36 between two braces. Opening moves short keys to new ones, so
// a test that looks a section up by a fixed name needs keys of this length.
const char* const kRegTestBroker = "{11111111-1111-1111-1111-111111111111}";
const char* const kRegTestPlanner = "{22222222-2222-2222-2222-222222222222}";
const char* const kRegTestMarketer = "{33333333-3333-3333-3333-333333333333}";
const char* const kRegTestBranch = "{44444444-4444-4444-4444-444444444444}";

// Four advisers: a broker (the default), a planner, a marketing adviser and a branch.
const char* const kRegTestFourAdvisers =
    "[CONFIG]\r\nREGDEFAULT={11111111-1111-1111-1111-111111111111}\r\n"
    "[{11111111-1111-1111-1111-111111111111}]\r\nNAME=Thandi Mokoena\r\nCODE=12345\r\nHOUSENAME=Acme Brokers\r\n"
    "HOUSECODE=654321\r\nIDNUMBER=8005125009085\r\nFSPNUMBER=4411\r\nCONTACTNO=0825550100\r\n"
    "EMAIL=thandi@acme.example\r\nTYPE=2\r\n"
    "[{22222222-2222-2222-2222-222222222222}]\r\nNAME=Pieter Botha\r\nCODE=P00001\r\nHOUSENAME=Planner House\r\n"
    "HOUSECODE=999999\r\nIDNUMBER=7502205012089\r\nFSPNUMBER=7788\r\nTYPE=7\r\n"
    "[{33333333-3333-3333-3333-333333333333}]\r\nNAME=Mary Adams\r\nCODE=M0001\r\nIDNUMBER=6001015009087\r\n"
    "FSPNUMBER=1\r\nTYPE=3\r\n"
    "[{44444444-4444-4444-4444-444444444444}]\r\nNAME=Branch East\r\nCODE=B0001\r\nTYPE=4\r\n";

// A temporary data root with the program's folders, the process key and the log.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override { TAESEncrypt::InitializeDefault(); }
    void TearDown() override {
        // The services and the registry outlive a test object, so both are taken down here. Some
        // tests have closed the registry already, hence the question before closing. Closing may
        // still write files, which works because env_ is destroyed only after TearDown.
        RemoveAdviserRegistryServices();
        if (TRegistrationHelper::IsOpen()) TRegistrationHelper::CloseRegistry();
        // LoggingOn leaves a configuration file behind; with it deleted, initializing again keeps
        // its logging switch out of the next test.
        fs::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    std::string RegistryFile() const { return (fs::path(Folders().sDBPath) / kRegistryFileName).string(); }
    std::string PlainCopyFile() const { return (fs::path(Folders().sLogPath) / kPlainCopyFileName).string(); }
    // Writes the plain INI text encrypted, as the program writes it, and opens it.
    void OpenWith(const std::string& plainText) {
        // A separate object writes the file, so that OpenRegistry has to go through its own
        // reading and key upgrade. Close an open registry before calling this again.
        TEncryptedIniFile ini(RegistryFile());
        ini.SetText(plainText);
        ini.UpdateFile();
        TRegistrationHelper::OpenRegistry();
    }
    // What the file holds on disk, decrypted.
    std::string FileText() const {
        // A fresh object reads the disk rather than the registry's memory. A file that does not
        // decrypt fails the test here instead of passing for an empty text.
        TEncryptedIniFile ini(RegistryFile());
        EXPECT_FALSE(ini.Unreadable());
        return ini.GetText();
    }
    static void LoggingOn(bool on) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before Initialize reads it.
        std::ofstream(LocalConfigFileName(), std::ios::binary)
            << "[CONFIG]\r\nUSECONFIG=MINE\r\n[MINE]\r\nLOGGING=" << (on ? "1" : "0") << "\r\nENCRYPTION=0\r\n";
        TConfigReader::Initialize();
    }

    testing::TQuoteTestEnvironment env_;
};

TEST_F(RegistryFileTest, LookUpsFollowTheFileAsItStands) {
    // An empty expected key means no match; the loop takes the expected UserExists answer from it
    // as well.
    struct Case {
        const char* name;
        std::string file;
        std::string house, code;  // asked of GetUserkey
        std::string key;          // expected
    };
    const std::string dupFirst = "{AAAAAAAA-0000-0000-0000-000000000001}";
    const std::string dupSecond = "{AAAAAAAA-0000-0000-0000-000000000002}";
    const std::string dup = "[" + dupFirst + "]\r\nCODE=12345\r\nHOUSECODE=654321\r\n[" + dupSecond +
                            "]\r\nCODE=12345\r\nHOUSECODE=654321\r\n";
    // CONFIG holds neither CODE nor HOUSECODE, and missing values compare equal to empty ones, so
    // asking for two empty codes finds CONFIG itself. The branch is found the same way: it has no
    // HOUSECODE, so an empty house code with B0001 matches. A default does not help when its codes
    // differ: asked for 12346 against a stored 12345, the result is empty.
    const Case cases[] = {
        {"empty codes match CONFIG", "[CONFIG]\r\nREGDEFAULT=\r\nX=1\r\n", "", "", "CONFIG"},
        {"nothing in an empty file", "", "", "", ""},
        {"duplicate codes: the first in file order", "[CONFIG]\r\nX=1\r\n" + dup, "654321", "12345", dupFirst},
        {"duplicate codes: the default wins", "[CONFIG]\r\nREGDEFAULT=" + dupSecond + "\r\n" + dup, "654321",
         "12345", dupSecond},
        {"the default wins only with the same codes", "[CONFIG]\r\nREGDEFAULT=" + dupSecond + "\r\n" + dup,
         "654321", "12346", ""},
        {"codes compare with case", kRegTestFourAdvisers, "", "m0001", ""},
        {"house code compares exactly", kRegTestFourAdvisers, "654321 ", "12345", ""},
        {"a branch without house code", kRegTestFourAdvisers, "", "B0001", kRegTestBranch},
    };
    for (const Case& c : cases) {
        OpenWith(c.file);
        EXPECT_EQ(TRegistrationHelper::GetUserkey(c.house, c.code), c.key) << c.name;
        EXPECT_EQ(TRegistrationHelper::UserExists(c.house, c.code), !c.key.empty()) << c.name;
        TRegistrationHelper::CloseRegistry();
    }
}

TEST_F(RegistryFileTest, StaleDefaultAndCountOfAdvisers) {
    // REGDEFAULT names a section that is not there. The key still comes back as stored, while the
    // codes and the name looked up under it are empty, so a key alone does not prove that an
    // adviser exists.
    OpenWith("[CONFIG]\r\nREGDEFAULT={DEAD0000-0000-0000-0000-000000000000}\r\n");
    const TUserRegInfo stale = TRegistrationHelper::GetDefaultRegisteredUser();
    EXPECT_EQ(stale.Userkey, "{DEAD0000-0000-0000-0000-000000000000}");
    EXPECT_EQ(stale.Usercode, "");
    EXPECT_EQ(stale.UserHouse, "");
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUserCode(), "");
    EXPECT_EQ(TRegistrationHelper::GetRegisteredUserName(), "");
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 0);  // only CONFIG
    TRegistrationHelper::CloseRegistry();

    OpenWith("");
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 0);
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Userkey, "");
    TRegistrationHelper::CloseRegistry();

    OpenWith(kRegTestFourAdvisers);
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 4);
    const TUserRegInfo def = TRegistrationHelper::GetDefaultRegisteredUser();
    EXPECT_EQ(def.Userkey, kRegTestBroker);
    EXPECT_EQ(def.Usercode, "12345");
    EXPECT_EQ(def.UserHouse, "654321");
    EXPECT_EQ(TRegistrationHelper::GetRegisteredUserName(), "Thandi Mokoena");
    EXPECT_EQ(TRegistrationHelper::GetRegisteredHouseName(), "Acme Brokers");
    EXPECT_EQ(TRegistrationHelper::GetRegisteredEmail(), "thandi@acme.example");
    EXPECT_EQ(TRegistrationHelper::GetRegisteredContactNo(), "0825550100");
}

TEST_F(RegistryFileTest, TypesAndTheirNames) {
    // The table goes one step past each end of the named range, -2 and 8, where the name is empty
    // rather than an error.
    const std::pair<int, const char*> names[] = {
        {-2, ""}, {-1, "mautReserved"}, {0, "mautUnknown"}, {1, "mautAgent"}, {2, "mautBroker"},
        {3, "mautConsultant"}, {4, "mautBranch"}, {5, "mautFranchiseAgent"}, {6, "mautDovFinancialAdviser"},
        {7, "mautFinancialPlanner"}, {8, ""}, {255, ""},
    };
    for (const auto& [type, name] : names) EXPECT_EQ(TRegistrationHelper::UserTypeToString(type), name) << type;

    // TYPE is expected to act as one signed byte: 258 - 256 = 2 gives mautBroker and 255 - 256 =
    // -1 gives mautReserved. Text that is no number, and a missing TYPE, give mautUnknown.
    OpenWith("[CONFIG]\r\nX=1\r\n[K1]\r\nTYPE=258\r\n[K2]\r\nTYPE=255\r\n[K3]\r\nTYPE=abc\r\n[K4]\r\nCODE=1\r\n");
    // Opening moved the short keys; look the sections up by their codes instead.
    const std::vector<std::string> keys = [] {
        TMemIniFile doc;
        doc.SetText(TRegistrationHelper::GetUnEncryptedINIText());
        return doc.ReadSections();
    }();
    // Opening keeps the section order, so keys[0] is CONFIG and adviser i is at keys[i + 1]. The
    // size is asserted first because the loop reads up to keys[4].
    ASSERT_EQ(keys.size(), 5u);
    const TKApplicationUserType expected[] = {TKApplicationUserType::mautBroker, TKApplicationUserType::mautReserved,
                                              TKApplicationUserType::mautUnknown, TKApplicationUserType::mautUnknown};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TRegistrationHelper::GetUserType(TRegistrationHelper::GetUserByKey(keys[i + 1])), expected[i]) << i;
    EXPECT_EQ(TRegistrationHelper::GetUserType(TUserRegInfo{}), TKApplicationUserType::mautUnknown);
}

TEST_F(RegistryFileTest, MarketingAdvisersAndBranchesKeepTheirOwnDetailsOut) {
    OpenWith(kRegTestFourAdvisers + std::string("[{55555555-5555-5555-5555-555555555555}]\r\nNAME=No Type\r\nCODE=N1\r\n"
                                         "IDNUMBER=123\r\nFSPNUMBER=9\r\n"));
    struct Case {
        const char* key;
        std::string id, fsp, description;
    };
    // A description is built as name (code) house (house code). Without a house the second half
    // drops out, as in No Type (N1). For the marketing adviser and the branch, types 3 and 4, all
    // three answers are empty.
    const Case cases[] = {
        {kRegTestBroker, "8005125009085", "4411", "Thandi Mokoena (12345) Acme Brokers (654321)"},
        {kRegTestPlanner, "7502205012089", "7788", "Pieter Botha (P00001) Planner House (999999)"},
        {kRegTestMarketer, "", "", ""},
        {kRegTestBranch, "", "", ""},
        {"{55555555-5555-5555-5555-555555555555}", "123", "9", "No Type (N1)"},  // TYPE missing reads -1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRegistrationHelper::GetUserIDNumber(c.key), c.id) << c.key;
        EXPECT_EQ(TRegistrationHelper::GetUserFSPNumber(c.key), c.fsp) << c.key;
        EXPECT_EQ(TRegistrationHelper::GetUserDescription(c.key), c.description) << c.key;
    }
    EXPECT_EQ(TRegistrationHelper::GetAdvisorName(kRegTestMarketer), "Mary Adams");
    EXPECT_EQ(TRegistrationHelper::GetHouseCode(kRegTestPlanner), "999999");
    EXPECT_EQ(TRegistrationHelper::GetHouseName(kRegTestBroker), "Acme Brokers");
}

TEST_F(RegistryFileTest, ChangesAreSavedEncryptedAtOnceInTableOrder) {
    OpenWith(kRegTestFourAdvisers);
    const std::string key = TRegistrationHelper::GetNewUserGUID();
    ASSERT_EQ(key.size(), 38u);
    EXPECT_EQ(key.front(), '{');
    EXPECT_EQ(key.back(), '}');
    // The key has no section yet, so this call adds the adviser. Contact number and e-mail carry
    // outer blanks on purpose: the first comes back with them, the second without.
    TRegistrationHelper::UpdateUser(key, "Zanele Dube", "54321", "Dube Brokers", "123456", "9001015009086", "5566",
                                    " 0215550199 ", " zanele@dube.example ", 2);
    // Untrimmed as written, trimmed where the look-up says so.
    EXPECT_EQ(TRegistrationHelper::GetUserContactNo(key), " 0215550199 ");
    EXPECT_EQ(TRegistrationHelper::GetUserEMail(key), "zanele@dube.example");

    const std::string raw = ReadAllBytes(RegistryFile());
    EXPECT_EQ(raw.substr(0, 3), kRegTestBom);
    for (const char* plain : {"Zanele", "54321", "9001015009086", "REGDEFAULT", "Thandi"})
        EXPECT_EQ(raw.find(plain), std::string::npos) << plain;
    struct stat st{};
    ASSERT_EQ(::stat(RegistryFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Decrypted while the registry is still open, so the new section comes from the update itself
    // and not from closing. The field names are compared as a list, so their order counts too.
    TMemIniFile onDisk;
    onDisk.SetText(FileText());
    EXPECT_EQ(onDisk.ReadSection(key), (std::vector<std::string>{"NAME", "CODE", "HOUSENAME", "HOUSECODE",
                                                                 "IDNUMBER", "FSPNUMBER", "CONTACTNO", "EMAIL",
                                                                 "TYPE"}));
    EXPECT_EQ(onDisk.ReadString(key, "CODE", ""), "54321");

    TRegistrationHelper::SetAsDefaultRegUser(key);
    onDisk.SetText(FileText());
    EXPECT_EQ(onDisk.ReadString("CONFIG", "REGDEFAULT", ""), key);
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUserCode(), "54321");

    EXPECT_TRUE(TRegistrationHelper::DeleteUserByKey(kRegTestPlanner));
    onDisk.SetText(FileText());
    EXPECT_FALSE(onDisk.SectionExists(kRegTestPlanner));
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 4);
}

TEST_F(RegistryFileTest, TheRegistrysOwnSectionIsNeverTakenForAnAdviser) {
    OpenWith(kRegTestFourAdvisers);
    // Empty codes "exist" through CONFIG; deleting or writing it would lose the default.
    EXPECT_FALSE(TRegistrationHelper::DeleteUserByKey("CONFIG"));
    EXPECT_FALSE(TRegistrationHelper::DeleteUserByKey(""));
    // The result is compared with the text for a call that did not throw, so a difference means
    // the update was refused by an exception. The lower-case spelling shows that CONFIG is
    // recognised in that form too, although adviser codes compare with case.
    EXPECT_NE(testing::MessageOf([] { TRegistrationHelper::UpdateUser("config", "x", "1", "", "", "", "", "", "", 2); }),
              "(no exception)");
    EXPECT_NE(testing::MessageOf([] { TRegistrationHelper::UpdateUser("", "x", "1", "", "", "", "", "", "", 2); }),
              "(no exception)");
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Userkey, kRegTestBroker);
    TRegistrationHelper::CloseRegistry();

    OpenWith("");
    EXPECT_FALSE(TRegistrationHelper::DeleteUserByKey("{DEAD0000-0000-0000-0000-000000000000}"));
}

TEST_F(RegistryFileTest, ShortKeysOfOlderFilesMoveToGuidKeys) {
    // ABC and 123456789 are short keys and get new ones. The third key stays although LONGKEYS is
    // not hexadecimal: it already has the full 38 characters.
    OpenWith(
        "[CONFIG]\r\nREGDEFAULT=ABC\r\n"
        "[ABC]\r\nNAME=Old Default\r\nCODE=11111\r\nHOUSECODE=222222\r\nTYPE=2\r\n"
        "[123456789]\r\nNAME=Nine\r\nCODE=99999\r\nTYPE=7\r\n"
        "[{LONGKEYS-0000-0000-0000-000000000000}]\r\nNAME=Kept\r\nCODE=77777\r\n");
    TMemIniFile doc;
    doc.SetText(FileText());  // saved by the upgrade
    const std::vector<std::string> sections = doc.ReadSections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_FALSE(doc.SectionExists("ABC"));
    EXPECT_FALSE(doc.SectionExists("123456789"));
    EXPECT_TRUE(doc.SectionExists("{LONGKEYS-0000-0000-0000-000000000000}"));

    // REGDEFAULT has to move together with its section; left at ABC it would name a section that
    // no longer exists.
    const std::string newDefault = doc.ReadString("CONFIG", "REGDEFAULT", "");
    ASSERT_EQ(newDefault.size(), 38u);
    EXPECT_EQ(doc.ReadSection(newDefault), (std::vector<std::string>{"NAME", "CODE", "HOUSECODE", "TYPE"}));
    EXPECT_EQ(doc.ReadString(newDefault, "NAME", ""), "Old Default");
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUserCode(), "11111");

    const std::string nine = TRegistrationHelper::GetUserkey("", "99999");
    EXPECT_EQ(nine.size(), 38u);
    EXPECT_NE(nine, newDefault);
    EXPECT_EQ(TRegistrationHelper::GetAdvisorName(nine), "Nine");
}

TEST_F(RegistryFileTest, AnUnreadableFileIsKeptBesideBeforeTheFirstSave) {
    const std::string garbage = "this is not the registry, and it does not decrypt";
    std::ofstream(RegistryFile(), std::ios::binary) << garbage;
    TRegistrationHelper::OpenRegistry();
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 0);
    EXPECT_EQ(ReadAllBytes(RegistryFile()), garbage);  // opening writes nothing
    // Opening treated the file as empty, so this first save would wipe out its bytes. They must be
    // found in a second file, the same name with .unreadable added, while the new adviser can be
    // looked up at once.
    TRegistrationHelper::UpdateUser("{66666666-6666-6666-6666-666666666666}", "New", "12345", "", "654321", "", "",
                                    "", "", 2);
    EXPECT_EQ(ReadAllBytes(RegistryFile() + ".unreadable"), garbage);
    EXPECT_EQ(TRegistrationHelper::GetUserkey("654321", "12345"), "{66666666-6666-6666-6666-666666666666}");
}

TEST_F(RegistryFileTest, ClosingWritesAMaskedPrivatePlainCopyOnlyWhileLogging) {
    LoggingOn(true);
    OpenWith(kRegTestFourAdvisers);
    // Gives the planner a phone number and an e-mail address that the opening text lacks, so the
    // masking is also tested on values entered while the registry was open.
    TRegistrationHelper::UpdateUser(kRegTestPlanner, "Pieter Botha", "P00001", "Planner House", "999999", "7502205012089",
                                    "7788", "0215550199", "pieter@planner.example", 7);
    const std::string temp = (fs::path(Folders().sXMLPath) / "_temp.aac").string();
    std::ofstream(temp) << "left by an older version";
    TRegistrationHelper::CloseRegistry();
    EXPECT_FALSE(TRegistrationHelper::IsOpen());
    EXPECT_FALSE(fs::exists(temp));

    const std::string copy = ReadAllBytes(PlainCopyFile());
    // An empty copy would pass every search for personal data below, so it is ruled out first.
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.substr(0, 3), kRegTestBom);
    for (const char* personal : {"Thandi", "Mokoena", "8005125009085", "7502205012089", "0825550100", "0215550199",
                                 "thandi@acme.example", "pieter@planner.example", "Mary Adams"})
        EXPECT_EQ(copy.find(personal), std::string::npos) << personal;
    // What support needs stays readable.
    for (const char* kept : {"REGDEFAULT=" /* key */, "CODE=12345", "HOUSECODE=654321", "TYPE=7", "NAME=***"})
        EXPECT_NE(copy.find(kept), std::string::npos) << kept;
    struct stat st{};
    ASSERT_EQ(::stat(PlainCopyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The encrypted file holds everything, unmasked.
    TMemIniFile doc;
    doc.SetText(FileText());
    EXPECT_EQ(doc.ReadString(kRegTestPlanner, "EMAIL", ""), "pieter@planner.example");
    EXPECT_EQ(doc.ReadSections().size(), 5u);

    // Removed first, so that a copy from the earlier close cannot be taken for a new one.
    fs::remove(PlainCopyFile());
    LoggingOn(false);
    TRegistrationHelper::OpenRegistry();
    TRegistrationHelper::CloseRegistry();
    EXPECT_FALSE(fs::exists(PlainCopyFile()));

    // Without a log folder the copy fails quietly; the registry is still saved.
    LoggingOn(true);
    TRegistrationHelper::OpenRegistry();
    TRegistrationHelper::UpdateUser(kRegTestBranch, "Branch West", "B0001", "", "", "", "", "", "", 4);
    // The log folder is deleted between the update and the close, because closing is the moment at
    // which the plain copy is written.
    fs::remove_all(Folders().sLogPath);
    EXPECT_NO_THROW(TRegistrationHelper::CloseRegistry());
    doc.SetText(FileText());
    EXPECT_EQ(doc.ReadString(kRegTestBranch, "NAME", ""), "Branch West");
}

TEST_F(RegistryFileTest, ClosingKeepsTheFirstOfARepeatedSectionOnly) {
    // One key appears twice with different values, and a line stands before the first section.
    // Closing writes the file anew with one section for each key and without the loose line.
    OpenWith("stray line\r\n[CONFIG]\r\nREGDEFAULT={77777777-7777-7777-7777-777777777777}\r\n"
             "[{77777777-7777-7777-7777-777777777777}]\r\nNAME=First\r\nCODE=12345\r\n"
             "[{88888888-8888-8888-8888-888888888888}]\r\nNAME=Other\r\nCODE=22222\r\n"
             "[{77777777-7777-7777-7777-777777777777}]\r\nNAME=Second\r\nCODE=99999\r\n");
    TRegistrationHelper::CloseRegistry();
    const std::string text = FileText();
    EXPECT_EQ(testing::Count(text, "[{77777777-7777-7777-7777-777777777777}]"), 1) << text;
    TMemIniFile doc;
    doc.SetText(text);
    EXPECT_EQ(doc.ReadSections(), (std::vector<std::string>{"CONFIG", "{77777777-7777-7777-7777-777777777777}",
                                                            "{88888888-8888-8888-8888-888888888888}"}));
    // The first section wins whole: CODE is 12345, not the 99999 of the repetition, so the two are
    // not merged.
    EXPECT_EQ(doc.ReadString("{77777777-7777-7777-7777-777777777777}", "NAME", ""), "First");
    EXPECT_EQ(doc.ReadString("{77777777-7777-7777-7777-777777777777}", "CODE", ""), "12345");
    EXPECT_EQ(text.find("stray"), std::string::npos);
}

TEST_F(RegistryFileTest, WorkersReadTheDefaultWhileTheMainThreadChangesIt) {
    OpenWith(kRegTestFourAdvisers);
    std::atomic<bool> done{false}, torn{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done) {
                // The broker is the default throughout and its code is switched between two
                // values; a reader that sees anything else, even an empty text, has caught a
                // half-done update.
                const std::string code = TRegistrationHelper::GetDefaultRegisteredUserCode();
                if (code != "12345" && code != "54321") torn = true;
            }
        });
    // Even rounds write 54321 and odd ones 12345, so the code changes in each of the 40 rounds,
    // starting from the stored 12345.
    for (int i = 0; i < 40; ++i)
        TRegistrationHelper::UpdateUser(kRegTestBroker, "Thandi Mokoena", i % 2 ? "12345" : "54321", "Acme Brokers",
                                        "654321", "", "", "", "", 2);
    // Has to be set before joining; the readers loop until they see it.
    done = true;
    for (auto& r : readers) r.join();
    EXPECT_FALSE(torn);
}

class StampedQuote : public RegistryFileTest {
protected:
    void SetUp() override {
        RegistryFileTest::SetUp();
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {1, 1, 0});
        ResetQuote();
    }
    void ResetQuote() {
        // These values differ from those of the four advisers, type 9 and quote type Group
        // included, so a field that was written shows up in Stamp.
        q_.SetIntermediaryCode("OLD01");
        q_.SetIntermediaryName("Old Adviser");
        q_.SetIntermediaryType(9);
        q_.SetBrokerageCode("000001");
        q_.SetBrokerageName("Old House");
        q_.SetQuoteType("Group");
    }
    std::string Stamp() const {
        return q_.IntermediaryCode() + "|" + q_.IntermediaryName() + "|" + std::to_string(q_.IntermediaryType()) +
               "|" + q_.BrokerageCode() + "|" + q_.BrokerageName() + "|" + q_.QuoteType();
    }
    TKDesignerQuoteDataEntity q_;
};

TEST_F(StampedQuote, TheAdviserOfTheKeyOrTheDefaultIsStamped) {
    const std::string untouched = "OLD01|Old Adviser|9|000001|Old House|Group";
    const std::string broker = "12345|Thandi Mokoena|2|654321|Acme Brokers|Individual";
    struct Case {
        const char* name;
        std::string defaultKey;
        std::string key;
        bool overwrite;
        std::string stamp;
    };
    // A stamped quote also gets the quote type Individual. In the last row the branch has no
    // house, so the brokerage fields are emptied rather than left at Old House.
    const Case cases[] = {
        {"the default for an empty key", kRegTestBroker, "", false, broker},
        {"the default for a key without section", kRegTestBroker, "{NONE0000-0000-0000-0000-000000000000}", false, broker},
        {"the key's adviser", kRegTestBroker, kRegTestPlanner, false, "P00001|Pieter Botha|7|999999|Planner House|Individual"},
        {"a marketing adviser default is not stamped", kRegTestMarketer, "", false, untouched},
        {"a branch is not stamped", kRegTestBroker, kRegTestBranch, false, untouched},
        {"unless asked to overwrite", kRegTestBranch, "", true, "B0001|Branch East|4|||Individual"},
    };
    for (const Case& c : cases) {
        std::string file = kRegTestFourAdvisers;
        // The first place the broker's key occurs is the REGDEFAULT line; its section header comes
        // later and is not touched. The 38 is the length of the key text.
        file.replace(file.find(kRegTestBroker), 38, c.defaultKey);
        OpenWith(file);
        ResetQuote();
        TRegistrationHelper::PopulateDataEntity(&q_, c.overwrite, c.key);
        EXPECT_EQ(Stamp(), c.stamp) << c.name;
        TRegistrationHelper::CloseRegistry();
    }
}

TEST_F(StampedQuote, LockedOrAbsentQuotesAreLeftAndClearingKeepsTypes) {
    OpenWith(kRegTestFourAdvisers);
    TRegistrationHelper::PopulateDataEntity(nullptr, true, "");
    // With this status even overwriting leaves the six fields as they were.
    q_.SetQuoteStatus(6);
    TRegistrationHelper::PopulateDataEntity(&q_, true, "");
    EXPECT_EQ(Stamp(), "OLD01|Old Adviser|9|000001|Old House|Group");

    // The same status does not hold back clearing: codes and names go, while type 9 and Group
    // stay.
    TRegistrationHelper::ClearDataEntity(&q_);
    EXPECT_EQ(Stamp(), "||9|||Group");
    TRegistrationHelper::ClearDataEntity(nullptr);
}

TEST_F(StampedQuote, InstalledAsTheQuoteFilesRegistryAndTheBetaListsAdviser) {
    OpenWith(kRegTestFourAdvisers);
    InstallAdviserRegistryServices();
    ASSERT_NE(AdviserRegistry(), nullptr);
    AdviserRegistry()->PopulateDataEntity(q_, false, "");
    EXPECT_EQ(Stamp(), "12345|Thandi Mokoena|2|654321|Acme Brokers|Individual");

    // The beta list names the default adviser by house and user code.
    const std::string list = (fs::path(Folders().sTempPath) / "beta.ini").string();
    // An entry is the house code, an underscore and the adviser code: 654321 and 12345 give
    // 654321_12345.
    std::ofstream(list) << "[DEFAULT]\r\n654321_12345=true\r\n";
    // The beta list is shared state that TearDown does not reset, so the test drops it before
    // loading and again at its end.
    TBetaUser::ResetForTests();
    TBetaUser::RefreshBetaUserList(list);
    EXPECT_TRUE(TBetaUserVerify::IsBetaUser());
    RemoveAdviserRegistryServices();
    EXPECT_EQ(AdviserRegistry(), nullptr);
    TBetaUser::ResetForTests();
}

}  // namespace
}  // namespace vx::advisers
