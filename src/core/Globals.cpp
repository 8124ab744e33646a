#include "core/Globals.h"

#include "core/DM.h"
#include "core/Sql.h"

#include <QSqlRecord>

QString GAppPath;
QString GSysTitle;
QString GBillIDTemplate;
int GSHHintDays = 0;
int GDQHintDays = 0;
int GSKHintDays = 0;
int GFKHintDays = 0;
int GChgHintDays = 0;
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
QColor GScheduleHighlightColor;
bool GSortAscending = false;  // the first title click flips it: ascending

void LoadBuiltInDefaults()
{
    GSHHintDays = 10;
    GDQHintDays = 10;
    GSKHintDays = GFKHintDays = GChgHintDays = 0;
    GMapVer = 0;
    GSysTitle = kDefaultSysTitle;
    GBillIDTemplate = kDefaultBillTemplate;
    GBZFontColor = colorToStored(Qt::black);
    GBZBackColor = colorToStored(Qt::white);
    GScheduleHighlightColor = QColor(248, 255, 0);
    GGGPShowMapType = 0;
    GClientFilterMode = 0;
    GLogPass.clear();
    GYXClass.clear();
}

bool LoadRegPara()
{
    if (!DM().paraOpen() && !DM().openPara()) return false;
    const QSqlRecord row = DM().para();
    auto integer = [&row](const char* name) { return row.value(QLatin1String(name)).toInt(); };
    auto text = [&row](const char* name) { return sql::readText(row.value(QLatin1String(name))); };
    GClientFilterMode = integer("GGPGL");
    GLogPass = text("LogPass");
    GSHHintDays = integer("SHHintDays");
    GSKHintDays = integer("SKHintDays");
    GFKHintDays = integer("FKHintDays");
    GChgHintDays = integer("ChgHintDays");
    GDQHintDays = integer("DQHintDays");
    GGGPShowMapType = integer("GGPShowMapType");
    GMapVer = integer("MapVer");
    GYXClass = text("YXClass");
    GSysTitle = text("SysTitle");
    GBillIDTemplate = text("GetBillID");
    GBZFontColor = integer("BZFontColor");
    GBZBackColor = integer("BZBackColor");
    if (GBillIDTemplate.trimmed().isEmpty()) GBillIDTemplate = kDefaultBillTemplate;
    return true;
}

QColor colorFromStored(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToStored(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
