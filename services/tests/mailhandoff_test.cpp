// The mail hand-off: the description file as the mail utility reads it, its unique
// private name, the utility started with the file as its only argument (a small
// script stands in for it), and the device-information text.
#include "services/mailhandoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::ServiceTest;

// Each test gets a shell script as its mail utility and a default mail client that it can change
// through client_.
class Mail : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        companion_ = dir_.File("mailer.sh");
        // Keeps a copy of what it was given and the number of its arguments.
        std::ofstream(companion_) << "#!/bin/sh\ncp \"$1\" \"$1.seen\"\nprintf '%s' \"$#\" > \"$1.tmp\"\nmv \"$1.tmp\" \"$1.argc\"\n";
        // The owner's execute bit is needed, as the script is started as a program.
        chmod(companion_.c_str(), 0700);
        TSendNativeEmail::SetMailUtilityPath(companion_);
        // The query captures the fixture and reads client_ when it is asked, so a test can assign
        // client_ later without setting the query again.
        TSendNativeEmail::SetDefaultClientQuery([this] { return client_; });
    }
    // These settings are static and outlive the test. The query also holds a pointer to this
    // fixture, so it must be replaced before the fixture is destroyed.
    void TearDown() override {
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        SetDeviceInfoContext({});
        ServiceTest::TearDown();
    }
    std::string companion_, client_ = "thunderbird.desktop";
};

TEST_F(Mail, TheDescriptionKeepsTheBodyAndListsTheAttachments) {
    // Both kinds of line end, leading spaces, an empty line and a two-byte UTF-8 letter: a plain
    // INI value could not carry these unchanged.
    const std::string body = "Dear adviser,\r\n\r\n  the report is attached.\nRegards \xC3\xA9\n";
    const std::string f = TSendNativeEmail::WriteMailDescription(dir_.Path().string(), false, "a@example.test",
                                                                 "Quote REF-1", body, {"/tmp/a.pdf", "/tmp/b c.pdf"});
    ASSERT_FALSE(f.empty());
    // regex_match must cover the whole name: the fixed part, a hyphen, six letters or digits and
    // the extension, with nothing before or after.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(f).filename().string(), std::regex(R"(1020300-[A-Za-z0-9]{6}\.INI)")))
        << f;
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write the description,
    // which holds the address and the body.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const TMemIniFile ini(f);
    // The default "?" tells a missing key from one that is there but empty.
    EXPECT_EQ(ini.ReadString("MAIL", "OUTLOOKDETECTED", "?"), "0");
    EXPECT_EQ(ini.ReadString("MAIL", "TO", "?"), "a@example.test");
    EXPECT_EQ(ini.ReadString("MAIL", "SUBJECT", "?"), "Quote REF-1");
    EXPECT_EQ(ini.ReadString("MAIL", "BODYENCODING", "?"), "BASE64");
    EXPECT_FALSE(ini.ValueExists("MAIL", "ISHTML"));
    EXPECT_EQ(DecodeBase64(ini.ReadString("BODY", "BODY0", "")), body);
    // The whole body is one Base64 value in BODY0, whatever line ends it has; it is not split into
    // a key for each line.
    EXPECT_FALSE(ini.ValueExists("BODY", "BODY1"));
    EXPECT_EQ(ini.ReadSection("ATTACHMENTS"), (std::vector<std::string>{"ATTACHMENT0", "ATTACHMENT1"}));
    EXPECT_EQ(ini.ReadString("ATTACHMENTS", "ATTACHMENT1", ""), "/tmp/b c.pdf");

    // The same millisecond again: another file. No attachments: no section.
    const std::string g =
        TSendNativeEmail::WriteMailDescription(dir_.Path().string(), true, "", "Feedback", "x", {});
    // With the same folder and clock value, only the six characters after the hyphen can keep the
    // second description from overwriting the first.
    EXPECT_NE(g, f);
    EXPECT_FALSE(TMemIniFile(g).SectionExists("ATTACHMENTS"));
    EXPECT_EQ(TMemIniFile(g).ReadString("MAIL", "OUTLOOKDETECTED", "?"), "1");
}

