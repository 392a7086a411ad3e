// The router transport on WinINet: one hop per request. WinINet follows no redirect itself, so
// that where the Authorization line may go is decided above the transport, the same on every
// platform.
//
// The request target goes through HttpOpenRequestA as it is. WinINet canonicalises it with
// "escape spaces only": a raw blank would be sent as %20, and bytes above 0x7F pass the system
// code page on their way to the wire. The program's own targets are plain ASCII with every other
// byte already %-escaped, so they reach the router byte for byte.
#include "platform/http_transport.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/handles.h"

namespace routerdesk {
namespace {

using win32::InternetHandle;

struct Address {
    bool secure = false;
    std::string host;
    INTERNET_PORT port = 0;
    std::string target;  // path and query, as they go into the request line
};

std::string addressUrl(const Address& address) {
    std::string url = address.secure ? "https://" : "http://";
    url += address.host;
    url += ':';
    url += std::to_string(address.port);
    url += address.target;
    return url;
}

std::string combineUrl(const std::string& base, const std::string& location) {
    DWORD length = 0;
    InternetCombineUrlA(base.c_str(), location.c_str(), nullptr, &length, ICU_NO_ENCODE);
    if (length == 0) {
        return {};
    }
    std::string combined(length, '\0');
    if (!InternetCombineUrlA(base.c_str(), location.c_str(), combined.data(), &length,
                             ICU_NO_ENCODE)) {
        return {};
    }
    combined.resize(length);
    return combined;
}

bool crackUrl(const std::string& url, Address& address, bool httpOnly = true) {
    std::vector<char> host(INTERNET_MAX_HOST_NAME_LENGTH + 1, '\0');
    std::vector<char> path(std::max<std::size_t>(url.size() + 1, 2), '\0');
    std::vector<char> extra(url.size() + 1, '\0');
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (url.size() > 0xFFFF ||
        !InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        return false;
    }
    if (httpOnly && parts.nScheme != INTERNET_SCHEME_HTTP &&
        parts.nScheme != INTERNET_SCHEME_HTTPS) {
        return false;
    }
    address.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    address.host.assign(host.data(), parts.dwHostNameLength);
    address.port = parts.nPort;
    address.target.assign(path.data(), parts.dwUrlPathLength);
    address.target.append(extra.data(), parts.dwExtraInfoLength);
    // A fragment is the browser's business, never the server's.
    address.target.erase(std::min(address.target.find('#'), address.target.size()));
    if (address.target.empty()) {
        address.target.push_back('/');  // not = "/": GCC 12 takes that for an overlapping copy
    }
    return !address.host.empty();
}

// An absolute URL from a Location value, resolved against the URL that answered with it; empty
// when WinINet makes no URL with a host of it. A scheme other than http and https is left for
// the caller to turn down.
std::string resolveRedirect(const std::string& base, const std::string& location) {
    std::string combined = combineUrl(base, location);
    Address cracked;
    if (!crackUrl(combined, cracked, /*httpOnly=*/false)) {
        return {};
    }
    return combined;
}

std::string queryHeader(HINTERNET request, DWORD which) {
    std::string value(256, '\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(value.size());
        DWORD index = 0;
        if (HttpQueryInfoA(request, which, value.data(), &length, &index)) {
            value.resize(length);
            return value;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= value.size()) {
            return {};
        }
        value.assign(length + 1, '\0');
    }
}

// Reads to the end of the body, or to the cap, or to the deadline; a read that fails part-way
// keeps what came. WinINet's receive time-out is per read, so a server that trickles a byte at a
// time would otherwise hold the request, and every refresh after it, for as long as it likes.
void readBody(HINTERNET request, ULONGLONG deadline, std::string& body) {
    std::vector<char> chunk(64 * 1024);
    while (GetTickCount64() < deadline) {
        // A synchronous read waits until its whole buffer is filled, so ask only for what has
        // already come in.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0) || available == 0) {
            return;
        }
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(available, chunk.size()));
        if (!InternetReadFile(request, chunk.data(), wanted, &read) || read == 0) {
            return;
        }
        const std::size_t room = kMaxBodyBytes - std::min(kMaxBodyBytes, body.size());
        body.append(chunk.data(), std::min<std::size_t>(read, room));
        if (read > room) {
            return;
        }
    }
}

