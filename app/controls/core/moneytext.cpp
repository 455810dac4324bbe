/*
 * Converts between amounts and their text, and decides what an edit keeps of typed text. There are
 * two readers: MoneyTextValue drops grouping characters and falls back to 0, while ReadAmountText
 * works out which separator marks the decimals and gives a reason when it refuses. The notice
 * functions run the same filter or reader over the typed text and word the outcome, so a changed
 * rule reaches its notice as well. No state is kept; the separators come in with each call.
 */
#include "app/controls/core/moneytext.h"

#include <cmath>
#include <vector>

#include "platform/textfmt.h"

namespace vx::controls {

double MoneyTextValue(std::string_view text, const TFormatSettings& fs) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // With a blank for thousands and a comma for decimals, "25 000,50" becomes "25000,50"
        // before it is parsed.
        if (c == fs.ThousandSeparator || c == ' ' || c == '\b') continue;
        kept.push_back(c);
    }
    std::string trimmed = Trim(kept);
    if (trimmed.empty()) trimmed = "0";
    double value = 0;
    return TryStrToFloat(trimmed, value, fs) ? value : 0.0;
}

std::string MoneyValueText(double value, const TFormatSettings& fs) { return FloatToStr(value, fs); }

std::string MoneyShownText(double value, bool withCents, const TFormatSettings& fs) {
    // Cents are judged on the amount rounded to the cent, so 25000,004 is a whole amount.
    const double cents = std::round(value * 100.0);
    // 25000.5 makes 2500050 cents, remainder 50, so decimals show even when withCents is false.
    const bool whole = std::fmod(cents, 100.0) == 0.0;
    return FormatGrouped(value, withCents || !whole ? 2 : 0, fs);
}

bool HidesLoneZero(std::string_view text, bool allowZeroValueForMoney) {
    return !allowZeroValueForMoney && text == "0";
}

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of a UTF-8 character; a byte that cannot lead one counts
        // as a character by itself, so the loop always moves on.
        std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end of the text keeps the bytes it has, so substr and the
        // index stay within the text.
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string FilterTypedText(std::string_view text, int maxLength, TEditType type, std::string_view validChars) {
    std::vector<std::string_view> chars = Characters(text);
    // The cut comes before the filter, so refused characters use up the length: "12a4" with a
    // limit of 3 and digits only gives "12", not "124".
    if (maxLength > 0 && static_cast<int>(chars.size()) > maxLength) chars.resize(static_cast<std::size_t>(maxLength));
    const std::vector<std::string_view> valid = Characters(validChars);
    std::string out;
    for (std::string_view c : chars) {
        if (type == TEditType::etValidChars) {
            bool found = false;
            for (std::string_view v : valid) found = found || v == c;
            if (!found) continue;
        }
        if (type == TEditType::etNumeric && !(c.size() == 1 && c[0] >= '0' && c[0] <= '9')) continue;
        out.append(c);
    }
    return out;
}

std::string LengthLimitNotice(int maxLength) {
    return "At most " + std::to_string(maxLength) + " characters can be entered here.";
}

