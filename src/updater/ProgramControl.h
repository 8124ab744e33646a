#pragma once
// Finding, ending and starting the main program: the part of the update that
// depends on the operating system.
#include <QList>
#include <QString>

class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    // Ends every running instance of exactly this executable file (never this
    // process, never another program whose name merely starts the same way).
    // True when none is left running.
    virtual bool end(const QString& executable) = 0;
    // Starts the program in its own folder, detached, its standard streams on
    // the null device; false when it cannot.
    virtual bool start(const QString& executable) = 0;
};

// The real processes of this computer.
class SystemPrograms : public ProgramControl {
public:
    bool end(const QString& executable) override;
    bool start(const QString& executable) override;

    // Process ids running the executable file, this process excluded.
    static QList<qint64> instancesOf(const QString& executable);
};
