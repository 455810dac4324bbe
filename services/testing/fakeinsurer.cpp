/*
 * Runs an HTTP server on a thread of its own and answers each request from a table of scripted
 * routes. The handler set up in Start turns a request into a TRecordedRequest, Dispatch records it
 * and finds its route, and the reply is then sent plainly or through SendMisbehaving. One mutex
 * guards the routes and recorded requests; a separate stop signal, new at each Start, cuts waits
 * short. Stop raises that signal before it joins the server thread. Routes, records and the port
 * outlive a stop, so a restart carries on at the same address.
 */
#include "services/testing/fakeinsurer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "foundation/configreader.h"
#include "platform/textfmt.h"

namespace vx::testing {

// Wakes delayed replies when the server stops.
struct TStopSignal {
    std::mutex m;
    std::condition_variable cv;
    bool stopped = false;
};

struct TFakeInsurer::TServer {
    httplib::Server http;
    std::thread thread;
};

namespace {

std::string Upper(std::string_view s) { return UpperCase(s); }

}  // namespace

std::string TRecordedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : Headers)
        if (SameText(n, name)) return v;
    return {};
}

bool TRecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& [n, v] : Headers)
        if (SameText(n, name)) return true;
    return false;
}

// Walks the pairs and returns the first whose decoded name matches. For "a=1&b", a gives "1" and b
// gives an empty text, the same as a missing parameter; HTTP form rules apply, so "+" decodes to a
// blank.
std::string TRecordedRequest::Param(std::string_view name) const {
    std::string_view rest = Query;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (httplib::detail::decode_url(std::string(pair.substr(0, eq)), true) == name)
            return eq == std::string_view::npos ? std::string() : httplib::detail::decode_url(std::string(pair.substr(eq + 1)), true);
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return {};
}

TFakeReply JsonReply(int status, std::string body) {
    TFakeReply r;
    r.Status = status;
    r.Body = std::move(body);
    return r;
}

TFakeReply TextReply(int status, std::string body, std::string contentType) {
    TFakeReply r;
    r.Status = status;
    r.Body = std::move(body);
    r.ContentType = std::move(contentType);
    return r;
}

// Only installs a content provider; the library calls it after the handler has returned. Body,
// stop signal and stall flag are therefore held by shared pointers, as the reply itself is gone by
// then.
void TFakeInsurer::SendMisbehaving(httplib::Response& res, const TFakeReply& reply) {
    std::shared_ptr<TStopSignal> stop;
    {
        std::lock_guard<std::mutex> g(mutex_);
        stop = stop_;
    }
    auto body = std::make_shared<const std::string>(reply.Body);
    // With a body of 10 bytes and CutAt 4, the first call sends 4 bytes; the next, at offset 4,
    // either drops the connection or stalls and sends the other 6. The default npos is brought
    // down to the body's size.
    const std::size_t cut = std::min(reply.CutAt, body->size());
    auto stalled = std::make_shared<bool>(false);
    const bool close = reply.Close, chunked = reply.Chunked;
    const std::chrono::milliseconds stall = reply.Stall, drip = reply.Drip;
    auto send = [=](std::size_t offset, httplib::DataSink& sink) {
        // Dripping comes first, so CutAt, Close and Stall have no effect until the whole body is
        // out. A stop during the wait ends the transfer.
        if (drip.count() > 0 && offset < body->size()) {
            std::unique_lock<std::mutex> lk(stop->m);
            if (stop->cv.wait_for(lk, drip, [&] { return stop->stopped; })) return false;
            lk.unlock();
            return sink.write(body->data() + offset, 1);
        }
        if (offset < cut) return sink.write(body->data() + offset, cut - offset);
        if (close) return false;  // the connection is dropped
        // Stalls once per reply. A chunked body is asked for again when all its bytes are out, and
        // without the flag that call would stall a second time.
        if (stall.count() > 0 && !*stalled) {
            *stalled = true;
            std::unique_lock<std::mutex> lk(stop->m);
            stop->cv.wait_for(lk, stall, [&] { return stop->stopped; });
        }
        if (offset < body->size()) return sink.write(body->data() + offset, body->size() - offset);
        // A chunked body has no announced length, so its end must be signalled here or the client
        // would go on waiting.
        if (chunked) sink.done();
        return true;
    };
    if (chunked)
        res.set_chunked_content_provider(reply.ContentType, send);
    else
        res.set_content_provider(body->size(), reply.ContentType,
                                 [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     return send(offset, sink);
                                 });
}

