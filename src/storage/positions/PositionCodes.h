#pragma once
// Codes of position classes and of positions, and the first-letter columns.
#include <QList>
#include <QString>

namespace positions {

inline const QString kClassReadError = QStringLiteral("读取数据出现错误。");
// A group of four digits holds 9999 classes; a fifth digit would break the
// scheme every class test relies on (one 4-digit group per level).
inline const QString kClassGroupFull = QStringLiteral("该分类下已有9999个子分类，不能再添加。");

// A new code, or the message that explains why there is none.
struct CodeResult {
    QString code;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The next code under parentCode (empty for a top class) in a class tree
// table of TypeCode/ParTypeCode (TGGPClass, TProviderClass): parent + the
// 4-digit group one above the largest sibling's, so the code of a deleted last
// sibling is handed out again. Refused past 9999 and when the table cannot be read.
CodeResult nextChildCode(const QString& table, const QString& parentCode);
// The next position class code.
CodeResult nextClassCode(const QString& parentCode);

// The code the editor proposes for a typed prefix (blanks trimmed): the prefix
// + one above the largest number among codes that are exactly the prefix
// followed by digits, at least four digits ("SC" with SC0050 gives SC0051;
// "C" ignores CD0001). The prefix matches regardless of letter case.
QString nextPositionCode(const QString& typedPrefix);

// The letter-search columns of a position: AreaClassPY and AddressPY, the
// first letters (PinyinInitials) of its AreaClass and Address.
struct FirstLetters {
    QString AreaClassPY;
    QString AddressPY;
};
FirstLetters firstLetters(const QString& areaClass, const QString& address);
// Recomputes both columns of the listed positions from their stored district
// and address (positions imported or stored without them). All or nothing.
bool refreshFirstLetters(const QList<int>& positionIds);

}  // namespace positions
