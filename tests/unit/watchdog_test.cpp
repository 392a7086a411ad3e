/*
 * Drives Watchdog through timed sequences of passes and checks the events it reports, the tray
 * state it ends in and the time that state began. It then checks the notice texts, tooltips and
 * durations made from events, and the CSV event log written from them. A sequence is a list of
 * Pass and ExpectRestart steps at whole-second offsets from a fixed local start time. Each event
 * is reduced to a Told record keyed by its offset, so a whole table compares with ==. The log
 * tests cover the byte-order mark and header, appending, and leaving alone a path that cannot be
 * read as a file.
 */
#include "app/watchdog.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

#include "app/event_log.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

namespace fs = std::filesystem;
using Kind = WatchdogEvent::Kind;
using Result = PassRecord::Result;
using std::chrono::seconds;
using testing::readBytes;
using testing::writeBytes;

// Copies the UTF-8 code units of a u8 literal byte for byte into a std::string, so they compare
// with gbkToUtf8 output.
std::string utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// 2026-12-12 14:03:22 on this machine's clock, whatever its time zone.
TimePoint startTime() {
    // tm_mon counts from 0, so 11 is December. tm_isdst -1 lets mktime settle daylight saving, so
    // the local clock reads the same time in any zone.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 12;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 22;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// at(108) is 14:05:10 and at(3723) is 15:05:25, the times the notice texts below expect.
TimePoint at(int offset) {
    return startTime() + seconds(offset);
}

// One step of a sequence: a pass at a time offset, or the program asking for a restart.
struct Pass {
    // Seconds after startTime at which the pass happens.
    int t;
    Result result = Result::reachable;
    LinkState link = LinkState::unknown;
    // The router's own seconds since boot. A value lower than the one before is taken as a restart
    // (see UptimeGoingBackwardsIsARestart).
    std::optional<std::int64_t> uptime;
};
struct ExpectRestart {
    int t;
};
using Step = std::variant<Pass, ExpectRestart>;

// A reachable pass with the broadband link up, optionally with a router uptime.
Pass up(int t, std::optional<std::int64_t> uptime = {}) {
    return {t, Result::reachable, LinkState::up, uptime};
}
Pass linkIs(int t, LinkState link) {
    return {t, Result::reachable, link, {}};
}
Pass noAnswer(int t) {
    return {t, Result::unreachable, LinkState::unknown, {}};
}
Pass notAllowed(int t) {
    return {t, Result::noAuthority, LinkState::unknown, {}};
}
Pass refused(int t) {
    return {t, Result::loginRefused, LinkState::unknown, {}};
}

// Unanswered passes every 3 s from `from` to `to`, both included.
std::vector<Step> noAnswerFrom(int from, int to) {
    // For example, noAnswerFrom(3, 39) gives 13 passes, at 3, 6, ... 39.
    std::vector<Step> steps;
    for (int t = from; t <= to; t += 3) {
        steps.push_back(noAnswer(t));
    }
    return steps;
}

// One reported event as a table row; t is the offset of the pass that reported it.
struct Told {
    Kind kind;
    int t;
    // The event's outage in whole seconds. It is absent when the watchdog did not know when the
    // state began.
    std::optional<int> outage = {};
    bool afterRequestedRestart = false;
    bool operator==(const Told&) const = default;
};

// Lets a failing EXPECT_EQ on Told vectors print readable values.
std::ostream& operator<<(std::ostream& out, const Told& told) {
    out << "{kind " << static_cast<int>(told.kind) << " at " << told.t << " outage ";
    if (told.outage) {
        out << *told.outage;
    } else {
        out << "-";
    }
    return out << (told.afterRequestedRestart ? " after restart}" : "}");
}

struct SequenceCase {
    std::string name;
    std::vector<std::vector<Step>> steps;  // concatenated, so that runs of passes read as one
    std::vector<Told> told;
    TrayState tray;
    // Offset whose at() must equal trayStateSince at the end of the sequence.
    int traySince;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class WatchdogSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(WatchdogSequenceTest, TellsEachChangeOnceAndShowsTheState) {
    const SequenceCase& c = GetParam();
    Watchdog watchdog;
    std::vector<Told> told;
    for (const std::vector<Step>& run : c.steps) {
        for (const Step& step : run) {
            // A restart request produces no pass. It only tells the watchdog when the program
            // asked for the restart.
            if (const auto* restart = std::get_if<ExpectRestart>(&step)) {
                // Per the table, a requested restart's outage counts from this call. With
                // ExpectRestart{1} and the first answer at 87, the outage is 86, and no
                // unreachable or routerRestarted event is told inside the grace.
                watchdog.expectRestart(at(restart->t));
                continue;
            }
            const Pass& p = std::get<Pass>(step);
            WatchdogPass pass;
            pass.result = p.result;
            pass.link = p.link;
            pass.routerUptimeSeconds = p.uptime;
            pass.at = at(p.t);
            // Every event must carry the time of the pass that produced it, whatever earlier
            // moment its since or outage refers to.
            for (const WatchdogEvent& event : watchdog.observe(pass)) {
                EXPECT_EQ(event.at, pass.at);
                std::optional<int> outage;
                if (event.outage) {
                    // Only the whole-second count is kept, so the tables compare plain ints.
                    outage = static_cast<int>(event.outage->count());
                }
                told.push_back({event.kind, p.t, outage, event.afterRequestedRestart});
            }
        }
    }
    EXPECT_EQ(told, c.told);
    // The tray state is checked only after the whole sequence; the states passed through on the
    // way are not.
    EXPECT_EQ(watchdog.trayState(), c.tray);
    EXPECT_EQ(watchdog.trayStateSince(), at(c.traySince));
}

// The tables encode the timing rules. With up(0) and no answer from 3, unreachable is told at 33,
// once 33 - 3 = 30 s have passed since the first failed pass, and not at 30 (27 s). The return at
// 42 reports an outage of 42 - 3 = 39. A link down at 6 and back at 20 gives 20 - 6 = 14.
// noAuthority is counted as unreachable, and the tray shows it from its first pass, at 3.
const SequenceCase kSequences[] = {
    {"StartUpStatesAreNotNews",
     {{linkIs(0, LinkState::noCable), linkIs(3, LinkState::noCable), up(6, 500)}},
     {{Kind::linkBack, 6}},  // found down, so how long it was down is not known
     TrayState::broadbandUp,
     6},
    {"UnreachableFromStartIsNeverTold",
     {noAnswerFrom(0, 60), {up(63), up(66)}},
     {},
     TrayState::broadbandUp,
     63},
    {"LoginRefusedFromStartIsNotTold", {{refused(0), refused(3)}}, {}, TrayState::loginRefused, 0},
    {"LinkDownAndBackWithItsDuration",
     {{up(0), up(3), linkIs(6, LinkState::dialling), linkIs(9, LinkState::noServer), up(20),
       up(23)}},
     {{Kind::linkDown, 6}, {Kind::linkBack, 20, 14}},
     TrayState::broadbandUp,
     20},
    {"UnknownLinkKeepsTheLastKnown",
     {{up(0), linkIs(3, LinkState::unknown), linkIs(6, LinkState::offline),
       linkIs(9, LinkState::unknown)}},
     {{Kind::linkDown, 6}},
     TrayState::broadbandDown,
     6},
    {"UnknownLinkFromStartShowsNothingKnown",
     {{linkIs(0, LinkState::unknown), linkIs(3, LinkState::unknown)}},
     {},
     TrayState::unknown,
     0},
    {"UnreachableToldOnFirstPassAtThirtySeconds",
     {{up(0)}, noAnswerFrom(3, 39), {up(42)}},
     {{Kind::unreachable, 33}, {Kind::reachableAgain, 42, 39}},
     TrayState::broadbandUp,
     42},
    {"UnreachableJustUnderThirtySecondsIsQuiet",
     {{up(0)}, noAnswerFrom(3, 30), {up(33)}},
     {},
     TrayState::broadbandUp,
     33},
    {"NoAuthorityCountsAsUnreachable",
     {{up(0), notAllowed(3), notAllowed(40)}},
     {{Kind::unreachable, 40}},
     TrayState::unreachable,
     3},
    {"UptimeGoingBackwardsIsARestart",
     {{up(0, 1000), up(3, 1003), up(6, 2), up(9, 5)}},
     {{Kind::routerRestarted, 6}},
     TrayState::broadbandUp,
     0},
    {"LongUnexpectedRestartTellsAllThree",
     {{up(0, 1000)}, noAnswerFrom(3, 60), {up(63, 20)}},
     {{Kind::unreachable, 33}, {Kind::reachableAgain, 63, 60}, {Kind::routerRestarted, 63}},
     TrayState::broadbandUp,
     63},
    {"LoginRefusedOncePerChange",
     {{up(0), refused(3), refused(6), up(9), refused(12)}},
     {{Kind::loginRefused, 3}, {Kind::loginRefused, 12}},
     TrayState::loginRefused,
     12},
    {"RequestedRestartGivesOneBackAndNoRestarted",
     {{up(0, 1000), ExpectRestart{1}, up(3, 1003)}, noAnswerFrom(6, 84), {up(87, 10), up(90, 13)}},
     {{Kind::reachableAgain, 87, 86, true}},
     TrayState::broadbandUp,
     87},
    {"RequestedRestartTooQuickToSeeStillGivesOneBack",
     {{up(0, 1000), ExpectRestart{1}, up(4, 2), up(7, 5)}},
     {{Kind::reachableAgain, 4, 3, true}},
     TrayState::broadbandUp,
     0},
    {"RequestedRestartOutlastingTheGraceIsToldOnce",
     {{up(0), ExpectRestart{1}}, noAnswerFrom(3, 93), {up(96)}},
     {{Kind::unreachable, 93}, {Kind::reachableAgain, 96, 95, true}},
     TrayState::broadbandUp,
     96},
    {"RedialAfterRequestedRestartIsQuiet",
     {{up(0), ExpectRestart{1}},
      noAnswerFrom(3, 30),
      {linkIs(33, LinkState::dialling), linkIs(36, LinkState::dialling), up(45)}},
     {{Kind::reachableAgain, 33, 32, true}},
     TrayState::broadbandUp,
     45},
    {"RedialOutlastingTheGraceIsToldFromItsStart",
     {{up(0), ExpectRestart{1}},
      noAnswerFrom(3, 30),
      {linkIs(33, LinkState::dialling), linkIs(90, LinkState::dialling),
       linkIs(93, LinkState::dialling), up(99)}},
     {{Kind::reachableAgain, 33, 32, true}, {Kind::linkDown, 93}, {Kind::linkBack, 99, 66}},
     TrayState::broadbandUp,
     99},
    {"RestartNeverSeenIsNotWaitedForAfterTheGrace",
     {{up(0), ExpectRestart{1}, up(50), up(95)}, noAnswerFrom(98, 128)},
     {{Kind::unreachable, 128}},
     TrayState::unreachable,
     98},
};
INSTANTIATE_TEST_SUITE_P(Sequences, WatchdogSequenceTest, ::testing::ValuesIn(kSequences),
                         testing::CaseName{});

// Only kind and time are set. since, outage, link and wanIp keep their defaults, which the cases
// below use for texts without a duration.
WatchdogEvent eventOf(Kind kind, int t) {
    WatchdogEvent event;
    event.kind = kind;
    event.at = at(t);
    return event;
}

TEST(WatchdogEventTest, KeepsTheAddressTheLinkHadWhileUp) {
    Watchdog watchdog;
    WatchdogPass pass{.result = Result::reachable,
                      .link = LinkState::up,
                      .wanIp = "10.1.2.3",
                      .routerUptimeSeconds = {},
                      .at = at(0)};
    EXPECT_TRUE(watchdog.observe(pass).empty());
    pass.link = LinkState::noServer;
    pass.wanIp = "0.0.0.0";
    pass.at = at(3);
    const std::vector<WatchdogEvent> down = watchdog.observe(pass);
    // Each of the two changes gives exactly one event.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].wanIp, "10.1.2.3");
    EXPECT_EQ(down[0].link, LinkState::noServer);
    pass.link = LinkState::up;
    pass.wanIp = "10.9.9.9";
    pass.at = at(9);
    const std::vector<WatchdogEvent> back = watchdog.observe(pass);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].wanIp, "10.9.9.9");
}

