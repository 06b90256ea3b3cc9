// Scan and Fill of a folder of recordings into the real file list panel (offscreen), and a
// filter toggle (driven by bench/filelist). Prints one JSON line per figure, milliseconds of
// processor time of the user-interface thread for one run each (a machine shared with other
// work inflates the wall clock, not this); the script takes the median of several runs.
//   kx_bench_filelist FOLDER
#include <QApplication>
#include <QTextStream>
#include <ctime>
#include <filesystem>
#include <functional>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/SkinImages.h"

namespace {

using namespace kx;

void Report(const char* name, double value) {
    QTextStream out(stdout);
    out << "{\"name\":\"" << name << "\",\"value\":" << QString::number(value, 'f', 3)
        << ",\"unit\":\"ms\"}\n";
}

double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Time(const std::function<void()>& work) {
    const double start = ThreadMs();
    work();
    return ThreadMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: kx_bench_filelist FOLDER\n";
        return 2;
    }
    ViewerLanguage().Select(kViewerLanguage, RunningProgramFolder());
    ViewerFonts().Select(ViewerLanguage().name(), 1);
    skin::SetSkinScale(1);
    ViewerSettings settings;
    settings.SetRecordFolder(argv[1]);

    CFileListDlg list(settings, nullptr, nullptr, 1, nullptr);
    list.resize(320, 900);
    list.show();
    QApplication::processEvents();
    // The panel scanned at its creation; these runs are a rescan as a card change does it.
    Report("filelist_scan_and_fill", Time([&] {
               list.Scan();
               QApplication::processEvents();
           }));
    Report("filelist_fill", Time([&] {
               list.Fill();
               QApplication::processEvents();
           }));
    Report("filelist_filter_toggle", Time([&] {
               list.SetFilter(kFilterRear, false);
               QApplication::processEvents();
           }));
    Report("filelist_rows", static_cast<double>(list.Rows().size()));
    return 0;
}
