/*
 * Fills the proposal's grids as sheets of text cells and decides how each cell is drawn. A Fill
 * function resets a sheet, sets its sizes and headers, and walks the quote or a prepared table,
 * letting the sheet grow as cells are written. CellLook comes afterwards and reads colours and
 * borders back from the filled sheet: the label texts, the bold flags, the merged spans and the
 * row position. Texts and bold flags set while filling therefore also steer the drawing, and a
 * change to a label or a merge can change a row's look. The lookups in between turn stored codes
 * into words from two databases.
 */
#include "proposal/core/proposalgrids.h"

#include <algorithm>

#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx::proposal {

// ---- The sheet ----

void TGridSheet::Reset(int columns, int rows) {
    // Negative sizes count as zero. Spans, widths and heights go as well, but Width, the default
    // sizes and the margins keep their old values, so a filler has to set them after the reset.
    columns_ = std::max(0, columns);
    cells_.assign(static_cast<std::size_t>(std::max(0, rows)), std::vector<TSheetCell>(columns_));
    spans_.clear();
    ColumnWidths.clear();
    RowHeights.clear();
}

// Existing rows are resized along with columns_, which keeps the sheet rectangular; At relies on
// that when it checks a column against columns_ alone. Shrinking drops the cells to the right,
// while spans and widths stay as they were.
void TGridSheet::SetColumns(int columns) {
    columns_ = std::max(0, columns);
    for (auto& row : cells_) row.resize(static_cast<std::size_t>(columns_));
}

void TGridSheet::AddRows(int count) {
    for (int i = 0; i < count; ++i) cells_.emplace_back(static_cast<std::size_t>(columns_));
}

