// The downloader and its back end against the Python test server and nginx on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/Downloader.h"
#include "rook/network/HttpClient.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/LoopbackClient.h"

using namespace rook;
using namespace rook::network;
using namespace rooktest;

namespace {

// Every report of a downloader, in order.
struct Reports {
    struct Progress {
        std::string identifier;
        int64_t received;
        int64_t total;
        int64_t expected;
    };
    struct Error {
        std::string identifier;
        std::string url;
        int code;
        int internal;
        std::string text;
    };
    std::vector<Progress> progress;
    std::vector<Error> errors;
    std::vector<std::string> fileSuccesses;
    std::vector<std::pair<std::string, std::string>> dataSuccesses;
    bool allOnEngineThread = true;
    const std::thread::id engine = std::this_thread::get_id();

    void watch(Downloader& downloader)
    {
        downloader.onTaskProgress = [this](const DownloadTask& task, int64_t received, int64_t total, int64_t expected) {
            check();
            progress.push_back({task.identifier, received, total, expected});
        };
        downloader.onTaskError = [this](const DownloadTask& task, int code, int internal, const std::string& text) {
            check();
            errors.push_back({task.identifier, task.requestURL, code, internal, text});
        };
        downloader.onFileTaskSuccess = [this](const DownloadTask& task) {
            check();
            fileSuccesses.push_back(task.identifier);
        };
        downloader.onDataTaskSuccess = [this](const DownloadTask& task, std::vector<unsigned char>& data) {
            check();
            dataSuccesses.emplace_back(task.identifier, std::string(data.begin(), data.end()));
        };
    }
    size_t finished() const { return errors.size() + fileSuccesses.size() + dataSuccesses.size(); }
    void check()
    {
        if (std::this_thread::get_id() != engine)
            allOnEngineThread = false;
    }
};

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string patternedBytes(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) ^ (i >> 9));
    return bytes;
}

// Until the file a file task writes has bytes, that is until its first progress report waits
// for the engine thread (20 s at most).
bool waitForPartialFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat info;
    while (::stat(path.c_str(), &info) != 0 || info.st_size == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance(); }

    void startPythonServer(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = {"--root", files.path(), "--log", work.path() + "python.log"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        port = startHttpServer(server, arguments);
        ASSERT_GT(port, 0);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // A task of the server at base (the keep-alive one) whose connection, kept open, then holds
    // a whole response of its server's own: the server sends it once asked on another
    // connection, and answers that once it has.
    void leaveStrayResponse(Downloader& downloader, Reports& reports, const std::string& base)
    {
        const size_t finished = reports.finished();
        const size_t successes = reports.dataSuccesses.size();
        ASSERT_NE(downloader.createDownloadDataTask(base + "/test/malformed/longer-idle", "first"), nullptr);
        ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == finished + 1; }));
        ASSERT_EQ(reports.dataSuccesses.size(), successes + 1);
        EXPECT_EQ(reports.dataSuccesses.back().second, "01234");
        LoopbackClient release;
        ASSERT_TRUE(release.connect(port));
        ASSERT_TRUE(release.send("GET /test/release HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_NE(release.readUntil("released", kNetworkWaitMs), "");
    }

    TempDir files;  // what the server serves
    TempDir work;   // server logs and configuration
    TempDir out;    // where tasks write
    ServerProcess server;
    int port = -1;
};

} // namespace

