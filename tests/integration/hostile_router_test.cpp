// A refresh pass and a command against routers that answer slowly, half, garbled, hugely or not
// at all, over the real transport: no crash, no growth without bound, and the fields keep what
// the last good pass showed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>

#include "control/commands.h"
#include "platform/gbk.h"
#include "control/command_texts.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "status/status_line.h"
#include "status/status_texts.h"
#include "tests/integration/loopback_listener.h"
#include "tests/support/case_name.h"
#include "tests/support/process_memory.h"
#include "tests/support/recording_host.h"
#include "tools/router-sim/compress.h"
#include "tools/router-sim/router_pages.h"
#include "tools/router-sim/simulated_router.h"

namespace routerdesk {
namespace {

using namespace std::chrono_literals;
using testing::kMiB;
using testing::ListenerConnection;
using testing::LoopbackListener;
using testing::RecordingHost;

// Short enough that a router that never finishes costs seconds, not minutes.
constexpr std::chrono::milliseconds kGiveUpAfter = 1500ms;
// A pass and a command make four requests.
constexpr std::size_t kRequests = 4;
// Below the 100 MiB a router may send: room for the 16 MiB that one body may hold, its decoded
// form, and what the allocator keeps of the bodies that worker threads freed (48 to 65 MiB seen).
constexpr std::size_t kPeakGrowthBound = 96 * kMiB;
// AddressSanitizer keeps freed memory in quarantine, so there the figure says little about the
// program; it is printed, not checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif

std::string head(const std::string& status, const std::string& headers, std::size_t length) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n\r\n";
}

std::string answer(const std::string& headers, const std::string& body) {
    return head("200 OK", headers, body.size()) + body;
}

std::string targetOf(const std::string& request) {
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// The router's three pages as it shows them now; its clocks are not on any of them while the
// link is down.
std::string goodPage(const sim::RouterState& state, const std::string& target) {
    if (target.starts_with(kWlanNetworkPage)) {
        return sim::renderWlanNetworkPage(state);
    }
    if (target.starts_with("/userRpm/WlanStationRpm.htm")) {
        return sim::renderWlanStationPage(state, 1);
    }
    return sim::renderStatusPage(state);
}

// Puts `bytes` in front of every script block, and at the very end of the page.
std::string spliceBeforeArrays(std::string page, const std::string& bytes) {
    for (std::size_t at = page.find("<SCRIPT"); at != std::string::npos;
         at = page.find("<SCRIPT", at + bytes.size() + 1)) {
        page.insert(at, bytes);
    }
    return page + bytes;
}

// 256 MiB of one letter, a quarter of a megabyte on the wire.
const std::string& gzipBomb() {
    static const std::string bomb =
        sim::compressRepeated(std::string(kMiB, 'x'), 256, sim::ZlibWrapper::gzip);
    return bomb;
}

// A block of random bytes, sent over and over: the router's side holds no more than this, so
// that the memory this process gains is the program's.
const std::string& randomBlock() {
    static const std::string block = [] {
        std::mt19937 random(8);
        std::string bytes(64 * 1024, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() & 0xFF);
        }
        return bytes;
    }();
    return block;
}

// Sends `head` and then `size` bytes of body made of `block` repeated.
void sendRepeated(ListenerConnection& c, const std::string& head, const std::string& block,
                  std::size_t size) {
    if (!c.send(head)) {
        return;
    }
    for (std::size_t sent = 0; sent < size; sent += block.size()) {
        if (!c.send(std::string_view(block).substr(0, std::min(block.size(), size - sent)))) {
            return;
        }
    }
}

// What the hostile router did, as its listener or the simulator saw it.
struct Seen {
    std::vector<std::string> requests;
    int hangUps = 0;  // connections the client gave up on before the router was done
};

// How the pass and the command after it end, as the status line tells it.
enum class Verdict {
    answered,      // the blue notice, then the command's waiting message
    noAnswer,      // red: unreachable after the pass, not delivered after the command
    loginRefused,  // red, the timer stops and the message box comes once
    noAuthority,   // red: the router refuses this computer
    errorStatus,   // the pass counts as answered; the command was not carried out
};

using Conversation =
    std::function<void(const sim::RouterState&, const std::string&, ListenerConnection&)>;

struct FaultCase {
    const char* name;
    // Exactly one of these says who answers in the router's place: the simulator with this
    // misbehaviour, a raw listener with this conversation, or nobody at all.
    std::function<void(sim::Misbehaviour&, const std::string& ownUrl)> misbehave = {};
    Conversation converse = {};
    bool nobody = false;
    std::function<void(const Seen&)> check = {};  // what this case must show beyond the common
    Verdict verdict = Verdict::answered;
    TransportFailure reason = TransportFailure::none;  // with noAnswer
    // Work done before the pass, so that it does not eat the pass's time-out.
    std::function<void()> prepare = {};
};

std::string failedLine(std::string_view open, TransportFailure why, std::string_view close) {
    return std::string(open) + std::string(failureReason(why)) + std::string(close);
}

class HostileRouterTest : public ::testing::TestWithParam<FaultCase> {
  protected:
    static sim::SimOptions options() {
        sim::SimOptions o;
        o.timings = {200ms, 0ms};
        o.initialState.wanLink = sim::WanLink::offline;  // so no clock shows on a page
        return o;
    }

