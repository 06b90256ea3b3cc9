/*
 * Recognises camera cards among the volumes a VolumeProvider lists, and keeps the list of card
 * roots and the one selected root for the whole run. SearchCards rebuilds that list, and the
 * start-up, arrival, removal and drive-menu rules all call it, so each rule sees the volumes as
 * they are at that moment. OnRemoval and OnArrival test the record folder against the old list
 * before they rebuild it. Each rule answers with a CardChange, and PlanCardChange turns that into
 * the steps the main view takes.
 */
#include "library/CardDiscovery.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/MountTable.h"

namespace kx {
namespace {

constexpr const char* kOtherModelCodes[] = {"QT8800S", "QT350"};

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool HasOtherModelSetup(const std::filesystem::path& root) {
    UniqueFile file = OpenFile(root / kOtherModelSetupFile, "rb");
    if (!file) return false;
    char header[kSetupHeaderBytes] = {};
    // A file shorter than kSetupHeaderBytes fills only part of header, and got keeps the real
    // count, so a code longer than what was read never matches.
    const std::size_t got = std::fread(header, 1, sizeof header, file.get());
    for (const char* code : kOtherModelCodes) {
        const std::size_t length = std::strlen(code);
        if (got >= length && std::memcmp(header, code, length) == 0) return true;
    }
    return false;
}

}  // namespace

int RecognizeCard(const std::filesystem::path& root) {
    // The card folder is tested first, so a volume with both that folder and a recognised setup
    // file counts as the folder form.
    if (IsDirectory(root / kCardFolderName)) return kCardFormFolder;
    if (HasOtherModelSetup(root)) return kCardFormRoot;
    return kCardFormNone;
}

std::filesystem::path CardRecordFolder(const std::filesystem::path& root, int form) {
    if (form == kCardFormFolder) return root / kCardFolderName / kRecordFolderName;
    return root;
}

std::filesystem::path RecordFolderMeant(const std::filesystem::path& folder) {
    // A card root stands for <root>/kCardFolderName/kRecordFolderName when that directory exists;
    // next, a folder named kCardFolderName stands for its own record folder.
    if (IsDirectory(folder / kCardFolderName / kRecordFolderName))
        return folder / kCardFolderName / kRecordFolderName;
    if (folder.filename() == kCardFolderName && IsDirectory(folder / kRecordFolderName))
        return folder / kRecordFolderName;
    return folder;
}

int CardFormOfRoot(const std::filesystem::path& root) {
    return !root.empty() && IsDirectory(root / kCardFolderName) ? kCardFormFolder : kCardFormRoot;
}

bool IsOnVolume(const std::filesystem::path& folder, const std::filesystem::path& root) {
    // Both paths are normalised first, so "." and ".." parts do not change the answer, and an
    // empty path on either side is never on a volume.
    return !folder.empty() && !root.empty() &&
           PathIsWithin(folder.lexically_normal(), root.lexically_normal());
}

CardChangeSteps PlanCardChange(int action, const std::filesystem::path& selectedCard, int form,
                               const std::filesystem::path& recordFolder) {
    CardChangeSteps steps;
    if (action == kCardActionSelectFolder || action == kCardActionSelectAndRefresh) {
        bool stop = false;
        if (!selectedCard.empty()) {
            std::filesystem::path cardFolder = CardRecordFolder(selectedCard, form);
            // Only a plain select can do nothing: when the selected card's record folder already
            // normalises to the folder in use, no steps come back. A select-and-refresh always
            // resets and rescans.
            if (action == kCardActionSelectFolder &&
                cardFolder.lexically_normal() == recordFolder.lexically_normal())
                stop = true;
            else
                steps.recordFolder = cardFolder;
        }
        if (stop) return steps;
        steps.resetAndRescan = true;
    }
    steps.refreshToolBar = action == kCardActionSelectAndRefresh || action == kCardActionRefresh;
    return steps;
}

bool CardDiscovery::SearchCards(int& form) {
    cards_.clear();
    for (const Volume& volume : volumes_.List()) {
        int found = RecognizeCard(volume.root);
        if (found == kCardFormNone) continue;
        cards_.push_back(volume.root);
        if (form == kCardFormNone) form = found;
    }
    return !cards_.empty();
}

bool CardDiscovery::IsOnCard(const std::filesystem::path& folder) const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [&](const std::filesystem::path& card) { return IsOnVolume(folder, card); });
}

