// The viewer's start-up as the program runs it (COndrixSDApp), in this process and in a home,
// a temporary folder and volumes of its own: the desktop's language, a path on the command line,
// a path handed over by a second start through the single-instance channel, and drops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/COndrixSDApp.h"
#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "demo/DemoCard.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "ui/library/CFileListDlg.h"
#include "ui/library/CToolBarDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CMsgBox.h"

namespace kx {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
  public:
    // Remembers the variable before changing it, so the destructor can put back the value it had
    // before this test.
    void Set(const char* name, const std::string& value) {
        Remember(name);
        qputenv(name, QByteArray::fromStdString(value));
    }
    // Remembers the variable first for the same reason; unsetting it lets the test tell "not set"
    // apart from "set to empty".
    void Unset(const char* name) {
        Remember(name);
        qunsetenv(name);
    }
    // Walks every remembered name: one that had a value gets it back, and one that was unset is
    // unset again.
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

  private:
    // Only the first call for a name records anything. Setting LANG again in a later loop round
    // therefore still restores the value from before the test. nullopt marks a variable that was
    // not set at all.
    void Remember(const char* name) {
        if (saved_.count(name)) return;
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                       : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> saved_;
};

class ViewerStartTest : public testing::Test {
  protected:
    // Builds a home with the viewer's settings folder and a private tmp, turns the map off in
    // setup.ini, and points this process at them. LC_ALL and LC_MESSAGES are removed because
    // either would override LANG, which the language test sets.
    void SetUp() override {
        const std::filesystem::path settings = dir_ / "home" / "Documents" / "KX-TMQ4";
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(dir_ / "tmp");
        // No web engine: the map is off.
        test::WriteFileBytes(settings / "setup.ini", "[setup]\nmap_tile_url=none\n");
        for (const auto& [name, value] : ChildEnvironment()) environment_.Set(name.c_str(), value);
        environment_.Unset("LC_ALL");
        environment_.Unset("LC_MESSAGES");
    }

    // This one map serves both this process (through SetUp) and the second start's child process,
    // so both run in the same home and temporary folder.
    std::map<std::string, std::string> ChildEnvironment() const {
        return {{"HOME", (dir_ / "home").string()},
                {"XDG_CONFIG_HOME", (dir_ / "home" / ".config").string()},
                {"TMPDIR", (dir_ / "tmp").string()},
                {"KX_VOLUMES", (dir_ / "no-card").string()}};
    }
    // Builds the argument list the way a command line gives it: the program name first, then each
    // path.
    static QStringList Arguments(const std::vector<std::string>& paths = {}) {
        QStringList arguments = {QStringLiteral("KX-TMQ4_Viewer")};
        for (const std::string& path : paths) arguments.append(QString::fromStdString(path));
        return arguments;
    }
    static CFileListDlg& List(COndrixSDApp& viewer) {
        return *viewer.mainFrame()->view()->findChild<CFileListDlg*>();
    }
    static CDispCtrlDlg& Control(COndrixSDApp& viewer) {
        return *viewer.mainFrame()->view()->findChild<CDispCtrlDlg*>();
    }
    // One normal recording of both cameras; the front file's path.
    std::filesystem::path MakeCard() {
        demo::CardOptions options;
        options.seconds = 4;
        options.frontWidth = 320;
        options.frontHeight = 180;
        options.rearWidth = 160;
        options.rearHeight = 90;
        options.pair = true;
        // With pair set the card holds a front and a rear recording. The front one is the .mp4
        // whose stem ends in 'F'. If none is found, the test is marked failed and an empty path is
        // returned, so the caller goes on.
        demo::CardResult card = demo::MakeDemoCard(dir_ / "card", options);
        EXPECT_TRUE(card.ok) << card.error;
        for (const std::filesystem::path& file : card.files)
            if (file.extension() == ".mp4" && file.stem().string().ends_with('F')) return file;
        ADD_FAILURE() << "the demo card has no front recording";
        return {};
    }
    // Answers the next message boxes (Cancel) and keeps their texts.
    void AnswerMessageBoxes() {
        // Every 20 ms, a modal CMsgBox is read and then rejected, so a refusal never blocks the
        // test. The timer lives in timers_ until the fixture is destroyed.
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget())) {
                messages_.append(box->Text());
                box->reject();
            }
        });
        timer->start(20);
        timers_.push_back(std::move(timer));
    }

    // Declared first, so it is destroyed last: the timers stop and the environment is restored
    // before the folder goes away.
    test::TempDir dir_;
    EnvironmentGuard environment_;
    QStringList messages_;
    std::vector<std::unique_ptr<QTimer>> timers_;
};