TEST_F(DownloaderTest, RefusedTasksReportAtOnceAndGiveNoTask)
{
    Downloader downloader;
    Reports reports;
    EXPECT_EQ(downloader.createDownloadDataTask(""), nullptr);  // no callback set: nothing else
    reports.watch(downloader);
    EXPECT_EQ(downloader.createDownloadDataTask("", "d"), nullptr);
    EXPECT_EQ(downloader.createDownloadFileTask("http://127.0.0.1/x", "", "f1"), nullptr);
    EXPECT_EQ(downloader.createDownloadFileTask("", out.path() + "x", "f2"), nullptr);
    ASSERT_EQ(reports.errors.size(), 3u);
    EXPECT_EQ(reports.errors[0].identifier, "d");
    EXPECT_EQ(reports.errors[0].url, "");
    EXPECT_EQ(reports.errors[0].code, DownloadTask::ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(reports.errors[0].internal, 0);
    EXPECT_EQ(reports.errors[0].text, "URL or is empty.");
    for (int i : {1, 2}) {
        EXPECT_EQ(reports.errors[i].code, -1);
        EXPECT_EQ(reports.errors[i].text, "URL or storage path is empty.");
    }
    pumpEngineFor(50);
    EXPECT_EQ(reports.finished(), 3u);
}

TEST_F(DownloaderTest, AUrlThatWouldBreakItsLineIsRefusedAndNothingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    // libcurl reads a URL up to its first NUL byte: the first would fetch /assets/data.bin.
    const std::string urls[] = {
        url("/assets/data.bin") + std::string("\0/other", 7),
        url("/assets/data.bin") + "\r\nX-Injected: yes",
        url("/assets/data.bin") + "\n",
    };
    for (const std::string& u : urls) {
        EXPECT_EQ(downloader.createDownloadDataTask(u, "data"), nullptr);
        EXPECT_EQ(downloader.createDownloadFileTask(u, out.path() + "file.bin", "file"), nullptr);
    }
    ASSERT_EQ(reports.errors.size(), 6u);
    for (const auto& error : reports.errors) {
        EXPECT_EQ(error.code, DownloadTask::ERROR_BAD_ARGUMENTS);
        EXPECT_EQ(error.text, "The URL cannot be sent: it holds CR, LF or NUL.");
    }
    pumpEngineFor(50);
    EXPECT_EQ(reports.finished(), 6u);
    struct stat written;
    EXPECT_NE(stat((out.path() + "file.bin").c_str(), &written), 0);
}

// What a server sends after the end of a response, while the connection kept open waits for
// the next task, reaches no later task: the next tasks go on a fresh connection and get their
// own answers, a data task's and a file task's.
TEST_F(DownloaderTest, BytesAServerSendsAfterItsResponseReachNoLaterTask)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--keep-alive"}));
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    ASSERT_NO_FATAL_FAILURE(leaveStrayResponse(downloader, reports, url("")));
    ASSERT_NE(downloader.createDownloadDataTask(url("/test/echo?next=1"), "data"), nullptr);
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 2; }));
    ASSERT_NE(downloader.createDownloadFileTask(url("/test/echo?next=2"), out.path() + "next.json", "file"), nullptr);
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 3; }));
    for (const auto& error : reports.errors)
        ADD_FAILURE() << error.identifier << ": " << error.text;
    ASSERT_EQ(reports.dataSuccesses.size(), 2u);
    EXPECT_NE(reports.dataSuccesses[1].second.find("\"path\": \"/test/echo?next=1\""), std::string::npos)
        << reports.dataSuccesses[1].second;
    ASSERT_EQ(reports.fileSuccesses.size(), 1u);
    const std::string written = readWholeFile(out.path() + "next.json");
    EXPECT_NE(written.find("\"path\": \"/test/echo?next=2\""), std::string::npos) << written;
}

// A redirect that libcurl follows onto a kept-alive connection holding what its server sent
// after its last response goes on no part of it, though the transfer's first hop made a
// connection of its own: the redirected task gets its own answer, not the stray response.
TEST_F(DownloaderTest, ARedirectOntoAConnectionHoldingStrayBytesGetsItsOwnAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--keep-alive"}));
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    // The kept-alive connection is to "localhost", the redirect's first hop to 127.0.0.1.
    const std::string other = "http://localhost:" + std::to_string(port);
    ASSERT_NO_FATAL_FAILURE(leaveStrayResponse(downloader, reports, other));
    ASSERT_NE(downloader.createDownloadDataTask(url("/test/redirect?to=" + other + "/test/echo?hop=2"), "redirected"),
              nullptr);
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 2; }));
    for (const auto& error : reports.errors)
        ADD_FAILURE() << error.identifier << ": " << error.text;
    ASSERT_EQ(reports.dataSuccesses.size(), 2u);
    EXPECT_NE(reports.dataSuccesses[1].second.find("\"path\": \"/test/echo?hop=2\""), std::string::npos)
        << reports.dataSuccesses[1].second;
}

