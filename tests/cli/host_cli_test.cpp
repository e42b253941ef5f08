// bondscape-cli host: the host command table from outside, with dialogs answered by option.
#include "cli/cli_runner.h"

#include <QFile>

namespace bondscape::test {
namespace {

// A refused command exits with 1, puts the host bridge's message on stderr and prints nothing on
// stdout. The three cases are an unknown command, a missing "content" key and a "bytes" value that
// is text instead of a list.
TEST(HostCli, RefusedRequestsExitNonZeroWithTheBridgesText) {
    const struct {
        QStringList args;
        std::string error;
    } cases[] = {
        {{"host", "desktop_nope", "{}"}, "Command desktop_nope not found\n"},
        {{"host", "desktop_save_document", R"({"suggestedName":"a.bsc"})"},
         "command desktop_save_document missing required key content\n"},
        {{"host", "desktop_export_file",
          R"({"suggestedName":"a.png","mime":"image/png","bytes":"x"})"},
         "invalid args `bytes` for command `desktop_export_file`: must be a list of bytes (whole "
         "numbers from 0 to 255), not the text \"x\".\n"},
    };
    for (const auto& c : cases) {
        CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.error);
        EXPECT_EQ(r.out, "");
    }
}

// --dialog-answer gives the path a file dialog would have returned. A save prints that path as a
// JSON string. Opening the same path returns the file's base name and the content saved before.
// "cancel" prints null with exit code 0. With no answer at all, the command fails and names the
// option. For desktop_initial_document, the arguments after "--" are the program's own, and the
// returned path is the .bsc file given after the folder.
TEST(HostCli, DialogsAreAnsweredFromTheCommandLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.bsc");
    const QString save = R"({"suggestedName":"a.bsc","content":"{\"format\":\"molvane\"}"})";
    CliRun saved = runCli({"host", "desktop_save_document", save, "--dialog-answer", path});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "\"" + path.toStdString() + "\"\n");
    CliRun opened = runCli({"host", "desktop_open_document", "{}", "--dialog-answer", path});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    Json doc = Json::parse(opened.out);
    EXPECT_EQ(doc["name"], "saved");
    EXPECT_EQ(doc["content"], "{\"format\":\"molvane\"}");

    CliRun cancelled = runCli({"host", "desktop_save_document", save, "--dialog-answer", "cancel"});
    EXPECT_EQ(cancelled.exitCode, 0);
    EXPECT_EQ(cancelled.out, "null\n");
    CliRun unanswered = runCli({"host", "desktop_save_document", save});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_NE(unanswered.err.find("--dialog-answer"), std::string::npos);

    CliRun initial = runCli({"host", "desktop_initial_document", "{}", "--", dir.path(), path});
    ASSERT_EQ(initial.exitCode, 0);
    EXPECT_EQ(Json::parse(initial.out)["path"], path.toStdString());
}

} // namespace
} // namespace bondscape::test
