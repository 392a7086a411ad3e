// zlib compression for everything that plays the router's part: the simulator's compressed
// answers, the tests' and the fuzzers' bodies, and a gzip bomb.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace routerdesk::sim {

// The three forms a router may send: a gzip member (RFC 1952), a zlib stream (RFC 1950, what
// HTTP calls "deflate") and raw deflate (RFC 1951, what some servers send under that name).
enum class ZlibWrapper { gzip, zlib, raw };

inline constexpr int kFastestCompression = 1;
inline constexpr int kBestCompression = 9;

// One whole stream of `data`.
std::string compress(std::string_view data, ZlibWrapper wrapper, int level = kFastestCompression);

// One stream of `count` copies of `block`, made without holding them all: a small body that
// inflates to count × block.size() bytes.
std::string compressRepeated(std::string_view block, std::size_t count, ZlibWrapper wrapper,
                             int level = kBestCompression);

}  // namespace routerdesk::sim