TransportFailure failureOf(DWORD error) {
    switch (error) {
        case ERROR_INTERNET_CANNOT_CONNECT:
            return TransportFailure::refused;
        case ERROR_INTERNET_TIMEOUT:
            return TransportFailure::timedOut;
        case ERROR_INTERNET_CONNECTION_RESET:
        case ERROR_INTERNET_CONNECTION_ABORTED:
            return TransportFailure::reset;
        case ERROR_HTTP_INVALID_SERVER_RESPONSE:
            return TransportFailure::notHttp;
        case ERROR_INTERNET_NAME_NOT_RESOLVED:
            return TransportFailure::unresolved;
        case ERROR_INTERNET_INVALID_URL:
        case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
            return TransportFailure::badAddress;
        default:
            return TransportFailure::other;
    }
}

class WinInetTransport final : public HttpTransport {
  public:
    explicit WinInetTransport(std::chrono::milliseconds timeout)
        // No agent: the User-Agent line comes with the header block, and WinINet would
        // otherwise send one of its own beside it.
        : session_(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)),
          timeout_(timeout) {
        if (session_) {
            DWORD limit = static_cast<DWORD>(timeout_.count());
            for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                                 INTERNET_OPTION_RECEIVE_TIMEOUT}) {
                InternetSetOptionW(session_.get(), option, &limit, sizeof(limit));
            }
        }
    }

    HttpResponse get(const HttpRequest& request) override {
        if (!session_) {
            return failedResponse(TransportFailure::other);
        }
        Address address{false, request.host, request.port, request.target};
        if (!request.location.empty() && !crackUrl(request.location, address)) {
            return failedResponse(TransportFailure::badAddress);
        }
        HttpResponse response;
        std::string location;
        if (!fetch(address, request.headers, response, location)) {
            return failedResponse(response.failure);
        }
        if (response.status >= 300 && response.status <= 399 && !location.empty()) {
            response.location = resolveRedirect(addressUrl(address), location);
        }
        return response;
    }

  private:
    bool fetch(const Address& address, const std::string& headers, HttpResponse& response,
               std::string& location) const {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_.count());
        const InternetHandle connection(InternetConnectA(session_.get(), address.host.c_str(),
                                                         address.port, nullptr, nullptr,
                                                         INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection) {
            response.failure = failureOf(GetLastError());
            return false;
        }
        // Straight to the router every time: no cache read or written, no cookies, no
        // credentials of WinINet's own, no dialog, and no redirect followed behind our back.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_UI;
        if (address.secure) {
            flags |= INTERNET_FLAG_SECURE;
        }
        const InternetHandle request(HttpOpenRequestA(connection.get(), "GET",
                                                      address.target.c_str(), "HTTP/1.1", nullptr,
                                                      nullptr, flags, 0));
        if (!request) {
            response.failure = failureOf(GetLastError());
            return false;
        }
        if (headers.size() > 0xFFFFFF) {
            response.failure = TransportFailure::other;
            return false;
        }
        if (!HttpSendRequestA(request.get(), headers.empty() ? nullptr : headers.c_str(),
                              static_cast<DWORD>(headers.size()), nullptr, 0)) {
            response.failure = failureOf(GetLastError());
            return false;
        }
        DWORD status = 0;
        DWORD size = sizeof(status);
        DWORD index = 0;
        if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                            &size, &index) ||
            status == 0) {
            response.failure = TransportFailure::notHttp;
            return false;
        }
        response.received = true;
        response.status = static_cast<int>(status);
        response.contentType = queryHeader(request.get(), HTTP_QUERY_CONTENT_TYPE);
        response.contentEncoding = queryHeader(request.get(), HTTP_QUERY_CONTENT_ENCODING);
        location = queryHeader(request.get(), HTTP_QUERY_LOCATION);
        readBody(request.get(), deadline, response.body);
        return true;
    }

    InternetHandle session_;
    std::chrono::milliseconds timeout_;
};

}  // namespace

std::shared_ptr<HttpTransport> makeHttpTransport(std::chrono::milliseconds timeout) {
    return std::make_shared<WinInetTransport>(timeout);
}

}  // namespace routerdesk
