/*
 * Checks relative paths, makes and removes directories, computes digests, verifies signatures and
 * unpacks zip archives for the update code. The path functions work on text alone or ask the file
 * system with lstat, so that a link is seen as a link. extractZipArchive joins most of them: it
 * has the archive's layout checked, then takes each entry through containment, plain form, damage,
 * links and the caller's refusal before it writes. The functions share no state; what they learn
 * goes back through return values and the strings the caller passes.
 */
#include "rook/network/UpdateFiles.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "rook/foundation/Md5.h"
#include "rook/foundation/ZipLayout.h"
#include "rook/foundation/ZipUtils.h"

namespace rook {
namespace extension {

namespace {

// The path's components, split at "/" (empty components dropped).
std::vector<std::string> updatePathComponents(const std::string& path)
{
    // The loop also visits the position just past the end, where a final "/" leaves an empty part
    // that is dropped: "a//b/" gives "a" and "b".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The first `length` characters of a path as a C string for as long as it lives: the path is cut
// there by a NUL in place, so that no copy of it is made, and made whole again after.
class PathPrefix {
public:
    // A kept NUL means there is nothing to cut or restore, as when the prefix is the whole path.
    // The string must outlive this object and not be changed meanwhile.
    PathPrefix(std::string& path, size_t length)
        : _path(path), _length(length), _kept(length < path.size() ? path[length] : '\0')
    {
        if (_kept != '\0')
            _path[_length] = '\0';
    }
    ~PathPrefix()
    {
        if (_kept != '\0')
            _path[_length] = _kept;
    }
    PathPrefix(const PathPrefix&) = delete;
    PathPrefix& operator=(const PathPrefix&) = delete;
    const char* c_str() const { return _path.c_str(); }

private:
    std::string& _path;
    size_t _length;
    char _kept;
};

// Whether the first `length` characters of `path` name a directory (not a link).
bool updateIsDirectoryPrefix(std::string& path, size_t length)
{
    const PathPrefix prefix(path, length);
    struct stat info;
    return ::lstat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes each directory that `path` names up to a "/" at or past `start`, and the whole of
// `path`: each must be a directory, not a link, once made.
bool updateMakeEach(std::string& path, size_t start)
{
    // PATH_MAX counts the closing NUL, so a path of exactly that many characters is already too
    // long.
    if (path.size() >= PATH_MAX)
        return false;
    // Stops only where a part ends, at a "/" or the end of the path. With "/d/ab/c" and start 3 it
    // makes "/d/ab" at 5 and "/d/ab/c" at 7.
    for (size_t at = start; at <= path.size(); ++at) {
        if ((at < path.size() && path[at] != '/') || at == 0 || path[at - 1] == '/')
            continue;
        bool made;
        {
            const PathPrefix prefix(path, at);
            // EEXIST is accepted for whatever stands there; the lstat check that follows then
            // refuses a file or a link.
            made = ::mkdir(prefix.c_str(), 0777) == 0 || errno == EEXIST;
        }
        if (!made || !updateIsDirectoryPrefix(path, at))
            return false;
    }
    return true;
}

// Creates root + relative and its missing parents below root.
bool updateMakeDirectories(const std::string& root, const std::string& relative)
{
    // The root ends in "/", so the position at its size follows a slash and is skipped: the walk
    // makes parts below root, not root itself.
    std::string path = root + relative;
    return updateMakeEach(path, root.size());
}

std::string updateHex(const uint8_t* bytes, size_t count)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 15];
    }
    return hex;
}

std::string updateDigestHex(Md5State* state)
{
    uint8_t digest[16];
    md5StateFinish(state, digest);
    return updateHex(digest, sizeof digest);
}

// Both cases of letters pass, while the digests computed here are lower-case, so a comparison with
// one has to allow for that.
bool updateIsHex(const std::string& text, size_t digits)
{
    if (text.size() != digits)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Called by nftw for each entry; a result other than 0 ends the walk, so the first entry that
// cannot be removed stops the rest.
int updateRemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// Closes the archive as well, so a caller has to return at once and not use `zip` again.
bool updateZipFail(unzFile zip, std::string* failure, const std::string& reason)
{
    if (failure)
        *failure = reason;
    unzClose(zip);
    return false;
}

} // namespace

// Any ".." part is refused, even in "a/../b", which would stay inside; a name such as "..."
// passes. Backslashes are refused wherever they stand.
bool isContainedRelativePath(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\')
        return false;
    for (const std::string& part : updatePathComponents(relative)) {
        if (part == ".." || part.find('\\') != std::string::npos)
            return false;
    }
    return true;
}

const char* relativePathDamage(const std::string& relative)
{
    // Asked first, because a C string call would see only the part before the NUL.
    if (relative.find('\0') != std::string::npos)
        return "holds a NUL byte";
    if (relative.size() >= PATH_MAX)
        return "is longer than any path";
    if (!isContainedRelativePath(relative))
        return "leads out of its directory";
    for (size_t start = 0; start <= relative.size();) {
        // An empty part is found where the end equals the start: in "a//b" at 2, and in "a/" at 2
        // as well, so a final "/" counts as damage and callers drop it first.
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (end == start || (end - start == 1 && relative[start] == '.'))
            return "is not in its plain form";
        if (end - start > NAME_MAX)
            return "has a part longer than any name";
        // The prefix holds no "/", so the comparison cannot match across two parts.
        if (relative.compare(start, sizeof kUpdaterNamePrefix - 1, kUpdaterNamePrefix) == 0)
            return "has a part named as the updaters' own files";
        start = end + 1;
    }
    return nullptr;
}

void TakenPaths::add(const std::string& path, const std::string& what)
{
    // A path added twice keeps its first description.
    _taken.emplace(path, what);
}

// The result is worded to follow the path's name in a message. Only the map's order and exact text
// are used, so paths not in plain form would slip past one another.
std::string TakenPaths::conflict(const std::string& path, bool directory) const
{
    const auto same = _taken.find(path);
    if (same != _taken.end())
        return "is " + same->second;
    // A taken file on the way: the path would need it to be a folder.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // For "a/b/c" this looks up "a" and then "a/b".
        const auto above = _taken.find(path.substr(0, slash));
        if (above != _taken.end())
            return "lies below " + above->second;
    }
    // As a file, in the way of the folder of a taken path below it.
    const auto below = _taken.lower_bound(path + "/");
    // Paths below "a" sort together from "a/" on, so looking at the first one is enough. Searching
    // from "a" alone could meet "a-b" first, since "-" sorts before "/". A folder may share its
    // place with paths below it.
    if (!directory && below != _taken.end() && below->first.compare(0, path.size() + 1, path + "/") == 0)
        return "stands where the folder of " + below->second + " goes";
    return std::string();
}

// Parts named ".." are kept, so this does not replace isContainedRelativePath.
std::string plainRelativePath(const std::string& relative)
{
    std::string plain;
    for (const std::string& part : updatePathComponents(relative)) {
        if (part == ".")
            continue;
        if (!plain.empty())
            plain += '/';
        plain += part;
    }
    // When no part is left, no slash is added: "./" becomes the empty string, not "/", which would
    // be absolute.
    if (!plain.empty() && !relative.empty() && relative.back() == '/')
        plain += '/';
    return plain;
}

std::string plainDirectoryPath(const std::string& path)
{
    std::string plain = !path.empty() && path[0] == '/' ? "/" : "";
    for (const std::string& part : updatePathComponents(path)) {
        if (part != ".")
            plain += part + "/";
    }
    // "." and "./" name the current folder.
    if (plain.empty() && !path.empty())
        plain = "./";
    return plain;
}

bool makeParentDirectories(const std::string& root, const std::string& path)
{
    if (root.empty() || root.back() != '/' || path.compare(0, root.size(), root) != 0)
        return false;
    const size_t slash = path.find_last_of('/');
    if (slash >= PATH_MAX)
        return false;
    std::string parent = path.substr(0, slash);
    // Root, without its final "/": what lies up to it is the game's, links and all.
    const size_t top = root.size() - 1;
    // Back to the deepest part below root that is a directory; each part after it is made.
    size_t there = parent.size();
    // With root "/d/" and path "/d/a/b/f", the parent is "/d/a/b" and top is 2. If only "/d/a"
    // exists, the walk goes from 6 back to 4, and updateMakeEach then starts at 5 and makes
    // "/d/a/b".
    while (there > top && !updateIsDirectoryPrefix(parent, there))
        there = parent.rfind('/', there - 1);
    if (there <= top) {
        // Uses stat, not lstat, because root itself may be a link to a directory.
        struct stat info;
        if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        there = top;
    }
    return there == parent.size() || updateMakeEach(parent, there + 1);
}

bool pathCrossesLink(const std::string& root, const std::string& relative)
{
    // Links within root itself are not looked at; the parts of `relative` are, the last one
    // included.
    std::string path = root;
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    for (const std::string& part : updatePathComponents(relative)) {
        path += "/" + part;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0)
            return false;  // nothing exists below a missing part
        if (S_ISLNK(info.st_mode))
            return true;
    }
    return false;
}

