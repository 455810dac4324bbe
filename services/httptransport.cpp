/*
 * Runs one blocking HTTP call at a time per caller through libcurl, which is loaded at run time,
 * and turns the outcome into a response or an exception. The address is checked first: https to
 * any host, plain http only to a loopback host. During the transfer the libcurl callbacks share
 * one TCallState; they fill the response and record why they ended the call, because libcurl
 * itself only reports a general error code. HttpExecute therefore looks at those flags before it
 * interprets the code.
 */
#include "services/httptransport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>

#include <atomic>
#include <memory>
#include <type_traits>

#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Zero or less means no cap. HttpExecute does not read it: a caller passes its time-outs through
// CappedTimeout before filling in the request.
std::atomic<long long> gTimeoutCapMs{0};

// libcurl and the libraries it brings (TLS, Kerberos, LDAP, SSH and more) are loaded by
// the first call that needs them, not with the program: loading them was a tenth of a
// start, which shows its window before any call.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// Each pointer takes its type from the curl header, so calls are still checked by the compiler
// although the library is not linked.
struct TCurl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_strerror) url_strerror = nullptr;
    decltype(&curl_free) free = nullptr;
    std::string Error;  // why it is not there; empty once loaded
};

TCurl LoadCurl() {
    TCurl c;
    // RTLD_NOW resolves the library's symbols here, so a broken installation shows at loading and
    // not in the middle of a call. The handle is never closed once loading succeeds, since the
    // pointers must stay valid until the program ends.
    void* lib = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = ::dlerror();
        // Error must not stay empty here, because empty means loaded; the library name stands in
        // when dlerror has no text.
        c.Error = why ? why : kCurlLibrary;
        return c;
    }
    std::string missing;
    // Collects every missing name before giving up, so the message lists them together, as in
    // "libcurl.so.4 lacks curl_url, curl_url_set".
    const auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    bind(c.global_init, "curl_global_init");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_perform, "curl_easy_perform");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_strerror, "curl_easy_strerror");
    bind(c.slist_append, "curl_slist_append");
    bind(c.slist_free_all, "curl_slist_free_all");
    bind(c.url, "curl_url");
    bind(c.url_cleanup, "curl_url_cleanup");
    bind(c.url_set, "curl_url_set");
    bind(c.url_get, "curl_url_get");
    bind(c.url_strerror, "curl_url_strerror");
    bind(c.free, "curl_free");
    if (!missing.empty()) {
        c.Error = std::string(kCurlLibrary) + " lacks " + missing;
        return c;
    }
    // Has to run before any other libcurl function. LoadCurl is called from a static initialiser,
    // so this happens once, on one thread.
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
}

// Loaded once, by whichever thread asks first; throws EHttpError when it cannot be.
const TCurl& Curl() {
    // A failed load is kept as well: it is not tried again, and every later call throws the same
    // message until the program restarts.
    static const TCurl curl = LoadCurl();
    if (!curl.Error.empty()) throw EHttpError("The network library could not be loaded: " + curl.Error);
    return curl;
}

struct TUrlParts {
    std::string Scheme;
    std::string Host;
};

