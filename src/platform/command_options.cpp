/*
 * Splits the command line into ruf's own options and the words left for the door. One pass
 * collects values and flags, and the checks between options follow once all words are seen. Errors
 * are not thrown: the first one is kept in options.error, and the caller must test it before using
 * the other fields.
 */
#include "platform/command_options.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace ruf {

namespace {

// A whole decimal number within 0..highest, or nothing.
std::optional<int> WholeNumber(const std::string& text, long highest) {
    // Ten digits make at most 9999999999, which a 64-bit long holds, so std::stol cannot overflow
    // there before the range test.
    if (text.empty() || text.size() > 10) return std::nullopt;
    // Signs, spaces and points are refused here, so "-1" and "+5" give nothing. The cast keeps
    // bytes above 127 from reaching isdigit as negative numbers.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
        return std::nullopt;
    long value = std::stol(text);
    if (value > highest) return std::nullopt;
    return static_cast<int>(value);
}

// HOST:PORT, the host of a numeric IPv6 address in brackets. False when it is none.
bool SplitAddress(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:23"
    // gives host "::1" and port 23.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::optional<int> number = WholeNumber(text.substr(colon + 1), 65535);
    if (host.empty() || !number || *number == 0) return false;
    port = *number;
    return true;
}

}  // namespace

CommandOptions ParseCommandOptions(const std::vector<std::string>& arguments) {
    CommandOptions options;
    int connections = 0;
    bool raw = false, telnet = false, utf8 = false, cp437 = false;
    auto fail = [&](const std::string& why) {
        // Later errors are dropped, so a follow-up complaint cannot hide the first cause.
        if (options.error.empty()) options.error = why;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            // Moves the loop on past the value. The next word is taken whatever it looks like: in
            // "--socket --raw" the word "--raw" is the value and fails as a number.
            return arguments[++i];
        };
        if (word == "--socket") {
            ++connections;
            std::optional<std::string> text = value();
            if (!text) {
                fail("--socket needs the number of the caller's socket");
                break;
            }
            // The INT_MAX limit makes the narrowing to int lossless.
            options.socketFd = WholeNumber(*text, INT_MAX);
            if (!options.socketFd) fail("--socket " + *text + ": not a socket number");
        } else if (word == "--connect") {
            ++connections;
            std::optional<std::string> text = value();
            if (!text) {
                fail("--connect needs HOST:PORT");
                break;
            }
            if (!SplitAddress(*text, options.connectHost, options.connectPort))
                fail("--connect " + *text + ": not HOST:PORT");
        } else if (word == "--unix") {
            ++connections;
            std::optional<std::string> text = value();
            if (!text || text->empty()) {
                fail("--unix needs the socket's path");
                break;
            }
            options.unixPath = *text;
        } else if (word == "--raw") {
            raw = true;
        } else if (word == "--telnet") {
            telnet = true;
        } else if (word == "--utf8") {
            utf8 = true;
        } else if (word == "--cp437") {
            cp437 = true;
        } else {
            // Anything else is the door's, even a configuration file named "--x.cfg".
            options.doorWords.push_back(word);
        }
    }
    // Repeats count too, so "--socket 5 --socket 6" is refused like two different kinds.
    if (connections > 1) fail("--socket, --connect and --unix name one connection: give one");
    if (raw && telnet) fail("--raw and --telnet contradict each other");
    if (utf8 && cp437) fail("--utf8 and --cp437 contradict each other");
    // With neither flag given, the defaults kByHost and kProbed from CommandOptions stand.
    if (raw) options.telnet = TelnetChoice::kOff;
    if (telnet) options.telnet = TelnetChoice::kOn;
    if (utf8) options.charset = CallerCharset::kUtf8;
    if (cp437) options.charset = CallerCharset::kCp437;
    return options;
}

}  // namespace ruf
