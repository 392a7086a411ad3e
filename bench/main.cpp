// routerdesk-bench: the refresh cycle's costs, measured in one process and printed as RESULT
// lines (name, then key=value pairs) that scripts/bench.sh gathers into its table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/devices.h"
#include "app/maker_lookup.h"
#include "app/oui_data.h"
#include "bench/bench_host.h"
#include "bench/measure.h"
#include "bench/silent_listener.h"
#include "platform/gbk.h"
#include "platform/http_transport.h"
#include "core/program_context.h"
#include "core/router_request.h"
#include "core/settings.h"
#include "status/refresh.h"
#include "status/router_vocabulary.h"
#include "status/script_array.h"

#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
#include "tools/router-sim/router_pages.h"
#include "tools/router-sim/simulated_router.h"
#endif

namespace routerdesk::bench {
namespace {

// Printed to stderr for a missing, unknown or malformed command. main then returns 2.
constexpr std::string_view kUsage =
    "Usage: routerdesk-bench COMMAND [--router URL] [--passes N]\n"
    "  pass-overhead   refresh pass against the router vs the same GETs on the bare transport\n"
    "  cpu-per-pass    refresh pass on bodies fetched beforehand, returned at once\n"
    "  array-reader    script array reader vs memmem/memchr on a 1 MiB GBK page\n"
    "  memory          resident memory after 10 and after --passes passes (--instant: on\n"
    "                  answers fetched once, without the transport; --bare: the GETs alone)\n"
    "  outage          gaps between event-loop dispatches during --seconds of a silent router\n"
    "  maker-lookup    the maker of a MAC among the registry's entries (--passes look-ups)\n"
    "  device-pass     the device list's own work on a pass: 50 stations on 7 pages and 50\n"
    "                  DHCP leases read and joined (Linux build)\n"
    "  write-settings FOLDER PORT   the settings file for 127.0.0.1:PORT, admin/admin\n"
    "--router URL: a running routerdesk-sim (http://127.0.0.1:PORT); without it the Linux build\n"
    "starts one in this process.\n";

// `passes` 0 stands for "not given", and each command then uses its own default. `rest` holds the
// bare arguments, in their order.
struct Options {
    std::string command;
    std::string routerUrl;
    int passes = 0;
    int seconds = 10;
    bool instant = false;  // memory: answers fetched once, so the transport is left out
    bool bare = false;     // memory: the pass's GETs on the bare transport, nothing else
    std::vector<std::string> rest;
};

// A value flag needs a following argument. A trailing "--passes" falls through to the unknown-flag
// branch and gives usage. A value that atoi cannot read becomes 0, which means the command's
// default.
std::optional<Options> parseOptions(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    Options options;
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 < argc && arg == "--router") {
            options.routerUrl = argv[++i];
        } else if (i + 1 < argc && arg == "--passes") {
            options.passes = std::atoi(argv[++i]);
        } else if (i + 1 < argc && arg == "--seconds") {
            options.seconds = std::atoi(argv[++i]);
        } else if (arg == "--instant") {
            options.instant = true;
        } else if (arg == "--bare") {
            options.bare = true;
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            options.rest.emplace_back(arg);
        }
    }
    return options;
}

// Flushing before `_Exit` keeps already printed RESULT lines and the message itself. `_Exit` runs
// no destructors, so router workers that are still running are left alone.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "routerdesk-bench: %s\n", why.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

// The router the passes talk to: one given on the command line, or one of this process's own.
class Router {
  public:
    explicit Router(const std::string& url) {
        if (url.empty()) {
#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
            sim::SimOptions options;
            options.timings.stationStep = std::chrono::milliseconds(0);
            sim_.emplace(std::move(options));
            if (!sim_->start()) {
                fail("the simulated router did not start");
            }
            port_ = std::to_string(sim_->port());
            return;
#else
            fail("this build needs --router URL");
#endif
        }
        const std::size_t colon = url.rfind(':');
        if (colon == std::string::npos || !url.starts_with("http://127.0.0.1:")) {
            fail("--router wants http://127.0.0.1:PORT");
        }
        port_ = url.substr(colon + 1);
    }

    // Every command logs in as admin/admin on the loopback address at the chosen port.
    RouterLogin login() const {
        return {"admin", "admin", port_, "127.0.0.1"};
    }
    std::string where() const {
        return sim_ ? "in-process" : "external";
    }

