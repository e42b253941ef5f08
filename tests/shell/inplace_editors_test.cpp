// The text and bracket-label fields over the sheet, and pasting other programs' text and
// pictures, driven through the window.
#include "engine/facade/engine.h"
#include "shell/inplace_editors.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "host/file_dialogs.h"
#include "host/settings_store.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Each test gets a fresh window, shown and made active so simulated keys reach the focused field.
// Settings and the save target both live in a temporary directory that is removed with the
// fixture.
class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<MainWindow>(settings, QStringList{}, &dialogs);
        w->show();
        // Typing into a window that has not been exposed yet can be lost, so SetUp waits for it
        // first. A failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
    }
    Engine& engine() { return w->canvas()->engine(); }

    // Members are initialized in declaration order, so dir has to come before settings and
    // dialogs, whose initializers read its path.
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    // The dialogs are handed note.bsc inside the temporary directory, and the save test reads that
    // same file back after Ctrl+S.
    AnsweredDialogs dialogs{dir.filePath("note.bsc")};
    std::unique_ptr<MainWindow> w;
};

TEST_F(EditorsTest, SubscriptTypingGoesIntoTheTextAndIsSaved) {
    ASSERT_TRUE(engine().beginTextEdit(std::nullopt, 300, 200));
    TextEditField* field = w->editors()->textEditor();
    ASSERT_NE(field, nullptr);
    // Subscript mode turns each typed digit into its subscript character, so the keys H, 2, O
    // leave H₂O in the field.
    w->editors()->setScriptMode(ScriptMode::Subscript);
    QTest::keyClicks(field, "H2O");
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("H₂O"));
    // Shift+Enter breaks the line; Enter commits.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    // The mode is switched off before "aq" so those letters stay plain. The committed text joins
    // the two lines with a newline.
    w->editors()->setScriptMode(ScriptMode::None);
    QTest::keyClicks(field, "aq");
    QTest::keyClick(field, Qt::Key_Return);
    // Plain Enter closes the field, so the editor pointer is null again and one text object holds
    // both lines.
    EXPECT_EQ(w->editors()->textEditor(), nullptr);
    ASSERT_EQ(engine().mol().texts.size(), 1u);
    EXPECT_EQ(engine().mol().texts[0].text, "H₂O\naq");

    QTest::keyClick(w->canvas(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(dir.filePath("note.bsc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file holds the line break as a backslash followed by n, so the search string
    // escapes the backslash.
    EXPECT_TRUE(saved.readAll().contains("H₂O\\naq"));
}

TEST_F(EditorsTest, KeysReachingTheTextFieldThroughItsViewAreTypingNotShortcuts) {
    ASSERT_TRUE(engine().beginTextEdit(std::nullopt, 300, 200));
    TextEditField* field = w->editors()->textEditor();
    ASSERT_NE(field, nullptr);
    auto* view = w->canvas()->findChild<QGraphicsView*>(QStringLiteral("textEditorView"));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    field->setFocus();
    // G and R are the canvas shortcuts for the grid and the ring tool. Recording both states first
    // lets the test show that these keys were only typed.
    const bool grid = engine().displaySettings().gridOn;
    const std::string tool = engine().getTool();
    // The window delivers keys to the view that holds the field, as a user's typing arrives.
    QTest::keyClicks(view, "GR");
    EXPECT_EQ(field->toPlainText(), "GR");
    EXPECT_EQ(engine().displaySettings().gridOn, grid);
    EXPECT_EQ(engine().getTool(), tool);
}

TEST_F(EditorsTest, TheTextFieldFollowsZoomAndEscapeDropsTheEdit) {
    ASSERT_TRUE(engine().beginTextEdit(std::nullopt, 300, 200));
    TextEditField* field = w->editors()->textEditor();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "abc");
    auto* view = w->canvas()->findChild<QGraphicsView*>(QStringLiteral("textEditorView"));
    ASSERT_NE(view, nullptr);
    // The geometry is taken before zooming. After zoomIn the same field is kept and grows wider
    // because its font follows the zoom.
    const QRect before = view->geometry();
    engine().zoomIn();
    ASSERT_EQ(w->editors()->textEditor(), field); // the same edit keeps what was typed
    EXPECT_EQ(field->toPlainText(), "abc");
    EXPECT_GT(view->geometry().width(), before.width()); // a larger font at the new zoom
    // Converting a selection toggles: x2 -> x², and back.
    field->selectAll();
    field->insertPlainText("x2");
    field->selectAll();
    EXPECT_TRUE(w->editors()->applyScriptToSelection(ScriptMode::Superscript));
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("x²"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(w->editors()->textEditor(), nullptr);
    EXPECT_TRUE(engine().mol().texts.empty());
    // Escape dropped the edit and no text was added, so with no field open the conversion reports
    // false.
    EXPECT_FALSE(w->editors()->applyScriptToSelection(ScriptMode::Superscript));
}

TEST_F(EditorsTest, TheBracketLabelFieldStartsAtNAndEscapeKeepsTheLabel) {
    // The sheet has one bracket, id 1, around both atoms, with no label stored.
    engine().loadMolData(Json::parse(R"({"atoms":[{"id":1,"el":"C","x":0,"y":0},
        {"id":2,"el":"C","x":1,"y":0}],"bonds":[{"a":1,"b":2}],
        "brackets":[{"id":1,"x0":-0.5,"y0":-0.5,"x1":1.5,"y1":0.5,"atomIds":[1,2]}]})"));
    ASSERT_TRUE(engine().editBracketLabel(1));
    QLineEdit* field = w->editors()->bracketLabelEditor();
    ASSERT_NE(field, nullptr);
    // The field opens showing n while the bracket has no label. Escape then throws away the typed
    // m and leaves the label unset.
    EXPECT_EQ(field->text(), "n");
    field->setText("m");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(w->editors()->bracketLabelEditor(), nullptr);
    EXPECT_FALSE(engine().mol().brackets[0].label.has_value());

    ASSERT_TRUE(engine().editBracketLabel(1));
    field = w->editors()->bracketLabelEditor();
    ASSERT_NE(field, nullptr);
    field->setText("12");
    QTest::keyClick(field, Qt::Key_Return);
    // Return stores exactly what was typed, here the string 12.
    EXPECT_EQ(engine().mol().brackets[0].label, std::optional<std::string>("12"));
}

TEST_F(EditorsTest, OtherProgramsTextAndPicturesPasteAsLabelsAndImages) {
    QApplication::clipboard()->setText("Step 1");
    w->paste();
    ASSERT_EQ(engine().mol().texts.size(), 1u);
    EXPECT_EQ(engine().mol().texts[0].text, "Step 1");

    // A 1000 by 500 pixel picture pastes as an image 4 by 2 in sheet units, keeping its 2:1
    // proportions.
    QImage picture(1000, 500, QImage::Format_RGBA8888);
    picture.fill(QColor(30, 120, 200));
    QApplication::clipboard()->setImage(picture);
    w->paste();
    ASSERT_EQ(engine().mol().images.size(), 1u);
    EXPECT_DOUBLE_EQ(engine().mol().images[0].w, 4);
    EXPECT_DOUBLE_EQ(engine().mol().images[0].h, 2);
}

} // namespace
} // namespace bondscape