// Grows the sheet to hold the cell, so fillers can write past the end without calling AddRows.
// Both indexes must be 0 or more. A later growth in columns may move the cells, so finish with the
// returned reference before asking for a cell further right.
TSheetCell& TGridSheet::Cell(int column, int row) {
    if (column >= columns_) SetColumns(column + 1);
    if (row >= Rows()) AddRows(row + 1 - Rows());
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// The reading counterpart of Cell: it does not grow the sheet and gives null outside it, so a look
// can ask about positions that do not exist.
const TSheetCell* TGridSheet::At(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= Rows()) return nullptr;
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const std::string& TGridSheet::Text(int column, int row) const {
    // Lives for the whole program, so the reference returned for a position outside the sheet
    // stays valid.
    static const std::string empty;
    const TSheetCell* cell = At(column, row);
    return cell ? cell->Text : empty;
}

bool TGridSheet::Bold(int column, int row) const {
    const TSheetCell* cell = At(column, row);
    return cell && cell->Bold;
}

// Records the area and nothing more: the covered cells keep their own text and flags. Merge(2, 0,
// 2, 1) joins columns 2 and 3 of row 0.
void TGridSheet::Merge(int column, int row, int columns, int rows) {
    spans_.push_back({column, row, columns, rows});
}

// Matches the top left cell of a span alone; a position elsewhere in a merged area gives null. The
// pointer leads into spans_, so it should not be kept across a later Merge or Reset.
const TSheetSpan* TGridSheet::SpanAt(int column, int row) const {
    for (const TSheetSpan& s : spans_)
        if (s.Column == column && s.Row == row) return &s;
    return nullptr;
}

void TGridSheet::SetColumnWidth(int column, int width) {
    // Columns skipped on the way are filled with 0, which ColumnWidth reads as "use the default".
    // Setting column 3 first thus leaves 0 to 2 at DefaultColumnWidth.
    if (column >= static_cast<int>(ColumnWidths.size())) ColumnWidths.resize(static_cast<std::size_t>(column) + 1, 0);
    ColumnWidths[static_cast<std::size_t>(column)] = width;
}

void TGridSheet::SetRowHeight(int row, int height) {
    if (row >= static_cast<int>(RowHeights.size())) RowHeights.resize(static_cast<std::size_t>(row) + 1, 0);
    RowHeights[static_cast<std::size_t>(row)] = height;
}

int TGridSheet::ColumnWidth(int column) const {
    const int w = column < static_cast<int>(ColumnWidths.size()) ? ColumnWidths[static_cast<std::size_t>(column)] : 0;
    return w > 0 ? w : DefaultColumnWidth;
}

// A height of 0 or less, like a row without an entry, falls back on DefaultRowHeight.
int TGridSheet::RowHeight(int row) const {
    const int h = row < static_cast<int>(RowHeights.size()) ? RowHeights[static_cast<std::size_t>(row)] : 0;
    return h > 0 ? h : DefaultRowHeight;
}

// ---- Looks ----

namespace {

// Sets colours and weight but leaves the borders to the caller, so it can be applied twice and the
// later fill wins.
void HeaderLook(TCellLook& l, std::uint32_t fill) {
    l.Fill = fill;
    l.WhiteText = true;
    l.Bold = true;
}

TCellLook LivesLook(const TGridSheet& s, int c, int r) {
    TCellLook l;
    l.Bold = s.Bold(c, r);
    const std::string& label = s.Text(0, r);
    // An empty label marks a gap row between two blocks of lives, which gets neither borders nor
    // bold. Whole rows are judged by column 0, so a label must be filled for its values to be
    // framed.
    if (label.empty()) {
        l.Bold = false;
        return l;
    }
    l.Top = l.Right = true;
    if (c == 0) {
        l.Left = true;
        l.Bold = true;
    }
    // The block's first and last rows are recognised by label text and not by row number, so this
    // works for blocks further down too. It needs those two labels to differ from the others.
    if (label == kLifeRowLabels[0]) HeaderLook(l, kCellDarkGrey);
    if (label == kLifeRowLabels[kLifeBlockRows - 1]) l.Bottom = true;
    return l;
}

TCellLook BenefitsLook(const TGridSheet& s, int c, int r, bool drawAllSides) {
    TCellLook l;
    l.Bold = s.Bold(c, r);
    // A bold first cell turns the whole row into a grey heading. The header row is bold as well,
    // so its test must come second to put the dark grey on top.
    if (s.Bold(0, r)) HeaderLook(l, kCellGrey);
    if (r == 0) HeaderLook(l, kCellDarkGrey);
    if (r == 0 || drawAllSides) {
        l.Top = l.Bottom = l.Right = true;
    } else if (r == s.Rows() - 1) {
        l.Bottom = l.Right = true;
    } else {
        l.Right = true;
    }
    if (c == 0) l.Left = true;
    return l;
}

// True for rows whose estimated columns the filler has joined, which are the fee, total, fitness
// and after-discount rows. The span is looked up at column 2, where those merges start.
bool MergesDiscountColumns(const TGridSheet& s, int r) {
    const TSheetSpan* span = s.SpanAt(2, r);
    return span && span->Columns > 1;
}

TCellLook InteractiveLook(const TGridSheet& s, int c, int r) {
    TCellLook l;
    l.Bold = s.Bold(c, r);
    l.Right = true;
    if (s.Bold(0, r)) HeaderLook(l, kCellGrey);
    if (r == 0) {
        HeaderLook(l, kCellDarkGrey);
        l.Top = l.Bottom = true;
    }
    if (c == 0) l.Left = true;
    if (r > 0 && MergesDiscountColumns(s, r)) l.Top = true;
    // Comes last because it overrides the grey fill and white text a bold last row has just been
    // given. The bold itself stays. A sheet with a header row alone gets this look on that row.
    if (r == s.Rows() - 1) {
        l.Bottom = true;
        l.Fill = kCellLightGrey;
        l.WhiteText = false;
    }
    return l;
}

TCellLook RequirementsLook(const TGridSheet& s, int c, int r) {
    TCellLook l;
    l.Bold = s.Bold(c, r);
    const std::string& label = s.Text(0, r);
    // An empty label is a gap row, while a label of one blank marks the header row of a block.
    // FillRequirementsSheet writes that blank on purpose; trimming it would lose the header's
    // look.
    if (label.empty()) {
        l.Bold = false;
        return l;
    }
    l.Bottom = l.Right = true;
    if (c == 0) l.Left = true;
    if (r == 0 || label == " ") {
        l.Top = true;
        HeaderLook(l, kCellDarkGrey);
    }
    return l;
}

TCellLook ProjectionsLook(const TGridSheet& s, int c, int r) {
    TCellLook l;
    l.Bold = s.Bold(c, r);
    l.Right = true;
    if (r == 0) {
        l.Top = l.Bottom = true;
        HeaderLook(l, kCellDarkGrey);
    } else if (r == 1) {
        l.Bottom = true;
        // Column 0 keeps the dark grey of row 0 because the "Year" cell spans both header rows;
        // the two subheadings beside it are lighter.
        HeaderLook(l, c == 0 ? kCellDarkGrey : kCellGrey);
    }
    if (c == 0) l.Left = true;
    if (r == s.Rows() - 1) l.Bottom = true;
    return l;
}

}  // namespace

// DrawAllSides affects the benefits grid alone. A grid value outside the listed cases gets a plain
// look.
TCellLook CellLook(TProposalGrid Grid, const TGridSheet& Sheet, int Column, int Row, bool DrawAllSides) {
    switch (Grid) {
        case TProposalGrid::InsuredLives: return LivesLook(Sheet, Column, Row);
        case TProposalGrid::Benefits: return BenefitsLook(Sheet, Column, Row, DrawAllSides);
        case TProposalGrid::InteractiveDiscounts: return InteractiveLook(Sheet, Column, Row);
        case TProposalGrid::Requirements: return RequirementsLook(Sheet, Column, Row);
        case TProposalGrid::TotalProjections: return ProjectionsLook(Sheet, Column, Row);
    }
    return {};
}

// ---- Lookups ----

namespace {
// A table name cannot be a bound parameter and has to be put into the SQL text itself. ASCII
// letters, digits and underscores pass; an empty name or one with a blank or quote does not.
bool PlainIdentifier(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}
}  // namespace

// A refused name, an unknown code and a failed query all give an empty text, but the failure also
// shows its message. Language must be exactly "Afrikaans" to pick that column; other values give
// the DESCRIPTION column.
std::string LookupDescription(const std::string& Table, const std::string& Code, const std::string& Language) {
    // The table is one of the program's own names; never a typed one.
    if (!PlainIdentifier(Table)) return {};
    try {
        TQueryHandle q = NewQueryForDB("application.s3db");
        const char* column = Language == "Afrikaans" ? "DESCRIPTION_AFR" : "DESCRIPTION";
        q->SetSQL(std::string("select ") + column + " from " + Table + " where CODE = :code");
        q->ParamByName("code").SetAsString(Code);
        q->Open();
        if (q->Eof()) return {};
        return q->Fields(0).AsString();
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return {};
    }
}

// Unlike LookupDescription it does not catch database errors, so they pass to the caller. The
// ordering by text makes the choice repeatable when several rows fit: the first in sort order is
// taken.
std::string GeneralCodeText(const std::string& Value, const std::string& CodeType) {
    TQueryHandle q = NewQueryForDB("derozi.db3");
    q->SetSQL(
        "select GCDTXTENG from FPDGENCDPF where GCDCDETYP = :type and GCDGVALUE = :value order by GCDGVALUE, "
        "GCDTXTENG");
    q->ParamByName("type").SetAsString(CodeType);
    q->ParamByName("value").SetAsString(Value);
    q->Open();
    if (q->Eof()) return {};
    return q->Fields(0).AsString();
}

// ---- Insured lives ----

namespace {
constexpr const char* kProposalLanguage = "English";

std::string ProposalMoney(double v) { return Format("%m", {v}); }

std::string OvalisStatusText(const std::string& code) {
    // No status and "N" share one text, and "W" has a fixed one too, so these need no query. The
    // remaining codes are read from the OVALIS_STATUS table.
    if (code.empty() || code == "N") return "Not a Ovalis premier member";
    if (code == "W") return "Bronze (new application) (W)";
    return LookupDescription("OVALIS_STATUS", code, kProposalLanguage);
}

std::string FitnessText(TKDesignerQuoteDataEntity& q) {
    std::string text;
    // A blank level means not applicable, but "0" is a value and goes on to the band lookup. The
    // same holds for the days below, so the result has two lines either way.
    const std::string level = Trim(q.LifeAssuredFitnessLevel());
    if (level.empty())
        text = "Fitness assessment: Not applicable\n";
    else
        text = "Fitness assessment: " + TPMDefinitionDSNImpl::GetBandedDescription(StrToInt(level), "FITL") + "\n";
    const std::string days = Trim(q.LifeAssuredMovemint());
    if (days.empty())
        text += "Movemint?: Not applicable";
    else
        text += "Movemint?: " + TPMDefinitionDSNImpl::GetBandedDescription(StrToInt(days), "MVNT");
    return text;
}
}  // namespace

// Describes the quote's current life. The positions follow kLifeRowLabels, so a row added or moved
// there needs the same change here. Entries not assigned stay empty and still take up their row,
// which keeps two lives side by side in line.
std::vector<std::string> LifeValues(TKDesignerQuoteDataEntity& q) {
    std::vector<std::string> v(kLifeBlockRows);
    v[0] = Format("%s %s %s", {TPMDefinitionDSNImpl::GetTitleAbrDescr(q.LifeAssuredTitle(), kProposalLanguage),
                               q.LifeAssuredFirstName(), q.LifeAssuredSurname()});
    v[1] = q.LifeAssuredDateOfBirthAsString();
    const std::string gender = q.LifeAssuredGender();
    v[2] = TPMDefinitionDSNImpl::GetGenderDescr(gender, kProposalLanguage);
    v[3] = TPMDefinitionDSNImpl::GetMaritalStatusDescr(q.LifeAssuredMaritalStatus(), gender, kProposalLanguage);
    if (q.LifeAssuredEducation() >= 1) v[4] = TPMDefinitionDSNImpl::GetEducationDescr(q.LifeAssuredEducation(), kProposalLanguage);
    if (q.LifeAssuredIncome() > 0) v[5] = ProposalMoney(q.LifeAssuredIncome());
    if (q.LifeAssuredSpouseEducation() > 0)
        v[6] = TPMDefinitionDSNImpl::GetEducationDescr(q.LifeAssuredSpouseEducation(), kProposalLanguage);
    if (q.LifeAssuredOtherIncome() > 0) v[7] = ProposalMoney(q.LifeAssuredOtherIncome());
    v[8] = Format("%s\nOccupation class: %s    Impairment class: %s",
                  {TPMDefinitionDSNImpl::GetOccupationDescr(q.LifeAssuredOccupation(), kProposalLanguage),
                   q.LifeAssuredOccupationClass(), q.LifeAssuredImpairmentClass()});
    const double admin = q.LifeAssuredWorkAdmin(), supervision = q.LifeAssuredWorkSupervision(),
                 travel = q.LifeAssuredWorkTravelling(), manual = q.LifeAssuredWorkManualLabour();
    // One share above zero is enough to print all four, zeros included: 60, 0, 40 and 0 reads 60%
    // admin, 0% supervision, 40% travel and 0% manual work. With all four at zero the cell stays
    // empty.
    if (admin > 0 || supervision > 0 || travel > 0 || manual > 0)
        v[9] = Format("Admin: %s%%    Supervision: %s%%\nTravel: %s%%    Manual work: %s%%",
                      {FloatToStr(admin), FloatToStr(supervision), FloatToStr(travel), FloatToStr(manual)});
    v[10] = q.LifeAssuredSelfEmployed();
    v[11] = q.LifeAssuredUsedTobacco() == "Yes" ? "Smoker" : "Non-smoker";
    // Exactly "Yes" counts as a smoker; an empty or differently written answer reads as
    // non-smoker.
    v[12] = OvalisStatusText(q.LifeAssuredOvalisStatus());
    v[13] = q.LifeAssuredKSTIDriver() > 0 ? "Yes" : "No";
    v[14] = q.LifeAssuredInteractiveOption() == 1 ? "Yes" : "No";
    // The option must equal 1, whereas the KSTI test above accepts values greater than zero.
    v[15] = FitnessText(q);
    const std::string score = Trim(q.LifeAssuredPulsewiseScore());
    v[16] = score.empty() ? std::string("Not applicable") : GeneralCodeText(score, "HART");
    return v;
}

void ResetLivesSheet(TGridSheet& s) {
    s.Reset(1, kLifeBlockRows);
    s.Width = 700;
    s.SetColumnWidth(0, 220);
    s.DefaultRowHeight = 20;
    s.RowExtra = 5;
    s.ExtraFromRow = 0;
    s.HeightMargin = 4;
    s.WidthMargin = 4;
}

void FillLivesSheet(TKDesignerQuoteDataEntity& Quote, TGridSheet& s, const std::function<void()>& AfterLife) {
    ResetLivesSheet(s);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    int k = 0;
    for (roles.First(); !roles.Eof(); roles.Next(), ++k) {
        // Two lives stand side by side in a block, and a third starts the next one. For k = 2 the
        // block is 1, the column 1 and the first row kLifeBlockStride; for k = 3 the column
        // becomes 2 in the same block.
        const int block = k / 2;
        const int column = 1 + k % 2;
        const int first = kLifeBlockStride * block;
        while (s.Columns() < 2) s.SetColumns(s.Columns() + 1);
        s.SetColumnWidth(column, 240);
        // The labels are written once per pair, with the left life, since the right one shares
        // them. Their bold flag and text are also what LivesLook reads.
        if (k % 2 == 0) {
            s.AddRows(kLifeBlockRows);
            for (int r = 0; r < kLifeBlockRows; ++r) {
                TSheetCell& label = s.Cell(0, first + r);
                label.Text = kLifeRowLabels[r];
                label.Bold = true;
                label.SizeDelta = 0;
            }
        }
        const std::vector<std::string> values = LifeValues(Quote);
        for (int r = 0; r < kLifeBlockRows; ++r) {
            TSheetCell& cell = s.Cell(column, first + r);
            cell.Text = values[static_cast<std::size_t>(r)];
            cell.Bold = r == 0;
        }
        // Runs once the life's cells are in place but before the final size pass, so the callback
        // still sees the sizes set while filling. The roles table must stay on its current row, as
        // Next continues from there.
        if (AfterLife) AfterLife();
    }
    // Every cell one size below the default, the labels too.
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Columns(); ++c) s.Cell(c, r).SizeDelta = -1;
}

