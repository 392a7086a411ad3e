// Fuzzes a whole refresh pass: hostile page bodies through the request path, the array reader
// and the mapping onto the display fields, with a headless host.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/host.h"
#include "platform/http_transport.h"
#include "core/program_context.h"
#include "fuzz/fuzz_inputs.h"
#include "status/refresh.h"
#include "tools/router-sim/router_pages.h"
#include "tools/router-sim/router_state.h"

namespace routerdesk::fuzz {
namespace {

// Reports the broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "refresh_page_fuzzer: %s\n", what);
    std::abort();
}

// Waits for real, woken by the worker, so that a pass costs no polling interval.
class HeadlessHost : public Host {
  public:
    // operator[] inserts an empty entry for a field that was never written, so reading a field
    // also makes wrote() report it.
    std::string fieldText(Field field) override { return texts_[field]; }
    void setFieldText(Field field, const std::string& text) override { texts_[field] = text; }
    void setFieldColor(Field, Color) override {}
    void showStatusLine(const std::string&, Color) override {}
    // Records the last period set: the checks expect 0 after a refused login and kRefreshPeriodMs
    // after any other pass.
    void setRefreshPeriod(unsigned milliseconds) override { period = milliseconds; }
    // Only the count matters: it is how the test tells that the login was refused.
    void showMessage(const std::string&) override { ++messages; }
    void dispatchPendingMessages() override {}
    // Ignores the timeout and blocks until the job's wake-up sets done under the mutex; the
    // predicate guards against spurious wake-ups. The wake-up is cleared before returning because
    // it refers to this frame's locals. Always reports success.
    bool waitWhileDispatching(Completion& job, std::chrono::milliseconds) override {
        std::mutex mutex;
        std::condition_variable woken;
        bool done = false;
        job.setWakeUp([&] {
            const std::lock_guard lock(mutex);
            done = true;
            woken.notify_one();
        });
        {
            std::unique_lock lock(mutex);
            woken.wait(lock, [&] { return done; });
        }
        job.clearWakeUp();
        return true;
    }
    void applyTheme(const Theme&) override {}
    // These overrides abort, because a refresh pass must never ask the user anything or open a
    // window.
    bool runLoginWindow(LoginWindowUse) override { fail("the refresh opened the login window"); }
    void activateMainWindow() override {}
    void showMainWindow() override {}
    void hideMainWindow() override {}
    void closeMainWindow() override {}
    void showTrayIcon(TrayState, const std::string&) override {}
    void notify(const TrayNotice&) override {}
    void showDeviceWindow() override { fail("the refresh opened a window"); }
    bool askYesNo(const std::string&) override { fail("the refresh asked a question"); }
    // The pass under test never schedules anything.
    void runAfter(std::chrono::milliseconds, std::function<void()>) override {
        fail("the refresh scheduled a delayed call");
    }
    [[noreturn]] void endProcess(int) override { fail("the refresh ended the process"); }

    bool wrote(Field field) const { return texts_.count(field) != 0; }

    unsigned period = kRefreshPeriodMs;
    int messages = 0;

  private:
    std::map<Field, std::string> texts_;
};

// Answers by exact request target alone, ignoring the host, and gives a GBK 200 for each known
// page. An unknown target returns a default response that was never received. The request count is
// kept under a mutex because get may be called from a worker thread.
class PageTransport : public HttpTransport {
  public:
    explicit PageTransport(std::map<std::string, std::string, std::less<>> pages)
        : pages_(std::move(pages)) {}

    HttpResponse get(const HttpRequest& request) override {
        const std::lock_guard lock(mutex_);
        ++requests_;
        HttpResponse response;
        const auto page = pages_.find(request.target);
        if (page == pages_.end()) {
            return response;  // as an unreachable router
        }
        response.received = true;
        response.status = 200;
        response.body = page->second;
        response.contentType = std::string(kGbkContentType);
        return response;
    }

    int requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> pages_;
    int requests_ = 0;
};

struct SimPages {
    std::string status;
    std::string network;
    std::string station;
};

// Rendered once per process from a default RouterState; each input then takes a copy.
const SimPages& simPages() {
    static const SimPages pages = [] {
        const sim::RouterState state;
        return SimPages{sim::renderStatusPage(state), sim::renderWlanNetworkPage(state),
                        sim::renderWlanStationPage(state, 1)};
    }();
    return pages;
}

// The next page of a kAllPages input; the last one takes whatever is left.
std::string_view nextPage(std::string_view& rest) {
    // With a separator, returns the text before it and moves rest past it; without one, returns
    // all of rest and leaves it empty. For "A<sep>B<sep>C", the calls give A, then B, and the
    // station page is "C".
    const std::size_t separator = rest.find(kPageSeparator);
    const std::string_view page = rest.substr(0, separator);
    rest.remove_prefix(separator == rest.npos ? rest.size() : separator + kPageSeparator.size());
    return page;
}

}  // namespace
}  // namespace routerdesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace routerdesk;
    using namespace routerdesk::fuzz;
    if (size == 0) {
        return 0;
    }
    // The first byte modulo 4 picks the page: byte 6 gives 2, kFuzzStationPage, so only the
    // station page is fuzzed.
    const auto choice = static_cast<PageChoice>(data[0] % kPageChoiceCount);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Copied, so the shared simulated pages stay unchanged for later inputs.
    SimPages pages = simPages();
    switch (choice) {
        case kFuzzStatusPage:
            pages.status = rest;
            break;
        case kFuzzNetworkPage:
            pages.network = rest;
            break;
        case kFuzzStationPage:
            pages.station = rest;
            break;
        case kAllPages:
            pages.status = nextPage(rest);
            pages.network = nextPage(rest);
            pages.station = rest;
            break;
    }

    // Keyed by the targets the pass requests, so an empty fuzzed page is still served, as an empty
    // 200.
    auto transport =
        std::make_shared<PageTransport>(std::map<std::string, std::string, std::less<>>{
            {std::string(kStatusPage), pages.status},
            {std::string(kWlanNetworkPage), pages.network},
            {std::string(kWlanStationPage), pages.station}});
    HeadlessHost host;
    // Inline: the fuzzer explores what a pass does with its pages, not how it waits.
    ProgramContext context(host, transport, std::make_shared<InlineWorkers>());
    // The address is never contacted: PageTransport answers every request whatever its host.
    context.login = {"admin", "admin", "80", "127.0.0.1"};

    // Runs one pass; with InlineWorkers, its requests have finished when the call returns.
    refreshStatus(context);

    // A refused login stops the timer and asks once; any other pass reads all three pages.
    const bool refused = host.messages > 0;
    // After a refused login there must be exactly one message, a stopped timer and only the first
    // page requested.
    if (refused && (host.period != 0 || host.messages != 1 || transport->requests() != 1)) {
        fail("a refused login was not handled as one stop and one message");
    }
    // Any other pass, however broken its pages, must request all three pages and leave the period
    // at kRefreshPeriodMs.
    if (!refused && (host.period != kRefreshPeriodMs || transport->requests() != 3)) {
        fail("a pass without a refused login did not read all three pages");
    }
    // The box where the user types a new SSID must keep what the user typed.
    if (host.wrote(Field::newSsidBox)) {
        fail("the refresh wrote the field the user types a new SSID into");
    }
    // Every path out of the pass, including early ones, must clear the under-way mark, or the next
    // pass would be refused.
    if (context.refreshUnderWay) {
        fail("the pass left its under-way mark behind");
    }
    return 0;
}
