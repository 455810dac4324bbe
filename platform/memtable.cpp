/*
 * Gives the dataset base class an in-memory table that can be defined, filled, saved as XML and
 * rolled back. Column definitions change while the table is closed, and OpenWith then opens it
 * with those definitions and a set of rows; creating, loading and adding a column end in that
 * call. Transactions are a stack of marks into one shared undo log, so nested ones differ only in
 * how far back they reach. Closing the table clears the marks.
 */
#include "platform/memtable.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/sqlite.h"

namespace vx {

namespace {

constexpr const char* kRootName = "vxtable";
constexpr int kFormatVersion = 1;

std::string FloatText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The whole text must be a number: "1.5x" stops at the "x" and is refused, and so are an empty
// text and a leading blank.
bool ParseFloat(std::string_view t, double& v) {
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// XML 1.0 cannot carry most control characters, and a parser turns a carriage return into a line
// feed. One such byte therefore sends the whole text through ToHex. Bytes from 0x80 up, as in
// UTF-8 letters, stay plain.
bool NeedsHex(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

std::string ToHex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string r;
    r.reserve(s.size() * 2);
    for (unsigned char c : s) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// Reverses ToHex: "0a" gives 0 * 16 + 10, a line feed. On a bad digit out keeps the bytes decoded
// so far, so callers use it only after true.
bool FromHex(std::string_view h, std::string& out) {
    if (h.size() % 2) return false;
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < h.size(); i += 2) {
        int a = nib(h[i]), b = nib(h[i + 1]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
    }
    return true;
}

[[noreturn]] void BadData(const std::string& why) { throw EDatabaseError("Invalid table data: " + why); }

}  // namespace

void TMemTable::CheckClosedForDefs() const {
    if (Active()) RaiseError("Cannot perform this operation on an open dataset");
}

void TMemTable::AddFieldDef(std::string name, TFieldType type, int size, bool required) {
    CheckClosedForDefs();
    std::vector<TFieldDef> defs = defs_;
    defs.push_back({std::move(name), type, size, required});
    defs_ = std::move(defs);
}

void TMemTable::SetFieldDefs(std::vector<TFieldDef> defs) {
    CheckClosedForDefs();
    defs_ = std::move(defs);
}

void TMemTable::ClearFieldDefs() {
    CheckClosedForDefs();
    SetDefs({});
}

void TMemTable::CreateDataSet() {
    Close();
    OpenWith(defs_, {});
}

// An open table keeps its rows here, whereas calling CreateDataSet directly would empty it.
void TMemTable::Open() {
    if (!Active()) CreateDataSet();
}

void TMemTable::EmptyDataSet() {
    CheckActive();
    Cancel();
    EraseAllStoredRows();
    NoteContentChange();
    Refilter(-1, 0);
    eof_ = bof_ = true;
}

void TMemTable::CopyStructure(const TDataSet& source) {
    Close();
    defs_ = source.FieldDefs();
    CreateDataSet();
}

// The definitions are read before Close, so an unknown table name raises while the present
// structure and rows are still in place.
void TMemTable::CopyStructureFromTable(TSQLiteConnection& connection, std::string_view tableName) {
    std::vector<TFieldDef> defs = connection.TableStructure(tableName);
    if (defs.empty()) RaiseError("Table '" + std::string(tableName) + "' not found");
    Close();
    defs_ = std::move(defs);
    CreateDataSet();
}

void TMemTable::CopyDataSet(TDataSet& source, TCopyOptions options) {
    if (options.Structure) CopyStructure(source);
    CheckActive();
    CheckBrowseMode();
    if (!options.Append) EraseAllStoredRows();
    // For each column here, the index of the source column with the same name, or -1. With columns
    // ID and Name here and Name and City in the source, map is {-1, 0}: ID stays Null and Name is
    // filled from source column 0.
    std::vector<int> map(defs_.size(), -1);
    for (std::size_t i = 0; i < defs_.size(); ++i) map[i] = source.FieldIndex(defs_[i].Name);
    if (options.Restart) source.First();
    // Without Restart the copy begins at the source's current row and runs to its end, so the
    // source is left at its end either way.
    while (!source.Eof() && !source.IsEmpty()) {
        TRow row(defs_.size(), TValue::Null());
        for (std::size_t i = 0; i < defs_.size(); ++i) {
            if (map[i] >= 0) row[i] = ConvertForField(static_cast<int>(i), source.Fields(map[i]).Value());
        }
        rows_.push_back(std::move(row));
        NoteRowInserted(static_cast<int>(rows_.size()) - 1);
        source.Next();
    }
    NoteContentChange();
    Refilter(-1, 0);
    eof_ = IsEmpty();
    bof_ = true;
}

// Carries all stored rows over, including those a filter hides, because it takes rows_ and not the
// visible positions. The row order does not change, so the index in keep still names the same row
// after reopening. A table that was closed is open afterwards; only the return to the current row
// is skipped. Closing also ends any transaction.
void TMemTable::AddColumnKeepingRows(const TFieldDef& def) {
    bool wasActive = Active();
    if (wasActive) CheckBrowseMode();
    int keep = CurrentRowIndex();
    std::vector<TRow> rows(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()));
    Close();
    defs_.push_back(def);
    // Each row must have one cell for each definition, so the rows grow together with defs_.
    for (TRow& r : rows) r.push_back(TValue::Null());
    OpenWith(defs_, std::move(rows));
    if (!wasActive) return;
    Refilter(keep, 0);
}

// ---------------------------------------------------------------------------------
// Stored form

void TMemTable::SaveToStream(std::ostream& out) const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRootName);
    root.append_attribute("format") = kFormatVersion;
    root.append_attribute("name") = Name().c_str();
    pugi::xml_node fields = root.append_child("fields");
    for (const TFieldDef& d : defs_) {
        pugi::xml_node f = fields.append_child("field");
        f.append_attribute("name") = d.Name.c_str();
        f.append_attribute("type") = std::string(FieldTypeName(d.DataType)).c_str();
        f.append_attribute("size") = d.Size;
        f.append_attribute("required") = d.Required ? 1 : 0;
    }
    pugi::xml_node rows = root.append_child("rows");
    // Positions run over the rows the filter shows, and VisibleRow turns each into an index in
    // rows_. Hidden rows are not saved.
    int count = VisibleCount();
    for (int p = 0; p < count; ++p) {
        const TRow& row = rows_[static_cast<std::size_t>(VisibleRow(p))];
        pugi::xml_node r = rows.append_child("row");
        for (const TValue& v : row) {
            pugi::xml_node c = r.append_child("v");
            switch (v.Kind()) {
                // Both kinds are stored alike, so an Empty cell comes back as Null.
                case TValueKind::Empty:
                case TValueKind::Null:
                    c.append_attribute("null") = 1;
                    break;
                case TValueKind::Boolean:
                    c.append_attribute("k") = "b";
                    c.text() = v.AsBoolean() ? "1" : "0";
                    break;
                case TValueKind::Integer:
                    c.append_attribute("k") = "i";
                    c.text() = IntToStr(v.AsInteger()).c_str();
                    break;
                case TValueKind::Float:
                    c.append_attribute("k") = "f";
                    c.text() = FloatText(v.AsFloat()).c_str();
                    break;
                // Stored as the same kind of number as a Float; only the "d" mark makes loading
                // rebuild a date.
                case TValueKind::DateTime:
                    c.append_attribute("k") = "d";
                    c.text() = FloatText(v.AsDateTime()).c_str();
                    break;
                case TValueKind::Text: {
                    const std::string& t = *v.TextPtr();
                    if (NeedsHex(t)) {
                        c.append_attribute("k") = "x";
                        c.text() = ToHex(t).c_str();
                    } else {
                        // Plain text is the one kind written without a "k" attribute, and
                        // LoadFromStream recognises it by that.
                        c.text() = t.c_str();
                    }
                    break;
                }
            }
        }
    }
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    if (!out) throw EDatabaseError("Could not write the table data");
}

