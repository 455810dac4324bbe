#pragma once
// The folder layout and database file paths, set once at start by InitializeDirectories.
#include <string>

namespace vx {

extern std::string sSourcePath;     // current directory at start: shipped files
extern std::string sInstallPath;    // common application data + "Vextor"
extern std::string sQuoteLibPath;   // app data + "QuoteLibrary"
extern std::string sLogPath;        // app data + "Log"
extern std::string sXMLPath;        // app data + "XML"
extern std::string sTempPath;       // app data + "tmp"
extern std::string sPDFPath;        // documents + "Corvane" + "VextaPDF"
extern std::string sDBPath;         // app data + "DB"
extern std::string sAppDBPath;      // DB + "application.s3db"
extern std::string sDERoziDBPath;   // DB + "derozi.db3"
extern std::string sCRMDBPath;      // DB + "crm.s3db"
extern std::string sDERoziFPDPRDRLPFPath;  // DB + "fpdprdrlpf.s3db"
extern std::string sHTMLPath;       // = sSourcePath

// The machine-wide application-data root: $VEXTOR_DATA_ROOT, else $XDG_DATA_HOME,
// else ~/.local/share.
std::string CommonAppDataFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs, else ~/Documents.
std::string DocumentsFolder();
// Joins two path parts with one separator.
std::string PathJoin(const std::string& a, const std::string& b);

// Fills the path variables and creates the folders that are missing (with parents).
// A folder that cannot be created is left to fail later in the code that uses it.
void InitializeDirectories();

}  // namespace vx