// A response the protocol calls malformed fails the task with the reason, as it fails an HTTP
// request (the one reading of the header, HttpResponseHeaderCheck), and the task after it gets
// its own answer: two lengths of the body, a length that is no number, a status line among the
// fields, a CR within a Location (which was followed to the address cut there), a status line
// of another version, a blank before a colon. A response without a body (a 204) and one whose
// framing is not to be trusted (a length beside the chunked coding) are read, and leave their
// connection closed, so that what their server sends after them reaches no later task.
TEST_F(DownloaderTest, AMalformedResponseFailsItsTaskAndTheNextGetsItsOwnAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--keep-alive"}));
    DownloaderHints hints;
    hints.timeoutInSeconds = 15;
    Downloader downloader(hints);
    Reports reports;
    reports.watch(downloader);
    const std::string noField = "The response has a header line that is no field (an HTTP token, a colon, the value).";
    struct Case {
        const char* name;
        std::string error;  // empty: the task succeeds with the data
        std::string data;
    };
    const Case cases[] = {
        {"lengths", "The response gives two lengths of its body (Content-Length).", ""},
        {"length-plus", "The response gives a length of its body that is no number of bytes (Content-Length).", ""},
        {"status-among-fields", noField, ""},
        {"cr-in-location", "The response has a header line that holds CR, LF or NUL within it.", ""},
        {"status-http2", "The response's status line is not of HTTP/1.x.", ""},
        {"blank-before-colon", noField, ""},
        {"204", "", ""},
        {"length-and-chunked", "", "01234"},
    };
    size_t finished = 0;
    for (const Case& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        const size_t errors = reports.errors.size();
        const size_t successes = reports.dataSuccesses.size();
        ASSERT_NE(downloader.createDownloadDataTask(url(std::string("/test/malformed/") + name), name), nullptr);
        ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == finished + 1; }, 30000));
        ++finished;
        if (c.error.empty()) {
            ASSERT_EQ(reports.dataSuccesses.size(), successes + 1) << reports.errors.back().text;
            EXPECT_EQ(reports.dataSuccesses.back().second, c.data);
        } else {
            if (reports.dataSuccesses.size() > successes)
                ADD_FAILURE() << "succeeded with " << reports.dataSuccesses.back().second;
            ASSERT_EQ(reports.errors.size(), errors + 1);
            EXPECT_EQ(reports.errors.back().code, DownloadTask::ERROR_TRANSFER);
            EXPECT_EQ(reports.errors.back().text, c.error);
        }
        const std::string next = std::string("/test/echo?after=") + name;
        ASSERT_NE(downloader.createDownloadDataTask(url(next), "next"), nullptr);
        ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == finished + 1; }, 30000));
        ++finished;
        ASSERT_FALSE(reports.dataSuccesses.empty());
        EXPECT_EQ(reports.dataSuccesses.back().first, "next");
        EXPECT_NE(reports.dataSuccesses.back().second.find(next), std::string::npos) << reports.dataSuccesses.back().second;
    }
}

