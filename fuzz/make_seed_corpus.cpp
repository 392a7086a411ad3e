// Writes the fuzzers' seed corpora from the simulated router's pages: each page as the router
// sends it, compressed, in UTF-8, and settings files and scrambled texts as the program writes
// them. Usage: make_seed_corpus <folder>; one subfolder per fuzzer.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_names.h"
#include "platform/gbk.h"
#include "core/private_profile.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "fuzz/fuzz_inputs.h"
#include "status/router_vocabulary.h"
#include "tools/router-sim/compress.h"
#include "tools/router-sim/english_pages.h"
#include "tools/router-sim/response_shaping.h"
#include "tools/router-sim/router_pages.h"
#include "tools/router-sim/router_state.h"

namespace {

using namespace routerdesk;
using namespace routerdesk::fuzz;
namespace fs = std::filesystem;

// Each seed goes into a subfolder named after its fuzzer. Every attempt is counted, and a failed
// write is remembered rather than stopping the run, so main can try every seed and still exit with
// 1.
class Corpus {
  public:
    explicit Corpus(fs::path folder) : folder_(std::move(folder)) {}

    void add(const std::string& target, const std::string& name, std::string_view bytes) {
        const fs::path dir = folder_ / target;
        // The throwing overload: a folder that cannot be made raises filesystem_error, and no one
        // catches it, so the run ends there instead of clearing ok_.
        fs::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open is also in a failed state, so this one test catches both a
        // failed open and a failed write.
        if (!out) {
            std::fprintf(stderr, "make_seed_corpus: cannot write %s\n", (dir / name).c_str());
            ok_ = false;
        }
        // Failed writes are counted too, so the printed total is the number of seeds attempted.
        ++count_;
    }

    bool ok() const { return ok_; }
    int count() const { return count_; }

