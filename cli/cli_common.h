#pragma once
// Shared pieces of the command-line tool: errors, output and loading documents.
#include "engine/facade/engine.h"
#include "engine/facade/engine_file_formats.h"
#include "engine/model/json.h"

#include <stdexcept>
#include <string>

namespace bondscape::cli {

// A failure reported as one line on stderr with a non-zero exit.
struct CliError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readTextFile(const std::string& path);

// A --jobs value: a whole number from 1 to 256; a CliError otherwise (also for none).
int jobsArgument(const char* value);
void writeFile(const std::string& path, const std::string& bytes);
void printJson(const Json& value);

// Opens a file of any format that opens as a sheet into the engine, replacing its sheet: a
// document, a molfile, the first record of an SDF file or a picture that carries its drawing.
void openInto(Engine& engine, const std::string& path);

// The format a file is written in, by its extension; a CliError for one that is not written,
// or that is not of one of the `kinds` given (all when none).
const FileFormat& writableFormat(const std::string& path,
                                 std::initializer_list<FileKind> kinds = {});
// Writes the sheet to `path` in that format; a CliError with the writer's reason when the
// sheet cannot be written so.
void writeSheetFile(const Engine& engine, const std::string& path, const FileFormat& format,
                    const PictureOptions& options = {});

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