TEST_F(DownloaderTest, DataAndFileTasksSucceedWithProgress)
{
    const std::string body = patternedBytes(300000, 1);
    files.write("assets/data.bin", body);
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);

    auto dataTask = downloader.createDownloadDataTask(url("/assets/data.bin"), "data");
    ASSERT_NE(dataTask, nullptr);
    EXPECT_EQ(dataTask->requestURL, url("/assets/data.bin"));
    EXPECT_EQ(dataTask->storagePath, "");
    ::mkdir((out.path() + "sub").c_str(), 0755);
    out.write("sub/file.bin", "an older file to be replaced");
    auto fileTask = downloader.createDownloadFileTask(url("/assets/data.bin"), out.path() + "sub/file.bin", "file");
    ASSERT_NE(fileTask, nullptr);
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 2; }));
    pumpEngineFor(50);

    ASSERT_EQ(reports.dataSuccesses.size(), 1u);
    EXPECT_EQ(reports.dataSuccesses[0].first, "data");
    EXPECT_TRUE(reports.dataSuccesses[0].second == body);
    EXPECT_EQ(reports.fileSuccesses, std::vector<std::string>{"file"});
    EXPECT_TRUE(readWholeFile(out.path() + "sub/file.bin") == body);
    EXPECT_FALSE(fileExists(out.path() + "sub/file.bin.tmp"));
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_TRUE(reports.allOnEngineThread);

    // Progress: totals grow to the body size; data tasks report all they buffered, file
    // tasks the bytes of each step.
    for (const std::string identifier : {"data", "file"}) {
        SCOPED_TRACE(identifier);
        int64_t last = -1;
        int64_t steps = 0;
        for (const auto& report : reports.progress) {
            if (report.identifier != identifier)
                continue;
            EXPECT_GE(report.total, last);
            EXPECT_EQ(report.expected, static_cast<int64_t>(body.size()));
            if (identifier == "data") {
                EXPECT_EQ(report.received, report.total);
            }
            steps += report.received;
            last = report.total;
        }
        EXPECT_EQ(last, static_cast<int64_t>(body.size()));
        if (identifier == "file") {
            EXPECT_EQ(steps, static_cast<int64_t>(body.size()));
        }
    }
}

TEST_F(DownloaderTest, FailuresReportOnceWithTheirCodes)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackClient::freePort()) + "/x";
    downloader.createDownloadFileTask(url("/test/status/404"), out.path() + "missing.bin", "404 file");
    downloader.createDownloadDataTask(url("/test/status/404"), "404 data");
    downloader.createDownloadFileTask(url("/test/echo"), out.path() + "no/such/dir/file.bin", "no directory");
    downloader.createDownloadFileTask(refused, out.path() + "refused.bin", "refused");
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 4; }));
    pumpEngineFor(50);
    EXPECT_EQ(reports.finished(), 4u);

    // A data task is not compared with the status: the error page is its body.
    ASSERT_EQ(reports.dataSuccesses.size(), 1u);
    EXPECT_EQ(reports.dataSuccesses[0].second, "status 404");
    std::map<std::string, Reports::Error> errors;
    for (const auto& error : reports.errors)
        errors[error.identifier] = error;
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors["404 file"].code, DownloadTask::ERROR_TRANSFER);
    EXPECT_EQ(errors["404 file"].internal, 0);
    EXPECT_EQ(errors["404 file"].text,
              "Downloader: Failed to download " + url("/test/status/404") + " with status code (404)");
    EXPECT_FALSE(fileExists(out.path() + "missing.bin"));
    EXPECT_FALSE(fileExists(out.path() + "missing.bin.tmp"));
    EXPECT_EQ(errors["no directory"].code, DownloadTask::ERROR_FILE_OPERATION);
    EXPECT_NE(errors["no directory"].internal, 0);
    EXPECT_FALSE(errors["no directory"].text.empty());
    EXPECT_EQ(errors["refused"].code, DownloadTask::ERROR_TRANSFER);
    EXPECT_NE(errors["refused"].internal, 0);
    EXPECT_FALSE(errors["refused"].text.empty());
}

