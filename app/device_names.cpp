// The device names file: a CSV that a spreadsheet opens as UTF-8, read strictly so that a file
// somebody broke is noticed, kept aside and never written over.
#include "app/device_names.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/device_texts.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "status/device_reading.h"

namespace routerdesk {
namespace {

// Written first on every save and dropped, when present, before parsing, so a file saved without
// it reads too.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// A row must have exactly this many fields: MAC, name, first seen, last seen.
constexpr std::size_t kFieldsPerLine = 4;

struct Record {
    std::vector<std::string> fields;
    std::size_t line = 0;  // where it starts, counting from 1
    // Cleared when the row breaks quoting or has a lone CR; deviceOf then rejects the row whatever
    // its fields hold.
    bool wellFormed = true;
};

// RFC 4180 records: fields quoted where they hold a comma, a quote or a line end, a quote inside
// doubled; lines ended by CR LF or LF.
std::vector<Record> csvRecords(std::string_view text) {
    std::vector<Record> records;
    std::size_t line = 1;
    std::size_t at = 0;
    // A final line end adds no empty record: the loop stops when the last LF was the last byte.
    while (at < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool quoted = false;
        bool fieldStarted = false;
        bool ended = false;
        while (at < text.size() && !ended) {
            const char c = text[at++];
            if (quoted) {
                if (c == '"') {
                    // Inside quotes a doubled quote is one literal quote: "b""c" gives b"c.
                    if (at < text.size() && text[at] == '"') {
                        field += '"';
                        ++at;
                    } else {
                        quoted = false;
                    }
                } else {
                    // A line end inside quotes belongs to the field, but still counts toward the
                    // line numbers of later records.
                    line += c == '\n' ? 1 : 0;
                    field += c;
                }
                continue;
            }
            switch (c) {
                case '"':
                    // A quote may only open a field.
                    if (fieldStarted) {
                        record.wellFormed = false;
                    }
                    quoted = true;
                    fieldStarted = true;
                    break;
                case ',':
                    record.fields.push_back(std::move(field));
                    field.clear();
                    fieldStarted = false;
                    break;
                case '\r':
                    if (at < text.size() && text[at] == '\n') {
                        // CR followed by LF is skipped here; the LF then ends the record, so CR LF
                        // and LF end lines alike.
                        break;
                    }
                    record.wellFormed = false;
                    break;
                case '\n':
                    ++line;
                    ended = true;
                    break;
                default:
                    field += c;
                    fieldStarted = true;
                    break;
            }
        }
        if (quoted) {
            record.wellFormed = false;  // the file ends inside a quoted field
        }
        // The last field is pushed even when empty, so a line with no comma gives one field and a
        // blank line gives one empty field.
        record.fields.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::string csvField(std::string_view text) {
    // Fields without a comma, quote, CR or LF go out bare; any other is quoted with inner quotes
    // doubled, so a,"b becomes "a,""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// "2026-12-12T14:03:22Z": UTC, so that a change of time zone or summer time moves nothing.
std::string utcText(SeenAt when) {
    using namespace std::chrono;
    // Sub-second parts are dropped, so a saved time read back is floored to the second.
    const sys_seconds seconds = floor<std::chrono::seconds>(when);
    const sys_days day = floor<days>(seconds);
    const year_month_day date(day);
    const hh_mm_ss time(seconds - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    const char* first = text.data() + at;
    const auto [stop, error] = std::from_chars(first, first + count, value);
    // from_chars would accept a leading minus for an int; the sign checks keep only plain digits,
    // and the whole span must be used.
    if (error != std::errc{} || stop != first + count || *first == '-' || *first == '+') {
        return std::nullopt;
    }
    return value;
}

std::optional<SeenAt> parseUtcText(std::string_view text) {
    using namespace std::chrono;
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    if (text.size() != kShape.size()) {
        return std::nullopt;
    }
    // Every '0' position of kShape must hold a digit and every other position the exact same
    // character, so a blank in place of the T fails at index 10.
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if ((kShape[i] == '0') != (text[i] >= '0' && text[i] <= '9') ||
            (kShape[i] != '0' && kShape[i] != text[i])) {
            return std::nullopt;
        }
    }
    const int y = *digitsAt(text, 0, 4);
    const int mo = *digitsAt(text, 5, 2);
    const int d = *digitsAt(text, 8, 2);
    const int h = *digitsAt(text, 11, 2);
    const int mi = *digitsAt(text, 14, 2);
    const int s = *digitsAt(text, 17, 2);
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    // The system clock counts nanoseconds on some systems: past 2262 it would overflow.
    if (!date.ok() || y < 1970 || y > 2200 || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    return SeenAt(sys_days(date) + hours(h) + minutes(mi) + seconds(s));
}

bool isHeader(const Record& record) {
    // Only the first record is ever tested against this; a header line anywhere else goes through
    // deviceOf like a row.
    return !record.fields.empty() && record.fields[0] == texts::kNamesMac;
}

// A row of the file as a device, or nothing when any of its fields is not what a save writes.
std::optional<std::pair<std::string, KnownDevice>> deviceOf(const Record& record) {
    // Four fields exactly: a name holding a comma arrives as one field only when it was quoted.
    if (!record.wellFormed || record.fields.size() != kFieldsPerLine) {
        return std::nullopt;
    }
    const std::optional<std::string> mac = normaliseMac(record.fields[0]);
    // The name is stored as GBK; a name with no exact GBK form makes the whole row bad rather than
    // being altered.
    std::optional<std::string> name = utf8ToGbkExact(record.fields[1]);
    const std::optional<SeenAt> first = parseUtcText(record.fields[2]);
    const std::optional<SeenAt> last = parseUtcText(record.fields[3]);
    if (!mac || !name || !first || !last) {
        return std::nullopt;
    }
    return std::pair{*mac, KnownDevice{std::move(*name), *first, *last}};
}

// Beside the file, named for when it was found damaged; never over an earlier copy.
std::filesystem::path asidePath(const std::filesystem::path& file, SeenAt now) {
    std::string stamp = utcText(now);
    // Removing - and : gives a stamp such as 20261212T140322Z, which suits a file name.
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    const std::filesystem::path folder = file.parent_path();
    // n 0 gives no suffix, n 1 appends -1, and so on; a name is taken once reading it reports the
    // file missing, and the loop ends at n 100 at the latest.
    for (int n = 0;; ++n) {
        std::u8string name = u8"routerdesk-devices.damaged-";
        name += std::u8string(stamp.begin(), stamp.end());
        if (n > 0) {
            const std::string count = std::to_string(n);
            name += u8'-';
            name += std::u8string(count.begin(), count.end());
        }
        name += u8".csv";
        const std::filesystem::path candidate = folder / std::filesystem::path(name);
        if (readWholeFile(candidate).status == FileStatus::missing || n == 100) {
            return candidate;
        }
    }
}

}  // namespace

DeviceNamesRows readDeviceNamesRows(std::string_view text) {
    DeviceNamesRows rows;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<Record> records = csvRecords(text);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        // An empty line, which csvRecords gives as one empty field, is skipped and never counted
        // as bad.
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (blank || (i == 0 && isHeader(record))) {
            continue;
        }
        std::optional<std::pair<std::string, KnownDevice>> device = deviceOf(record);
        if (!device || rows.devices.contains(device->first)) {
            // value_or keeps the earliest bad line; later rows are still read, and a repeated MAC
            // keeps its first row and marks the repeat bad.
            rows.firstBadLine = rows.firstBadLine.value_or(record.line);
            continue;
        }
        rows.devices.insert(std::move(*device));
    }
    return rows;
}

std::filesystem::path deviceNamesFileOf(const ProgramContext& context) {
    return settingsFileOf(context).parent_path() / std::filesystem::path(kDeviceNamesFileName);
}

DeviceNames loadDeviceNames(const std::filesystem::path& file, SeenAt now) {
    DeviceNames names;
    FileReadResult read = readWholeFile(file);
    // No file: state missing, writable and no devices, which the device list then treats as a
    // baseline.
    if (read.status == FileStatus::missing) {
        return names;
    }
    if (read.status == FileStatus::failed) {
        names.state = DeviceNames::State::unreadable;
        // Saving is refused from now on, so a file the system would not let be read is never
        // replaced.
        names.writable = false;
        names.problem = std::string(texts::kNamesUnreadable) + "\n" + read.reason;
        return names;
    }
    names.state = DeviceNames::State::read;
    DeviceNamesRows rows = readDeviceNamesRows(read.bytes);
    names.devices = std::move(rows.devices);
    const std::optional<std::size_t> firstBadLine = rows.firstBadLine;
    if (!firstBadLine) {
        return names;
    }
    names.state = DeviceNames::State::damaged;
    const std::filesystem::path aside = asidePath(file, now);
    // The original bytes, byte order mark and all, go to the new file unchanged, before any save
    // can replace the damaged one.
    const FileWriteResult copied = replaceFileAtomically(aside, read.bytes);
    if (!copied.written) {
        // Without a kept copy the damaged file is left as it is: every later save is refused with
        // this problem.
        names.writable = false;
        names.problem = std::string(texts::kNamesNotCopied) + "\n" + copied.reason;
        return names;
    }
    // writable stays true here, so the next save replaces the damaged file with the rows that were
    // read.
    names.keptAside = aside;
    names.problem = std::string(texts::kNamesDamaged) + std::string(texts::kLineOpen) +
                    std::to_string(*firstBadLine) + std::string(texts::kLineClose) +
                    std::string(texts::kKeptAsideAs) + pathToGbk(aside);
    return names;
}

std::string deviceNamesContent(const DeviceBook& devices) {
    std::string bytes(kByteOrderMark);
    for (const std::string_view heading :
         {texts::kNamesMac, texts::kNamesName, texts::kNamesFirstSeen, texts::kNamesLastSeen}) {
        bytes += gbkToUtf8(heading);
        bytes += ',';
    }
    bytes.pop_back();
    bytes += kLineEnd;
    for (const auto& [mac, device] : devices) {
        bytes += mac;
        bytes += ',';
        // Names are kept in GBK and written as UTF-8, quoted when they hold a comma, quote or line
        // end.
        bytes += csvField(gbkToUtf8(device.name));
        bytes += ',';
        // Times go out as UTC text in the same shape parseUtcText accepts back.
        bytes += utcText(device.firstSeen);
        bytes += ',';
        bytes += utcText(device.lastSeen);
        bytes += kLineEnd;
    }
    return bytes;
}

DeviceNamesSaved saveDeviceNames(const std::filesystem::path& file, const DeviceNames& names,
                                 const DeviceBook& devices) {
    if (!names.writable) {
        return {false, names.problem};
    }
    // The whole content is built in memory first, then replaceFileAtomically puts it in place of
    // the file in one step.
    FileWriteResult written = replaceFileAtomically(file, deviceNamesContent(devices));
    return {written.written, std::move(written.reason)};
}

}  // namespace routerdesk