    // Before the figures that must not count the router's own work in this process.
    void stop() {
#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
        // Destroying the simulated router stops its work in this process. Only commands that no
        // longer need it, because their answers were already fetched, call this.
        sim_.reset();
#endif
    }

  private:
#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
    std::optional<sim::SimulatedRouter> sim_;
#else
    // Without the in-process router this stays empty, so where() always reports "external".
    std::optional<int> sim_;
#endif
    std::string port_;
};

// The three requests of a pass exactly as the pass builds them.
std::vector<HttpRequest> passRequests(const RouterLogin& login) {
    // Builds each request with the same helpers the pass uses, in the order status, wireless
    // network, stations. That keeps the floor's GETs byte for byte the pass's own.
    std::vector<HttpRequest> requests;
    for (const std::string_view target : {kStatusPage, kWlanNetworkPage, kWlanStationPage}) {
        const std::string url = buildRouterUrl(login, target);
        RouterAddress address = splitRouterUrl(url);
        HttpRequest request;
        request.url = url;
        request.host = std::move(address.host);
        request.port = static_cast<std::uint16_t>(address.port);
        request.target = std::move(address.target);
        request.headers = buildRequestHeaders(buildAuthorizationHeader(login), url);
        requests.push_back(std::move(request));
    }
    return requests;
}

// The floor: the pass's GETs one after another on the calling thread, bodies untouched.
void bareGets(HttpTransport& transport, const std::vector<HttpRequest>& requests) {
    for (const HttpRequest& request : requests) {
        const HttpResponse response = transport.get(request);
        // A missing, non-200 or empty answer would make the floor cheaper than a real pass, so the
        // run stops instead.
        if (!response.received || response.status != 200 || response.body.empty()) {
            fail("a bare GET of " + request.target + " failed");
        }
    }
}

// The transport of the passes, timing each GET where it runs: on the pass's workers.
class TimedTransport final : public HttpTransport {
  public:
    explicit TimedTransport(std::shared_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}

    // GETs may run on several workers at once; the lock guards only the running total.
    HttpResponse get(const HttpRequest& request) override {
        const auto start = Clock::now();
        HttpResponse response = inner_->get(request);
        const double us = microsecondsSince(start);
        const std::lock_guard lock(mutex_);
        totalUs_ += us;
        return response;
    }

    // The time spent inside the GETs since the last call.
    double takeTotal() {
        const std::lock_guard lock(mutex_);
        return std::exchange(totalUs_, 0.0);
    }

  private:
    std::shared_ptr<HttpTransport> inner_;
    std::mutex mutex_;
    double totalUs_ = 0;
};

// The inline build runs every router request on the calling thread: what a pass costs by its own
// work, without the thread hand-overs of its waits.
std::shared_ptr<Workers> benchWorkers() {
#ifdef ROUTERDESK_BENCH_INLINE_WORKERS
    return std::make_shared<InlineWorkers>();
#else
    return makeWorkers();
#endif
}

// Wires a BenchHost and a context with the given transport, so each pass runs the program's real
// refresh.
struct PassRig {
    explicit PassRig(const RouterLogin& login, std::shared_ptr<HttpTransport> transport)
        : context(host, std::move(transport), benchWorkers()) {
        context.login = login;
    }

    void pass() {
        const int before = host.fieldWrites();
        refreshStatus(context);
        // Every pass over the router's pages writes all of its fields (19 with the label, less
        // newSsidBox); fewer means a page went missing, and the timing means nothing.
        if (host.fieldWrites() - before < kFieldCount - 2 || host.messages() != 0) {
            fail("a refresh pass did not write its fields");
        }
    }

    BenchHost host;
    ProgramContext context;
};

