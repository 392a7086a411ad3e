// The page layout of the router's firmware: script arrays in blocks of their own before <HTML>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace routerdesk::sim {

// One value of a script array: a bare number or a text in double quotes (never escaped).
struct ScriptValue {
    std::string text;
    bool quoted = false;

    static ScriptValue number(long long value) { return {std::to_string(value), false}; }
    static ScriptValue quote(std::string_view text) { return {std::string(text), true}; }
};

// Short spellings for array values, which the page builders list by the dozen.
namespace script_values {
using Values = std::vector<ScriptValue>;
inline ScriptValue n(long long value) {
    return ScriptValue::number(value);
}
inline ScriptValue q(std::string_view text) {
    return ScriptValue::quote(text);
}
}  // namespace script_values

enum class ArrayLayout {
    linePerValue,  // what the firmware writes: "var NAME = new Array(" LF, "value," LF each
    oneLine,       // some firmware: all values on the line of the opening parenthesis
    // The English firmware's other two writers: records of `perRow` values, each a line of its
    // own with ", " after every value; and all values on one line, "," between them, no blanks.
    rows,
    compact,
};

// A whole <SCRIPT> block holding one array, closed by the firmware's "0,0 );".
// `perRow` counts only for ArrayLayout::rows; 0 puts every value into one record.
std::string renderScriptArray(std::string_view name, const std::vector<ScriptValue>& values,
                              ArrayLayout layout = ArrayLayout::linePerValue,
                              std::size_t perRow = 0);

// A GBK page: the array blocks, then the HTML template (CR LF line ends) with `bodyText`.
std::string renderFirmwarePage(const std::vector<std::string>& arrayBlocks,
                               std::string_view bodyText = {});

// The English firmware's page: a CR LF, the array blocks (LF), then its iso-8859-1 template with
// CR LF line ends; the texts inside the arrays stay the bytes they are.
std::string renderEnglishFirmwarePage(const std::vector<std::string>& arrayBlocks,
                                      std::string_view title, std::string_view bodyText = {});

}  // namespace routerdesk::sim
