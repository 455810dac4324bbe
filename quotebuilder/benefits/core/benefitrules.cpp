/*
 * Reads and changes the commission, rider, funeral-member and loading data of a quote through its
 * datasets. The quote's getters and setters work on the current row, so most functions first move
 * to a life, benefit, rider or linked benefit and then read or write. Functions that walk or jump
 * hold a TQuotePositionGuard or put the row back themselves. Grid rows carry record or sequence
 * numbers with which a later call can find the same data again. Relationship codes come from the
 * product model by query, the rest from the quote.
 */
#include "quotebuilder/benefits/core/benefitrules.h"

#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "quotemodel/quotedataentity.h"

namespace vx::benefits {

namespace {

// Turns a missing dataset into an exception, so callers can use the reference without a test of
// their own.
TDataSet& Rows(TKDesignerQuoteDataEntity& quote, TQuoteTable t) {
    TDataSet* ds = quote.DataSetOf(t);
    if (!ds) throw Exception("The quote has no tables");
    return *ds;
}

// A column that does not exist reads as empty text, just like a null or empty cell, so callers
// cannot tell these apart.
std::string CellText(TDataSet& ds, std::string_view column) {
    const TField* f = ds.FindField(column);
    if (!f || f->Value().IsEmptyOrNull()) return {};
    return f->Value().AsString();
}

bool IsBreak(char c) { return c == ' ' || c == '-' || c == '\t'; }

}  // namespace

// ---- Commission ----

std::string WrapText(std::string_view text, std::size_t width) {
    // Takes one line per round from the front of the view, and each round removes at least one
    // character. With width 8, "aaa bbb ccc" has breaks at 3 and 7, so it becomes "aaa bbb" and
    // "ccc".
    std::string out;
    while (text.size() > width) {
        // The last break within the first width characters outside quotes.
        std::size_t cut = std::string_view::npos;
        // Holds the quote character that is open, or 0. Only the same character closes it, and an
        // apostrophe counts as an opening quote.
        char quote = 0;
        for (std::size_t i = 0; i < text.size() && (i < width || quote); ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (IsBreak(c) && i < width) {
                // Later breaks overwrite earlier ones, so the line gets as long as the width
                // allows.
                cut = i;
            }
        }
        if (cut == std::string_view::npos) {
            // A longer word stays whole: break after it.
            std::size_t i = width;
            while (i < text.size() && !IsBreak(text[i])) ++i;
            // No break is left, so the rest goes out whole after the loop, longer than width.
            if (i >= text.size()) break;
            cut = i;
        }
        // The break character belongs to the line: a hyphen stays at its end, while blanks are
        // trimmed. With width 5, "ab-cdef" gives "ab-" and "cdef".
        std::string_view line = text.substr(0, cut + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        out.append(line);
        out.append("\r\n");
        text.remove_prefix(cut + 1);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    }
    out.append(text);
    return out;
}

// Builds one block per life with a row per benefit. The walk moves the current life and benefit
// that the getters read, so it runs under the guard.
std::vector<TCommissionLife> CommissionLives(TKDesignerQuoteDataEntity& quote) {
    std::vector<TCommissionLife> lives;
    TDataSet& roles = Rows(quote, TQuoteTable::LifeRole);
    TQuotePositionGuard places(quote);
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TDataSet& benefits = Rows(quote, TQuoteTable::Benefits);
        benefits.First();
        // Lives without benefits are left out, so an index into the result is not a life's record
        // number; the rows carry that in LifeRecNo.
        if (benefits.Eof()) continue;
        TCommissionLife life;
        life.Header = Format("%s %s (%s)", {quote.LifeAssuredFirstName(), quote.LifeAssuredSurname(),
                                            quote.LifeAssuredDateOfBirthAsString()});
        for (; !benefits.Eof(); benefits.Next()) {
            TCommissionRow row;
            // These two numbers are what WriteCommission takes to return to the row. They are
            // positions, so they hold only while no life or benefit is added, removed or
            // reordered.
            row.LifeRecNo = roles.RecNo();
            row.BenefitRecNo = benefits.RecNo();
            row.Text = WrapText(quote.BenefitReadibleDescription());
            row.Values = {quote.BenefitCommissionMaximum(), quote.BenefitCommissionUpfront(),
                          quote.BenefitCommissionAsAndWhen()};
            life.Benefits.push_back(std::move(row));
        }
        lives.push_back(std::move(life));
    }
    return lives;
}

// Changes a copy and leaves the quote alone. An unknown tag returns the values as they came, and a
// new maximum does not touch the split.
TCommissionValues ApplyCommissionRule(TCommissionValues v, int tag, double value) {
    if (tag == ctMaximum) {
        v.Maximum = value;
    } else if (tag == ctAsAndWhen) {
        v.AsAndWhen = value;
    } else if (tag == ctUpfront) {
        v.Upfront = value;
        // The upfront part and the rest share 100: with a maximum above 0, an upfront of 60 sets
        // 40 as and when. With a maximum of 0 there is nothing to split, and both become 0.
        if (v.Maximum > 0) {
            v.AsAndWhen = 100 - v.Upfront;
        } else {
            v.Upfront = 0;
            v.AsAndWhen = 0;
        }
    }
    return v;
}

TCommissionValues WriteCommission(TKDesignerQuoteDataEntity& quote, int lifeRecNo, int benefitRecNo, int tag,
                                  double value) {
    TCommissionValues stored;
    {
        TQuotePositionGuard places(quote);
        // The life comes first, because the benefit number was counted within that life.
        Rows(quote, TQuoteTable::LifeRole).SetRecNo(lifeRecNo);
        Rows(quote, TQuoteTable::Benefits).SetRecNo(benefitRecNo);
        const TCommissionValues before{quote.BenefitCommissionMaximum(), quote.BenefitCommissionUpfront(),
                                       quote.BenefitCommissionAsAndWhen()};
        const TCommissionValues after = ApplyCommissionRule(before, tag, value);
        // Only the fields the tag can change are written; upfront changes two, as its counterpart
        // follows from it.
        if (tag == ctMaximum) quote.SetBenefitCommissionMaximum(after.Maximum);
        if (tag == ctAsAndWhen) quote.SetBenefitCommissionAsAndWhen(after.AsAndWhen);
        if (tag == ctUpfront) {
            quote.SetBenefitCommissionUpfront(after.Upfront);
            quote.SetBenefitCommissionAsAndWhen(after.AsAndWhen);
        }
        // Read back from the quote while still on the row, so the caller sees what is stored and
        // not what was asked for.
        stored = {quote.BenefitCommissionMaximum(), quote.BenefitCommissionUpfront(),
                  quote.BenefitCommissionAsAndWhen()};
    }
    // Runs after the guard's block has ended, and also for a tag that wrote nothing.
    quote.ClearCalculatedValues();
    return stored;
}

// ---- Riders ----

std::string RiderAmountText(TKDesignerQuoteDataEntity& quote) {
    const TField* f = Rows(quote, TQuoteTable::RiderBenefits).FindField("insured_amount");
    if (!f || f->Value().IsEmptyOrNull()) return {};
    return Format("%n", {quote.RiderInsuredAmount()});
}

std::vector<TRiderGridRow> RiderGridRows(TKDesignerQuoteDataEntity& quote, TRiderTexts& texts) {
    std::vector<TRiderGridRow> rows;
    TDataSet& riders = Rows(quote, TQuoteTable::RiderBenefits);
    // The loop below leaves the dataset at its end, so the row is remembered here and selected
    // again afterwards.
    const int place = riders.RecNo();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        // The cell index is the grid column, so the order is fixed for whoever reads the cells;
        // seq_no comes last.
        TRiderGridRow r;
        r.Cells[0] = texts.Name(quote.RiderBenefitDescription());
        r.Cells[1] = texts.Term();
        r.Cells[2] = CellText(riders, "WAITING_PERIOD");
        r.Cells[3] = CellText(riders, "BENEFIT_PAYMENT_TERM");
        r.Cells[4] = RiderAmountText(quote);
        r.Cells[5] = CellText(riders, "sub_life_assured_details");
        r.Cells[6] = CellText(riders, "MULTIPLE_OF_SALARY");
        r.Cells[7] = CellText(riders, "seq_no");
        rows.push_back(std::move(r));
    }
    // Without a valid former row, as with no riders, there is no position to return to.
    if (place > 0 && place <= riders.RecordCount()) riders.SetRecNo(place);
    return rows;
}

