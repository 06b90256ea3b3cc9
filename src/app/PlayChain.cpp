/*
 * Tracks the Play next run: the awaited flag gates continuation requests, and the names of skipped
 * recordings gather until Stopped returns and clears them.
 */
#include "app/PlayChain.h"

#include <utility>

namespace kx {

bool PlayChain::TakeContinuation() {
    // Reads and clears in one step, so a continuation is taken at most once.
    const bool awaited = continuationAwaited_;
    continuationAwaited_ = false;
    return awaited;
}

void PlayChain::Opening(std::string name, bool continuing) {
    current_ = std::move(name);
    currentContinues_ = continuing;
    // A recording the user chose cancels any continuation still awaited.
    if (!continuing) continuationAwaited_ = false;
}

bool PlayChain::Unplayable() {
    if (!currentContinues_) return false;
    skipped_.push_back(current_);
    return true;
}

std::vector<std::string> PlayChain::Stopped() {
    continuationAwaited_ = false;
    return std::exchange(skipped_, {});
}

}  // namespace kx
