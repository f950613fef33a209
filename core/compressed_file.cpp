#include "core/compressed_file.h"

#include "core/file_io.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

// Coder settings. They are part of the file format: other LZHUF coders read
// and write these files only with exactly these values.
constexpr int kN = 512;                         // ring buffer
constexpr int kF = 60;                          // look-ahead, longest match
constexpr int kThreshold = 2;                   // longer matches are coded as matches
constexpr int kNil = kN;                        // no node in the match trees
constexpr int kNChar = 256 - kThreshold + kF;   // 314 symbols: bytes and lengths 3..60
constexpr int kT = kNChar * 2 - 1;              // Huffman tree nodes
constexpr int kR = kT - 1;                      // its root
constexpr unsigned kMaxFreq = 0x8000;           // root frequency that halves the counts
constexpr int kRingStart = kN - kF;             // first byte goes to ring position 452

constexpr std::size_t kBufferSize = 10240;

// Upper 3 bits of a match position: code lengths and left-aligned codes.
constexpr unsigned char kPositionLength[8] = {3, 4, 4, 4, 5, 5, 5, 5};
constexpr unsigned char kPositionCode[8] = {0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68};

// The decoder looks at the next 8 bits to find a position code. The table
// covers all 64 codes of the coder family (rings of up to 4096 bytes), so
// every bit pattern gives a defined position; those beyond this ring are
// refused as damage.
struct PositionDecodeTable {
    unsigned char upper[256];
    unsigned char length[256];
    constexpr PositionDecodeTable() : upper(), length()
    {
        constexpr unsigned char lengths[64] = {
            3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
            6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
            7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
        int code = 0;
        for (int j = 0; j < 64; ++j) {
            const int span = 1 << (8 - lengths[j]);
            for (int k = 0; k < span; ++k) {
                upper[code + k] = static_cast<unsigned char>(j);
                length[code + k] = lengths[j];
            }
            code += span;
        }
    }
};
constexpr PositionDecodeTable kPositionDecode;

// Adaptive Huffman tree of the literals and match lengths (the same in coder
// and decoder, which keep it in step by counting each symbol after use).
class HuffmanTree {
public:
    HuffmanTree()
    {
        for (int i = 0; i < kNChar; ++i) {
            freq_[i] = 1;
            son_[i] = static_cast<std::int16_t>(i + kT);
            prnt_[i + kT] = static_cast<std::int16_t>(i);
        }
        int i = 0;
        for (int j = kNChar; j <= kR; ++j, i += 2) {
            freq_[j] = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
            son_[j] = static_cast<std::int16_t>(i);
            prnt_[i] = prnt_[i + 1] = static_cast<std::int16_t>(j);
        }
        freq_[kT] = 0xFFFF;
        prnt_[kR] = 0;
    }

    // Node that stands for a symbol, and the parent of a node.
    int LeafNode(int symbol) const { return prnt_[symbol + kT]; }
    int Parent(int node) const { return prnt_[node]; }
    // First child of a node; a value of kT or more is a leaf (symbol + kT).
    int Son(int node) const { return son_[node]; }

    void Update(int symbol)
    {
        if (freq_[kR] == kMaxFreq)
            Reconstruct();
        int c = prnt_[symbol + kT];
        do {
            const unsigned k = ++freq_[c];
            // Keep the frequencies in order: swap with the last node of a
            // smaller count.
            int l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = static_cast<std::uint16_t>(k);

                const int i = son_[c];
                prnt_[i] = static_cast<std::int16_t>(l);
                if (i < kT)
                    prnt_[i + 1] = static_cast<std::int16_t>(l);
                const int j = son_[l];
                son_[l] = static_cast<std::int16_t>(i);
                prnt_[j] = static_cast<std::int16_t>(c);
                if (j < kT)
                    prnt_[j + 1] = static_cast<std::int16_t>(c);
                son_[c] = static_cast<std::int16_t>(j);
                c = l;
            }
            c = prnt_[c];
        } while (c != 0);
    }

private:
    void Reconstruct()
    {
        // Collect the leaves in the first half with their counts halved.
        int j = 0;
        for (int i = 0; i < kT; ++i) {
            if (son_[i] >= kT) {
                freq_[j] = static_cast<std::uint16_t>((freq_[i] + 1) / 2);
                son_[j] = son_[i];
                ++j;
            }
        }
        // Join the two smallest nodes each time, keeping the order.
        for (int i = 0, n = kNChar; n < kT; i += 2, ++n) {
            const unsigned f = static_cast<unsigned>(freq_[i]) + freq_[i + 1];
            int k = n - 1;
            while (f < freq_[k])
                --k;
            ++k;
            std::memmove(&freq_[k + 1], &freq_[k], static_cast<std::size_t>(n - k) * sizeof freq_[0]);
            freq_[k] = static_cast<std::uint16_t>(f);
            std::memmove(&son_[k + 1], &son_[k], static_cast<std::size_t>(n - k) * sizeof son_[0]);
            son_[k] = static_cast<std::int16_t>(i);
        }
        for (int i = 0; i < kT; ++i) {
            const int k = son_[i];
            if (k >= kT) {
                prnt_[k] = static_cast<std::int16_t>(i);
            } else {
                prnt_[k] = prnt_[k + 1] = static_cast<std::int16_t>(i);
            }
        }
    }

