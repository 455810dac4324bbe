#pragma once
// One HTTP exchange on libcurl, shared by the REST, SOAP and download clients of the
// insurer's services: one easy handle per call, TLS peer and host verification always
// on, plain http only to this computer, redirects only to http(s), credentials never
// sent on to another host.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace vx {

// A request that could not be made or did not complete (no connection, name
// resolution, TLS, time-out, an address that is refused). The message is for the user.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

// The service could not be reached at all: its host not resolved, the connection
// refused, or no answer in time. The user's network is the first thing to check.
class EHttpUnreachable : public EHttpError {
public:
    using EHttpError::EHttpError;
};

struct THttpRequest {
    std::string Method = "GET";  // GET, POST, PUT, HEAD
    std::string URL;
    std::vector<std::string> Headers;  // "Name: value" lines
    std::string Body;
    bool SendBody = false;  // POST and PUT without a body send an empty one
    // HTTP basic authentication by libcurl (user name and password as given).
    bool BasicAuth = false;
    std::string UserName;
    std::string Password;
    bool FollowRedirects = true;
    long MaxRedirects = 20;
    // 0: no limit of our own. The read time-out ends a call during which no byte moved
    // for that long.
    std::chrono::milliseconds ConnectTimeout{0};
    std::chrono::milliseconds ReadTimeout{0};
    // 0: none. The whole call ends as a time-out this long after it began, however
    // steadily the bytes move: a server dripping its reply cannot hold it.
    std::chrono::milliseconds Deadline{0};
    bool DiscardBody = false;
    // The largest body kept in the response; a larger one ends the call with EHttpError.
    // -1: the reply-size setting (ServiceLimits()); 0: no limit. A BodySink has none.
    std::int64_t MaxBodyBytes = -1;
    // "a-b": only those bytes of the body are asked for.
    std::string Range;
    // When set, the body goes here instead of the response; false stops the transfer.
    std::function<bool(std::string_view chunk)> BodySink;
    // Called while the body arrives with its announced length (-1 unknown) and the
    // bytes so far; false stops the transfer.
    std::function<bool(long long contentLength, long long received)> OnReceive;
    // Checked while the call runs; true stops it (a program shutting down).
    const std::atomic<bool>* Cancel = nullptr;
};

struct THttpResponse {
    long Status = 0;
    std::string Reason;  // reason phrase of the last status line, else the standard one
    std::string Body;
    std::vector<std::string> Headers;  // header lines of the last response
    // The transfer was stopped by BodySink, OnReceive or Cancel: what came so far is there.
    bool Stopped = false;
    // The value of a header of the last response (case ignored); empty when absent.
    std::string Header(std::string_view name) const;
    // Content-Length of the last response; -1 when it has none.
    long long ContentLength() const;
};

// Runs the request on the calling thread. Throws EHttpError when no answer came.
THttpResponse HttpExecute(const THttpRequest& request);

// Refuses (EHttpError) an address that is malformed, that is not http or https, or that
// is plain http to any host other than this computer.
void CheckServiceURL(std::string_view url);
// This computer: localhost, an IPv4 address in 127.0.0.0/8 or ::1.
bool IsLoopbackURL(std::string_view url);
// The scheme and host of an address, lower-cased; empty when it is malformed.
std::string URLScheme(std::string_view url);
std::string URLHost(std::string_view url);

// Caps every time-out of the service calls at the given length (0: no cap). The
// tests shorten the 60 s waits with it.
void SetServiceTimeoutCap(std::chrono::milliseconds cap);
std::chrono::milliseconds ServiceTimeoutCap();
// The time-out to use: the given one, shortened by the cap.
std::chrono::milliseconds CappedTimeout(std::chrono::milliseconds timeout);

// The reason phrase of RFC 9110 for a status ("" when unknown).
std::string StandardReasonPhrase(long status);

}  // namespace vx
