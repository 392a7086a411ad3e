// zlib compression in one place; a stream that zlib refuses to start gives the empty text.
#include "tools/router-sim/compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace routerdesk::sim {
namespace {

// windowBits for each wrapper: adding 16 to the largest window asks zlib for a gzip header and
// trailer, the plain value gives a zlib header, and the negated value gives raw deflate with no
// header.
int windowBitsOf(ZlibWrapper wrapper) {
    switch (wrapper) {
        case ZlibWrapper::gzip:
            return 16 + MAX_WBITS;
        case ZlibWrapper::zlib:
            return MAX_WBITS;
        case ZlibWrapper::raw:
            return -MAX_WBITS;
    }
    return MAX_WBITS;
}

// zlib's deflate state, released however the compressing ends.
class DeflateStream {
  public:
    // ready_ is false when deflateInit2 refuses the parameters, such as a level outside zlib's
    // range, so callers must check ready() before feeding.
    DeflateStream(ZlibWrapper wrapper, int level) {
        ready_ = deflateInit2(&stream_, level, Z_DEFLATED, windowBitsOf(wrapper), 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~DeflateStream() {
        if (ready_) {
            deflateEnd(&stream_);
        }
    }
    // No copies, because two owners of one z_stream would each call deflateEnd on it.
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    bool ready() const { return ready_; }

    // Feeds `input` and appends what comes out; `finish` ends the stream.
    void feed(std::string_view input, bool finish, std::string& out) {
        std::array<char, 64 * 1024> buffer{};
        while (!input.empty() || finish) {
            // avail_in is a uInt, so a view longer than UINT_MAX goes in over several rounds, and
            // Z_FINISH is sent only with the round that holds the final byte.
            const std::size_t piece = std::min<std::size_t>(input.size(), UINT_MAX);
            const bool last = finish && piece == input.size();
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            stream_.avail_in = static_cast<uInt>(piece);
            int rc = Z_OK;
            do {
                stream_.next_out = reinterpret_cast<Bytef*>(buffer.data());
                stream_.avail_out = static_cast<uInt>(buffer.size());
                rc = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer.data(), buffer.size() - stream_.avail_out);
            } while (stream_.avail_out == 0);
            input.remove_prefix(piece);
            if (last || rc == Z_STREAM_END) {
                return;
            }
        }
    }

  private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

std::string compress(std::string_view data, ZlibWrapper wrapper, int level) {
    return compressRepeated(data, 1, wrapper, level);
}

std::string compressRepeated(std::string_view block, std::size_t count, ZlibWrapper wrapper,
                             int level) {
    DeflateStream stream(wrapper, level);
    std::string out;
    if (!stream.ready()) {
        return out;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        stream.feed(block, false, out);
    }
    // A count of 0 still finishes the stream, which gives a valid stream that inflates to nothing;
    // a count of 3 feeds two copies without finishing and the third with Z_FINISH.
    stream.feed(count == 0 ? std::string_view() : block, true, out);
    return out;
}

}  // namespace routerdesk::sim
