#include "host_trace.h"

#include <cerrno>
#include <cstring>

#include <json/json.h>

#include "engine/base/log.h"

namespace host {

bool JsonLines::open(const std::string& path, std::string& error) {
    if (path.empty() || file_ != nullptr) return true;
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    path_ = path;
    return true;
}

void JsonLines::write(const Json::Value& value) {
    if (file_ == nullptr) return;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string line = Json::writeString(builder, value);
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) fail(errno);
}

void JsonLines::close() {
    if (file_ == nullptr) return;
    if (std::fflush(file_) != 0) return fail(errno);
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail(errno);
}

void JsonLines::fail(int error) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    failed_ = true;
    engine::log("host: the %s %s cannot be written: %s", what_.c_str(), path_.c_str(),
                std::strerror(error));
}

}  // namespace host
