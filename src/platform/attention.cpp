/*
 * Routes attention requests to an installed handler, or else to QApplication::alert.
 */
#include "attention.h"

#include <QApplication>

namespace Attention {

namespace {

Handler& handler()
{
    // One handler for the whole process, empty until set.
    static Handler h;
    return h;
}

} // namespace

void request(QWidget* window)
{
    if (handler())
        handler()(window);
    else
        QApplication::alert(window, 0); // no time limit
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace Attention
