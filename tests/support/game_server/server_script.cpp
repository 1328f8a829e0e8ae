/*
 * Parses a line-based script into actions grouped by trigger and plays them back as a GameServer's
 * greeting and responder. Each line is split by tokenize, sorted by parseLine, and its action
 * built by parseAction and parseValue, so files are read and bodies encoded while parsing. Later,
 * run() only joins the prepared bytes into a Reply. Parsing stops at the first bad line, and its
 * message gains the line number and path on the way up. The installed callbacks work on their own
 * copy of the script.
 */
#include "game_server/server_script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "game_server/frames.h"

namespace test_support {
namespace {

// Splits a line at blanks; a token holding a double quote runs to the closing
// unescaped quote, blanks included. A "#" outside quotes starts a comment.
bool tokenize(std::string_view line, std::vector<std::string>& tokens, std::string& error) {
    // Quotes and backslashes stay in the token, since parseText resolves them later.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // The "#" is tested only where a token would begin, so in a#b it is an ordinary character.
        if (i == line.size() || line[i] == '#') break;
        std::string token;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            const char ch = line[i];
            if (!quoted && std::isspace(static_cast<unsigned char>(ch))) break;
            if (ch == '"') quoted = !quoted;
            if (ch == '\\' && quoted && i + 1 < line.size()) token += line[i++];
            token += line[i];
        }
        if (quoted) {
            error = "unclosed quote";
            return false;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and octal with a leading 0: 0x10 is 16 and 010 is 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // errno catches values beyond long long, and *end catches trailing characters as in 12a. Both
    // bounds are inclusive, and out changes only on success.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Appends to out, two digits per byte: 0aff adds 0A and FF. An empty text is valid and adds
// nothing, while an odd count of digits is refused.
bool parseHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(char(hi * 16 + lo));
    }
    return true;
}

// The text of s:<text> or s:"<text>" with its escapes resolved.
bool parseText(std::string_view text, std::string& out) {
    // Without an opening quote the text is taken literally, backslashes included.
    if (text.empty() || text.front() != '"') {
        out.assign(text);
        return true;
    }
    // The length check matters for a lone quote, which is both the first and the last character.
    if (text.size() < 2 || text.back() != '"') return false;
    text = text.substr(1, text.size() - 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            case 'x':
                // Here i is on the x and both digits must lie inside the text: \x41 adds the byte
                // 41. Moving i by 2 puts it on the last digit, and the loop steps past that.
                if (i + 2 >= text.size() || !parseHex(text.substr(i + 1, 2), out)) return false;
                i += 2;
                break;
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            default: out += text[i]; break;
        }
    }
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    // An empty file sets the output stream's fail bit, but str() is then empty and the read still
    // counts as a success.
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
}

// One body value in wire form, appended to body.
bool parseValue(const std::string& token, const std::string& folder, std::string& body,
                std::string& error) {
    // Only the first colon separates, so s:a:b is kind s with the text a:b.
    const size_t colon = token.find(':');
    if (colon == std::string::npos) {
        error = "a value needs a kind: " + token;
        return false;
    }
    const std::string kind = token.substr(0, colon);
    const std::string text = token.substr(colon + 1);
    long long v = 0;
    std::string bytes;
    bool ok = false;
    if (kind == "i") {
        ok = parseInt(text, INT32_MIN, INT32_MAX, v);
        bytes = le32(int32_t(v));
    } else if (kind == "u") {
        ok = parseInt(text, 0, UINT32_MAX, v);
        // The casts keep the bit pattern: 4294967295 becomes -1 and is written as ff ff ff ff.
        bytes = le32(int32_t(uint32_t(v)));
    } else if (kind == "s") {
        std::string plain;
        ok = parseText(text, plain);
        bytes = wireString(plain);
    } else if (kind == "x") {
        ok = parseHex(text, bytes);
    } else if (kind == "file") {
        // A relative path is taken from the script's folder, so a script and its data files can
        // move together.
        const std::string path =
            !text.empty() && text[0] != '/' && !folder.empty() ? folder + "/" + text : text;
        ok = readFile(path, bytes);
        if (!ok) {
            error = "cannot read " + path;
            return false;
        }
    } else {
        error = "unknown value kind: " + kind;
        return false;
    }
    // The numeric and text branches encode before ok is looked at; a failed value is dropped here
    // and never reaches body.
    if (!ok) {
        error = "bad " + kind + " value: " + text;
        return false;
    }
    body += bytes;
    return true;
}

