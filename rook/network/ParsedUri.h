// A URI text split into its parts: scheme, user information, host, port, path, query and
// fragment, with the authority and the path-with-query rebuilt from them. Parsing is a pure
// function of the text and may run on any thread.
#pragma once

#include <cstdint>
#include <string>

namespace rook {
namespace network {

class ParsedUri {
public:
    // The parts of `uri`; an invalid text gives valid false, port 0 and every string empty.
    static ParsedUri parse(const std::string& uri);

    // Fills this object from the text; false when it is not a URI (the object is then partly
    // filled: use parse to get a cleared one).
    bool parseInto(const std::string& uri);
    void clear();

    bool isValid() const { return _valid; }
    // True for "https" and "wss" in any mix of cases.
    bool isSecure() const { return _secure; }
    // Lower-cased; empty when the text had no "://".
    const std::string& getScheme() const { return _scheme; }
    const std::string& getUsername() const { return _username; }
    const std::string& getPassword() const { return _password; }
    // As written: a bracketed IPv6 host keeps its brackets.
    const std::string& getHost() const { return _host; }
    // The host without brackets.
    const std::string& getHostName() const { return _hostName; }
    bool hasAuthority() const { return _hasAuthority; }
    // The port the text names, 0 when it names none (no default is filled in).
    uint16_t getPort() const { return _port; }
    // user[:password]@host[:port], rebuilt from the parts.
    const std::string& getAuthority() const { return _authority; }
    // path[?query][#fragment], rebuilt from the parts.
    const std::string& getPathEtc() const { return _pathEtc; }
    const std::string& getPath() const { return _path; }
    // Without its "?".
    const std::string& getQuery() const { return _query; }
    // Without its "#".
    const std::string& getFragment() const { return _fragment; }

private:
    bool _valid = false;
    bool _secure = false;
    std::string _scheme;
    std::string _username;
    std::string _password;
    std::string _host;
    std::string _hostName;
    bool _hasAuthority = false;
    uint16_t _port = 0;
    std::string _authority;
    std::string _pathEtc;
    std::string _path;
    std::string _query;
    std::string _fragment;
};

} // namespace network
} // namespace rook
