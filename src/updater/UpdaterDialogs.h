#pragma once
// Every message box and file dialog of the update program goes through this
// service, so that tests can answer them and run the window offscreen.
#include <QString>

class UpdaterDialogs {
public:
    virtual ~UpdaterDialogs() = default;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // An information-style Yes/No question; true on Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // The chosen file, or empty when cancelled; proposed is the preset path.
    virtual QString openFileName(const QString& caption, const QString& proposed, const QString& filter) = 0;
};

// Qt message boxes and the file dialog over the active window.
class WidgetUpdaterDialogs : public UpdaterDialogs {
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString openFileName(const QString& caption, const QString& proposed, const QString& filter) override;
};