int passOverhead(const Options& options) {
    Router router(options.routerUrl);
    // The default of 200 paired rounds applies when --passes is missing or not positive.
    const int passes = options.passes > 0 ? options.passes : 200;
    auto transport = makeHttpTransport();
    const std::vector<HttpRequest> requests = passRequests(router.login());
    auto timed = std::make_shared<TimedTransport>(transport);
    PassRig rig(router.login(), timed);

    // Ten warm-up rounds open connections and fill caches before anything is timed.
    for (int i = 0; i < 10; ++i) {
        bareGets(*transport, requests);
        rig.pass();
    }
    std::vector<double> passTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
    std::vector<double> workerGetTimes;
    std::vector<double> uiCpuTimes;
    for (int i = 0; i < passes; ++i) {
        // Side by side, each first on every other round, so a drift in the machine's load falls
        // on both alike.
        double floorUs = 0;
        double passUs = 0;
        for (int half = 0; half < 2; ++half) {
            const auto start = Clock::now();
            // The floor goes first on even rounds and the pass goes first on odd ones.
            if ((half == 0) == (i % 2 == 0)) {
                bareGets(*transport, requests);
                floorUs = microsecondsSince(start);
            } else {
                // Drops any GET time left over from earlier, so the total read after the pass is
                // this pass's alone.
                timed->takeTotal();
                const double cpuStart = threadCpuMicroseconds();
                rig.pass();
                passUs = microsecondsSince(start);
                uiCpuTimes.push_back(threadCpuMicroseconds() - cpuStart);
                workerGetTimes.push_back(timed->takeTotal());
            }
        }
        passTimes.push_back(passUs);
        floorTimes.push_back(floorUs);
        // A ratio per round as well as the ratio of medians, so one slow round cannot move both
        // alike.
        ratios.push_back(passUs / floorUs);
    }
    const double passMedian = median(passTimes);
    const double floorMedian = median(floorTimes);
    std::printf(
        "RESULT pass-overhead router=%s passes=%d pass_us=%.1f floor_us=%.1f ratio=%.3f "
        "median_of_ratios=%.3f pass_p90_us=%.1f floor_p90_us=%.1f gets_in_pass_us=%.1f "
        "ui_thread_cpu_us=%.1f\n",
        router.where().c_str(), passes, passMedian, floorMedian, passMedian / floorMedian,
        median(ratios), percentile(passTimes, 0.9), percentile(floorTimes, 0.9),
        median(workerGetTimes), median(uiCpuTimes));
    return 0;
}

// Answers every request at once with the response the router gave to its target beforehand.
class InstantTransport final : public HttpTransport {
  public:
    explicit InstantTransport(std::map<std::string, HttpResponse> answers)
        : answers_(std::move(answers)) {}

    // A target that was not fetched beforehand gets a default-built response.
    HttpResponse get(const HttpRequest& request) override {
        const auto it = answers_.find(request.target);
        return it == answers_.end() ? HttpResponse{} : it->second;
    }

  private:
    // Never changed after construction; concurrent gets only read it.
    const std::map<std::string, HttpResponse> answers_;
};

// One response per target, keyed the way InstantTransport looks them up. A non-200 answer stops
// the run.
std::map<std::string, HttpResponse> fetchAnswers(Router& router) {
    auto transport = makeHttpTransport();
    std::map<std::string, HttpResponse> answers;
    for (const HttpRequest& request : passRequests(router.login())) {
        HttpResponse response = transport->get(request);
        if (!response.received || response.status != 200) {
            fail("fetching " + request.target + " failed");
        }
        answers[request.target] = std::move(response);
    }
    return answers;
}

int cpuPerPass(const Options& options) {
    Router router(options.routerUrl);
    const int passes = options.passes > 0 ? options.passes : 2000;
    PassRig rig(router.login(), std::make_shared<InstantTransport>(fetchAnswers(router)));
    // The answers are already in hand, so the simulated router's work no longer counts against the
    // CPU figures.
    router.stop();

    // 50 untimed passes come first, then the timed ones.
    for (int i = 0; i < 50; ++i) {
        rig.pass();
    }
    std::vector<double> cpu;
    std::vector<double> uiCpu;
    std::vector<double> wall;
    for (int i = 0; i < passes; ++i) {
        // Process CPU includes every thread, workers among them. Thread CPU covers only the
        // calling thread. The difference is what the pass costs off the UI thread.
        const double cpuStart = processCpuMicroseconds();
        const double uiCpuStart = threadCpuMicroseconds();
        const auto start = Clock::now();
        rig.pass();
        wall.push_back(microsecondsSince(start));
        uiCpu.push_back(threadCpuMicroseconds() - uiCpuStart);
        cpu.push_back(processCpuMicroseconds() - cpuStart);
    }
    std::printf(
        "RESULT cpu-per-pass passes=%d cpu_us=%.1f ui_thread_cpu_us=%.1f wall_us=%.1f "
        "wall_p90_us=%.1f\n",
        passes, median(cpu), median(uiCpu), median(wall), percentile(wall, 0.9));
    return 0;
}

