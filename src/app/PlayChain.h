#pragma once
// The run of recordings that Play next goes through after the one the user chose. A recording
// the user chose that cannot be played is told at once; one that Play next reached is skipped
// and remembered, and the skipped ones are told together once the play stops. A stop, or the
// user's own choice, ends the run: a continuation already on its way is then not played.
#include <string>
#include <vector>

namespace kx {

class PlayChain {
  public:
    // Play next was asked for the next recording; started: its play request is on its way.
    void NextRequested(bool started) { continuationAwaited_ = started; }
    // The play stopped, or the user chose a recording: no continuation plays any more.
    void CancelContinuation() { continuationAwaited_ = false; }
    // A continuing play request arrived: true when it still may play (it is taken).
    bool TakeContinuation();

    // A recording is being opened; continuing: Play next chose it.
    void Opening(std::string name, bool continuing);
    // The recording being opened cannot be played. True when Play next chose it: it is then
    // remembered as skipped; false when the user chose it (and is told at once).
    bool Unplayable();
    const std::string& current() const { return current_; }

    // The play stopped: the recordings skipped since the last stop, in order; forgotten here.
    std::vector<std::string> Stopped();

  private:
    bool continuationAwaited_ = false;
    std::string current_;
    bool currentContinues_ = false;
    std::vector<std::string> skipped_;
};

}  // namespace kx
