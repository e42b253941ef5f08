#pragma once
// Shared pieces of the command-line tool: errors, output and loading documents.
#include "engine/engine.h"
#include "engine/json.h"

#include <stdexcept>
#include <string>

namespace bondscape::cli {

// A failure reported as one line on stderr with a non-zero exit.
struct CliError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lower-case extension with its dot (".bsc"), or empty.
std::string extensionOf(const std::string& path);

std::string readTextFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
void printJson(const Json& value);

// Opens a document of any readable kind into the engine, replacing its sheet.
void openInto(Engine& engine, const std::string& path);

// Counts of the objects on the sheet, as `info` reports them.
Json sheetCounts(const Mol& mol);

int runInfo(int argc, char** argv);
int runConvert(int argc, char** argv);
int runScript(int argc, char** argv);
int runDemo(int argc, char** argv);

} // namespace bondscape::cli
