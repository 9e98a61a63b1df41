// rookstudio::ArmatureDataManager: the one store of loaded armature data (armatures, their
// animations and the texture descriptions, each by name) and the entry point through which
// armature data files are loaded, synchronously or on the data reader's loading thread. It
// remembers per data file (its config file path, as the caller gave it) which names and which
// sprite sheets the file brought in, so that removeArmatureFileInfo unloads the whole file again;
// the sprite frames of those sheets are kept alive by the SpriteFrameKeeper.
//
// Threads: the loading thread enters data while the engine thread may look names up. Every
// access to the maps and the file records takes dataMutex(), which is also the lock the data
// reader holds around each insertion a parser makes.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rookstudio {

// What one data file brought in; a name added twice is listed twice.
struct ConfigFileRecord {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class ArmatureDataManager : public rook::Ref {
public:
    // The manager, made once by the first call of any thread (the loading thread enters its data
    // through it) and never deleted while the process runs.
    static ArmatureDataManager* getInstance();
    // Destroys the sprite-frame keeper, then the data reader, then puts the manager back to its
    // first state in place, under dataMutex(): no data, no file records, sprite files not
    // loaded by themselves.
    static void destroyInstance();
    // Held around every access to the maps and records (recursive: a holder may call in).
    static std::recursive_mutex& dataMutex();

    virtual bool init();

    // Enters the data under the id (retained; an entry of that id is replaced and released) and
    // lists the id in the record of the config file (made when missing).
    void addArmatureData(const std::string& id, ArmatureData* armatureData, const std::string& configFilePath = "");
    void addAnimationData(const std::string& id, AnimationData* animationData,
                          const std::string& configFilePath = "");
    void addTextureData(const std::string& id, TextureData* textureData, const std::string& configFilePath = "");
    // The entry, or null.
    ArmatureData* getArmatureData(const std::string& id);
    AnimationData* getAnimationData(const std::string& id);
    TextureData* getTextureData(const std::string& id);
    // Erase (and release) the entry; the records keep listing the id.
    void removeArmatureData(const std::string& id);
    void removeAnimationData(const std::string& id);
    void removeTextureData(const std::string& id);

    // Loads the data file now; the sprite sheets it lists are loaded too.
    void addArmatureFileInfo(const std::string& configFilePath);
    // Loads the data file now and the given sprite sheet (the file's own list is not loaded).
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // Queues the file for the loading thread; the selector, when given, is called on the target
    // with the share of pending loads completed, on the engine thread, once per delivered file.
    void addArmatureFileInfoAsync(const std::string& configFilePath, rook::Ref* target,
                                  rook::SEL_SCHEDULE selector);
    // The same with a sprite sheet of the caller's, loaded at once on the calling thread.
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, rook::Ref* target, rook::SEL_SCHEDULE selector);
    // Lists the sheet in the file's record and loads it into the sprite frame cache, its frames
    // held by the keeper.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    // The same with the sheet's property list read already.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath, const rook::ValueMap& sheet);
    // Unloads everything the file brought in (names, then sprite sheets), drops its record and
    // lets the reader load it again later.
    virtual void removeArmatureFileInfo(const std::string& configFilePath);

    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    // The maps themselves; an asynchronous load in flight may add to them (hold dataMutex()).
    const rook::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
    const rook::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const rook::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }
    // Makes the file's empty record when there is none.
    void addConfigFileRecord(const std::string& configFilePath);
    // A copy of the file's record (empty when there is none).
    ConfigFileRecord getConfigFileRecord(const std::string& configFilePath) const;
    bool hasConfigFileRecord(const std::string& configFilePath) const;

protected:
    ArmatureDataManager() = default;
    ~ArmatureDataManager() override;

    // The file's record, made empty when missing (the caller holds dataMutex()).
    ConfigFileRecord& recordOf(const std::string& configFilePath);

private:
    rook::Map<std::string, ArmatureData*> _armatureDatas;
    rook::Map<std::string, AnimationData*> _animationDatas;
    rook::Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, ConfigFileRecord> _configFileRecords;
};

} // namespace rookstudio