std::string md5OfFile(const std::string& path)
{
    std::string md5;
    // The result can be ignored because a failed reading leaves the digest empty.
    digestsOfFile(path, false, &md5, nullptr);
    return md5;
}

bool digestsOfFile(const std::string& path, bool withSha256, std::string* md5, std::string* sha256)
{
    // Cleared before the first thing that can fail, so that each early return leaves both empty.
    // `md5` must not be null; `sha256` may be.
    md5->clear();
    if (sha256)
        sha256->clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    Md5State state;
    md5StateInit(&state);
    EVP_MD_CTX* context = nullptr;
    if (withSha256) {
        context = EVP_MD_CTX_new();
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
            EVP_MD_CTX_free(context);
            std::fclose(file);
            return false;
        }
    }
    std::vector<uint8_t> buffer(64 * 1024);
    size_t got;
    bool failed = false;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        md5StateAppend(&state, buffer.data(), static_cast<int32_t>(got));
        if (context && EVP_DigestUpdate(context, buffer.data(), got) != 1)
            failed = true;
    }
    // fread returns 0 both at the end and on an error; only ferror tells a complete file from one
    // cut short.
    failed = failed || std::ferror(file) != 0;
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (context && EVP_DigestFinal_ex(context, digest, &length) != 1)
        failed = true;
    EVP_MD_CTX_free(context);
    if (failed)
        return false;
    *md5 = updateDigestHex(&state);
    if (withSha256 && sha256)
        *sha256 = updateHex(digest, length);
    return true;
}