// Splits an address with libcurl's own parser; throws EHttpError when it is malformed.
TUrlParts ParseURL(std::string_view url) {
    const TCurl& c = Curl();
    std::unique_ptr<CURLU, decltype(c.url_cleanup)> u(c.url(), c.url_cleanup);
    if (!u) throw EHttpError("Out of memory");
    // A string_view need not end in a zero byte, which curl_url_set requires, hence the copy.
    const std::string text(url);
    // Without flags libcurl does not guess a scheme, so an address lacking one is an error.
    const CURLUcode rc = c.url_set(u.get(), CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) throw EHttpError("Malformed URL: " + std::string(c.url_strerror(rc)));
    TUrlParts parts;
    char* part = nullptr;
    if (c.url_get(u.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        // Lower case lets the callers compare with "https" and "localhost" directly. The text
        // belongs to libcurl and goes back through its own free function.
        parts.Scheme = LowerCase(part);
        c.free(part);
    }
    part = nullptr;
    if (c.url_get(u.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        parts.Host = LowerCase(part);
        c.free(part);
    }
    return parts;
}

// A name that merely starts with "127." is some other host.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    // A URL carries an IPv6 host in brackets, which inet_pton does not accept: [::1] is checked as
    // ::1.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    const std::string bare = bracketed ? host.substr(1, host.size() - 2) : host;
    in6_addr v6{};
    return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// State of one call, on the stack of HttpExecute. Request and Response point to objects that
// outlive the transfer. Stopped, TimedOut, PastDeadline and TooLarge tell HttpExecute which rule
// ended it.
struct TCallState {
    const THttpRequest* Request = nullptr;
    bool Stopped = false;
    THttpResponse* Response = nullptr;
    bool Discard = false;
    std::chrono::steady_clock::time_point LastActivity;
    // Starting at -1 makes the first progress report count as movement, even when it reports 0
    // bytes.
    curl_off_t Down = -1, Up = -1;
    std::chrono::milliseconds ReadTimeout{0};
    std::chrono::steady_clock::time_point Started;
    std::chrono::milliseconds Deadline{0};
    bool TimedOut = false;
    bool PastDeadline = false;
    std::int64_t MaxBody = 0;  // 0: no limit
    bool TooLarge = false;
};

// Returning fewer bytes than were delivered makes libcurl end the call with a write error, so each
// refusal sets its flag first.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* st = static_cast<TCallState*>(user);
    // A sink comes before both Discard and the size limit: what it receives is neither stored nor
    // measured.
    if (st->Request->BodySink) {
        if (!st->Request->BodySink(std::string_view(data, size * count))) {
            st->Stopped = true;
            return 0;
        }
    } else if (!st->Discard) {
        // Checked before appending, so the stored body never grows past the limit; a body of
        // exactly MaxBody bytes is accepted. This also covers replies that announce no length.
        if (st->MaxBody > 0 && static_cast<std::int64_t>(st->Response->Body.size() + size * count) > st->MaxBody) {
            st->TooLarge = true;
            return 0;
        }
        st->Response->Body.append(data, size * count);
    }
    return size * count;
}

// libcurl passes one header line per call, including the status line and the blank line that ends
// the block.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* st = static_cast<TCallState*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or an interim 1xx): start over.
        st->Response->Headers.clear();
        st->Response->Reason.clear();
        const std::size_t sp1 = line.find(' ');
        if (sp1 != std::string::npos) {
            const std::size_t sp2 = line.find(' ', sp1 + 1);
            // "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found". A line without a
            // second space leaves the reason empty, and HttpExecute fills it in later.
            st->Response->Status = StrToIntDef(line.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1), 0);
            if (sp2 != std::string::npos) st->Response->Reason = Trim(line.substr(sp2 + 1));
        }
    } else if (!line.empty()) {
        st->Response->Headers.push_back(line);
        // A body announced larger than the limit is refused before it comes.
        const long status = st->Response->Status;
        // The limit concerns only bodies that would be stored. A redirect's body is not the final
        // reply, and a HEAD reply announces the length of a body that never follows. The 15
        // characters skipped below are those of "content-length:".
        if (st->MaxBody > 0 && !st->Request->BodySink && !st->Discard && (status < 300 || status >= 400) &&
            !SameText(st->Request->Method, "HEAD") && LowerCase(line).rfind("content-length:", 0) == 0) {
            std::int64_t announced = 0;
            if (TryStrToInt64(Trim(line.substr(15)), announced) && announced > st->MaxBody) {
                st->TooLarge = true;
                return 0;
            }
        }
    }
    return size * count;
}

// Ends a call during which nothing moved for the read time-out, and one that runs past
// its deadline.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    // libcurl calls this also while nothing moves, roughly once a second, so the limits can take
    // effect a little late. A non-zero return ends the call.
    auto* st = static_cast<TCallState*>(user);
    const auto now = std::chrono::steady_clock::now();
    // Tested first, so a call that is both cancelled and past its deadline counts as stopped and
    // does not raise an error.
    if (st->Request->Cancel && st->Request->Cancel->load()) {
        st->Stopped = true;
        return 1;
    }
    if (st->Deadline.count() > 0 && now - st->Started >= st->Deadline) {
        st->PastDeadline = true;
        return 1;
    }
    // OnReceive hears only of a changed, non-zero count. A total of 0 means libcurl does not know
    // the size and is passed on as -1.
    if (st->Request->OnReceive && dlnow != st->Down && dlnow > 0 &&
        !st->Request->OnReceive(dltotal > 0 ? static_cast<long long>(dltotal) : -1, static_cast<long long>(dlnow))) {
        st->Stopped = true;
        return 1;
    }
    // Movement in either direction restarts the read time-out, so a long upload is not taken for a
    // silent server.
    if (dlnow != st->Down || ulnow != st->Up) {
        st->Down = dlnow;
        st->Up = ulnow;
        st->LastActivity = now;
        return 0;
    }
    if (st->ReadTimeout.count() > 0 && now - st->LastActivity > st->ReadTimeout) {
        st->TimedOut = true;
        return 1;
    }
    return 0;
}

