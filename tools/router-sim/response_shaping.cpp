// The ways a body can leave the router other than as plain GBK: UTF-8, padded huge, compressed.
#include "tools/router-sim/response_shaping.h"

#include "platform/gbk.h"
#include "tools/router-sim/compress.h"

namespace routerdesk::sim {
namespace {

// Each search resumes just past the inserted text, so a replacement that itself contains the
// searched text is never rescanned and the loop cannot feed on its own output.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// A comment after the page, so that the page itself reads as before.
void padTo(std::string& body, std::size_t size) {
    constexpr std::string_view kOpen = "\r\n<!--\r\n";
    constexpr std::string_view kClose = "-->\r\n";
    constexpr std::string_view kLine =
        "padding padding padding padding padding padding padding padding\r\n";
    // Padding only ever grows the body. If the body plus both markers already reaches the target,
    // it is left as it is: with size 100 and a 90-byte body, 90 + 8 + 5 = 103 stops here.
    if (body.size() + kOpen.size() + kClose.size() >= size) {
        return;
    }
    body.reserve(size);
    body += kOpen;
    const std::size_t end = size - kClose.size();
    // Whole lines go in first, then a cut line, so the body stops exactly at end. For size 200 and
    // a 50-byte body, the opening makes 58 and end is 195. Two 65-byte lines reach 188, 7 bytes of
    // a third make 195, and the closing brings it to 200.
    while (body.size() + kLine.size() <= end) {
        body += kLine;
    }
    body += kLine.substr(0, end - body.size());
    body += kClose;
}

// Values of 0 before the end of every array, after the firmware's own closing values.
void addPieces(std::string& body, std::size_t extra) {
    constexpr std::string_view kStart = "new Array(";
    constexpr std::string_view kEnd = ");";
    std::string pieces;
    pieces.reserve(2 * extra);
    for (std::size_t i = 0; i < extra; ++i) {
        pieces += ",0";
    }
    // Each array gets its zeros just before its own closing ");" and the search resumes after that
    // closing. With extra 2, "new Array(1,2);" becomes "new Array(1,2,0,0);". An opening with no
    // closing after it ends the work.
    for (std::size_t at = body.find(kStart); at != std::string::npos; at = body.find(kStart, at)) {
        const std::size_t end = body.find(kEnd, at + kStart.size());
        if (end == std::string::npos) {
            return;
        }
        body.insert(end, pieces);
        at = end + pieces.size() + kEnd.size();
    }
}

}  // namespace

std::string compressBody(std::string_view body, BodyEncoding encoding) {
    switch (encoding) {
        case BodyEncoding::none:
            break;
        case BodyEncoding::gzip:
            return compress(body, ZlibWrapper::gzip);
        case BodyEncoding::deflate:
            return compress(body, ZlibWrapper::zlib);
    }
    return std::string(body);
}

void shapeResponse(SiteResponse& response, const BodyShape& shape) {
    if (shape.utf8) {
        response.body = gbkToUtf8(response.body);
        replaceAll(response.body, "charset=gb2312", "charset=utf-8");
        response.contentType += "; charset=utf-8";
    }
    if (shape.extraPieces > 0) {
        addPieces(response.body, shape.extraPieces);
    }
    if (shape.hugeBytes > 0) {
        padTo(response.body, shape.hugeBytes);
    }
    // Compression runs last, so the size target and the added zeros count uncompressed bytes in
    // the final charset.
    if (shape.encoding != BodyEncoding::none) {
        response.body = compressBody(response.body, shape.encoding);
        response.headers.emplace_back("Content-Encoding",
                                      shape.encoding == BodyEncoding::gzip ? "gzip" : "deflate");
    }
}

}  // namespace routerdesk::sim
