#pragma once
// A stand-in for the insurer's online services, for tests: an HTTP server on 127.0.0.1
// with a port of its own, running in the test process. Every service address of the
// configuration gets a route under its own key ("/ETA_SEARCH/riskonboardingapi/...",
// the default path of the key after it), so the program reaches the fake through a
// config.ini with USECONFIG, as an adviser points it at real services. Each request is
// recorded; each route answers as the test scripts it.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/serviceaddresses.h"

namespace httplib {
struct Response;
}

namespace vx::testing {

struct TStopSignal;

struct TRecordedRequest {
    std::string Method;
    std::string Key;     // the route's key ("ETA_SEARCH"); empty for a path route
    std::string Path;    // the path after the key, without the query, still percent-encoded
    std::string Target;  // path and query as they came
    std::string Query;   // the text after "?"
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // The first header of that name (case ignored); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // A query parameter, percent-decoded; empty when absent.
    std::string Param(std::string_view name) const;
};

struct TFakeReply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::chrono::milliseconds Delay{0};  // waited before answering
    // A server that misbehaves while sending: the first CutAt bytes of the body go out
    // (npos: the whole body), then the server stalls for Stall before the rest, or
    // closes the connection when Close is set. The announced length stays the whole
    // body's, so a close cuts the body short.
    std::size_t CutAt = std::string::npos;
    std::chrono::milliseconds Stall{0};
    bool Close = false;
    // Sent in chunks without a Content-Length (a HEAD then announces no length either).
    bool Chunked = false;
    // A server that drips: the body goes out one byte at a time, this long before each.
    std::chrono::milliseconds Drip{0};
};

using TFakeHandler = std::function<TFakeReply(const TRecordedRequest&)>;

class TFakeInsurer {
public:
    TFakeInsurer();  // listening at once
    ~TFakeInsurer();
    TFakeInsurer(const TFakeInsurer&) = delete;
    TFakeInsurer& operator=(const TFakeInsurer&) = delete;

    int Port() const { return port_; }
    std::string BaseURL() const;  // "http://127.0.0.1:<port>"
    // The address of a key on the fake: BaseURL, "/", the key, its default path.
    std::string AddressOf(TServiceAddress address) const;
    std::string AddressOf(std::string_view key, std::string_view path) const;

    // Writes config.ini in the application-data folder with USECONFIG=FAKE and every
    // address key pointing here, then loads the configuration. Extra lines go into the
    // FAKE section (e.g. "ETA_SEARCH=..." to override one address).
    void UseAsServices(const std::string& extraSectionLines = {});

    // Scripts a route: every later request with that method answers so.
    void Reply(TServiceAddress address, std::string_view method, TFakeReply reply);
    void Reply(std::string_view key, std::string_view method, TFakeReply reply);
    void Handle(TServiceAddress address, std::string_view method, TFakeHandler handler);
    void Handle(std::string_view key, std::string_view method, TFakeHandler handler);
    // A route by exact path (not under a key), e.g. for a redirect target.
    void HandlePath(std::string_view method, std::string_view path, TFakeHandler handler);

    std::vector<TRecordedRequest> Requests() const;
    std::vector<TRecordedRequest> RequestsTo(TServiceAddress address) const;
    // The last request (throws when there is none).
    TRecordedRequest LastRequest() const;
    void ClearRequests();

    // Stops listening: calls meet a refused connection until AcceptConnections.
    void RefuseConnections();
    void AcceptConnections();

private:
    struct TServer;
    void Start(int port);
    void Stop();
    TFakeReply Dispatch(TRecordedRequest& request);
    void SendMisbehaving(httplib::Response& res, const TFakeReply& reply);

    int port_ = 0;
    std::unique_ptr<TServer> server_;
    mutable std::mutex mutex_;
    std::vector<TRecordedRequest> requests_;
    std::map<std::string, TFakeHandler> routes_;  // "METHOD key" or "METHOD path"
    std::shared_ptr<TStopSignal> stop_;
};

// Fixed replies.
TFakeReply JsonReply(int status, std::string body);
TFakeReply TextReply(int status, std::string body, std::string contentType = "text/plain");

}  // namespace vx::testing
