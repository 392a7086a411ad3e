/*
 * Tests the command-line writers for router readings and device lists. A fixed GBK reading feeds
 * the JSON and Prometheus writers, and their output is searched for expected fragments. A
 * parameter table checks how the online-time text becomes seconds. Field-text tests cover the
 * captioned status text, the watch mode's change lines and their ISO timestamps. The device tests
 * check column alignment by display width and the device JSON.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli/clients_output.h"
#include "cli/status_output.h"
#include "platform/gbk.h"
#include "status/status_texts.h"
#include "tests/support/case_name.h"

namespace routerdesk::cli {
namespace {

// A reading as a pass over a Chinese router's pages leaves it: texts in GBK with the line feeds
// and blanks the page puts around them.
StatusReading fixedReading() {
    // Only some fields are set, so the writers' handling of absent values shows. The IP, mode,
    // bytes sent and the other unset fields must come out as null or be left out.
    StatusReading r;
    r.lanMac = "00-0A-EB-13-7B-00";
    r.ssid = "TP-LINK_\xBF\xCD\xCC\xFC \"x\"\\";  // TP-LINK_客厅 "x"\ (quotes and a backslash)
    r.wirelessState = std::string(texts::kWirelessOn);
    r.radioOn = true;
    // The channel and uptime texts keep their surrounding line feed and blanks, and the writers
    // must trim them: "\n6 " must come out as "6" in the JSON.
    r.channel = "\n6 ";
    r.channelCode = 6;
    r.broadcastOn = false;
    r.stationTotal = 10;
    r.linkState = LinkState::up;
    r.wanLink = LinkShown{std::string(texts::kLinkUp), kBlack};
    r.wanUptime = "\n1 day(s) 02:03:04";
    r.wanUptimeText = r.wanUptime;
    // 93784 = 1*86400 + 2*3600 + 3*60 + 4, the same time the uptime text gives.
    r.routerUptimeSeconds = 93784;
    r.bytesReceived = 1206621;
    r.packetsSent = 7128;
    return r;
}

TEST(StatusJsonTest, WritesTextsInUtf8BesideRawCodesAndNullForWhatThePageDidNotTell) {
    // The address is written as passed.
    const std::string json = statusJson(fixedReading(), "127.0.0.1:8080");
    // Each fragment must appear verbatim. Matching pieces rather than the whole document leaves
    // the order of everything outside them free. The SSID fragment expects the reading's quotes
    // and backslash escaped as \" and \\.
    for (const char* expected : {
             "\"schemaVersion\": 1",
             "\"address\": \"127.0.0.1:8080\", \"firmware\": \"chinese\", \"uptimeSeconds\": "
             "93784",
             "\"mac\": \"00-0A-EB-13-7B-00\", \"ip\": null",
             "\"radio\": {\"on\": true, \"text\": "
             "\"\xE5\xBC\x80\xE5\x90\xAF\xE7\x8A\xB6\xE6\x80\x81\"}",  // 开启状态
             "\"ssid\": \"TP-LINK_\xE5\xAE\xA2\xE5\x8E\x85 \\\"x\\\"\\\\\"",
             "\"channel\": {\"code\": 6, \"text\": \"6\"}",
             "\"mode\": {\"code\": null, \"text\": null}",
             "\"broadcast\": {\"on\": false, \"text\": null}",
             "\"stations\": {\"count\": 10, \"text\": null}",
             "\"uptime\": {\"seconds\": 93784, \"text\": \"1 day(s) 02:03:04\"}",
             "\"link\": {\"state\": \"up\"",
             "\"bytesReceived\": 1206621, \"bytesSent\": null",
             "\"packetsSent\": 7128}",
         }) {
        // On a miss, the message prints both the fragment and the whole JSON.
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\nin\n" << json;
    }
}

TEST(StatusPrometheusTest, GaugesAndCountersForWhatIsKnownOnly) {
    const StatusReading reading = fixedReading();
    // The reading is passed by pointer. A null pointer stands for no reading, which is checked at
    // the end.
    const std::string text = statusPrometheus(&reading);
    // Fragments that join a TYPE line with its sample require the two to be adjacent in the
    // output.
    for (const char* expected : {
             "# TYPE routerdesk_up gauge\nrouterdesk_up 1\n",
             "routerdesk_wan_link_up 1\n",
             "routerdesk_wan_link_state{state=\"up\"} 1\n",
             "routerdesk_wan_link_state{state=\"offline\"} 0\n",
             "routerdesk_wan_uptime_seconds 93784\n",
             "routerdesk_wireless_stations 10\n",
             "routerdesk_wireless_radio_on 1\n",
             "routerdesk_wireless_ssid_broadcast 0\n",
             "routerdesk_wireless_info{ssid=\"TP-LINK_\xE5\xAE\xA2\xE5\x8E\x85 \\\"x\\\"\\\\\"} "
             "1\n",
             "# TYPE routerdesk_wan_received_bytes_total counter\n"
             "routerdesk_wan_received_bytes_total 1206621\n",
             "routerdesk_wan_sent_packets_total 7128\n",
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    }
    // A value the page did not give is no sample at all, rather than a made-up 0.
    EXPECT_EQ(text.find("routerdesk_wan_sent_bytes_total"), std::string::npos);
    // Every family has its HELP and TYPE once.
    EXPECT_EQ(text.find("# TYPE routerdesk_wan_link_state gauge"),
              text.rfind("# TYPE routerdesk_wan_link_state gauge"));

    // With no reading, the whole output must equal the up family at 0, with nothing else.
    EXPECT_EQ(statusPrometheus(nullptr),
              "# HELP routerdesk_up Whether the router answered the status page and took the "
              "login (1) or not (0).\n# TYPE routerdesk_up gauge\nrouterdesk_up 0\n");
}

// An empty seconds value means the text must be rejected.
struct OnlineCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> seconds;
};

class OnlineSecondsTest : public ::testing::TestWithParam<OnlineCase> {};

TEST_P(OnlineSecondsTest, ReadsTheRoutersOnlineTime) {
    // Optionals are compared, so an expected nullopt requires that no value is returned.
    EXPECT_EQ(onlineSeconds(GetParam().text), GetParam().seconds);
}

// "lineFeedFirst" expects 2*86400 + 3723, where 3723 = 1*3600 + 2*60 + 3. A leading line feed is
// accepted. A missing day part, minutes of 60, a trailing word, a negative day count, and a day
// count that overflows std::int64_t are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, OnlineSecondsTest,
    ::testing::Values(OnlineCase{"zero", "0 day(s) 00:00:00", 0},
                      OnlineCase{"lineFeedFirst", "\n2 day(s) 01:02:03", 2 * 86400 + 3723},
                      OnlineCase{"empty", "", std::nullopt},
                      OnlineCase{"noDays", "01:02:03", std::nullopt},
                      OnlineCase{"minutesPast59", "0 day(s) 00:60:00", std::nullopt},
                      OnlineCase{"trailingWord", "0 day(s) 00:00:01 x", std::nullopt},
                      OnlineCase{"negative", "-1 day(s) 00:00:01", std::nullopt},
                      OnlineCase{"hugeDays", "99999999999999999999 day(s) 00:00:01", std::nullopt}),
    testing::CaseName());

TEST(StatusTextTest, NamesEachFieldByItsGroupAndRow) {
    // FieldTexts is indexed by each Field's numeric value.
    FieldTexts fields;
    fields[static_cast<std::size_t>(Field::lanIpBox)] = "192.168.1.1";
    fields[static_cast<std::size_t>(Field::wanIpBox)] = "203.0.113.57";
    // A text in the new-SSID input box, which statusText must leave out, as checked at the end.
    fields[static_cast<std::size_t>(Field::newSsidBox)] = "typed, never shown";
    fields[static_cast<std::size_t>(Field::stationCountLabel)] =
        std::string(texts::kStationCountPrefix) + "3";
    const std::string text = statusText(fields);
    // LAN口状态 IP地址：192.168.1.1 and WAN口状态 IP地址：203.0.113.57: the same caption on two
    // rows told apart by their groups.
    EXPECT_NE(
        text.find("LAN\xE5\x8F\xA3\xE7\x8A\xB6\xE6\x80\x81 IP\xE5\x9C\xB0\xE5\x9D\x80\xEF\xBC\x9A"
                  "192.168.1.1\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("WAN\xE5\x8F\xA3\xE7\x8A\xB6\xE6\x80\x81 IP\xE5\x9C\xB0\xE5\x9D\x80\xEF\xBC\x9A"
                  "203.0.113.57\n"),
        std::string::npos)
        << text;
    // The station count's label says what it is itself.
    EXPECT_NE(text.find("\n\xE6\x97\xA0\xE7\xBA\xBF\xE7\xBD\x91\xE7\xBB\x9C\xE8\xBF\x9E\xE6\x8E\xA5"
                        "\xE6\x95\xB0\xEF\xBC\x9A 3\n"),
              std::string::npos)
        << text;
    // The input box's text does not reach the output.
    EXPECT_EQ(text.find("typed"), std::string::npos);
}

// watchState must ignore the running uptime but notice a new SSID, and watchLine must write only
// the fields that differ between two states.
TEST(WatchLineTest, TellsOnlyWhatChanged) {
    FieldTexts fields;
    fields[static_cast<std::size_t>(Field::ssidBox)] = "home";
    fields[static_cast<std::size_t>(Field::wanUptimeBox)] = "0 day(s) 00:00:01";
    const WatchState first = watchState(fields, "online");
    fields[static_cast<std::size_t>(Field::wanUptimeBox)] = "0 day(s) 00:00:04";
    // The WAN uptime text differs between the two states, yet they compare equal.
    EXPECT_EQ(watchState(fields, "online"), first) << "an uptime that runs on is no change";
    fields[static_cast<std::size_t>(Field::ssidBox)] = "office";
    const WatchState second = watchState(fields, "online");
    ASSERT_NE(second, first);

    // A fixed instant gives both lines the same timestamp.
    const auto when = std::chrono::system_clock::from_time_t(1765500000);
    // Against an empty previous state, every field that has a text counts as changed.
    const std::string all = watchLine(when, {}, first);
    EXPECT_NE(all.find("home"), std::string::npos);
    EXPECT_NE(all.find("online"), std::string::npos);
    // Only the two fields with a text: a router away from the start fills no field.
    std::size_t items = 0;
    // Each search restarts one byte past the last match, so every full-width colon is counted
    // once.
    for (std::size_t at = all.find("\xEF\xBC\x9A"); at != std::string::npos;  // ：
         at = all.find("\xEF\xBC\x9A", at + 1)) {
        ++items;
    }
    EXPECT_EQ(items, 2u) << all;
    // From first to second only the SSID changed. The line must name office, leave out the
    // unchanged online text, start with the local timestamp and two blanks, and hold one line
    // feed.
    const std::string changed = watchLine(when, first, second);
    EXPECT_TRUE(changed.starts_with(isoLocalTime(when) + "  ")) << changed;
    EXPECT_NE(changed.find("office"), std::string::npos);
    EXPECT_EQ(changed.find("online"), std::string::npos) << changed;
    EXPECT_EQ(std::count(changed.begin(), changed.end(), '\n'), 1);
}

TEST(IsoLocalTimeTest, IsIso8601WithTheOffset) {
    // 25 characters = 10 for the date, 1 for T, 8 for the time and 6 for a signed HH:MM offset.
    // The checks pick the separators at 4, 7, 10, 19 and 22.
    const std::string text = isoLocalTime(std::chrono::system_clock::from_time_t(1765500000));
    ASSERT_EQ(text.size(), 25u) << text;
    for (const std::size_t i : {4u, 7u}) {
        EXPECT_EQ(text[i], '-') << text;
    }
    EXPECT_EQ(text[10], 'T');
    EXPECT_TRUE(text[19] == '+' || text[19] == '-') << text;
    EXPECT_EQ(text[22], ':');
}

TEST(ClientsOutputTest, AlignsWideCharactersAndWritesJson) {
    EXPECT_EQ(displayWidth("abc"), 3u);
    // Two wide characters of three UTF-8 bytes each take 4 terminal columns, not 6.
    EXPECT_EQ(displayWidth("\xE5\xAE\xA2\xE5\x8E\x85"), 4u);  // 客厅

    Device named;
    named.mac = "A4-83-E7-3C-00-00";
    // The name is in GBK, while the JSON below expects it in UTF-8.
    named.name = "\xBF\xCD\xCC\xFC";  // 客厅
    named.ip = "192.168.1.100";
    named.wireless = true;
    named.online = true;
    named.packetsReceived = 5;
    // The second device sets only a MAC and a host name, so its JSON must show wireless and online
    // as false.
    Device plain;
    plain.mac = "00-11-32-7A-00-00";
    plain.hostName = "nas";
    const std::string text = clientsText({named, plain});
    // The MAC column starts at the same terminal column on every row.
    std::vector<std::size_t> columns;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const std::size_t mac = line.find("-00-00");
        if (mac != std::string::npos) {
            columns.push_back(displayWidth(line.substr(0, mac)));
        }
        start = end + 1;
    }
    ASSERT_EQ(columns.size(), 2u) << text;
    EXPECT_EQ(columns[0], columns[1]) << text;

    const std::string json = clientsJson({named, plain});
    EXPECT_NE(json.find("\"name\": \"\xE5\xAE\xA2\xE5\x8E\x85\""), std::string::npos) << json;
    // Counters the device did not give must be null, not 0.
    EXPECT_NE(json.find("\"packetsReceived\": 5, \"packetsSent\": null"), std::string::npos);
    EXPECT_NE(json.find("\"wireless\": false, \"online\": false"), std::string::npos);
    // An empty list still writes the schema version and an empty devices array, exactly in this
    // layout.
    EXPECT_EQ(clientsJson({}), "{\n  \"schemaVersion\": 1,\n  \"devices\": []\n}\n");
}

}  // namespace
}  // namespace routerdesk::cli