std::string TypedTextNotice(std::string_view typed, int maxLength, TEditType type, std::string_view validChars) {
    const std::string kept = FilterTypedText(typed, maxLength, type, validChars);
    if (kept == typed) return {};
    std::string notice;
    const std::vector<std::string_view> chars = Characters(typed);
    if (maxLength > 0 && static_cast<int>(chars.size()) > maxLength) notice = LengthLimitNotice(maxLength);
    // Characters left out beyond the cut tell of the characters the field takes.
    const std::string uncut = FilterTypedText(typed, 0, type, validChars);
    // Filtering without the limit separates the two causes: "12345" with a limit of 3 brings only
    // the length notice, while "12345a" in a numeric field brings both sentences.
    if (Characters(uncut).size() < chars.size()) {
        bool digitsOnly = type == TEditType::etNumeric;
        if (type == TEditType::etValidChars) {
            // An empty set has to be ruled out first, as the loop below would otherwise leave it
            // counted as digits only.
            digitsOnly = !validChars.empty();
            for (char c : validChars) digitsOnly = digitsOnly && c >= '0' && c <= '9';
        }
        if (!notice.empty()) notice += " ";
        if (digitsOnly)
            notice += "Only digits can be entered here.";
        else if (validChars.empty())
            notice += "Nothing can be entered here.";
        else
            notice += "Only these characters can be entered here: " + std::string(validChars) + ".";
    }
    return notice;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text of digits whose groups, split at sep, are of three digits but the first (1 to 3).
bool GroupedInThrees(const std::string& whole, char sep) {
    std::size_t start = 0, groups = 0;
    for (;;) {
        const std::size_t at = whole.find(sep, start);
        const std::size_t len = (at == std::string::npos ? whole.size() : at) - start;
        if (groups == 0 ? (len < 1 || len > 3) : len != 3) return false;
        ++groups;
        if (at == std::string::npos) return true;
        start = at + 1;
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Works in stages: the text is normalised into s, where blanks are plain spaces and the separators
// are commas or points; the last separator is judged as decimal or grouping; the grouping of the
// whole part is checked; then a plain number is rebuilt and parsed. Each refusal returns at once
// with Read still false.
TAmountReading ReadAmountText(std::string_view text, const TFormatSettings& fs, int maxDigits) {
    TAmountReading r;
    std::string s;
    bool negative = false;
    const std::string trimmed = Trim(std::string(text));
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c == '\b') continue;
        // Blanks group thousands in the program's own form.
        if (c == ' ' || (c == fs.ThousandSeparator && c != ',' && c != '.')) {
            s.push_back(' ');
            continue;
        }
        // These two bytes are the UTF-8 no-break space, so the second must be skipped too or it
        // would be refused as a foreign character.
        if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < trimmed.size() &&
            static_cast<unsigned char>(trimmed[i + 1]) == 0xA0) {
            s.push_back(' ');
            ++i;
            continue;
        }
        // A minus counts only once and before anything else; a later one falls through to the
        // refusal below.
        if (c == '-' && s.empty() && !negative) {
            negative = true;
            continue;
        }
        if (!IsDigit(c) && c != ',' && c != '.' && c != fs.DecimalSeparator) {
            r.Refusal = Quoted(trimmed) + " is not an amount: only digits, blanks and the separators \",\" and \".\" "
                        "can be entered in an amount.";
            return r;
        }
        // Any other decimal separator is turned into a comma, so the later steps have just two
        // marks to tell apart.
        s.push_back(c == fs.DecimalSeparator && c != ',' && c != '.' ? ',' : c);
    }
    if (s.find_first_not_of(' ') == std::string::npos) {
        // Blank text is read as the default value 0, but a minus with nothing after it is refused.
        r.Read = !negative;
        if (negative) r.Refusal = Quoted(trimmed) + " is not an amount.";
        return r;
    }
    // The decimals follow the last separator, unless that one groups thousands.
    const std::size_t last = s.find_last_of(",.");
    std::string whole = s, decimals;
    if (last != std::string::npos) {
        const char mark = s[last];
        const bool sameEarlier = s.find(mark) != last;
        const bool otherMark = s.find(mark == ',' ? '.' : ',') != std::string::npos;
        const std::string after = s.substr(last + 1);
        const std::string before = s.substr(0, last);
        const bool threeAfter = after.size() == 3 && IsDigit(after[0]) && IsDigit(after[1]) && IsDigit(after[2]);
        // A lone separator before three digits groups thousands when what stands before
        // it can begin a number grouped so ("25,000"; not "0,500", "2500,000", nor
        // "1 234,567", grouped with blanks already, whose comma is the decimal one).
        const bool leadGroups = !before.empty() && before.size() <= 3 && before[0] != '0' &&
                                before.find(' ') == std::string::npos;
        // A repeated mark can only be grouping, as in "1,234,567". In "1.234,567" the other mark
        // is present, so the comma begins the decimals and the value is 1234.567.
        const bool groups = sameEarlier || (!otherMark && threeAfter && leadGroups);
        if (!groups) {
            whole = s.substr(0, last);
            decimals = after;
        }
    }
    // The whole part: digits, blanks anywhere (the program's own grouping), and one kind
    // of separator grouping its thousands in threes.
    const std::string groupsRefused = Quoted(trimmed) + " cannot be read as an amount: group its thousands in threes, "
                                      "as in 25 000,50 or 25,000.50.";
    char groupMark = 0;
    std::string grouped, digitsOnly;
    for (char c : whole) {
        if (c == ' ') continue;
        grouped.push_back(c);
        if (IsDigit(c)) {
            digitsOnly.push_back(c);
            continue;
        }
        // Mixed marks in the whole part are refused: in "1,234.567,890" the repeated comma makes
        // the entire text the whole part, and the point then clashes with it.
        if (groupMark && groupMark != c) {
            r.Refusal = groupsRefused;
            return r;
        }
        groupMark = c;
    }
    if (groupMark && !GroupedInThrees(grouped, groupMark)) {
        r.Refusal = groupsRefused;
        return r;
    }
    // Catches a lone separator, which leaves both parts empty.
    if (digitsOnly.empty() && decimals.empty()) {
        r.Refusal = Quoted(trimmed) + " is not an amount.";
        return r;
    }
    // Leading zeros do not count towards the limit: "007" has one whole digit and "0" has none.
    std::size_t significant = digitsOnly.find_first_not_of('0');
    r.WholeDigits = significant == std::string::npos ? 0 : static_cast<int>(digitsOnly.size() - significant);
    if (maxDigits > 0 && r.WholeDigits > maxDigits) {
        r.Refusal = "An amount has at most " + std::to_string(maxDigits) + " digits before its decimals.";
        return r;
    }
    // The number rebuilt below has a point for its decimals whatever the caller's settings, so it
    // is parsed with matching separators.
    TFormatSettings plain = fs;
    plain.DecimalSeparator = '.';
    plain.ThousandSeparator = ',';
    // Either side may be missing: ",5" becomes "0.5" and "5," becomes "5".
    const std::string number = (digitsOnly.empty() ? "0" : digitsOnly) + (decimals.empty() ? "" : "." + decimals);
    double value = 0;
    if (!TryStrToFloat(number, value, plain)) {
        r.Refusal = Quoted(trimmed) + " is not an amount.";
        return r;
    }
    r.Read = true;
    r.Value = negative ? -value : value;
    return r;
}

std::string MoneyTypingNotice(std::string_view text, const TFormatSettings& fs, int maxDigits) {
    if (text.find('-') != std::string_view::npos) return "An amount cannot be negative.";
    // The refusals are told apart below by their wording, so the phrases "only digits" and "An
    // amount has at most" must stay the same here and in ReadAmountText.
    const TAmountReading r = ReadAmountText(text, fs, maxDigits);
    if (r.Read) return {};
    // Refused for a character, or for its digits: both are refused as typed. A text
    // whose groups are not yet complete is still being typed.
    if (r.Refusal.find("only digits") != std::string::npos || r.Refusal.rfind("An amount has at most", 0) == 0)
        return r.Refusal;
    // "1,234," ends here while the next group is still to be typed: its empty last group is
    // refused by the reader, yet no notice is shown.
    return {};
}

}  // namespace vx::controls
