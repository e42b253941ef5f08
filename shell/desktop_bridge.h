#pragma once
// The desktop bridge: the application's side of documents on disk. It keeps each sheet's file
// state (path, text at the last open or save, dirty flag), opens, saves, saves all, exports,
// keeps the recent-files list and runs the exit flow, asking the host through its commands.
// What it shows (toasts, the unsaved-changes question, the title) goes through BridgeUi, so the
// flows run the same under test as in the window.
#include "engine/facade/engine.h"
#include "engine/facade/engine_file_formats.h"
#include "host/desktop_host.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace bondscape {

class SettingsStore;

// A path's extension in lower case with its dot (".mol"), or empty when it has none.
std::string extensionOf(const QString& path);
// The format a path's extension names (any case), or none.
const FileFormat* fileFormatOf(const QString& path);

enum class UnsavedChoice { Save, Discard, Cancel };

class BridgeUi {
public:
    virtual ~BridgeUi() = default;
    virtual void toast(const QString& text) = 0;
    virtual UnsavedChoice askUnsavedChanges() = 0;
    // The sheet's name changed (after an open or a first save): title and name label.
    virtual void documentNamed(const QString& name) = 0;
    virtual void recentFilesChanged() {}
};

struct FileState {
    std::optional<QString> path; // the .bsc file the sheet was opened from or saved to
    QString saved;               // the document text then
    bool dirty = false;
};

enum class ExportKind { Svg, Png, Mol };

class DesktopBridge {
public:
    DesktopBridge(Engine& engine, DesktopHost& host, SettingsStore& settings, BridgeUi& ui);

    // The sheet's own name (a tab's name); "Untitled" until it is named.
    QString sheetName() const { return sheetName_; }
    void setSheetName(const QString& name) { sheetName_ = name; }
    // The name files are proposed under: no characters a file name cannot hold.
    QString documentName() const;
    const FileState& fileState();
    QString currentText() const;

    // Recomputes the active sheet's dirty flag; called after every engine change.
    bool refreshDirty();
    bool hasUnsavedChanges();
    bool isBlank() const;

    // Each reports failure as a toast and answers whether it did what was asked.
    bool open();
    // A fresh untitled sheet in place of the current one, after the unsaved-changes question.
    bool newSheet();
    bool openPath(const QString& path);
    bool openInitialDocument();
    enum class SaveResult { Saved, Cancelled, Failed };
    SaveResult save(bool saveAs);
    SaveResult saveAll();
    // The exit flow: true when the program may end now (the host's desktop_exit follows).
    bool confirmExit();
    bool exportSheet(ExportKind kind);

    // The file name an export proposes: runs of characters other than letters, digits, "_",
    // "." and "-" become one "_".
    static QString exportFileName(const QString& sheetName, const QString& extension);
    // A sheet name made fit for a file name: "/\:*?"<>|" become "-", blanks trimmed.
    static QString fileSafeName(const QString& sheetName);
    // True when document text holds nothing: every list of its sheet is empty.
    static bool isBlankText(const QString& text);

private:
    bool applySheet(SheetRead read, const QString& name, std::optional<QString> documentPath);
    void setDocumentName(const QString& name);
    void addRecent(const QString& path);
    void forgetRecent(const QString& path);
    // Before a sheet with unsaved work is replaced: true to go on.
    bool mayReplaceSheet();

    Engine& engine_;
    DesktopHost& host_;
    SettingsStore& settings_;
    BridgeUi& ui_;
    QString activeSheet_ = QStringLiteral("d0");
    QString sheetName_ = QStringLiteral("Untitled");
    std::map<QString, FileState> files_;
    bool exiting_ = false;
};

} // namespace bondscape
