// Interfaces shared by the simple audio classes: the mute and enabled switches that the audio
// manager passes down when the program's sound is silenced, and the transport of a sound a
// caller drives itself.
#pragma once

class RAAudioInterruptProtocol {
public:
    virtual ~RAAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

class RAAudioTransportProtocol {
public:
    virtual ~RAAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};
