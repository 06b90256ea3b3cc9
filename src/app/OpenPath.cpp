/*
 * Resolves a path into a record folder and an optional recording, points the settings at that
 * folder and rescans the file list. For a recording, it then activates the recording's row. The
 * helpers pick the paths out of a command line and out of a drop.
 */
#include "app/OpenPath.h"

#include <QMimeData>
#include <QUrl>

#include "app/CMainView.h"
#include "app/LanguageChoice.h"
#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "library/FolderNames.h"
#include "library/OpenTarget.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CMsgBox.h"

namespace kx {
namespace {

// Finds the first listed row whose name equals the target's recording and whose extension matches
// without regard to case, or -1 when no row does.
int ListedRow(const CFileListDlg& list, const OpenTarget& target) {
    const std::string extension = AsciiLowerCase(target.extension);
    std::span<FileEntry* const> rows = list.Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const FileEntry& entry = *rows[row];
        if (entry.name == target.recording &&
            AsciiLowerCase(std::string(entry.Extension())) == extension)
            return static_cast<int>(row);
    }
    return -1;
}

}  // namespace

bool OpenPathInView(CMainView& view, ViewerSettings& settings, const QString& path) {
    std::optional<OpenTarget> target = ResolveOpenTarget(path.toStdString());
    auto* list = view.findChild<CFileListDlg*>();
    // Both an unresolvable path and a view without a file list end in the message; %s in the
    // message text is replaced with the path.
    if (!target || !list) {
        QString text = QString::fromStdString(Text("can_not_open_path", kSectionMessage));
        KvnMessageBox(text.replace(QLatin1String("%s"), path), kMsgBoxExclamation, view.window());
        return false;
    }
    settings.SetRecordFolder(target->recordFolder);
    settings.SetBrowseFolder(target->recordFolder);
    // The rescan follows the folder change so that the rows searched below belong to the new
    // folder.
    list->Scan();
    if (target->recording.empty()) return true;

    int row = ListedRow(*list, *target);
    if (row < 0) {
        // Hidden by a camera or kind filter: the user asked for this recording by name.
        for (int which = 0; which < kFilterManual; ++which) list->SetFilter(which, true);
        row = ListedRow(*list, *target);
    }
    // As a double-click on the row: with its rear partner when the inset picture is on.
    if (row >= 0) list->ActivateRow(row);
    return true;
}

QStringList PathArguments(const QStringList& arguments) {
    QStringList paths;
    // Starts at 1 to skip the program's name; the word after the language option is skipped
    // together with the option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String(kLanguageOption)) {
            ++i;
            continue;
        }
        if (!arguments[i].startsWith(QLatin1String("--"))) paths.append(arguments[i]);
    }
    return paths;
}

QString DroppedPath(const QMimeData& data) {
    // Only the first local URL counts; other URLs are passed over.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace kx
