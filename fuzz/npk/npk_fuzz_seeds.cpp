// Writes the seed inputs of fuzz_npk_reader into a folder: small packages of
// every version in each input mode of the target.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_npk_key.h"
#include "npk/npk_cipher.h"
#include "npk/npk_format.h"
#include "packer/npk_writer.h"

namespace {

using packer::Bytes;

// Repeats a 40-character phrase, without its closing NUL, until exactly len bytes are filled: 300
// bytes are seven and a half rounds, which gives zlib repeats to compress.
Bytes text(std::size_t len) {
    Bytes b;
    static const char kWords[] = "tank\tgun 12\narmour 350 shell\t0.75 track\n";
    for (std::size_t i = 0; b.size() < len; ++i)
        b.push_back(std::uint8_t(kWords[i % (sizeof kWords - 1)]));
    return b;
}

// The image's bytes with the table (and, with `entries`, the stored bytes)
// deciphered again: the clear forms the target enciphers itself.
Bytes clearForm(const packer::Image& image, bool entries) {
    // Deciphers a serialized copy in place; the image itself stays enciphered for the other seeds.
    Bytes out = packer::serialize(image);
    const npk::Key key = npk::keyFromBytes(kFuzzKey);
    const std::int32_t v = image.version;
    const bool mask = npk::masksTail(v);
    // The two offsets give only the length. Where the table lies in the bytes is tablePosition.
    const std::size_t len = image.tableEnd - image.tableOffset;
    std::uint8_t* table = out.data() + image.tablePosition;
    if (npk::tableUsesXxtea(v))
        npk::xxtea_decode_buffer(table, len, key, mask);
    else
        npk::tea_decode_buffer(table, len, key, mask);
    if (entries) {
        for (const packer::Record& r : image.records) {
            std::uint8_t* p = out.data() + r.position;
            // Undoes encipherEntries in reverse, TEA before XXTEA, under the same flag conditions.
            // The two must stay in step, or the target would not restore the stored bytes.
            if ((r.flags & npk::flag::tea) && (r.flags & npk::flag::cipherAfterCompress))
                npk::tea_decode_buffer(p, r.payload.size(), key, mask);
            if (r.flags & npk::flag::xxtea)
                npk::xxtea_decode_buffer(p, r.payload.size(), key, mask);
        }
    }
    return out;
}

bool writeSeed(const std::string& dir, const std::string& name, std::uint8_t mode, const Bytes& b) {
    // The target takes its mode from the first byte and the package from the rest.
    Bytes seed{mode};
    seed.insert(seed.end(), b.begin(), b.end());
    return packer::writeFile(dir + "/" + name, seed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: npk_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The entries differ in flags and length. The 21 bytes of "b.bin" leave 5 over after TEA's
    // 8-byte blocks, so the tail is covered too, and "c" is stored with no flags at all.
    const std::vector<packer::Input> inputs = {
        {"ui/TanKe.json", text(300), npk::flag::zlib | npk::flag::xxtea},
        {"cfg/a.txt", text(40), npk::flag::zlib | npk::flag::tea},
        {"b.bin", text(21), npk::flag::tea | npk::flag::cipherAfterCompress},
        {"c", text(9), 0},
    };
    bool ok = true;
    for (int version = npk::kFirstVersion; version <= npk::kLastVersion; ++version) {
        packer::Options options;
        options.version = version;
        // The target opens packages with this same key, so the seeds must be enciphered with it.
        std::copy(kFuzzKey, kFuzzKey + 16, options.key.begin());
        packer::Image image;
        if (!packer::layOut(options, inputs, image)) return 1;
        const std::string v = std::to_string(version);
        // A failed write clears ok but does not stop the loop, so the remaining seeds are still
        // tried and the exit code is 1.
        ok &= writeSeed(dir, "v" + v + "_enciphered", 0, packer::serialize(image));
        ok &= writeSeed(dir, "v" + v + "_enciphered_fd", 4, packer::serialize(image));
        ok &= writeSeed(dir, "v" + v + "_clear_table", 1, clearForm(image, false));
        // Mode 3 is bits 0 and 1 together, so the target enciphers both the table and the entries
        // again.
        ok &= writeSeed(dir, "v" + v + "_clear_all", 3, clearForm(image, true));
    }
    return ok ? 0 : 1;
}
