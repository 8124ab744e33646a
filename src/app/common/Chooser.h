#pragma once
// Runs a chooser dialog: created anew, loaded, shown only when loading
// succeeded; its chosen() value when the user chose something.
#include <QDialog>
#include <optional>
#include <type_traits>
#include <utility>

namespace windows {

template <class D, class... Args>
auto RunChooser(Args&&... args) -> std::optional<std::decay_t<decltype(std::declval<D&>().chosen())>>
{
    D dialog(std::forward<Args>(args)...);
    if (!dialog.ReadyData() || dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

// Runs a dialog that is a window of its own rather than a question: true once
// it was shown, whatever the user did in it.
template <class D, class... Args>
bool ShowDialog(Args&&... args)
{
    D dialog(std::forward<Args>(args)...);
    if (!dialog.ReadyData()) return false;
    dialog.exec();
    return true;
}

}  // namespace windows
