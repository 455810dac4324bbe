// pmdist: makes the shipped product-model files from the databases the build made.
//   pmdist OUTDIR DEROZI_DB RULES_DB APPLICATION_DB
// Writes OUTDIR/derozi.lz1 (the packed product-model database), OUTDIR/fpdprdrlpf.s3db
// (the product-rule database, encrypted with the attach password setting), and
// OUTDIR/dbver.ini and OUTDIR/dbhash.ini (versions and SHA-1 digests of the shipped
// files). Every file is written whole or not at all.
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/dbengine.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "platform/sqlite.h"
#include "productmodel/access/pmframe.h"

namespace {

std::string DataVersion(const std::string& file) {
    vx::TSQLiteConnection c;
    vx::TConnectionOptions o;
    o.Mode = vx::TOpenMode::ReadOnly;
    c.Open(file, o);
    vx::TQuery q(&c);
    q.Open("select distinct DATA_VERSION from DBINFO");
    if (q.IsEmpty()) throw vx::Exception(file + " has no DBINFO row");
    return q.FieldByName("DATA_VERSION").AsString();
}

void WriteIni(const vx::TMemIniFile& ini, const std::string& file) {
    vx::WriteFileAtomic(file, ini.GetText(), false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pmdist OUTDIR DEROZI_DB RULES_DB APPLICATION_DB\n");
        return 2;
    }
    const std::string out = argv[1], derozi = argv[2], rules = argv[3], app = argv[4];
    namespace fs = std::filesystem;
    try {
        const std::string packed = (fs::path(out) / "derozi.lz1").string();
        const std::string shippedRules = (fs::path(out) / "fpdprdrlpf.s3db").string();
        vx::PackLZMAAloneFile(derozi, packed);

        const std::string making = shippedRules + ".making";
        std::error_code ec;
        fs::remove(making, ec);
        fs::copy_file(rules, making);
        vx::TDBEngine::EncryptDatabase(making, vx::ProductRuleAttachPassword());
        fs::rename(making, shippedRules);

        vx::TMemIniFile ver;
        ver.WriteString("DBVER", "derozi.db3", DataVersion(derozi));
        ver.WriteString("DBVER", "application.s3db", DataVersion(app));
        WriteIni(ver, (fs::path(out) / "dbver.ini").string());

        vx::TMemIniFile hash;
        hash.WriteString("HASH", "application.s3db", vx::FileSHA1Hex(app));
        hash.WriteString("HASH", "derozi.lz1", vx::FileSHA1Hex(packed));
        hash.WriteString("HASH", "fpdprdrlpf.s3db", vx::FileSHA1Hex(shippedRules));
        WriteIni(hash, (fs::path(out) / "dbhash.ini").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pmdist: %s\n", e.what());
        return 1;
    }
    return 0;
}