struct NoticeCase {
    std::string name;
    WatchdogEvent event;
    std::u8string_view title, body;
    // Defaults to the router topic; only the broadband and login cases set another.
    NoticeTopic topic = NoticeTopic::router;
};

// since is always set; outage only when one is given, as an event found down from the start has
// none.
WatchdogEvent withOutage(WatchdogEvent event, int since, std::optional<int> outage) {
    event.since = at(since);
    if (outage) {
        event.outage = seconds(*outage);
    }
    return event;
}

// Down at offset 6 since offset 0. The notice shows the since time (14:03:22), while the log line
// shows the event time (14:03:28).
WatchdogEvent linkDownFor(LinkState link) {
    WatchdogEvent event = eventOf(Kind::linkDown, 6);
    event.since = at(0);
    event.link = link;
    return event;
}

WatchdogEvent afterRestart(WatchdogEvent event) {
    event.afterRequestedRestart = true;
    return event;
}

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class NoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeTest, SaysWhatHappenedAndWhen) {
    const NoticeCase& c = GetParam();
    // noticeOf builds GBK title and body; both are converted back to compare with the UTF-8
    // literals.
    const TrayNotice notice = noticeOf(c.event);
    EXPECT_EQ(gbkToUtf8(notice.title), utf8(c.title));
    EXPECT_EQ(gbkToUtf8(notice.body), utf8(c.body));
    EXPECT_EQ(notice.topic, c.topic);
}

