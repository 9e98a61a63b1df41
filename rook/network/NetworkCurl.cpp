#include "rook/network/NetworkCurl.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace rook {
namespace network {

namespace {

std::string curlReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    return contents.str();
}

// libcurl's CA bundle (the system's trust store) as PEM text, read once. Never destroyed: a
// transfer thread may first read it after the first thread registered its stop at the end of the
// process, and a static made then would be destroyed before the stops run.
const std::string& curlSystemCertificates()
{
    static const std::string* text = new std::string([] {
        std::string contents;
        if (CURL* curl = curl_easy_init()) {
            char* path = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &path) == CURLE_OK && path)
                contents = curlReadFile(path);
            curl_easy_cleanup(curl);
        }
        if (!contents.empty() && contents.back() != '\n')
            contents += '\n';
        return contents;
    }());
    return *text;
}

bool curlHoldsCertificate(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio)
        return false;
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    const bool holds = certificate != nullptr;
    X509_free(certificate);
    BIO_free(bio);
    ERR_clear_error();
    return holds;
}

// The trust of the file pinned last, kept while the file reads the same: every transfer of a
// client pins the same file.
struct CurlPinnedTrust {
    std::mutex mutex;
    std::string path;
    std::string pem;
    std::shared_ptr<const std::string> trust;
};

// The cookie store of every transfer of the process.
class CurlCookieStore {
public:
    static CURLSH* share()
    {
        // Never destroyed: transfers may still hold it when the process ends.
        static CurlCookieStore* store = new CurlCookieStore;
        return store->_share;
    }

private:
    CurlCookieStore()
    {
        ensureCurlGlobalInit();
        _share = curl_share_init();
        curl_share_setopt(_share, CURLSHOPT_LOCKFUNC, &CurlCookieStore::lock);
        curl_share_setopt(_share, CURLSHOPT_UNLOCKFUNC, &CurlCookieStore::unlock);
        curl_share_setopt(_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<CurlCookieStore*>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<CurlCookieStore*>(self)->mutexFor(data).unlock();
    }
    std::mutex& mutexFor(curl_lock_data data)
    {
        return data == CURL_LOCK_DATA_COOKIE ? _cookieMutex : _otherMutex;
    }

    CURLSH* _share = nullptr;
    std::mutex _cookieMutex;
    std::mutex _otherMutex;
};

// One end of a TCP connection: an address and a port, as getsockname and getpeername give them.
struct CurlEndpoint {
    sockaddr_storage address{};
    bool known = false;

    // The address libcurl names (its text form) and the port.
    bool is(const char* ip, int port) const
    {
        if (!known || !ip)
            return false;
        if (address.ss_family == AF_INET) {
            const auto& own = reinterpret_cast<const sockaddr_in&>(address);
            in_addr other{};
            return inet_pton(AF_INET, ip, &other) == 1 && own.sin_addr.s_addr == other.s_addr
                   && ntohs(own.sin_port) == port;
        }
        if (address.ss_family == AF_INET6) {
            const auto& own = reinterpret_cast<const sockaddr_in6&>(address);
            in6_addr other{};
            return inet_pton(AF_INET6, ip, &other) == 1 && std::memcmp(&own.sin6_addr, &other, sizeof other) == 0
                   && ntohs(own.sin6_port) == port;
        }
        return false;
    }
};

// The sockets of every libcurl connection of the process, from libcurl's making of each to its
// closing, with the ends of each once it is connected: before a request goes on a kept-alive
// connection, which libcurl names by its ends, the connection's socket is looked at. Never
// destroyed: connections may close at the end of the process.
class CurlSockets {
public:
    static CurlSockets& instance()
    {
        static CurlSockets* sockets = new CurlSockets;
        return *sockets;
    }

    static int opened(void*, curl_socket_t socket, curlsocktype purpose)
    {
        if (purpose == CURLSOCKTYPE_IPCXN) {
            std::lock_guard<std::mutex> lock(instance()._mutex);
            instance()._ends[socket] = Ends();
        }
        return CURL_SOCKOPT_OK;
    }

    static int closing(void*, curl_socket_t socket)
    {
        {
            std::lock_guard<std::mutex> lock(instance()._mutex);
            instance()._ends.erase(socket);
        }
        return ::close(socket) == 0 ? 0 : 1;
    }

    // The socket connected from the local end to the remote one, or -1; *carried tells whether
    // a request went on it before, and the socket counts as having carried one from now on.
    curl_socket_t take(const char* localIp, int localPort, const char* remoteIp, int remotePort, bool* carried)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& entry : _ends) {
            Ends& ends = entry.second;
            if (!ends.local.known || !ends.remote.known) {
                socklen_t localLength = sizeof ends.local.address;
                socklen_t remoteLength = sizeof ends.remote.address;
                if (getsockname(entry.first, reinterpret_cast<sockaddr*>(&ends.local.address), &localLength) != 0
                    || getpeername(entry.first, reinterpret_cast<sockaddr*>(&ends.remote.address), &remoteLength) != 0)
                    continue;  // not connected yet
                ends.local.known = ends.remote.known = true;
            }
            if (ends.local.is(localIp, localPort) && ends.remote.is(remoteIp, remotePort)) {
                *carried = ends.carried;
                ends.carried = true;
                return entry.first;
            }
        }
        return CURL_SOCKET_BAD;
    }

