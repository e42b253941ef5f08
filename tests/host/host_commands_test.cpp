/*
 * Tests the desktop host's command bridge. Arguments are checked against each command's declared
 * keys before the body runs. Saving, opening and exporting go through AnsweredDialogs, which
 * records each dialog it is asked to show and answers with a fixed path or with nothing. The
 * initial document is chosen from the command-line paths. Update links open only when the address
 * passes isUpdateDownloadUrl for the given site.
 */
#include "host/desktop_host.h"
#include "host/document_files.h"
#include "host/update_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// The dialogs answer every request with nothing, as if the user had cancelled, and they record
// what they were asked.
struct HostFixture : ::testing::Test {
    QTemporaryDir dir;
    AnsweredDialogs dialogs{std::nullopt};
    DesktopHost host{dialogs, DesktopHostOptions{}};

    // Expects the call to fail and returns its error text, or "" if it did not fail.
    std::string errorOf(const char* command, const char* args) {
        HostAnswer a = host.call(command, Json::parse(args));
        EXPECT_TRUE(a.failed()) << command << " " << args << " answered " << a.value.dump();
        return a.error.value_or("");
    }
};

// Unknown and unregistered commands, missing keys and mistyped values each fail with their own
// sentence. For bytes, the entry is counted from 1.
TEST_F(HostFixture, TheBridgeRefusesRequestsBeforeTheCommandRuns) {
    const struct {
        const char* command;
        const char* args;
        std::string error;
    } cases[] = {
        {"desktop_nope", "{}", "Command desktop_nope not found"},
        {"desktop_check_for_updates", "{}", "Command desktop_check_for_updates not found"},
        {"desktop_save_document", R"({"suggestedName":"a.bsc"})",
         "command desktop_save_document missing required key content"},
        // The first failing argument in declaration order ends the request, in the words the
        // engine's operations use for an argument that does not fit.
        {"desktop_save_document", R"({"path":3,"content":"x"})",
         "invalid args `path` for command `desktop_save_document`: must be a text, not 3."},
        {"desktop_save_document", R"({"suggestedName":null,"content":"x"})",
         "invalid args `suggestedName` for command `desktop_save_document`: must be a text, not "
         "null."},
        {"desktop_export_file", R"({"suggestedName":"a.png","mime":"image/png","bytes":"abc"})",
         "invalid args `bytes` for command `desktop_export_file`: must be a list of bytes (whole "
         "numbers from 0 to 255), not the text \"abc\"."},
        {"desktop_export_file", R"({"suggestedName":"a.png","mime":"image/png","bytes":[1,256]})",
         "invalid args `bytes` for command `desktop_export_file`: must be a list of bytes (whole "
         "numbers from 0 to 255), not a list whose entry 2 is 256."},
        {"desktop_export_file", R"({"suggestedName":"a.png","mime":"image/png","bytes":[0.5]})",
         "invalid args `bytes` for command `desktop_export_file`: must be a list of bytes (whole "
         "numbers from 0 to 255), not a list whose entry 1 is 0.5."},
        {"desktop_write_clipboard", R"({"html":"<svg/>","pngBytes":[],"text":false})",
         "invalid args `text` for command `desktop_write_clipboard`: must be a text, not false."},
        {"desktop_open_path", "[]", "command desktop_open_path missing required key path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.command, c.args), c.error) << c.command;
    // Refusals happen before any command body runs, so no dialog was ever shown.
    EXPECT_TRUE(dialogs.asked().empty()); // no command body ran
}

// A null path counts as no path and the extra key is ignored, so both calls ask for a path. The
// cancelled dialog gives a null value, not a failure.
TEST_F(HostFixture, SavingWithoutAPathAsksAndACancelledDialogWritesNothing) {
    for (const char* args :
         {R"({"suggestedName":"a-b.bsc","content":"x"})",
          R"({"path":null,"suggestedName":"a-b.bsc","content":"x","extra":1})"}) {
        HostAnswer a = host.call("desktop_save_document", Json::parse(args));
        EXPECT_FALSE(a.failed());
        EXPECT_TRUE(a.value.is_null());
    }
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].title, "Save Bondscape document");
    EXPECT_EQ(dialogs.asked()[0].filterName, "Bondscape document");
    EXPECT_EQ(dialogs.asked()[0].suggestedName, "a-b.bsc");
    // The cancelled saves created no file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(HostFixture, SaveThenOpenGivesTheTextBackWithPathAndName) {
    const QString path = dir.filePath("Sheet one.v2.bsc");
    Json save = {{"path", path.toStdString()}, {"suggestedName", "x"}, {"content", "{\"é\": 1}"}};
    HostAnswer saved = host.call("desktop_save_document", save);
    ASSERT_FALSE(saved.failed()) << *saved.error;
    EXPECT_EQ(saved.value, path.toStdString());
    HostAnswer opened = host.call("desktop_open_path", {{"path", path.toStdString()}});
    ASSERT_FALSE(opened.failed());
    EXPECT_EQ(opened.value["path"], path.toStdString());
    // Only the last extension is removed from the name, so "Sheet one.v2" keeps its inner dot.
    EXPECT_EQ(opened.value["name"], "Sheet one.v2");
    EXPECT_EQ(opened.value["content"], "{\"é\": 1}");
}