TEST_F(DownloaderTest, AtMostTheHintedNumberOfTransfersRunAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    DownloaderHints hints;
    hints.countOfMaxProcessingTasks = 2;
    Downloader downloader(hints);
    Reports reports;
    reports.watch(downloader);
    for (int i = 0; i < 6; ++i)
        downloader.createDownloadDataTask(url("/test/concurrent?hold=0.3&n=" + std::to_string(i)), std::to_string(i));
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 6; }));
    // A task created after some finished still waits for a free place.
    downloader.createDownloadDataTask(url("/test/concurrent?hold=0.3&n=late"), "late");
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 7; }));

    Downloader probe;
    Reports most;
    most.watch(probe);
    probe.createDownloadDataTask(url("/test/mostconcurrent"));
    ASSERT_TRUE(pumpEngineUntil([&] { return most.finished() == 1; }));
    ASSERT_EQ(most.dataSuccesses.size(), 1u);
    EXPECT_EQ(most.dataSuccesses[0].second, "2");
}

// The HTTP client's transfers under way all wait on a server that never answers, with more
// requests queued behind them: the downloader runs transfers of its own and is not held up.
TEST_F(DownloaderTest, DownloadsGoOnWhileEveryHttpTransferWaits)
{
    SilentServer silent;
    auto ended = std::make_shared<int>(0);
    ASSERT_TRUE(occupyHttpTransfers(silent, 20, ended));
    const std::string body = patternedBytes(300000, 5);
    files.write("assets/data.bin", body);
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    downloader.createDownloadDataTask(url("/assets/data.bin"), "data");
    downloader.createDownloadFileTask(url("/assets/data.bin"), out.path() + "file.bin", "file");
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 2; }));
    ASSERT_EQ(reports.dataSuccesses.size(), 1u);
    EXPECT_TRUE(reports.dataSuccesses[0].second == body);
    EXPECT_EQ(reports.fileSuccesses, std::vector<std::string>{"file"});
    EXPECT_TRUE(readWholeFile(out.path() + "file.bin") == body);
    EXPECT_EQ(*ended, 0) << "the HTTP requests still wait";
    silent.close();
    const int requests = network::HttpClient::getInstance()->getMaxThreads() + 20;
    ASSERT_TRUE(pumpEngineUntil([&] { return *ended == requests; }));
}

TEST_F(DownloaderTest, DataTasksAboveTheSizeLimitFail)
{
    ASSERT_NO_FATAL_FAILURE(startPythonServer());
    DownloaderHints hints;
    hints.maxDataTaskSize = 1000;
    Downloader downloader(hints);
    Reports reports;
    reports.watch(downloader);
    downloader.createDownloadDataTask(url("/test/bytes?n=1000"), "fits");
    downloader.createDownloadDataTask(url("/test/bytes?n=4000000"), "too large");
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 2; }));
    ASSERT_EQ(reports.dataSuccesses.size(), 1u);
    EXPECT_EQ(reports.dataSuccesses[0].second.size(), 1000u);
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.errors[0].identifier, "too large");
    EXPECT_EQ(reports.errors[0].code, DownloadTask::ERROR_TRANSFER);
}

namespace {

// Downloads a throttled file, destroys the downloader half-way, then fetches it again with a
// new downloader. Returns the final file (empty on failure).
std::string interruptAndResume(const std::string& address, const std::string& destination, size_t size)
{
    {
        Downloader downloader;
        Reports reports;
        reports.watch(downloader);
        downloader.createDownloadFileTask(address, destination, "big");
        struct stat info;
        const bool halfWay = pumpEngineUntil([&] {
            return ::stat((destination + ".tmp").c_str(), &info) == 0 && info.st_size > static_cast<off_t>(size / 4);
        });
        EXPECT_TRUE(halfWay);
        EXPECT_EQ(reports.finished(), 0u);
        // Destroyed with the task running: no report at all, the partial file stays.
    }
    pumpEngineFor(100);
    struct stat info;
    EXPECT_EQ(::stat((destination + ".tmp").c_str(), &info), 0);
    EXPECT_LT(info.st_size, static_cast<off_t>(size));
    EXPECT_FALSE(fileExists(destination));

    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    downloader.createDownloadFileTask(address, destination, "big");
    EXPECT_TRUE(pumpEngineUntil([&] { return reports.finished() == 1; }));
    EXPECT_EQ(reports.fileSuccesses.size(), 1u);
    EXPECT_FALSE(fileExists(destination + ".tmp"));
    // The progress totals count the resumed part: they end at the file's size.
    if (!reports.progress.empty()) {
        EXPECT_EQ(reports.progress.back().total, static_cast<int64_t>(size));
        EXPECT_EQ(reports.progress.back().expected, static_cast<int64_t>(size));
    }
    return readWholeFile(destination);
}

} // namespace