TEST_F(ViewerStartTest, TheDesktopsLanguageIsTheViewersWhenNothingElseChoosesOne) {
    struct Case {
        const char* lang;
        const char* language;
        const char* settingsButton;
    };
    // Each case starts a fresh viewer under its LANG value and checks two things: the chosen
    // language name and the settings button's text in that language. ExitInstance runs before the
    // next case.
    for (const Case& c :
         {Case{"C.UTF-8", "english", "Settings"}, Case{"ja_JP.UTF-8", "japan", "設定"}}) {
        SCOPED_TRACE(c.lang);
        environment_.Set("LANG", c.lang);
        COndrixSDApp viewer(test::BinDir());
        ASSERT_TRUE(viewer.InitInstance(Arguments()));
        EXPECT_EQ(ViewerLanguage().name(), c.language);
        EXPECT_EQ(viewer.mainFrame()->view()->toolBar()->settingsButton()->text(),
                  QString::fromUtf8(c.settingsButton));
        viewer.ExitInstance(0);
    }
}

TEST_F(ViewerStartTest, AFolderOrARecordingOpensAtStartAndFromASecondStart) {
    const std::filesystem::path front = MakeCard();
    const std::filesystem::path record = front.parent_path();
    COndrixSDApp viewer(test::BinDir());
    // A card's root on the command line: its record folder is listed.
    ASSERT_TRUE(viewer.InitInstance(Arguments({(dir_ / "card").string()})));
    // Polls while the event loop runs, up to 10 s, until the card's record folder has become the
    // settings' record folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settings().recordFolder() == record; }, 10000));
    EXPECT_EQ(List(viewer).totalCount(), 2);

    // A second start with a recording hands it over and ends; the running viewer plays it.
    Settings().SetRecordFolder(dir_ / "no-card");
    // The second start runs with the same environment. It must end by itself within 60 s with
    // status 0, and only then does the running viewer's control panel have to start the
    // handed-over front recording.
    test::ChildProcess second((test::BinDir() / "KX-TMQ4_Viewer").string(), {front.string()},
                              ChildEnvironment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.Running(); }, 60000));
    EXPECT_EQ(second.Wait(0), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control(viewer).started(); }, 20000));
    EXPECT_EQ(Control(viewer).frontName(), front.stem().string());
    EXPECT_EQ(Settings().recordFolder(), record);
    viewer.ExitInstance(0);
}

TEST_F(ViewerStartTest, ADropOpensAFolderAndAnythingElseIsRefusedWithAMessage) {
    const std::filesystem::path front = MakeCard();
    test::WriteFileBytes(dir_ / "notes.txt", "not a recording\n");
    COndrixSDApp viewer(test::BinDir());
    ASSERT_TRUE(viewer.InitInstance(Arguments()));
    CMainFrame& frame = *viewer.mainFrame();
    // Sends a drag-enter and then a drop straight to the main frame. The enter must be accepted
    // even for a file that is later refused, and the 100 ms wait lets the drop's follow-up events
    // run.
    auto drop = [&frame](const std::filesystem::path& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&frame, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&frame, &event);
        QTest::qWait(100);
    };
    drop(front.parent_path());
    EXPECT_EQ(Settings().recordFolder(), front.parent_path());
    EXPECT_EQ(List(viewer).totalCount(), 2);

    // The answerer goes in before the text file is dropped, because that refusal shows a modal
    // box. Its text must name the path, and the folder and list must stay unchanged.
    AnswerMessageBoxes();
    drop(dir_ / "notes.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.isEmpty(); }, 5000));
    EXPECT_TRUE(messages_.front().contains(QString::fromStdString((dir_ / "notes.txt").string())))
        << messages_.front().toStdString();
    EXPECT_EQ(Settings().recordFolder(), front.parent_path());
    EXPECT_EQ(List(viewer).totalCount(), 2);
    viewer.ExitInstance(0);
}

}  // namespace
}  // namespace kx
