/*
 * Builds empty in-memory tables that a test passes to the engine and then reads back. Each
 * constructor closes the data set, defines its fields and creates it, so a new object starts with
 * no rows. The engine is given the table member, while the test reads the same rows through t.
 */
#pragma once
// The two tables the proposal hands the illustration: one row per benefit and year, and
// the retirement-booster table.
#include <istream>
#include <string>
#include <vector>

#include "quotemodel/quotedataentity.h"

namespace vx::testing {

struct TIllustrationTable {
    TAnyDBTable table{nullptr, "ill", static_cast<std::istream*>(nullptr), "MList"};
    // A reference into this object's own table, so table must stay declared before it.
    TMemTable& t = table.ClientDataSet();
    TIllustrationTable() {
        t.Close();
        for (const char* c : {"MTABLECODE", "MYEAR", "MBNFTSEQNO", "MLIFESEQNO", "MTABLECODER1", "MTABLECODER2"})
            t.AddFieldDef(c, TFieldType::ftString, 20);
        for (const char* c : {"MAGE", "MDURATION"}) t.AddFieldDef(c, TFieldType::ftInteger);
        for (const char* c : {"MLOWRATE", "MHIGHRATE", "MCASHLOW", "MCASHHIGH", "MPREMIUM", "MSUMASSURED",
                              "MSUMASSUREDR1", "MSUMASSUREDR2", "MEXITFEEPERC"})
            t.AddFieldDef(c, TFieldType::ftFloat);
        t.CreateDataSet();
    }
};

struct TBoosterTable {
    TAnyDBTable table{nullptr, "boost", static_cast<std::istream*>(nullptr), "Booster"};
    TMemTable& t = table.ClientDataSet();
    TBoosterTable() {
        t.Close();
        t.AddFieldDef("TABLECODE", TFieldType::ftString, 10);
        t.AddFieldDef("BENEFITLEVEL", TFieldType::ftString, 1);
        for (int c = 1; c <= 9; ++c) t.AddFieldDef("COL" + std::to_string(c), TFieldType::ftFloat);
        t.CreateDataSet();
    }
    // The nine columns of a row, -1 for an empty one.
    std::vector<double> Cols(int recNo) {
        // The cursor stays on this row, so a caller can read its other fields straight afterwards.
        t.SetRecNo(recNo);
        std::vector<double> v;
        for (int c = 1; c <= 9; ++c) {
            const TField& f = t.FieldByName("COL" + std::to_string(c));
            v.push_back(f.IsNull() ? -1 : f.AsFloat());
        }
        return v;
    }
};

}  // namespace vx::testing
