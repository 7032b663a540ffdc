#include "graphs/UserGraphNames.h"

namespace UserGraphNames {

QStringList choices(int graph) {
    return {QStringLiteral("Max Data Rate"), QStringLiteral("Line Attenuation"),
            graph == 2 ? QStringLiteral("Signal Sttenuation")
                       : QStringLiteral("Signal Attenuation")};
}

QString name(int graph, int index) {
    const QStringList list = choices(graph);
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

} // namespace UserGraphNames
