/*
 * Reads a JSON manifest into two forms, a parsed document and tables filled from it, and answers
 * from the tables what concerns versions, asset differences, pending downloads and search paths.
 * Loading goes through readDocument, which resets earlier state and parses, then through the key
 * readers, which run only if the root is an object. A change of an asset's state goes into both
 * forms, since pending jobs come from the table while storeDocument writes out the document. JSON
 * members that no code here reads therefore survive a load and a store.
 */
#include "rook/network/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

struct Manifest::Document {
    rapidjson::Document json;
};

namespace {

// Nesting deeper than this is refused: no manifest comes near it, and a document's values are
// released and written back level by level, on the stack, and in text that grows with the square
// of the depth.
constexpr unsigned kManifestMaxDepth = 256;

// Builds the document from the parser's events while following their nesting, so that a
// document nested too deeply is refused as it is read (the iterative parser does not recurse).
struct ManifestNestingLimit {
    using SizeType = rapidjson::SizeType;
    rapidjson::Document& document;
    // Containers open at this point: the root object is 1, the assets object 2, one asset's entry
    // 3.
    unsigned depth = 0;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const char* s, SizeType length, bool copy) { return document.RawNumber(s, length, copy); }
    bool String(const char* s, SizeType length, bool copy) { return document.String(s, length, copy); }
    bool Key(const char* s, SizeType length, bool copy) { return document.Key(s, length, copy); }
    // Counts before it tests, so the 256th nested container is accepted and the 257th returns
    // false, which makes the reader stop with an error.
    bool StartObject() { return ++depth <= kManifestMaxDepth && document.StartObject(); }
    bool EndObject(SizeType members)
    {
        --depth;
        return document.EndObject(members);
    }
    bool StartArray() { return ++depth <= kManifestMaxDepth && document.StartArray(); }
    bool EndArray(SizeType elements)
    {
        --depth;
        return document.EndArray(elements);
    }
};

// Starts with the key as the path and overrides only what has the expected type, so a missing or
// mistyped member keeps its default. Key "a.png" with {"path": "img/a.png"} gives "img/a.png";
// with a value that is no object the path stays "a.png".
AssetEntry manifestReadAssetEntry(const std::string& key, const rapidjson::Value& value)
{
    AssetEntry entry;
    entry.path = key;
    if (!value.IsObject())
        return entry;
    auto member = value.FindMember("md5");
    if (member != value.MemberEnd() && member->value.IsString())
        entry.md5 = member->value.GetString();
    member = value.FindMember("sha256");
    if (member != value.MemberEnd() && member->value.IsString())
        entry.sha256 = member->value.GetString();
    member = value.FindMember("path");
    if (member != value.MemberEnd() && member->value.IsString())
        entry.path = member->value.GetString();
    member = value.FindMember("compressed");
    if (member != value.MemberEnd() && member->value.IsBool())
        entry.compressed = member->value.GetBool();
    member = value.FindMember("size");
    // IsInt admits whole numbers that fit an int: 2048 is taken, while 2048.5 or 3000000000 leaves
    // the default size.
    if (member != value.MemberEnd() && member->value.IsInt())
        entry.size = static_cast<float>(member->value.GetInt());
    // Reads back what markAsset put into a stored document, so an update can go on from the
    // recorded states.
    member = value.FindMember("downloadState");
    if (member != value.MemberEnd() && member->value.IsInt())
        entry.downloadState = member->value.GetInt();
    return entry;
}

// Leaves *out untouched when the member is missing or no string; the fields passed in are empty by
// then because reset cleared them.
void manifestReadString(const rapidjson::Value& root, const char* key, std::string* out)
{
    auto member = root.FindMember(key);
    if (member != root.MemberEnd() && member->value.IsString())
        *out = member->value.GetString();
}

// An empty path stays empty, so that joining it to a relative path does not make that path
// absolute.
std::string manifestWithSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return path + "/";
    return path;
}

} // namespace

// The document exists from here on, even for an empty path, so the other methods use _document
// without a null check.
Manifest::Manifest(const std::string& path) : _document(new Document)
{
    if (!path.empty())
        loadFromFile(path);
}

// Defaulted here, below the definition of Document, so that destroying _document sees a complete
// type.
Manifest::~Manifest() = default;

void Manifest::reset()
{
    // The flags tell what a load has filled: a version file sets _versionLoaded alone, a full
    // manifest sets both. Clearing must come before the next read, because the key readers append
    // to _groups and _searchPaths and keep asset keys already present.
    if (_versionLoaded || _loaded) {
        _groups.clear();
        _groupVersions.clear();
        _remoteManifestUrl.clear();
        _remoteVersionUrl.clear();
        _version.clear();
        _engineVersion.clear();
        _versionLoaded = false;
    }
    if (_loaded) {
        _assets.clear();
        _searchPaths.clear();
        _loaded = false;
    }
}

