#include "rook/network/HttpAsynConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "rook/network/HttpFields.h"
#include "rook/network/NetworkCurl.h"

namespace rook {
namespace network {

namespace {

constexpr const char* kTimedOutText = "The request timed out.";

// The progress function is declared with the library's offset type.
static_assert(std::is_same<curl_off_t, int64_t>::value, "curl_off_t is a 64-bit integer");

std::string trimmedHeaderText(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

} // namespace

// Read by hand, not through ParsedUri's regular expressions: it runs on the engine thread for
// each request sent.
std::string httpOriginOf(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    // The authority: from after "://" to the path, query or fragment.
    const size_t begin = schemeEnd + 3;
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    // Without the user information: what follows the last "@".
    const size_t at = end > begin ? url.rfind('@', end - 1) : std::string::npos;
    const size_t hostBegin = at != std::string::npos && at >= begin ? at + 1 : begin;
    // The port follows the first ":" after the host name (after the "]" of an IPv6 address).
    const size_t bracket = end > hostBegin ? url.rfind(']', end - 1) : std::string::npos;
    const size_t searchFrom = bracket != std::string::npos && bracket >= hostBegin ? bracket : hostBegin;
    size_t colon = url.find(':', searchFrom);
    if (colon >= end)
        colon = std::string::npos;
    std::string key = url.substr(0, schemeEnd + 3);
    key.append(url, hostBegin, (colon == std::string::npos ? end : colon) - hostBegin);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    key += ':';
    if (colon != std::string::npos && colon + 1 < end)
        key.append(url, colon + 1, end - colon - 1);
    else if (key.compare(0, 8, "https://") == 0)
        key += "443";
    else if (key.compare(0, 7, "http://") == 0)
        key += "80";
    return key;
}

void URLRequest::setValueForHeaderField(const std::string& value, const std::string& field)
{
    for (auto& entry : headerFields) {
        if (httpFieldNamesEqual(entry.first, field)) {
            entry.second = value;
            return;
        }
    }
    headerFields.emplace_back(field, value);
}

std::string HttpAsynConnection::localizedStringForStatusCode(long code)
{
    switch (code) {
    case 100: return "continue";
    case 101: return "switching protocols";
    case 200: return "no error";
    case 201: return "created";
    case 202: return "accepted";
    case 203: return "non-authoritative information";
    case 204: return "no content";
    case 205: return "reset content";
    case 206: return "partial content";
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 305: return "needs proxy";
    case 307: return "temporarily redirected";
    case 308: return "permanently redirected";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 402: return "payment required";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 406: return "unacceptable";
    case 407: return "proxy authentication required";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 411: return "length required";
    case 412: return "precondition failed";
    case 413: return "request too large";
    case 414: return "requested URL too long";
    case 415: return "unsupported media type";
    case 416: return "requested range not satisfiable";
    case 417: return "expectation failed";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    case 505: return "unsupported version";
    default: break;
    }
    if (code >= 100 && code < 200)
        return "informational";
    if (code >= 200 && code < 300)
        return "success";
    if (code >= 300 && code < 400)
        return "redirected";
    if (code >= 400 && code < 500)
        return "client error";
    return "server error";
}

void HttpAsynConnection::clearResponseHeader()
{
    responseHeader.clear();
    _fieldIndex.clear();
    _lastField = std::string::npos;
}

void HttpAsynConnection::didReceiveResponse(long code)
{
    clearResponseHeader();
    _responseCode = code;
    statusString = code == 200 ? "OK" : localizedStringForStatusCode(code);
    hasResponseError = code < 200 || code >= 300;
    if (hasResponseError) {
        responseError.domain = kBackendDomain;
        responseError.code = code;
        responseError.localizedDescription = "Bad HTTP Response Code";
    } else {
        responseError = URLError();
    }
    // Only the body of the last response is kept.
    responseData.clear();
}

size_t HttpAsynConnection::onHeaderLine(char* buffer, size_t size, size_t count, void* self)
{
    auto* connection = static_cast<HttpAsynConnection*>(self);
    const size_t length = size * count;
    connection->_lastProgress = std::chrono::steady_clock::now();
    // A status line is read against the protocol of the connection it came on.
    if (length >= 5 && std::strncmp(buffer, "HTTP/", 5) == 0)
        connection->_headerCheck.setOverHttp2(curlTransferSpeaksHttp2(connection->_curl));
    if (!connection->receiveHeaderLine(buffer, length))
        return 0;  // fails the transfer, and libcurl closes its connection
    // The blank line that ends the header of a final response that leaves its connection
    // closed: the option is read as the transfer ends.
    const bool headerEnds = length > 0 && (buffer[0] == '\r' || buffer[0] == '\n');
    if (headerEnds && connection->_headerCheck.closesConnection(connection->_hop.method == "HEAD"))
        curl_easy_setopt(connection->_curl, CURLOPT_FORBID_REUSE, 1L);
    return length;
}

bool HttpAsynConnection::refuseResponse(const char* why)
{
    _malformed = why;
    return false;
}

bool HttpAsynConnection::receiveHeaderLine(const char* buffer, size_t length)
{
    HttpResponseHeaderCheck::Line kind;
    const char* end = nullptr;
    if (const char* refusal = _headerCheck.take(buffer, length, &kind, &end))
        return refuseResponse(refusal);
    switch (kind) {
    case HttpResponseHeaderCheck::Line::Status:
        // A status line starts a new response (after an interim answer, or a whole response).
        didReceiveResponse(_headerCheck.code());
        return true;
    case HttpResponseHeaderCheck::Line::Fold: {
        // A field folded over more lines (obsolete line folding): its lines are one value, joined
        // by a blank. One before the first field is passed over.
        const std::string more = trimmedHeaderText(buffer, end);
        if (_lastField < responseHeader.size() && !more.empty()) {
            std::string& value = responseHeader[_lastField].second;
            if (!value.empty())
                value += ' ';
            value += more;
        }
        return true;
    }
    case HttpResponseHeaderCheck::Line::Field:
        break;
    case HttpResponseHeaderCheck::Line::End:
    case HttpResponseHeaderCheck::Line::Passed:
        return true;
    }
    const char* colon = static_cast<const char*>(std::memchr(buffer, ':', end - buffer));
    const std::string name(buffer, colon);
    const std::string value = trimmedHeaderText(colon + 1, end);
    const auto found = _fieldIndex.emplace(httpFieldNameKey(name), responseHeader.size());
    _lastField = found.first->second;
    if (!found.second) {
        std::string& joined = responseHeader[found.first->second].second;
        joined += ", ";
        joined += value;
        return true;
    }
    responseHeader.emplace_back(name, value);
    return true;
}

size_t HttpAsynConnection::onBodyData(char* buffer, size_t size, size_t count, void* self)
{
    auto* connection = static_cast<HttpAsynConnection*>(self);
    const size_t length = size * count;
    connection->_lastProgress = std::chrono::steady_clock::now();
    if (connection->_maxResponseSize > 0
        && static_cast<int64_t>(connection->responseData.size() + length) > connection->_maxResponseSize) {
        connection->_tooLarge = true;
        return 0;  // fails the transfer
    }
    connection->responseData.insert(connection->responseData.end(), buffer, buffer + length);
    ++connection->_dataChunks;
    return length;
}

int HttpAsynConnection::onProgress(void* self, int64_t, int64_t, int64_t, int64_t uploaded)
{
    auto* connection = static_cast<HttpAsynConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (uploaded != connection->_uploaded) {
        connection->_uploaded = uploaded;
        connection->_lastProgress = now;
        return 0;
    }
    if (now - connection->_lastProgress < connection->_stallLimit)
        return 0;
    connection->_timedOut = true;
    return 1; // fails the transfer
}

HttpAsynConnection::HttpAsynConnection() : _connectionCheck(new CurlConnectionCheck) {}

HttpAsynConnection::~HttpAsynConnection()
{
    if (_curl)
        curl_easy_cleanup(_curl);
    curl_slist_free_all(_headerList);
}

void HttpAsynConnection::failBeforeTransfer(long code, const std::string& text)
{
    hasConnError = true;
    connError = {kTransferDomain, code, text};
    finish = true;
}

bool HttpAsynConnection::timedOut() const
{
    return hasConnError && connError.domain == kTransferDomain && connError.code == CURLE_OPERATION_TIMEDOUT;
}

CURL* HttpAsynConnection::beginTransfer(const URLRequest& request, const URLConnectionSettings& settings)
{
    finish = false;
    responseData.clear();
    clearResponseHeader();
    _dataChunks = 0;
    _asked = request;
    _settings = settings;
    _hop = request;
    _redirects = 0;
    _redirected = false;
    _connectionCheck->fresh = false;
    // Both bounds count from when the request was sent.
    const auto waited = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(request.waitedSeconds, 0.0)));
    _sentAt = std::chrono::steady_clock::now() - waited;
    _lastProgress = _sentAt;
    _firstOrigin = httpOriginOf(request.url);
    _firstUser.clear();
    _firstPassword.clear();
    _firstHasPassword = false;
    // The user information, read only where an "@" may give one.
    CURLU* url = request.url.find('@') != std::string::npos ? curl_url() : nullptr;
    if (url) {
        char* part = nullptr;
        if (curl_url_set(url, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK) {
            if (curl_url_get(url, CURLUPART_USER, &part, 0) == CURLUE_OK && part)
                _firstUser = part;
            curl_free(part);
            part = nullptr;
            if (curl_url_get(url, CURLUPART_PASSWORD, &part, 0) == CURLUE_OK && part) {
                _firstPassword = part;
                _firstHasPassword = true;
            }
            curl_free(part);
        }
        curl_url_cleanup(url);
    }
    return setUpTransfer();
}

CURL* HttpAsynConnection::beginRedirect()
{
    if (!_redirected)
        return nullptr;
    _redirected = false;
    // The same transfer again on a fresh connection is no redirect.
    if (!_connectionCheck->fresh)
        ++_redirects;
    return setUpTransfer();
}

namespace {

bool isRedirectStatus(long code)
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// A URL with its user information replaced (null parts: none), or the URL as it was when it
// cannot be parsed.
std::string urlWithUser(const std::string& url, const char* user, const char* password)
{
    std::string result = url;
    CURLU* parsed = curl_url();
    if (!parsed)
        return result;
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
        && curl_url_set(parsed, CURLUPART_USER, user, 0) == CURLUE_OK
        && curl_url_set(parsed, CURLUPART_PASSWORD, password, 0) == CURLUE_OK
        && curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
        result = text;
    curl_free(text);
    curl_url_cleanup(parsed);
    return result;
}

bool urlNamesUser(const std::string& url)
{
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    char* user = nullptr;
    const bool names = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
                       && curl_url_get(parsed, CURLUPART_USER, &user, 0) == CURLUE_OK && user;
    curl_free(user);
    curl_url_cleanup(parsed);
    return names;
}

// Takes away the fields whose names the test picks.
void removeHeaderFields(std::vector<std::pair<std::string, std::string>>& fields, bool (*picks)(const std::string&))
{
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [&](const std::pair<std::string, std::string>& field) { return picks(field.first); }),
                 fields.end());
}

} // namespace

