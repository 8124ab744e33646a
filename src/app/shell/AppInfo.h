#pragma once
#include <QString>

namespace app {
// The product title shown on the task bar and in the about box.
inline QString productTitle() { return QStringLiteral("恒展户外广告管理系统"); }
}  // namespace app
