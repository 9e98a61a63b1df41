// Fuzz entry point for hot-update manifests: read as a project manifest and as a version
// file, compared, diffed, edited and written back, then read again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rook/network/Manifest.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

using rook::extension::DownloadJobs;
using rook::extension::Manifest;

int fuzzManifest(const uint8_t* data, size_t size)
{
    static FuzzDirectory directory("rookfuzz-manifest");
    if (directory.path().empty())
        return 0;
    const std::string input = directory.path() + "project.manifest";
    if (!fuzzWriteFile(input, data, size))
        return 0;

    Manifest project;
    project.loadFromFile(input);
    Manifest version;
    version.loadVersionFile(input);
    project.isAtLeastVersionOf(&version, nullptr);
    version.isAtLeastVersionOf(&project, nullptr);
    project.sameVersionAs(&version);
    Manifest empty;
    project.diffAgainst(&empty);
    empty.diffAgainst(&project);
    DownloadJobs jobs;
    project.collectUnfinishedJobs(&jobs);
    project.getSearchPaths();
    int state = 0;
    std::vector<std::string> files;
    for (const auto& asset : project.getAssetTable()) {
        project.markAsset(asset.first, static_cast<Manifest::AssetState>(state++ % 4));
        // What the input records as unpacked, with the asset's own path added.
        if (!project.getUnpackedFiles(asset.first, &files))
            files.clear();
        files.push_back(asset.second.path);
        project.setUnpackedFiles(asset.first, files);
    }
    const std::string written = directory.path() + "written.manifest";
    project.storeDocument(written);
    Manifest reread;
    reread.loadFromFile(written);
    if (project.isLoaded() && (!reread.isLoaded() || reread.getAssetTable().size() != project.getAssetTable().size()))
        std::abort();  // what was read must read back the same
    std::vector<std::string> again;
    for (const auto& asset : reread.getAssetTable()) {
        // What was recorded reads back the same (a repeated key records in its first entry).
        if (project.getUnpackedFiles(asset.first, &files)
            && (!reread.getUnpackedFiles(asset.first, &again) || again != files))
            std::abort();
    }
    return 0;
}
