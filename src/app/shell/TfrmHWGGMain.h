#pragma once
// The main window: menu bar, tool bar and the area that holds the list windows.
#include <QMainWindow>
#include <QTimer>

class QMdiArea;
class QMenu;
class QToolBar;

class TfrmHWGGMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmHWGGMain(QWidget* parent = nullptr);
    ~TfrmHWGGMain() override;

    static TfrmHWGGMain* instance();
    QMdiArea* mdiArea() const { return mdi_; }
    QTimer& timerCheck() { return TimerCheck; }
    // The timer's one shot: the combined reminder (after the login has passed).
    void TimerCheckTimer();
    // The action of a menu or tool-bar command id (null for an unknown id).
    QAction* action(const QString& id) const;

    // Shows the window where it was when the program last ended, or maximised.
    void showAtLastPlace();

    // Start-up steps on the creation of the window.
    void FormCreate();
    // The checks when the window first shows: first-run notice, then the login
    // password. False when the login failed and the program must end.
    bool FormShow();
    // The caption: the system name of the parameters, or the product's own
    // title when none is set (an empty caption would show the program file's name).
    void showSysTitle();
    // Asks for the management password when one is set; false when it was wrong.
    static bool PasswordGate();

    // The window-menu commands.
    void tileHorizontally();
    void tileVertically();
    void minimiseAll();

signals:
    void loginFailed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks for the password when one is set and says why a refused one failed.
    static bool passwordAccepted(const QString& prompt);
    void buildMenus();
    void buildToolBar();
    void fillWindowMenu(QMenu* menu);
    void tile(Qt::Orientation direction);

    QMdiArea* mdi_ = nullptr;
    QTimer TimerCheck;
    QHash<QString, QAction*> actions_;
    // The combined reminder waits for a passed login, so it never covers the prompt.
    bool loginPassed_ = false;
    bool reminderDue_ = false;
};
