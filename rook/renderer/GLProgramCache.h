// The singleton that owns every shader program the engine uses by key: the built-in programs,
// compiled from sources carried in the program at start-up, and programs users add.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {

class GLProgram;
class EventListenerCustom;

class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    GLProgramCache();
    ~GLProgramCache() override;

    bool init();

    // Compiles every built-in program that is not cached yet. A program that fails to compile
    // or link is logged and left out.
    void loadDefaultGLPrograms();
    // Rebuilds the built-in programs in their own objects (after a loss of the GL context).
    void reloadDefaultGLPrograms();
    // Rebuilds the lit programs with the configuration's current light counts.
    void reloadDefaultGLProgramsRelativeToLights();

    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);

    // The keys of the built-in programs, in load order.
    static const std::vector<std::string>& getBuiltinKeys();
    // The light-count defines compiled in front of the lit stages.
    static std::string getShaderMacrosForLight();
    // Light counts compiled into the lit programs in place of the configuration's (-1 keeps the
    // configuration's); the next reload picks them up.
    static void setLightCounts(int directional, int point, int spot);

private:
    bool loadDefaultGLProgram(GLProgram* program, int row);

    std::unordered_map<std::string, GLProgram*> _programs;
    EventListenerCustom* _configListener = nullptr;
};

} // namespace rook
