/*
 * Tests the bridge between the engine's document and files, settings and a user interface, using
 * two fakes. FakeUi records toasts and the window title and answers unsaved-changes prompts from a
 * queue. QueuedDialogs answers file dialogs from a queue and records every request. An empty queue
 * means cancel in both. The fixture wires a temporary folder, a settings store, a headless engine
 * and a desktop host into one bridge, and each test checks saving, opening, recent files, exit,
 * export or blank detection through toasts and settings.
 */
#include "shell/desktop_bridge.h"

#include "engine/facade/engine_picture_export.h"
#include "engine/facade/headless_host.h"
#include "engine/model/picture_document.h"
#include "host/recent_files.h"
#include "host/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

class FakeUi : public BridgeUi {
public:
    void toast(const QString& text) override { toasts.push_back(text); }
    // Every prompt is counted, even when an empty queue answers Cancel.
    UnsavedChoice askUnsavedChanges() override {
        ++asked;
        if (answers.empty()) return UnsavedChoice::Cancel;
        UnsavedChoice c = answers.front();
        answers.pop_front();
        return c;
    }
    void documentNamed(const QString& name) override { title = name + " — Bondscape"; }

    std::vector<QString> toasts;
    std::deque<UnsavedChoice> answers;
    int asked = 0;
    QString title;
};

// Dialogs answered from a queue (nothing left: cancel).
class QueuedDialogs : public FileDialogs {
public:
    // Records the request before answering, so even cancelled dialogs can be checked for their
    // suggested name and filter.
    std::optional<QString> ask(const FileDialogRequest& r) override {
        asked.push_back(r);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<QString>> answers;
    std::vector<FileDialogRequest> asked;
};

// Members initialise in declaration order: the folder exists before settings uses it, and the
// engine and host exist before the bridge takes them.
class BridgeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("config")};
    HeadlessHost surface{1000, 700};
    Engine engine{surface};
    QueuedDialogs dialogs;
    DesktopHost host{dialogs, DesktopHostOptions{}};
    FakeUi ui;
    DesktopBridge bridge{engine, host, settings, ui};

    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Builds caffeine in a separate engine, so the bridge's own engine stays blank until the test
    // opens the file.
    QString savedCaffeine(const QString& name) {
        HeadlessHost h;
        Engine other(h);
        other.loadCaffeine();
        return write(name, QByteArray::fromStdString(other.exportMolvane()));
    }
    QString lastToast() const { return ui.toasts.empty() ? QString() : ui.toasts.back(); }
};

// Dirty means the current document text differs from the last saved text. Panning counts because
// the view is stored in that text. Undoing back to the saved text makes the sheet clean again.
TEST_F(BridgeTest, DirtyFollowsTheDocumentTextIncludingTheView) {
    EXPECT_FALSE(bridge.refreshDirty());
    engine.loadCaffeine();
    EXPECT_TRUE(bridge.refreshDirty());
    dialogs.answers.push_back(dir.filePath("caffeine.bsc"));
    ASSERT_EQ(bridge.save(false), DesktopBridge::SaveResult::Saved);
    EXPECT_FALSE(bridge.refreshDirty());
    engine.panBy(30, 0); // the view is part of the document
    EXPECT_TRUE(bridge.refreshDirty());
    // The path is known after the first save, so this save takes no dialog answer.
    ASSERT_EQ(bridge.save(false), DesktopBridge::SaveResult::Saved);
    EXPECT_FALSE(bridge.refreshDirty());
    ASSERT_TRUE(engine.selectAll());
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_TRUE(bridge.hasUnsavedChanges());
    ASSERT_TRUE(engine.undo());
    EXPECT_FALSE(bridge.hasUnsavedChanges());
}

