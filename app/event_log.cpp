// The watchdog's event log: CSV lines in UTF-8, written whole through the platform's files.
#include "app/event_log.h"

#include <cstdio>
#include <ctime>

#include "app/watchdog_texts.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "status/status_texts.h"

namespace routerdesk {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

std::string localDateTime(TimePoint when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Only the UI thread writes the log, so localtime's shared buffer is safe here.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local->tm_year + 1900,
                  local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    return text;
}

std::string csvField(std::string_view text) {
    std::string field(text);
    // A text from the router's page that a spreadsheet would run as a formula stays text.
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
        field.insert(0, 1, '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string eventName(const WatchdogEvent& event) {
    std::string name = noticeOf(event).title;
    if (event.kind == WatchdogEvent::Kind::linkDown) {
        // Which way the link is down tells a line fault from a provider's.
        name += texts::kLogDetailOpen;
        name += linkWords(event.link);
    }
    return name;
}

}  // namespace

std::filesystem::path eventLogFileOf(const ProgramContext& context) {
    return settingsFileOf(context).parent_path() / std::filesystem::path(kEventLogFileName);
}

std::string eventLogLine(const WatchdogEvent& event) {
    std::string line = csvField(localDateTime(event.at));
    line += ',';
    line += csvField(gbkToUtf8(eventName(event)));
    line += ',';
    line += csvField(gbkToUtf8(event.wanIp));
    line += ',';
    if (event.outage) {
        line += csvField(durationText(*event.outage));
    }
    return line;
}

EventLogResult appendToEventLog(const std::filesystem::path& file,
                                std::span<const WatchdogEvent> events) {
    if (events.empty()) {
        return {true, {}};
    }
    FileReadResult old = readWholeFile(file);
    if (old.status == FileStatus::failed) {
        return {.appended = false, .reason = std::move(old.reason)};
    }
    std::string bytes = std::move(old.bytes);
    if (old.status == FileStatus::missing || bytes.empty()) {
        bytes = kByteOrderMark;
        for (const std::string_view heading :
             {texts::kLogTime, texts::kLogEvent, texts::kLogWanIp, texts::kLogOutage}) {
            bytes += gbkToUtf8(heading);
            bytes += ',';
        }
        bytes.back() = '\r';
        bytes += '\n';
    } else if (bytes.back() != '\n') {
        // A line cut short by whoever wrote it last must not swallow the first new one.
        bytes += kLineEnd;
    }
    for (const WatchdogEvent& event : events) {
        bytes += eventLogLine(event);
        bytes += kLineEnd;
    }
    FileWriteResult written = replaceFileAtomically(file, bytes);
    return {.appended = written.written, .reason = std::move(written.reason)};
}

}  // namespace routerdesk
