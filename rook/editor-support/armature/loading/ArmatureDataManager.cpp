/*
 * Keeps the loaded data in three maps by name, next to a record per config file of what that file
 * added. A load first makes the record, then sets the auto-load flag, then hands the path to the
 * data reader; parsed data comes back through the add methods, which write record and map under
 * one lock. Unloading walks the record the other way: names first, then sprite sheets, then the
 * reader's own memory of the file.
 */
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"

#include <new>

#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/editor-support/armature/loading/SpriteFrameKeeper.h"
#include "rook/foundation/LastingInstance.h"

namespace rookstudio {

namespace {
rook::LastingInstance<ArmatureDataManager> s_manager;

using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

std::recursive_mutex& ArmatureDataManager::dataMutex()
{
    // Built on first use, which C++ makes thread-safe, so the lock is there even before the
    // manager exists; init takes it during construction of the instance.
    static std::recursive_mutex mutex;
    return mutex;
}

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // The function makes the manager when it is needed. It gives null when allocation or init
    // fails, so callers can receive null.
    return s_manager.get([]() -> ArmatureDataManager* {
        auto* manager = new (std::nothrow) ArmatureDataManager();
        if (manager != nullptr && !manager->init()) {
            delete manager;
            manager = nullptr;
        }
        return manager;
    });
}

void ArmatureDataManager::destroyInstance()
{
    SpriteFrameKeeper::destroyInstance();
    DataReaderHelper::destroyInstance();
    // Only an existing manager is reset. The object itself stays, so pointers handed out by
    // getInstance remain valid, now to an empty store.
    if (ArmatureDataManager* manager = s_manager.peek()) {
        Lock lock(dataMutex());
        manager->_configFileRecords.clear();
        manager->_autoLoadSpriteFile = false;
        // init takes dataMutex() again while this function holds it, which works only because the
        // mutex is recursive.
        manager->init();
    }
}

ArmatureDataManager::~ArmatureDataManager()
{
    Lock lock(dataMutex());
    _animationDatas.clear();
    _armatureDatas.clear();
    _textureDatas.clear();
    _configFileRecords.clear();
}

bool ArmatureDataManager::init()
{
    // Clears the three maps but neither the file records nor the auto-load flag; destroyInstance
    // resets those two itself.
    Lock lock(dataMutex());
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

ConfigFileRecord& ArmatureDataManager::recordOf(const std::string& configFilePath)
{
    // operator[] inserts an empty record for an unknown path, so lookups that must not create one
    // use find or count instead.
    return _configFileRecords[configFilePath];
}

void ArmatureDataManager::addConfigFileRecord(const std::string& configFilePath)
{
    Lock lock(dataMutex());
    recordOf(configFilePath);
}

ConfigFileRecord ArmatureDataManager::getConfigFileRecord(const std::string& configFilePath) const
{
    Lock lock(dataMutex());
    auto found = _configFileRecords.find(configFilePath);
    // Returned by value, so the caller can read the lists after the lock is gone while another
    // thread adds to the record.
    return found != _configFileRecords.end() ? found->second : ConfigFileRecord();
}

bool ArmatureDataManager::hasConfigFileRecord(const std::string& configFilePath) const
{
    Lock lock(dataMutex());
    return _configFileRecords.count(configFilePath) != 0;
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath)
{
    // One lock spans both writes, so a removal on another thread cannot run between listing the id
    // and storing the entry.
    Lock lock(dataMutex());
    recordOf(configFilePath).armatures.push_back(id);
    _armatureDatas.insert(id, armatureData);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath)
{
    Lock lock(dataMutex());
    recordOf(configFilePath).animations.push_back(id);
    _animationDatas.insert(id, animationData);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath)
{
    Lock lock(dataMutex());
    recordOf(configFilePath).textures.push_back(id);
    _textureDatas.insert(id, textureData);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id)
{
    Lock lock(dataMutex());
    return _armatureDatas.at(id);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id)
{
    Lock lock(dataMutex());
    return _animationDatas.at(id);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id)
{
    Lock lock(dataMutex());
    return _textureDatas.at(id);
}

void ArmatureDataManager::removeArmatureData(const std::string& id)
{
    Lock lock(dataMutex());
    _armatureDatas.erase(id);
}

void ArmatureDataManager::removeAnimationData(const std::string& id)
{
    Lock lock(dataMutex());
    _animationDatas.erase(id);
}

void ArmatureDataManager::removeTextureData(const std::string& id)
{
    Lock lock(dataMutex());
    _textureDatas.erase(id);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    addConfigFileRecord(configFilePath);
    // Set before the load starts, so that isAutoLoadSpriteFile answers for this call while the
    // file is being parsed.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadFile(configFilePath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadFile(configFilePath);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, rook::Ref* target,
                                                   rook::SEL_SCHEDULE selector)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadFileAsync("", "", configFilePath, target, selector);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, rook::Ref* target,
                                                   rook::SEL_SCHEDULE selector)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadFileAsync(imagePath, plistPath, configFilePath, target, selector);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath)
{
    // Here the plist path comes before the image path, while addArmatureFileInfo takes them the
    // other way round; both are strings, so the compiler will not catch a swap.
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath, SpriteFrameKeeper::readSheet(plistPath));
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath, const rook::ValueMap& sheet)
{
    {
        // The inner block ends this lock before the sheet is loaded, so the function does not
        // itself hold up lookups during that work.
        Lock lock(dataMutex());
        recordOf(configFilePath).plistFiles.push_back(plistPath);
    }
    SpriteFrameKeeper::getInstance()->addSheet(plistPath, imagePath, sheet);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    // Keeps a copy beyond the locked block, since the sheet names are still needed after the
    // record has been erased.
    ConfigFileRecord record;
    {
        Lock lock(dataMutex());
        auto found = _configFileRecords.find(configFilePath);
        if (found != _configFileRecords.end()) {
            record = found->second;
            _configFileRecords.erase(found);
        }
        // Without a record the lists are empty and these loops do nothing, but the reader is still
        // told to forget the path below.
        for (const std::string& name : record.armatures)
            _armatureDatas.erase(name);
        for (const std::string& name : record.animations)
            _animationDatas.erase(name);
        for (const std::string& name : record.textures)
            _textureDatas.erase(name);
    }
    for (const std::string& plist : record.plistFiles)
        SpriteFrameKeeper::getInstance()->removeSheet(plist);
    DataReaderHelper::forgetFile(configFilePath);
}

} // namespace rookstudio