void Manifest::readDocument(const std::string& path)
{
    reset();
    // A missing or empty file leaves nothing to read: an earlier document must not be read
    // again in its place.
    std::string content;
    FileUtils* files = FileUtils::getInstance();
    if (files && files->isFileExist(path))
        content = files->getStringFromFile(path);
    // A byte-order mark is no part of the JSON text.
    const char* text = content.c_str();
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text += 3;
    rapidjson::Reader reader;
    // The stream reads content in place, but the reader passes strings on with the copy flag set,
    // so the document owns its text once content is gone.
    rapidjson::StringStream stream(text);
    bool read = false;
    // Populate takes over the new root only when this returns true. After a failure the document
    // would still hold its former value, hence the SetNull below.
    auto parse = [&](rapidjson::Document& document) {
        ManifestNestingLimit limit{document};
        read = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limit).IsError();
        return read;
    };
    if (*text)
        _document->json.Populate(parse);
    // Nothing, not JSON, or nested too deeply: nothing is read.
    if (!read)
        _document->json.SetNull();
}

bool Manifest::documentIsUsable() const
{
    // The separate reader's errors do not reach the document's own parse status; after a failed
    // read it is the null root that fails IsObject. Valid JSON with an array or a number as its
    // root is refused too.
    return !_document->json.HasParseError() && _document->json.IsObject();
}

void Manifest::loadFromFile(const std::string& path)
{
    readDocument(path);
    if (!documentIsUsable())
        return;
    // The separator is kept, as asset paths are appended directly: "data/pkg/project.manifest"
    // gives "data/pkg/". A path without a separator leaves the root directory as it was.
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos)
        _rootDirectory = path.substr(0, slash + 1);
    readManifestKeys();
}

// Fills the version fields alone: _loaded stays false, and no assets, search paths or root
// directory are taken from this file.
void Manifest::loadVersionFile(const std::string& path)
{
    readDocument(path);
    if (documentIsUsable())
        readVersionKeys();
}

void Manifest::readVersionKeys()
{
    const rapidjson::Value& root = _document->json;
    manifestReadString(root, "remoteManifestUrl", &_remoteManifestUrl);
    manifestReadString(root, "remoteVersionUrl", &_remoteVersionUrl);
    manifestReadString(root, "version", &_version);
    auto groups = root.FindMember("groupVersions");
    if (groups != root.MemberEnd() && groups->value.IsObject()) {
        // _groups keeps the document's order, which sameVersionAs compares index by index. A
        // version that is no string counts as "0": {"1": 3} yields group "1" at version "0".
        for (auto member = groups->value.MemberBegin(); member != groups->value.MemberEnd(); ++member) {
            const std::string name = member->name.GetString();
            const std::string version = member->value.IsString() ? member->value.GetString() : "0";
            _groups.push_back(name);
            _groupVersions.emplace(name, version);
        }
    }
    manifestReadString(root, "engineVersion", &_engineVersion);
    _versionLoaded = true;
}

void Manifest::readManifestKeys()
{
    readVersionKeys();
    const rapidjson::Value& root = _document->json;
    auto packageUrl = root.FindMember("packageUrl");
    // collectUnfinishedJobs appends asset paths directly, so "pkg/v2" is stored as "pkg/v2/" and
    // later gives "pkg/v2/a.png".
    if (packageUrl != root.MemberEnd() && packageUrl->value.IsString())
        _packageUrl = manifestWithSlash(packageUrl->value.GetString());
    auto assets = root.FindMember("assets");
    if (assets != root.MemberEnd() && assets->value.IsObject()) {
        for (auto member = assets->value.MemberBegin(); member != assets->value.MemberEnd(); ++member) {
            const std::string key = member->name.GetString();
            // Of two members with one key the first wins. FindMember returns the first as well, so
            // the table and later edits of the document concern the same entry.
            if (_assets.find(key) == _assets.end())
                _assets.emplace(key, manifestReadAssetEntry(key, member->value));
        }
    }
    auto searchPaths = root.FindMember("searchPaths");
    if (searchPaths != root.MemberEnd() && searchPaths->value.IsArray()) {
        for (const auto& element : searchPaths->value.GetArray()) {
            if (element.IsString())
                _searchPaths.emplace_back(element.GetString());
        }
    }
    _loaded = true;
}

