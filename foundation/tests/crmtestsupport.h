#pragma once
// A client store in a temporary data root for the client-store tests: the folders,
// the database engine module, a small application database with titles, and the
// store mounted and prepared.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx::testing {

class CRMStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        InitializeDBEngineModule(TDBEngineSettings{});
        InitializeLogger();
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        ResetCRMStoreState();
        FormatSettings() = ApplicationFormatSettings("R");
        titles_ = MakeTitleDatabase();
    }
    void TearDown() override {
        TCRMUser::FinalizeCRMDBStore();
        titles_.reset();
        SetLoggingEnabled(false);
    }

    // Mounts crm.s3db of the data root and prepares it (table and columns).
    void Mount() {
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        ASSERT_TRUE(TCRMUser::DoesCRMTableExists());
    }
    TSQLiteConnection& Store() { return *TCRMUser::GetCRMDBObject()->DBConnector(); }

    // One value of the first row of a query on the store, as text ("NULL" for NULL).
    std::string Scalar(const std::string& sql) {
        TQueryHandle q = AcquireQuery();
        q->SetConnection(&Store());
        q->Open(sql);
        if (q->IsEmpty()) return "<no row>";
        const TField& f = q->Fields(0);
        return f.Value().IsNull() ? "NULL" : f.AsString();
    }

    // A client saved with the given names, birth date and identity number.
    std::int64_t AddPerson(const std::string& first, const std::string& surname, TDateTime dob,
                           const std::string& id) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(dob);
        u->SetID(id);
        EXPECT_NO_THROW(u->Save());
        return u->CRMID();
    }

    std::string LogText() const { return ReadAllBytes(CurrentLogFileName()); }

    TTempDir dir_;
    TScopedState<TFolders, TFormatSettings> state_{Folders(), FormatSettings()};

private:
    std::unique_ptr<TDBEngine> MakeTitleDatabase() {
        std::string file = (dir_.Path() / "titles" / "application.s3db").string();
        std::filesystem::create_directories(dir_.Path() / "titles");
        auto engine = std::make_unique<TDBEngine>(file, "", false, false, false);
        EXPECT_TRUE(engine->ConnectToDB());
        engine->DBConnector()->ExecSQL(
            "CREATE TABLE title (code integer, abbreviation varchar(20));"
            "INSERT INTO title VALUES (1, 'Mr'), (2, 'Mrs'), (5, 'Dr');");
        return engine;
    }
    std::unique_ptr<TDBEngine> titles_;
};

}  // namespace vx::testing