#ifndef _WIN32  // memmem is the GNU C library's; the figure is taken on Linux

// A page of 1 MiB: Chinese text and markup such as the router's help pages hold, then the
// status page with its arrays, so each search crosses the whole MiB.
std::string bigGbkPage(const std::string& statusPage) {
    // The loop leaves room for the status page. Each paragraph goes in only while paragraph and
    // status page still fit under 1 MiB, so the page ends within one paragraph of 1 MiB, and the
    // reserve covers it.
    constexpr std::size_t kPageBytes = 1u << 20;
    const std::string paragraph = utf8ToGbk(
        "<P>无线网络状态：本页显示路由器当前的运行状态，包括局域网口、无线功能和广域网口的参数。"
        "若宽带连接异常，请检查线路或联系网络服务商。</P>\r\n"
        "<TD class=Item>MAC 地址：</TD><TD>00-0A-EB-13-7B-00 信道 自动 频段带宽 40MHz</TD>\r\n");
    std::string page;
    page.reserve(kPageBytes);
    while (page.size() + paragraph.size() + statusPage.size() < kPageBytes) {
        page += paragraph;
    }
    page += statusPage;
    return page;
}

// The markers the refresh reads the Chinese status page by.
constexpr std::string_view kPageOneMarkers[] = {kChineseLanMarker, kChineseWlanMarker, kWanMarker};

// Sums the pieces of the three arrays the status page holds. The count is compared with the byte
// scan's count before any timing.
std::size_t readWithReader(std::string_view page) {
    std::size_t pieces = 0;
    for (const std::string_view marker : kPageOneMarkers) {
        pieces += splitScriptArray(extractScriptArray(page, marker, kArrayEnd)).size();
    }
    return pieces;
}

// The same cuts with the C library's byte searches, blind to two-byte characters.
std::size_t readWithMemmem(std::string_view page) {
    // Cuts at every comma between the marker and the array's end, with no regard for what lies
    // between. Its count is the reference the reader must match.
    std::size_t count = 0;
    for (const std::string_view marker : kPageOneMarkers) {
        const void* found = memmem(page.data(), page.size(), marker.data(), marker.size());
        if (found == nullptr) {
            continue;
        }
        const char* from = static_cast<const char*>(found) + marker.size();
        const char* pageEnd = page.data() + page.size();
        const void* end = memmem(from, static_cast<std::size_t>(pageEnd - from), kArrayEnd.data(),
                                 kArrayEnd.size());
        if (end == nullptr) {
            continue;
        }
        std::vector<std::string> pieces;
        const char* arrayEnd = static_cast<const char*>(end);
        // A missing comma makes the array's end the last cut, and `cut + 1` then steps past the
        // end, which closes the loop.
        while (from < arrayEnd) {
            const void* comma = std::memchr(from, ',', static_cast<std::size_t>(arrayEnd - from));
            const char* cut = comma != nullptr ? static_cast<const char*>(comma) : arrayEnd;
            pieces.emplace_back(from, cut);
            from = cut + 1;
        }
        count += pieces.size();
    }
    return count;
}

