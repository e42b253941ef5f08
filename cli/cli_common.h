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

// A --jobs value: a whole number from 1 to 256; a CliError otherwise (also for none).
int jobsArgument(const char* value);
void writeFile(const std::string& path, const std::string& bytes);
void printJson(const Json& value);

// Opens a document of any readable kind into the engine, replacing its sheet: .bsc, .mol or
// the first record of an .sdf file.
void openInto(Engine& engine, const std::string& path);
// Replaces the engine's sheet with the structure of molfile (or SDF record) text.
void loadStructureInto(Engine& engine, const std::string& text);

// The sheet as molfile text; the writer's reason as a CliError when it cannot be written.
std::string molfileText(const Engine& engine);
// The whole sheet as a picture that carries it; a CliError when the picture cannot be made.
std::string pictureBytes(const Engine& engine, PictureFormat format);

// What `info` prints for one sheet: {"chem": the chemistry summary, "counts": ...}.
Json sheetInfo(const Engine& engine);

// Counts of the objects on the sheet, as `info` reports them.
Json sheetCounts(const Mol& mol);

// Runs one step of a `run` script (an operation or an input event) and answers its result; a
// CliError naming the step when the step is malformed or its operation refuses it.
Json runStep(Engine& engine, const Json& step, std::size_t index);

int runInfo(int argc, char** argv);
int runConvert(int argc, char** argv);
int runScript(int argc, char** argv);
int runDemo(int argc, char** argv);
int runHost(int argc, char** argv);

} // namespace bondscape::cli