    std::uint16_t freq_[kT + 1];
    std::int16_t prnt_[kT + kNChar];
    std::int16_t son_[kT];
};

// Input through a buffer of kBufferSize bytes.
class PackInput {
public:
    explicit PackInput(const PackReader& read) : read_(read) {}

    // Next byte; false at the end of the input or on a read error.
    bool Next(unsigned char& byte)
    {
        if (pos_ == filled_ && !Refill())
            return false;
        byte = buffer_[pos_++];
        return true;
    }

    bool Failed() const { return failed_; }

    // Bytes taken so far.
    long long Consumed() const { return consumed_ - static_cast<long long>(filled_ - pos_); }

private:
    bool Refill()
    {
        pos_ = filled_ = 0;
        if (ended_)
            return false;
        const long long n = read_(buffer_, kBufferSize);
        if (n <= 0) {
            ended_ = true;
            failed_ = n < 0;
            return false;
        }
        filled_ = static_cast<std::size_t>(std::min<long long>(n, kBufferSize));
        consumed_ += static_cast<long long>(filled_);
        return true;
    }

    const PackReader& read_;
    unsigned char buffer_[kBufferSize];
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
    long long consumed_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// Output through a buffer of kBufferSize bytes.
class PackOutput {
public:
    explicit PackOutput(const PackWriter& write) : write_(write) {}

    void Put(unsigned char byte)
    {
        buffer_[filled_++] = byte;
        if (filled_ == kBufferSize)
            Flush();
    }

    // Writes what the buffer holds; false once any write has failed.
    bool Flush()
    {
        if (filled_ > 0 && !failed_)
            failed_ = !write_(buffer_, filled_);
        filled_ = 0;
        return !failed_;
    }

    bool Failed() const { return failed_; }

private:
    const PackWriter& write_;
    unsigned char buffer_[kBufferSize];
    std::size_t filled_ = 0;
    bool failed_ = false;
};

// Codes most significant bit first; the last partial byte is filled with zeros.
class BitWriter {
public:
    explicit BitWriter(PackOutput& out) : out_(out) {}

    // Appends the low count bits of code (count <= 32).
    void Put(int count, std::uint32_t code)
    {
        acc_ = (acc_ << count) | (code & ((std::uint64_t{1} << count) - 1));
        bits_ += count;
        while (bits_ >= 8) {
            bits_ -= 8;
            out_.Put(static_cast<unsigned char>(acc_ >> bits_));
        }
    }

    void Finish()
    {
        if (bits_ > 0)
            out_.Put(static_cast<unsigned char>(acc_ << (8 - bits_)));
        bits_ = 0;
    }

private:
    PackOutput& out_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

class LzhufEncoder {
public:
    LzhufEncoder(PackInput& in, BitWriter& out) : in_(in), out_(out)
    {
        // The whole buffer starts blank (also its copy of the ring's start
        // behind position 511), so matches against the ring's initial
        // contents are found exactly as every other coder of the format
        // finds them.
        std::memset(text_, ' ', sizeof text_);
        for (int i = kN + 1; i <= kN + 256; ++i)
            rson_[i] = kNil;
        for (int i = 0; i < kN; ++i)
            dad_[i] = kNil;
    }

