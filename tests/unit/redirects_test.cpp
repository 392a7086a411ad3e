// The redirect policy over a scripted transport: where the login goes, how far a chain is followed.
#include "core/redirects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/scripted_transport.h"

namespace routerdesk {
namespace {

using testing::answeredResponse;
using testing::ScriptedTransport;

// carriesLogin checks only for this header name, but the tests compare whole header blocks, so
// stripping must remove exactly this line, CRLF included.
constexpr std::string_view kLogin = "Authorization:YWRtaW46c2VjcmV0\r\n";  // admin:secret
// These lines, Referer included, must survive on a hop that drops the login. The stripped block
// expected there is the Accept line followed by these.
constexpr std::string_view kOtherLines =
    "User-Agent: RouterDesk\r\nReferer: http://TPLinkLogin.net:80/p\r\n";
// ScriptedTransport keys the first hop by this target and later hops by their full Location. The
// chain test shows this: hops[0].location stays empty.
const std::string kPage = "/userRpm/StatusRpm.htm";

// Builds the first hop with URL, host, port 80 and target filled in. The origin cases compare each
// Location against this host and port. A left-out port counts as 80, and scheme and host match in
// any case.
HttpRequest routerRequest() {
    HttpRequest request;
    request.url = "http://TPLinkLogin.net:80" + kPage;
    request.host = "TPLinkLogin.net";
    request.port = 80;
    request.target = kPage;
    // The login in the middle: stripping it must keep what stands on either side.
    request.headers = "Accept: */*\r\n" + std::string(kLogin) + std::string(kOtherLines);
    return request;
}

// The body lets a test see which answer came back when a 3xx is returned instead of followed. The
// status is 302 unless another is given.
HttpResponse redirectTo(std::string location, int status = 302, std::string body = "") {
    HttpResponse response = answeredResponse(status, std::move(body));
    response.location = std::move(location);
    return response;
}

// Looks only for the header name, so any value or position counts as carrying the login.
bool carriesLogin(const HttpRequest& request) {
    return request.headers.find("Authorization:") != std::string::npos;
}

// Where the router's first answer sends the request, and whether the login may go along.
struct OriginCase {
    const char* name;
    std::string location;
    // True when the second hop must carry the original header block unchanged. False when it must
    // lose only the login line.
    bool withLogin;
};

class RedirectOriginTest : public ::testing::TestWithParam<OriginCase> {};

// Each case is answered at its Location, so exactly two hops are expected whether the login goes
// along or not. Only the second hop's headers differ.
TEST_P(RedirectOriginTest, LoginGoesOnlyToTheRoutersSchemeHostAndPort) {
    ScriptedTransport transport;
    transport.answer(kPage, redirectTo(GetParam().location));
    transport.answer(GetParam().location, "next page");

    const HttpResponse response = getFollowingRedirects(transport, routerRequest());

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "next page");
    const std::vector<HttpRequest> hops = transport.requests();
    // Asserted so that hops[1] below is never read past the end.
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_TRUE(carriesLogin(hops[0]));
    EXPECT_EQ(hops[1].location, GetParam().location);
    const std::string expected = GetParam().withLogin
                                     ? routerRequest().headers
                                     : "Accept: */*\r\n" + std::string(kOtherLines);
    EXPECT_EQ(hops[1].headers, expected);
}

// These keep the login: same host and port, port 80 left out, capitals in scheme and host, and a
// query directly after the host. These drop it: another host or port, https even on port 80, the
// router name as a prefix or as user info, user info before the router, a backslash before @, a
// percent-escaped dot, a port past 65535 and an empty port. Each case is still followed.
INSTANTIATE_TEST_SUITE_P(
    Locations, RedirectOriginTest,
    ::testing::Values(
        OriginCase{"same_origin", "http://TPLinkLogin.net:80/userRpm/Index.htm", true},
        OriginCase{"default_port_left_out", "http://tplinklogin.net/userRpm/Index.htm", true},
        OriginCase{"scheme_and_host_in_capitals", "HTTP://TPLINKLOGIN.NET:80/x?a=b", true},
        OriginCase{"query_right_after_host", "http://tplinklogin.net?x=1", true},
        OriginCase{"another_host", "http://attacker.example/steal", false},
        OriginCase{"another_port", "http://tplinklogin.net:8080/x", false},
        OriginCase{"https_on_the_same_host", "https://tplinklogin.net/x", false},
        OriginCase{"https_on_port_80", "https://tplinklogin.net:80/x", false},
        OriginCase{"host_as_a_prefix", "http://tplinklogin.net.attacker.example/x", false},
        OriginCase{"router_as_user_info", "http://tplinklogin.net:80@attacker.example/x", false},
        OriginCase{"user_info_before_the_router", "http://admin@tplinklogin.net/x", false},
        OriginCase{"back_slash_before_at", "http://attacker.example\\@tplinklogin.net/x", false},
        OriginCase{"escaped_host", "http://tplinklogin%2Enet/x", false},
        OriginCase{"port_out_of_range", "http://tplinklogin.net:65616/x", false},
        OriginCase{"empty_port", "http://tplinklogin.net:/x", false}),
    testing::CaseName());

// The chain goes router, another host, then the router again. The third hop matches the router's
// origin yet still lacks the login, so dropping it lasts for the rest of the chain.
TEST(RedirectTest, LoginStaysOffOnceAHopHasLeftTheRouter) {
    ScriptedTransport transport;
    const std::string away = "http://attacker.example/";
    const std::string back = "http://tplinklogin.net/userRpm/WlanNetworkRpm.htm?ssid1=x&Save=1";
    transport.answer(kPage, redirectTo(away));
    // A 301 is followed just like the 302 before it.
    transport.answer(away, redirectTo(back, 301));
    transport.answer(back, "changed");

    EXPECT_EQ(getFollowingRedirects(transport, routerRequest()).body, "changed");

    const std::vector<HttpRequest> hops = transport.requests();
    ASSERT_EQ(hops.size(), 3u);
    EXPECT_TRUE(carriesLogin(hops[0]));
    EXPECT_FALSE(carriesLogin(hops[1]));
    EXPECT_FALSE(carriesLogin(hops[2]));
    // Confirms the third hop went to the router URL and not elsewhere.
    EXPECT_EQ(hops[2].location, back);
}

// A chain of answers keyed by target or hop URL, and what comes of it.
struct ChainCase {
    const char* name;
    // Keys are kPage for the first answer and full URLs for later ones.
    std::vector<std::pair<std::string, HttpResponse>> answers;
    // Whether the final answer arrived. False pairs with status 0, an empty body and a set failure
    // kind.
    bool received;
    int status;
    std::string body;
    std::vector<std::string> hopUrls;  // the location of every hop after the first
};

class RedirectChainTest : public ::testing::TestWithParam<ChainCase> {};

// Checks the returned answer. Then checks that every hop after the first went to the listed URL
// with the login, since all listed URLs share the router's origin.
TEST_P(RedirectChainTest, FollowsWhatCanBeFollowedAndReturnsTheRest) {
    const ChainCase& c = GetParam();
    ScriptedTransport transport;
    for (const auto& [key, answer] : c.answers) {
        transport.answer(key, answer);
    }

    const HttpResponse response = getFollowingRedirects(transport, routerRequest());

    EXPECT_EQ(response.received, c.received);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    if (!c.received) {
        EXPECT_NE(response.failure, TransportFailure::none);
    }
    const std::vector<HttpRequest> hops = transport.requests();
    // One request more than hopUrls, because the first hop is not listed there.
    ASSERT_EQ(hops.size(), c.hopUrls.size() + 1);
    EXPECT_EQ(hops[0].target, kPage);
    // The first hop is addressed by target alone, with no Location.
    EXPECT_EQ(hops[0].location, "");
    for (std::size_t i = 0; i < c.hopUrls.size(); ++i) {
        EXPECT_EQ(hops[i + 1].location, c.hopUrls[i]) << i;
        EXPECT_TRUE(carriesLogin(hops[i + 1])) << i;
    }
}

// Same origin as the router, with port 80 written out. kB carries a query, so the chain shows the
// query reaches the hop unchanged.
const std::string kA = "http://tplinklogin.net:80/userRpm/a.htm";
const std::string kB = "http://tplinklogin.net:80/userRpm/b.htm?x=1";

// Any status from 300 to 399 with a Location is followed. A 200 or 400 leaves its Location unused.
// A 3xx without a Location, or with an ftp or file Location, comes back as the answer. A hop with
// no scripted answer ends in a failure.
INSTANTIATE_TEST_SUITE_P(
    Chains, RedirectChainTest,
    ::testing::Values(
        // The transport has made each relative Location absolute; the chain goes by those.
        ChainCase{"resolved_relative_chain",
                  {{kPage, redirectTo(kA, 301)},
                   {kA, redirectTo(kB, 307)},
                   {kB, answeredResponse(200, "b")}},
                  true,
                  200,
                  "b",
                  {kA, kB}},
        ChainCase{"redirect_without_location_is_the_answer",
                  {{kPage, answeredResponse(302, "moved")}},
                  true,
                  302,
                  "moved",
                  {}},
        ChainCase{"other_scheme_is_not_followed",
                  {{kPage, redirectTo("ftp://tplinklogin.net/x", 302, "ftp")}},
                  true,
                  302,
                  "ftp",
                  {}},
        ChainCase{"file_url_is_not_followed",
                  {{kPage, redirectTo("file:///etc/passwd", 301, "file")}},
                  true,
                  301,
                  "file",
                  {}},
        // Only 3xx answers redirect, whatever else the transport has filled in.
        ChainCase{"location_on_a_200_is_ignored",
                  {{kPage, redirectTo(kA, 200, "here")}},
                  true,
                  200,
                  "here",
                  {}},
        ChainCase{"location_on_a_400_is_ignored",
                  {{kPage, redirectTo(kA, 400, "bad")}},
                  true,
                  400,
                  "bad",
                  {}},
        ChainCase{"status_399_is_a_redirect",
                  {{kPage, redirectTo(kA, 399)}, {kA, answeredResponse(200, "a")}},
                  true,
                  200,
                  "a",
                  {kA}},
        ChainCase{"status_300_is_a_redirect",
                  {{kPage, redirectTo(kA, 300)}, {kA, answeredResponse(200, "a")}},
                  true,
                  200,
                  "a",
                  {kA}},
        // The ScriptedTransport refuses a URL it has no answer for.
        ChainCase{"unanswered_hop_is_a_failure", {{kPage, redirectTo(kA)}}, false, 0, "", {kA}}),
    testing::CaseName());

// With N = kMaxRedirects, a chain of N redirects reaches the last page after N + 1 requests. A
// chain of N + 1 stops with failure other after the same N + 1 requests, so the redirect past the
// limit is never requested.
TEST(RedirectTest, AtMostTheLimitIsFollowed) {
    for (const int redirects : {kMaxRedirects, kMaxRedirects + 1}) {
        // Tags any failure with the chain length that produced it.
        SCOPED_TRACE(redirects);
        ScriptedTransport transport;
        // Starts as the target and then becomes each hop's URL, since later answers are keyed by
        // URL.
        std::string key = kPage;
        for (int i = 1; i <= redirects; ++i) {
            const std::string next = "http://tplinklogin.net/hop" + std::to_string(i);
            transport.answer(key, redirectTo(next, 302, "hop body"));
            key = next;
        }
        transport.answer(key, "end of the chain");

        const HttpResponse response = getFollowingRedirects(transport, routerRequest());

        const std::size_t sent = transport.requests().size();
        if (redirects <= kMaxRedirects) {
            EXPECT_EQ(response.body, "end of the chain");
            EXPECT_EQ(sent, static_cast<std::size_t>(redirects) + 1);
        } else {
            // The last 3xx and its body are not returned; the caller gets a failure with an empty
            // body instead.
            EXPECT_FALSE(response.received);
            EXPECT_EQ(response.failure, TransportFailure::other);
            EXPECT_EQ(response.body, "");
            EXPECT_EQ(sent, static_cast<std::size_t>(kMaxRedirects) + 1);
        }
    }
}

}  // namespace
}  // namespace routerdesk