// Owns the header list. libcurl does not copy it, so the object must live until the transfer is
// over.
struct TCurlSlist {
    const TCurl& curl;
    curl_slist* list = nullptr;
    ~TCurlSlist() { curl.slist_free_all(list); }
    void Add(const std::string& line) {
        // A failed append returns null and leaves the old list intact; keeping the old pointer
        // until then lets the destructor free it.
        curl_slist* next = curl.slist_append(list, line.c_str());
        if (!next) throw EHttpError("Out of memory");
        list = next;
    }
};

}  // namespace

void SetServiceTimeoutCap(std::chrono::milliseconds cap) { gTimeoutCapMs.store(cap.count()); }
std::chrono::milliseconds ServiceTimeoutCap() { return std::chrono::milliseconds(gTimeoutCapMs.load()); }

std::chrono::milliseconds CappedTimeout(std::chrono::milliseconds timeout) {
    const auto cap = ServiceTimeoutCap();
    if (cap.count() <= 0) return timeout;
    // No time-out counts as longer than the cap. With a cap of 5000 ms, 30000 and 0 both become
    // 5000, while 2000 stays.
    if (timeout.count() <= 0 || timeout > cap) return cap;
    return timeout;
}

std::string URLScheme(std::string_view url) {
    try {
        return ParseURL(url).Scheme;
    } catch (const EHttpError&) {
        // Empty stands for a malformed address, and equally for a network library that could not
        // be loaded.
        return {};
    }
}

std::string URLHost(std::string_view url) {
    try {
        return ParseURL(url).Host;
    } catch (const EHttpError&) {
        return {};
    }
}

bool IsLoopbackURL(std::string_view url) {
    try {
        return IsLoopbackHost(ParseURL(url).Host);
    } catch (const EHttpError&) {
        // An address that cannot be parsed is not loopback, so it gains none of the exceptions
        // made for this computer.
        return false;
    }
}

void CheckServiceURL(std::string_view url) {
    if (Trim(url).empty()) throw EHttpError("No service address is configured.");
    const TUrlParts parts = ParseURL(url);
    if (parts.Scheme == "https") return;
    // Traffic to a loopback host does not leave the computer, so it may go unencrypted.
    if (parts.Scheme == "http" && IsLoopbackHost(parts.Host)) return;
    if (parts.Scheme == "http")
        throw EHttpError("Plain http is refused for the service address " + std::string(url) +
                         ": use https.");
    throw EHttpError("Unsupported protocol in the service address " + std::string(url) + ".");
}