// ---- Benefits ----

void FillBenefitsSheet(TMemTable& t, TGridSheet& s) {
    struct TColumn {
        const char* Header;
        int Width;
        const char* Field;
        TCellAlign Align;
    };
    // Header, width, source field and alignment are kept together per column, so a header and the
    // values below it line up the same way. A column added here also needs the count of 7 changed
    // in the reset and both loops.
    static constexpr TColumn kColumns[] = {
        {"Risk benefit", 240, "BENEFIT_DESCRIPTION", TCellAlign::Leading},
        {"Benefit amount", 100, "INSURED_AMOUNT", TCellAlign::Trailing},
        {"Benefit term", 80, "BENEFIT_TERM", TCellAlign::Leading},
        {"Premium pattern", 100, "FUNDING_OPTION", TCellAlign::Leading},
        {"Voluntary growth", 90, "VOLUNTARY_GROWTH", TCellAlign::Leading},
        {"Premium guarantee term *", 90, "GUARANTEE_TERM", TCellAlign::Leading},
        {"Benefit contract premium", 80, "MONTHLY_PREMIUM", TCellAlign::Trailing},
    };
    s.Reset(7, 1);
    s.Width = 780;
    s.DefaultRowHeight = 30;
    s.SetRowHeight(0, 50);
    s.RowExtra = 10;
    s.ExtraFromRow = 1;
    s.HeightMargin = 4;
    s.WidthMargin = 4;
    for (int c = 0; c < 7; ++c) {
        s.SetColumnWidth(c, kColumns[c].Width);
        TSheetCell& h = s.Cell(c, 0);
        h.Text = kColumns[c].Header;
        h.Bold = true;
        h.SizeDelta = 0;
        h.Align = kColumns[c].Align;
    }
    // Row 0 is the header, so the table's first record lands in row 1; Cell adds the rows as they
    // are written. An empty table leaves the header alone.
    int r = 1;
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        const bool bold = t.FieldByName("BOLD").AsBoolean();
        for (int c = 0; c < 7; ++c) {
            TSheetCell& cell = s.Cell(c, r);
            cell.Text = t.FieldByName(kColumns[c].Field).AsString();
            // The arrow goes in front of the description and not into the other columns.
            if (c == 0 && t.FieldByName("SHOW_ARROW").AsBoolean()) cell.Text = "-> " + cell.Text;
            cell.Bold = bold;
            cell.Align = kColumns[c].Align;
        }
    }
}