    // Codes all input bytes; returns their number.
    long long Run()
    {
        int s = 0;
        int r = kRingStart;
        int len = 0;
        unsigned char c;
        while (len < kF && in_.Next(c))
            text_[r + len++] = c;
        long long count = len;
        for (int i = 1; i <= kF; ++i)
            InsertNode(r - i);
        InsertNode(r);
        while (len > 0) {
            if (matchLength_ > len)
                matchLength_ = len;
            if (matchLength_ <= kThreshold) {
                matchLength_ = 1;
                EncodeChar(text_[r]);
            } else {
                EncodeChar(255 - kThreshold + matchLength_);
                EncodePosition(matchPosition_);
            }
            const int lastMatchLength = matchLength_;
            int i = 0;
            for (; i < lastMatchLength && in_.Next(c); ++i) {
                DeleteNode(s);
                text_[s] = c;
                if (s < kF - 1)
                    text_[s + kN] = c;
                s = (s + 1) & (kN - 1);
                r = (r + 1) & (kN - 1);
                InsertNode(r);
            }
            count += i;
            while (i++ < lastMatchLength) {
                DeleteNode(s);
                s = (s + 1) & (kN - 1);
                r = (r + 1) & (kN - 1);
                if (--len)
                    InsertNode(r);
            }
        }
        out_.Finish();
        return count;
    }

private:
    // Inserts the string at ring position r into its tree and finds the
    // longest match among the strings already there (the nearest of equally
    // long ones); a match of the whole look-ahead replaces the older string.
    void InsertNode(int r)
    {
        int cmp = 1;
        const unsigned char* key = &text_[r];
        int p = kN + 1 + key[0];
        rson_[r] = lson_[r] = kNil;
        matchLength_ = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson_[p] != kNil) {
                    p = rson_[p];
                } else {
                    rson_[p] = static_cast<std::int16_t>(r);
                    dad_[r] = static_cast<std::int16_t>(p);
                    return;
                }
            } else {
                if (lson_[p] != kNil) {
                    p = lson_[p];
                } else {
                    lson_[p] = static_cast<std::int16_t>(r);
                    dad_[r] = static_cast<std::int16_t>(p);
                    return;
                }
            }
            const int i = CompareKey(key, &text_[p], cmp);
            if (i > kThreshold) {
                const int position = ((r - p) & (kN - 1)) - 1;
                if (i > matchLength_) {
                    matchPosition_ = position;
                    matchLength_ = i;
                    if (matchLength_ >= kF)
                        break;
                }
                if (i == matchLength_ && position < matchPosition_)
                    matchPosition_ = position;
            }
        }
        dad_[r] = dad_[p];
        lson_[r] = lson_[p];
        rson_[r] = rson_[p];
        dad_[lson_[p]] = static_cast<std::int16_t>(r);
        dad_[rson_[p]] = static_cast<std::int16_t>(r);
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = static_cast<std::int16_t>(r);
        else
            lson_[dad_[p]] = static_cast<std::int16_t>(r);
        dad_[p] = kNil;
    }

    // Index of the first byte (from 1 on) where key and node differ, kF when
    // they agree throughout; cmp gets the difference of those bytes (0 when
    // they agree). Eight bytes are compared at a time: this search is most
    // of the work of packing.
    static int CompareKey(const unsigned char* key, const unsigned char* node, int& cmp)
    {
        int i = 1;
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 8 <= kF; i += 8) {
                std::uint64_t a;
                std::uint64_t b;
                std::memcpy(&a, key + i, 8);
                std::memcpy(&b, node + i, 8);
                if (a != b) {
                    i += std::countr_zero(a ^ b) / 8;
                    break;
                }
            }
        }
        cmp = 0;
        for (; i < kF; ++i) {
            cmp = key[i] - node[i];
            if (cmp != 0)
                break;
        }
        return i;
    }

    void DeleteNode(int p)
    {
        if (dad_[p] == kNil)
            return;
        int q;
        if (rson_[p] == kNil) {
            q = lson_[p];
        } else if (lson_[p] == kNil) {
            q = rson_[p];
        } else {
            q = lson_[p];
            if (rson_[q] != kNil) {
                do {
                    q = rson_[q];
                } while (rson_[q] != kNil);
                rson_[dad_[q]] = lson_[q];
                dad_[lson_[q]] = dad_[q];
                lson_[q] = lson_[p];
                dad_[lson_[p]] = static_cast<std::int16_t>(q);
            }
            rson_[q] = rson_[p];
            dad_[rson_[p]] = static_cast<std::int16_t>(q);
        }
        dad_[q] = dad_[p];
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = static_cast<std::int16_t>(q);
        else
            lson_[dad_[p]] = static_cast<std::int16_t>(q);
        dad_[p] = kNil;
    }

    void EncodeChar(int symbol)
    {
        // The path from the leaf up to the root gives the code's bits from
        // the last to the first. Counts that halve at 0x8000 keep the tree
        // shallower than 32 levels, so the code fits one Put. Codes longer
        // than 16 bits are written whole: the published coder builds a code
        // in a 16-bit word and writes such codes wrongly, so that no decoder
        // could read the file. Codes of 16 bits or fewer, which is all that
        // real data gives, come out the same either way.
        std::uint32_t code = 0;
        int length = 0;
        int k = tree_.LeafNode(symbol);
        do {
            code |= static_cast<std::uint32_t>(k & 1) << length;
            ++length;
            k = tree_.Parent(k);
        } while (k != kR);
        out_.Put(length, code);
        tree_.Update(symbol);
    }

    void EncodePosition(int position)
    {
        const int upper = position >> 6;
        out_.Put(kPositionLength[upper], kPositionCode[upper] >> (8 - kPositionLength[upper]));
        out_.Put(6, static_cast<std::uint32_t>(position & 0x3F));
    }

    PackInput& in_;
    BitWriter& out_;
    HuffmanTree tree_;
    unsigned char text_[kN + kF - 1];
    std::int16_t lson_[kN + 1];
    std::int16_t rson_[kN + 257];
    std::int16_t dad_[kN + 1];
    int matchPosition_ = 0;
    int matchLength_ = 0;
};

