/*
 * Turns the XML export of a quotation into the quote file's INI text. The file and array loaders
 * both end in LoadFromXMLStream, which parses the bytes, finds the Quotation element and, once the
 * quote type is accepted, walks tables, datasets and rows, where a row may hold further tables.
 * Rows are written to numbered sections of INI, and the counters for those numbers are members
 * shared by the whole walk. The metadata section is filled last, because it copies from sections
 * the rows have written. Failures leave their message in sLastError and are thrown to the caller.
 */
#include "quoteservice/vxpparser.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "foundation/clock.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"

namespace vx {

namespace {

constexpr std::string_view kLumoraQuoteType = "quote.rsk.lumora";

// Names must be in upper case here, since ConvertRow raises the field name before the test. A date
// column missing from this list would keep its text instead of becoming a day number.
constexpr std::string_view kDateKeys[] = {
    "CREATE_DATE",         "TARIFF_DATE", "DATE_OF_BIRTH", "INSOLVENTDATE", "MATURITY_DATE",
    "PAYMENT_DATE",        "INCEPTION_DATE", "CALCULATED_DATE", "OTHER_MATURITY_DATE", "DATESAVED",
    "CREATEDATE",          "APPLICANTDOB", "RATEDATE",
};

bool IsDateKey(const std::string& upperKey) {
    for (std::string_view k : kDateKeys)
        if (upperKey == k) return true;
    return false;
}

// The trimmed text between the first start marker and the next end marker; empty when
// either is missing.
std::string VxpBetween(std::string_view text, std::string_view start, std::string_view end) {
    const std::size_t a = text.find(start);
    if (a == std::string_view::npos) return {};
    const std::size_t from = a + start.size();
    // The search starts behind the start marker, so an end marker that stands earlier in the text
    // is not matched.
    const std::size_t b = text.find(end, from);
    if (b == std::string_view::npos) return {};
    return Trim(text.substr(from, b - from));
}

// Whole numbers of the given count of digits, separated by sep.
bool ReadVxpParts(std::string_view text, char sep, int* parts, const int* widths, int count) {
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != sep) return false;
            ++pos;
        }
        const std::size_t start = pos;
        int v = 0;
        // The limit of nine digits keeps the value below the top of a 32-bit int. A tenth digit
        // stays unread and then fails the separator or end check.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
            v = v * 10 + (text[pos++] - '0');
        // A width is a maximum, not an exact length: with 4, 2, 2 the text "2024/3/5" reads as
        // 2024, 3 and 5, while "2024/003/5" fails. A width of 0 leaves only the nine-digit limit.
        if (pos == start || (widths[i] > 0 && static_cast<int>(pos - start) > widths[i])) return false;
        parts[i] = v;
    }
    return pos == text.size();
}

// "yyyy/mm/dd" as a whole day number; 0 for empty text, "0" and text that does not parse.
// The writer gives a date-time column whose name is in lower case as "yyyy/mm/dd
// hh:nn:ss": its date is kept rather than lost.
std::string DateKeyValue(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty() || text == "0") return "0";
    // The trim has to come first, or a leading blank would cut the text to nothing. "2024/03/05
    // 10:30:00" becomes "2024/03/05".
    if (const std::size_t blank = text.find(' '); blank != std::string::npos) text.resize(blank);
    int p[3] = {};
    static constexpr int widths[3] = {4, 2, 2};
    TDateTime date = 0;
    if (!ReadVxpParts(text, '/', p, widths, 3) || !TryEncodeDate(p[0], p[1], p[2], date)) return "0";
    return IntToStr(static_cast<long long>(date));
}

// "hh:mm:ss" as the fraction of a day in the process-wide number format; 0 when it
// does not parse.
std::string TimeKeyValue(const std::string& value) {
    int p[3] = {};
    static constexpr int widths[3] = {2, 2, 2};
    TDateTime time = 0;
    // Example: "18:00:00" gives 0.75. The reset to 0 covers both text that does not split into
    // three numbers and numbers that make no time of day, such as 25:00:00.
    if (!ReadVxpParts(Trim(value), ':', p, widths, 3) || !TryEncodeTime(p[0], p[1], p[2], 0, time)) time = 0;
    return FloatToStr(time, FormatSettings());
}