TEST_F(HostFixture, OpeningRefusesWhatIsNotUtf8AndSaysWhyAFileIsMissing) {
    QFile f(dir.filePath("bad.bsc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"a\": \"\xff\xfe\"}");
    f.close();
    EXPECT_EQ(
        errorOf("desktop_open_path", Json{{"path", f.fileName().toStdString()}}.dump().c_str()),
        "stream did not contain valid UTF-8");
    const std::string missing = errorOf(
        "desktop_open_path", Json{{"path", dir.filePath("none.bsc").toStdString()}}.dump().c_str());
    // The error for a missing file names the path it could not open.
    EXPECT_NE(missing.find("none.bsc"), std::string::npos) << missing;
}

// The filter name follows the MIME type, and an unknown type gets "Exported file". The extension
// is the suggested name's last suffix, or "dat" when the cases give none, as for "drawing" and
// ".hidden".
TEST_F(HostFixture, ExportOffersOneFilterNamedForTheType) {
    const struct {
        const char* name;
        const char* mime;
        const char* filter;
        const char* ext;
    } cases[] = {
        {"untitled_2.png", "image/png", "PNG image", "png"},
        {"drawing", "image/svg+xml", "SVG image", "dat"},
        {".hidden", "application/json", "Bondscape document", "dat"},
        {"a.b.mol", "chemical/x-mdl-molfile", "MDL molfile", "mol"},
        {"x.tif", "image/tiff", "Exported file", "tif"},
    };
    for (const auto& c : cases) {
        Json args = {{"suggestedName", c.name}, {"mime", c.mime}, {"bytes", {1, 2}}};
        EXPECT_TRUE(host.call("desktop_export_file", args).value.is_null());
        ASSERT_FALSE(dialogs.asked().empty());
        EXPECT_EQ(dialogs.asked().back().title, "Export from Bondscape");
        EXPECT_EQ(dialogs.asked().back().filterName, c.filter) << c.name;
        EXPECT_EQ(dialogs.asked().back().extension, c.ext) << c.name;
    }
}

TEST(DocumentFiles, ExportWritesTheBytesToTheChosenPath) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.png");
    // These dialogs answer with the target path, so the export writes straight to it.
    AnsweredDialogs dialogs(target);
    DesktopHost host(dialogs, {});
    HostAnswer a =
        host.call("desktop_export_file",
                  {{"suggestedName", "x.png"}, {"mime", "image/png"}, {"bytes", {0, 255, 7}}});
    ASSERT_FALSE(a.failed());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are written raw, including 0 and 255.
    EXPECT_EQ(f.readAll(), QByteArray("\x00\xff\x07", 3));
}

// A folder named .bsc, a missing file and a .mol file are all passed over. The suffix is matched
// without regard to case, and the first match wins over c.bsc.
TEST(DocumentFiles, TheInitialDocumentIsTheFirstExistingBscFileArgument) {
    QTemporaryDir dir;
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
        return f.fileName();
    };
    const QString mol = touch("a.mol");
    const QString upper = touch("B.BSC");
    QDir(dir.path()).mkdir("folder.bsc");
    EXPECT_EQ(initialDocumentPath({dir.filePath("folder.bsc"), dir.filePath("missing.bsc"), mol}),
              std::nullopt);
    EXPECT_EQ(initialDocumentPath({mol, upper, touch("c.bsc")}), upper);
}

// Only https to the exact host with no port, with no user part, and with a path whose characters
// are all allowed, passes the check.
TEST(UpdateLink, OnlyHttpsAddressesOnTheUpdateSiteAreOpened) {
    const QString site = "https://updates.example.org";
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://updates.example.org/download/1.2.exe", true},
        {"http://updates.example.org/download/1.2.exe", false}, // plain web
        {"https://updates.example.org", false},                 // origin alone, no "/"
        {"https://updates.example.org.evil.com/x", false},
        {"https://user@updates.example.org/x", false},
        {"https://updates.example.org:444/x", false},
        {"https://updates.example.org/x\n&calc", false},
        {"https://updates.example.org/x y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUpdateDownloadUrl(c.url, site), c.ok) << c.url;

    std::vector<QUrl> opened;
    HostCommandTable table;
    // The opener stands in for the system browser; a refused URL must never reach it.
    registerUpdateLinkCommand(table, site, [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_EQ(table.call("desktop_open_update_url", {{"url", "http://updates.example.org/x"}})
                  .error.value_or(""),
              "Invalid update download URL.");
    EXPECT_FALSE(
        table.call("desktop_open_update_url", {{"url", "https://updates.example.org/x"}}).failed());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://updates.example.org/x");
}

} // namespace
} // namespace bondscape