// Equal versions count as at least. A given compare decides by its sign alone (zero or more is
// true); otherwise up to four numbers are compared from the left, so "1.10.0" is above "1.9.3",
// and "1.2" equals "1.2.0" because unread places stay 0. The other manifest must not be null.
bool Manifest::isAtLeastVersionOf(const Manifest* other, const VersionCompareHandle& compare) const
{
    const std::string a = _version;
    const std::string b = other->getVersion();
    int result = 0;
    if (compare) {
        result = compare(a, b);
    } else {
        int va[4] = {0, 0, 0, 0};
        int vb[4] = {0, 0, 0, 0};
        const int readA = std::sscanf(a.c_str(), "%d.%d.%d.%d", &va[0], &va[1], &va[2], &va[3]);
        const int readB = std::sscanf(b.c_str(), "%d.%d.%d.%d", &vb[0], &vb[1], &vb[2], &vb[3]);
        // Zero means text that does not begin with a number, such as "v2", and then both are
        // compared as plain strings. An empty version makes sscanf return EOF instead, so it is
        // compared as 0.0.0.0.
        if (readA == 0 || readB == 0) {
            result = std::strcmp(a.c_str(), b.c_str());
        } else {
            for (int i = 0; i < 4 && result == 0; ++i) {
                if (va[i] != vb[i])
                    result = va[i] > vb[i] ? 1 : -1;
            }
        }
    }
    return result >= 0;
}

// Needs the same version text and the same groups in the same order with equal versions; "1.2" and
// "1.2.0" differ here, although isAtLeastVersionOf takes them as equal by default.
bool Manifest::sameVersionAs(const Manifest* other) const
{
    if (_version != other->getVersion())
        return false;
    const std::vector<std::string>& otherGroups = other->getGroups();
    if (_groups.size() != otherGroups.size())
        return false;
    for (size_t i = 0; i < _groups.size(); ++i) {
        if (_groups[i] != otherGroups[i])
            return false;
        auto mine = _groupVersions.find(_groups[i]);
        auto theirs = other->getGroupVersions().find(otherGroups[i]);
        if (mine == _groupVersions.end() || theirs == other->getGroupVersions().end() || mine->second != theirs->second)
            return false;
    }
    return true;
}

// Matches assets by key and compares md5 alone. With a:1, b:2 here and b:3, c:4 in the newer
// manifest, a is a REMOVAL, b a CHANGE and c an ADDITION. A REMOVAL carries this manifest's entry,
// the other two carry the newer one's, which describes the file to fetch.
std::unordered_map<std::string, Manifest::AssetChange> Manifest::diffAgainst(const Manifest* newer) const
{
    std::unordered_map<std::string, AssetChange> changes;
    const auto& newerAssets = newer->getAssetTable();
    for (const auto& entry : _assets) {
        auto found = newerAssets.find(entry.first);
        if (found == newerAssets.end())
            changes.emplace(entry.first, AssetChange{entry.second, ChangeKind::REMOVAL});
        else if (found->second.md5 != entry.second.md5)
            changes.emplace(entry.first, AssetChange{found->second, ChangeKind::CHANGE});
    }
    // Keys present in both were settled above, so this pass adds only new ones and no key is
    // reported twice.
    for (const auto& entry : newerAssets) {
        if (_assets.find(entry.first) == _assets.end())
            changes.emplace(entry.first, AssetChange{entry.second, ChangeKind::ADDITION});
    }
    return changes;
}

// Adds to *jobs without clearing it. Assets in any state other than DOWNLOADED and UNRECORDED get
// a job.
void Manifest::collectUnfinishedJobs(DownloadJobs* jobs) const
{
    for (const auto& entry : _assets) {
        const int state = entry.second.downloadState;
        if (state == DOWNLOADED || state == UNRECORDED)
            continue;
        DownloadJob job;
        // The entry's path locates the file both at the source and in storage, while the key,
        // which may differ from it, identifies the job.
        job.sourceUrl = _packageUrl + entry.second.path;
        job.storagePath = _rootDirectory + entry.second.path;
        job.assetId = entry.first;
        job.size = entry.second.size;
        jobs->emplace(entry.first, job);
    }
}

