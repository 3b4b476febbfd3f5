// Telnet's command and option bytes as the tests write a client's requests and look for the
// door's answers.
#pragma once

#include <string>

namespace ruf::test::telnet {

inline const std::string IAC = "\xFF";
inline const std::string WILL = IAC + "\xFB";
inline const std::string WONT = IAC + "\xFC";
inline const std::string DO = IAC + "\xFD";
inline const std::string DONT = IAC + "\xFE";
inline const std::string SB = IAC + "\xFA";
inline const std::string SE = IAC + "\xF0";

inline const std::string kBinary = std::string(1, '\0');
inline const std::string kEcho = "\x01";
inline const std::string kGoAhead = "\x03";  // suppress go-ahead
inline const std::string kTerminalType = "\x18";
inline const std::string kNaws = "\x1F";

}  // namespace ruf::test::telnet
