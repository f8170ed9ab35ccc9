#include "windowhold.h"

#include <QWidget>

WindowHold::WindowHold(QWidget* widget)
{
    // A dialog asks on behalf of the window it was opened from.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<HoldableWindow*>(w)) {
            m_object = w;
            m_window = window;
            m_window->hold();
            return;
        }
    }
}

WindowHold::~WindowHold()
{
    if (m_object)
        m_window->release();
}
