#pragma once
// Whether the internet is reachable now: one process-wide answer, kept up to date by
// a source of network-change events, and one owner told of every change.
#include <functional>
#include <memory>

namespace vx {

enum class TInternetConnectionType { dtUnknown, dtConnected, dtDisconnected };
using TInternetStatusCallback = std::function<void(TInternetConnectionType Status)>;

// What a network-state source reports: the first value not connected, the second
// connected; anything else is unknown.
enum class TNetworkState { nsNotConnected, nsConnected, nsOther };

// A source of network-change events. Start begins watching and hands every state to
// the handler on the main thread; Stop ends it.
class INetworkStateSource {
public:
    virtual ~INetworkStateSource() = default;
    virtual void Start(std::function<void(TNetworkState)> handler) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

// The Linux source: the kernel's routing messages (netlink) wake it, and a default
// route through an interface that is up counts as connected.
std::unique_ptr<INetworkStateSource> MakeLinuxNetworkStateSource();

// The source the detector creates (tests install their own; empty restores Linux's).
void SetNetworkStateSourceFactory(std::function<std::unique_ptr<INetworkStateSource>()> factory);

class TInternetDetect {
public:
    TInternetDetect();
    ~TInternetDetect();
    void Start();
    void Stop();
    bool IsDetectionRunning() const;
    TInternetStatusCallback OnInternetStatusCallback;

private:
    void StateChanged(TNetworkState state);
    std::unique_ptr<INetworkStateSource> RA;
    // A report queued for the main thread finds the detector gone through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class TCheckInternet {
public:
    TCheckInternet() = delete;
    static void StartInternetDetection(TInternetStatusCallback InternetStatusCallback);
    // Stops the detector; it can be started again.
    static void WaitForInternetDetectionToFinish();
    static bool IsInternetDetectionRunning();
    // True only when the last known state is connected.
    static bool InternetAvailable();
    static TInternetConnectionType LastKnownState();
    // Frees the detector and forgets the state (tests, and the end of the program).
    static void Shutdown();
};

}  // namespace vx
