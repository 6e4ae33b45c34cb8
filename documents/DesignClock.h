#pragma once
// The date a new design starts from. Everything that makes a new design asks
// this one function, and the clock it reads can be replaced (a test fixes
// the day through it).

#include <QDate>

#include <functional>

namespace documents {

// Today by the clock in use: the system's local date unless another clock
// has been installed.
QDate today();

// Installs the clock today() reads and returns the one it replaces; an
// empty function restores the system's local date.
using Clock = std::function<QDate()>;
Clock setClock(Clock clock);

} // namespace documents