TFakeInsurer::TFakeInsurer() { Start(0); }

TFakeInsurer::~TFakeInsurer() { Stop(); }

// Port 0 takes any free port; any other value is the port held before a stop, so that addresses
// already handed out or written to config.ini stay valid.
void TFakeInsurer::Start(int port) {
    stop_ = std::make_shared<TStopSignal>();
    auto server = std::make_unique<TServer>();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        TRecordedRequest r;
        r.Method = req.method;
        r.Target = req.target;
        const std::size_t q = req.target.find('?');
        r.Query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto& [n, v] : req.headers) r.Headers.emplace_back(n, v);
        r.Body = req.body;
        // The first segment is the key when it names a route under a key.
        // As sent, percent-encoding kept (the server library's own path is decoded).
        const std::string path = req.target.substr(0, q);
        const std::size_t slash = path.find('/', 1);
        // "/ETA_SEARCH/a/b?x=1" gives Key "ETA_SEARCH", Path "/a/b" and Query "x=1"; without a
        // second slash the Path is empty.
        r.Key = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        r.Path = slash == std::string::npos ? std::string() : path.substr(slash);
        const TFakeReply reply = Dispatch(r);
        if (reply.Delay.count() > 0) {
            std::shared_ptr<TStopSignal> stop;
            {
                std::lock_guard<std::mutex> g(mutex_);
                stop = stop_;
            }
            std::unique_lock<std::mutex> lk(stop->m);
            // Waits on the signal rather than sleeping, so Stop need not sit out a long delay.
            stop->cv.wait_for(lk, reply.Delay, [&] { return stop->stopped; });
        }
        res.status = reply.Status;
        for (const auto& [n, v] : reply.Headers) res.set_header(n, v);
        if (reply.Chunked || reply.Close || reply.Stall.count() > 0 || reply.Drip.count() > 0 ||
            reply.CutAt != std::string::npos) {
            SendMisbehaving(res, reply);
        } else if (!reply.Body.empty() || !reply.ContentType.empty()) {
            // Skipped when body and content type are both empty, as in the answer to an unscripted
            // route, so no Content-Type is set for it.
            res.set_content(reply.Body, reply.ContentType);
        }
    };
    // The library hands HEAD requests to the GET handlers with the method still "HEAD", so a HEAD
    // needs a route scripted under that name.
    server->http.Get(".*", handler);
    server->http.Post(".*", handler);
    server->http.Put(".*", handler);
    server->http.Delete(".*", handler);
    server->http.Patch(".*", handler);
    server->http.Options(".*", handler);
    // One request per connection: each call connects anew, and no idle connection outlasts its
    // reply.
    server->http.set_keep_alive_max_count(1);
    if (port == 0) {
        port_ = server->http.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the fake insurer cannot listen on 127.0.0.1");
    } else {
        // The same port again after a pause: try for a while, the old socket may linger.
        bool bound = false;
        // 50 tries with 20 ms between them make about one second.
        for (int i = 0; i < 50 && !bound; ++i) {
            bound = server->http.bind_to_port("127.0.0.1", port);
            if (!bound) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!bound) throw std::runtime_error("the fake insurer cannot listen again on its port");
    }
    // The thread gets the plain pointer because the unique_ptr is moved into server_ below; the
    // object itself stays where it is.
    TServer* s = server.get();
    server->thread = std::thread([s] { s->http.listen_after_bind(); });
    // Waits up to about two seconds for the accept loop, so that a Stop right afterwards finds a
    // running server to stop.
    for (int i = 0; i < 2000 && !s->http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_ = std::move(server);
}

// Does nothing when already stopped, so the destructor may follow RefuseConnections. Waiting
// handlers are woken first, since the join lasts until they are finished.
void TFakeInsurer::Stop() {
    if (!server_) return;
    {
        std::lock_guard<std::mutex> lk(stop_->m);
        stop_->stopped = true;
    }
    stop_->cv.notify_all();
    server_->http.stop();
    if (server_->thread.joinable()) server_->thread.join();
    server_.reset();
}

