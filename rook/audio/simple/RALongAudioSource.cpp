/*
 * Plays one long sound file through an ios::AudioPlayer and keeps volume, loop count, mute and
 * enabled state outside the player, so that they carry over when load() replaces it. The _paused
 * and _stopped flags record what was asked for, not what the player does; resume() depends on
 * _stopped. The player reports back through the delegate calls at the end, which pass the end of
 * the file on to this source's own delegate.
 */
#include "rook/audio/simple/RALongAudioSource.h"

#include "rook/audio/simple/RAAudioManager.h"
#include "rook/audio/simple/RAUtilities.h"

RALongAudioSource::RALongAudioSource() = default;

RALongAudioSource::~RALongAudioSource()
{
    releasePlayer();
}

void RALongAudioSource::releasePlayer()
{
    // The player is shared, so another holder could keep it alive; clearing its delegate first
    // keeps it from calling back into a source that no longer uses it or is being destroyed.
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setDelegate(nullptr);
        _audioSourcePlayer.reset();
    }
}

void RALongAudioSource::load(const std::string& filePath)
{
    const bool sameFile = _state == 1 && filePath == _audioSourceFilePath;
    if (!sameFile) {
        if (_state == 1)
            releasePlayer();
        _audioSourceFilePath = filePath;
        const std::string path = RAUtilities::fullPathFromRelativePath(filePath);
        ios::OSStatus error = ios::kNoErr;
        _audioSourcePlayer = ios::AudioPlayer::createWithContentsOfFile(path, &error);
        if (_audioSourcePlayer && error == ios::kNoErr) {
            _audioSourcePlayer->prepareToPlay();
            _audioSourcePlayer->setDelegate(this);
            if (_delegate)
                _delegate->cdAudioSourceFileDidChange(this);
        }
    }
    // The volume and loop count are the player's before a rewound file plays again: set after,
    // a short file could be decoded to its end with the old count and play once.
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setVolume(_volume);
        _audioSourcePlayer->setNumberOfLoops(_numberOfLoops);
    }
    if (sameFile) {
        pause();
        rewind();
    }
    _state = 1;
}

void RALongAudioSource::play()
{
    if (!_enabled)
        return;
    _paused = false;
    _stopped = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

void RALongAudioSource::stop()
{
    _paused = false;
    // From here resume() does nothing until play() or rewind() clears the flag.
    _stopped = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->stop();
}

void RALongAudioSource::pause()
{
    _paused = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->pause();
}

void RALongAudioSource::rewind()
{
    _paused = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setCurrentTime(0);
        _audioSourcePlayer->play();
    }
    _stopped = false;
}

void RALongAudioSource::resume()
{
    if (_stopped)
        return;
    _paused = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

bool RALongAudioSource::isPlaying() const
{
    return _state == 1 && _audioSourcePlayer && _audioSourcePlayer->isPlaying();
}

void RALongAudioSource::setVolume(float volume)
{
    // Kept even while muted or before a file is loaded: load() and unmuting both take the volume
    // from here.
    _volume = volume;
    if (_state == 1 && !_mute && _audioSourcePlayer)
        _audioSourcePlayer->setVolume(volume);
}

void RALongAudioSource::setNumberOfLoops(int64_t loops)
{
    if (_audioSourcePlayer)
        _audioSourcePlayer->setNumberOfLoops(loops);
    _numberOfLoops = loops;
}

void RALongAudioSource::setMute(bool muteValue)
{
    if (_mute == muteValue)
        return;
    // Only the player's volume changes. With _volume at 0.6, muting sets the player to 0 and
    // unmuting sets it back to 0.6.
    if (_audioSourcePlayer)
        _audioSourcePlayer->setVolume(muteValue ? 0.0f : _volume);
    _mute = muteValue;
}

void RALongAudioSource::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    if (!enabledValue) {
        // Silent, and back at the beginning for the next play.
        pause();
        // Setting the time directly leaves the player paused, whereas rewind() would start it
        // again.
        if (_audioSourcePlayer)
            _audioSourcePlayer->setCurrentTime(0);
    }
}

void RALongAudioSource::audioPlayerDidFinishPlaying(ios::AudioPlayer& player, bool successfully)
{
    if (_delegate)
        _delegate->cdAudioSourceDidFinishPlaying(this);
}

void RALongAudioSource::audioPlayerBeginInterruption(ios::AudioPlayer& player) {}

void RALongAudioSource::audioPlayerEndInterruption(ios::AudioPlayer& player)
{
    // Asks for the manager without making one. Background music stays silent when the manager says
    // it will not play; other sources, or music without a manager, carry on.
    RAAudioManager* manager = RAAudioManager::existingManager();
    if (_backgroundMusic && manager && !manager->willPlayBackgroundMusic())
        return;
    player.play();
}
