// GIF89a writer: one fixed global palette, LZW with clear codes, looping animation.
#include "media.h"

#include <array>
#include <cstdint>
#include <vector>

namespace media {

namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51; // 255 / (kCubeLevels - 1)
constexpr int kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kExtraGreys = 256 - kCubeSize; // 40: eight between each pair of cube greys

struct Palette {
    std::array<QRgb, 256> colours{};
    // Every grey of the palette, ascending, with its index (the cube's six and the extra 40).
    std::vector<std::pair<int, int>> greys;

    Palette() {
        for (int r = 0; r < kCubeLevels; ++r)
            for (int g = 0; g < kCubeLevels; ++g)
                for (int b = 0; b < kCubeLevels; ++b)
                    colours[size_t(r * 36 + g * 6 + b)] = qRgb(r * kCubeStep, g * kCubeStep, b * kCubeStep);
        int index = kCubeSize;
        for (int level = 0; level < kCubeLevels; ++level) {
            greys.emplace_back(level * kCubeStep, level * 43); // 43 = index of the cube's grey
            if (level == kCubeLevels - 1) break;
            for (int j = 1; j <= kExtraGreys / (kCubeLevels - 1); ++j) {
                const int v = level * kCubeStep + (kCubeStep * j + 4) / 9;
                colours[size_t(index)] = qRgb(v, v, v);
                greys.emplace_back(v, index++);
            }
        }
    }

    static int distance(QRgb a, QRgb b) {
        const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
        return dr * dr + dg * dg + db * db;
    }

    // Exact nearest colour: the cube's nearest is found per channel, the nearest grey is the one
    // nearest to the channel mean; the closer of the two wins (the cube on a tie).
    int nearest(int r, int g, int b) const {
        auto level = [](int v) { return (v + kCubeStep / 2) / kCubeStep; };
        const int cube = level(r) * 36 + level(g) * 6 + level(b);
        const int sum = r + g + b;
        int grey = greys.front().second;
        int best = 1 << 30;
        for (const auto& [v, idx] : greys) {
            const int d = std::abs(3 * v - sum);
            if (d < best) {
                best = d;
                grey = idx;
            }
        }
        const QRgb c = qRgb(r, g, b);
        return distance(c, colours[size_t(grey)]) < distance(c, colours[size_t(cube)]) ? grey : cube;
    }
};

const Palette& palette() {
    static const Palette p;
    return p;
}

void put16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Packs codes LSB first and cuts them into data sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray& out)
        : out_(out) {}
    void put(int code, int bits) {
        acc_ |= std::uint32_t(code) << nbits_;
        nbits_ += bits;
        while (nbits_ >= 8) {
            byte(char(acc_ & 0xff));
            acc_ >>= 8;
            nbits_ -= 8;
        }
    }
    void finish() {
        if (nbits_ > 0) byte(char(acc_ & 0xff));
        flushBlock();
        out_.append('\0'); // block terminator
    }

private:
    void byte(char c) {
        block_.append(c);
        if (block_.size() == 255) flushBlock();
    }
    void flushBlock() {
        if (block_.isEmpty()) return;
        out_.append(char(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    std::uint32_t acc_ = 0;
    int nbits_ = 0;
};

constexpr int kMinCodeSize = 8;
constexpr int kClear = 1 << kMinCodeSize;
constexpr int kEnd = kClear + 1;
constexpr int kMaxCode = 4095;

// The string table as an open-addressing hash of (prefix code, next index) -> code.
class LzwTable {
public:
    LzwTable()
        : keys_(kSlots)
        , codes_(kSlots) {
        reset();
    }
    void reset() { std::fill(keys_.begin(), keys_.end(), -1); }
    int find(int prefix, int index) const {
        const int key = (prefix << 8) | index;
        for (size_t s = slot(key);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == key) return codes_[s];
            if (keys_[s] < 0) return -1;
        }
    }
    void add(int prefix, int index, int code) {
        const int key = (prefix << 8) | index;
        size_t s = slot(key);
        while (keys_[s] >= 0)
            s = (s + 1) & (kSlots - 1);
        keys_[s] = key;
        codes_[s] = code;
    }

private:
    static constexpr size_t kSlots = 8192; // twice the most codes a table holds
    static size_t slot(int key) { return (std::uint32_t(key) * 2654435761u >> 19) & (kSlots - 1); }
    std::vector<int> keys_;
    std::vector<int> codes_;
};

void compress(QByteArray& out, const std::vector<std::uint8_t>& indexes) {
    out.append(char(kMinCodeSize));
    CodeWriter w(out);
    LzwTable table;
    int codeSize = kMinCodeSize + 1;
    int next = kEnd + 1;
    w.put(kClear, codeSize);
    int prefix = indexes.front();
    for (size_t i = 1; i < indexes.size(); ++i) {
        const int c = indexes[i];
        const int found = table.find(prefix, c);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        w.put(prefix, codeSize);
        const int added = next++;
        table.add(prefix, c, added);
        // The decoder adds its entries one code later, so it widens after reading the code
        // that follows this one: the same code width for both sides.
        if (added == (1 << codeSize) && codeSize < 12) ++codeSize;
        if (added == kMaxCode) {
            w.put(kClear, codeSize);
            table.reset();
            codeSize = kMinCodeSize + 1;
            next = kEnd + 1;
        }
        prefix = c;
    }
    w.put(prefix, codeSize);
    // Reading that last code the decoder adds one more entry, which may widen the end code.
    if (next != kEnd + 1 && next == (1 << codeSize) && codeSize < 12) ++codeSize;
    w.put(kEnd, codeSize);
    w.finish();
}

} // namespace

QRgb gifPaletteColour(QRgb c) {
    const Palette& p = palette();
    return p.colours[size_t(p.nearest(qRed(c), qGreen(c), qBlue(c)))];
}

QByteArray encodeGif(int width, int height, const QList<GifFrame>& frames, bool loop) {
    if (frames.isEmpty() || width < 1 || height < 1 || width > 65535 || height > 65535) return {};
    const qsizetype pixels = qsizetype(width) * height;
    for (const GifFrame& f : frames)
        if (f.rgb.size() != pixels * 3) return {};

    const Palette& pal = palette();
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0xF7)); // global table of 256 colours, 8 bits per primary
    out.append('\0');       // background colour index
    out.append('\0');       // square pixels
    for (QRgb c : pal.colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loop) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        put16(out, 0); // repeat for ever
        out.append('\0');
    }

    std::vector<std::uint8_t> indexes(static_cast<size_t>(pixels));
    // Consecutive pixels are mostly alike; remembering the last one saves most searches.
    QRgb lastColour = 0;
    std::uint8_t lastIndex = std::uint8_t(pal.nearest(0, 0, 0));
    for (const GifFrame& f : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04)); // keep the frame: the next one covers it wholly
        put16(out, qBound(0, f.delayCs, 65535));
        out.append('\0'); // no transparent colour
        out.append('\0');

        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append('\0'); // no local table, not interlaced

        const auto* src = reinterpret_cast<const std::uint8_t*>(f.rgb.constData());
        for (qsizetype i = 0; i < pixels; ++i, src += 3) {
            const QRgb c = qRgb(src[0], src[1], src[2]);
            if (c != lastColour) {
                lastColour = c;
                lastIndex = std::uint8_t(pal.nearest(src[0], src[1], src[2]));
            }
            indexes[size_t(i)] = lastIndex;
        }
        compress(out, indexes);
    }
    out.append(char(0x3B));
    return out;
}

} // namespace media