int arrayReader(const Options& options) {
    Router router(options.routerUrl);
    const std::map<std::string, HttpResponse> answers = fetchAnswers(router);
    router.stop();
    const std::string page = bigGbkPage(answers.at(std::string(kStatusPage)).body);
    const int rounds = options.passes > 0 ? options.passes : 200;

    // A page with no arrays found, or a disagreement between the two reads, would make the timings
    // compare different work, so the run stops.
    const std::size_t expected = readWithMemmem(page);
    if (expected == 0 || readWithReader(page) != expected) {
        fail("the reader and the byte scan disagree on the page's arrays");
    }
    std::vector<double> readerTimes;
    std::vector<double> scanTimes;
    std::size_t sink = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        sink += readWithReader(page);
        readerTimes.push_back(microsecondsSince(start));
        start = Clock::now();
        sink += readWithMemmem(page);
        scanTimes.push_back(microsecondsSince(start));
    }
    const double reader = median(readerTimes);
    const double scan = median(scanTimes);
    // Each of the three cuts crosses the page once.
    const double bytes = 3.0 * static_cast<double>(page.size());
    // Bytes per microsecond equal MB per second. For example, 3,145,728 bytes read in 1000 µs
    // print as 3146. Each round adds two equal counts to `sink`, so dividing by twice the rounds
    // gives one read's pieces: 200 rounds of 40 pieces give 16000 / 400 = 40.
    std::printf(
        "RESULT array-reader page_bytes=%zu rounds=%d reader_us=%.1f scan_us=%.1f "
        "reader_mb_s=%.0f scan_mb_s=%.0f ratio=%.3f pieces=%zu\n",
        page.size(), rounds, reader, scan, bytes / reader, bytes / scan, scan / reader,
        sink / static_cast<std::size_t>(2 * rounds));
    return 0;
}

#endif

int memory(const Options& options) {
    Router router(options.routerUrl);
    const int passes = options.passes > 0 ? options.passes : 1000;
    std::shared_ptr<HttpTransport> transport = makeHttpTransport();
    // `--instant` swaps in answers fetched once, so memory held by the transport is left out.
    if (options.instant) {
        transport = std::make_shared<InstantTransport>(fetchAnswers(router));
    }
    PassRig rig(router.login(), transport);
    const std::vector<HttpRequest> requests = passRequests(router.login());
    MemoryReading early;
    std::string curve;
    for (int i = 1; i <= passes; ++i) {
        // `--bare` measures the GETs alone on the same transport, with no pass around them.
        if (options.bare) {
            bareGets(*transport, requests);
        } else {
            rig.pass();
        }
        // Readings are taken at pass 10, at every hundredth pass and at the last one. Each adds
        // "pass:KiB" to the curve, and pass 10 is the baseline for growth.
        if (i == 10 || i % 100 == 0 || i == passes) {
            // Workers end just after they wake the pass: let the last one go before reading.
            pause(std::chrono::milliseconds(100));
            const MemoryReading now = readMemory();
            if (i == 10) {
                early = now;
            }
            curve += " " + std::to_string(i) + ":" + std::to_string(now.residentBytes / 1024);
        }
    }
    // Taken after the loop, so it follows the reading and the pause of the last pass.
    const MemoryReading late = readMemory();
    const auto kib = [](std::uint64_t bytes) { return static_cast<long long>(bytes / 1024); };
    std::printf(
        "RESULT memory transport=%s passes=%d rss10_kib=%lld rss_kib=%lld growth_kib=%lld "
        "private10_kib=%lld "
        "private_kib=%lld\n",
        options.bare      ? "bare-gets"
        : options.instant ? "instant"
                          : "real",
        passes, kib(early.residentBytes), kib(late.residentBytes),
        kib(late.residentBytes) - kib(early.residentBytes), kib(early.privateBytes),
        kib(late.privateBytes));
    std::printf("CURVE rss_kib_by_pass%s\n", curve.c_str());
    return 0;
}

int outage(const Options& options) {
    SilentListener listener;
    // A listener that accepts nothing usable makes the pass wait out a silent router. Port 0 means
    // it could not bind.
    if (listener.port() == 0) {
        fail("no loopback port to listen on");
    }
    const auto outage = std::chrono::seconds(options.seconds);
    BenchHost host;
    auto transport = makeHttpTransport();
    ProgramContext context(host, transport, benchWorkers());
    context.login = {"admin", "admin", std::to_string(listener.port()), "127.0.0.1"};

    std::vector<Clock::time_point> ticks;
    std::optional<Clock::time_point> outageEnd;
    bool passOver = false;
    const auto started = Clock::now();
    // The 10 ms ticker runs from inside the pass's wait. The gaps between its ticks show how long
    // the event loop went without dispatching. Once the outage has lasted `--seconds`, closing the
    // listener ends the silence. The ticker stops on its first dispatch after `passOver`.
    startTicker(std::chrono::milliseconds(10), [&] {
        const auto now = Clock::now();
        if (!outageEnd) {
            ticks.push_back(now);
            if (now - started >= outage) {
                listener.close();
                outageEnd = now;
            }
        }
        return !passOver;
    });
    // Returns only once the pass is over, after the listener is closed. Every tick taken meanwhile
    // came from the wait's own dispatching.
    refreshStatus(context);
    const double passSeconds = microsecondsSince(started) / 1e6;
    passOver = true;
    // `finished` says yes at once, so this returns after one dispatch.
    runEventsUntil([&] { return true; });

    // Gaps need at least two ticks, and ticks stop only when the outage ends. A pass that ended
    // early means the listener answered.
    if (!outageEnd || ticks.size() < 2) {
        fail("the pass ended before the outage did: the router was not silent");
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    }
    std::printf(
        "RESULT outage seconds=%d ticks=%zu max_gap_ms=%.1f median_gap_ms=%.1f p99_gap_ms=%.1f "
        "pass_s=%.2f\n",
        options.seconds, ticks.size(), *std::max_element(gaps.begin(), gaps.end()), median(gaps),
        percentile(gaps, 0.99), passSeconds);
    return 0;
}

