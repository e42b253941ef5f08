#pragma once
// Runs bondscape-cli as a separate program, the way scripts and batch users call it.
#include "engine/model/json_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace bondscape::test {

struct CliRun {
    int exitCode = -1; // -1 when the program crashed or did not finish
    std::string out;
    std::string err;
};

inline CliRun runCli(const QStringList& args) {
    QProcess p;
    p.start(QString::fromUtf8(BONDSCAPE_CLI_PATH), args);
    p.waitForFinished(60000);
    return CliRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                  p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// The same, while this process keeps answering its own servers (a fake service on 127.0.0.1).
inline CliRun
runCliServing(const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(BONDSCAPE_CLI_PATH), args);
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(5) && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    return CliRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                  p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// `bondscape-cli run` on a script written into `dir`, with any further options.
inline CliRun runScript(const QTemporaryDir& dir, const std::string& script,
                        const QStringList& options = {}) {
    const QString path = dir.filePath("script.json");
    std::ofstream(path.toStdString()) << script;
    return runCli(QStringList{"run", path} + options);
}

// The printed record of a run that must succeed.
inline Json recordOf(const CliRun& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = parseJsonText(r.out);
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : Json();
}

} // namespace bondscape::test