namespace {

// The object of the asset `key` in the document; null when there is none.
rapidjson::Value* manifestDocumentAsset(rapidjson::Value& json, const std::string& key)
{
    if (!json.IsObject())
        return nullptr;
    auto assets = json.FindMember("assets");
    if (assets == json.MemberEnd() || !assets->value.IsObject())
        return nullptr;
    // StringRef borrows the key's bytes for the lookup alone. The pointer returned leads into the
    // document and is void once another file is read.
    auto asset = assets->value.FindMember(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    if (asset == assets->value.MemberEnd() || !asset->value.IsObject())
        return nullptr;
    return &asset->value;
}

// Sets the member `name` of `object` to `value`, replacing whatever it held: a second member of
// the same name would be shadowed by the first when the file is read back.
void manifestSetMember(rapidjson::Value& object, const char* name, rapidjson::Value& value,
                       rapidjson::Document::AllocatorType& allocator)
{
    // Assigning or adding a rapidjson value moves it, so the caller's value is null afterwards.
    // The name is stored by reference, not copied: it must outlive the document, as a string
    // literal does.
    auto member = object.FindMember(name);
    if (member != object.MemberEnd())
        member->value = value;
    else
        object.AddMember(rapidjson::StringRef(name), value, allocator);
}

} // namespace

// Updates the table for collectUnfinishedJobs and the document for storeDocument; an unknown key
// changes nothing. The file on disk stays as it was until storeDocument is called.
void Manifest::markAsset(const std::string& key, AssetState state)
{
    auto found = _assets.find(key);
    if (found == _assets.end())
        return;
    found->second.downloadState = state;
    rapidjson::Document& json = _document->json;
    if (rapidjson::Value* asset = manifestDocumentAsset(json, key)) {
        // Stored as an int, the type manifestReadAssetEntry accepts when the file is loaded again.
        rapidjson::Value value(static_cast<int>(state));
        manifestSetMember(*asset, "downloadState", value, json.GetAllocator());
    }
}

void Manifest::setUnpackedFiles(const std::string& key, const std::vector<std::string>& files)
{
    if (_assets.find(key) == _assets.end())
        return;
    rapidjson::Document& json = _document->json;
    rapidjson::Value* asset = manifestDocumentAsset(json, key);
    if (!asset)
        return;
    rapidjson::Value list(rapidjson::kArrayType);
    // The allocator makes the document keep its own copy of each name, so the caller's strings may
    // go away afterwards.
    for (const std::string& file : files)
        list.PushBack(rapidjson::Value(file.c_str(), static_cast<rapidjson::SizeType>(file.size()), json.GetAllocator()),
                      json.GetAllocator());
    manifestSetMember(*asset, "unpacked", list, json.GetAllocator());
}

// True with an empty list means that no files were recorded for the asset, false that there is no
// valid record. The const method can use the helper because constness does not pass through
// _document to what it points to.
bool Manifest::getUnpackedFiles(const std::string& key, std::vector<std::string>* files) const
{
    if (_assets.find(key) == _assets.end())
        return false;
    const rapidjson::Value* asset = manifestDocumentAsset(_document->json, key);
    if (!asset)
        return false;
    auto list = asset->FindMember("unpacked");
    if (list == asset->MemberEnd() || !list->value.IsArray())
        return false;
    // Earlier failures leave *files untouched, but an element that is no string returns false with
    // the names before it already added, so the result counts only on true.
    files->clear();
    for (const auto& file : list->value.GetArray()) {
        // Written only by setUnpackedFiles: anything else is not such a record.
        if (!file.IsString())
            return false;
        files->emplace_back(file.GetString(), file.GetStringLength());
    }
    return true;
}

// Writes the document, not the tables, and returns false when there is no FileUtils. After a
// failed read the document is null and its text is "null".
bool Manifest::storeDocument(const std::string& path) const
{
    FileUtils* files = FileUtils::getInstance();
    return files && files->writeStringToFile(documentText(), path);
}

std::string Manifest::documentText() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    _document->json.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The root directory comes first, then the listed paths from last to first: root "data/" with
// ["a", "b"] gives "data/", "data/b/", "data/a/".
std::vector<std::string> Manifest::getSearchPaths() const
{
    std::vector<std::string> paths;
    paths.push_back(_rootDirectory);
    for (auto it = _searchPaths.rbegin(); it != _searchPaths.rend(); ++it)
        paths.push_back(_rootDirectory + manifestWithSlash(*it));
    return paths;
}

// Puts this manifest's directories ahead of the paths already set, so that its files are found
// first.
void Manifest::applySearchPaths() const
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return;
    std::vector<std::string> paths = files->getSearchPaths();
    bool changed = false;
    // A root directory already among the paths keeps its place.
    if (std::find(paths.begin(), paths.end(), _rootDirectory) == paths.end()) {
        paths.insert(paths.begin(), _rootDirectory);
        changed = true;
    }
    // Each insertion goes to the front, so walking backwards leaves the first listed path
    // foremost: ["a", "b"] under "data/" ends as "data/a/", "data/b/", then the paths from before.
    for (auto it = _searchPaths.rbegin(); it != _searchPaths.rend(); ++it) {
        paths.insert(paths.begin(), _rootDirectory + manifestWithSlash(*it));
        changed = true;
    }
    if (changed)
        files->setSearchPaths(paths);
}

} // namespace extension
} // namespace rook