// Everything is parsed and checked into local variables first, and the table is closed only after
// the last row has passed. A document refused by BadData therefore leaves the present structure,
// rows and transactions untouched.
void TMemTable::LoadFromStream(std::istream& in) {
    pugi::xml_document doc;
    // By default pugixml drops text made only of blanks, which would turn a cell holding two
    // spaces into an empty one. parse_ws_pcdata keeps it, and the raw format used for saving adds
    // no indentation that could be taken for data.
    pugi::xml_parse_result res = doc.load(in, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!res) BadData(res.description());
    pugi::xml_node root = doc.child(kRootName);
    if (!root) BadData("not a table document");
    // A missing attribute reads as 0 and is refused here too.
    if (root.attribute("format").as_int() != kFormatVersion) BadData("unknown format version");
    std::vector<TFieldDef> defs;
    for (pugi::xml_node f : root.child("fields").children("field")) {
        TFieldDef d;
        d.Name = f.attribute("name").as_string();
        if (!FieldTypeFromName(f.attribute("type").as_string(), d.DataType)) BadData("unknown field type");
        d.Size = f.attribute("size").as_int();
        d.Required = f.attribute("required").as_int() != 0;
        defs.push_back(std::move(d));
    }
    std::vector<TRow> rows;
    for (pugi::xml_node r : root.child("rows").children("row")) {
        TRow row;
        for (pugi::xml_node c : r.children("v")) {
            if (c.attribute("null").as_int() != 0) {
                row.push_back(TValue::Null());
                continue;
            }
            std::string_view k = c.attribute("k").as_string();
            std::string_view t = c.text().get();
            if (k.empty()) {
                row.emplace_back(std::string(t));
            } else if (k == "x") {
                std::string bytes;
                if (!FromHex(t, bytes)) BadData("bad hex text");
                row.emplace_back(std::move(bytes));
            } else if (k == "b") {
                row.emplace_back(t == "1");
            } else if (k == "i") {
                std::int64_t v = 0;
                if (!TryStrToInt64(t, v)) BadData("bad integer");
                row.emplace_back(static_cast<long long>(v));
            } else if (k == "f" || k == "d") {
                double v = 0;
                if (!ParseFloat(t, v)) BadData("bad number");
                row.push_back(k == "f" ? TValue(v) : TValue::FromDateTime(v));
            } else {
                BadData("unknown value kind");
            }
        }
        if (row.size() != defs.size()) BadData("row width differs from the fields");
        rows.push_back(std::move(row));
    }
    Close();
    OpenWith(std::move(defs), std::move(rows));
}

