// rookbuilder::RKBSequence: one timeline sequence of a builder document: its length, name and
// id, the sequence to run after it, and its callback and sound channels.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"

namespace rookbuilder {

class RKBSequenceProperty;

class RKBSequence : public rook::Ref {
public:
    RKBSequence() = default;
    ~RKBSequence() override;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = name ? name : ""; }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int id) { _sequenceId = id; }
    // The sequence to run when this one completes; -1 for none (0 until the reader sets it).
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int id) { _chainedSequenceId = id; }
    // The channels, or null; the setters release the previous channel and retain the new one.
    RKBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(RKBSequenceProperty* channel);
    RKBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(RKBSequenceProperty* channel);

private:
    float _duration = 0;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = 0;
    RKBSequenceProperty* _callbackChannel = nullptr; // retained
    RKBSequenceProperty* _soundChannel = nullptr;    // retained
};

} // namespace rookbuilder
