#include "rook/network/NetworkCurl.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <mutex>
#include <sstream>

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

void applyCurlTransferDefaults(CURL* curl, const std::string& url, char* errorText, int timeoutSeconds)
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
