#include "quotemodel/crmtransfer.h"

#include "foundation/crmuser.h"

namespace vx {

namespace {

// One client value in the form it is compared and copied in.
struct TClientValue {
    enum class Kind { Integer, Text, Float, Boolean } kind = Kind::Text;
    std::int64_t integer = 0;
    std::string text;
    double number = 0;
    bool boolean = false;
};

TClientValue ReadClientValue(TCRMUser& user, const CRMAttribute& a) {
    TClientValue v;
    switch (a.Kind) {
        case TCRMPropKind::Key:
            if (SameText(a.FieldName, "CRMID")) {
                v.kind = TClientValue::Kind::Integer;
                v.integer = user.CRMID();
            } else {
                v.text = user.GUID();
            }
            break;
        case TCRMPropKind::Text: v.text = user.GetStringValue(a.Index); break;
        case TCRMPropKind::Character: v.text = std::string(1, user.GetCharValue(a.Index)); break;
        case TCRMPropKind::Integer:
            v.kind = TClientValue::Kind::Integer;
            v.integer = user.GetIntegerValue(a.Index);
            break;
        case TCRMPropKind::Double:
            v.kind = TClientValue::Kind::Float;
            v.number = user.GetFloatValue(a.Index);
            break;
        case TCRMPropKind::DateTime:
            v.kind = TClientValue::Kind::Float;
            v.number = user.GetDateTimeValue(a.Index);
            break;
        case TCRMPropKind::Boolean:
            v.kind = TClientValue::Kind::Boolean;
            v.boolean = user.GetBooleanValue(a.Index);
            break;
    }
    return v;
}

// Whether a cell holds another value than the client; a cell that does not convert
// differs.
bool Differs(const TValue& cell, const TClientValue& v) {
    try {
        switch (v.kind) {
            case TClientValue::Kind::Integer: return cell.AsInteger() != v.integer;
            case TClientValue::Kind::Text: return cell.AsString() != v.text;
            case TClientValue::Kind::Float: return cell.AsFloat() != v.number;
            case TClientValue::Kind::Boolean: return cell.AsBoolean() != v.boolean;
        }
    } catch (const std::exception&) {
    }
    return true;
}

void WriteCell(TField& field, const TClientValue& v) {
    switch (v.kind) {
        case TClientValue::Kind::Integer: field.SetAsInteger(v.integer); break;
        case TClientValue::Kind::Text: field.SetAsString(v.text); break;
        case TClientValue::Kind::Boolean: field.SetAsBoolean(v.boolean); break;
        case TClientValue::Kind::Float:
            if (field.DataType() == TFieldType::ftDate || field.DataType() == TFieldType::ftDateTime) {
                // No birth date stays no date, not 1899-12-30.
                if (v.number == 0)
                    field.Clear();
                else
                    field.SetAsDateTime(v.number);
            } else {
                field.SetAsFloat(v.number);
            }
            break;
    }
}

// The client of a number, with the GUID of its row.
void OpenClient(TCRMUser& user, std::int64_t crmId) {
    user.SetCRMID(crmId);
    user.SetGUID(TCRMUser::GetCRMGUID(crmId));
}

bool RowHoldsClient(TField& idField, std::int64_t crmId) {
    const TValue& cell = idField.Value();
    if (cell.IsEmptyOrNull()) return false;
    try {
        return cell.AsInteger() == crmId;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool PopulateLumoraDataEntityFromUserDB(std::int64_t crmId, TDataSet& dataSet, std::string_view idField,
                                        TStringList* changeLog, bool onlyRecordChanges) {
    TCRMUser user;
    OpenClient(user, crmId);
    bool found = false;
    if (!idField.empty() && crmId > 0) {
        TField& id = dataSet.FieldByName(idField);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            if (RowHoldsClient(id, crmId)) {
                found = true;
                break;
            }
        }
    }
    if (!onlyRecordChanges) {
        if (found)
            dataSet.Edit();
        else
            dataSet.Append();
    }
    const bool person = !user.IsLegalEntity();
    for (const CRMAttribute& a : kCRMAttributes) {
        if (a.LegalEntityOnly && person) continue;
        TField* field = dataSet.FindField(a.LumoraDataField);
        if (!field) continue;
        const TClientValue v = ReadClientValue(user, a);
        // Without the client's row (only recording, nothing found) the client is
        // compared with empty cells.
        const TValue cell = found || !onlyRecordChanges ? field->Value() : TValue::Null();
        if (changeLog && Differs(cell, v)) changeLog->Add(std::string(a.LumoraDataField));
        if (!onlyRecordChanges) WriteCell(*field, v);
    }
    if (!onlyRecordChanges) dataSet.Post();
    return true;
}

bool PopulateUserDBFromLumoraDataEntity(std::int64_t crmId, TDataSet& dataSet) {
    TCRMUser user;
    OpenClient(user, crmId);
    for (const CRMAttribute& a : kCRMAttributes) {
        const TField* field = dataSet.FindField(a.LumoraDataField);
        if (!field) continue;
        const TValue cell = field->Value();
        if (cell.IsEmptyOrNull()) continue;
        try {
            switch (a.Kind) {
                case TCRMPropKind::Key:
                    if (SameText(a.FieldName, "CRMID"))
                        user.SetCRMID(cell.AsInteger());
                    else
                        user.SetGUID(cell.AsString());
                    break;
                case TCRMPropKind::Text: user.SetStringValue(a.Index, cell.AsString()); break;
                case TCRMPropKind::Character: {
                    const std::string s = cell.AsString();
                    if (!s.empty()) user.SetCharValue(a.Index, s[0]);
                    break;
                }
                case TCRMPropKind::Integer:
                    user.SetIntegerValue(a.Index, static_cast<int>(cell.AsInteger()));
                    break;
                case TCRMPropKind::Double: user.SetFloatValue(a.Index, cell.AsFloat()); break;
                case TCRMPropKind::DateTime: user.SetDateTimeValue(a.Index, cell.AsDateTime()); break;
                case TCRMPropKind::Boolean: user.SetBooleanValue(a.Index, cell.AsBoolean()); break;
            }
        } catch (const std::exception&) {
            // A value that does not convert leaves the property as it was.
        }
    }
    user.Save();
    return true;
}

void GetCRMAndLumoraDataEntityChanges(std::int64_t crmId, TDataSet& dataSet, TStringList* changeLog) {
    if (!changeLog) return;
    TCRMUser user;
    OpenClient(user, crmId);
    // Each column is compared with the value the copy into the quote leaves in it: a
    // person's legal-entity values are not copied, and where two properties share a
    // column (a legal entity's registration number in "ID") the later one stands.
    // Compared with every property, a client with an ID number would always differ from
    // its quote, and each opening would offer a change that gives the quote a new
    // reference number.
    const bool person = !user.IsLegalEntity();
    const auto applies = [person](const CRMAttribute& a) { return !(a.LegalEntityOnly && person); };
    const auto shadowed = [&](std::size_t i) {
        for (std::size_t j = i + 1; j < std::size(kCRMAttributes); ++j)
            if (applies(kCRMAttributes[j]) && SameText(kCRMAttributes[j].LumoraDataField, kCRMAttributes[i].LumoraDataField))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < std::size(kCRMAttributes); ++i) {
        const CRMAttribute& a = kCRMAttributes[i];
        if (!applies(a) || shadowed(i)) continue;
        const TField* field = dataSet.FindField(a.LumoraDataField);
        if (!field) continue;
        if (Differs(field->Value(), ReadClientValue(user, a))) changeLog->Add(std::string(a.LumoraDataField));
    }
}

}  // namespace vx