// ---- Funeral members ----

TMemberKind MemberKindForAge(int ageNextBirthday) {
    // The age is that at the next birthday: 18 is still a child, 19 is family.
    if (ageNextBirthday < 19) return {"TDCH", "CHLD"};
    return {"WDEF", "FAML"};
}

std::string RelationshipCodeType(const std::string& relationship) {
    // A blank relationship needs no query and has no type.
    if (Trim(relationship).empty()) return {};
    TQueryHandle q = pmframe::ProductModelQuery();
    // The sort puts CHLD ahead of FAML, which decides for a code listed under both types.
    q->SetSQL("select a.codcdetyp as CodeType from fcodepf a where a.codcode = :code "
              "and a.codcdetyp in ('CHLD', 'FAML') order by a.codcdetyp");
    q->ParamByName("code").SetAsString(relationship);
    q->Open();
    return pmframe::FirstText(*q, "CodeType");
}

// Without a type the list is empty and no query runs. Codes are trimmed, as the relationships in
// FuneralMemberRows are, so the two can be compared.
std::vector<TRelationshipChoice> RelationshipChoices(const std::string& codeType) {
    std::vector<TRelationshipChoice> choices;
    if (codeType.empty()) return choices;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.codcode as Code, a.codcdedsc as Descr from fcodepf a where a.codcdetyp = :type "
              "order by a.codcode");
    q->ParamByName("type").SetAsString(codeType);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        choices.push_back({Trim(q->FieldByName("Code").AsString()), Trim(q->FieldByName("Descr").AsString())});
    return choices;
}