// Notices for a state going bad show when it began: Unreachable at 33 since 3 reads 14:03:25.
// Notices for a return show the event time and the outage as h:mm:ss: 3723 s reads 1:02:03. A
// return after a requested restart gets its own title and wording.
const NoticeCase kNotices[] = {
    {"LinkDownAtItsStart", linkDownFor(LinkState::noCable), u8"宽带断线",
     u8"宽带于 14:03:22 断开：线路或电源故障请检测(WAN口未连接)", NoticeTopic::broadband},
    {"LinkBack", withOutage(eventOf(Kind::linkBack, 108), 0, 108), u8"宽带已恢复",
     u8"宽带于 14:05:10 恢复，断线 0:01:48", NoticeTopic::broadband},
    {"LinkBackAfterDownFromStart", eventOf(Kind::linkBack, 108), u8"宽带已恢复",
     u8"宽带于 14:05:10 恢复", NoticeTopic::broadband},
    {"Restarted", withOutage(eventOf(Kind::routerRestarted, 40), 8, {}), u8"路由器已重启",
     u8"路由器于 14:03:30 重新启动"},
    {"Unreachable", withOutage(eventOf(Kind::unreachable, 33), 3, {}), u8"无法连接路由器",
     u8"路由器自 14:03:25 起无响应"},
    {"ReachableAgain", withOutage(eventOf(Kind::reachableAgain, 3723), 0, 3723),
     u8"路由器已恢复连接", u8"路由器于 15:05:25 恢复响应，中断 1:02:03"},
    {"RestartDone", afterRestart(withOutage(eventOf(Kind::reachableAgain, 45), 0, 45)),
     u8"路由器重启完成", u8"路由器于 14:04:07 重启完成，用时 0:00:45"},
    {"LoginRefused", eventOf(Kind::loginRefused, 0), u8"登录失败",
     u8"路由器于 14:03:22 拒绝了登录：帐号或密码错误，请重新设置登录", NoticeTopic::login},
};
INSTANTIATE_TEST_SUITE_P(Notices, NoticeTest, ::testing::ValuesIn(kNotices), testing::CaseName{});

