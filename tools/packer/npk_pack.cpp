// npk_pack: builds, lists and extracts package files.
//
//   npk_pack build OUT [options] (--dir DIR | [--base DIR] FILE... | NAME=FILE...)
//   npk_pack list PACKAGE [--key K]
//   npk_pack extract PACKAGE OUTDIR [--key K]
//   npk_pack faults
//
// Keys are never printed.
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "npk/npk.h"
#include "npk/npk_format.h"
#include "packer/npk_writer.h"
#include "settings/build_settings.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage:\n"
    "  npk_pack build OUT [options] (--dir DIR | [--base DIR] FILE... | NAME=FILE...)\n"
    "      --version N        package version 24..27 (default 27)\n"
    "      --signature S      NPK! or NPAK (default NPK!)\n"
    "      --key K            data, assert, sound or 32 hex digits (default data)\n"
    "      --flags F          entry flags: zlib,xxtea,tea,after,none or a number\n"
    "                         (default zlib,xxtea)\n"
    "      --flags-for G=F    flags F for entries whose name matches the glob G\n"
    "                         (repeatable, the first match wins)\n"
    "      --level N          zlib level 0..9 (default 9)\n"
    "      --fault NAME       write a malformed package (see: npk_pack faults)\n"
    "  npk_pack list PACKAGE [--key K]\n"
    "  npk_pack extract PACKAGE OUTDIR [--key K]\n"
    "  npk_pack faults\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

template <std::size_t N>
packer::KeyBytes keyOf(const unsigned char (&bytes)[N]) {
    static_assert(N == 16, "package keys are 16 bytes");
    packer::KeyBytes key;
    std::copy(bytes, bytes + N, key.begin());
    return key;
}

bool parseKey(const std::string& text, packer::KeyBytes& key) {
    if (text == "data")
        key = keyOf(settings::npk_data_key);
    else if (text == "assert")
        key = keyOf(settings::npk_assert_key);
    else if (text == "sound")
        key = keyOf(settings::npk_sound_key);
    else {
        if (text.size() != 32) return false;
        for (std::size_t i = 0; i < 16; ++i) {
            char* end = nullptr;
            const std::string byte = text.substr(2 * i, 2);
            const unsigned long v = std::strtoul(byte.c_str(), &end, 16);
            if (end != byte.c_str() + 2) return false;
            key[i] = static_cast<std::uint8_t>(v);
        }
    }
    return true;
}

bool parseFlags(const std::string& text, std::uint32_t& flags) {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(text.c_str(), &end, 0);
        if (*end != '\0') return false;
        flags = static_cast<std::uint32_t>(v);
        return true;
    }
    flags = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const std::string word = text.substr(pos, comma - pos);
        if (word == "zlib")
            flags |= npk::flag::zlib;
        else if (word == "xxtea")
            flags |= npk::flag::xxtea;
        else if (word == "tea")
            flags |= npk::flag::tea;
        else if (word == "after")
            flags |= npk::flag::cipherAfterCompress;
        else if (word != "none")
            return false;
        pos = comma + 1;
    }
    return true;
}

std::string flagText(std::uint32_t flags) {
    std::string s;
    auto add = [&](std::uint32_t bit, const char* word) {
        if ((flags & bit) == 0) return;
        if (!s.empty()) s += ',';
        s += word;
    };
    add(npk::flag::zlib, "zlib");
    add(npk::flag::xxtea, "xxtea");
    add(npk::flag::tea, "tea");
    add(npk::flag::cipherAfterCompress, "after");
    return s.empty() ? "none" : s;
}

struct FlagRule {
    std::string glob;
    std::uint32_t flags;
};

std::uint32_t flagsFor(const std::string& name, const std::vector<FlagRule>& rules,
                       std::uint32_t fallback) {
    for (const FlagRule& r : rules) {
        if (fnmatch(r.glob.c_str(), name.c_str(), 0) == 0) return r.flags;
    }
    return fallback;
}

std::string entryName(const fs::path& path) {
    std::string name = path.generic_string();
    std::replace(name.begin(), name.end(), '\\', '/');
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    return name;
}

bool readInput(const fs::path& file, const std::string& name, std::vector<packer::Input>& out) {
    packer::Input in;
    in.name = name;
    if (!packer::readFile(file.string(), in.data)) {
        std::fprintf(stderr, "npk_pack: cannot read %s\n", file.string().c_str());
        return false;
    }
    out.push_back(std::move(in));
    return true;
}

// Every regular file below `dir` but hidden ones, sorted by entry name.
bool collectFolder(const fs::path& dir, std::vector<packer::Input>& out) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "npk_pack: cannot read folder %s\n", dir.string().c_str());
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> named;
    for (const fs::path& f : files) named.emplace_back(entryName(f.lexically_relative(dir)), f);
    std::sort(named.begin(), named.end());
    for (const auto& [name, file] : named) {
        if (!readInput(file, name, out)) return false;
    }
    return true;
}