TEST_F(BridgeTest, SavingNamesTheSheetAfterItsFileAndAPlainSaveKeepsTheName) {
    // The suggested name trims " a/b ", turns the slash into a dash and adds .bsc. After saving,
    // the sheet takes the file's base name.
    bridge.setSheetName(" a/b ");
    engine.loadCaffeine();
    dialogs.answers.push_back(dir.filePath("first.BSC"));
    ASSERT_EQ(bridge.save(false), DesktopBridge::SaveResult::Saved);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].suggestedName, "a-b.bsc");
    EXPECT_EQ(bridge.sheetName(), "first");
    EXPECT_EQ(ui.title, "first — Bondscape");
    // The toast shows the extension in lower case, while the recent list keeps the path exactly as
    // chosen.
    EXPECT_EQ(lastToast(), "Saved first.bsc");
    EXPECT_EQ(recentFiles(settings), QStringList{dir.filePath("first.BSC")});

    // A plain save writes to the known path without asking and keeps a name the user gave.
    bridge.setSheetName("My figure");
    engine.panBy(5, 5);
    ASSERT_EQ(bridge.save(false), DesktopBridge::SaveResult::Saved);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(bridge.sheetName(), "My figure");
    QFile f(dir.filePath("first.BSC"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain save writes exactly the bridge's current text to the file.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), bridge.currentText());

    // Save As asks even so, and names the sheet after the new file.
    dialogs.answers.push_back(dir.filePath("second.bsc"));
    ASSERT_EQ(bridge.save(true), DesktopBridge::SaveResult::Saved);
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(bridge.sheetName(), "second");
    EXPECT_EQ(bridge.fileState().path, dir.filePath("second.bsc"));
}

TEST_F(BridgeTest, ACancelledOrFailedSaveKeepsTheSheetDirty) {
    // A name of only spaces gives the suggestion Untitled.bsc. The dialog queue is empty, so the
    // save is cancelled and no toast is shown.
    bridge.setSheetName("   ");
    engine.loadCaffeine();
    EXPECT_EQ(bridge.save(false), DesktopBridge::SaveResult::Cancelled);
    EXPECT_EQ(dialogs.asked.back().suggestedName, "Untitled.bsc");
    EXPECT_TRUE(ui.toasts.empty());
    dialogs.answers.push_back(dir.filePath("no/such/folder/x.bsc"));
    // A folder that does not exist fails the write, leaves the sheet dirty and sets no file path.
    EXPECT_EQ(bridge.save(false), DesktopBridge::SaveResult::Failed);
    EXPECT_TRUE(lastToast().startsWith("Could not")) << lastToast().toStdString();
    EXPECT_TRUE(bridge.hasUnsavedChanges());
    EXPECT_FALSE(bridge.fileState().path);
}

// A blank sheet is replaced without a prompt. Over unsaved work, Cancel keeps the work and Discard
// replaces it, so two prompts are counted in all.
TEST_F(BridgeTest, OpeningReusesABlankSheetAndAsksBeforeReplacingUnsavedWork) {
    const QString path = savedCaffeine("caffeine.bsc");
    ASSERT_TRUE(bridge.openPath(path));
    EXPECT_EQ(ui.asked, 0);
    EXPECT_EQ(lastToast(), "Opened caffeine.bsc");
    EXPECT_EQ(ui.title, "caffeine — Bondscape");
    EXPECT_EQ(bridge.fileState().path, path);
    EXPECT_FALSE(bridge.hasUnsavedChanges());
    EXPECT_EQ(engine.mol().atoms.size(), 14u);

    // Unsaved work: Cancel keeps it, Discard replaces it.
    engine.panBy(40, 0);
    ui.answers = {UnsavedChoice::Cancel, UnsavedChoice::Discard};
    EXPECT_FALSE(bridge.openPath(path));
    EXPECT_TRUE(bridge.hasUnsavedChanges());
    EXPECT_TRUE(bridge.openPath(path));
    EXPECT_EQ(ui.asked, 2);
    EXPECT_FALSE(bridge.hasUnsavedChanges());
    // Opening the same path twice leaves it in the recent list once.
    EXPECT_EQ(recentFiles(settings), QStringList{path}); // once, at the front
}

TEST_F(BridgeTest, AFileThatIsGoneOrNoDocumentLeavesTheRecentList) {
    const QString good = savedCaffeine("good.bsc");
    // A file whose format field names something else is refused with the line and reason.
    const QString bad = write("bad.bsc", "{\"format\": \"other\"}");
    for (const QString& p : {good, bad, dir.filePath("gone.bsc")})
        addRecentFile(settings, p);
    EXPECT_FALSE(bridge.openPath(bad));
    EXPECT_EQ(lastToast(), "This is not a valid Bondscape .bsc document. (line 1: \"format\" is "
                           "not \"molvane\")");
    EXPECT_FALSE(bridge.openPath(dir.filePath("gone.bsc")));
    // Both the invalid document and the missing file are dropped from the recent list, and the
    // sheet stays empty.
    EXPECT_EQ(recentFiles(settings), QStringList{good});
    EXPECT_TRUE(engine.mol().atoms.empty());
}

// After 21 adds the list holds 20 down to 1, since /p/0 falls off. Adding 5 again moves it to the
// front without a copy, so 20 becomes second and the size stays 20.
TEST_F(BridgeTest, TheRecentListKeepsTwentyDistinctPathsMostRecentFirst) {
    for (int i = 0; i < 21; ++i)
        addRecentFile(settings, QString("/p/%1.bsc").arg(i));
    addRecentFile(settings, "/p/5.bsc");
    const QStringList list = recentFiles(settings);
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.front(), "/p/5.bsc");
    EXPECT_EQ(list[1], "/p/20.bsc");
    EXPECT_FALSE(list.contains("/p/0.bsc"));
    EXPECT_EQ(list.count("/p/5.bsc"), 1);
}

