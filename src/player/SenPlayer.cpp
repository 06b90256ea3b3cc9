/*
 * Wraps a SyncPlayer that is built anew for each recording and fed by a SenRecordSource, with the
 * unused rear channel, the empty sound index and the silent device filling its other parts.
 */
#include "player/SenPlayer.h"

#include "player/SenRecordSource.h"

namespace kx {

SenPlayer::SenPlayer(VideoChannel& channel) : channel_(channel) {}

SenPlayer::~SenPlayer() {
    StopPlay();
}

bool SenPlayer::StartPlay(const std::filesystem::path& path, const Mp4Layout& layout,
                          MsgTarget* owner,
                          const std::function<bool(VideoChannel&)>& createPresenter) {
    // Any earlier player is stopped first, so StartPlay may be called again for another file.
    StopPlay();
    PlayerEnvironment environment;
    environment.owner = owner;
    environment.wave = &noSound_;
    environment.reportEveryPicture = true;
    player_ = std::make_unique<SyncPlayer>(channel_, unusedRear_, unusedAudioIndex_, environment);
    if (player_->StartPlay(std::make_unique<SenRecordSource>(path, layout, createPresenter), 0))
        return true;
    StopPlay();
    return false;
}

void SenPlayer::StopPlay() {
    if (player_) player_->StopPlay();
    // Also after a start that failed half way: the file and the decoder close.
    channel_.StopPlay(true);
}

void SenPlayer::Play() {
    if (player_ && player_->paused()) player_->Pause(false);
}

void SenPlayer::Pause() {
    // Before any start there is no player, so the channel's picture is drawn again instead.
    if (player_)
        player_->Pause(true);
    else
        channel_.DrawFrame(0, true);
}

void SenPlayer::Seek(std::int32_t timeMs) {
    if (running()) player_->Seek(timeMs);
}

}  // namespace kx
