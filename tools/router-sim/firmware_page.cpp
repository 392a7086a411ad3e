// Renders pages byte for byte in the layout of the router's firmware.
#include "tools/router-sim/firmware_page.h"

namespace routerdesk::sim {

namespace {

// Quoted text goes between double quotes exactly as given, with no escaping, so callers must keep
// double quotes out of it.
void appendValue(std::string& out, const ScriptValue& value) {
    if (value.quoted) {
        out += '"';
        out += value.text;
        out += '"';
    } else {
        out += value.text;
    }
}

}  // namespace

std::string renderScriptArray(std::string_view name, const std::vector<ScriptValue>& values,
                              ArrayLayout layout, std::size_t perRow) {
    // With the values 1 and "a", linePerValue writes new Array( LF 1, LF "a", LF 0,0 ); while
    // oneLine writes new Array(1, "a", 0,0 ); and compact writes new Array( LF 1,"a",0,0 );
    std::string out = "<SCRIPT language=\"javascript\" type=\"text/javascript\">\nvar ";
    out += name;
    out += " = new Array(";
    out += layout == ArrayLayout::oneLine ? "" : "\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        appendValue(out, values[i]);
        switch (layout) {
            case ArrayLayout::linePerValue:
                out += ",\n";
                break;
            case ArrayLayout::oneLine:
                out += ", ";
                break;
            case ArrayLayout::rows:
                out += ", ";
                // A row ends after the last value and, when perRow is set, after every perRow-th
                // one: four values with perRow 2 give "1, 2, " and "3, 4, " on lines of their own.
                if (i + 1 == values.size() || (perRow != 0 && (i + 1) % perRow == 0)) {
                    out += '\n';
                }
                break;
            case ArrayLayout::compact:
                out += ',';
                break;
        }
    }
    // The closing "0,0" follows the last separator, so an array with no values still renders its
    // opening followed by "0,0 );".
    out += "0,0 );\n</SCRIPT>\n";
    return out;
}

std::string renderFirmwarePage(const std::vector<std::string>& arrayBlocks,
                               std::string_view bodyText) {
    std::string out;
    for (const std::string& block : arrayBlocks) {
        out += block;
    }
    out +=
        "<HTML>\r\n<HEAD>\r\n<META http-equiv=Content-Type content=\"text/html; "
        "charset=gb2312\">\r\n</HEAD>\r\n<BODY>\r\n";
    out += bodyText;
    out += "\r\n</BODY>\r\n</HTML>\r\n";
    return out;
}

std::string renderEnglishFirmwarePage(const std::vector<std::string>& arrayBlocks,
                                      std::string_view title, std::string_view bodyText) {
    // Unlike the GBK page, this one opens with a bare CR LF and puts the charset META ahead of
    // <HTML>.
    std::string out = "\r\n";
    for (const std::string& block : arrayBlocks) {
        out += block;
    }
    out +=
        "<META http-equiv=Content-Type content=\"text/html; "
        "charset=iso-8859-1\">\n<HTML>\n<HEAD><TITLE>";
    out += title;
    out += "</TITLE>\r\n<META http-equiv=Pragma content=no-cache>\r\n</HEAD>\r\n<BODY>\r\n";
    out += bodyText;
    out += "\r\n</BODY>\r\n</HTML>\r\n";
    return out;
}

}  // namespace routerdesk::sim