std::string md5OfText(const std::string& text)
{
    Md5State state;
    md5StateInit(&state);
    // Appended in pieces: the count is a 32-bit integer.
    for (size_t done = 0; done < text.size();) {
        // Pieces of at most 1 GiB fit the signed count: a text of 2.5 GiB goes in as 1, 1 and 0.5
        // GiB.
        const size_t piece = std::min<size_t>(text.size() - done, 1u << 30);
        md5StateAppend(&state, reinterpret_cast<const uint8_t*>(text.data() + done), static_cast<int32_t>(piece));
        done += piece;
    }
    return updateDigestHex(&state);
}

bool verifyEd25519Signature(const std::string& publicKeyPem, const std::string& message,
                            const std::string& signature, std::string* failure)
{
    auto fail = [failure](const char* reason) {
        // Nothing of a refused key or signature stays in the thread's queue of errors.
        ERR_clear_error();
        if (failure)
            *failure = reason;
        return false;
    };
    if (signature.size() != 64)
        return fail("the signature is not 64 bytes");
    // The BIO reads straight from the caller's string without copying it, and is freed as soon as
    // the key is parsed.
    BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key)
        return fail("the public key does not read");
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return fail("the public key is not an Ed25519 key");
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing, and OpenSSL verifies it only in one
    // call over the whole message, not in pieces.
    const bool good = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1
                      && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                                          signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                                          message.size())
                             == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    // On success `failure` is left as it was, so only the return value tells the outcome.
    return good || fail("the signature does not match");
}

bool isMd5Digest(const std::string& text)
{
    return updateIsHex(text, 32);
}

bool isSha256Digest(const std::string& text)
{
    return updateIsHex(text, 64);
}