// The writer gives Booleans as "True" and "False"; the quote file holds "1" and "0"
// and reads anything else as false, so a true flag would be lost on loading.
std::string QuoteFileBoolean(const std::string& value) {
    // Text columns pass through here as well as Booleans, so anything but these two exact
    // spellings is returned unchanged.
    if (value == "True") return "1";
    if (value == "False") return "0";
    return value;
}

// Maps a table to the base name of its INI section. Name is compared with an upper-case table name
// and NodeName with a lower-case one, so entries must be written that way. One table name may feed
// two sections, told apart by the node name. A new Section also needs its own branch in
// ConvertRow, or it would share the rider counter.
struct TVxpTarget {
    std::string_view Name, NodeName, Section;
};
// An empty node name matches any.
constexpr TVxpTarget kVxpTargets[] = {
    {"DOC", "", "DOC"},
    {"QUOTE", "", "QUOTE"},
    {"QUOTE_CLIENT_ROLE", "quote_client_applicant_role", "APPLIFEROLE"},
    {"QUOTE_CLIENT_ROLE", "quote_client_life_role", "LIFEROLE"},
    {"QUOTE_CLIENT", "applicants", "APPLICANTS"},
    {"QUOTE_CLIENT", "life_assureds", "LIFEASSUREDS"},
    {"LMR_QUOTE", "lmr_quote", "LMRQUOTE"},
    {"LMR_BENEFIT", "benefits", "BENEFITS"},
    {"LMR_LINKED_BENEFIT", "linked_benefits", "LINKEDBENEFITS"},
    {"LMR_RIDER_BENEFIT", "rider_benefits", "RIDERBENEFITS"},
};

}  // namespace

TVXPParser::TVXPParser(std::string QuoteCode)
    : FQuoteCode(std::move(QuoteCode)), QuoteKeyFields("|DOC_CODE|CODE|QUOTE_CODE|") {}

TVXPParser::~TVXPParser() = default;

bool TVXPParser::IsLumoraVXP(const std::string&) { return true; }

std::string TVXPParser::LoadFromXMLFile(const std::string& aXMLFileName, std::string_view QuoteType) {
    try {
        struct stat st {};
        if (::stat(aXMLFileName.c_str(), &st) != 0) return {};
        // Kept before parsing starts, because ConvertRow takes the file's name from it when the
        // DOC row has an empty alias.
        xmlFileName = aXMLFileName;
        std::string bytes;
        // Anything but a regular file reads as missing; the open never blocks.
        if (!ReadRegularFileBytes(aXMLFileName, bytes) || bytes.empty()) return {};
        return LoadFromXMLStream(bytes, QuoteType);
    } catch (const std::exception& e) {
        sLastError = e.what();
        throw;
    }
}

std::string TVXPParser::LoadFromXMLArray(std::string_view Arr, std::string_view QuoteType) {
    // Empty input gives empty text here, whereas LoadFromXMLStream throws on it.
    if (Arr.empty()) return {};
    return LoadFromXMLStream(Arr, QuoteType);
}