TEST(WatchdogTextTest, DurationsAndTooltips) {
    // Hours are not wrapped at a day, so 90000 s is 25:00:00.
    EXPECT_EQ(durationText(seconds(0)), "0:00:00");
    EXPECT_EQ(durationText(seconds(59)), "0:00:59");
    EXPECT_EQ(durationText(seconds(90000)), "25:00:00");
    // A wall clock set back during an outage gives no negative duration.
    EXPECT_EQ(durationText(seconds(-5)), "0:00:00");

    // Each tooltip names the state and the time it began. The unknown state has no time and gets a
    // reading-in-progress text instead.
    EXPECT_EQ(gbkToUtf8(trayTooltip(TrayState::broadbandUp, at(0))),
              utf8(u8"宽带通讯正常，自 14:03:22 起"));
    EXPECT_EQ(gbkToUtf8(trayTooltip(TrayState::broadbandDown, at(1))),
              utf8(u8"宽带未连接或正在拨号，自 14:03:23 起"));
    EXPECT_EQ(gbkToUtf8(trayTooltip(TrayState::unreachable, at(2))),
              utf8(u8"无法连接路由器，自 14:03:24 起"));
    EXPECT_EQ(gbkToUtf8(trayTooltip(TrayState::loginRefused, at(3))),
              utf8(u8"路由器拒绝了登录，自 14:03:25 起"));
    EXPECT_EQ(gbkToUtf8(trayTooltip(TrayState::unknown, std::nullopt)),
              utf8(u8"正在读取路由器状态 ..."));
}

