/*
 * Defines the program-wide settings and shared state that the header declares, each starting at
 * zero, empty or false except the permit hint of 30 days. LoadBuiltInDefaults then overwrites the
 * parameter-row settings with built-in values.
 */
#include "core/Globals.h"


QString GAppPath;
QString GSysTitle;
QString GBillIDTemplate;
int GSHHintDays = 0;
int GDQHintDays = 0;
int GSKHintDays = 0;
int GFKHintDays = 0;
int GChgHintDays = 0;
int GPermitHintDays = 30;
int GGGPShowMapType = 0;
int GMapVer = 0;
int GBZFontColor = 0;
int GBZBackColor = 0;
int GClientFilterMode = 0;
QString GLogPass;
QString GYXClass;
QString GGGPDateView;
QQueue<QString> GMapLocateQueue;
int GDemoClientID = 0;
int GScheduleHighlightColor = 0;
bool GSortAscending = false;  // the first title click flips it: ascending

// Resets only the parameter-row settings and the schedule highlight colour. The date view, the map
// queue, the demo client and the sort direction keep whatever value they hold.
void LoadBuiltInDefaults()
{
    GSHHintDays = 10;
    GDQHintDays = 10;
    GSKHintDays = GFKHintDays = GChgHintDays = 0;
    GPermitHintDays = 30;
    GMapVer = 0;
    GSysTitle = kDefaultSysTitle;
    GBillIDTemplate = kDefaultBillTemplate;
    GBZFontColor = kStoredBlack;
    GBZBackColor = kStoredWhite;
    GScheduleHighlightColor = 0x00FFF8;  // yellow (248, 255, 0)
    GGGPShowMapType = 0;
    GClientFilterMode = 0;
    GLogPass.clear();
    GYXClass.clear();
}