std::filesystem::path CardDiscovery::ChooseAtStartUp(
    const std::function<std::filesystem::path()>& browseFolder) {
    int form = kCardFormNone;
    if (SearchCards(form)) {
        selected_ = cards_.front();
        return CardRecordFolder(selected_, form);
    }
    // With no card, the selection stays as it was, and the browse callback, when given, supplies
    // the folder; otherwise the result is an empty path.
    return browseFolder ? browseFolder() : std::filesystem::path{};
}

std::optional<CardChange> CardDiscovery::OnRemoval(
    std::filesystem::path& recordFolder,
    const std::function<std::filesystem::path()>& browseFolder) {
    // This is tested before SearchCards replaces the list, so it tells whether the folder was on a
    // card listed before the removal.
    const bool wasOnCard = IsOnCard(recordFolder);
    int form = kCardFormNone;
    const int action = wasOnCard ? kCardActionSelectAndRefresh : kCardActionRefresh;
    if (!SearchCards(form)) {
        // Only a folder that was on a card is replaced. The selection is cleared, so Message
        // reports the root form.
        if (wasOnCard && browseFolder) recordFolder = browseFolder();
        selected_.clear();
        return Message(action);
    }
    if (std::find(cards_.begin(), cards_.end(), selected_) != cards_.end())
        return Message(kCardActionRefresh);
    // The selected card is gone, so the first remaining card takes its place.
    selected_ = cards_.front();
    return Message(action);
}

std::optional<CardChange> CardDiscovery::OnArrival(const std::filesystem::path& recordFolder) {
    const std::vector<std::filesystem::path> before = cards_;
    const bool wasOnCard = IsOnCard(recordFolder);
    int form = kCardFormNone;
    if (!SearchCards(form) || wasOnCard) return std::nullopt;
    // The first position where the new list differs from the old one is taken as the card that
    // arrived. For example, old [A, C] and new [A, B, C] select B. When no position differs, the
    // selection is kept, but the message is still sent.
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (i >= before.size() || cards_[i] != before[i]) {
            selected_ = cards_[i];
            break;
        }
    }
    return Message(kCardActionSelectAndRefresh);
}

std::optional<CardChange> CardDiscovery::ChooseCard(std::size_t index) {
    if (index >= cards_.size()) return std::nullopt;
    CardChange change;
    if (cards_[index] != selected_) {
        selected_ = cards_[index];
        change.action = kCardActionSelectAndRefresh;
    } else {
        change.action = kCardActionSelectFolder;
    }
    // This form needs the record folder itself to exist, whereas CardFormOfRoot needs only the
    // card folder.
    change.form = IsDirectory(selected_ / kCardFolderName / kRecordFolderName) ? kCardFormFolder
                                                                               : kCardFormRoot;
    return change;
}

const VolumeProvider& ViewerVolumes() {
    static const std::unique_ptr<VolumeProvider> volumes = MakeVolumeProvider();
    return *volumes;
}

CardDiscovery& ViewerCards() {
    // It is built after ViewerVolumes' object, which it references, so at exit it is destroyed
    // before that object.
    static CardDiscovery cards(ViewerVolumes());
    return cards;
}

StartUpRecordSearch StartUpCardSearch(CardDiscovery& discovery) {
    // The lambda holds discovery by reference, so the object passed in must outlive the returned
    // function.
    return [&discovery](const std::function<std::filesystem::path()>& browseFolder) {
        return discovery.ChooseAtStartUp(browseFolder);
    };
}

}  // namespace kx