THttpResponse HttpExecute(const THttpRequest& request) {
    const TLogOperation logged;  // the call's lines are in the file when it returns
    CheckServiceURL(request.URL);
    const TCurl& c = Curl();
    std::unique_ptr<CURL, decltype(c.easy_cleanup)> curl(c.easy_init(), c.easy_cleanup);
    if (!curl) throw EHttpError("Out of memory");
    CURL* h = curl.get();

    THttpResponse response;
    TCallState st;
    st.Response = &response;
    st.Request = &request;
    st.Discard = request.DiscardBody;
    st.ReadTimeout = request.ReadTimeout;
    // A negative MaxBodyBytes asks for the limit from the service settings; 0 switches the limit
    // off.
    st.MaxBody = request.MaxBodyBytes < 0 ? ServiceLimits().MaxReplyBytes : request.MaxBodyBytes;
    char errbuf[CURL_ERROR_SIZE] = {0};

    const bool loopback = IsLoopbackURL(request.URL);
    c.easy_setopt(h, CURLOPT_URL, request.URL.c_str());
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A call that began at an outside address cannot be redirected to plain http; only one that
    // began at a loopback address can.
    c.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, loopback ? "http,https" : "https");
    c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // On a redirect to another host libcurl does not pass the user name and password along.
    c.easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
    c.easy_setopt(h, CURLOPT_MAXREDIRS, request.MaxRedirects);
    // POST stays POST after a 301/302/303, as the service expects its body.
    c.easy_setopt(h, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Left unset, libcurl's own default connect time-out applies.
    if (request.ConnectTimeout.count() > 0)
        c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeout.count()));
    // The progress callback ends the call at its deadline; libcurl's own bound, a second
    // later, stands in for a callback that did not come.
    st.Deadline = request.Deadline;
    if (request.Deadline.count() > 0)
        c.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Deadline.count() + 1000));
    c.easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    c.easy_setopt(h, CURLOPT_WRITEDATA, &st);
    c.easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    c.easy_setopt(h, CURLOPT_HEADERDATA, &st);
    // libcurl calls the progress function only with this switched off; otherwise cancelling, the
    // read time-out and the exact deadline would have no effect.
    c.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    c.easy_setopt(h, CURLOPT_XFERINFODATA, &st);

    if (request.BasicAuth) {
        c.easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        c.easy_setopt(h, CURLOPT_USERNAME, request.UserName.c_str());
        c.easy_setopt(h, CURLOPT_PASSWORD, request.Password.c_str());
    }

    if (!request.Range.empty()) c.easy_setopt(h, CURLOPT_RANGE, request.Range.c_str());

    const std::string method = UpperCase(request.Method);
    if (method == "HEAD") {
        c.easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (method == "POST" || method == "PUT") {
        c.easy_setopt(h, CURLOPT_POST, 1L);
        const curl_off_t size = request.SendBody ? static_cast<curl_off_t>(request.Body.size()) : 0;
        // The explicit size lets the body contain zero bytes. With SendBody off it is 0, so an
        // empty body is sent.
        c.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, size);
        // libcurl keeps this pointer without copying, so request.Body must not change during the
        // call.
        c.easy_setopt(h, CURLOPT_POSTFIELDS, request.Body.c_str());
        // PUT takes the same path as POST and replaces only the method word.
        if (method == "PUT") c.easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (method != "GET") {
        c.easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    TCurlSlist headers{c};
    bool contentType = false;
    for (const std::string& line : request.Headers) {
        headers.Add(line);
        if (LowerCase(line).rfind("content-type:", 0) == 0) contentType = true;
    }
    // libcurl would call a bare POST a form.
    if (!contentType) headers.Add("Content-Type:");
    // A name and colon with no value tells libcurl to leave out a header it would add itself.
    headers.Add("Expect:");  // no 100-continue round trip before a large body
    c.easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);

    // Both clocks start right before the transfer, so the set-up above does not use up the
    // deadline.
    st.LastActivity = st.Started = std::chrono::steady_clock::now();
    const CURLcode rc = c.easy_perform(h);
    // Comes before the other outcomes, as libcurl's own text would only speak of a failed write.
    if (st.TooLarge)
        throw EHttpError(Format("The server's reply is larger than the %d bytes a call accepts.",
                                {static_cast<long long>(st.MaxBody)}));
    // Stopping is no error: the caller gets back whatever had arrived, marked as Stopped.
    if (rc != CURLE_OK && st.Stopped) {
        response.Stopped = true;
    } else if (rc != CURLE_OK) {
        // libcurl gives the same code for its connect time-out, so the elapsed time decides. With
        // a connect time-out of 3000 ms and a deadline of 10000 ms, a failure after 3 seconds is
        // not a missed deadline.
        const bool pastDeadline =
            st.PastDeadline || (rc == CURLE_OPERATION_TIMEDOUT && request.Deadline.count() > 0 &&
                                std::chrono::steady_clock::now() - st.Started >= request.Deadline);
        if (pastDeadline)
            throw EHttpUnreachable(Format("The server did not complete its answer within %d ms.",
                                          {static_cast<long long>(request.Deadline.count())}));
        if (st.TimedOut || rc == CURLE_OPERATION_TIMEDOUT)
            throw EHttpUnreachable(st.TimedOut ? Format("The server did not answer within %d ms.",
                                                        {static_cast<long long>(request.ReadTimeout.count())})
                                               : std::string(errbuf[0] ? errbuf : c.easy_strerror(rc)));
        const std::string why = Trim(errbuf[0] ? errbuf : c.easy_strerror(rc));
        // Failing to find or connect to the host raises EHttpUnreachable, like the time-outs;
        // other failures, such as a rejected certificate, raise EHttpError.
        if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT)
            throw EHttpUnreachable(why);
        throw EHttpError(why);
    }
    long status = 0;
    c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.Status = status;
    // HTTP/2 and later send no reason phrase, so the standard one is used.
    if (response.Reason.empty()) response.Reason = StandardReasonPhrase(status);
    return response;
}

// The first matching line wins. Splitting at the first colon keeps a value such as 10:20:30 whole;
// a missing header gives an empty string.
std::string THttpResponse::Header(std::string_view name) const {
    for (const std::string& line : Headers) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && SameText(Trim(line.substr(0, colon)), name)) return Trim(line.substr(colon + 1));
    }
    return {};
}

long long THttpResponse::ContentLength() const {
    const std::string v = Header("Content-Length");
    std::int64_t n = -1;
    // A missing header and one that is not a number both give -1, so 0 always means an announced
    // empty body.
    return !v.empty() && TryStrToInt64(v, n) ? n : -1;
}

std::string StandardReasonPhrase(long status) {
    switch (status) {
        case 100: return "Continue";
        case 101: return "Switching Protocols";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "Non-Authoritative Information";
        case 204: return "No Content";
        case 205: return "Reset Content";
        case 206: return "Partial Content";
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 422: return "Unprocessable Content";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        // A status not listed, such as 418, has an empty phrase.
        default: return {};
    }
}

}  // namespace vx
