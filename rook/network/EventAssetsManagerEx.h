// What an assets manager reports: one custom event named after the manager that posts it, with
// a code, the asset concerned, a message, the downloader's error codes and the manager's
// progress. It exists only while it is being dispatched.
#pragma once

#include <string>

#include "rook/foundation/EventCustom.h"

namespace rook {
namespace extension {

class AssetsManagerEx;

// What happened; scripts see the codes as integers.
enum class UpdateEventCode {
    LOCAL_MANIFEST_MISSING = 0,
    MANIFEST_DOWNLOAD_FAILED = 1,
    MANIFEST_PARSE_FAILED = 2,
    NEW_VERSION_AVAILABLE = 3,
    ALREADY_LATEST = 4,
    PROGRESS = 5,
    ASSET_DONE = 6,
    ASSET_FAILED = 7,
    UPDATE_DONE = 8,
    UPDATE_INCOMPLETE = 9,
    EXTRACT_FAILED = 10,
};

class EventAssetsManagerEx : public EventCustom {
public:
    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, const UpdateEventCode& code,
                         const std::string& assetId = "", const std::string& message = "", int curleCode = 0,
                         int curlmCode = 0, float percent = 0.f, float percentByFile = 0.f);

    UpdateEventCode getEventCode() const { return _code; }
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    const std::string& getMessage() const { return _message; }
    const std::string& getAssetId() const { return _assetId; }
    // The downloader's error code and internal error code of a failed download, else 0.
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }

private:
    UpdateEventCode _code;
    AssetsManagerEx* _manager;
    std::string _message;
    std::string _assetId;
    int _curleCode;
    int _curlmCode;
    float _percent;
    float _percentByFile;
};

} // namespace extension
} // namespace rook
