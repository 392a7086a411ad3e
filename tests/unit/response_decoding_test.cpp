/*
 * Checks how a router's reply body is decoded. gunzipMembers joins gzip members that follow one
 * another, stops before a member whose CRC fails, and keeps whatever a cut-off member already
 * inflated. inflateDeflate accepts zlib-wrapped or raw deflate and passes other bytes through
 * unchanged. decodeResponseBody picks the decoder only on an exact Content-Encoding match, caps
 * every body at kMaxBodyBytes, ends the text at the first zero byte, and turns a "charset=utf-8"
 * body into GBK.
 */
#include "core/response_decoding.h"

#include <gtest/gtest.h>

#include "tools/router-sim/compress.h"

namespace routerdesk {
namespace {

using sim::compress;
using sim::ZlibWrapper;

std::string gzip(std::string_view data) {
    return compress(data, ZlibWrapper::gzip);
}

// Builds a received 200 reply; an empty encoding or type means no decoding and no charset
// conversion.
HttpResponse response(std::string body, std::string encoding = {}, std::string type = {}) {
    HttpResponse r;
    r.received = true;
    r.status = 200;
    r.body = std::move(body);
    r.contentEncoding = std::move(encoding);
    r.contentType = std::move(type);
    return r;
}

TEST(GunzipTest, MembersInARowAreJoined) {
    EXPECT_EQ(gunzipMembers(gzip("one")), "one");
    EXPECT_EQ(gunzipMembers(gzip("one ") + gzip("two")), "one two");
}

TEST(GunzipTest, DataWithoutSignaturePassesUnchanged) {
    EXPECT_EQ(gunzipMembers("<html>"), "<html>");
    EXPECT_EQ(gunzipMembers(""), "");
}

TEST(GunzipTest, BadCrcEndsTheBodyBeforeThatMember) {
    std::string second = gzip("two");
    // The gzip trailer is the CRC-32 followed by the length, so size minus 8 is the first CRC
    // byte, and one flipped bit makes the check fail.
    second[second.size() - 8] ^= 0x01;  // the CRC-32 of the trailer
    EXPECT_EQ(gunzipMembers(gzip("one ") + second), "one ");
    // A lone bad member gives an empty body, not the raw packed bytes.
    EXPECT_EQ(gunzipMembers(second), "");
}

TEST(GunzipTest, TruncatedMemberKeepsWhatWasInflated) {
    const std::string text(100000, 'a');
    const std::string packed = gzip(text);
    // Cutting off the 8 trailer bytes leaves the deflate stream itself whole.
    const std::string out = gunzipMembers(packed.substr(0, packed.size() - 8));
    EXPECT_EQ(out, text);  // the data is all there, only the trailer is missing
}

TEST(InflateTest, ZlibWrappedRawAndNeither) {
    EXPECT_EQ(inflateDeflate(compress("zlib body", ZlibWrapper::zlib)), "zlib body");
    EXPECT_EQ(inflateDeflate(compress("raw body", ZlibWrapper::raw)), "raw body");
    EXPECT_EQ(inflateDeflate("\xFF\xFE not deflate"), "\xFF\xFE not deflate");
}

// 64 copies of 1 MiB of zero bytes, so 64 MiB would come from under 200 KiB of input.
TEST(DecodeTest, BombStopsAtTheCap) {
    const std::string bomb =
        sim::compressRepeated(std::string(1u << 20, '\0'), 64, ZlibWrapper::gzip);
    ASSERT_LT(bomb.size(), 200u * 1024);
    const std::string inflated = gunzipMembers(bomb);
    EXPECT_EQ(inflated.size(), kMaxBodyBytes);
    EXPECT_EQ(inflateDeflate(compress(std::string(64u << 20, 'x'), ZlibWrapper::zlib)).size(),
              kMaxBodyBytes);
    // The zero bytes then end the text, as for any body.
    EXPECT_EQ(decodeResponseBody(response(bomb, "gzip")), "");
}

TEST(DecodeTest, EncodingMustMatchExactly) {
    const std::string packed = gzip("page");
    EXPECT_EQ(decodeResponseBody(response(packed, "gzip")), "page");
    EXPECT_EQ(decodeResponseBody(response(compress("page", ZlibWrapper::zlib), "deflate")), "page");
    EXPECT_EQ(decodeResponseBody(response(packed, "GZIP")), packed.substr(0, packed.find('\0')));
    // Without the gzip signature the body passes through even though the header names gzip.
    EXPECT_EQ(decodeResponseBody(response("plain", "gzip")), "plain");
}

TEST(DecodeTest, Utf8CharsetIsConvertedToGbk) {
    const std::string utf8 = "\xE7\x99\xBB\xE5\xBD\x95";  // 登录
    EXPECT_EQ(decodeResponseBody(response(utf8, "", "text/html; charset=utf-8")),
              "\xB5\xC7\xC2\xBC");
    // The charset match is case-sensitive, so "UTF-8" leaves the bytes as they are.
    EXPECT_EQ(decodeResponseBody(response(utf8, "", "text/html; charset=UTF-8")), utf8);
    EXPECT_EQ(decodeResponseBody(response(utf8, "", "text/html; charset=gb2312")), utf8);
    // Bytes that are not UTF-8 cannot pass through as GBK: each becomes "?".
    EXPECT_EQ(decodeResponseBody(response("a\xFF"
                                          "b",
                                          "", "charset=utf-8")),
              "a?b");
    // Decompression runs before the charset conversion.
    EXPECT_EQ(decodeResponseBody(response(gzip(utf8), "gzip", "charset=utf-8")),
              "\xB5\xC7\xC2\xBC");
}

TEST(DecodeTest, ZeroByteEndsTheText) {
    EXPECT_EQ(decodeResponseBody(response(std::string("before\0after", 12))), "before");
}

TEST(DecodeTest, PlainBodyIsCappedToo) {
    EXPECT_EQ(decodeResponseBody(response(std::string(kMaxBodyBytes + 10, 'x'))).size(),
              kMaxBodyBytes);
}

}  // namespace
}  // namespace routerdesk
