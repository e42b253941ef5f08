// bondscape-cli info FILE... [--jobs N]: what each document holds, with its chemistry summary;
// an .sdf file gives one line per record.
//
// Structure files (.mol, .sdf) go straight from the connection table to the summary, with the
// tables the editor starts with, so a batch pays for chemistry only; an .sdf file is read a
// piece at a time and never held whole. With --jobs the records are summarised on several
// threads and printed in their order.
#include "cli/cli_common.h"
#include "engine/summary/chem_summary.h"
#include "engine/geometry/fragment_geometry.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/molfile/sdf_records.h"
#include "engine/model/settings.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <optional>

namespace bondscape::cli {
namespace {

// The fragment tables a new editor has; read-only, so every thread may share them.
const FragmentRegistry& startingFragments() {
    static const FragmentRegistry frags = [] {
        FragmentRegistry f;
        f.setDrawnTable(drawnFragmentsOf(defaultFragGeometryTable()));
        return f;
    }();
    return frags;
}

// What `info` prints for one connection table: the editor's summary once the structure is
// opened as a sheet of its own. None, with the reader's reason in `error`, when it cannot be.
std::optional<Json> structureInfo(std::string_view ctabText, std::string& error) {
    CtabRead read = readConnectionTable(ctabText);
    if (!read.ctab) {
        error = read.error;
        return std::nullopt;
    }
    const Mol mol = molFromCtab(*read.ctab);
    const Selection none;
    const Json names = Json::object();
    Json out = Json::object();
    out["chem"] =
        toJson(buildChemistry({mol, none, names, startingFragments(), EditSettings{}.bondLen}));
    out["counts"] = sheetCounts(mol);
    return out;
}

// The line for one record of an .sdf file: its info, or {"error": reason}.
std::string recordLine(std::string_view record) {
    std::string error;
    if (auto info = structureInfo(record, error)) return toJsonText(*info);
    Json out = Json::object();
    out["error"] = error;
    return toJsonText(out);
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Lines printed in the order they were asked for, while records are summarised in batches on
// up to `jobs` threads at once (with one job, on the spot).
class OrderedLines {
public:
    explicit OrderedLines(int jobs) : jobs_(jobs) {}
    // On the way out of a failure, the lines before it still print.
    ~OrderedLines() {
        try {
            flush();
        } catch (...) {
        }
    }

    void addRecord(std::string record) {
        if (jobs_ <= 1) return printLine(recordLine(record));
        batch_.push_back(std::move(record));
        if (batch_.size() >= kBatch) launch();
    }
    void addLine(std::string line) {
        if (jobs_ <= 1) return printLine(line);
        launch();
        std::promise<std::vector<std::string>> ready;
        ready.set_value({std::move(line)});
        pending_.push_back(ready.get_future());
    }
    void flush() {
        launch();
        while (!pending_.empty())
            printOldest();
        std::fflush(stdout);
    }

private:
    static constexpr std::size_t kBatch = 64;

    void launch() {
        if (batch_.empty()) return;
        while (pending_.size() >= static_cast<std::size_t>(jobs_))
            printOldest();
        pending_.push_back(std::async(std::launch::async, [records = std::move(batch_)] {
            std::vector<std::string> lines;
            lines.reserve(records.size());
            for (const auto& r : records)
                lines.push_back(recordLine(r));
            return lines;
        }));
        batch_.clear();
    }
    void printOldest() {
        for (const auto& line : pending_.front().get())
            printLine(line);
        pending_.pop_front();
    }

    int jobs_;
    std::vector<std::string> batch_;
    std::deque<std::future<std::vector<std::string>>> pending_;
};

// Feeds the records of an .sdf file to `out` as they are read.
void streamSdf(const std::string& path, OrderedLines& out) {
    QFile file(QString::fromStdString(path));
    const QString name = QFileInfo(path.c_str()).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(
            QStringLiteral("Could not open %1: %2").arg(name, file.errorString()).toStdString());
    SdfRecordSplitter splitter;
    std::vector<std::string> records;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0)
            throw CliError(QStringLiteral("Could not read %1: %2")
                               .arg(name, file.errorString())
                               .toStdString());
        if (n == 0) break;
        splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), records);
        for (auto& r : records)
            out.addRecord(std::move(r));
        records.clear();
    }
    if (auto last = splitter.finish()) out.addRecord(std::move(*last));
}

} // namespace

int runInfo(int argc, char** argv) {
    std::vector<std::string> files;
    int jobs = 1;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--jobs") {
            jobs = jobsArgument(i + 1 < argc ? argv[i + 1] : nullptr);
            ++i;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) throw CliError("Usage: bondscape-cli info FILE... [--jobs N]");
    OrderedLines out(jobs);
    for (const auto& file : files) {
        const FileFormat* format = fileFormatFor(extensionOf(file));
        const bool structures = format && format->kind == FileKind::Structure;
        if (structures && format->records) {
            // One line per record; a record that cannot be read says why and the rest go on.
            streamSdf(file, out);
        } else if (structures) {
            std::string error;
            auto info = structureInfo(readTextFile(file), error);
            if (!info) {
                out.flush();
                throw CliError(error);
            }
            out.addLine(toJsonText(*info));
        } else {
            HeadlessHost host;
            Engine engine(host);
            out.flush(); // a failure below must come after the lines before it
            openInto(engine, file);
            out.addLine(toJsonText(sheetInfo(engine)));
        }
    }
    out.flush();
    return 0;
}

} // namespace bondscape::cli