std::string ChoiceLine(const TRelationshipChoice& c) { return c.Code + "=" + c.Description; }

// Undoes ChoiceLine by cutting at the first '=', so a description may contain one but a code may
// not. A line without '=' is taken as the code itself.
std::string ChoiceLineCode(std::string_view line) {
    const std::size_t eq = line.find('=');
    return std::string(eq == std::string_view::npos ? line : line.substr(0, eq));
}

TFuneralMemberRow FuneralMemberRow(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo,
                                   const std::string& linkedBenefitNo, const std::string& codeType,
                                   const std::string& relationship) {
    TFuneralMemberRow r;
    r.LifeNo = lifeNo;
    r.LinkedBenefitNo = linkedBenefitNo;
    r.Relationship = relationship;
    // A type passed in wins; otherwise it is looked up and can stay empty when the relationship is
    // blank or unknown.
    r.CodeType = codeType.empty() ? RelationshipCodeType(relationship) : codeType;
    TQuotePositionGuard places(quote, true);
    // When the life is not found the row is still returned, with name and birth date blank.
    if (quote.SelectLifeAssured(lifeNo)) {
        r.Name = Format("%s %s", {quote.LifeAssuredFirstName(), quote.LifeAssuredSurname()});
        r.DateOfBirth = quote.LifeAssuredDateOfBirthAsString();
    }
    return r;
}

std::vector<TFuneralMemberRow> FuneralMemberRows(TKDesignerQuoteDataEntity& quote) {
    struct TLink {
        std::string Life, Benefit, Relationship, ClientType;
    };
    // The links are copied out first and the rows built afterwards, because FuneralMemberRow
    // selects another life, which must not happen in the middle of the walk over the linked
    // benefits.
    std::vector<TLink> links;
    {
        TQuotePositionGuard places(quote, true);
        TDataSet& linked = Rows(quote, TQuoteTable::LinkedBenefits);
        for (linked.First(); !linked.Eof(); linked.Next()) {
            // Links to the funeral benefit "WDFB" are not members; VerifyExtendedFamily skips the
            // same ones.
            if (quote.LinkedBenefitLinkedBenefitDescription() == "WDFB") continue;
            links.push_back({quote.LinkedBenefitClientSeqNo(), quote.LinkedBenefitLinkedBenefitSeqNo(),
                             Trim(CellText(linked, "relationship")), CellText(linked, "client_type")});
        }
    }
    std::vector<TFuneralMemberRow> rows;
    for (const TLink& l : links) {
        // The empty code type makes the row look it up from the relationship. A relationship the
        // lookup does not know therefore also gets the fallback below: client type "K" gives
        // "CHLD", any other "FAML".
        TFuneralMemberRow r = FuneralMemberRow(quote, l.Life, l.Benefit, {}, l.Relationship);
        // A member without a relationship is offered the choices of its kind.
        if (r.CodeType.empty()) r.CodeType = l.ClientType == "K" ? "CHLD" : "FAML";
        rows.push_back(std::move(r));
    }
    return rows;
}

// True when each member has a relationship, and so also when there are no members. A cell of
// blanks counts as missing.
bool VerifyExtendedFamily(TKDesignerQuoteDataEntity& quote) {
    TQuotePositionGuard places(quote, true);
    TDataSet& linked = Rows(quote, TQuoteTable::LinkedBenefits);
    for (linked.First(); !linked.Eof(); linked.Next()) {
        if (quote.LinkedBenefitLinkedBenefitDescription() == "WDFB") continue;
        if (Trim(CellText(linked, "relationship")).empty()) return false;
    }
    return true;
}

void SetMemberRelationship(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo, const std::string& code) {
    TQuotePositionGuard places(quote, true);
    TDataSet& linked = Rows(quote, TQuoteTable::LinkedBenefits);
    for (linked.First(); !linked.Eof(); linked.Next()) {
        // Only the first link of the life is changed, and a life without a link changes nothing.
        if (quote.LinkedBenefitClientSeqNo() != lifeNo) continue;
        linked.Edit();
        linked.FieldByName("relationship").SetAsString(code);
        linked.Post();
        return;
    }
}

