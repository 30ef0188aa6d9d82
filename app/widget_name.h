#pragma once

#include <QString>

namespace lumera {

// Gives a new widget its control name and hands it back, so that a control
// is created, named and placed in one statement.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}
template <typename W>
W* Named(W* w, const char* name) {
  return Named(w, QString::fromLatin1(name));
}

}  // namespace lumera