void TFakeInsurer::RefuseConnections() { Stop(); }

void TFakeInsurer::AcceptConnections() {
    if (!server_) Start(port_);
}

std::string TFakeInsurer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TFakeInsurer::AddressOf(std::string_view key, std::string_view path) const {
    return BaseURL() + "/" + std::string(key) + std::string(path);
}

std::string TFakeInsurer::AddressOf(TServiceAddress address) const {
    const TServiceAddressInfo& info = ServiceAddressInfo(address);
    return AddressOf(info.Key, info.Path);
}

void TFakeInsurer::UseAsServices(const std::string& extraSectionLines) {
    std::string ini = "[CONFIG]\r\nUSECONFIG=FAKE\r\n[FAKE]\r\n";
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const auto a = static_cast<TServiceAddress>(i);
        ini += std::string(ServiceAddressInfo(a).Key) + "=" + AddressOf(a) + "\r\n";
    }
    ini += extraSectionLines;
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Initialize loads the configuration. An existing config.ini is replaced.
    std::ofstream(LocalConfigFileName(), std::ios::binary | std::ios::trunc) << ini;
    TConfigReader::Initialize();
}

void TFakeInsurer::Reply(std::string_view key, std::string_view method, TFakeReply reply) {
    Handle(key, method, [reply](const TRecordedRequest&) { return reply; });
}

void TFakeInsurer::Reply(TServiceAddress address, std::string_view method, TFakeReply reply) {
    Reply(ServiceAddressInfo(address).Key, method, std::move(reply));
}

void TFakeInsurer::Handle(std::string_view key, std::string_view method, TFakeHandler handler) {
    std::lock_guard<std::mutex> g(mutex_);
    // Scripting the same method and key again replaces the earlier handler. The method is
    // upper-cased, while the key must match the address exactly: "get" and "ETA_SEARCH" give "GET
    // ETA_SEARCH".
    routes_[Upper(method) + " " + std::string(key)] = std::move(handler);
}

void TFakeInsurer::Handle(TServiceAddress address, std::string_view method, TFakeHandler handler) {
    Handle(ServiceAddressInfo(address).Key, method, std::move(handler));
}

void TFakeInsurer::HandlePath(std::string_view method, std::string_view path, TFakeHandler handler) {
    std::lock_guard<std::mutex> g(mutex_);
    // The "path:" mark keeps exact paths apart from keys in the one table.
    routes_[Upper(method) + " path:" + std::string(path)] = std::move(handler);
}

// An exact path goes before a key. Request and route are handled under one lock, but the handler
// is copied out and run after it is released, so a handler may itself call Requests or Reply
// without a deadlock.
TFakeReply TFakeInsurer::Dispatch(TRecordedRequest& request) {
    TFakeHandler handler;
    {
        std::lock_guard<std::mutex> g(mutex_);
        const std::string path = request.Target.substr(0, request.Target.find('?'));
        auto it = routes_.find(request.Method + " path:" + path);
        if (it != routes_.end()) {
            // Cleared before the request is recorded, so a path route's first segment is not taken
            // for a service key by RequestsTo.
            request.Key.clear();
            request.Path = path;
        } else {
            it = routes_.find(request.Method + " " + request.Key);
        }
        // Recorded before the handler runs, so a handler that reads LastRequest can find its own
        // request there, and unscripted requests are kept as well.
        requests_.push_back(request);
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) return TextReply(200, "", "");
    return handler(request);
}

std::vector<TRecordedRequest> TFakeInsurer::Requests() const {
    std::lock_guard<std::mutex> g(mutex_);
    return requests_;
}

std::vector<TRecordedRequest> TFakeInsurer::RequestsTo(TServiceAddress address) const {
    std::lock_guard<std::mutex> g(mutex_);
    std::vector<TRecordedRequest> out;
    for (const TRecordedRequest& r : requests_)
        if (r.Key == ServiceAddressInfo(address).Key) out.push_back(r);
    return out;
}

TRecordedRequest TFakeInsurer::LastRequest() const {
    std::lock_guard<std::mutex> g(mutex_);
    if (requests_.empty()) throw std::runtime_error("the fake insurer has had no request");
    return requests_.back();
}

void TFakeInsurer::ClearRequests() {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.clear();
}

}  // namespace vx::testing
