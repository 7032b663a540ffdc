#pragma once
// The quantities a user graph can show, by the index the settings keep (User1, User2): the one
// list the Advanced tab's boxes offer and the report names the graphs by.
#include <QString>
#include <QStringList>

namespace UserGraphNames {

// The index of "Line Attenuation" in both lists.
constexpr int kLineAttenuation = 1;

// The choices of user graph 1 or 2: "Max Data Rate", "Line Attenuation", "Signal Attenuation";
// graph 2 spells the last "Signal Sttenuation", the program's own spelling that users know.
QStringList choices(int graph);
// The name at index in that graph's list; empty for an index outside it.
QString name(int graph, int index);

} // namespace UserGraphNames
