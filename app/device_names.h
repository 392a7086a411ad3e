// The names the user gave the devices, and when each was first and last seen: a small CSV file
// beside the settings file, UTF-8 with a byte order mark, replaced whole on every save.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/program_context.h"

namespace routerdesk {

inline constexpr std::u8string_view kDeviceNamesFileName = u8"routerdesk-devices.csv";

// In the settings file's folder, so that both travel together.
std::filesystem::path deviceNamesFileOf(const ProgramContext& context);

using SeenAt = std::chrono::system_clock::time_point;

struct KnownDevice {
    std::string name;  // given by the user, GBK; empty when none was given
    SeenAt firstSeen;
    SeenAt lastSeen;
};

// Keyed by the MAC as normaliseMac spells it.
using DeviceBook = std::map<std::string, KnownDevice, std::less<>>;

struct DeviceNames {
    enum class State {
        missing,     // no file yet: the program's first run, whose devices are the baseline
        read,        // read whole
        damaged,     // some line could not be read: the rows before it are in `devices`
        unreadable,  // there, but the system would not let it be read
    };
    State state = State::missing;
    DeviceBook devices;
    // Whether a save may replace the file: not while it is unreadable, nor while it is damaged
    // and no copy of it could be kept.
    bool writable = true;
    // For the user, GBK: what went wrong and where the damaged file's copy is; empty when read.
    std::string problem;
    std::filesystem::path keptAside;  // the damaged file's copy, when one was made
};

// The rows of a names file's bytes: every device a row gives, and the line of the first row that
// gives none (or repeats a MAC).
struct DeviceNamesRows {
    DeviceBook devices;
    std::optional<std::size_t> firstBadLine;
};
DeviceNamesRows readDeviceNamesRows(std::string_view bytes);

// Reads the file. A damaged file is first copied, byte for byte, to a new file beside it
// ("routerdesk-devices.damaged-20261212T140322Z.csv"), so that a later save loses nothing.
DeviceNames loadDeviceNames(const std::filesystem::path& file, SeenAt now);

struct DeviceNamesSaved {
    bool saved = false;
    std::string reason;  // GBK, when not saved
};

// Replaces the file with `devices` in one step; refused while `names.writable` is false.
[[nodiscard]] DeviceNamesSaved saveDeviceNames(const std::filesystem::path& file,
                                               const DeviceNames& names, const DeviceBook& devices);

// The file's bytes for `devices`: the byte order mark, the header line, a line per device.
std::string deviceNamesContent(const DeviceBook& devices);

}  // namespace routerdesk
