/*
 * Carries out REST calls over the HTTP transport and hands back each reply as received, as
 * indented JSON and as flattened PATH=value lines. The Get, Post and Put entry points all lead to
 * ExecuteRESTRequest, which sets up credentials, parameters and body, sends the request, reformats
 * the reply and flattens the reformatted text. Standard exceptions on the way turn into a false
 * result with their message in statusText. Nothing is kept from one call to the next.
 */
#include "services/restlib.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "foundation/serviceaddresses.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Streaming reader that keeps the position of every value as a path: member names and
// array positions, written without the separators of the dotted form (items[0].name
// becomes ITEMS0NAME, [0].status becomes 0STATUS).
class TFlattener : public nlohmann::json_sax<nlohmann::json> {
public:
    TFlattener(TStringList& out, int maxDepth) : out_(out), maxDepth_(maxDepth) {}

    // Null gives no line but still takes up its array position: [null,5] yields the single line
    // "1=5".
    bool null() override {
        Done();
        return true;
    }
    bool boolean(bool val) override { return Scalar(val ? "True" : "False"); }
    bool number_integer(number_integer_t val) override { return Scalar(IntToStr(val)); }
    bool number_unsigned(number_unsigned_t val) override { return Scalar(std::to_string(val)); }
    bool number_float(number_float_t val, const string_t&) override { return Scalar(FloatToStr(val)); }
    bool string(string_t& val) override { return Scalar(val); }
    bool binary(binary_t&) override {
        Done();
        return true;
    }
    bool start_object(std::size_t) override {
        // Returning false ends the parse, and FlattenJSONResponse then discards the lines. With a
        // maximum of 2, [[1]] passes and [[[1]]] stops at the third bracket. Objects and arrays
        // count alike.
        if (static_cast<int>(frames_.size()) >= maxDepth_) return false;
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& val) override {
        // The name stays in the frame until the next member replaces it, so every value nested
        // below it carries it in its path.
        frames_.back().key = val;
        return true;
    }
    bool end_object() override {
        // The frame goes first, so that Done advances the array around this object:
        // [{"a":1},{"a":2}] gives 0A=1 and 1A=2.
        frames_.pop_back();
        Done();
        return true;
    }
    bool start_array(std::size_t) override {
        if (static_cast<int>(frames_.size()) >= maxDepth_) return false;
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override {
        // As with objects, the closed frame must be gone before Done, or the inner array would be
        // advanced instead of the outer one. An empty array leaves no line.
        frames_.pop_back();
        Done();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct TFrame {
        bool array;
        long long index;  // next position in an array
        std::string key;  // current member of an object
    };

    std::string Path() const {
        std::string p;
        // Runs from the outermost frame inwards. A scalar that is the whole document has no
        // frames, so its path is empty and 5 gives "=5".
        for (const TFrame& f : frames_) {
            if (f.array)
                p += std::to_string(f.index);
            else
                p += f.key;
        }
        return UpperCase(p);
    }
    bool Scalar(const std::string& text) {
        // The path is taken before Done, which moves the array on to its next position.
        out_.Add(Path() + "=" + text);
        Done();
        return true;
    }
    // A value ended: the enclosing array moves to its next position.
    void Done() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }

    TStringList& out_;
    int maxDepth_;
    std::vector<TFrame> frames_;
};

std::string OAuthHeader(const std::string& token) {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    const long long stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With PLAINTEXT the signature is the two secrets joined by "&"; both are empty here, which
    // leaves the encoded "&", %26. Time stamp and nonce are made anew for each request.
    return "Authorization: OAuth oauth_token=\"" + PercentEncode(token) +
           "\", oauth_signature_method=\"PLAINTEXT\", oauth_signature=\"%26\", oauth_timestamp=\"" +
           std::to_string(stamp) + "\", oauth_nonce=\"" + IntToHex(gen(), 16) + "\", oauth_version=\"1.0\"";
}

std::string EncodedParameters(const TStringList& parameters) {
    std::string out;
    for (int i = 0; i < parameters.Count(); ++i) {
        const std::string& line = parameters[i];
        // Only the first "=" separates, so "q=a=b" has the name q and the value a=b. A line
        // without one is sent as a name with an empty value: "flag" becomes "flag=".
        const std::size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (!out.empty()) out += '&';
        out += PercentEncode(name) + "=" + PercentEncode(value);
    }
    return out;
}

std::string WithQuery(const std::string& url, const std::string& query) {
    // An address that already has a query is extended: "u?b=2" with "a=1" gives "u?b=2&a=1", while
    // plain "u" gives "u?a=1".
    if (query.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

void TRESTGet::FlattenJSONResponse(std::string_view json, TStringList* output) {
    // With empty text the output is left as it was; it is not cleared.
    if (json.empty() || !output) return;
    TFlattener sax(*output, ServiceLimits().MaxNesting);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(json, &sax);
    } catch (...) {
        ok = false;
    }
    // Lines are added while the text is still being read, so an error near the end would leave the
    // earlier ones behind. Clear also removes lines the caller had in the list before.
    if (!ok) output->Clear();  // no partial result
}

std::string TRESTGet::ReformatJSON(std::string_view text) {
    if (Trim(text).empty()) return {};
    // The members stay in the reply's order: the submission sends a reply on as its document.
    const TOrderedJson doc = ParseOrderedReplyJson(text);
    // Text that is not JSON gives an empty result, the same as blank text.
    if (doc.is_discarded()) return {};
    return Trim(doc.dump(4, ' ', false, TOrderedJson::error_handler_t::replace));
}

bool TRESTGet::ExecuteRESTRequest(TMethod method, const std::string& baseURL, const std::string& body,
                                  std::string& statusText, std::string& rawJSON, std::string& content,
                                  TStringList* output, const std::string& userName, const std::string& password,
                                  const std::string& token, const TStringList* parameters, bool* unreachable) {
    // Cleared before the request, so a call that fails in the transport does not show the status,
    // JSON or lines of an earlier one.
    statusText.clear();
    rawJSON.clear();
    if (unreachable) *unreachable = false;
    if (output) output->Clear();
    try {
        THttpRequest req;
        req.Method = method == TMethod::Get ? "GET" : method == TMethod::Post ? "POST" : "PUT";
        req.URL = baseURL;
        req.FollowRedirects = true;
        req.ConnectTimeout = CappedTimeout(ServiceLimits().ReadTimeout);
        req.ReadTimeout = CappedTimeout(ServiceLimits().ReadTimeout);
        req.Deadline = ServiceLimits().CallDeadline;
        req.Headers.push_back("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,");
        req.Headers.push_back("Accept-Charset: UTF-8, *;q=0.8");
        // A token takes precedence over a user name; with neither, no credentials are set.
        if (!token.empty()) {
            req.Headers.push_back(OAuthHeader(token));
        } else if (!userName.empty()) {
            req.BasicAuth = true;
            req.UserName = Trim(userName);
            // The password goes as typed: blanks at its ends are part of it.
            req.Password = std::string(password);
        }
        const std::string params = parameters ? EncodedParameters(*parameters) : std::string();
        // Parameters go into the query for a GET or when there is a body to send; otherwise they
        // become a form body. A POST with a=1 and no body sends "a=1" as the form, and with a JSON
        // body it goes to "?a=1".
        if (method == TMethod::Get || !body.empty()) {
            req.URL = WithQuery(baseURL, params);
        } else if (!params.empty()) {
            req.Body = params;
            req.SendBody = true;
            req.Headers.push_back("Content-Type: application/x-www-form-urlencoded");
        }
        if (!body.empty()) {
            req.Body = body;
            req.SendBody = true;
            req.Headers.push_back("Content-Type: application/json");
        }

        const THttpResponse resp = HttpExecute(req);
        // Filled in before the status is looked at, so the caller also gets the body, JSON and
        // lines of an error reply.
        content = resp.Body;
        rawJSON = ReformatJSON(content);
        // A reply that is not JSON has left rawJSON empty, so no lines are added and only content
        // holds its text.
        FlattenJSONResponse(rawJSON, output);
        // Other success codes count as failure: a 201 or 204 returns false with its reason phrase
        // in statusText.
        if (resp.Status == 200 || resp.Status == 202) {
            statusText = resp.Reason;
            return true;
        }
        // A 404 puts the reply's own text behind a fixed prefix, which sets it apart from the bare
        // reason phrase given for other codes.
        if (resp.Status == 404)
            statusText = std::string(kNotFoundPrefix) + Trim(content);
        else
            statusText = resp.Reason;
        return false;
    } catch (const EHttpUnreachable& e) {
        statusText = e.what();
        // Set only here, so a false result with the flag clear means that a reply came or that
        // something else failed. Handlers are tried in order, which is why this one precedes the
        // general one.
        if (unreachable) *unreachable = true;
        return false;
    } catch (const std::exception& e) {
        statusText = e.what();
        return false;
    }
}

bool TRESTGet::GetRESTData(const std::string& baseURL, std::string& statusText, std::string& rawJSON,
                           std::string& content, TStringList* output, const std::string& userName,
                           const std::string& password, const std::string& token, const TStringList* parameters) {
    // The empty body makes the parameters part of the address.
    return ExecuteRESTRequest(TMethod::Get, baseURL, {}, statusText, rawJSON, content, output, userName, password,
                              token, parameters);
}

bool TRESTGet::PostRESTData(const std::string& baseURL, const std::string& body, std::string& statusText,
                            std::string& rawJSON, std::string& content, TStringList* output,
                            const std::string& userName, const std::string& password, const std::string& token,
                            const TStringList* parameters) {
    // With an empty body the parameters, if there are some, are posted as a form.
    return ExecuteRESTRequest(TMethod::Post, baseURL, body, statusText, rawJSON, content, output, userName,
                              password, token, parameters);
}

bool TRESTGet::PutRESTData(const std::string& baseURL, const std::string& body, std::string& statusText,
                           std::string& rawJSON, std::string& content, TStringList* output,
                           const std::string& userName, const std::string& password, const std::string& token,
                           const TStringList* parameters) {
    // Treated exactly like a POST apart from the method name, including the form body when body is
    // empty.
    return ExecuteRESTRequest(TMethod::Put, baseURL, body, statusText, rawJSON, content, output, userName,
                              password, token, parameters);
}

}  // namespace vx