class LzhufDecoder {
public:
    LzhufDecoder(PackInput& in, PackOutput& out) : in_(in), out_(out) { std::memset(ring_, ' ', sizeof ring_); }

    PackStatus Run(std::uint32_t size)
    {
        int r = kRingStart;
        std::uint32_t count = 0;
        while (count < size) {
            const int symbol = DecodeChar();
            if (symbol < 0)
                return Status();
            if (symbol < 256) {
                out_.Put(static_cast<unsigned char>(symbol));
                ring_[r] = static_cast<unsigned char>(symbol);
                r = (r + 1) & (kN - 1);
                ++count;
            } else {
                const int position = DecodePosition();
                if (position < 0)
                    return Status();
                // Codes for positions beyond the ring come from other ring
                // sizes; no coder of this format writes them.
                if (position >= kN)
                    return PackStatus::Corrupt;
                const std::uint32_t length = static_cast<std::uint32_t>(symbol - 255 + kThreshold);
                if (length > size - count)
                    return PackStatus::Corrupt;
                int from = (r - position - 1) & (kN - 1);
                for (std::uint32_t k = 0; k < length; ++k) {
                    const unsigned char b = ring_[from];
                    from = (from + 1) & (kN - 1);
                    out_.Put(b);
                    ring_[r] = b;
                    r = (r + 1) & (kN - 1);
                }
                count += length;
            }
            if (out_.Failed())
                return PackStatus::WriteError;
        }
        return PackStatus::Ok;
    }

private:
    PackStatus Status() const { return in_.Failed() ? PackStatus::ReadError : PackStatus::Truncated; }

    // Makes at least count bits available; false when the input ends first.
    bool Need(int count)
    {
        unsigned char b;
        while (bits_ < count) {
            if (!in_.Next(b))
                return false;
            acc_ = (acc_ << 8) | b;
            bits_ += 8;
        }
        return true;
    }

    // Next count bits (count <= 16); -1 when the input ends first.
    int Take(int count)
    {
        if (!Need(count))
            return -1;
        bits_ -= count;
        return static_cast<int>((acc_ >> bits_) & ((1u << count) - 1));
    }

