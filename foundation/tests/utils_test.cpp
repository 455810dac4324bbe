/*
 * Checks the general helpers: named values in string lists, file sizes, GUIDs, file names,
 * tolerant number reading, phone and e-mail patterns, version texts and Base64. Most tests run a
 * table of inputs with expected results through one function. File tests work in a temporary
 * folder of their own. The number tests depend on the process-wide format settings, so their
 * fixture saves these before changing them. The e-mail table serves both a plain test and one with
 * several threads, which holds the validator to the same answers when called concurrently.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <vx_version.h>

#include "foundation/initialize.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

// Checks text against a shape where '#' is an upper-case hex digit, '9' a decimal
// digit run and any other character itself.
bool HasShape(const std::string& text, const std::string& shape) {
    std::size_t i = 0;
    for (char want : shape) {
        if (want == '9') {
            const std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            if (i == start) return false;
        } else if (want == '#') {
            // isxdigit accepts lower case as well, hence the second test. The casts matter because
            // passing a negative char to these functions is undefined.
            if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
                std::islower(static_cast<unsigned char>(text[i])))
                return false;
            ++i;
        } else if (i >= text.size() || text[i++] != want) {
            return false;
        }
    }
    // Text left over after the shape is used up is a mismatch too, so the shape describes the
    // whole text and not just its start.
    return i == text.size();
}

class UtilsFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return temp_.File(name); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the bytes can be read back as
        // soon as Write returns. Binary mode keeps them unchanged.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    TTempDir temp_;
    // Initialised from temp_, which therefore has to be declared before it.
    const std::string dir_ = temp_.Path().string();
};

// ---- named values ----

TEST(NamedValues, SetKeepsTheLineForAnEmptyValue) {
    // Names are matched without regard to case, and the line takes over the spelling of the last
    // call: "New=" becomes "NEW=x" in its old position.
    TStringList l;
    SetNamedValue(l, "New", "");
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"New="}));
    SetNamedValue(l, "a", "1");
    SetNamedValue(l, "NEW", "x");  // replaced in place under the name given
    SetNamedValue(l, "A", "");     // emptied, not deleted
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"NEW=x", "A="}));
    EXPECT_EQ(GetNamedValue(l, "new"), "x");
    EXPECT_EQ(GetNamedValue(l, "missing"), "");
    EXPECT_EQ(GetIndexedValue(l, 0), "x");
    EXPECT_EQ(GetIndexedValue(l, 1), "");

    TStringList colon;
    // With ":" as the separator an "=" is ordinary text: the first call stores "k:v=w", and the
    // second finds it under K and leaves "K:z".
    colon.NameValueSeparator = ':';
    SetNamedValue(colon, "k", "v=w");
    SetNamedValue(colon, "K", "z");
    EXPECT_EQ(colon.Items(), (std::vector<std::string>{"K:z"}));
    EXPECT_EQ(GetNamedValue(colon, "k"), "z");
}

// ---- files ----

TEST_F(UtilsFiles, FileSizes) {
    Write("empty", "");
    Write("five", "12345");
    const std::string big = Path("sparse");
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5368709120 bytes, more than 32 bits can hold; a size cut to 32 bits would come out as 1 GiB.
    // The LL suffix keeps the shift itself from overflowing int, and ftruncate sets the length
    // without writing data.
    const std::int64_t fiveGiB = 5LL << 30;
    ASSERT_EQ(::ftruncate(fd, fiveGiB), 0);
    ::close(fd);

    // A folder, a missing file and an empty name give -1, which keeps 0 free for a file that
    // exists and is empty.
    EXPECT_EQ(GetFileSizeOrMinusOne(dir_), -1);
    EXPECT_EQ(GetFileSizeOrMinusOne(Path("none")), -1);
    EXPECT_EQ(GetFileSizeOrMinusOne(""), -1);
    EXPECT_EQ(GetFileSizeOrMinusOne(Path("empty")), 0);
    EXPECT_EQ(GetFileSizeOrMinusOne(Path("five")), 5);
    EXPECT_EQ(GetFileSizeOrMinusOne(big), fiveGiB);
}

TEST(Guid, RegistryFormVersion4AndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string g = NewGUIDString();
        // 32 hex digits, four hyphens and two braces make 38 characters.
        ASSERT_EQ(g.size(), 38u);
        ASSERT_TRUE(HasShape(g, "{########-####-4###-####-############}")) << g;
        // Position 20 is the first digit of the fourth group. The shape above takes any hex digit
        // there, so the four values allowed for the variant are checked separately.
        ASSERT_NE(std::string("89AB").find(g[20]), std::string::npos) << g;  // RFC 4122 variant
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(SafeFileName, ReplacesInvalidCharactersOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Each of the nine forbidden characters in the second row becomes its own underscore. The
    // third row gives its length, 5, because the zero byte inside would otherwise end the text
    // after "x".
    const Case cases[] = {
        {"a\tb:c", "a_b_c"},
        {"\"*/:<>?\\|", "_________"},
        {std::string("x\0y\x1Fz", 5), "x_y_z"},
        {"Quote 12 (v2) - Zoë.pdf", "Quote 12 (v2) - Zoë.pdf"},  // blanks, brackets, UTF-8 stay
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFileName(c.in), c.out);
        // Replacement is one byte for one byte, so the length never changes in these cases, not
        // even for the two-byte letter in Zoë.
        EXPECT_EQ(SafeFileName(c.in).size(), c.in.size());
    }
}

