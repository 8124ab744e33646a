#pragma once
// The program-wide settings and shared state every window reads. They are
// filled at start (built-in defaults, then the parameter row) and change only
// where the owning window says so.
#include <QQueue>
#include <QString>

// Program folder, with a trailing separator.
extern QString GAppPath;

// From the parameter row TPara.
extern QString GSysTitle;
extern QString GBillIDTemplate;
extern int GSHHintDays;
extern int GDQHintDays;
extern int GSKHintDays;
extern int GFKHintDays;
extern int GChgHintDays;
extern int GPermitHintDays;  // permits running out within these days are listed
extern int GGGPShowMapType;
extern int GMapVer;
extern int GBZFontColor;  // colour, red in the lowest byte
extern int GBZBackColor;
extern int GClientFilterMode;
extern QString GLogPass;  // as stored: empty, "908", a legacy plain text or a password hash
extern QString GYXClass;  // intention grades, one per line

// Shared state of the main program.
extern QString GGGPDateView;               // the view of booked periods
extern QQueue<QString> GMapLocateQueue;    // position IDs waiting to be located on the map
extern int GDemoClientID;                  // the client chosen for a sales demonstration
extern int GScheduleHighlightColor;    // stored colour
extern bool GSortAscending;                // the one sort direction toggle of every list

inline const QString kDefaultBillTemplate = QStringLiteral("C[YYYY][MM][DD][IIII]");
inline const QString kDefaultSysTitle = QStringLiteral("恒展户外广告管理系统");

// The built-in defaults, in force until (and unless) the parameter row is read.
void LoadBuiltInDefaults();
// Colours are stored as integers with red in the lowest byte.
inline constexpr int kStoredBlack = 0x000000;
inline constexpr int kStoredWhite = 0xFFFFFF;