    int DecodeChar()
    {
        int c = tree_.Son(kR);
        while (c < kT) {
            const int bit = Take(1);
            if (bit < 0)
                return -1;
            c = tree_.Son(c + bit);
        }
        c -= kT;
        tree_.Update(c);
        return c;
    }

    int DecodePosition()
    {
        if (!Need(8))
            return -1;
        const int first = static_cast<int>((acc_ >> (bits_ - 8)) & 0xFF);
        const int length = kPositionDecode.length[first];
        // The code and the six lower bits follow each other.
        const int bits = Take(length + 6);
        if (bits < 0)
            return -1;
        return (kPositionDecode.upper[first] << 6) | (bits & 0x3F);
    }

    PackInput& in_;
    PackOutput& out_;
    HuffmanTree tree_;
    unsigned char ring_[kN];
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

// Largest number of bytes one stream byte can stand for: a 60-byte match
// takes at least 10 bits (a 1-bit length code and a 9-bit position).
constexpr long long kMaxBytesPerStreamByte = 8 * kF / 10;

// Reads the header: 1 with the size set, 0 when the input ends inside a
// header that is right so far, -1 for another header (or none), -2 on a read
// error.
int CompareHeader(PackInput& in, std::int32_t& size)
{
    unsigned char header[kPackHeaderSize];
    std::size_t got = 0;
    while (got < kPackHeaderSize && in.Next(header[got]))
        ++got;
    if (in.Failed())
        return -2;
    const std::size_t textBytes = std::min(got, kPackHeaderText.size());
    if (std::memcmp(header, kPackHeaderText.data(), textBytes) != 0)
        return -1;
    if (got < kPackHeaderSize)
        return got == 0 ? -1 : 0;
    const std::uint32_t raw = static_cast<std::uint32_t>(header[25]) | (static_cast<std::uint32_t>(header[26]) << 8) |
                              (static_cast<std::uint32_t>(header[27]) << 16) |
                              (static_cast<std::uint32_t>(header[28]) << 24);
    size = static_cast<std::int32_t>(raw);
    return 1;
}

} // namespace

PackStatus PackEncode(std::int32_t size, const PackReader& read, const PackWriter& write)
{
    if (size < 0)
        return PackStatus::TooLarge;
    PackInput in(read);
    PackOutput out(write);
    for (const char c : kPackHeaderText)
        out.Put(static_cast<unsigned char>(c));
    for (int shift = 0; shift < 32; shift += 8)
        out.Put(static_cast<unsigned char>(static_cast<std::uint32_t>(size) >> shift));
    long long count = 0;
    if (size > 0) {
        // The coder state is large; keep it off the stack.
        BitWriter bits(out);
        auto encoder = std::make_unique<LzhufEncoder>(in, bits);
        count = encoder->Run();
    } else {
        unsigned char c;
        count = in.Next(c) ? 1 : 0;
    }
    if (in.Failed() || count != size)
        return PackStatus::ReadError;
    if (!out.Flush())
        return PackStatus::WriteError;
    return PackStatus::Ok;
}

PackStatus PackDecode(const PackReader& read, const PackWriter& write, long long inputSize)
{
    PackInput in(read);
    PackOutput out(write);
    std::int32_t size = 0;
    switch (CompareHeader(in, size)) {
    case -2:
        return PackStatus::ReadError;
    case -1:
        return PackStatus::BadHeader;
    case 0:
        return PackStatus::Truncated;
    default:
        break;
    }
    if (size < 0)
        return PackStatus::BadSize;
    if (inputSize >= 0 && size > (inputSize - static_cast<long long>(kPackHeaderSize)) * kMaxBytesPerStreamByte)
        return PackStatus::BadSize;
    if (size > 0) {
        auto decoder = std::make_unique<LzhufDecoder>(in, out);
        const PackStatus status = decoder->Run(static_cast<std::uint32_t>(size));
        if (status != PackStatus::Ok)
            return status;
    }
    if (!out.Flush())
        return PackStatus::WriteError;
    return PackStatus::Ok;
}