// Writes the settings file into FOLDER under its usual name, for the loopback router on PORT with
// admin/admin.
int writeSettings(const Options& options) {
    if (options.rest.size() != 2) {
        fail("write-settings wants FOLDER PORT");
    }
    const RouterLogin login{"admin", "admin", options.rest[1], "127.0.0.1"};
    const SettingsSaveResult saved =
        saveLogin(login, std::filesystem::path(options.rest[0]) / kSettingsFileName);
    if (!saved.saved) {
        fail("the settings file was not written: " + saved.reason);
    }
    return 0;
}

// MACs to look up: every 11th registered block with a device's own bytes after it, each beside
// one nobody holds (the same block locally administered, as phones make up their addresses).
std::vector<std::string> lookupMacs() {
    // Takes each 11th entry, and for each one a MAC as registered plus the same MAC with 0x02 ORed
    // into its first byte. For example, a block 00-0A-EB gives 00-0A-EB-12-34-56 and
    // 02-0A-EB-12-34-56.
    std::vector<std::string> macs;
    for (std::size_t entry = 0; entry < oui_data::kEntryCount; entry += 11) {
        const unsigned char* block = oui_data::kPrefixes + entry * 3;
        for (const unsigned local : {0u, 2u}) {
            char mac[24];
            std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-12-34-56", block[0] | local, block[1],
                          block[2]);
            macs.emplace_back(mac);
        }
    }
    return macs;
}

int makerLookup(const Options& options) {
    // Default of two million look-ups. The count is used in whole rounds of 10,000, so 15,000 runs
    // 20,000.
    const int lookups = options.passes > 0 ? options.passes : 2'000'000;
    const std::vector<std::string> macs = lookupMacs();
    // The first look-up unpacks the names once; it is timed on its own.
    auto start = Clock::now();
    std::size_t found = makerOf("A4-83-E7-12-34-56") ? 1 : 0;
    const double unpack = microsecondsSince(start);

    std::vector<double> rounds;
    std::size_t sink = 0;
    const int perRound = 10'000;
    // The MACs are cycled in order, so every round mixes registered and locally administered
    // addresses.
    for (int done = 0; done < lookups; done += perRound) {
        start = Clock::now();
        for (int i = 0; i < perRound; ++i) {
            const std::optional<std::string_view> maker =
                makerOf(macs[static_cast<std::size_t>(done + i) % macs.size()]);
            sink += maker ? maker->size() : 0;
        }
        // The time per look-up in nanoseconds. For example, 5000 µs for 10,000 look-ups gives 500
        // ns.
        rounds.push_back(microsecondsSince(start) * 1000.0 / perRound);
    }
    for (const std::string& mac : macs) {
        found += makerOf(mac) ? 1 : 0;
    }
    const double perLookup = median(rounds);
    // Printing a digit of `sink` keeps the look-ups' results in use. "pass" means the median
    // look-up took less than 1000 ns.
    std::printf(
        "RESULT maker-lookup entries=%zu lookups=%d unpack_us=%.0f lookup_ns=%.1f p99_ns=%.1f "
        "goal_ns=1000 result=%s found=%zu of %zu (%zu)\n",
        makerRegistrySize(), lookups, unpack, perLookup, percentile(rounds, 0.99),
        perLookup < 1000.0 ? "pass" : "FAIL", found - 1, macs.size(), sink % 10);
    return 0;
}

