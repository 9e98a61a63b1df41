// One hot-update manifest: the JSON file that names the content server's URLs, the version of
// the content and every asset with its digest, path and archive flag. The assets manager
// keeps three: what is installed, what the server offers, and the record of a running update
// (with the download state of every asset, written back so that an interrupted update can
// resume). The parsed document stays inside the manifest so that it can be edited and written
// back whole. It reads and writes through the file utilities of the moment (the director's
// restart makes them anew while a manifest lives on). Engine thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {
namespace extension {

// One asset of a manifest.
struct AssetEntry {
    std::string md5;
    // The SHA-256 digest ("sha256", optional): what a signed manifest vouches for an asset by.
    std::string sha256;
    std::string path;
    bool compressed = false;
    float size = 0.f;
    int downloadState = 3;  // a Manifest::AssetState
};

// One file to fetch.
struct DownloadJob {
    std::string sourceUrl;
    std::string storagePath;
    std::string assetId;
    float size = 0.f;
};

// By asset id; inserting an id that is present keeps the present job.
using DownloadJobs = std::unordered_map<std::string, DownloadJob>;

class Manifest : public Ref {
public:
    enum AssetState {
        NOT_STARTED = 0,
        IN_PROGRESS = 1,
        DOWNLOADED = 2,
        UNRECORDED = 3,  // the entry carries no integer "downloadState"
    };

    enum class ChangeKind {
        ADDITION = 0,  // only in the newer manifest
        REMOVAL = 1,   // only in the older one
        CHANGE = 2,    // in both, with different "md5" strings
    };

    struct AssetChange {
        AssetEntry asset;
        ChangeKind kind = ChangeKind::ADDITION;
    };

    using VersionCompareHandle = std::function<int(const std::string& versionA, const std::string& versionB)>;

    // Reads the project manifest at `path` unless it is empty.
    explicit Manifest(const std::string& path = "");
    ~Manifest() override;

    // Reads every key of a project manifest; its directory becomes the root directory.
    void loadFromFile(const std::string& path);
    // Reads the version keys only.
    void loadVersionFile(const std::string& path);

    bool isVersionLoaded() const { return _versionLoaded; }
    bool isLoaded() const { return _loaded; }

    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _remoteManifestUrl; }
    const std::string& getVersionFileUrl() const { return _remoteVersionUrl; }
    const std::string& getVersion() const { return _version; }
    const std::string& getEngineVersion() const { return _engineVersion; }
    const std::vector<std::string>& getGroups() const { return _groups; }
    const std::unordered_map<std::string, std::string>& getGroupVersions() const { return _groupVersions; }
    const std::string& getRootDirectory() const { return _rootDirectory; }

    // The root directory, then the manifest's search paths from the last to the first, each
    // under the root directory and ending in "/".
    std::vector<std::string> getSearchPaths() const;
    const std::unordered_map<std::string, AssetEntry>& getAssetTable() const { return _assets; }

    void setRootDirectory(const std::string& path) { _rootDirectory = path; }

    // Whether this version is greater than or equal to the other's: by the handle when set,
    // else as up to four dot-separated integers, else as text.
    bool isAtLeastVersionOf(const Manifest* other, const VersionCompareHandle& compare) const;
    // The same version and the same groups with the same versions, in the same order.
    bool sameVersionAs(const Manifest* other) const;
    std::unordered_map<std::string, AssetChange> diffAgainst(const Manifest* newer) const;
    // Every asset whose download is not finished (state 0 or 1).
    void collectUnfinishedJobs(DownloadJobs* jobs) const;
    // Records the state in the asset and in the kept document.
    void markAsset(const std::string& key, AssetState state);
    // Records in the kept document (as "unpacked") the files an archive asset unpacked, as
    // paths relative to the directory the update is downloaded to.
    void setUnpackedFiles(const std::string& key, const std::vector<std::string>& files);
    // The files recorded for the asset; false when none are recorded.
    bool getUnpackedFiles(const std::string& key, std::vector<std::string>* files) const;
    // Writes the kept document (four-space indentation) to the path; false when it could not
    // be written.
    bool storeDocument(const std::string& path) const;
    // The text storeDocument writes.
    std::string documentText() const;
    // Puts the root directory and the manifest's search paths in front of the file
    // utilities' search paths.
    void applySearchPaths() const;

private:
    void reset();
    void readDocument(const std::string& path);
    void readVersionKeys();
    void readManifestKeys();
    bool documentIsUsable() const;

    bool _versionLoaded = false;
    bool _loaded = false;
    std::string _rootDirectory;
    std::string _packageUrl;
    std::string _remoteManifestUrl;
    std::string _remoteVersionUrl;
    std::string _version;
    std::vector<std::string> _groups;
    std::unordered_map<std::string, std::string> _groupVersions;
    std::string _engineVersion;
    std::unordered_map<std::string, AssetEntry> _assets;
    std::vector<std::string> _searchPaths;
    // The last document read (a rapidjson document).
    struct Document;
    std::unique_ptr<Document> _document;
};

} // namespace extension
} // namespace rook
