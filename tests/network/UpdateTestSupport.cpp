#include "tests/network/UpdateTestSupport.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "rook/network/UpdateInstaller.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/ManifestSigner.h"

namespace rooktest {

std::string makeZip(const std::vector<ZipEntry>& entries)
{
    char pattern[] = "/tmp/rooktest-zip-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return std::string();
    ::close(fd);
    zipFile zip = zipOpen64(pattern, APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        uLong madeBy = 20;
        if (entry.isLink) {
            info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
            madeBy = (3u << 8) | 20;  // made on Unix: the upper attribute half is the mode
        }
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                madeBy, 0, 0);
        if (!entry.content.empty())
            zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::string bytes = readWholeFile(pattern);
    std::remove(pattern);
    return bytes;
}

namespace {

std::string digestHex(const std::string& bytes, const EVP_MD* kind)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    std::ostringstream hex;
    for (unsigned int i = 0; i < length; ++i)
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(digest[i]);
    return hex.str();
}

} // namespace

// OpenSSL's digests: independent of the engine's own MD5.
std::string md5Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_md5());
}

std::string sha256Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_sha256());
}

off_t fileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::set<std::string> listFilesBelow(const std::string& dir)
{
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            files.insert(std::filesystem::relative(it->path(), dir).string());
    }
    return files;
}

Tree treeOf(const std::string& dir)
{
    Tree tree;
    for (const std::string& file : listFilesBelow(dir))
        tree[file] = readWholeFile(dir + file);
    return tree;
}

std::string describeTree(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
        text += entry.first + " (" + std::to_string(entry.second.size()) + " bytes)\n";
    return text;
}

void copyTree(const std::string& from, const std::string& to)
{
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

int inChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void recordInstallSteps(const std::string& steps, int killAt)
{
    rook::extension::UpdateInstaller::setStepObserver([steps, killAt, taken = 0](const std::string& step) mutable {
        FILE* file = std::fopen(steps.c_str(), "a");
        std::fprintf(file, "%s\n", step.c_str());
        std::fclose(file);
        if (taken++ == killAt)
            ::kill(::getpid(), SIGKILL);
    });
}

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> installLeftovers(const std::string& storage)
{
    const std::string bare = storage.substr(0, storage.size() - 1);
    std::vector<std::string> left;
    for (const std::string& path : {bare + ".journal", bare + "_backup", bare + ".manifest.new"}) {
        if (std::filesystem::exists(path))
            left.push_back(path);
    }
    return left;
}

namespace {

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace

std::string releaseManifest(const Release& release, const std::string& base, bool withAssets)
{
    std::string json = "{\n";
    json += "    \"packageUrl\": " + jsonString(base + "/files") + ",\n";
    json += "    \"remoteManifestUrl\": " + jsonString(base + "/project.manifest") + ",\n";
    json += "    \"remoteVersionUrl\": " + jsonString(base + "/version.manifest") + ",\n";
    json += "    \"version\": " + jsonString(release.version);
    if (withAssets) {
        json += ",\n    \"assets\": {";
        bool first = true;
        for (const auto& asset : release.assets) {
            json += first ? "\n" : ",\n";
            first = false;
            const std::string md5 = asset.second.md5.empty() ? md5Hex(asset.second.content) : asset.second.md5;
            json += "        " + jsonString(asset.first) + ": {\"md5\": " + jsonString(md5);
            if (!asset.second.path.empty())
                json += ", \"path\": " + jsonString(asset.second.path);
            if (asset.second.compressed)
                json += ", \"compressed\": true";
            if (asset.second.declareSize)
                json += ", \"size\": " + std::to_string(asset.second.content.size());
            json += "}";
        }
        json += "\n    },\n    \"searchPaths\": [";
        for (size_t i = 0; i < release.searchPaths.size(); ++i)
            json += (i ? ", " : "") + jsonString(release.searchPaths[i]);
        json += "]";
    }
    return json + "\n}\n";
}

void publishRelease(const Release& release, const std::string& root, const std::string& base)
{
    writeFile(root + "version.manifest", releaseManifest(release, base, false));
    writeFile(root + "project.manifest", releaseManifest(release, base));
    for (const auto& asset : release.assets) {
        const std::string path = asset.second.path.empty() ? asset.first : asset.second.path;
        if (path.find("..") == std::string::npos)  // a path that climbs out is not served
            writeFile(root + "files/" + path, asset.second.content);
    }
}

bool signRelease(const std::string& key, const std::string& root)
{
    return ManifestSigner::run("sign " + key + " " + root + "project.manifest --assets " + root + "files");
}

} // namespace rooktest
