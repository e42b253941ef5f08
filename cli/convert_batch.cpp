/*
 * Carries out the IN OUT pairs of one `convert` call, either one after another in this process or
 * shared out to child processes of this same program. The options are the argv entries not listed
 * in notForwarded, and they are passed unchanged to every pair. In this process each pair goes
 * through runConvert with an argv built for it alone. Each child gets a `convert` command line
 * with its share of the pairs, the options and --jobs 1, so no child starts workers of its own.
 */
#include "cli/convert_batch.h"

#include "cli/cli_common.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace bondscape::cli {
namespace {

// Keeps the options in their original order.
std::vector<std::string> optionsOf(int argc, char** argv, const std::vector<int>& notForwarded) {
    std::vector<std::string> options;
    for (int i = 0; i < argc; ++i)
        if (std::find(notForwarded.begin(), notForwarded.end(), i) == notForwarded.end())
            options.emplace_back(argv[i]);
    return options;
}

// One pair after another, each exactly as `convert IN OUT OPTIONS` would do it.
int convertInTurn(const std::vector<std::string>& options, const std::vector<std::string>& paths) {
    int status = 0;
    // The p + 1 bound skips a last path that has no partner.
    for (std::size_t p = 0; p + 1 < paths.size(); p += 2) {
        std::vector<std::string> args = {paths[p], paths[p + 1]};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // The char pointers point into the strings of `args`, which live until this pair is done.
        for (auto& a : args)
            argv.push_back(a.data());
        try {
            if (runConvert(static_cast<int>(argv.size()), argv.data()) != 0) status = 1;
        } catch (const CliError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
    }
    return status;
}

} // namespace

int convertBatch(int argc, char** argv, const std::vector<std::string>& paths,
                 const std::vector<int>& notForwarded, int jobs) {
    const std::vector<std::string> options = optionsOf(argc, argv, notForwarded);
    const std::size_t pairs = paths.size() / 2;
    // Never more workers than pairs: 3 pairs with --jobs 8 give 3 workers, and one pair or --jobs
    // 1 gives the in-turn path.
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs), pairs);
    if (workers <= 1) return convertInTurn(options, paths);

    // Worker w takes pairs w, w + workers, …: pictures of similar size spread evenly.
    std::vector<std::unique_ptr<QProcess>> running;
    for (std::size_t w = 0; w < workers; ++w) {
        QStringList args{"convert"};
        // With 5 pairs and 2 workers, worker 0 takes pairs 0, 2 and 4 and worker 1 takes pairs 1
        // and 3.
        for (std::size_t p = w; p < pairs; p += workers)
            args << QString::fromStdString(paths[2 * p])
                 << QString::fromStdString(paths[2 * p + 1]);
        for (const auto& o : options)
            args << QString::fromStdString(o);
        // With --jobs 1 each child converts its pairs in turn.
        args << "--jobs"
             << "1";
        auto proc = std::make_unique<QProcess>();
        // The children write straight to this process's stdout and stderr, so their failure lines
        // appear as they happen.
        proc->setProcessChannelMode(QProcess::ForwardedChannels);
        proc->start(QCoreApplication::applicationFilePath(), args);
        running.push_back(std::move(proc));
    }
    int status = 0;
    for (auto& proc : running) {
        // Every child is waited for without a time limit and in launch order. A child that does
        // not start, crashes or exits non-zero sets the status to 1.
        if (!proc->waitForStarted(-1) || !proc->waitForFinished(-1) ||
            proc->exitStatus() != QProcess::NormalExit || proc->exitCode() != 0)
            status = 1;
    }
    return status;
}

} // namespace bondscape::cli
