#pragma once
// The file dialogs the host commands show, behind one seam: the window answers them with the
// system's dialogs, the command-line tool and the tests with a fixed answer.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bondscape {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString filterName; // one filter: "<filterName> (*.<extension>)"
    QString extension;
    QString startFolder;     // open: where the dialog starts (empty: the dialog's choice)
    QString suggestedName;   // save: the proposed file name
    QStringList moreFilters; // further "Name (*.a *.b)" entries after the first
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> ask(const FileDialogRequest& request) = 0;
};

// Answers every dialog with one fixed path (or cancel), and keeps the requests it was asked.
class AnsweredDialogs : public FileDialogs {
public:
    explicit AnsweredDialogs(std::optional<QString> answer) : answer_(std::move(answer)) {}
    std::optional<QString> ask(const FileDialogRequest& request) override {
        asked_.push_back(request);
        return answer_;
    }
    const std::vector<FileDialogRequest>& asked() const { return asked_; }

private:
    std::optional<QString> answer_;
    std::vector<FileDialogRequest> asked_;
};

} // namespace bondscape