// ---- Interactive discounts ----

void FillInteractiveSheet(TMemTable& t, TGridSheet& s) {
    static constexpr int kWidths[] = {220, 80, 80, 80, 80, 100, 80};
    s.Reset(7, 1);
    s.Width = 720;
    s.DefaultRowHeight = 40;
    s.SetRowHeight(0, 40);
    s.RowExtra = 10;
    s.ExtraFromRow = 1;
    s.HeightMargin = 4;
    s.WidthMargin = 4;
    for (int c = 0; c < 7; ++c) s.SetColumnWidth(c, kWidths[c]);
    // Texts are given for columns 0, 1, 2 and 4 alone, because the merges below cover column 3
    // with the estimated heading and 5 and 6 with the guaranteed one.
    const std::pair<int, const char*> headers[] = {{0, "Risk benefit"},
                                                   {1, "Initial premium"},
                                                   {2, "Estimated Interactive discount"},
                                                   {4, "Guaranteed Interactive discount"}};
    for (const auto& [c, text] : headers) {
        TSheetCell& h = s.Cell(c, 0);
        h.Text = text;
        h.Bold = true;
        h.SizeDelta = 0;
    }
    s.Merge(2, 0, 2, 1);
    s.Merge(4, 0, 3, 1);
    static constexpr const char* kFields[] = {"MONTHLY_PREMIUM",
                                              "ESTIMATED_DISCOUNT_PERCENTAGE",
                                              "ESTIMATED_DISCOUNT_AMOUNT",
                                              "GUARANTEED_DISCOUNT_PERCENTAGE",
                                              "GUARANTEED_DISCOUNT_OPTION",
                                              "GUARANTEED_DISCOUNT_AMOUNT"};
    int r = 1;
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        const std::string type = t.FieldByName("ROW_TYPE_INDICATOR").AsString();
        const bool bold = t.FieldByName("BOLD").AsBoolean();
        std::string description = t.FieldByName("ROW_DESCRIPTION").AsString();
        // The indent comes before the arrow, so a benefit row that has both reads as the arrow,
        // then the four blanks, then the name.
        if (type == "B") description = "    " + description;
        if (t.FieldByName("SHOW_ARROW").AsBoolean()) description = "        -> " + description;
        TSheetCell& first = s.Cell(0, r);
        first.Text = description;
        first.Bold = bold;
        // These rows show one estimated and one guaranteed value instead of separate columns.
        // InteractiveLook finds them again through the span at column 2 and draws a line above
        // them, so the two places belong together.
        if (type == "PF" || type == "MI" || type == "T" || type == "FI" || type == "DP") {
            s.Merge(2, r, 2, 1);
            s.Merge(4, r, 3, 1);
        }
        // A merged area starts at column 2 or 4, whose usual fields are percentages. Totals and
        // the premium after discount must show money there, so the amount field is put into every
        // column of the area. The other merged rows keep the percentage fields, and with them
        // whatever text the table holds there.
        const bool amounts = type == "T" || type == "DP";
        for (int c = 1; c <= 6; ++c) {
            TSheetCell& cell = s.Cell(c, r);
            const char* field = kFields[c - 1];
            if (amounts && (c == 2 || c == 3)) field = "ESTIMATED_DISCOUNT_AMOUNT";
            if (amounts && c >= 4) field = "GUARANTEED_DISCOUNT_AMOUNT";
            cell.Text = t.FieldByName(field).AsString();
            cell.Bold = bold;
            // Column 5 holds the name of the guaranteed option, a word and not a figure, so it is
            // aligned to the leading side.
            cell.Align = c == 5 ? TCellAlign::Leading : TCellAlign::Trailing;
        }
    }
}