// ---- tolerant numbers ----

class TolerantNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        // state_ is constructed before SetUp runs, so it holds the settings from before this call
        // and puts them back after the test.
        ApplyCountry(0);  // application format: decimal ",", thousands " "
    }
    vx::testing::TScopedState<TCountryState, TFormatSettings> state_{CountryState(), FormatSettings()};
};

TEST_F(TolerantNumbers, AppFormat) {
    ASSERT_EQ(FormatSettings().DecimalSeparator, ',');
    ASSERT_EQ(FormatSettings().ThousandSeparator, ' ');
    struct Case {
        const char* text;
        double def;
        double result;
    };
    // Blanks are dropped as the thousands separator, and either "," or "." may stand for the
    // decimal sign, but not both in one text. Text that doesn't convert returns the default, so
    // several rows use their own default to tell it from a real result.
    const Case cases[] = {
        {"", -1, 0},  // empty is 0, not the default
        {"abc", -1, -1},
        {"1 234.50", -1, 1234.5},
        {"1234,50", -1, 1234.5},
        {"1234.5", -1, 1234.5},
        {"1,234.50", -7, -7},  // both separators: does not convert
        {"-12.25", 0, -12.25},
        {" 42 ", 0, 42},
        {"   ", -3, -3},  // blanks alone are not empty text
        {"1.2.3", -2, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToFloatTolerant(c.text, c.def), c.result) << c.text;
}

TEST_F(TolerantNumbers, FollowsTheProcessFormat) {
    // Changes the settings after the fixture has applied country 0. The function must read the
    // separators at each call; values kept from an earlier call would fail here.
    FormatSettings().DecimalSeparator = '.';
    FormatSettings().ThousandSeparator = ',';
    EXPECT_EQ(StrToFloatTolerant("1,234.50", -1), 1234.5);
    EXPECT_EQ(StrToFloatTolerant("1234,5", -1), 12345);  // "," is the thousands separator here
}

// ---- e-mail and phone ----

TEST(Patterns, PhoneNumbers) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The accepted texts hold ten digits, grouped three, three and four, whatever stands between
    // them. The literals with byte escapes are split because a hex escape would otherwise swallow
    // the digits after it.
    const Case cases[] = {
        {"0123456789", true},
        {"(012) 345-6789", true},
        {"012-345-6789", true},
        {" 0123456789 ", true},
        {"+012 345 6789", true},
        {"012\xE2\x80\x93" "345\xE2\x80\x93" "6789", true},  // en dashes are one character each
        {"012345678", false},
        {"01234567890", false},
        {"012--345-6789", true},   // two between the first and second group
        {"012-345--6789", false},  // only one between the second and third
        {"(012)) 345-6789", false},
        {"", false},
        {"abcdefghij", false},
        {"\xFF" "0123456789", false},  // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidPhoneNumber(c.text), c.ok) << c.text;
}

struct EmailCase {
    const char* text;
    bool ok;
};

// Blanks and line ends are trimmed from the outside only; inside the text they make it invalid,
// even between quotes. Angle brackets must come as a pair, with or without a name in front.
const EmailCase kEmailCases[] = {
    {"john@example.com", true},
    {"john.smith@mail.example.co.za", true},
    {"john@example.com ", true},  // trimmed
    {"\tjohn@example.com\r\n", true},
    {"john smith@example.com", false},
    {"john@exam ple.com", false},
    {"john@example.c", false},  // one-letter last label
    {"john@example.c0m", false},
    {"john@example", false},
    {"john@-example.com", false},
    {"john@example-.com", false},
    {"john@ex-ample.com", true},
    {"john@example.com.", false},
    {".john@example.com", false},
    {"john.@example.com", false},
    {"jo..hn@example.com", false},
    {"a!#$%&'*+/=?^_`{|}~-b@example.com", true},
    {"\"john.smith\"@example.com", true},   // quoted local part
    {"\"jo\\\"hn\"@example.com", true},     // escaped quote inside
    {"\"jo\"hn\"@example.com", false},      // unescaped quote
    {"\"john smith\"@example.com", false},  // matches the pattern, but holds a blank
    {"john@[192.168.0.1]", true},           // address literal
    {"john@[256.1.1.1]", false},
    {"john@[1.2.3]", false},
    {"john@[IPv6:2001:db8::1]", true},
    {"John <j@x.co>", false},  // display form with a blank
    {"John<j@x.co>", true},
    {"<j@x.co>", true},
    {"<j@x.co", false},
    {"j@x.co>", false},
    {"@example.com", false},
    {"john@", false},
    {"john", false},
    {"", false},
    {"j\xC3\xB6hn@example.com", false},  // non-ASCII
    {"\xFF@example.com", false},          // not UTF-8
    {"john@example.com\njunk", false},
};

TEST(Patterns, EmailAddresses) {
    for (const EmailCase& c : kEmailCases) EXPECT_EQ(IsValidEmail(c.text), c.ok) << c.text;
}

// Each text looks plausible for thousands of characters and fails only near its end, the worst
// case for a pattern that backtracks. No clock is read, so steep growth would show as a test that
// hardly finishes.
TEST(Patterns, LongFailingTextsAnswerQuickly) {
    const std::string words = std::string(2000, 'a') + " " + std::string(2000, 'b') + "!<";
    EXPECT_FALSE(IsValidEmail(words));
    EXPECT_FALSE(IsValidEmail(std::string(20000, 'a') + "@"));
    EXPECT_FALSE(IsValidEmail("x@" + std::string(5000, 'a') + "-"));
}

TEST(Patterns, SafeFromManyThreads) {
    // The threads only count wrong answers, and the check comes after the joins. Joining also has
    // to happen before this counter, captured by reference, goes out of scope.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                for (const EmailCase& c : kEmailCases)
                    if (IsValidEmail(c.text) != c.ok) ++wrong;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- version texts ----

TEST(Versions, TextsFromTheBuild) {
    EXPECT_EQ(GetExeFileVersion(), VX_VERSION_TEXT);
    // Guards the form of the build's text: four numbers separated by dots, with nothing before or
    // after.
    EXPECT_TRUE(HasShape(GetExeFileVersion(), "9.9.9.9"));
    EXPECT_EQ(GetPlatformAppVersion(), "1.01.01.01");
    EXPECT_EQ(GetCachedFileVersion(), GetExeFileVersion());
    EXPECT_EQ(GetCachedPlatformVersion(), "1.01.01.01");
    EXPECT_EQ(GetAppVersion(), GetExeFileVersion());
    EXPECT_EQ(GetPlatformTag(), "Unkown64");
    EXPECT_EQ(GetAppVersionAndPlatform(), GetExeFileVersion() + " Unkown64");
}

// ---- Base64 ----

TEST_F(UtilsFiles, Base64Conversions) {
    EXPECT_EQ(StringToBase64(""), "");
    EXPECT_EQ(Base64ToString(""), "");
    // Zoë is four bytes in UTF-8, 5A 6F C3 AB. The first three give "Wm/D" and the last one "qw"
    // with two padding signs.
    EXPECT_EQ(StringToBase64("Zoë"), "Wm/Dqw==");
    EXPECT_EQ(Base64ToString("Wm/Dqw=="), "Zoë");
    // Invalid input gives an empty text, the same answer as for empty input, so a caller can't
    // tell the two apart by the result.
    EXPECT_EQ(Base64ToString("not base64!"), "");

    EXPECT_EQ(FileToBase64(Path("none")), "");
    Write("empty", "");
    EXPECT_EQ(FileToBase64(Path("empty")), "");
    // The length is passed because of the zero byte among the ten. Line ends, a zero and bytes
    // above 7F would show a conversion that treats the data as text.
    const std::string binary("\x89PNG\r\n\x1A\n\0\xFF", 10);
    Write("bin", binary);
    EXPECT_EQ(Base64ToString(FileToBase64(Path("bin"))), binary);

    std::stringstream empty;
    EXPECT_EQ(StreamToBase64(empty), "");
    std::stringstream s;
    s << "foobar";
    s.seekg(4);  // read from position 0 regardless
    EXPECT_EQ(StreamToBase64(s), "Zm9vYmFy");
    std::string rest;
    // Nothing is left to read, so this sets the stream's fail bit. The next call must clear it
    // before it rewinds, as a seek on a failed stream does nothing.
    s >> rest;
    EXPECT_EQ(rest, "");
    EXPECT_EQ(StreamToBase64(s), "Zm9vYmFy");  // also after reading to the end

    std::stringstream none = Base64ToStream("");
    EXPECT_EQ(none.str(), "");
    // tellg returns -1 on a failed stream, so 0 shows both that the position is at the start and
    // that the stream is usable.
    EXPECT_EQ(none.tellg(), 0);
    std::stringstream back = Base64ToStream(StringToBase64(binary));
    EXPECT_EQ(back.tellg(), 0);
    EXPECT_EQ(back.str(), binary);
    // get returns the byte as an unsigned value, 137, and not as a negative char.
    EXPECT_EQ(back.get(), 0x89);
    // Moves the write position to the end, so that the "!" is added after the ten bytes instead of
    // replacing one.
    back.seekp(0, std::ios::end);
    back << "!";  // a writable stream
    EXPECT_EQ(back.str(), binary + "!");
}

}  // namespace
}  // namespace vx