TEST_F(DownloaderTest, AnInterruptedFileTaskResumesWithARangeRequest)
{
    const std::string body = patternedBytes(3 << 20, 2);
    files.write("big.bin", body);
    const int nginxPort = startNginx(server, files.path(), work.path(), 2 << 20);
    ASSERT_GT(nginxPort, 0);
    const std::string address = "http://127.0.0.1:" + std::to_string(nginxPort) + "/big.bin";
    const std::string result = interruptAndResume(address, out.path() + "big.bin", body.size());
    EXPECT_TRUE(result == body);
    // The second request asked for the rest only, and got it.
    const std::string log = readWholeFile(work.path() + "access.log");
    EXPECT_NE(log.find("GET /big.bin bytes="), std::string::npos) << log;
    EXPECT_NE(log.find(" 206 "), std::string::npos) << log;
}

TEST_F(DownloaderTest, AServerThatIgnoresTheRangeRestartsTheFile)
{
    const std::string body = patternedBytes(3 << 20, 3);
    files.write("big.bin", body);
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--rate", std::to_string(2 << 20)}));
    const std::string result = interruptAndResume(url("/big.bin"), out.path() + "big.bin", body.size());
    // Python's server answers the range request with the whole file: not appended.
    EXPECT_EQ(result.size(), body.size());
    EXPECT_TRUE(result == body);
    EXPECT_NE(readWholeFile(work.path() + "python.log").find("GET /big.bin bytes="), std::string::npos);
}

TEST_F(DownloaderTest, APartialFileTheServerCannotContinueIsFetchedAgain)
{
    const std::string body = patternedBytes(100000, 4);
    files.write("small.bin", body);
    const int nginxPort = startNginx(server, files.path(), work.path());
    ASSERT_GT(nginxPort, 0);
    // Left from an earlier run: longer than the file now on the server (answered with 416).
    out.write("small.bin.tmp", std::string(200000, 'z'));
    Downloader downloader;
    Reports reports;
    reports.watch(downloader);
    downloader.createDownloadFileTask("http://127.0.0.1:" + std::to_string(nginxPort) + "/small.bin",
                                      out.path() + "small.bin", "small");
    ASSERT_TRUE(pumpEngineUntil([&] { return reports.finished() == 1; }));
    EXPECT_EQ(reports.fileSuccesses.size(), 1u);
    EXPECT_TRUE(readWholeFile(out.path() + "small.bin") == body);
    EXPECT_NE(readWholeFile(work.path() + "access.log").find(" 416 "), std::string::npos);
}

