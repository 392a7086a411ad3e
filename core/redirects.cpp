// The redirect policy of router requests, over a transport that fetches one hop at a time.
#include "core/redirects.h"

#include <cctype>
#include <optional>

#include "core/text.h"

namespace routerdesk {
namespace {

constexpr std::string_view kCrLf = "\r\n";

struct Origin {
    bool secure = false;
    std::string host;  // lower case
    unsigned port = 0;
    bool operator==(const Origin&) const = default;
};

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isPlainHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || c == '.' || c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

// "host" or "host:port", and nothing fancier: user info, brackets, escapes and back slashes are
// where parsers disagree about which host is meant.
std::optional<Origin> originOf(bool secure, std::string_view authority) {
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (!isPlainHost(host)) {
        return std::nullopt;
    }
    unsigned port = secure ? 443 : 80;
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        if (digits.empty() || digits.size() > 5) {
            return std::nullopt;
        }
        port = 0;
        for (const char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            port = port * 10 + static_cast<unsigned>(c - '0');
        }
        if (port == 0 || port > 0xFFFF) {
            return std::nullopt;
        }
    }
    return Origin{secure, lowered(host), port};
}

std::optional<bool> httpScheme(std::string_view url) {
    if (startsWithAsciiNoCase(url, "http://")) {
        return false;
    }
    if (startsWithAsciiNoCase(url, "https://")) {
        return true;
    }
    return std::nullopt;
}

std::optional<Origin> originOfUrl(std::string_view url) {
    const std::optional<bool> secure = httpScheme(url);
    if (!secure) {
        return std::nullopt;
    }
    url.remove_prefix(url.find("//") + 2);
    return originOf(*secure, url.substr(0, url.find_first_of("/?#")));
}

bool isRedirect(const HttpResponse& response) {
    return response.status >= 300 && response.status <= 399;
}

// The header block without its Authorization line; every other line kept, in order.
std::string withoutAuthorization(std::string_view headers) {
    std::string kept;
    while (!headers.empty()) {
        const std::size_t end = headers.find(kCrLf);
        const std::string_view line = headers.substr(0, end);
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + kCrLf.size());
        if (!line.empty() && !startsWithAsciiNoCase(line, "authorization:")) {
            kept.append(line);
            kept.append(kCrLf);
        }
    }
    return kept;
}

// Whether an absolute URL is on the first request's scheme, host and port: only the plainest
// spelling of an address counts, so an odd one can cost a hop its login but never leak it.
bool isRouterOrigin(const HttpRequest& request, std::string_view absoluteUrl) {
    const std::optional<Origin> there = originOfUrl(absoluteUrl);
    return there && isPlainHost(request.host) &&
           *there == Origin{false, lowered(request.host), request.port};
}

}  // namespace

HttpResponse getFollowingRedirects(HttpTransport& transport, const HttpRequest& request) {
    HttpRequest hop = request;
    bool withLogin = true;
    for (int redirects = 0;; ++redirects) {
        HttpResponse response = transport.get(hop);
        if (!response.received) {
            return failedResponse(response.failure);
        }
        // Other schemes are not the router's business, and the libraries would speak some.
        if (!isRedirect(response) || !httpScheme(response.location)) {
            return response;
        }
        if (redirects == kMaxRedirects) {
            return failedResponse(TransportFailure::other);  // a loop, or as good as one
        }
        if (withLogin && !isRouterOrigin(request, response.location)) {
            withLogin = false;
            hop.headers = withoutAuthorization(hop.headers);
        }
        hop.location = std::move(response.location);
    }
}

}  // namespace routerdesk