// ---- Loadings ----

std::vector<double> MainLifeLoadings(const TKDesignerQuoteDataEntity& q) {
    // The order is a contract: three amounts, then the three percentages, each as occupation,
    // avocation, medical. The write functions and the rider columns use the same order.
    return {q.BenefitOccupationLoading(),           q.BenefitAvocationLoading(),
            q.BenefitMedicalLoading(),              q.BenefitOccupationLoadingPercentage(),
            q.BenefitAvocationLoadingPercentage(),  q.BenefitMedicalLoadingPercentage()};
}

void WriteMainLifeLoadings(TKDesignerQuoteDataEntity& q, const std::vector<double>& v) {
    // A list of the wrong length is ignored as a whole, so no partial set is written and the
    // indexes below stay in range.
    if (v.size() != kLoadingEdits) return;
    q.SetBenefitOccupationLoading(v[0]);
    q.SetBenefitAvocationLoading(v[1]);
    q.SetBenefitMedicalLoading(v[2]);
    q.SetBenefitOccupationLoadingPercentage(v[3]);
    q.SetBenefitAvocationLoadingPercentage(v[4]);
    q.SetBenefitMedicalLoadingPercentage(v[5]);
}

std::vector<double> SubLifeLoadings(const TKDesignerQuoteDataEntity& q) {
    return {q.BenefitSubOccupationLoading(),          q.BenefitSubAvocationLoading(),
            q.BenefitSubMedicalLoading(),             q.BenefitSubOccupationLoadingPercentage(),
            q.BenefitSubAvocationLoadingPercentage(), q.BenefitSubMedicalLoadingPercentage()};
}

// Expects the order SubLifeLoadings returns, so v[3] is the occupation percentage.
void WriteSubLifeLoadings(TKDesignerQuoteDataEntity& q, const std::vector<double>& v) {
    if (v.size() != kLoadingEdits) return;
    q.SetBenefitSubOccupationLoading(v[0]);
    q.SetBenefitSubAvocationLoading(v[1]);
    q.SetBenefitSubMedicalLoading(v[2]);
    q.SetBenefitSubOccupationLoadingPercentage(v[3]);
    q.SetBenefitSubAvocationLoadingPercentage(v[4]);
    q.SetBenefitSubMedicalLoadingPercentage(v[5]);
}

std::string RiderLoadingColumn(std::string_view styleName) {
    // Paired by index with kRiderLoadingStyles, so both lists must keep the same order. The last
    // name ends in "percentage" where the two before it end in "perc", so the names cannot be
    // built from a pattern.
    static constexpr std::string_view kColumns[kLoadingEdits] = {
        "occupation_loading",      "avocation_loading",      "medical_loading",
        "occupation_loading_perc", "avocation_loading_perc", "medical_loading_percentage"};
    for (int i = 0; i < kLoadingEdits; ++i)
        if (kRiderLoadingStyles[i] == styleName) return std::string(kColumns[i]);
    return {};
}

// Reads the current rider. An unknown style, a missing column and an empty cell all give 0, the
// same as a stored 0.
double RiderLoadingValue(TKDesignerQuoteDataEntity& quote, std::string_view styleName) {
    const std::string column = RiderLoadingColumn(styleName);
    if (column.empty()) return 0;
    const TField* f = Rows(quote, TQuoteTable::RiderBenefits).FindField(column);
    if (!f || f->Value().IsEmptyOrNull()) return 0;
    return f->Value().AsFloat();
}

void WriteRiderLoading(TKDesignerQuoteDataEntity& quote, std::string_view styleName, double value) {
    const std::string column = RiderLoadingColumn(styleName);
    if (column.empty()) return;
    TDataSet& riders = Rows(quote, TQuoteTable::RiderBenefits);
    // Without a rider there is no row to edit, and the quote is not marked as changed.
    if (riders.IsEmpty()) return;
    riders.Edit();
    riders.FieldByName(column).SetAsFloat(value);
    // The stored premium belongs to the old loading, so it is emptied in the same post as the new
    // value.
    riders.FieldByName("loading_premium").Clear();
    riders.Post();
    quote.SetChanged(true);
}

// The main and sub life write functions above do not call this, so a caller that needs the
// benefit's loading premium emptied calls it separately.
void ClearBenefitLoadingPremium(TKDesignerQuoteDataEntity& quote) {
    TDataSet& benefits = Rows(quote, TQuoteTable::Benefits);
    if (benefits.IsEmpty()) return;
    benefits.Edit();
    benefits.FieldByName("loading_premium").Clear();
    benefits.Post();
}

}  // namespace vx::benefits
