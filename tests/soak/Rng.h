#pragma once
// The soak's one source of chance: every choice of a run (actions, texts,
// answers of the dialog service) is drawn from it, so a seed replays exactly.
#include <QList>
#include <QtGlobal>
#include <random>

class Rng {
public:
    explicit Rng(quint64 seed) : engine_(seed) {}
    // 0 … n-1 (0 when n is not positive).
    int below(int n) { return n > 0 ? int(engine_() % quint64(n)) : 0; }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const QList<T>& items) { return items.at(below(int(items.size()))); }

private:
    std::mt19937_64 engine_;
};