  private:
    fs::path folder_;
    bool ok_ = true;
    int count_ = 0;
};

// Puts the selector byte each fuzzer reads first before the body. For example, withFlag(1 |
// kUtf8Flag, body) gives byte 0x05 followed by the body.
std::string withFlag(std::uint8_t flag, std::string_view rest) {
    std::string seed(1, static_cast<char>(flag));
    seed += rest;
    return seed;
}

// name becomes the seed file's prefix. oneLine goes only to the Chinese renderers; the English
// ones take no such set.
struct NamedState {
    std::string name;
    sim::RouterState state;
    sim::OneLineArrays oneLine;
};

// Each case starts from a default RouterState and its lambda changes only the fields the case is
// about. The names end up in file names, so they must stay valid as file names.
std::vector<NamedState> routerStates() {
    using sim::WanLink;
    std::vector<NamedState> states;
    const auto add = [&](std::string name, const std::function<void(sim::RouterState&)>& change,
                         sim::OneLineArrays oneLine = {}) {
        sim::RouterState state;
        change(state);
        states.push_back({std::move(name), state, std::move(oneLine)});
    };
    add("default", [](sim::RouterState&) {});
    add("radio-off", [](sim::RouterState& s) {
        s.radioOn = false;
        s.broadcastOn = false;
        s.stationCount = 0;
    });
    add("fixed-channel", [](sim::RouterState& s) {
        s.channel = 11;
        s.currentChannel = 11;
        s.mode = 1;
        s.width = 3;
        s.wdsState = 5;
    });
    add("wds-scanning", [](sim::RouterState& s) {
        s.mode = 4;
        s.width = 1;
        s.wdsState = 2;
    });
    add("full", [](sim::RouterState& s) { s.stationCount = sim::kMaxStations; });
    add("odd-ssid", [](sim::RouterState& s) { s.ssid = "a,b\"c(d"; });
    add("empty-ssid", [](sim::RouterState& s) { s.ssid.clear(); });
    // One state per listed WanLink value. The link is captured by value, so each lambda sets its
    // own value and not the loop's last one.
    const std::pair<const char*, WanLink> links[] = {
        {"link-offline", WanLink::offline},        {"link-connecting", WanLink::connecting},
        {"link-auth-failed", WanLink::authFailed}, {"link-no-server", WanLink::noServer},
        {"link-no-cable", WanLink::noCable},       {"link-unknown", WanLink::unknown}};
    for (const auto& entry : links) {
        const WanLink link = entry.second;
        add(entry.first, [link](sim::RouterState& s) { s.wanLink = link; });
    }
    // All seven array names go into the one-line set, with the state otherwise left at its
    // defaults.
    sim::OneLineArrays everyArray;
    for (const std::string_view name : {kStatusArray, kLanArray, kWlanArray, kStatistArray,
                                        kWanArray, kWlanHostArray, kHostListArray}) {
        everyArray.emplace(name);
    }
    const auto unchanged = [](sim::RouterState&) {};
    add("one-line", unchanged, everyArray);
    return states;
}

void addPageSeeds(Corpus& corpus) {
    for (const NamedState& s : routerStates()) {
        // Every state is rendered by both firmwares; the English seeds get the "en-" prefix so
        // they do not overwrite the Chinese ones.
        for (const bool english : {false, true}) {
            // The English firmware writes its arrays in layouts of its own.
            const std::string pages[] = {english ? sim::renderEnglishStatusPage(s.state)
                                                 : sim::renderStatusPage(s.state, s.oneLine),
                                         english ? sim::renderEnglishWlanNetworkPage(s.state)
                                                 : sim::renderWlanNetworkPage(s.state, s.oneLine),
                                         english
                                             ? sim::renderEnglishWlanStationPage(s.state, 1)
                                             : sim::renderWlanStationPage(s.state, 1, s.oneLine)};
            const std::string name = (english ? "en-" : "") + s.name;
            const char* pageNames[] = {"status", "network", "station"};
            // The loop index is both the file suffix and the selector byte: 0, 1 and 2 are
            // kFuzzStatusPage, kFuzzNetworkPage and kFuzzStationPage in that enum's order, so
            // "status" must stay first.
            for (std::uint8_t i = 0; i < 3; ++i) {
                corpus.add("refresh_page", name + "-" + pageNames[i], withFlag(i, pages[i]));
            }
            // The three pages are joined in the same order the fuzzer's nextPage splits them:
            // status, network, station.
            corpus.add("refresh_page", name + "-all",
                       withFlag(kAllPages, pages[0] + std::string(kPageSeparator) + pages[1] +
                                               std::string(kPageSeparator) + pages[2]));
        }
    }
    // These answers are not status pages at all, yet each is fed in as the status page. This seeds
    // the case where the first request gets a login failure, a refusal, a missing page or the
    // index page.
    const std::pair<const char*, std::string> answers[] = {
        {"login-failed", sim::loginFailedPage()},
        {"en-login-failed", sim::englishLoginFailedPage()},
        {"no-authority", std::string(sim::kNoAuthorityBody)},
        {"not-found", sim::notFoundPage()},
        {"index", sim::indexPage()}};
    for (const auto& [name, body] : answers) {
        corpus.add("refresh_page", name, withFlag(kFuzzStatusPage, body));
    }
}

// The flag's low two bits index kContentEncodings, so 1 is "gzip", 2 "deflate" and 3 "GZIP";
// kUtf8Flag chooses the UTF-8 Content-Type. The body is GBK except in the "-utf8" seeds.
void addDecodingSeeds(Corpus& corpus) {
    const sim::RouterState state;
    const std::pair<const char*, std::string> pages[] = {
        {"status", sim::renderStatusPage(state)},
        {"network", sim::renderWlanNetworkPage(state)},
        {"login-failed", sim::loginFailedPage()}};
    const std::uint8_t gzip = 1;
    const std::uint8_t deflate = 2;
    const std::uint8_t wrongCase = 3;
    const std::uint8_t compressHere = 0x08;
    for (const auto& [name, gbkPage] : pages) {
        const std::string utf8Page = gbkToUtf8(gbkPage);
        const std::string base = name;
        corpus.add("response_decoding", base + "-plain", withFlag(0, gbkPage));
        corpus.add("response_decoding", base + "-utf8", withFlag(kUtf8Flag, utf8Page));
        corpus.add("response_decoding", base + "-gzip",
                   withFlag(gzip, sim::compressBody(gbkPage, sim::BodyEncoding::gzip)));
        // Two complete gzip streams back to back in one body.
        corpus.add("response_decoding", base + "-gzip-twice",
                   withFlag(gzip, sim::compressBody(gbkPage, sim::BodyEncoding::gzip) +
                                      sim::compressBody(gbkPage, sim::BodyEncoding::gzip)));
        corpus.add("response_decoding", base + "-zlib",
                   withFlag(deflate, sim::compressBody(gbkPage, sim::BodyEncoding::deflate)));
        // Labelled deflate, but the stream has no zlib wrapper, unlike the "-zlib" seed that
        // compressBody makes.
        corpus.add("response_decoding", base + "-raw-deflate",
                   withFlag(deflate, sim::compress(gbkPage, sim::ZlibWrapper::raw)));
        corpus.add(
            "response_decoding", base + "-utf8-gzip",
            withFlag(gzip | kUtf8Flag, sim::compressBody(utf8Page, sim::BodyEncoding::gzip)));
        // Selector 3 picks the upper-case "GZIP" name, with a real gzip body behind it.
        corpus.add("response_decoding", base + "-gzip-uppercase",
                   withFlag(wrongCase, sim::compressBody(gbkPage, sim::BodyEncoding::gzip)));
        corpus.add("response_decoding", base + "-compress-here", withFlag(compressHere, gbkPage));
        // A NUL byte inserted 40 bytes into an otherwise plain GBK body.
        corpus.add("response_decoding", base + "-zero-byte",
                   withFlag(0, gbkPage.substr(0, 40) + std::string(1, '\0') + gbkPage.substr(40)));
    }
    // Sizes the decoder must not take at face value: a bomb that inflates far beyond the cap.
    const std::string zeros(1u << 20, 'A');
    // 1 << 20 = 1,048,576 copies of one letter compress to a body a tiny fraction of that size.
    corpus.add("response_decoding", "bomb-gzip",
               withFlag(gzip, sim::compressBody(zeros, sim::BodyEncoding::gzip)));
}

// Plain ASCII; GBK bytes with a space and '@'; all empty; and a 64-character password with the
// largest port number and a host name in place of an address.
const RouterLogin kLogins[] = {
    {"admin", "admin", "80", "192.168.1.1"},
    {"\xB9\xDC\xC0\xED\xD4\xB1", "p@ss word\xC3\xDC", "8080", "10.0.0.1"},  // 管理员, …密
    {"", "", "", ""},
    {"a", std::string(64, 'x'), "65535", "router.local"},
};

// scrambleText draws from the run's tick-count seeds, so these files differ from run to run while
// decoding to the same text.
void addScrambleSeeds(Corpus& corpus) {
    int n = 0;
    for (const RouterLogin& login : kLogins) {
        for (const std::string* field :
             {&login.account, &login.password, &login.port, &login.managementIp}) {
            // n runs across all logins, so four logins times four fields gives value-0 to
            // value-15. An empty field gives an empty seed, since each byte becomes two
            // characters.
            corpus.add("unscramble", "value-" + std::to_string(n++), scrambleText(*field));
        }
    }
    // "abc" scrambles to 6 characters; keeping 5 leaves the last character without its partner.
    corpus.add("unscramble", "odd-length", scrambleText("abc").substr(0, 5));
    // Characters outside kScrambleAlphabet, including two non-ASCII bytes.
    corpus.add("unscramble", "outside-alphabet", "A=B-C_D\xB5\xC7");
}

// First, one file per login as a save would build it: the four keys written in the same order
// loginKeys gives, each value scrambled.
void addSettingsSeeds(Corpus& corpus) {
    int n = 0;
    for (const RouterLogin& login : kLogins) {
        PrivateProfile profile;
        profile.write(kLoginSection, kAccountKey, scrambleText(login.account));
        profile.write(kLoginSection, kPasswordKey, scrambleText(login.password));
        profile.write(kLoginSection, kPortKey, scrambleText(login.port));
        profile.write(kLoginSection, kManagementIpKey, scrambleText(login.managementIp));
        corpus.add("private_profile", "saved-" + std::to_string(n++), profile.content());
    }
    const std::string section = "[" + std::string(kLoginSection) + "]";
    const std::string account = std::string(kAccountKey) + "=" + scrambleText("admin");
    // A comment line, other sections, a padded section header, spaces around '=', a double-quoted
    // and a single-quoted value, a line with no '=' and an unclosed header.
    corpus.add("private_profile", "hand-edited",
               "; written by hand\n[other]\nkey = value\n\n " + section + " \n" + account + "\n" +
                   std::string(kPortKey) + " = \"" + scrambleText("80") + "\"\n" +
                   std::string(kManagementIpKey) + "='x'\n[last]\nno equals sign\n[unclosed\n");
    // A UTF-8 byte order mark before the header, a CRLF line end, and a lone CR between the
    // account and trailing text that has no line end.
    corpus.add("private_profile", "bom-and-lone-cr",
               "\xEF\xBB\xBF" + section + "\r\n" + account + "\rtrailing");
    // The section and the account key appear twice with different values, and the password is
    // present but empty.
    corpus.add("private_profile", "twice",
               section + "\n" + account + "\n" + section + "\n" + account + "x\n" +
                   std::string(kPasswordKey) + "=\n");
}

std::string withDeviceInput(DeviceInput input, std::string_view rest) {
    return std::string(1, static_cast<char>(input)) + std::string(rest);
}

// Twenty stations and four wired clients, plus one client whose name holds a comma and a space,
// rendered as station pages 1 to 3 by both firmwares.
void addDeviceSeeds(Corpus& corpus) {
    sim::RouterState state;
    state.stationCount = 20;
    state.wiredCount = 4;
    state.clients.push_back({"d8:bb:2c:00:00:99", "Tom, iPad", "192.168.1.150", true, true});
    for (int page = 1; page <= 3; ++page) {
        corpus.add("device_pages", "stations-zh-" + std::to_string(page),
                   withDeviceInput(kFuzzClientPage, sim::renderWlanStationPage(state, page)));
        corpus.add(
            "device_pages", "stations-en-" + std::to_string(page),
            withDeviceInput(kFuzzClientPage, sim::renderEnglishWlanStationPage(state, page)));
    }
    corpus.add("device_pages", "dhcp-zh",
               withDeviceInput(kFuzzClientPage, sim::renderDhcpClientsPage(state)));
    corpus.add("device_pages", "dhcp-en",
               withDeviceInput(kFuzzClientPage, sim::renderEnglishDhcpClientsPage(state)));
    // Keys use the hyphenated upper-case MAC spelling. One name holds quotes, a comma and GBK
    // bytes; the other device is unnamed, with its last sighting 30 hours after its first.
    DeviceBook book;
    const auto at = std::chrono::system_clock::from_time_t(1'800'000'000);
    book["A4-83-E7-00-00-01"] = {"\xBF\xCD\xCC\xFC \"TV\", 2", at, at};  // 客厅 "TV", 2
    book["00-11-32-7A-00-00"] = {"", at, at + std::chrono::hours(30)};
    corpus.add("device_pages", "names", withDeviceInput(kFuzzNamesFile, deviceNamesContent(book)));
}

}  // namespace

// Exits with 2 on wrong usage, otherwise with 1 when any write failed and 0 when none did. All
// five groups run even after a failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus <folder>\n");
        return 2;
    }
    Corpus corpus{fs::path(argv[1])};
    addPageSeeds(corpus);
    addDecodingSeeds(corpus);
    addScrambleSeeds(corpus);
    addSettingsSeeds(corpus);
    addDeviceSeeds(corpus);
    std::printf("make_seed_corpus: %d seeds in %s\n", corpus.count(), argv[1]);
    return corpus.ok() ? 0 : 1;
}