// --- The event log ---

const std::string kBom = "\xEF\xBB\xBF";
// The header's line ends with CRLF, as every record appended after it does.
const std::string kHeader = utf8(u8"时间,事件,WAN IP,中断时长\r\n");

WatchdogEvent withIp(WatchdogEvent event, std::string ip) {
    event.wanIp = std::move(ip);
    return event;
}

struct LineCase {
    std::string name;
    WatchdogEvent event;
    std::u8string_view line;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class EventLogLineTest : public ::testing::TestWithParam<LineCase> {};

// eventLogLine gives one record without a line end; appendToEventLog adds the CRLF.
TEST_P(EventLogLineTest, IsOneCsvRecord) {
    EXPECT_EQ(eventLogLine(GetParam().event), utf8(GetParam().line));
}

// The log writes the event time with its date. A field holding a comma or a quote is quoted, with
// the quote doubled. A leading = gets an apostrophe, so a spreadsheet keeps it as text. A GBK
// address is written as UTF-8. An absent outage leaves a trailing empty field.
const LineCase kLines[] = {
    {"LinkDownWithItsWords", withIp(linkDownFor(LinkState::dialling), "10.1.2.3"),
     u8"2026-12-12 14:03:28,宽带断线：无线路由拨号中...,10.1.2.3,"},
    {"OutageAsHoursMinutesSeconds",
     withIp(withOutage(eventOf(Kind::reachableAgain, 3723), 0, 3723), "10.1.2.3"),
     u8"2026-12-12 15:05:25,路由器已恢复连接,10.1.2.3,1:02:03"},
    {"CommaAndQuoteAreQuoted", withIp(eventOf(Kind::routerRestarted, 0), "1,2\"3"),
     u8"2026-12-12 14:03:22,路由器已重启,\"1,2\"\"3\","},
    {"FormulaStaysText", withIp(eventOf(Kind::loginRefused, 0), "=HYPERLINK(1)"),
     u8"2026-12-12 14:03:22,登录失败,'=HYPERLINK(1),"},
    {"GbkAddressBecomesUtf8", withIp(eventOf(Kind::loginRefused, 0), "\xB5\xD8\xD6\xB7"),
     u8"2026-12-12 14:03:22,登录失败,地址,"},
};
INSTANTIATE_TEST_SUITE_P(Lines, EventLogLineTest, ::testing::ValuesIn(kLines), testing::CaseName{});

TEST(EventLogTest, NewFileGetsMarkAndHeaderOnceThenLinesAreAppended) {
    testing::TempFolder folder;
    const fs::path file = folder.path() / fs::path(kEventLogFileName);
    const std::vector<WatchdogEvent> first = {eventOf(Kind::unreachable, 0),
                                              eventOf(Kind::routerRestarted, 1)};
    // A file that does not exist yet gets the mark and the header before its first record. Success
    // reports an empty reason.
    EventLogResult result = appendToEventLog(file, first);
    EXPECT_TRUE(result.appended);
    EXPECT_EQ(result.reason, "");
    const std::string afterFirst =
        kBom + kHeader + eventLogLine(first[0]) + "\r\n" + eventLogLine(first[1]) + "\r\n";
    EXPECT_EQ(readBytes(file), afterFirst);

    const std::vector<WatchdogEvent> second = {eventOf(Kind::loginRefused, 2)};
    // A second append to the existing file adds only the new record, with no second mark or
    // header.
    EXPECT_TRUE(appendToEventLog(file, second).appended);
    EXPECT_EQ(readBytes(file), afterFirst + eventLogLine(second[0]) + "\r\n");
}

TEST(EventLogTest, EmptyFileStartsAfreshAndACutLineIsEnded) {
    testing::TempFolder folder;
    const std::vector<WatchdogEvent> events = {eventOf(Kind::loginRefused, 0)};
    const std::string line = eventLogLine(events[0]) + "\r\n";

    writeBytes(folder.path() / "empty.csv", "");
    // An empty file is treated like a new one and gets the mark and header.
    EXPECT_TRUE(appendToEventLog(folder.path() / "empty.csv", events).appended);
    EXPECT_EQ(readBytes(folder.path() / "empty.csv"), kBom + kHeader + line);

    writeBytes(folder.path() / "cut.csv", kBom + "x,y");
    // A file whose last line lacks an ending first gets a CRLF, so the new record starts on its
    // own line. Its content is kept as it is, with no header added.
    EXPECT_TRUE(appendToEventLog(folder.path() / "cut.csv", events).appended);
    EXPECT_EQ(readBytes(folder.path() / "cut.csv"), kBom + "x,y\r\n" + line);
}

TEST(EventLogTest, FolderInThePlaceOfTheFileIsReportedAndLeftAlone) {
    testing::TempFolder folder;
    const std::vector<WatchdogEvent> events = {eventOf(Kind::loginRefused, 0)};

    // A folder where the file should be cannot be read as one.
    fs::create_directory(folder.path() / "dir.csv");
    // The append fails with a reason and does not remove or replace the folder.
    const EventLogResult onFolder = appendToEventLog(folder.path() / "dir.csv", events);
    EXPECT_FALSE(onFolder.appended);
    EXPECT_FALSE(onFolder.reason.empty());
    EXPECT_TRUE(fs::is_directory(folder.path() / "dir.csv"));
}

TEST(EventLogTest, FileThatPermissionsKeepFromBeingReadIsNeverOverwritten) {
    testing::TempFolder folder;
    const std::vector<WatchdogEvent> events = {eventOf(Kind::loginRefused, 0)};
    // Permissions may stop the read where the folder would still let the file be replaced.
    const fs::path file = folder.path() / "locked.csv";
    writeBytes(file, "old log\r\n");
    // Only write permission is left. readBytes gives "<unreadable>" when the read fails, and this
    // is how the test knows the permissions took effect.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::replace);
    if (readBytes(file) != "<unreadable>") {
        GTEST_SKIP() << "permissions do not stop this user from reading";
    }
    const EventLogResult locked = appendToEventLog(file, events);
    // Read permission is given back before the checks, so the final readBytes can see the file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    EXPECT_FALSE(locked.appended);
    EXPECT_FALSE(locked.reason.empty());
    // A file that could not be read is not rewritten, not even with a fresh header.
    EXPECT_EQ(readBytes(file), "old log\r\n");
}

TEST(EventLogTest, LivesBesideTheSettingsFile) {
    testing::RecordingHost host;
    // ProgramContext needs a host and a transport; only settingsFile matters to where the log
    // goes.
    ProgramContext context{host, std::make_shared<testing::ScriptedTransport>()};
    context.settingsFile = fs::path("some") / "folder" / "settings.ini";
    // The log takes the settings file's folder and a fixed file name.
    EXPECT_EQ(eventLogFileOf(context), fs::path("some") / "folder" / "routerdesk-events.csv");
}

}  // namespace
}  // namespace routerdesk
