// The watchdog's event log: one CSV line per event, in a file beside the settings file.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/watchdog.h"
#include "core/program_context.h"

namespace routerdesk {

inline constexpr std::u8string_view kEventLogFileName = u8"routerdesk-events.csv";

// In the settings file's folder, so that both travel together.
std::filesystem::path eventLogFileOf(const ProgramContext& context);

struct EventLogResult {
    bool appended = false;
    std::string reason;  // the system's words, GBK, when not appended
};

// Adds one line per event in a single replacement of the whole file. A new (or empty) file
// starts with a UTF-8 byte order mark and a header line, so that a spreadsheet on a Chinese
// Windows reads it as UTF-8. A file that exists but cannot be read is left as it is and the
// append is reported as failed.
[[nodiscard]] EventLogResult appendToEventLog(const std::filesystem::path& file,
                                              std::span<const WatchdogEvent> events);

// One event as a CSV record in UTF-8, without its line end: local time "2026-12-12 14:03:22",
// the event, the WAN IP, and how long the outage lasted ("h:mm:ss", empty when it was none).
std::string eventLogLine(const WatchdogEvent& event);

}  // namespace routerdesk
