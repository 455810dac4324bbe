/*
 * Feeds small ini texts and strings, held in memory, to the mail text functions and compares the
 * results whole. It covers reading the numbered body and attachment values, optional Base64
 * decoding, joining parts and changing their line ends, the texts for result codes and the form
 * the ini takes in the log. The tests share no state, so their order does not matter.
 */
#include "tools/mailer/core/mailtext.h"

#include <gtest/gtest.h>

#include "platform/base64.h"

namespace vx::mailer {
namespace {

TMemIniFile Ini(const std::string& text) {
    TMemIniFile ini;
    ini.SetText(text);
    return ini;
}

// Both readers count up from 0 and stop at the first number that is missing or holds 55AA, so
// BODY0 and BODY2 give just "a". An empty value differs from a missing one and stays in the list
// as an empty part.
TEST(MailTextTest, NumberedListsEndAtTheFirstMissingOrEndValue) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> body, attachments;
    } cases[] = {
        {"three parts", "[BODY]\r\nBODY0=a\r\nBODY1=b\r\nBODY2=c\r\n", {"a", "b", "c"}, {}},
        {"gap ends the list", "[BODY]\r\nBODY0=a\r\nBODY2=c\r\n", {"a"}, {}},
        {"55AA ends the list", "[ATTACHMENTS]\r\nATTACHMENT0=/x\r\nATTACHMENT1=55AA\r\nATTACHMENT2=/y\r\n", {}, {"/x"}},
        {"55AA first", "[BODY]\r\nBODY0=55AA\r\nBODY1=b\r\n", {}, {}},
        {"empty value is a part", "[BODY]\r\nBODY0=\r\nBODY1=b\r\n", {"", "b"}, {}},
        {"names ignore case", "[body]\r\nbody0=a\r\n[attachments]\r\nattachment0=/x\r\n", {"a"}, {"/x"}},
        {"no numbers without the base", "[BODY]\r\nBODY=a\r\nBODY1=b\r\n", {}, {}},
        {"nothing", "", {}, {}},
    };
    for (const auto& c : cases) {
        const auto ini = Ini(c.text);
        EXPECT_EQ(ReadBodyValues(ini), c.body) << c.what;
        EXPECT_EQ(ReadAttachments(ini), c.attachments) << c.what;
    }
}

// The flag's value is read without regard to case. 55AA is compared before decoding: as the
// written value it ends the list, but inside decoded text it is ordinary content. A value that is
// not Base64, such as "a b!", is passed on as written.
TEST(MailTextTest, Base64BodyKeepsItsLineBreaks) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> body;
    } cases[] = {
        {"flag set", "[MAIL]\r\nBODYENCODING=base64\r\n[BODY]\r\nBODY0=" + EncodeBase64("  Dear client,\r\n\r\n55AA\r\n") +
                         "\r\nBODY1=" + EncodeBase64("end") + "\r\n",
         {"  Dear client,\r\n\r\n55AA\r\n", "end"}},
        {"no flag", "[BODY]\r\nBODY0=" + EncodeBase64("x"), {EncodeBase64("x")}},
        {"not Base64 stays", "[MAIL]\r\nBODYENCODING=BASE64\r\n[BODY]\r\nBODY0=a b!\r\n", {"a b!"}},
        {"55AA still ends", "[MAIL]\r\nBODYENCODING=BASE64\r\n[BODY]\r\nBODY0=55AA\r\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadBodyValues(Ini(c.text)), c.body) << c.what;
}

TEST(MailTextTest, ListHasNoBoundOfItsOwn) {
    std::string text = "[BODY]\r\n";
    // BODY0 to BODY1499 are all present, so a built-in limit below 1500 would show in the size.
    for (int i = 0; i < 1500; ++i) text += "BODY" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    const auto parts = ReadBodyValues(Ini(text));
    ASSERT_EQ(parts.size(), 1500u);
    EXPECT_EQ(parts.back(), "1499");
}

TEST(MailTextTest, BodyPartsEndWithLineFeedThenCarriageReturn) {
    EXPECT_EQ(JoinBody({"a", "b", "c"}), "a\n\rb\n\rc\n\r");
    EXPECT_EQ(JoinBody({""}), "\n\r");
    EXPECT_EQ(JoinBody({}), "");
    EXPECT_EQ(BodyWithLineFeeds("a\n\rb\n\rc\n\r"), "a\nb\nc\n");
    // Each kind of line end becomes one LF: CR LF after a, a lone CR after b, a lone LF after c,
    // then LF CR as a pair, which leaves two LFs at the end.
    EXPECT_EQ(BodyWithLineFeeds("a\r\nb\rc\n\n\r"), "a\nb\nc\n\n");
}

// Codes without a text, such as 7 and 27 between known ones, fall to the numbered form. The number
// is printed unsigned: 0xFFFFFFFF gives 4294967295, not -1.
TEST(MailTextTest, ResultCodeTexts) {
    struct Case {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {0, "Unknown Error Code: 0"},      {1, "User cancelled request"},     {2, "General MAPI failure"},
        {3, "Logon failure"},              {4, "Disk full"},                  {5, "Insufficient memory"},
        {6, "Access denied"},              {7, "Unknown Error Code: 7"},      {8, "Too many sessions"},
        {9, "Too many files open"},        {10, "Too many recipients"},       {11, "Attachment not found"},
        {12, "Failed to open attachment"}, {13, "Failed to write attachment"}, {14, "Unknown recipient"},
        {15, "Invalid recipient type"},    {16, "No messages"},               {17, "Invalid message"},
        {18, "Text too large."},           {19, "Invalid session"},           {20, "Type not supported"},
        {21, "Ambiguous recipient"},       {22, "Message in use"},            {23, "Network failure"},
        {24, "Invalid edit fields"},       {25, "Invalid recipients"},        {26, "Not supported"},
        {27, "Unknown Error Code: 27"},    {110, "Unknown Error Code: 110"},  {0xFFFFFFFFu, "Unknown Error Code: 4294967295"},
    };
    for (const auto& c : cases) EXPECT_EQ(MAPIErrorText(c.code), c.text) << c.code;
}

TEST(MailTextTest, IniAsTheLogShowsIt) {
    const auto ini = Ini("[MAIL]\r\nTO=a@b.c\r\nSUBJECT=S\r\n[BODY]\r\nBODY0=x\r\n");
    // LF CR leads the text and a blank line parts the sections, with none after the last. An empty
    // ini leaves just the lead.
    EXPECT_EQ(IniLogText(ini), "\n\r[MAIL]\r\nTO=a@b.c\r\nSUBJECT=S\r\n\r\n[BODY]\r\nBODY0=x\r\n");
    EXPECT_EQ(IniLogText(TMemIniFile()), "\n\r");
}

}  // namespace
}  // namespace vx::mailer