void TMemTable::SaveToFile(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EDatabaseError("Cannot create file " + fileName);
    SaveToStream(out);
}

void TMemTable::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EDatabaseError("Cannot open file " + fileName);
    LoadFromStream(in);
}

// ---------------------------------------------------------------------------------
// Transactions

void TMemTable::StartTransaction() {
    CheckBrowseMode();
    // Only the length of the undo log and the position are noted, so starting a transaction copies
    // no rows.
    marks_.push_back({undoLog_.size(), CurrentRowIndex(), pos_});
    journal_ = true;
}

// An inner commit only drops its mark and leaves its steps in the log, so that the outer
// transaction can still undo them. With marks at 0 and 3 steps, the inner Commit removes the 3,
// and a later Rollback goes back to 0. Only the outermost commit stops the journal and ends the
// undo record.
void TMemTable::Commit() {
    if (marks_.empty()) return;
    marks_.pop_back();
    if (!marks_.empty()) return;
    journal_ = false;
    EndUndoRecord();
}

// Undoes back to the innermost mark only. A pending edit is cancelled first, and the mark is
// copied because pop_back destroys the original. The journal stays on while an outer transaction
// remains.
void TMemTable::Rollback() {
    if (marks_.empty()) return;
    Cancel();
    const TTransactionMark mark = marks_.back();
    marks_.pop_back();
    DoBeforeScroll();
    UndoTo(mark.steps);
    journal_ = !marks_.empty();
    NoteContentChange();
    // A mark taken without a current position has a negative pos, which becomes 0 here.
    Refilter(mark.row, mark.pos < 0 ? 0 : mark.pos);
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
}

void TMemTable::Reset() {
    Close();
    marks_.clear();
    SetFiltered(false);
    SetFilter("");
    SetDefs({});
    BeforeScroll = nullptr;
    AfterScroll = nullptr;
}

}  // namespace vx
