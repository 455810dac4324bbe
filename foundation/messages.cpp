/*
 * Looks up message texts by code and merges arguments into them, either through placeholders
 * (FormatMsg) or as a joined list (VarRecsToString). Each lookup picks its SQL by the current
 * language and goes through RunQuery, which uses the installed query function if there is one and
 * the database engine otherwise. A missing row ends as empty text. The exception factories at the
 * end build their message from these lookups at the moment of creation, so a later language change
 * does not alter an existing exception.
 */
#include "foundation/messages.h"

#include <cmath>
#include <mutex>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx {

// Encodes the character as one to four UTF-8 bytes, chosen by its size. For example U+00E9 takes
// the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
TMsgArg::TMsgArg(char32_t c) : kind_(Kind::Char) {
    if (c < 0x80) {
        s_ += static_cast<char>(c);
    } else if (c < 0x800) {
        s_ += static_cast<char>(0xC0 | (c >> 6));
        s_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s_ += static_cast<char>(0xE0 | (c >> 12));
        s_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s_ += static_cast<char>(0xF0 | (c >> 18));
        s_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s_ += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Rounds to four decimals by scaling: 1.23456 becomes 12345.6, then 12346, and is stored as
// 1.2346.
TMsgArg TMsgArg::Currency(double v) {
    TMsgArg a;
    a.kind_ = Kind::Currency;
    a.d_ = std::nearbyint(v * 10000.0) / 10000.0;  // currency holds four decimals
    return a;
}

TMsgArg TMsgArg::ClassName(std::string_view name) {
    TMsgArg a;
    a.kind_ = Kind::ClassName;
    a.s_ = name;
    return a;
}

TMsgArg TMsgArg::Pointer() { return TMsgArg(); }

// The separator depends only on the position, so an argument that renders as nothing still gets
// one: a pointer followed by 5, joined with ", ", gives ", 5".
std::string VarRecsToString(const TMsgArgs& Args, std::string_view Separator) {
    std::string out;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const TMsgArg& a = Args[i];
        switch (a.kind()) {
            case TMsgArg::Kind::Integer: out += IntToStr(a.AsInteger()); break;
            case TMsgArg::Kind::Boolean: out += a.AsInteger() ? "T" : "F"; break;
            case TMsgArg::Kind::Float:
            case TMsgArg::Kind::Currency: out += FloatToStr(a.AsFloat(), FormatSettings()); break;
            case TMsgArg::Kind::Variant: out += a.AsVariant().AsString(); break;
            case TMsgArg::Kind::Char:
            case TMsgArg::Kind::Text:
            case TMsgArg::Kind::ClassName: out += a.AsText(); break;
            case TMsgArg::Kind::Pointer: break;
        }
        if (i + 1 < Args.size()) out += Separator;
    }
    return out;
}

std::string FormatMsg(std::string_view Fmt, const TMsgArgs& Args) {
    // Texts made here must outlive the argument records that refer to them.
    std::vector<std::string> texts;
    // The records hold views into these strings, and growth of the vector would move the strings
    // and leave the views dangling. An argument adds at most one text, so this capacity is never
    // exceeded.
    texts.reserve(Args.size());
    std::vector<TVarRec> recs;
    recs.reserve(Args.size());
    for (const TMsgArg& a : Args) {
        switch (a.kind()) {
            case TMsgArg::Kind::Integer: recs.emplace_back(static_cast<long long>(a.AsInteger())); break;
            // Booleans go through BoolToStr here, not as the "T" and "F" that VarRecsToString
            // writes.
            case TMsgArg::Kind::Boolean:
                texts.push_back(BoolToStr(a.AsInteger() != 0, true));
                recs.emplace_back(std::string_view(texts.back()));
                break;
            case TMsgArg::Kind::Float:
            case TMsgArg::Kind::Currency: recs.emplace_back(a.AsFloat()); break;
            case TMsgArg::Kind::Variant: {
                const TValue& v = a.AsVariant();
                // Integer and float variants stay numbers so that they can fill numeric
                // placeholders; every other variant kind is passed as its text.
                if (v.Kind() == TValueKind::Integer)
                    recs.emplace_back(static_cast<long long>(v.AsInteger()));
                else if (v.Kind() == TValueKind::Float)
                    recs.emplace_back(v.AsFloat());
                else {
                    texts.push_back(v.AsString());
                    recs.emplace_back(std::string_view(texts.back()));
                }
                break;
            }
            case TMsgArg::Kind::Char:
            case TMsgArg::Kind::Text:
            // This view points into the caller's Args, which outlive the formatting call, so no
            // copy is needed.
            case TMsgArg::Kind::ClassName: recs.emplace_back(std::string_view(a.AsText())); break;
            case TMsgArg::Kind::Pointer: recs.emplace_back(std::string_view()); break;
        }
    }
    return FormatArray(Fmt, recs.data(), recs.size(), FormatSettings());
}

namespace {

// Guards gQuery, which may be replaced while another thread is starting a lookup.
std::mutex gQueryLock;
TMessageTextQuery gQuery;

// The first column of the first row of an opened query; none without a row.
std::optional<std::string> FirstText(TQuery& q) {
    // A missing row gives nullopt, whereas a row holding NULL gives an empty string; the public
    // lookups turn both into empty text.
    if (!q.Active() || q.IsEmpty()) return std::nullopt;
    q.First();
    return q.Fields(0).AsString();  // NULL reads as empty text
}

enum class TQueryKind { Pooled, Own };

// Through the engine: a pooled query (handed back whatever happens), or a query
// object of its own. The code is a bound parameter.
std::optional<std::string> EngineQuery(std::string_view dbName, const std::string& sql, std::string_view code,
                                       TQueryKind kind) {
    // The query object belongs to this call alone and is destroyed on return, after FirstText has
    // copied the value out.
    if (kind == TQueryKind::Own) {
        TQuery q(&GetConnectorForDB(dbName));
        q.SetSQL(sql);
        q.ParamByName("CODE").SetAsString(code);
        q.Open();
        return FirstText(q);
    }
    // The handle gives the query back when it goes out of scope, also when Open throws. A pooled
    // query may have served another caller, so connection, SQL and parameter are all set anew, the
    // SQL before the parameter it declares.
    TQueryHandle q = AcquireQuery();
    q->SetConnection(&GetConnectorForDB(dbName));
    q->SetSQL(sql);
    q->ParamByName("CODE").SetAsString(code);
    q->Open();
    return FirstText(*q);
}

std::optional<std::string> RunQuery(std::string_view dbName, const std::string& sql, std::string_view code,
                                    TQueryKind kind = TQueryKind::Pooled) {
    // The function is copied under the lock and called outside it. A slow query therefore does not
    // block other lookups, the function may itself call SetMessageTextQuery without deadlock, and
    // a replacement made meanwhile does not destroy the one that is running.
    TMessageTextQuery q;
    {
        std::lock_guard<std::mutex> g(gQueryLock);
        q = gQuery;
    }
    // An installed function gets no kind: pooled or own matters only to the engine.
    return q ? q(dbName, sql, code) : EngineQuery(dbName, sql, code, kind);
}

// The column names are fixed texts chosen by the language; the code is bound.
std::string PMSql() {
    return AfrikaansSelected() ? "SELECT ERRMSGAFR FROM FPDERRPF WHERE ERRMSGID = :CODE"
                               : "SELECT ERRMSGENG FROM FPDERRPF WHERE ERRMSGID = :CODE";
}
std::string AppSql() {
    // The description must stay the first column, since FirstText reads only that one; HELP_CTX is
    // fetched but not used here.
    return AfrikaansSelected() ? "SELECT DESCRIPTION_AFR, HELP_CTX FROM APP_TEXT WHERE CODE = :CODE"
                               : "SELECT DESCRIPTION_ENG, HELP_CTX FROM APP_TEXT WHERE CODE = :CODE";
}

}  // namespace

void SetMessageTextQuery(TMessageTextQuery query) {
    std::lock_guard<std::mutex> g(gQueryLock);
    gQuery = std::move(query);
}

// The comparison is exact and case-sensitive, so any other setting, including an empty one,
// selects the English columns.
bool AfrikaansSelected() { return ProgramSettings().ApplicationSettings.Settings.Language == "Afrikaans"; }

std::string TKPMErrorLookupServiceRSK::GetErrorMsg(std::string_view Code) {
    return RunQuery("derozi.db3", PMSql(), Code).value_or(std::string());
}

std::string TKPMErrorLookupServiceRSK::GetAppErrorMsg(std::string_view Code) {
    return RunQuery("application.s3db", AppSql(), Code).value_or(std::string());
}

std::string GetAppText(std::string_view Code) {
    // Own keeps this lookup off the query pool; the SQL and the database are those of
    // GetAppErrorMsg.
    return RunQuery("application.s3db", AppSql(), Code, TQueryKind::Own).value_or(std::string());
}

std::string FormatAppText(std::string_view Code, const TMsgArgs& Args) { return FormatMsg(GetAppText(Code), Args); }

std::string PMErrorText(std::string_view Code) { return TKPMErrorLookupServiceRSK::GetErrorMsg(Code); }

std::string PMErrorTextFmt(std::string_view Code, const TMsgArgs& Args) {
    return FormatMsg(TKPMErrorLookupServiceRSK::GetErrorMsg(Code), Args);
}

// The ": " is added unconditionally. Params 5 and true append ": 5, T"; an unknown code leaves
// just that suffix, and empty Params leave the text ending in ": ".
std::string PMErrorTextWithParams(std::string_view Code, const TMsgArgs& Params) {
    return TKPMErrorLookupServiceRSK::GetErrorMsg(Code) + ": " + VarRecsToString(Params, ", ");
}

// Defines the three factories for one exception class. Msg is the message code, not the text: it
// is stored as Code() and also used to look up the finished message. A database error during the
// lookup propagates in place of the exception being built.
#define VX_DEROZI_EXCEPTION_BODY(Name)                                                     \
    Name Name::Create(std::string_view Msg) { return Name(std::string(Msg), PMErrorText(Msg)); } \
    Name Name::CreateFmt(std::string_view Msg, const TMsgArgs& Args) {                     \
        return Name(std::string(Msg), PMErrorTextFmt(Msg, Args));                          \
    }                                                                                      \
    Name Name::CreateWithParams(std::string_view Code, const TMsgArgs& Params) {           \
        return Name(std::string(Code), PMErrorTextWithParams(Code, Params));               \
    }

VX_DEROZI_EXCEPTION_BODY(EDERoziException)
VX_DEROZI_EXCEPTION_BODY(EDERoziWarningException)
VX_DEROZI_EXCEPTION_BODY(EDERoziValidationException)
#undef VX_DEROZI_EXCEPTION_BODY

}  // namespace vx