bool extractZipArchive(const std::string& archivePath, const std::string& root, std::string* failure,
                       std::vector<std::string>* written, const EntryRefusal& refusal)
{
    // Checked before anything is written: where the entries lie and what they declare in all.
    ZipLayout layout;
    const int descriptor = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (failure)
            *failure = "cannot open the archive";
        return false;
    }
    std::string reason;
    const bool laidOut = layout.readFile(descriptor, &reason);
    ::close(descriptor);
    if (!laidOut) {
        if (failure)
            *failure = reason;
        return false;
    }
    unzFile zip = unzOpen64(archivePath.c_str());
    if (!zip) {
        if (failure)
            *failure = "cannot open the archive";
        return false;
    }
    // The archive is read by two parsers: names come from the layout, contents from minizip.
    // Unless they agree, a name that passed the checks could be given another entry's bytes.
    if (!layout.agreesWith(zip, &reason))
        return updateZipFail(zip, failure, reason);
    // The entries the layout read, which minizip walks too: an archive of more than 65,535
    // entries may count only 65,535 in its end record (minizip's writer makes such archives),
    // and minizip walks on past that count for as long as directory records follow.
    const size_t count = layout.entries().size();
    // Two entries can have one plain name, such as "a.txt" and "./a.txt". The later one overwrites
    // the file, and the name is still listed once.
    std::unordered_set<std::string> reported;
    for (size_t i = 0; i < count; ++i) {
        // The opened archive already stands at its first entry, so the step forward starts with
        // the second.
        if (i > 0 && unzGoToNextFile(zip) != UNZ_OK)
            return updateZipFail(zip, failure, "cannot reach the next entry");
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return updateZipFail(zip, failure, "cannot read an entry");
        // The whole name, as the layout read it and minizip agreed; written under its plain form.
        const std::string& name = layout.entries()[i].name;
        const std::string shown = name.find('\0') == std::string::npos ? name : name.substr(0, name.find('\0')) + "...";
        const bool isDirectory = !name.empty() && name.back() == '/';
        // Made on Unix (host 3): the upper half of the external attributes is the file mode.
        const unsigned int mode = static_cast<unsigned int>(info.external_fa >> 16);
        // External attributes of 0xA1FF0000 give the mode 0xA1FF, whose type bits 0xA000 mean a
        // symbolic link.
        const bool isLink = (info.version >> 8) == 3 && (mode & S_IFMT) == S_IFLNK;
        if (isLink || !isContainedRelativePath(name))
            return updateZipFail(zip, failure, "entry " + shown + " would be written outside " + root);
        // The final "/" has to go because relativePathDamage refuses it: "res//x/" becomes
        // "res/x/" and then "res/x", with isDirectory remembering what it was.
        std::string entry = plainRelativePath(name);
        if (isDirectory && !entry.empty())
            entry.pop_back();
        if (entry.empty()) {
            // "./" and the like: root itself.
            if (isDirectory)
                continue;
            return updateZipFail(zip, failure, "entry " + shown + " names no file");
        }
        if (const char* damage = relativePathDamage(entry))
            return updateZipFail(zip, failure, "entry " + shown + " " + damage);
        // relativePathDamage measured the entry alone; here the length with root in front counts.
        if (root.size() + entry.size() >= PATH_MAX)
            return updateZipFail(zip, failure, "entry " + shown + " is longer than any path below " + root);
        // Asked for each entry just before it is written. A link at the entry's own name counts
        // too, since fopen would follow it and write to its target.
        if (pathCrossesLink(root, entry))
            return updateZipFail(zip, failure, "entry " + shown + " would be written outside " + root);
        if (refusal) {
            const std::string refused = refusal(entry, isDirectory);
            if (!refused.empty())
                return updateZipFail(zip, failure, "entry " + shown + " " + refused);
        }
        const std::string fullPath = root + entry;
        if (isDirectory) {
            if (!updateMakeDirectories(root, entry))
                return updateZipFail(zip, failure, "cannot create the directory " + fullPath);
        } else {
            // An archive need not list its folders, so a file's missing parents are made here.
            const size_t slash = entry.find_last_of('/');
            if (slash != std::string::npos && !updateMakeDirectories(root, entry.substr(0, slash)))
                return updateZipFail(zip, failure, "cannot create the directory of " + fullPath);
            FILE* out = std::fopen(fullPath.c_str(), "wb");
            if (!out)
                return updateZipFail(zip, failure, "cannot write " + fullPath);
            // Streamed in blocks, held to the entry's declared size and checksum.
            const bool unpacked = ZipUtils::unpackCurrentZipEntry(
                zip,
                [](void* file, const unsigned char* bytes, size_t count) {
                    // A short write returns false, which is how a full disk is reported to the
                    // unpacking.
                    return std::fwrite(bytes, 1, count, static_cast<FILE*>(file)) == count;
                },
                out, &reason);
            // Closed before either result is looked at, so that no return leaves the file open.
            // fclose also flushes the last bytes, so a write error may show only here.
            const bool closed = std::fclose(out) == 0;
            if (!unpacked)
                return updateZipFail(zip, failure, reason);
            if (!closed)
                return updateZipFail(zip, failure, "cannot write " + fullPath);
            // Reached only once the file is complete and closed, so a file that failed halfway is
            // not listed, though it stays on disk.
            if (written && reported.insert(entry).second)
                written->push_back(entry);
        }
    }
    unzClose(zip);
    return true;
}

void removeTree(const std::string& path)
{
    std::string bare = path;
    // With a final "/" lstat would follow a link to its target, so the slashes are dropped; the
    // size test keeps "/" itself.
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    struct stat info;
    // FTW_DEPTH brings a folder's contents before the folder, which must be empty to be removed,
    // and FTW_PHYS reports links without following them. The 64 limits the directories held open
    // at once, not the depth.
    if (::lstat(bare.c_str(), &info) == 0)
        ::nftw(bare.c_str(), updateRemoveEntry, 64, FTW_DEPTH | FTW_PHYS);
}

bool removeUnlessFile(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    // Because of lstat, a link to a folder is not a directory here: it goes to unlink and its
    // target keeps its contents.
    if (S_ISDIR(info.st_mode))
        removeTree(path);
    else
        ::unlink(path.c_str());
    // Neither removal reports its result, so the path is looked at once more.
    return ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

} // namespace extension
} // namespace rook