    void SetUp() override {
        ASSERT_TRUE(router.start());
        context.login = {"admin", "admin", std::to_string(router.port()), "127.0.0.1"};
        refreshStatus(context);
        ASSERT_EQ(host.texts.size(), 18u);  // every field but the one the user types
        ASSERT_EQ(host.texts[Field::broadcastStateBox], texts::kBroadcastOn);
        good = host.texts;
        goodColors = host.colors;
        goodState = router.state();
    }

    sim::SimulatedRouter router{options()};
    RecordingHost host;
    ProgramContext context{host, makeHttpTransport(kGiveUpAfter)};
    std::map<Field, std::string> good;
    std::map<Field, Color> goodColors;
    sim::RouterState goodState;
};

TEST_P(HostileRouterTest, FieldsKeepTheLastGoodValues) {
    const FaultCase& fault = GetParam();
    if (fault.prepare) {
        fault.prepare();
    }
    std::unique_ptr<LoopbackListener> listener;
    if (fault.converse) {
        const sim::RouterState state = goodState;
        listener = std::make_unique<LoopbackListener>(
            [state, converse = fault.converse](const std::string& request,
                                               ListenerConnection& connection) {
                converse(state, request, connection);
            });
        context.login.port = std::to_string(listener->port());
    } else if (fault.nobody) {
        context.login.port = std::to_string(testing::closedLoopbackPort());
    } else {
        sim::Misbehaviour misbehaviour;
        fault.misbehave(misbehaviour, router.url());
        router.setMisbehaviour(misbehaviour);
    }
    const std::size_t simRequestsBefore = router.requests().size();
    host.refreshPeriod = kRefreshPeriodMs;
    const std::size_t residentBefore = testing::residentBytes();
    const bool peakReset = testing::resetPeakResident();
    const auto start = std::chrono::steady_clock::now();

    handleRefreshTick(context);
    const auto passTime = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(host.texts, good);
    EXPECT_EQ(host.colors, goodColors);
    const bool refused = fault.verdict == Verdict::loginRefused;
    EXPECT_EQ(host.messages.size(), refused ? 1u : 0u);
    EXPECT_EQ(host.refreshPeriod, refused ? 0u : kRefreshPeriodMs);  // else the cycle goes on
    ASSERT_FALSE(host.statusLines.empty());
    StatusLine passLine{std::string(texts::kRefreshNotice), kBlue};
    StatusLine commandLine{std::string(texts::kWirelessSwitchedOff), kMagenta};
    switch (fault.verdict) {
        case Verdict::answered:
            break;
        case Verdict::noAnswer:
            passLine = {failedLine(texts::kUnreachableOpen, fault.reason,
                                   std::string(texts::kUnreachableLastGoodPass) +
                                       clockTime(*context.lastPass.lastGoodPass)),
                        kRed};
            commandLine = {failedLine(texts::kCommandNotDeliveredOpen, fault.reason, texts::kClose),
                           kRed};
            break;
        case Verdict::loginRefused:
            passLine = {std::string(texts::kLoginRefusedStatus), kRed};
            commandLine = {std::string(texts::kCommandLoginRefused), kRed};
            break;
        case Verdict::noAuthority:
            passLine = {std::string(texts::kNoAuthorityStatus), kRed};
            commandLine = {std::string(texts::kCommandNoAuthority), kRed};
            break;
        case Verdict::errorStatus:
            commandLine = {
                std::string(texts::kCommandNotDoneOpen) + "500" + std::string(texts::kClose), kRed};
            break;
    }
    EXPECT_EQ(host.statusLines.back(), std::make_pair(passLine.text, passLine.color));

    toggleWireless(context);  // reads the fields, sends one form
    EXPECT_EQ(host.texts, good);
    EXPECT_EQ(host.statusLines.back(), std::make_pair(commandLine.text, commandLine.color));

    const std::size_t peakGrowth = testing::peakResidentBytes() - residentBefore;
    if (peakReset && !kSanitizedAllocator) {
        EXPECT_LT(peakGrowth, kPeakGrowthBound);
    }
    Seen seen;
    if (listener) {
        listener->waitUntilIdle();
        seen.requests = listener->requests();
        seen.hangUps = listener->clientHangUps();
    } else {
        for (const sim::LoggedRequest& logged : router.requests()) {
            seen.requests.push_back(logged.head.method + " " + logged.head.target);
        }
        seen.requests.erase(seen.requests.begin(),
                            seen.requests.begin() + static_cast<long>(simRequestsBefore));
    }
    if (fault.check) {
        fault.check(seen);
    }
    const auto ms = [](auto d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    std::cout << "[ figures  ] " << fault.name << ": pass " << ms(passTime) << " ms, pass+command "
              << ms(std::chrono::steady_clock::now() - start) << " ms, peak RSS growth "
              << (peakReset ? std::to_string(peakGrowth / 1024) + " KiB" : "unknown")
              << ", requests seen " << seen.requests.size() << ", client hang-ups " << seen.hangUps
              << "\n";
}

void eachRequestReachedTheRouter(const Seen& seen) {
    EXPECT_EQ(seen.requests.size(), kRequests);
}

void clientGaveUpOnEach(const Seen& seen) {
    EXPECT_EQ(seen.requests.size(), kRequests);
    EXPECT_EQ(seen.hangUps, static_cast<int>(kRequests));
}

const FaultCase kFaults[] = {
    {.name = "refused",
     .nobody = true,
     .verdict = Verdict::noAnswer,
     .reason = TransportFailure::refused},
    {.name = "no_answer",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.silent = true; },
     .check = eachRequestReachedTheRouter,
     .verdict = Verdict::noAnswer,
     .reason = TransportFailure::timedOut},
    {.name = "dropped",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.dropEvery = 1; },
     .check = eachRequestReachedTheRouter,
     .verdict = Verdict::noAnswer,
     .reason = TransportFailure::reset},
    // The head at once, then the body a byte a second: only the time-out ends it.
    {.name = "byte_a_second",
     .converse =
         [](const sim::RouterState& state, const std::string& request, ListenerConnection& c) {
             const std::string body = goodPage(state, targetOf(request));
             if (!c.send(head("200 OK", "", body.size()))) {
                 return;
             }
             for (const char byte : body) {
                 if (!c.send(std::string(1, byte)) || !c.stayOpen(1s)) {
                     return;
                 }
             }
         },
     .check = clientGaveUpOnEach},
    {.name = "truncated",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.truncateAt = 1000; }},
    {.name = "body_100MiB",
     .converse =
         [](const sim::RouterState&, const std::string&, ListenerConnection& c) {
             static const std::string block(64 * 1024, ' ');
             sendRepeated(c, head("200 OK", "", 100 * kMiB), block, 100 * kMiB);
         },
     // Each body is dropped at the cap: the client hangs up long before the 100 MiB are out.
     .check = clientGaveUpOnEach},
    {.name = "gzip_bomb",
     .converse =
         [](const sim::RouterState&, const std::string&, ListenerConnection& c) {
             c.send(answer("Content-Encoding: gzip\r\n", gzipBomb()));
         },
     // Compressing the bomb takes longer than the client waits.
     .prepare = [] { gzipBomb(); }},
    {.name = "random_bytes_for_an_answer",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.garbageBytes = 64 * 1024; },
     .check = eachRequestReachedTheRouter,
     .verdict = Verdict::noAnswer,
     .reason = TransportFailure::notHttp},
    {.name = "random_body_16MiB_as_utf8",
     .converse =
         [](const sim::RouterState&, const std::string&, ListenerConnection& c) {
             sendRepeated(c,
                          head("200 OK", "Content-Type: text/html; charset=utf-8\r\n", 16 * kMiB),
                          randomBlock(), 16 * kMiB);
         }},
    // Lone lead bytes hide every array's start and leave the page on half a character.
    {.name = "invalid_gbk",
     .converse =
         [](const sim::RouterState& state, const std::string& request, ListenerConnection& c) {
             c.send(answer("", spliceBeforeArrays(goodPage(state, targetOf(request)), "\xFE")));
         }},
    // Broken sequences between the arrays: the values around them still come through, so the
    // fields show the same values again.
    {.name = "invalid_utf8",
     .converse =
         [](const sim::RouterState& state, const std::string& request, ListenerConnection& c) {
             const std::string broken = "\xC0\xAF\xED\xA0\x80\xF8\x88\x80\x80\x80\xFF\xE6\x88";
             c.send(
                 answer("Content-Type: text/html; charset=utf-8\r\n",
                        spliceBeforeArrays(gbkToUtf8(goodPage(state, targetOf(request))), broken)));
         }},
    // The first page refused: the pass asks for no other, and the command still goes out.
    {.name = "status_401_plain_page",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.status = 401; },
     .check = [](const Seen& seen) { EXPECT_EQ(seen.requests.size(), 2u); },
     .verdict = Verdict::loginRefused},
    {.name = "status_500",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.status = 500; },
     .verdict = Verdict::errorStatus},
    {.name = "redirect_loop",
     .misbehave = [](sim::Misbehaviour& m, const std::string& ownUrl) { m.redirectTo = ownUrl; },
     .check =
         [](const Seen& seen) { EXPECT_EQ(seen.requests.size(), kRequests * (kMaxRedirects + 1)); },
     .verdict = Verdict::noAnswer,
     .reason = TransportFailure::other},
    {.name = "no_authority",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.noAuthority = true; },
     .check = eachRequestReachedTheRouter,
     .verdict = Verdict::noAuthority},
    // The same values, then ten thousand more in every array.
    {.name = "arrays_of_10000_pieces",
     .misbehave = [](sim::Misbehaviour& m, const std::string&) { m.extraPieces = 10'000; }},
};

INSTANTIATE_TEST_SUITE_P(Faults, HostileRouterTest, ::testing::ValuesIn(kFaults),
                         testing::CaseName());

// The other host answers with a page of its own; it must never learn the login.
TEST_F(HostileRouterTest, RedirectToAnotherHostNeverCarriesTheLogin) {
    LoopbackListener elsewhere([](const std::string&) { return answer("", "elsewhere"); });
    sim::Misbehaviour misbehaviour;
    misbehaviour.redirectTo = "http://localhost:" + std::to_string(elsewhere.port());
    router.setMisbehaviour(misbehaviour);
    context.login.password = "secret";  // admin:secret, if anything leaks

    handleRefreshTick(context);
    toggleWireless(context);

    EXPECT_EQ(host.texts, good);
    const std::vector<std::string> requests = elsewhere.requests();
    EXPECT_EQ(requests.size(), kRequests);
    for (const std::string& request : requests) {
        EXPECT_EQ(request.find("uthorization"), std::string::npos) << request;
        EXPECT_EQ(request.find("YWRtaW46c2VjcmV0"), std::string::npos) << request;
    }
    std::cout << "[ figures  ] redirect_elsewhere: requests seen by the other host "
              << requests.size() << ", with an Authorization line 0\n";
}

}  // namespace
}  // namespace routerdesk
