// The HTTP client behind routerGet: one GET, one response, nothing kept between requests.
// Redirects are followed above it (core/redirects.h), so that one policy decides for every
// platform where the login may go.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace routerdesk {

// Every failure of a router request, whatever the platform, ends within this time.
inline constexpr std::chrono::milliseconds kRequestTimeout{90'000};
// A response body beyond this is dropped, as for a read that fails part-way.
inline constexpr std::size_t kMaxBodyBytes = 16u << 20;
inline constexpr int kMaxRedirects = 10;

struct HttpRequest {
    std::string url;   // as routerGet received it
    std::string host;  // name or dotted address
    std::uint16_t port = 80;
    std::string target;   // the request target, sent byte for byte
    std::string headers;  // extra header lines, each ending with CR LF, in sending order
    // Set on a hop that follows a redirect: the absolute URL from the last answer's `location`.
    // The hop then goes there as the platform's library reads it; host, port and target are
    // the first hop's only.
    std::string location;
};

// Why a request got no answer. The platforms' own error codes map onto these few, which is all
// a user can act on.
enum class TransportFailure {
    none,        // a status line came back
    refused,     // nothing listens there (or a firewall says so)
    timedOut,    // no connection or no answer in time
    reset,       // the connection broke before an answer came
    notHttp,     // something answered, but not in HTTP
    unresolved,  // the host name is unknown
    badAddress,  // no host, or a port no connection can be made to
    other,
};

struct HttpResponse {
    bool received = false;                              // a status line came back
    TransportFailure failure = TransportFailure::none;  // set whenever nothing was received
    int status = 0;
    std::string body;  // raw, as it came off the wire (transfer coding removed)
    std::string contentType;
    std::string contentEncoding;
    // For a 3xx: its Location, made absolute against this hop's URL by the platform's library;
    // empty when there was none or the library could not make a URL of it.
    std::string location;
};

// The response of a request that got no answer; `why` is never none.
inline HttpResponse failedResponse(TransportFailure why) {
    HttpResponse response;
    response.failure = why == TransportFailure::none ? TransportFailure::other : why;
    return response;
}

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Sends exactly this one request and returns its answer; a redirect is not followed.
    // Runs on a worker thread; may be called from several at once.
    virtual HttpResponse get(const HttpRequest& request) = 0;
};

// The platform's transport (libcurl on Linux, WinINet on Windows). `timeout` bounds the
// connect, the send and the whole wait for the answer of each hop, a drip-fed one included.
std::shared_ptr<HttpTransport> makeHttpTransport(
    std::chrono::milliseconds timeout = kRequestTimeout);

}  // namespace routerdesk