bool parseId(const std::string& token, int32_t& id) {
    long long v = 0;
    if (!parseInt(token, INT32_MIN, INT32_MAX, v)) return false;
    id = int32_t(v);
    return true;
}

// tokens: the action, after "on <trigger>".
bool parseAction(const std::vector<std::string>& tokens, size_t at, const std::string& folder,
                 ServerScript::Action& action, std::string& error) {
    using Action = ServerScript::Action;
    // "all" may stand before the verb and sends the bytes to every open connection through the
    // reply's broadcast.
    if (at < tokens.size() && tokens[at] == "all") {
        action.toAll = true;
        ++at;
    }
    if (at == tokens.size()) {
        error = "missing action";
        return false;
    }
    const std::string& verb = tokens[at++];
    if (verb == "close" || verb == "reset") {
        action.kind = verb == "close" ? Action::Close : Action::Reset;
        // Closing and resetting act on the triggering connection alone, so "all" is refused along
        // with any extra token.
        if (action.toAll || at != tokens.size()) {
            error = verb + " takes nothing";
            return false;
        }
        return true;
    }
    if (verb == "send" || verb == "echo") {
        action.kind = verb == "send" ? Action::Send : Action::Echo;
        // The size test comes first, so tokens[at++] is never read past the end.
        if (at == tokens.size() || !parseId(tokens[at++], action.id)) {
            error = verb + " needs a frame id";
            return false;
        }
        // An echo takes its body from the received frame, so values in the script would have no
        // use.
        if (action.kind == Action::Echo && at != tokens.size()) {
            error = "echo takes only an id";
            return false;
        }
    } else if (verb == "raw") {
        action.kind = Action::Raw;
    } else {
        error = "unknown action: " + verb;
        return false;
    }
    // The remaining values are joined in order. "send 3 i:1 s:ab" has a body of 4 + 7 bytes, which
    // makes a 19-byte frame; with no values the frame is the bare 8-byte header.
    for (; at < tokens.size(); ++at) {
        if (!parseValue(tokens[at], folder, action.body, error)) return false;
    }
    return true;
}

bool parseLine(const std::vector<std::string>& tokens, const std::string& folder, ServerScript& out,
               std::string& error) {
    // Needs at least one token; parse() skips blank and comment lines before calling.
    const std::string& head = tokens[0];
    if (head == "game" && tokens.size() == 1) {
        // A later game or chat line replaces an earlier one.
        out.builtin = ServerScript::Builtin::Game;
        return true;
    }
    if (head == "chat" && tokens.size() <= 2) {
        out.builtin = ServerScript::Builtin::Chat;
        if (tokens.size() == 2 && !parseId(tokens[1], out.registerResult)) {
            error = "chat takes a registration result";
            return false;
        }
        return true;
    }
    if (head != "on" || tokens.size() < 3) {
        error = "expected game, chat or on <connect|id> <action>";
        return false;
    }
    ServerScript::Action action;
    // The action is parsed before the trigger is judged, so when both are wrong the action's error
    // is the one reported.
    if (!parseAction(tokens, 2, folder, action, error)) return false;
    int32_t id = 0;
    if (tokens[1] == "connect") {
        if (action.kind == ServerScript::Action::Echo) {
            error = "nothing to echo on connect";
            return false;
        }
        // Lines with the same trigger add up and are played in script order.
        out.onConnect.push_back(std::move(action));
    } else if (parseId(tokens[1], id)) {
        out.onFrame[id].push_back(std::move(action));
    } else {
        error = "not a trigger: " + tokens[1];
        return false;
    }
    return true;
}

using Reply = GameServer::Reply;