std::string TVXPParser::LoadFromXMLStream(std::string_view Stream, std::string_view QuoteType) {
    // ConvertRow raises a counter before using it, so starting at -1 makes the first row of each
    // section number 0, the number AddMetadata reads.
    iDOC = iQuote = iLMRQuote = iAppLifeRole = iApplicantCount = iLifeRoleCount = iLifeAssuredCount = iBenefitCount =
        iLmrLinkedBenefitCount = iRiderBenefitCount = -1;
    if (Stream.empty()) {
        sLastError = "(LoadFromXMLStream) XML Stream stream to be empty. Please check.";
        throw Exception(sLastError);
    }
    // No DTD is read and no entity but the five of XML and character references is
    // expanded, so a document cannot reach other files or grow without end.
    const pugi::xml_parse_result parsed =
        xmlFile.load_buffer(Stream.data(), Stream.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // A failed parse can leave a partly built tree, which is dropped here.
        xmlFile.reset();
        sLastError = Format("XML parse error: %s (at byte %d)",
                            {std::string(parsed.description()), static_cast<long long>(parsed.offset)});
        throw Exception(sLastError);
    }
    thisQuoteCode.clear();
    StartXMLnode = xmlFile.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::string_view(n.name()) == "Quotation";
    });
    if (!StartXMLnode) {
        sLastError = "The XML node for Quotation tag does not exist. Please check.";
        throw Exception("XML tag not found");
    }
    try {
        if (QuoteType == kLumoraQuoteType) {
            // Type and version are taken from the raw text, not the parsed tree: the first TYPE_ID
            // and the first VERSION_ inside Quotation count, whichever table holds them.
            quoteXML = VxpBetween(Stream, "<Quotation>", "</Quotation>");
            const std::string type = VxpBetween(quoteXML, "<TYPE_ID>", "</TYPE_ID>");
            const std::string version = VxpBetween(quoteXML, "<VERSION_>", "</VERSION_>");
            if (QuoteType == type && !version.empty()) LumoraCompatible = true;
        }
        if (LumoraCompatible) ConvertQuotation();
        return INI.GetText();
    } catch (const std::exception& e) {
        sLastError = e.what();
        throw;
    }
}

void TVXPParser::ConvertQuotation() {
    const pugi::xml_node entity = StartXMLnode.first_child();
    // Only the first child of Quotation is considered. With another class nothing is written, not
    // even the metadata.
    if (!entity || std::string_view(entity.attribute("Class").value()) != "TKDesignerQuoteDataEntity") return;
    thisQuoteCode = FQuoteCode;
    for (const pugi::xml_node& child : entity.children())
        if (child.type() == pugi::node_element && std::string_view(child.name()) == "Table") ConvertTable(child);
    AddMetadata();
}

void TVXPParser::ConvertTable(const pugi::xml_node& table) {
    if (!table.first_child()) return;
    const std::string name = UpperCase(table.attribute("Name").value());
    const std::string nodeName = table.attribute("NodeName").value();
    // The default parse options drop comments and blank text between tags, so the first child is
    // the Dataset even in an indented document.
    const pugi::xml_node dataset = table.first_child();
    if (std::string_view(dataset.name()) != "Dataset") return;
    for (const pugi::xml_node& row : dataset.children())
        if (row.type() == pugi::node_element && std::string_view(row.name()) == "Row") ConvertRow(row, name, nodeName);
}

// The application database names the code column in upper case in some tables and in
// lower case in others (quote_code, code); every one of them takes the quote code.
bool TVXPParser::IsQuoteKeyField(const std::string& field) const {
    // The bars on both sides force a whole-name match: "|CODE|" is found, but PLAN_CODE is not
    // taken for a key because of its ending.
    return QuoteKeyFields.find("|" + UpperCase(field) + "|") != std::string::npos;
}

