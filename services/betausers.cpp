/*
 * Decides whether an adviser may use a feature on trial, from an INI list held in memory, and
 * fetches that list in the background. A download saves the list to disk, its end callback loads
 * the file through RefreshBetaUserList, and later checks read the new sections. The list, the
 * remembered answers and the adviser source each have their own mutex, and no function here holds
 * two of them at once.
 */
#include "services/betausers.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "services/downloadthread.h"

namespace vx {

namespace {

std::mutex gListMutex;
TMemIniFile& List() {
    static TMemIniFile list;
    return list;
}

std::mutex gAnswersMutex;
std::map<std::tuple<std::string, std::string, std::string>, bool>& Answers() {
    static std::map<std::tuple<std::string, std::string, std::string>, bool> answers;
    return answers;
}

std::mutex gSourceMutex;
TRegisteredAdviserSource& Source() {
    static TRegisteredAdviserSource source;
    return source;
}

}  // namespace

void TBetaUser::RefreshBetaUserList(const std::string& BetaUserListFilename) {
    std::lock_guard<std::mutex> g(gListMutex);
    // Put back if reading or parsing throws, so that a failed refresh keeps the list in use.
    const std::string kept = List().GetText();
    try {
        std::string text;
        if (!ReadFileBytes(BetaUserListFilename, text)) return;
        const std::string upper = UpperCase(text);
        if (upper.find("ERR") == std::string::npos && text.find('=') != std::string::npos) List().SetText(text);
    } catch (...) {
        List().SetText(kept);
    }
}

bool TBetaUser::IsUserBetaUser(const std::string& H, const std::string& B, const std::string& Section) {
    if (H.empty() || B.empty()) return false;
    std::lock_guard<std::mutex> g(gListMutex);
    const TMemIniFile& list = List();
    // An empty list has no sections, so until one is loaded a feature is open to an adviser with
    // both codes.
    if (!list.SectionExists(Section)) return true;
    // A missing key reads as \x01, which matches no ordinary code. For house H1 and broker B2
    // these entries allow: H1=B2, B2=H1, H1=*, H1_B2=true, H1_*=true, or a key *_* whatever its
    // value.
    auto value = [&](const std::string& key) { return list.ReadString(Section, key, "\x01"); };
    if (value(H) == B) return true;
    if (value(B) == H) return true;
    if (value(H) == "*") return true;
    if (SameText(value(H + "_" + B), "true")) return true;
    if (SameText(value(H + "_*"), "true")) return true;
    return list.ValueExists(Section, "*_*");
}

bool TBetaUser::IsROABetaUser(const std::string& HouseCode, const std::string& BrokerCode, const std::string& Section) {
    const auto key = std::make_tuple(HouseCode, BrokerCode, UpperCase(Section));
    {
        std::lock_guard<std::mutex> g(gAnswersMutex);
        auto it = Answers().find(key);
        if (it != Answers().end()) return it->second;
    }
    const bool answer = IsUserBetaUser(HouseCode, BrokerCode, Section);
    std::lock_guard<std::mutex> g(gAnswersMutex);
    // The lock was free while the list was asked, so two threads may both get here; emplace keeps
    // the first answer and both return it.
    return Answers().emplace(key, answer).first->second;
}

bool TBetaUser::IsBetaBenefit(const std::string& Benefit) {
    std::lock_guard<std::mutex> g(gListMutex);
    // A missing section means false here, while IsUserBetaUser answers true for it.
    return List().SectionExists(Benefit);
}

void TBetaUser::ResetForTests() {
    {
        std::lock_guard<std::mutex> g(gListMutex);
        List().Clear();
    }
    std::lock_guard<std::mutex> g(gAnswersMutex);
    Answers().clear();
}

void SetRegisteredAdviserSource(TRegisteredAdviserSource source) {
    std::lock_guard<std::mutex> g(gSourceMutex);
    Source() = std::move(source);
}

bool TBetaUserVerify::IsBetaUser() { return IsBetaUser("DEFAULT"); }

bool TBetaUserVerify::IsBetaUser(const std::string& Section) {
    std::pair<std::string, std::string> adviser;
    {
        std::lock_guard<std::mutex> g(gSourceMutex);
        // The source runs under the lock, so it must not call SetRegisteredAdviserSource. Without
        // a source both codes stay empty and the answer is false.
        if (Source()) adviser = Source()();
    }
    return TBetaUser::IsUserBetaUser(adviser.first, adviser.second, Section);
}

// The download's end is handed to the main thread; the state outlives the owner
// when the owner goes first, so a late end finds no callback.
struct TDownloadBetaUserList::TState {
    std::mutex mutex;
    std::unique_ptr<TDownloadThread> thread;
    bool ownerGone = false;
};

TDownloadBetaUserList::TDownloadBetaUserList(std::string SavePath, std::string URL)
    : FSavePath(std::move(SavePath)), FUrl(std::move(URL)), state_(std::make_shared<TState>()) {}

TDownloadBetaUserList::~TDownloadBetaUserList() {
    std::unique_ptr<TDownloadThread> running;
    {
        std::lock_guard<std::mutex> g(state_->mutex);
        state_->ownerGone = true;
        // Taken out under the lock but waited for outside it, because the end callback locks the
        // same mutex.
        running = std::move(state_->thread);
    }
    if (running) {
        running->Terminate();
        running->WaitFor();
    }
}

bool TDownloadBetaUserList::IsDownloading() const {
    std::lock_guard<std::mutex> g(state_->mutex);
    return state_->thread != nullptr;
}

void TDownloadBetaUserList::DownloadBetaUserList() {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (state_->thread) return;
    auto thread = std::make_unique<TDownloadThread>(FUrl, FSavePath);
    // The state owns the thread and the thread owns this callback, so a shared pointer here would
    // close an ownership circle.
    std::weak_ptr<TState> weak = state_;
    const std::string path = FSavePath;
    auto* self = this;
    thread->OnTerminate = [weak, path, self] {
        auto state = weak.lock();
        if (!state) return;
        std::unique_ptr<TDownloadThread> done;
        std::function<void(const std::string&)> refreshed;
        {
            // The owner may be freed on another thread right after the check: its
            // callback is copied while the owner is known to be there.
            std::lock_guard<std::mutex> g(state->mutex);
            if (state->ownerGone) return;
            // Emptying the slot before the refresh lets the owner's callback start a new download.
            done = std::move(state->thread);
            refreshed = self->OnRefreshBetaUserList;
        }
        TBetaUser::RefreshBetaUserList(path);
        if (refreshed) refreshed(path);
    };
    // Stored before Start and under the lock, so a download that ends at once still finds its
    // thread here.
    state_->thread = std::move(thread);
    state_->thread->Start();
}

}  // namespace vx
