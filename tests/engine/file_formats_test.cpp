// The file-format table (each extension's reader and writer) and opening a read sheet.
#include "engine/model/document_format.h"
#include "engine/facade/engine_file_formats.h"
#include "engine/model/picture_document.h"
#include "engine/themes/builtin_themes.h"
#include "support/engine_fixture.h"

#include <algorithm>
#include <cctype>

namespace bondscape {
namespace {

using test::EngineTest;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(const std::string& s, std::string_view head) {
    return s.compare(0, head.size(), head) == 0;
}

// What each format's bytes begin with (or hold), so that a writer filed under the wrong
// extension shows.
bool looksLike(std::string_view extension, const std::string& bytes) {
    if (extension == ".bsc") return startsWith(bytes, "{\n  \"format\": \"molvane\"");
    if (extension == ".mol")
        return bytes.find("V2000") != std::string::npos && !bytes.ends_with("$$$$\n");
    if (extension == ".sdf") return bytes.find("M  END\n$$$$\n") != std::string::npos;
    if (extension == ".svg") return startsWith(bytes, "<svg ");
    if (extension == ".png") return startsWith(bytes, "\x89PNG\r\n");
    if (extension == ".pdf") return startsWith(bytes, "%PDF-");
    if (extension == ".tif" || extension == ".tiff")
        return startsWith(bytes, std::string("II*\0", 4)) ||
               startsWith(bytes, std::string("MM\0*", 4));
    return false;
}

TEST_F(EngineTest, EveryFormatWritesItsOwnKindAndReadsItBackInAnyCase) {
    engine.loadCaffeine();
    ASSERT_GE(fileFormats().size(), 8u);
    for (const FileFormat& f : fileFormats()) {
        const std::string ext(f.extension);
        SCOPED_TRACE(ext);
        EXPECT_EQ(fileFormatFor(ext), &f);
        EXPECT_EQ(fileFormatFor(upper(ext)), &f);
        EXPECT_EQ(extensionOf("some.folder/Name" + upper(ext)), ext);
        EXPECT_EQ(f.kind == FileKind::Picture, f.picture.has_value());
        EXPECT_EQ(isOpenableExtension(upper(ext)), f.read != nullptr);
        ASSERT_TRUE(f.write);
        const FileWrite written = f.write(engine, PictureOptions{});
        ASSERT_TRUE(written.bytes) << written.error;
        EXPECT_TRUE(looksLike(ext, *written.bytes)) << written.bytes->substr(0, 80);
        if (!f.read) continue;
        // What the program writes it opens again, by the extension in whatever case.
        const SheetRead back = sheetFromFile(*written.bytes, upper(ext));
        ASSERT_TRUE(back.sheet) << back.message();
        EXPECT_EQ(back.sheet->mol.atoms.size(), 14u);
        EXPECT_EQ(back.sheet->mol.bonds.size(), 15u);
        EXPECT_EQ(back.isDocument, f.kind == FileKind::Document);
        // Structure files have no view of their own; documents and whole-sheet pictures do.
        EXPECT_EQ(back.needsFit, f.kind == FileKind::Structure);
    }
}

TEST(FileFormats, OthersAreNeitherReadNorWritten) {
    for (const char* ext : {"", ".", ".txt", ".bs", ".bscx", ".mol ", "mol", ".json"}) {
        EXPECT_EQ(fileFormatFor(ext), nullptr) << ext;
        EXPECT_FALSE(isOpenableExtension(ext)) << ext;
    }
    EXPECT_EQ(extensionOf("a.b/c"), "");
    EXPECT_EQ(extensionOf("archive.tar.GZ"), ".gz");
    EXPECT_EQ(extensionOf(".BSC"), ".bsc");
    // A file of no known format is read as a document, which says what it is not.
    EXPECT_EQ(sheetFromFile("M  END", ".txt").error,
              "This is not a valid Bondscape .bsc document.");
}

// The same sheet as the document record round trip gave, with the view, names, theme and the
// history the snapshot holds.
TEST_F(EngineTest, OpeningAReadSheetMatchesImportingItsRecord) {
    engine.loadCaffeine();
    engine.setMolName(Json(0), "caffeine");
    engine.panBy(30, -12);
    ASSERT_GE(builtinThemes().size(), 2u);
    ASSERT_TRUE(engine.applyJournalStyle(builtinThemes()[1].key));
    const std::string document = engine.exportMolvane();
    const std::string molfile = engine.exportMOL();
    const auto png = *fileFormatFor(".png")->write(engine, PictureOptions{}).bytes;
    ASSERT_TRUE(engine.selectAll());
    ASSERT_TRUE(engine.deleteSelected()); // history the open must drop

    const struct {
        const char* ext;
        std::string bytes;
    } files[] = {{".bsc", document}, {".mol", molfile}, {".png", png}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.ext);
        SheetRead read = sheetFromFile(file.bytes, file.ext);
        ASSERT_TRUE(read.sheet) << read.message();

        HeadlessHost otherHost{1000, 700};
        Engine viaRecord(otherHost);
        viaRecord.loadCaffeine();
        ASSERT_TRUE(viaRecord.importDoc(snapshotToJson(*read.sheet)));
        if (read.needsFit) viaRecord.fitDrawing();

        int states = 0;
        const int id = engine.subscribe([&](const EngineState&, unsigned) { ++states; });
        states = 0;
        engine.openSheet(std::move(*read.sheet), read.needsFit);
        engine.unsubscribe(id);
        EXPECT_GE(states, 1);
        EXPECT_EQ(engine.exportDoc(), viaRecord.exportDoc());
        EXPECT_EQ(engine.exportMolvane(), viaRecord.exportMolvane());
        EXPECT_EQ(engine.currentThemeKey(), viaRecord.currentThemeKey());
        EXPECT_EQ(engine.lastState(), viaRecord.lastState());
        if (std::string_view(file.ext) == ".bsc") {
            EXPECT_EQ(engine.exportMolvane(), document);
        }

        // Nothing to undo after an open; one edit is one step back to the opened sheet.
        EXPECT_EQ(undoCount(), 0);
        const std::string opened = engine.exportMolvane();
        ASSERT_TRUE(engine.selectAll());
        ASSERT_TRUE(engine.deleteSelected());
        EXPECT_EQ(undoCount(), 1);
        ASSERT_TRUE(engine.undo());
        EXPECT_EQ(engine.exportMolvane(), opened);
        EXPECT_FALSE(engine.undo());
    }
}

// A tab's snapshot brings both of its stacks back.
TEST_F(EngineTest, OpeningASnapshotKeepsItsHistory) {
    engine.loadCaffeine();
    ASSERT_TRUE(engine.selectAll());
    ASSERT_TRUE(engine.deleteSelected());
    ASSERT_TRUE(engine.undo());
    auto snapshot = snapshotFromJson(engine.exportDoc());
    ASSERT_TRUE(snapshot);
    HeadlessHost otherHost{1000, 700};
    Engine other(otherHost);
    other.openSheet(std::move(*snapshot), false);
    EXPECT_EQ(other.getHistoryState(), engine.getHistoryState());
    EXPECT_EQ(other.exportDoc(), engine.exportDoc());
    ASSERT_TRUE(other.redo());
    EXPECT_TRUE(other.mol().atoms.empty());
}

} // namespace
} // namespace bondscape
