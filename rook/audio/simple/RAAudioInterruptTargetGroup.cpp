/*
 * Keeps a list of members, gives each the group's mute and enabled values as it joins, and
 * forwards later changes. Members that are also Refs are retained while listed; others must be
 * removed before they are deleted.
 */
#include "rook/audio/simple/RAAudioInterruptTargetGroup.h"

#include <algorithm>

RAAudioInterruptTargetGroup::RAAudioInterruptTargetGroup()
{
    _children.reserve(32);
}

RAAudioInterruptTargetGroup::~RAAudioInterruptTargetGroup()
{
    for (RAAudioInterruptProtocol* child : _children)
        if (auto* ref = dynamic_cast<rook::Ref*>(child))
            ref->release();
}

// A member added twice is listed and retained twice, and each removal undoes one of the two.
void RAAudioInterruptTargetGroup::addAudioInterruptTarget(RAAudioInterruptProtocol* target)
{
    if (!target)
        return;
    target->setMute(_mute);
    target->setEnabled(_enabled);
    if (auto* ref = dynamic_cast<rook::Ref*>(target))
        ref->retain();
    _children.push_back(target);
}

void RAAudioInterruptTargetGroup::removeAudioInterruptTarget(RAAudioInterruptProtocol* target)
{
    auto it = std::find(_children.begin(), _children.end(), target);
    if (it == _children.end())
        return;
    // Off the list before the release, which may destroy the member.
    _children.erase(it);
    if (auto* ref = dynamic_cast<rook::Ref*>(target))
        ref->release();
}

void RAAudioInterruptTargetGroup::setMute(bool muteValue)
{
    if (_mute == muteValue)
        return;
    _mute = muteValue;
    for (RAAudioInterruptProtocol* child : _children)
        child->setMute(muteValue);
}

void RAAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    for (RAAudioInterruptProtocol* child : _children)
        child->setEnabled(enabledValue);
}