TEST_F(Mail, TheUtilityGetsTheFileAsItsOnlyArgument) {
    // The client's name decides the flag: this one must lead to OUTLOOKDETECTED=1 in the copy that
    // the script keeps.
    client_ = "Microsoft-Outlook.desktop";
    const std::string f = TSendNativeEmail::SendNativeEmail("a@example.test", "S", "line 1\nline 2", {"/tmp/x.pdf"});
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(std::filesystem::path(f).parent_path(), std::filesystem::path(Folders().sTempPath));
    std::string argc;
    // The script runs as its own process, so poll for up to 300 x 10 ms = 3 s. It copies the
    // description first and renames the finished count to .argc last, so once .argc can be read,
    // .seen is there too.
    for (int i = 0; i < 300 && !ReadFileBytes(f + ".argc", argc); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(argc, "1");
    EXPECT_EQ(TMemIniFile(f + ".seen").ReadString("MAIL", "OUTLOOKDETECTED", "?"), "1");

    // An empty client name means that no mail client was found: the result is an empty file name,
    // and the log gives the reason.
    client_ = "";
    EXPECT_EQ(TSendNativeEmail::SendNativeEmail("a@example.test", "S", "b", {}), "");
    EXPECT_NE(LogText().find("Cannot send mail using an external mail client as no MAPI compatible mail clients was "
                             "detected. (HandleMAPI)"),
              std::string::npos);
    // A client is known again, but the utility does not exist. That failure also shows as an empty
    // file name.
    client_ = "thunderbird.desktop";
    TSendNativeEmail::SetMailUtilityPath(dir_.File("no-such-mailer"));
    EXPECT_EQ(TSendNativeEmail::SendNativeEmail("a@example.test", "S", "b", {}), "");
}

TEST_F(Mail, DeviceInformation) {
    SetDeviceInfoContext({"HC77", "BR001", "A Adviser (BR001)", "", "", 1920, 1080, 1.5});
    // The spaces around the version are deliberate: the last line of the text must show it
    // trimmed.
    std::ofstream(std::filesystem::path(Folders().sDBPath) / "dbrunver.ini") << "[DBVER]\nderozi.db3= 2021.11.3 \n";
    const std::string text = TEmailDeviceInfoMessage::DeviceInfoMessage();
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Every line, the last one included, must end in CR LF. A tail without it makes find return
    // npos and stops the test; otherwise e + 2 steps over both characters.
    while (at < text.size()) {
        const std::size_t e = text.find("\r\n", at);
        ASSERT_NE(e, std::string::npos);
        lines.push_back(text.substr(at, e - at));
        at = e + 2;
    }
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Your information:");
    EXPECT_EQ(lines[2], "House code (if applicable): HC77");
    EXPECT_EQ(lines[3], "Intermediary code: BR001");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[6], "Device information:");
    // The rest of this line depends on the machine, so only its start is compared.
    EXPECT_EQ(lines[7].rfind("OS: ", 0), 0u);
    EXPECT_EQ(lines[8], "Platform: Linux");
    EXPECT_EQ(lines[13], "ScreenWidth: 1920");
    EXPECT_EQ(lines[15], "Scale: 1,5");  // the process's number format
    EXPECT_EQ(lines[18], "Registered user: A Adviser (BR001)");
    EXPECT_EQ(lines[19], "DERozi version: 2021.11.3");

    const std::string path = TEmailDeviceInfoMessage::BuildEMailBodyFile();
    EXPECT_EQ(path, (std::filesystem::path(Folders().sXMLPath) / "device_info.txt").string());
    std::string written;
    ReadFileBytes(path, written);
    EXPECT_EQ(written.substr(0, 17), "Your information:");
    EXPECT_NE(LogText().find("Writing attachment to: " + path), std::string::npos);
}

}  // namespace
}  // namespace vx