// ---- Requirements ----

void FillRequirementsSheet(TMemTable& t, TGridSheet& s, const std::function<void()>& AfterRow) {
    // Starts without rows, as the first block of three is added below together with its labels.
    // That block is there even when the table is empty.
    s.Reset(1, 0);
    s.Width = 720;
    s.SetColumnWidth(0, 240);
    s.DefaultRowHeight = 20;
    s.RowExtra = 3;
    s.ExtraFromRow = 1;
    s.HeightMargin = 10;
    s.WidthMargin = 4;
    int block = 0;
    // Writes the label column of a block: header, data capture and underwriting rows. The header
    // label is one blank, not an empty text, because RequirementsLook tells header and gap rows
    // apart by it.
    const auto labels = [&s](int first) {
        s.Cell(0, first).Text = " ";
        TSheetCell& capture = s.Cell(0, first + 1);
        capture.Text = "Data capture form:";
        capture.Bold = true;
        capture.SizeDelta = 0;
        TSheetCell& underwriting = s.Cell(0, first + 2);
        underwriting.Text = "Underwriting requirements:\r(Please see important note below)";
        underwriting.Bold = true;
        underwriting.SizeDelta = 0;
    };
    s.AddRows(3);
    labels(block);
    int lifeColumn = 0;
    TStringList sections, medical;
    const auto listText = [](const TStringList& list) {
        std::string text;
        for (const std::string& item : list.Items()) text += item + "\n";
        return text;
    };
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string type = t.FieldByName("TYPE").AsString();
        const std::string text = t.FieldByName("REQUIREMENTS").AsString();
        if (type == "H1") {
            ++lifeColumn;
            // A block has room for two lives, so the third opens a new one. From 3 rows, adding 4
            // makes 7 and the block starts at row 6; 3 more make 10. Rows 3 to 5 stay empty as the
            // gap, and the life goes back to column 1.
            if (lifeColumn > 2) {
                s.AddRows(4);
                block = s.Rows() - 1;
                s.AddRows(3);
                labels(block);
                lifeColumn = 1;
            }
            while (s.Columns() < 3 && s.Columns() <= lifeColumn) s.SetColumns(s.Columns() + 1);
            s.SetColumnWidth(lifeColumn, 240);
            // Both lists belong to the life being filled and are emptied at its H1 row, or it
            // would repeat the entries of the life before. An H1 row must come before the S and M
            // rows of its life: with lifeColumn still 0, their text would replace the labels.
            sections.Clear();
            medical.Clear();
            TSheetCell& header = s.Cell(lifeColumn, block);
            header.Text = text;
            header.Bold = true;
            header.SizeDelta = 0;
        } else if (type == "S" || type == "M") {
            TStringList& list = type == "S" ? sections : medical;
            const int row = block + (type == "S" ? 1 : 2);
            list.Add(text);
            TSheetCell& cell = s.Cell(lifeColumn, row);
            // The cell is rewritten from the whole list for each entry, so it is complete after
            // every row and not just at the end.
            cell.Text = listText(list);
            cell.Bold = false;
            cell.SizeDelta = 0;
            s.SetRowHeight(row, 20 * list.Count());
        }
        // Called for every record, also one whose type is none of the three and has added nothing.
        if (AfterRow) AfterRow();
    }
}

