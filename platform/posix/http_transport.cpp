// The router transport on libcurl: one hop per request. curl follows no redirect itself: the
// first request target is sent byte for byte (CURLOPT_REQUEST_TARGET), and where the
// Authorization line may go is decided above the transport, the same on every platform.
#include "platform/http_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>

namespace routerdesk {
namespace {

// One deleter type with an overload for each curl type serves all three unique_ptr aliases.
struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlDeleter>;

// The absolute URL of a hop's address, for resolving a relative Location against it.
std::string absoluteUrl(CURLU* url) {
    // curl_url_get allocates the text, which is copied and then released with curl_free; any
    // failure gives the empty string.
    char* value = nullptr;
    if (curl_url_get(url, CURLUPART_URL, &value, 0) != CURLUE_OK || value == nullptr) {
        return {};
    }
    std::string text(value);
    curl_free(value);
    return text;
}

// The router's own URL with the raw target's path made parseable.
std::string routerUrl(const HttpRequest& request) {
    CurlUrl url(curl_url());
    // Only the path part goes into the parser, with the query and fragment cut off: on the first
    // hop the raw target is sent through CURLOPT_REQUEST_TARGET, so this URL only has to parse.
    // For example "/a b?x=1" gives the path "/a b", which CURLU_URLENCODE makes acceptable to
    // curl.
    const std::string path = request.target.substr(0, request.target.find_first_of("?#"));
    const std::string port = std::to_string(request.port);
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, request.host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        // The empty URL makes get answer badAddress without connecting.
        return {};
    }
    return absoluteUrl(url.get());
}

std::string resolveRedirect(const std::string& base, const std::string& location) {
    CurlUrl url(curl_url());
    // The base is set first so that a relative location resolves against it, while an absolute one
    // replaces it. CURLU_NON_SUPPORT_SCHEME lets a location of any scheme resolve, leaving the
    // decision to the caller. The empty string leaves response.location empty.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    return absoluteUrl(url.get());
}

// Splits on CR LF, takes a last line that lacks it, and skips empty lines; "A: 1\r\nB: 2" gives
// two entries. If an append fails, the lines already listed are kept.
CurlList headerList(std::string_view block) {
    curl_slist* list = nullptr;
    while (!block.empty()) {
        const std::size_t end = block.find("\r\n");
        const std::string line(block.substr(0, end));
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 2);
        if (line.empty()) {
            continue;
        }
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            break;
        }
        list = grown;
    }
    return CurlList(list);
}

struct BodySink {
    std::string* body;
};

// The min in `room` keeps the subtraction from going below zero. With kMaxBodyBytes - 10 bytes
// already kept and 100 arriving, 10 are appended and 0 is returned, which makes curl stop with a
// write error.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = kMaxBodyBytes - std::min(kMaxBodyBytes, sink->body->size());
    sink->body->append(data, std::min(bytes, room));
    return bytes <= room ? bytes : 0;  // 0 ends the transfer; what came so far is the body
}

// Index -1 with request -1 picks the last instance of the header in the latest response; an absent
// header gives the empty string.
std::string lastHeader(CURL* handle, const char* name) {
    curl_header* header = nullptr;
    if (curl_easy_header(handle, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        header == nullptr || header->value == nullptr) {
        return {};
    }
    return header->value;
}

// Any curl code not listed here becomes `other`.
TransportFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return TransportFailure::refused;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportFailure::timedOut;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return TransportFailure::reset;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return TransportFailure::notHttp;
        case CURLE_COULDNT_RESOLVE_HOST:
            return TransportFailure::unresolved;
        case CURLE_URL_MALFORMAT:
            return TransportFailure::badAddress;
        default:
            return TransportFailure::other;
    }
}

class CurlTransport final : public HttpTransport {
  public:
    // call_once runs curl_global_init once per process, before any handle is made, even when
    // transports are created on several threads.
    explicit CurlTransport(std::chrono::milliseconds timeout) : timeout_(timeout) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    HttpResponse get(const HttpRequest& request) override {
        // An empty location marks the first hop, whose URL is built from host, port and target; a
        // later hop uses the location as it stands.
        const bool firstHop = request.location.empty();
        const std::string url = firstHop ? routerUrl(request) : request.location;
        if (url.empty()) {
            return failedResponse(TransportFailure::badAddress);
        }
        HttpResponse response;
        std::string location;
        if (!fetch(url, firstHop ? &request.target : nullptr, request.headers, timeout_, response,
                   location)) {
            return failedResponse(response.failure);
        }
        // Only a 3xx answer that carries a Location gets a resolved location, made absolute
        // against the URL this hop went to.
        if (response.status >= 300 && response.status <= 399 && !location.empty()) {
            response.location = resolveRedirect(url, location);
        }
        return response;
    }

  private:
    // Static, and all its state is local, so concurrent calls to get share only the global init.
    static bool fetch(const std::string& url, const std::string* rawTarget,
                      const std::string& headers, std::chrono::milliseconds limit,
                      HttpResponse& response, std::string& location) {
        CurlHandle handle(curl_easy_init());
        if (!handle) {
            response.failure = TransportFailure::other;
            return false;
        }
        CURL* h = handle.get();
        const CurlList lines = headerList(headers);
        BodySink sink{&response.body};
        const auto timeout = static_cast<long>(limit.count());
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        if (rawTarget != nullptr) {
            curl_easy_setopt(h, CURLOPT_REQUEST_TARGET, rawTarget->c_str());
        }
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, lines.get());
        // Any other scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which failureOf reports as
        // notHttp.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        // Stops curl from using signals for its timeouts, which it needs when it runs on worker
        // threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

        // A transfer cut short still leaves its status and body.
        const CURLcode result = curl_easy_perform(h);

        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // A status of 0 means no status line arrived, so the curl result decides the failure. With
        // a status, even a transfer cut short, such as by the body limit, counts as received.
        if (status <= 0) {
            response.failure = failureOf(result);
            return false;
        }
        response.received = true;
        response.status = static_cast<int>(status);
        response.contentType = lastHeader(h, "Content-Type");
        response.contentEncoding = lastHeader(h, "Content-Encoding");
        location = lastHeader(h, "Location");
        return true;
    }

    std::chrono::milliseconds timeout_;
};

}  // namespace

std::shared_ptr<HttpTransport> makeHttpTransport(std::chrono::milliseconds timeout) {
    return std::make_shared<CurlTransport>(timeout);
}

}  // namespace routerdesk
