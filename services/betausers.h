#pragma once
// Features on trial for chosen advisers: the beta-user list (an INI text the insurer
// publishes, one section per feature naming the houses and brokers allowed), held in
// memory for the process, and its download in the background.
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vx {

class TDownloadThread;

class TBetaUser {
public:
    TBetaUser() = delete;
    // Replaces the list from the file when its text holds "=" and, upper-cased, no
    // "ERR" (an error page); otherwise the list in use stays.
    static void RefreshBetaUserList(const std::string& BetaUserListFilename);
    // False when either code is empty; true when the feature has no section or an
    // entry of its section allows the adviser.
    static bool IsUserBetaUser(const std::string& HouseCode, const std::string& BrokerCode,
                               const std::string& Section);
    // IsUserBetaUser, answered once per house code, broker code and section for the
    // run: later changes of the list do not change an answer given.
    static bool IsROABetaUser(const std::string& HouseCode, const std::string& BrokerCode,
                              const std::string& Section);
    static bool IsBetaBenefit(const std::string& Benefit);
    // Empties the list and the remembered answers (tests).
    static void ResetForTests();
};

// The registered default adviser as the sign-in screens know it: house code, user code.
using TRegisteredAdviserSource = std::function<std::pair<std::string, std::string>()>;
void SetRegisteredAdviserSource(TRegisteredAdviserSource source);

class TBetaUserVerify {
public:
    TBetaUserVerify() = delete;
    static bool IsBetaUser();  // section "DEFAULT"
    static bool IsBetaUser(const std::string& Section);
    static bool IsBetaBenefit(const std::string& Benefit) { return TBetaUser::IsBetaBenefit(Benefit); }
    static bool IsBetaSection(const std::string& Section) { return TBetaUser::IsBetaBenefit(Section); }
};

// Downloads the list to SavePath in the background; when the download has ended the
// list is refreshed from the file and OnRefreshBetaUserList is told, on the main thread.
class TDownloadBetaUserList {
public:
    TDownloadBetaUserList(std::string SavePath, std::string URL);
    ~TDownloadBetaUserList();
    TDownloadBetaUserList(const TDownloadBetaUserList&) = delete;
    TDownloadBetaUserList& operator=(const TDownloadBetaUserList&) = delete;

    void DownloadBetaUserList();  // nothing when a download runs
    bool IsDownloading() const;
    std::function<void(const std::string& Filename)> OnRefreshBetaUserList;

private:
    struct TState;
    std::string FSavePath, FUrl;
    std::shared_ptr<TState> state_;
};

}  // namespace vx
