// A transition is a scene that the director runs in place of a real one while the picture
// changes from the scene that was running (the out scene) to the one that comes next (the in
// scene). It draws both scenes itself (they are not its children), animates them or proxies of
// them with ordinary actions, and when its animation calls finish() it hands the in scene to
// the director. The director, for its part, gives neither scene its usual enter and exit calls
// around a transition: the transition makes them. While a transition runs the event dispatcher
// is off, so no touch, key or custom event reaches any listener.
//
//   TransitionScene          – the base: draws the in scene over the out scene until finish()
//   TransitionSceneOriented  – a transition with an orientation (the flips read it)
//   TransitionEaseScene      – the transitions whose main action can be eased
#pragma once

#include <functional>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/Scene.h"

namespace rook {

class ActionInterval;
class CallFunc;

class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    // The transition's main action wrapped in its ease (or unchanged).
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionScene : public Scene {
public:
    // Null when the transition cannot be set up (no in scene, or the in scene is the one
    // running).
    static TransitionScene* create(float t, Scene* scene);

    // Ends the transition: both scenes are put back to their resting place, and the director
    // switches to the in scene at a later scheduler update.
    void finish();
    // Shows the in scene and hides the out scene.
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    bool initWithDuration(float t, Scene* scene);

    TransitionScene() = default;
    ~TransitionScene() override;

protected:
    // A new transition of class T set up for t seconds towards scene, autoreleased; null when
    // the set-up fails.
    template <class T>
    static T* makeTransition(float t, Scene* scene)
    {
        return makeAutoreleased(new (std::nothrow) T(), [&](T* s) { return s->initWithDuration(t, scene); });
    }

    // Decides which scene is drawn on top (the base: the in scene).
    virtual void orderScenes();
    // The scheduled step of finish(): hands the in scene to the director.
    void applyNewScene(float dt);
    // An instant action that calls fn; it keeps this transition alive as long as it lives.
    CallFunc* callKeepingThis(std::function<void()> fn);
    // The calls of finish() and hideOutShowIn() at the end of an action sequence.
    CallFunc* finishCall();
    CallFunc* hideOutShowInCall();
    // Visits two nodes, the first under the second.
    static void visitInOrder(Node* under, Node* over, Renderer* renderer, const Mat4& transform, uint32_t flags);

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0.f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;
};

class TransitionSceneOriented : public TransitionScene {
public:
    // Which way the flips turn the in scene over.
    enum Orientation : int {
        LEFT_OVER = 0,  // horizontal and angular flips: from the left
        RIGHT_OVER = 1, //   from the right
        UP_OVER = 0,    // vertical flips: from above
        DOWN_OVER = 1,  //   from below
    };

    static TransitionSceneOriented* create(float t, Scene* scene, int orientation);

    int getOrientation() const { return _orientation; }

    bool initWithDuration(float t, Scene* scene, int orientation);

    TransitionSceneOriented() = default;

protected:
    int _orientation = LEFT_OVER;
};

} // namespace rook
