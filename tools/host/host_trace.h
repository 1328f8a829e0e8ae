// JsonLines: a trace file of the host's roads, one JSON object a line,
// written with jsoncpp's writer. The file is created by open (before the
// road starts, so that a path that cannot be written is known at once); every
// write is checked, and the first that fails (the close included: buffered
// lines reach the file there) is logged once, "host: the <what> <path> cannot
// be written: <reason>", after which nothing more is written.
#pragma once

#include <cstdio>
#include <string>

#include <boost/noncopyable.hpp>

namespace Json {
class Value;
}

namespace host {

class JsonLines : private boost::noncopyable {
public:
    // `what` names the file in the log line ("battle trace").
    explicit JsonLines(std::string what) : what_(std::move(what)) {}
    ~JsonLines() { close(); }

    // Creates the file; false with the reason. Nothing for an empty path.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void write(const Json::Value& value);
    void close();
    // A write failed (logged).
    bool failed() const { return failed_; }

private:
    void fail(int error);

    std::string what_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace host