void TVXPParser::ConvertRow(const pugi::xml_node& row, const std::string& name, const std::string& nodeName) {
    // Returning before the count means an empty row uses up no section number.
    if (!row.first_child()) return;
    std::string section;
    const std::string lowerNode = LowerCase(nodeName);
    for (const TVxpTarget& t : kVxpTargets) {
        // The first matching entry wins. A QUOTE_CLIENT table with node name "Life_Assureds" skips
        // the applicants entry and its first filled row becomes LIFEASSUREDS-0.
        if (name != t.Name || (!t.NodeName.empty() && lowerNode != t.NodeName)) continue;
        std::int32_t* counter = nullptr;
        if (t.Section == "DOC") counter = &iDOC;
        else if (t.Section == "QUOTE") counter = &iQuote;
        else if (t.Section == "APPLIFEROLE") counter = &iAppLifeRole;
        else if (t.Section == "LIFEROLE") counter = &iLifeRoleCount;
        else if (t.Section == "APPLICANTS") counter = &iApplicantCount;
        else if (t.Section == "LIFEASSUREDS") counter = &iLifeAssuredCount;
        else if (t.Section == "LMRQUOTE") counter = &iLMRQuote;
        else if (t.Section == "BENEFITS") counter = &iBenefitCount;
        else if (t.Section == "LINKEDBENEFITS") counter = &iLmrLinkedBenefitCount;
        else counter = &iRiderBenefitCount;
        // Numbers run on through the whole document and do not restart under each parent: two
        // benefits with two riders each give RIDERBENEFITS-0 to RIDERBENEFITS-3.
        ++*counter;
        section = Format("%s-%d", {std::string(t.Section), static_cast<long long>(*counter)});
        break;
    }
    const bool docOrQuote = name == "DOC" || name == "QUOTE";
    // Declared outside the try so that the handler can name the field that failed.
    std::string field;
    try {
        for (const pugi::xml_node& child : row.children()) {
            if (child.type() != pugi::node_element) continue;
            field = child.name();
            if (field == "Table") {
                ConvertTable(child);
                continue;
            }
            std::string value = child.text().get();
            const bool keyField = IsQuoteKeyField(field);
            if (keyField) {
                // DOC and QUOTE rows leave their key fields out altogether; in other tables the
                // parser's own quote code replaces the value from the XML.
                if (docOrQuote) continue;
                value = FQuoteCode;
            }
            if (name == "DOC" && LowerCase(field) == "alias" && value.empty())
                value = xmlFileName.empty() ? std::string() : std::filesystem::path(xmlFileName).filename().string();
            // This test must stay behind the nested-table branch: a row of an unlisted table
            // writes no values, but the tables inside it are still converted.
            if (section.empty()) continue;
            const std::string upper = UpperCase(field);
            // The column name alone picks the conversion, never the look of the value.
            if (IsDateKey(upper))
                value = DateKeyValue(value);
            else if (upper.find("TIME") != std::string::npos)
                value = TimeKeyValue(value);
            else
                value = QuoteFileBoolean(value);
            // A value with a line break keeps it in the quote file's own form.
            INI.WriteString(section, field, EncodeIniValue(value));
        }
    } catch (const std::exception& e) {
        // A failure in a nested table passes through here once per level, so the outer message
        // carries the inner one as its ErrMsg, with "Table" as the field name.
        sLastError = Format("Table=%s   NodeName=%s  Fieldname=%s  ErrMsg=%s", {name, nodeName, field, e.what()});
        throw Exception(sLastError);
    }
}

void TVXPParser::AddMetadata() {
    constexpr std::string_view M = "METADATA";
    auto copy = [&](std::string_view key, std::string_view section, std::string_view from) {
        // A source value that is absent still yields its metadata key, with empty text. Dates need
        // no conversion here, as ConvertRow has already made them day numbers.
        INI.WriteString(M, key, INI.ReadString(section, from, ""));
    };
    INI.WriteString(M, "DATESAVED", FloatToStr(ClockNow(), FormatSettings()));
    copy("CREATEDATE", "DOC-0", "CREATE_DATE");
    copy("APPDBVERSION", "DOC-0", "APP_DB_VERSION");
    copy("PMDBVERSION", "DOC-0", "PM_DB_VERSION");
    std::string alias = INI.ReadString("DOC-0", "ALIAS", "");
    // Searching a lower-case copy also finds ".VXP", while the cut is made in the original, so the
    // alias keeps its case: "Plan7.VXP" ends as "Plan7" after the trim.
    const std::size_t vxp = LowerCase(alias).find(".vxp");
    if (vxp != std::string::npos) alias.replace(vxp, 4, " ");
    alias = Trim(alias);
    // Writing would create the section, so the check keeps a document without a DOC row from
    // gaining one.
    if (INI.SectionExists("DOC-0")) INI.WriteString("DOC-0", "ALIAS", alias);
    INI.WriteString(M, "QUOTEALIAS", alias);
    INI.WriteString(M, "QUOTEFILENAME", "");
    copy("APPLICANTDOB", "APPLICANTS-0", "DATE_OF_BIRTH");
    copy("APPLICANTNAME", "APPLICANTS-0", "FIRST_NAME");
    copy("APPLICANTSURNAME", "APPLICANTS-0", "SURNAME");
    copy("RATEDATE", "QUOTE-0", "TARIFF_DATE");
    INI.WriteString(M, "INITYPE", "1");
    // Runs after the rows, so it clears any plan code they brought in.
    if (INI.SectionExists("QUOTE-0")) INI.WriteString("QUOTE-0", "PLAN_CODE", "");
}

}  // namespace vx