// Folds all actions into one Reply. Bytes for the sender and for everyone gather in separate
// strings, so their order relative to each other is lost: send A, all send B, send C reaches the
// sender as A, C, B. Close and reset are only flags, so sends listed after them still go out
// first.
void run(const std::vector<ServerScript::Action>& actions, const GameServer::Frame* received,
         Reply& reply) {
    using Action = ServerScript::Action;
    for (const Action& a : actions) {
        std::string bytes;
        switch (a.kind) {
            case Action::Send: bytes = frame(a.id, a.body); break;
            case Action::Raw: bytes = a.body; break;
            case Action::Echo:
                // There is no received frame on connect, so the pointer is checked before use.
                bytes = received ? frame(a.id, frameBody(received->bytes)) : std::string();
                break;
            case Action::Close: reply.close = true; break;
            case Action::Reset: reply.reset = true; break;
        }
        (a.toAll ? reply.broadcast : reply.bytes) += bytes;
    }
}

// The chat server's own answers; names registered per connection.
Reply chatAnswer(const ServerScript& script, std::map<size_t, std::string>& names,
                 size_t connection, const GameServer::Frame& f) {
    const std::string_view body = frameBody(f.bytes);
    size_t at = 0;
    std::string first;
    // False for an empty or malformed body. The ping, text and notice cases then send nothing.
    const bool hasString = readWireString(body, at, first);
    Reply reply;
    switch (f.id) {
        case chat::kPing:
            if (hasString) reply.bytes = chat::onPong(first);
            break;
        case chat::kRegister:
            // A registration is answered even without a readable name; a name stored earlier then
            // stays.
            if (hasString) names[connection] = first;
            reply.bytes = chat::onRegister(script.registerResult);
            break;
        case chat::kText:
            // A client that never registered gets an empty name here, since operator[] creates the
            // entry. The broadcast also returns the line to its sender.
            if (hasString) reply.broadcast = chat::onText(names[connection], "", first);
            break;
        case chat::kNotice:
            if (hasString) reply.broadcast = chat::onNotice(first);
            break;
        default: break;
    }
    return reply;
}

}  // namespace

bool ServerScript::parse(std::string_view text, const std::string& folder, ServerScript& out,
                         std::string& error) {
    // Clears what an earlier parse left. After a failure out still holds the lines parsed before
    // the bad one.
    out = ServerScript{};
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. npos + 1 would wrap to 0 and yield the same text
        // forever, so that case ends the loop explicitly.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number matches the line in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string> tokens;
        std::string why;
        if (!tokenize(line, tokens, why) ||
            (!tokens.empty() && !parseLine(tokens, folder, out, why))) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ServerScript::load(const std::string& path, ServerScript& out, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    const size_t slash = path.rfind('/');
    // For dir/a.txt the folder is dir; a bare file name uses the current directory.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!parse(text, folder, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// With no triggers of its own, such a script leaves every frame to the built-in answers.
ServerScript ServerScript::builtinOnly(Builtin builtin) {
    ServerScript script;
    script.builtin = builtin;
    return script;
}

void installScript(GameServer& server, const ServerScript& script,
                   std::function<void(size_t connection, const GameServer::Frame&)> log) {
    // Captures the script by value, because the server thread calls this after installScript has
    // returned. Without connect actions the reply is empty and nothing is queued.
    server.setGreeting([script](size_t) {
        Reply reply;
        run(script.onConnect, nullptr, reply);
        return reply;
    });
    // Held through a shared_ptr so that the const lambda can change the map and all copies of the
    // responder see the same names.
    auto names = std::make_shared<std::map<size_t, std::string>>();
    server.setResponder([script, names, log](size_t connection, const GameServer::Frame& f) {
        // Runs on the server thread with the server's mutex held, before the answer is chosen, so
        // log must not call the server's methods.
        if (log) log(connection, f);
        Reply reply;
        // Script lines for an id replace the built-in answer instead of adding to it: with "on 3
        // close" in a game script, a ping closes the connection and gets no pong.
        if (auto it = script.onFrame.find(f.id); it != script.onFrame.end()) {
            run(it->second, &f, reply);
        } else if (script.builtin == ServerScript::Builtin::Chat) {
            reply = chatAnswer(script, *names, connection, f);
        } else if (script.builtin == ServerScript::Builtin::Game && f.id == game::kPing) {
            // The ping's body is sent back unread, so the client gets exactly the time string it
            // sent.
            reply.bytes = frame(game::kPong, frameBody(f.bytes));
        }
        return reply;
    });
}

}  // namespace test_support