private:
    struct Ends {
        CurlEndpoint local;
        CurlEndpoint remote;
        bool carried = false;  // a request went on the connection
    };
    std::mutex _mutex;
    std::unordered_map<curl_socket_t, Ends> _ends;
};

// The OpenSSL connection of the transfer's connection, or null for a plain one (and for one of
// another TLS library, which *otherLibrary tells).
const SSL* curlTransferTls(CURL* curl, bool* otherLibrary)
{
    *otherLibrary = false;
    curl_tlssessioninfo* session = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_TLS_SSL_PTR, &session) != CURLE_OK || !session || !session->internals)
        return nullptr;
    if (session->backend != CURLSSLBACKEND_OPENSSL) {
        *otherLibrary = true;
        return nullptr;
    }
    return static_cast<const SSL*>(session->internals);
}

bool tlsSpeaksHttp2(const SSL* tls)
{
    const unsigned char* protocol = nullptr;
    unsigned int length = 0;
    SSL_get0_alpn_selected(tls, &protocol, &length);
    return length == 2 && std::memcmp(protocol, "h2", 2) == 0;
}

// libcurl calls it once the transfer has its connection, before anything of its request is sent.
// A connection that has carried no request is the transfer's own, whichever hop of the transfer
// made it (a fresh TLS connection may hold what its server sent after the handshake); one that
// carried a request before is looked at.
int curlBeforeRequest(void* self, char* remoteIp, char* localIp, int remotePort, int localPort)
{
    auto* check = static_cast<CurlConnectionCheck*>(self);
    // Over TLS: HTTP/2 is libcurl's, and a library of another kind cannot be asked.
    bool otherLibrary = false;
    const SSL* tls = curlTransferTls(check->handle, &otherLibrary);
    if (otherLibrary || (tls && tlsSpeaksHttp2(tls)))
        return CURL_PREREQFUNC_OK;
    bool carried = false;
    const curl_socket_t socket = CurlSockets::instance().take(localIp, localPort, remoteIp, remotePort, &carried);
    if (socket == CURL_SOCKET_BAD || !carried)
        return CURL_PREREQFUNC_OK;
    bool unread = tls && SSL_pending(tls) > 0;
    if (!unread) {
        pollfd waiting{socket, POLLIN, 0};
        unread = ::poll(&waiting, 1, 0) > 0;
    }
    if (!unread)
        return CURL_PREREQFUNC_OK;
    check->stale = true;
    return CURL_PREREQFUNC_ABORT;  // libcurl closes the connection
}

} // namespace

bool CurlConnectionCheck::goesAgain(CURLcode result)
{
    if (result != CURLE_ABORTED_BY_CALLBACK || !stale || fresh)
        return false;
    fresh = true;
    return true;
}

bool curlTransferSpeaksHttp2(CURL* curl)
{
    bool otherLibrary = false;
    const SSL* tls = curl ? curlTransferTls(curl, &otherLibrary) : nullptr;
    if (otherLibrary) {
        long version = 0;
        return curl_easy_getinfo(curl, CURLINFO_HTTP_VERSION, &version) == CURLE_OK && version == CURL_HTTP_VERSION_2_0;
    }
    return tls && tlsSpeaksHttp2(tls);
}

CURLSH* sharedCurlCookieStore()
{
    return CurlCookieStore::share();
}

void ensureCurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void applyCurlTransferDefaults(CURL* curl, const std::string& url, char* errorText, int timeoutSeconds,
                               CurlConnectionCheck* check)
{
    check->handle = curl;
    check->stale = false;
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &CurlSockets::opened);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CurlSockets::closing);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &curlBeforeRequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, check);
    if (check->fresh)
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(curl, CURLOPT_SHARE, sharedCurlCookieStore());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    applyCurlTimeout(curl, timeoutSeconds);
    applyCurlTrust(curl);
}

void applyCurlTimeout(CURL* curl, int seconds)
{
    if (seconds <= 0)
        return;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds));
}

void performCurlMulti(CURLM* multi, const std::function<void(CURL*, CURLcode)>& ended)
{
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            ended(message->easy_handle, message->data.result);
    }
}

void applyCurlTrust(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

std::shared_ptr<const std::string> applyCurlPinnedCertificate(CURL* curl, const std::string& pemFile)
{
    if (pemFile.empty())
        return nullptr;
    static CurlPinnedTrust* pinned = new CurlPinnedTrust; // never destroyed: transfers may run at exit
    std::string pem = curlReadFile(pemFile);
    std::shared_ptr<const std::string> trust;
    {
        std::lock_guard<std::mutex> lock(pinned->mutex);
        if (pinned->trust && pinned->path == pemFile && pinned->pem == pem) {
            trust = pinned->trust;
        } else {
            // Nothing at all when the file gives no certificate: libcurl then fails to set the
            // connection's trust up.
            trust = std::make_shared<const std::string>(curlHoldsCertificate(pem) ? curlSystemCertificates() + pem
                                                                                   : std::string());
            pinned->path = pemFile;
            pinned->pem = std::move(pem);
            pinned->trust = trust;
        }
    }
    curl_blob blob{const_cast<char*>(trust->data()), trust->size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    return trust;
}

} // namespace network
} // namespace rook
