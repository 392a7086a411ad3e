// The device list on the command line, built from the same row texts as the device window.
#include "cli/clients_output.h"

#include <algorithm>

#include "app/device_rows.h"
#include "cli/json_text.h"
#include "cli/status_output.h"
#include "platform/utf8.h"

namespace routerdesk::cli {
namespace {

// Decodes one UTF-8 sequence whose length utf8SequenceLength has already measured. The lead byte
// keeps 7, 5, 4 or 3 payload bits, depending on the length, and each continuation byte adds 6
// more. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Any length other than 1 to 3 is read
// as four bytes.
char32_t codePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    switch (sequence.size()) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
                   (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// These are the code-point ranges counted as two columns. Everything outside them counts as one,
// including combining marks.
bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string isoTime(SeenAt when) {
    return isoLocalTime(when);
}

// Writes "null" for an absent count, so the key is still present in each device object.
template <typename Number>
std::string numberValue(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : "null";
}

}  // namespace

// Walks the text one sequence at a time. For example, "ab" followed by the three-byte U+AC00 gives
// 1 + 1 + 2 = 4 columns.
std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    while (!utf8.empty()) {
        std::size_t length = utf8SequenceLength(utf8);
        if (length == 0) {
            length = 1;  // a stray byte; the terminal shows a replacement, one column wide
            width += 1;
        } else {
            width += wide(codePoint(utf8.substr(0, length))) ? 2 : 1;
        }
        utf8.remove_prefix(length);
    }
    return width;
}

// The header row comes from the deviceColumns titles and each body row from deviceRowTexts. Every
// cell goes through outputText first, so widths are measured on the UTF-8 that is printed.
std::string clientsText(const std::vector<Device>& devices) {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header;
    for (const DeviceColumnInfo& column : deviceColumns()) {
        header.push_back(outputText(column.title));
    }
    table.push_back(std::move(header));
    for (const Device& device : devices) {
        std::vector<std::string> row;
        for (const std::string& text : deviceRowTexts(device)) {
            row.push_back(outputText(text));
        }
        table.push_back(std::move(row));
    }
    const auto columns = deviceColumns();
    std::vector<std::size_t> widths(columns.size(), 0);
    for (const auto& row : table) {
        // The loop is bounded by both the row's size and the column count, so cells beyond the
        // columns are neither measured nor printed.
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], displayWidth(row[i]));
        }
    }
    std::string text;
    for (const auto& row : table) {
        std::string line;
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            // This never underflows: widths[i] is a maximum taken over every row, this one and the
            // header included.
            const std::size_t pad = widths[i] - displayWidth(row[i]);
            if (i > 0) {
                line += "  ";
            }
            // Numeric columns are padded on the left so their digits line up on the right; all
            // other columns are padded on the right.
            if (columns[i].numeric) {
                line.append(pad, ' ');
                line += row[i];
            } else {
                line += row[i];
                line.append(pad, ' ');
            }
        }
        // Drops the padding after the last left-aligned cell, so each line ends at its text.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        text += line;
        text += '\n';
    }
    return text;
}

// Builds schema version 1, with one device object per line. A comma is written before every object
// except the first.
std::string clientsJson(const std::vector<Device>& devices) {
    std::string j = "{\n  \"schemaVersion\": 1,\n  \"devices\": [";
    bool first = true;
    for (const Device& d : devices) {
        j += first ? "\n" : ",\n";
        first = false;
        j += "    {\"mac\": " + jsonString(d.mac) +
             ", \"name\": " + jsonString(outputText(d.name)) +
             ", \"hostName\": " + jsonString(outputText(d.hostName)) +
             ", \"ip\": " + jsonString(outputText(d.ip)) +
             ", \"maker\": " + jsonString(outputText(d.maker)) +
             ", \"wireless\": " + (d.wireless ? "true" : "false") +
             ", \"online\": " + (d.online ? "true" : "false") +
             ", \"packetsReceived\": " + numberValue(d.packetsReceived) +
             ", \"packetsSent\": " + numberValue(d.packetsSent) +
             ", \"firstSeen\": " + jsonString(isoTime(d.firstSeen)) +
             ", \"lastSeen\": " + jsonString(isoTime(d.lastSeen)) + "}";
    }
    // With no devices the array closes right after "[", giving "devices": []. Otherwise "]" goes
    // on its own line after the last object.
    j += first ? "]\n}\n" : "\n  ]\n}\n";
    return j;
}

}  // namespace routerdesk::cli
