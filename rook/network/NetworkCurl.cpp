#include "rook/network/NetworkCurl.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <mutex>

namespace rook {
namespace network {

namespace {

// Adds every certificate of the PEM file to the trust store of the transfer's TLS context.
CURLcode curlTrustPinnedCertificate(CURL*, void* sslContext, void* pinnedFile)
{
    const auto* path = static_cast<const std::string*>(pinnedFile);
    FILE* file = std::fopen(path->c_str(), "rb");
    if (!file)
        return CURLE_SSL_CERTPROBLEM;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    int added = 0;
    while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, certificate) == 1)
            ++added;
        X509_free(certificate);
    }
    std::fclose(file);
    return added > 0 ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

// The cookie store of every transfer of the process.
class CurlCookieStore {
public:
    static CURLSH* share()
    {
        // Never destroyed: transfers on detached threads may still use it at exit.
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

} // namespace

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
                               const std::string& pinnedCertificateFile)
{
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
    applyCurlTrust(curl, pinnedCertificateFile);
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

void applyCurlTrust(CURL* curl, const std::string& pinnedCertificateFile)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (pinnedCertificateFile.empty())
        return;
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &curlTrustPinnedCertificate);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&pinnedCertificateFile));
}

} // namespace network
} // namespace rook