void HttpAsynConnection::followRedirect(const std::string& location)
{
    // The method and the body, as browsers have them. A request turned into a GET goes on
    // without its body and the fields that describe it, whatever comes after.
    const std::string method = _hop.method.empty() ? "GET" : _hop.method;
    const long code = _responseCode;
    if (((code == 301 || code == 302) && method == "POST") || (code == 303 && method != "GET" && method != "HEAD")) {
        _hop.method = "GET";
        _hop.body.reset();
        removeHeaderFields(_asked.headerFields, httpFieldDescribesBody);
    }
    // The header fields as asked for, without the credentials away from where it was sent.
    _hop.headerFields = _asked.headerFields;
    if (httpOriginOf(location) == _firstOrigin) {
        _hop.url = !_firstUser.empty() && !urlNamesUser(location)
                       ? urlWithUser(location, _firstUser.c_str(), _firstHasPassword ? _firstPassword.c_str() : nullptr)
                       : location;
    } else {
        removeHeaderFields(_hop.headerFields, httpFieldIsCredential);
        _hop.url = urlNamesUser(location) ? urlWithUser(location, nullptr, nullptr) : location;
    }
}

CURL* HttpAsynConnection::setUpTransfer()
{
    const URLRequest& request = _hop;
    responseData.clear();
    clearResponseHeader();
    _responseCode = 0;
    hasResponseError = false;
    hasConnError = false;
    responseError = URLError();
    connError = URLError();
    _maxResponseSize = _settings.maxResponseSize;
    _tooLarge = false;
    _timedOut = false;
    _uploaded = 0;
    _malformed.clear();
    _headerCheck.reset();
    _errorText[0] = '\0';
    if (_curl) {
        curl_easy_cleanup(_curl);
        _curl = nullptr;
    }
    curl_slist_free_all(_headerList);
    _headerList = nullptr;

    const bool stallBounded = request.timeoutInterval > 0;
    const bool wholeBounded = request.timeoutMilliseconds > 0;
    _stallLimit = std::chrono::seconds(request.timeoutInterval);
    const auto wholeLimit = std::chrono::milliseconds(request.timeoutMilliseconds);
    const auto now = std::chrono::steady_clock::now();
    const auto stalled = now - _lastProgress;
    const auto whole = now - _sentAt;
    if ((stallBounded && stalled >= _stallLimit) || (wholeBounded && whole >= wholeLimit)) {
        failBeforeTransfer(CURLE_OPERATION_TIMEDOUT, kTimedOutText);
        return nullptr;
    }

    // Nothing of a request goes out with a byte that would end its line early on the wire.
    if (const char* refusal = httpUrlRefusal(request.url)) {
        failBeforeTransfer(CURLE_URL_MALFORMAT, std::string("The URL cannot be sent: ") + refusal + ".");
        return nullptr;
    }
    for (const auto& field : request.headerFields) {
        if (const char* refusal = httpFieldRefusal(field.first, field.second)) {
            const std::string name = refusal == kHttpNameIsNoToken ? std::string() : field.first + " ";
            failBeforeTransfer(CURLE_BAD_FUNCTION_ARGUMENT,
                               "The header field " + name + "cannot be sent: " + refusal + ".");
            return nullptr;
        }
    }

    ensureCurlGlobalInit();
    _curl = curl_easy_init();
    if (!_curl) {
        failBeforeTransfer(CURLE_FAILED_INIT, "The transfer could not be created.");
        return nullptr;
    }
    CURL* curl = _curl;
    static_assert(sizeof _errorText >= CURL_ERROR_SIZE, "libcurl's error text fits");

    // The rate bound is libcurl's (a byte a second over the interval); the connection is given
    // the rest of the interval, and the time without progress is the connection's own (below).
    applyCurlTransferDefaults(curl, request.url, _errorText, request.timeoutInterval, _connectionCheck.get());
    // Redirects are the connection's (libcurl keeps a custom method through a 303, and drops
    // the body of a PUT on a 301).
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Connections stay open for later transfers of the client's multi handle (and HTTP/2 ones
    // carry several at once): one trusted through a pinned certificate carries only transfers
    // pinned to the same.
    _trust = applyCurlPinnedCertificate(curl, _settings.pinnedCertificateFile);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    auto millisecondsLeft = [](std::chrono::steady_clock::duration left) {
        const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        return static_cast<long>(std::max<int64_t>(count, 1));
    };
    if (stallBounded) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millisecondsLeft(_stallLimit - stalled));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpAsynConnection::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    }
    if (wholeBounded)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, millisecondsLeft(wholeLimit - whole));

    const std::string& method = request.method;
    if (method == "POST" || method == "PUT" || method == "PATCH") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        // libcurl reads the body where it lies.
        _body = request.body;
        const size_t size = _body ? _body->size() : 0;
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, size > 0 ? _body->data() : "");
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "DELETE" || method == "OPTIONS") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    for (const auto& field : request.headerFields) {
        // The fields that frame the request and its connection are libcurl's.
        if (httpFieldOwner(field.first, field.second) == HttpFieldOwner::Connection)
            continue;
        // "Name;" sends a field with an empty value ("Name:" would remove the field).
        const std::string line = field.second.empty() ? field.first + ";" : field.first + ":" + field.second;
        _headerList = curl_slist_append(_headerList, line.c_str());
    }
    // The platform never asks the server to confirm a body before sending it.
    _headerList = curl_slist_append(_headerList, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, _headerList);

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpAsynConnection::onHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpAsynConnection::onBodyData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);

    if (!_settings.cookieFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, _settings.cookieFile.c_str());
        curl_easy_setopt(curl, CURLOPT_COOKIEJAR, _settings.cookieFile.c_str());
    }
    return curl;
}

