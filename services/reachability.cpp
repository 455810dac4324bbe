/*
 * Keeps one process-wide connection state, derived from the kernel's routing table. The Linux
 * source's worker thread waits for netlink messages, reads the table again after each one and
 * queues the result for the main thread, where the detector stores it in an atomic and then calls
 * the owner's handler. The static entry points share one detector, created on the first start and
 * guarded by a mutex; reading the last state takes no lock. A source factory has to be installed
 * before that first start, because the detector picks its source in its constructor.
 */
#include "services/reachability.h"

#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/mainthread.h"

namespace vx {

namespace {

// A default route (destination 00000000) through an interface that is up.
bool HasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream in(line);
        std::string iface, dest, gateway, flags;
        if (!(in >> iface >> dest >> gateway >> flags)) continue;
        if (dest != "00000000") continue;
        // The flags column is hexadecimal: "0003" gives 3, and 3 & 1 is not zero, so the route
        // counts; with "0002" the search goes on to the next line.
        const unsigned long f = std::stoul(flags, nullptr, 16);
        if (f & 0x1) return true;  // RTF_UP
    }
    return false;
}

class TLinuxNetworkStateSource final : public INetworkStateSource {
public:
    // The thread has to be joined before the members go: destroying a joinable std::thread
    // terminates the program.
    ~TLinuxNetworkStateSource() override { Stop(); }
    void Start(std::function<void(TNetworkState)> handler) override {
        // A second Start while active changes nothing, so the handler of the first one stays in
        // use.
        if (active_) return;
        handler_ = std::move(handler);
        fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (fd_ >= 0) {
            sockaddr_nl addr{};
            addr.nl_family = AF_NETLINK;
            addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR;
            // Without a bound socket the worker still runs: it makes its first report and then
            // only waits for stop_.
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                close(fd_);
                fd_ = -1;
            }
        }
        active_ = true;
        stop_ = false;
        worker_ = std::thread([this] { Run(); });
    }
    void Stop() override {
        if (!active_) return;
        // The order matters: the worker polls fd_, so the descriptor is closed only after the
        // join, which can take about one 200 ms wait.
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        active_ = false;
    }
    bool Active() const override { return active_; }

private:
    void Report() {
        const TNetworkState s = HasDefaultRoute() ? TNetworkState::nsConnected : TNetworkState::nsNotConnected;
        // The queued call holds its own copy of the handler and does not touch this object, which
        // may be gone by the time the main thread runs it.
        auto h = handler_;
        MainThreadDispatcher().Queue([h, s] {
            if (h) h(s);
        });
    }
    void Run() {
        // The first report comes before any event, so the state is known without waiting for a
        // change.
        Report();
        char buf[8192];
        while (!stop_) {
            if (fd_ < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            pollfd p{fd_, POLLIN, 0};
            // The time-out lets the loop notice stop_ on a quiet network. The message is not
            // parsed; its arrival alone causes a new look at the routes, so the same state can be
            // reported twice in a row.
            if (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
                if (recv(fd_, buf, sizeof buf, 0) > 0) Report();
            }
        }
    }
    std::function<void(TNetworkState)> handler_;
    std::atomic<bool> active_{false}, stop_{false};
    int fd_ = -1;
    std::thread worker_;
};

std::mutex gFactoryMutex;
std::function<std::unique_ptr<INetworkStateSource>()>& Factory() {
    static std::function<std::unique_ptr<INetworkStateSource>()> f;
    return f;
}

std::atomic<TInternetConnectionType> gLastState{TInternetConnectionType::dtUnknown};
std::mutex gDetectorMutex;
std::unique_ptr<TInternetDetect>& Detector() {
    static std::unique_ptr<TInternetDetect> d;
    return d;
}

}  // namespace

std::unique_ptr<INetworkStateSource> MakeLinuxNetworkStateSource() {
    return std::make_unique<TLinuxNetworkStateSource>();
}

void SetNetworkStateSourceFactory(std::function<std::unique_ptr<INetworkStateSource>()> factory) {
    std::lock_guard<std::mutex> g(gFactoryMutex);
    Factory() = std::move(factory);
}

TInternetDetect::TInternetDetect() {
    std::lock_guard<std::mutex> g(gFactoryMutex);
    // The factory runs with gFactoryMutex held, so it must not call SetNetworkStateSourceFactory:
    // the mutex is not recursive.
    RA = Factory() ? Factory()() : MakeLinuxNetworkStateSource();
}

TInternetDetect::~TInternetDetect() {
    if (RA) RA->Stop();
    alive_.reset();
}

void TInternetDetect::Start() {
    // A weak pointer, so that a report still waiting in the queue does not itself keep the token
    // alive after the destructor has dropped it.
    std::weak_ptr<int> alive = alive_;
    RA->Start([this, alive](TNetworkState s) {
        if (alive.lock()) StateChanged(s);
    });
}

void TInternetDetect::Stop() { RA->Stop(); }

bool TInternetDetect::IsDetectionRunning() const { return RA->Active(); }

void TInternetDetect::StateChanged(TNetworkState state) {
    const TInternetConnectionType t = state == TNetworkState::nsNotConnected ? TInternetConnectionType::dtDisconnected
                                      : state == TNetworkState::nsConnected  ? TInternetConnectionType::dtConnected
                                                                            : TInternetConnectionType::dtUnknown;
    // Stored before the handler runs, so a handler that asks InternetAvailable gets the new
    // answer.
    gLastState = t;
    try {
        if (OnInternetStatusCallback) OnInternetStatusCallback(t);
    } catch (...) {
        // The owner's handler may fail; the state is kept all the same.
    }
}

void TCheckInternet::StartInternetDetection(TInternetStatusCallback InternetStatusCallback) {
    std::lock_guard<std::mutex> g(gDetectorMutex);
    if (!Detector()) Detector() = std::make_unique<TInternetDetect>();
    // Replaced even when detection is already running; the Linux source then ignores the Start
    // below, and the new callback hears of the next report.
    Detector()->OnInternetStatusCallback = std::move(InternetStatusCallback);
    Detector()->Start();
}

void TCheckInternet::WaitForInternetDetectionToFinish() {
    std::lock_guard<std::mutex> g(gDetectorMutex);
    // The detector and the last state remain, so InternetAvailable goes on answering with the
    // state last stored.
    if (Detector()) Detector()->Stop();
}

bool TCheckInternet::IsInternetDetectionRunning() {
    std::lock_guard<std::mutex> g(gDetectorMutex);
    return Detector() && Detector()->IsDetectionRunning();
}

bool TCheckInternet::InternetAvailable() { return gLastState == TInternetConnectionType::dtConnected; }

TInternetConnectionType TCheckInternet::LastKnownState() { return gLastState; }

void TCheckInternet::Shutdown() {
    std::lock_guard<std::mutex> g(gDetectorMutex);
    Detector().reset();
    gLastState = TInternetConnectionType::dtUnknown;
}

}  // namespace vx