// Emptying the scheduler's queue of functions handed over from other threads (a script may, through
// its scheduler object), once while a report waits or before every frame, takes no report away:
// the progress of a slow download goes on to its end, each step once, and the end comes once.
TEST_F(DownloaderTest, ReportsArriveWhateverEmptiesTheSchedulerQueue)
{
    const std::string body = patternedBytes(200000, 3);
    files.write("slow.bin", body);
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--rate", "400000"}));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    struct Case {
        const char* name;
        bool everyFrame;
    };
    for (const Case c : {Case{"once while a report waits", false}, Case{"before every frame", true}}) {
        SCOPED_TRACE(c.name);
        Downloader downloader;
        Reports reports;
        reports.watch(downloader);
        const std::string destination = out.path() + (c.everyFrame ? "every.bin" : "once.bin");
        ASSERT_NE(downloader.createDownloadFileTask(url("/slow.bin"), destination, "file"), nullptr);
        ASSERT_NE(downloader.createDownloadDataTask(url("/slow.bin"), "data"), nullptr);
        ASSERT_TRUE(waitForPartialFile(destination + ".tmp")) << "a report waits";
        scheduler->removeAllFunctionsToBePerformedInRookThread();
        EXPECT_TRUE(reports.progress.empty());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reports.finished() < 2 && std::chrono::steady_clock::now() < until) {
            if (c.everyFrame)
                scheduler->removeAllFunctionsToBePerformedInRookThread();
            scheduler->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pumpEngineFor(100); // a second end would show up here
        EXPECT_EQ(reports.fileSuccesses, std::vector<std::string>{"file"});
        ASSERT_EQ(reports.dataSuccesses.size(), 1u);
        EXPECT_TRUE(reports.dataSuccesses[0].second == body);
        EXPECT_TRUE(readWholeFile(destination) == body);
        for (const std::string identifier : {"data", "file"}) {
            SCOPED_TRACE(identifier);
            int64_t last = 0;
            int64_t steps = 0;
            size_t count = 0;
            for (const auto& report : reports.progress) {
                if (report.identifier != identifier)
                    continue;
                ++count;
                EXPECT_GT(report.total, last) << "each step once";
                steps += report.received;
                last = report.total;
            }
            EXPECT_GT(count, 2u) << "the progress went on";
            EXPECT_EQ(last, static_cast<int64_t>(body.size()));
            if (identifier == "file") {
                EXPECT_EQ(steps, static_cast<int64_t>(body.size()));
            }
        }
    }
}

// The reports follow the director's scheduler: after the director's restart emptied it while a
// report waited, and through another scheduler in its place (the one before, run meanwhile,
// delivers none), a slow download reports its progress to the end and its end once.
TEST_F(DownloaderTest, ReportsFollowTheDirectorsScheduler)
{
    const std::string body = patternedBytes(200000, 5);
    files.write("slow.bin", body);
    ASSERT_NO_FATAL_FAILURE(startPythonServer({"--rate", "400000"}));
    Director* director = Director::getInstance();
    Scheduler* before = director->getScheduler();
    before->retain();
    struct Case {
        const char* name;
        bool replace; // otherwise the director restarts
    };
    for (const Case c : {Case{"the director restarted", false}, Case{"the director's replaced", true}}) {
        SCOPED_TRACE(c.name);
        Downloader downloader;
        Reports reports;
        reports.watch(downloader);
        const std::string destination = out.path() + (c.replace ? "replaced.bin" : "restarted.bin");
        ASSERT_NE(downloader.createDownloadFileTask(url("/slow.bin"), destination, "file"), nullptr);
        ASSERT_TRUE(waitForPartialFile(destination + ".tmp")) << "a report waits";
        Scheduler* replacement = nullptr;
        if (c.replace) {
            replacement = new Scheduler();
            director->setScheduler(replacement);
        } else {
            director->restart();
            director->mainLoop();
        }
        Scheduler* current = director->getScheduler();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reports.finished() < 1 && std::chrono::steady_clock::now() < until) {
            if (replacement) {
                const size_t seen = reports.progress.size() + reports.finished();
                before->update(1.f / 60);
                if (reports.progress.size() + reports.finished() != seen) {
                    ADD_FAILURE() << "a report came through the scheduler before";
                    break;
                }
            }
            current->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int frame = 0; frame < 30; ++frame) { // a second end would show up here
            before->update(1.f / 60);
            current->update(1.f / 60);
        }
        if (replacement) {
            director->setScheduler(before);
            replacement->release();
        }
        EXPECT_EQ(reports.fileSuccesses, std::vector<std::string>{"file"});
        EXPECT_TRUE(reports.errors.empty());
        EXPECT_TRUE(reports.allOnEngineThread);
        EXPECT_TRUE(readWholeFile(destination) == body);
        ASSERT_GT(reports.progress.size(), 2u) << "the progress went on";
        EXPECT_EQ(reports.progress.back().total, static_cast<int64_t>(body.size()));
    }
    before->release();
}
