#pragma once
// The editable part of the parameter row, as the parameter dialog shows it.
#include <QString>
#include <optional>

struct ParaSettings {
    QString entName, entAddress, entTele, sysTitle, contractTitle, billTemplate;
    int clientFilterMode = 0;  // GGPGL
    int shHintDays = 1, dqHintDays = 1, skHintDays = 1, fkHintDays = 1, chgHintDays = 1;
    int permitHintDays = 30;
    int showMapType = 0;
    int mapVer = 0;
    int fontColor = 0;  // stored colours, red in the lowest byte
    int backColor = 0;
    bool hasRow = false;  // false: the table is empty and saving creates the row
};

// The first parameter row; nullopt when the table cannot be read. An empty
// table gives the defaults with hasRow false.
std::optional<ParaSettings> readParaSettings();
// Writes the settings into the first row (or creates it); leaves LogPass,
// YXClass and ClientVer alone. False on any database error.
bool saveParaSettings(const ParaSettings& settings);

// Reads the parameter row into the G… variables; false (variables untouched)
// when the parameter row cannot be read. The caller sets the main window caption.
bool LoadRegPara();
