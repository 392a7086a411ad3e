// Fuzzes the decoding of a router's response body: decompression, the UTF-8 to GBK conversion
// chosen by the Content-Type, and the cut at the zero byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/http_transport.h"
#include "core/response_decoding.h"
#include "fuzz/fuzz_inputs.h"
#include "tools/router-sim/compress.h"

namespace {

using namespace routerdesk;
using namespace routerdesk::fuzz;
using routerdesk::sim::compress;
using routerdesk::sim::ZlibWrapper;

// Ending with abort makes libFuzzer report the current input as a crash, so the message on stderr
// names which check failed.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "response_decoding_fuzzer: %s\n", what);
    std::abort();
}

// When the text holds no zero byte, find gives npos and substr(0, npos) keeps the whole text; for
// example "ab\0cd" gives "ab".
std::string untilZero(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

// Builds a response as if a status line had come back with 200, so the decoder gets the body, not
// a transport failure; `utf8` only picks between the two Content-Type constants.
HttpResponse response(std::string body, std::string_view encoding, bool utf8) {
    HttpResponse r;
    r.received = true;
    r.status = 200;
    r.body = std::move(body);
    r.contentEncoding = encoding;
    r.contentType = utf8 ? kUtf8ContentType : kGbkContentType;
    return r;
}

// Compressed by us, any body must come back as it was, up to its first zero byte.
void checkRoundTrips(std::string_view plain) {
    const std::string expected = untilZero(plain);
    // For a body of 5 bytes, half is 2, so the first gzip member holds bytes 0 to 1 and the second
    // bytes 2 to 4; the check then requires the decoder to join concatenated members.
    const std::size_t half = plain.size() / 2;
    const std::string twoMembers = compress(plain.substr(0, half), ZlibWrapper::gzip) +
                                   compress(plain.substr(half), ZlibWrapper::gzip);
    // Both zlib-wrapped and raw streams are labelled "deflate", so the decoder must accept either
    // form under that name.
    const struct {
        std::string body;
        std::string_view encoding;
    } cases[] = {
        {compress(plain, ZlibWrapper::gzip), "gzip"},
        {twoMembers, "gzip"},
        {compress(plain, ZlibWrapper::zlib), "deflate"},
        {compress(plain, ZlibWrapper::raw), "deflate"},
    };
    for (const auto& c : cases) {
        // Labelled GBK, so no charset conversion can change the bytes and the result must equal
        // the plain text up to its first zero byte.
        if (decodeResponseBody(response(c.body, c.encoding, false)) != expected) {
            fail("a compressed body did not decode to what was compressed");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no flags byte to read.
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the encoding label, the charset and, through bit 0x08, the round-trip
    // checks; the remaining bytes are the body.
    const std::uint8_t flags = data[0];
    const std::string_view encoding = kContentEncodings[flags & kEncodingMask];
    const bool utf8 = (flags & kUtf8Flag) != 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string decoded = decodeResponseBody(response(std::string(body), encoding, utf8));
    // These two checks hold for every input, whatever its flags.
    if (decoded.find('\0') != std::string::npos) {
        fail("a decoded body holds a zero byte");
    }
    if (decoded.size() > kMaxBodyBytes) {
        fail("a decoded body is beyond the size limit");
    }
    const bool compressed = encoding == "gzip" || encoding == "deflate";
    // Neither gzip nor deflate and not UTF-8, the body must pass through unchanged up to its first
    // zero byte.
    if (!compressed && !utf8 && decoded != untilZero(body)) {
        fail("a plain GBK body did not come back as it was");
    }
    if (encoding == "gzip" && !utf8 && body.substr(0, 2) != "\x1F\x8B" &&
        decoded != untilZero(body)) {
        fail("a body labelled gzip without the gzip signature did not come back as it was");
    }
    // & binds tighter than &&, so this reads as !utf8 && (flags & 0x08); round trips run only for
    // GBK bodies, because checkRoundTrips labels its responses GBK.
    if (!utf8 && flags & 0x08) {
        checkRoundTrips(body);
    }
    return 0;
}
