#pragma once
// The application hub's fast-track cover check: the local rules, the quote's upload and
// the insurer's sum-at-risk and impairment check on a worker that hands every touch of
// the quote to the main thread, and the fast-track questions after a first positive
// answer.
#include <memory>
#include <string>
#include <thread>

namespace vx::wizard {

class TFrameFullApplication;

class THubFastTrack {
public:
    explicit THubFastTrack(TFrameFullApplication& hub);

    void VerifyFastTrackLOAandSumAtRisk();
    bool FastTrackCheckRunning() const;
    // Wakes the worker and waits for its end (the hub going away).
    void StopFastTrackCheck();

private:
    struct TCheckShared;
    void RunFastTrackCheck(const std::shared_ptr<TCheckShared>& shared, const std::string& seq);
    void FastTrackCheckTail(const std::string& seq);

    TFrameFullApplication& e_;
    std::shared_ptr<TCheckShared> check_;
    std::thread checkThread_;
};

}  // namespace vx::wizard