TEST_F(BridgeTest, MolfilesAndPicturesOpenAsNewUnsavedSheets) {
    // A two-atom molfile with one double bond, where the first atom sits at x 5.
    const QString mol = write("acid.mol", "\n  x\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                          "    5.0000    1.0000    0.0000 C   0  0\n"
                                          "    6.0000    1.0000    0.0000 O   0  0\n"
                                          "  1  2  2  0\nM  END\n");
    ASSERT_TRUE(bridge.openPath(mol)) << lastToast().toStdString();
    EXPECT_EQ(lastToast(), "Opened acid.mol");
    EXPECT_EQ(engine.mol().atoms.at(0).x, 5.0); // the file's coordinates
    EXPECT_FALSE(bridge.fileState().path);      // saving never writes .bsc text over the molfile
    // Opening a molfile sets no file path and adds nothing to the recent list.
    EXPECT_TRUE(recentFiles(settings).isEmpty());

    engine.loadCaffeine();
    PictureOptions small;
    small.scale = 1;
    // editablePicture writes a PNG that carries the document, so opening it brings back all 14
    // caffeine atoms.
    const auto png = editablePicture(engine, PictureFormat::Png, small);
    ASSERT_TRUE(png);
    const QString picture = write("figure.png", QByteArray::fromStdString(*png));
    engine.newDoc();
    ASSERT_TRUE(bridge.openPath(picture)) << lastToast().toStdString();
    EXPECT_EQ(engine.mol().atoms.size(), 14u);
    EXPECT_EQ(lastToast(), "Opened figure.png");
}

TEST_F(BridgeTest, TheExitFlowAsksOnceAndCancelKeepsTheProgram) {
    // The blank sheet exits without a prompt, and the second bridge is then checked over unsaved
    // work.
    EXPECT_TRUE(bridge.confirmExit()); // nothing to lose
    DesktopBridge again(engine, host, settings, ui);
    engine.loadCaffeine();
    ui.answers = {UnsavedChoice::Save};
    // Choosing Save opens a save dialog, which the empty queue cancels, so the exit is refused.
    EXPECT_FALSE(again.confirmExit()); // the save dialog was cancelled
    EXPECT_EQ(ui.asked, 1);
    ui.answers = {UnsavedChoice::Cancel};
    EXPECT_FALSE(again.confirmExit());
    ui.answers = {UnsavedChoice::Discard};
    EXPECT_TRUE(again.confirmExit());
    EXPECT_EQ(ui.asked, 3);
}

TEST_F(BridgeTest, ExportsProposeASafeNameAndCarryTheDrawing) {
    // Runs of spaces and slashes collapse to one underscore: "a  b/ c" becomes a_b_c.
    EXPECT_EQ(DesktopBridge::exportFileName("untitled 2", "png"), "untitled_2.png");
    EXPECT_EQ(DesktopBridge::exportFileName("a  b/ c", "svg"), "a_b_c.svg");
    bridge.setSheetName("untitled 2");
    engine.loadCaffeine();
    const QString target = dir.filePath("out.svg");
    dialogs.answers.push_back(target);
    ASSERT_TRUE(bridge.exportSheet(ExportKind::Svg));
    EXPECT_EQ(dialogs.asked.back().suggestedName, "untitled_2.svg");
    EXPECT_EQ(dialogs.asked.back().filterName, "SVG image");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The SVG file must carry the document in embedded form.
    auto carried = embeddedInSvg(f.readAll().toStdString());
    ASSERT_TRUE(carried);
    // Nothing is left in the dialog queue, so the molfile export is cancelled after its request is
    // recorded.
    EXPECT_FALSE(bridge.exportSheet(ExportKind::Mol)); // cancelled
    EXPECT_EQ(dialogs.asked.back().suggestedName, "untitled_2.mol");
    EXPECT_EQ(dialogs.asked.back().filterName, "MDL molfile");
}

TEST_F(BridgeTest, BlankMeansEveryListIsEmpty) {
    // Only a mol whose lists are all empty counts as blank. One entry in any list makes it not
    // blank, and text that is not JSON is never blank.
    EXPECT_TRUE(DesktopBridge::isBlankText(R"({"mol": {"atoms": [], "fills": []}})"));
    EXPECT_FALSE(DesktopBridge::isBlankText(R"({"mol": {"atoms": [], "fills": [{}]}})"));
    EXPECT_FALSE(DesktopBridge::isBlankText(R"({"mol": {"components3d": [{}]}})"));
    EXPECT_FALSE(DesktopBridge::isBlankText("not json"));
    EXPECT_TRUE(bridge.isBlank());
}

} // namespace
} // namespace bondscape
