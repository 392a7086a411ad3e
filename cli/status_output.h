// What `status` and `watch` print: the window's fields as text, the reading as JSON (the schema
// is cli/status.schema.json) and in Prometheus' text exposition format 0.0.4. All UTF-8.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "core/router_status.h"

namespace routerdesk::cli {

using FieldTexts = std::array<std::string, kFieldCount>;

// One line per display field, in the window's order, each named by its group and its row
// caption as the window shows them ("WAN口状态 IP地址：10.0.0.2").
std::string statusText(const FieldTexts& fields);

// The WAN link's time online from the router's text ("3 day(s) 04:05:06"); none when the text is
// not in that form.
std::optional<std::int64_t> onlineSeconds(std::string_view text);

// `router` is the address asked, "HOST:PORT".
std::string statusJson(const StatusReading& reading, std::string_view router);

// `reachable` false: only routerdesk_up 0, so that a scrape still has a sample to alert on.
std::string statusPrometheus(const StatusReading* reading);

// What `watch` compares from pass to pass: caption and text (UTF-8) of every field that tells a
// state, and how the router answered. Uptimes, which change on every pass, are left out.
using WatchState = std::vector<std::pair<std::string, std::string>>;
WatchState watchState(const FieldTexts& fields, std::string_view passLine);

// The line for a change: the local time in ISO 8601 with its offset, then every item that is
// new or differs from `before` (all of them the first time), leaving out empty ones.
std::string watchLine(std::chrono::system_clock::time_point when, const WatchState& before,
                      const WatchState& now);

// ISO 8601 local time with the offset from UTC: 2026-12-13T09:41:07+08:00.
std::string isoLocalTime(std::chrono::system_clock::time_point when);

// GBK to UTF-8 for a line of output: line feeds the router puts inside a value, and blanks
// around it, are dropped.
std::string outputText(std::string_view gbk);

}  // namespace routerdesk::cli