#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
int devicePass(const Options& options) {
    const int passes = options.passes > 0 ? options.passes : 2000;
    sim::RouterState state;
    state.stationCount = 25;
    // 25 more stations and 25 wired clients added by name make 50 stations and 50 leases.
    for (int i = 0; i < 25; ++i) {
        char mac[24];
        std::snprintf(mac, sizeof mac, "D8-BB-2C-00-01-%02X", i & 0xFF);
        state.clients.push_back({mac, "iPad-" + std::to_string(i),
                                 "192.168.1." + std::to_string(150 + i), true, false});
        std::snprintf(mac, sizeof mac, "00-11-32-00-02-%02X", i & 0xFF);
        state.clients.push_back(
            {mac, "PC-" + std::to_string(i), "192.168.1." + std::to_string(200 + i), false, true});
    }
    std::vector<std::string> stationPages;
    for (int page = 1; page <= 7; ++page) {
        stationPages.push_back(sim::renderWlanStationPage(state, page));
    }
    const std::string dhcpPage = sim::renderDhcpClientsPage(state);

    // A fresh list watched across every pass. After the first join, each pass rejoins the same
    // stations and leases.
    DeviceList list({}, true);
    std::vector<double> cpu, readCpu, joinCpu, listCpu;
    std::size_t stations = 0;
    std::size_t leases = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const double start = threadCpuMicroseconds();
        StationPage first = readStationList(stationPages[0]);
        std::vector<StationRow> rows = std::move(first.rows);
        // Reads the later pages that the first page names, so a pass reads the same pages a real
        // refresh would.
        for (const int page : laterStationPages(first)) {
            StationPage later = readStationList(stationPages[static_cast<std::size_t>(page - 1)]);
            rows.insert(rows.end(), later.rows.begin(), later.rows.end());
        }
        const std::vector<LeaseRow> dhcp = readDhcpClients(dhcpPage);
        const double read = threadCpuMicroseconds();
        list.observe(rows, &dhcp, std::chrono::system_clock::now());
        const double joined = threadCpuMicroseconds();
        const std::vector<Device> shown = list.devices();
        const double end = threadCpuMicroseconds();
        cpu.push_back(end - start);
        readCpu.push_back(read - start);
        joinCpu.push_back(joined - read);
        listCpu.push_back(end - joined);
        stations = rows.size();
        leases = dhcp.size();
        // The same pages on every pass must join into the same 75 devices. Any other count means
        // the reading or the joining went wrong, and the timing means nothing.
        if (shown.size() != 75) {
            fail("the device list did not join 50 stations and 50 leases into 75 devices");
        }
    }
    std::printf(
        "RESULT device-pass passes=%d stations=%zu leases=%zu pages=%zu cpu_us=%.1f p90_us=%.1f "
        "read_us=%.1f join_us=%.1f list_us=%.1f\n",
        passes, stations, leases, stationPages.size() + 1, median(cpu), percentile(cpu, 0.9),
        median(readCpu), median(joinCpu), median(listCpu));
    return 0;
}
#endif

}  // namespace
}  // namespace routerdesk::bench

int main(int argc, char** argv) {
    using namespace routerdesk::bench;
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    // The array reader is left out of Windows builds and the device pass out of builds without the
    // in-process router. There, those names fall through to usage.
    const std::map<std::string, int (*)(const Options&)> commands = {
        {"pass-overhead", &passOverhead},
        {"cpu-per-pass", &cpuPerPass},
#ifndef _WIN32
        {"array-reader", &arrayReader},
#endif
        {"memory", &memory},
        {"maker-lookup", &makerLookup},
#ifdef ROUTERDESK_BENCH_IN_PROCESS_ROUTER
        {"device-pass", &devicePass},
#endif
        {"outage", &outage},
        {"write-settings", &writeSettings},
    };
    const auto it = commands.find(options->command);
    if (it == commands.end()) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    // Flushing before `_Exit` keeps the printed RESULT lines, since `_Exit` itself flushes
    // nothing.
    const int status = it->second(*options);
    std::fflush(nullptr);
    // Workers of abandoned requests may still run; static destructors must not pull libcurl's
    // state from under them.
    std::_Exit(status);
}