void HttpAsynConnection::endTransfer(int resultCode)
{
    if (!_curl)
        return;
    CURL* curl = _curl;
    const auto result = static_cast<CURLcode>(resultCode);
    if (_connectionCheck->goesAgain(result)) {
        // The kept-alive connection libcurl gave the transfer held what its server sent after
        // its last response; nothing was sent on it, and it is closed. The transfer goes again,
        // on a connection of its own.
        curl_easy_cleanup(curl);
        _curl = nullptr;
        curl_slist_free_all(_headerList);
        _headerList = nullptr;
        _body.reset();
        _redirected = true;
        return;
    }
    std::string location;
    if (result != CURLE_OK) {
        hasConnError = true;
        connError.domain = kTransferDomain;
        connError.code = result;
        if (_tooLarge)
            connError.localizedDescription = "The response body exceeds the limit of "
                                             + std::to_string(_maxResponseSize) + " bytes.";
        else if (!_malformed.empty())
            connError.localizedDescription = _malformed;
        else if (_timedOut || result == CURLE_OPERATION_TIMEDOUT)
            connError = {kTransferDomain, CURLE_OPERATION_TIMEDOUT, kTimedOutText};
        else
            connError.localizedDescription = _errorText[0] ? _errorText : curl_easy_strerror(result);
    } else {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (_responseCode == 0 && code != 0) {
            // No status line was seen: keep the body that arrived.
            std::vector<char> body;
            body.swap(responseData);
            didReceiveResponse(code);
            body.swap(responseData);
        }
        char* redirect = nullptr;
        if (isRedirectStatus(_responseCode) && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK
            && redirect)
            location = redirect;
    }
    // Cleaning up writes the cookie file.
    curl_easy_cleanup(curl);
    _curl = nullptr;
    curl_slist_free_all(_headerList);
    _headerList = nullptr;
    _body.reset();
    if (!location.empty()) {
        if (_redirects < kMaxRedirects) {
            followRedirect(location);
            _connectionCheck->fresh = false;
            _redirected = true;
            return;
        }
        hasConnError = true;
        connError = {kTransferDomain, CURLE_TOO_MANY_REDIRECTS,
                     "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed"};
    }
    finish = true;
}

void HttpAsynConnection::startRequest(const URLRequest& request, const URLConnectionSettings& settings)
{
    for (CURL* curl = beginTransfer(request, settings); curl; curl = beginRedirect())
        endTransfer(curl_easy_perform(curl));
}

} // namespace network
} // namespace rook
