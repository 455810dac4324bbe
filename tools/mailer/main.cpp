// VOutlookEMailer: puts the mail described by the file named on its command line into
// the user's mail client, then deletes the file. Always ends with code 0.
#include <QApplication>
#include <QThreadPool>

#include <string>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "platform/formatsettings.h"
#include "platform/softwareversion.h"
#include "platform/wholefile.h"
#include "tools/mailer/core/maillog.h"
#include "tools/mailer/core/mailsenders.h"
#include "tools/mailer/window/mainform.h"

int main(int argc, char** argv) {
    vx::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv; the rest are ours, bytes as given.
    std::vector<std::string> params(argv + 1, argv + argc);

    vx::InitializeDirectories();
    // The log's encryption follows the program's setting, with the program's key.
    vx::TAESEncrypt::InitializeDefault();
    vx::TConfigReader::Initialize();
    const vx::TFolders& folders = vx::Folders();
    vx::mailer::TMailLog log(folders.sLogPath, vx::RegionalFormatSettings(), vx::TConfigReader::EncryptedLogs());
    vx::mailer::TMailSenders senders(
        log, vx::mailer::ReadMailerSettings(vx::PathJoin(folders.sInstallPath, "config.ini"), folders.sTempPath));
    {
        vx::mailer::TfrmOutlookExchange window(params, log, senders, vx::TSoftwareVersion::OwnFileVersion());
        window.show();
        app.exec();
        QThreadPool::globalInstance()->waitForDone();
    }
    return 0;
}