std::string PackEncodeData(std::string_view data)
{
    std::string packed;
    std::size_t pos = 0;
    const PackReader read = [&](unsigned char* buffer, std::size_t size) -> long long {
        const std::size_t n = std::min(size, data.size() - pos);
        std::memcpy(buffer, data.data() + pos, n);
        pos += n;
        return static_cast<long long>(n);
    };
    const PackWriter write = [&](const unsigned char* bytes, std::size_t size) {
        packed.append(reinterpret_cast<const char*>(bytes), size);
        return true;
    };
    if (data.size() > 0x7FFFFFFF)
        return std::string();
    PackEncode(static_cast<std::int32_t>(data.size()), read, write);
    return packed;
}

PackStatus PackDecodeData(std::string_view packed, std::string& data)
{
    data.clear();
    std::size_t pos = 0;
    const PackReader read = [&](unsigned char* buffer, std::size_t size) -> long long {
        const std::size_t n = std::min(size, packed.size() - pos);
        std::memcpy(buffer, packed.data() + pos, n);
        pos += n;
        return static_cast<long long>(n);
    };
    const PackWriter write = [&](const unsigned char* bytes, std::size_t size) {
        data.append(reinterpret_cast<const char*>(bytes), size);
        return true;
    };
    const PackStatus status = PackDecode(read, write, static_cast<long long>(packed.size()));
    if (status != PackStatus::Ok)
        data.clear();
    return status;
}

std::string PackStatusText(PackStatus status, const std::string& fileName)
{
    const std::string name = "\u201E" + fileName + "\u201C";
    switch (status) {
    case PackStatus::Ok:
        return std::string();
    case PackStatus::BadMode:
        return "Unbekannte Arbeitsweise beim Packen der Datei " + name + ".";
    case PackStatus::BadHeader:
        return "Die Datei " + name + " ist keine komprimierte Datendatei.";
    case PackStatus::BadSize:
        return "Die komprimierte Datei " + name + " ist beschädigt: ihre Größenangabe ist ungültig.";
    case PackStatus::Truncated:
        return "Die komprimierte Datei " + name + " ist unvollständig.";
    case PackStatus::Corrupt:
        return "Die komprimierte Datei " + name + " ist beschädigt.";
    case PackStatus::TooLarge:
        return "Die Datei " + name + " ist zu groß zum Packen (höchstens 2 GB).";
    case PackStatus::ReadError:
        return "Die Datei " + name + " kann nicht gelesen werden.";
    case PackStatus::WriteError:
        return "Die Datei " + name + " kann nicht geschrieben werden.";
    }
    return std::string();
}

bool PackFile(const std::string& inputName, const std::string& outputName, const std::string& mode,
              std::string* message)
{
    const auto fail = [message](PackStatus status, const std::string& fileName) {
        if (message != nullptr)
            *message = PackStatusText(status, fileName);
        return false;
    };
    if (message != nullptr)
        message->clear();
    const char work = mode.empty() ? '\0' : mode[0];
    const bool encode = work == 'E' || work == 'e';
    const bool decode = work == 'D' || work == 'd';
    if (!encode && !decode)
        return fail(PackStatus::BadMode, inputName);

    const int fd = ::open(inputName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(PackStatus::ReadError, inputName);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(PackStatus::ReadError, inputName);
    }
    const long long inputSize = static_cast<long long>(st.st_size);
    if (encode && inputSize > 0x7FFFFFFF) {
        ::close(fd);
        return fail(PackStatus::TooLarge, inputName);
    }

    const PackReader read = [fd](unsigned char* buffer, std::size_t size) -> long long {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n < 0 && errno == EINTR)
                continue;
            return static_cast<long long>(n);
        }
    };
    PackStatus status = PackStatus::Ok;
    const std::string temp = TempPathFor(outputName);
    const bool written = WriteTempFile(temp, [&](const std::function<bool(const void*, std::size_t)>& put) {
        const PackWriter write = [&put](const unsigned char* data, std::size_t size) { return put(data, size); };
        status = encode ? PackEncode(static_cast<std::int32_t>(inputSize), read, write)
                        : PackDecode(read, write, inputSize);
        return status == PackStatus::Ok;
    });
    ::close(fd);
    if (status != PackStatus::Ok)
        return fail(status, status == PackStatus::WriteError ? outputName : inputName);
    if (!written || !CommitTempFile(temp, outputName))
        return fail(PackStatus::WriteError, outputName);
    return true;
}

} // namespace tavlo