// ---- Projections ----

void FillProjectionsSheet(TMemTable& t, TGridSheet& s, const std::function<void()>& AfterRow) {
    // Two header rows are made at once, so the data begins at row 2.
    s.Reset(3, 2);
    s.Width = 600;
    s.WidthMargin = -1;
    s.HeightMargin = 4;
    s.RowExtra = 0;
    s.DefaultRowHeight = 30;
    s.SetRowHeight(0, 40);
    s.SetColumnWidth(0, 120);
    s.SetColumnWidth(1, 240);
    s.SetColumnWidth(2, 240);
    const auto header = [&s](int c, int r, const char* text) {
        TSheetCell& h = s.Cell(c, r);
        h.Text = text;
        h.Bold = true;
        h.SizeDelta = 0;
        h.Align = TCellAlign::Center;
    };
    header(0, 0, "Year");
    header(1, 0, "Total policy premium");
    header(1, 1, "Before Interactive discounts");
    header(2, 1, "After Interactive discounts");
    // These two cells lie under the merges below. They get the header's bold and centring with no
    // text, so the covered cells match their neighbours.
    header(0, 1, "");
    header(2, 0, "");
    // "Year" runs down over both header rows, and the premium title runs across columns 1 and 2
    // above its two subheadings.
    s.Merge(0, 0, 1, 2);
    s.Merge(1, 0, 2, 1);
    int r = 2;
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        // Takes the policy totals and leaves the risk and savings columns out. The order of the
        // texts is the column order.
        const std::string texts[] = {std::to_string(t.FieldByName("Year").AsInteger()),
                                     ProposalMoney(t.FieldByName("PolicyPBefore").AsFloat()),
                                     ProposalMoney(t.FieldByName("PolicyPAfter").AsFloat())};
        for (int c = 0; c < 3; ++c) {
            TSheetCell& cell = s.Cell(c, r);
            cell.Text = texts[c];
            cell.SizeDelta = 0;
            cell.Align = TCellAlign::Center;
        }
        if (AfterRow) AfterRow();
    }
}

}  // namespace vx::proposal