int build(int argc, char** argv) {
    if (argc < 1) return usage();
    const std::string outPath = argv[0];
    packer::Options options;
    options.key = keyOf(settings::npk_data_key);
    std::uint32_t defaultFlags = npk::flag::zlib | npk::flag::xxtea;
    std::vector<FlagRule> rules;
    std::string dir, base;
    bool faulty = false;
    packer::Fault fault{};
    std::vector<std::string> files;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--version") {
            if (!value(v)) return usage();
            options.version = std::atoi(v.c_str());
        } else if (arg == "--signature") {
            if (!value(v) || v.size() != 4) return usage();
            std::copy(v.begin(), v.end(), options.signature.begin());
        } else if (arg == "--key") {
            if (!value(v) || !parseKey(v, options.key)) {
                std::fputs("npk_pack: a key is data, assert, sound or 32 hex digits\n", stderr);
                return 2;
            }
        } else if (arg == "--flags") {
            if (!value(v) || !parseFlags(v, defaultFlags)) return usage();
        } else if (arg == "--flags-for") {
            const std::size_t eq = (value(v) ? v.rfind('=') : std::string::npos);
            FlagRule rule;
            if (eq == std::string::npos || !parseFlags(v.substr(eq + 1), rule.flags))
                return usage();
            rule.glob = v.substr(0, eq);
            rules.push_back(rule);
        } else if (arg == "--level") {
            if (!value(v)) return usage();
            options.level = std::atoi(v.c_str());
        } else if (arg == "--fault") {
            if (!value(v) || !packer::faultFromName(v, fault)) return usage();
            faulty = true;
        } else if (arg == "--dir") {
            if (!value(dir)) return usage();
        } else if (arg == "--base") {
            if (!value(base)) return usage();
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }

    std::vector<packer::Input> inputs;
    if (!dir.empty() && !collectFolder(dir, inputs)) return 1;
    for (const std::string& f : files) {
        const std::size_t eq = f.find('=');
        bool ok;
        if (eq != std::string::npos) {
            ok = readInput(f.substr(eq + 1), entryName(f.substr(0, eq)), inputs);
        } else {
            const fs::path p(f);
            ok = readInput(p, entryName(base.empty() ? p : p.lexically_relative(base)), inputs);
        }
        if (!ok) return 1;
    }
    for (packer::Input& in : inputs) in.flags = flagsFor(in.name, rules, defaultFlags);

    std::string error;
    const packer::Bytes bytes = faulty ? packer::buildFaulty(options, inputs, fault, &error)
                                       : packer::buildPackage(options, inputs, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "npk_pack: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    const fs::path parent = fs::path(outPath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (!packer::writeFile(outPath, bytes)) {
        std::fprintf(stderr, "npk_pack: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

struct Opened {
    NPK_PACKAGE package = nullptr;
    ~Opened() {
        if (package != nullptr) npk_package_close(package);
    }
};

bool openForReading(int argc, char** argv, int positional, Opened& opened) {
    packer::KeyBytes key = keyOf(settings::npk_data_key);
    for (int i = positional; i < argc; ++i) {
        if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc && parseKey(argv[i + 1], key)) {
            ++i;
            continue;
        }
        usage();
        return false;
    }
    int words[4];
    std::memcpy(words, key.data(), sizeof words);
    opened.package = npk_package_open(argv[0], words);
    if (opened.package == nullptr) {
        std::fprintf(stderr, "npk_pack: %s: %s\n", argv[0], npk_error_to_str(npk_last_error()));
        return false;
    }
    return true;
}

int list(int argc, char** argv) {
    Opened opened;
    if (argc < 1 || !openForReading(argc, argv, 1, opened)) return argc < 1 ? usage() : 1;
    std::printf("%10s %10s  %-16s %s\n", "size", "stored", "flags", "name");
    for (NPK_ENTITY e = npk_package_get_first_entity(opened.package); e; e = npk_entity_next(e)) {
        int flags = 0;
        npk_entity_get_current_flag(e, &flags);
        std::printf("%10u %10u  %-16s %s\n", npk_entity_get_size(e), npk_entity_get_packed_size(e),
                    flagText(static_cast<std::uint32_t>(flags)).c_str(), npk_entity_get_name(e));
    }
    return 0;
}

// A stored name that could leave the output folder is refused.
bool safeRelative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

// The entry's sizes are checked before its decoded size is allocated.
bool readWhole(NPK_ENTITY e, packer::Bytes& data) {
    if (npk_entity_check(e) != 1) return false;
    data.resize(npk_entity_get_size(e));
    return npk_entity_read(e, data.data()) == 1;
}

int extract(int argc, char** argv) {
    Opened opened;
    if (argc < 2 || !openForReading(argc, argv, 2, opened)) return argc < 2 ? usage() : 1;
    const fs::path outDir = argv[1];
    int failures = 0;
    for (NPK_ENTITY e = npk_package_get_first_entity(opened.package); e; e = npk_entity_next(e)) {
        const std::string name = npk_entity_get_name(e);
        if (!safeRelative(name)) {
            std::fprintf(stderr, "npk_pack: skipped unsafe name %s\n", name.c_str());
            ++failures;
            continue;
        }
        packer::Bytes data;
        if (!readWhole(e, data)) {
            std::fprintf(stderr, "npk_pack: %s: %s\n", name.c_str(),
                         npk_error_to_str(npk_last_error()));
            ++failures;
            continue;
        }
        const fs::path target = outDir / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (!packer::writeFile(target.string(), data)) {
            std::fprintf(stderr, "npk_pack: cannot write %s\n", target.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "build") return build(argc - 2, argv + 2);
    if (command == "list") return list(argc - 2, argv + 2);
    if (command == "extract") return extract(argc - 2, argv + 2);
    if (command == "faults") {
        for (packer::Fault f : packer::allFaults()) std::printf("%s\n", packer::faultName(f));
        return 0;
    }
    return usage();
}
