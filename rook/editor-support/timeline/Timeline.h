// rookstudio::timeline::Timeline: one track of keyframes of an editor animation, animating the
// node whose editor action tag is the timeline's. Told a frame index, it finds the two keyframes
// that enclose it (the current span), makes the first one current and applies the position
// inside the span to it. gotoFrame jumps (a binary search; only the frame that becomes current
// is entered); stepToFrame moves forward from the last position, wrapping from the last frame to
// the first, and also enters the frames it passes that are entered when passed (event frames).
//
// The keyframes are kept in ascending order of frame index: a frame added or inserted out of
// order goes to its place, so that every search and walk ends.
#pragma once

#include "rook/editor-support/timeline/Frame.h"
#include "rook/foundation/Vector.h"

namespace rookstudio {
namespace timeline {

class ActionTimeline;

class Timeline : public rook::Ref {
public:
    static Timeline* create();

    virtual void gotoFrame(int frameIndex);
    virtual void stepToFrame(int frameIndex);

    virtual const rook::Vector<Frame*>& getFrames() const { return _frames; }
    // Places the frame after every frame of a lower or equal index (at the end for frames
    // added in order).
    virtual void addFrame(Frame* frame);
    // At the position when that keeps the order, else where the order puts it.
    virtual void insertFrame(Frame* frame, int index);
    virtual void removeFrame(Frame* frame);

    virtual void setActionTag(int tag) { _actionTag = tag; }
    virtual int getActionTag() const { return _actionTag; }
    // Also hands the node to every frame. The node is retained unless it is the node the owning
    // action timeline runs on.
    virtual void setNode(rook::Node* node);
    virtual rook::Node* getNode() const { return _node; }
    virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
    virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    // The action tag and a clone of every frame; not the node, owner or position.
    virtual Timeline* clone();

    // An empty timeline; create() gives one autoreleased.
    Timeline() = default;

protected:
    ~Timeline() override;

    virtual void applyKeyFrameSpan(unsigned int frameIndex);
    virtual void seekKeyFrame(unsigned int frameIndex);
    virtual void advanceKeyFrame(unsigned int frameIndex);

    void attach(Frame* frame, ptrdiff_t position);
    // Enters the frame (kept alive while it runs).
    void enter(Frame* frame, Frame* next, int frameIndex);

    rook::Vector<Frame*> _frames;
    Frame* _activeKeyFrame = nullptr; // not retained
    unsigned int _spanStartIndex = 0;
    int _spanFromPosition = 0;
    int _spanToPosition = 0;
    unsigned int _spanLength = 0;
    int _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr; // not retained
    rook::Node* _node = nullptr;               // retained when _holdsNode
    bool _holdsNode = false;
    unsigned _edits = 0;                       // counts frames added and removed
};

} // namespace timeline
} // namespace rookstudio
