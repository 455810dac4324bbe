#include "quotemodel/doccode.h"

#include <climits>
#include <filesystem>

#include "foundation/directories.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx {

std::string DocumentCodeText(long long value) {
    std::string s = std::to_string(value);
    if (s.size() < 10) s.insert(0, 10 - s.size(), '0');
    return s;
}

std::string NextDocumentCode(const std::string& folder) {
    const std::string fileName = PathJoin(folder, kDocCodeFileName);
    // A counter that is there but cannot be read must not be taken for a missing one.
    std::string bytes;
    std::error_code ec;
    if (!ReadFileBytes(fileName, bytes) && std::filesystem::exists(fileName, ec))
        throw Exception("The document counter cannot be read: " + fileName);
    TMemIniFile ini;
    ini.SetFileName(fileName);
    ini.SetText(bytes);
    // A value that is no counter would start the codes over at 1 and hand them out again.
    const std::string stored = Trim(ini.ReadString("DOCCODE", "REFNO", ""));
    int n = 0;
    if (!stored.empty() && (!TryStrToInt(stored, n) || n < 0))
        throw Exception("The document counter in doccode.ini is not valid: " + stored);
    if (n == INT_MAX) throw Exception("The document counter in doccode.ini has reached its largest value");
    ini.WriteInteger("DOCCODE", "REFNO", n + 1);
    try {
        ini.UpdateFile();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(GenerateDOCCode -> INI.UpdateFile) ") + e.what());
        throw;
    }
    return DocumentCodeText(static_cast<long long>(n) + 1);
}

}  // namespace vx
