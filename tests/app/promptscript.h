#pragma once

// Answers the program's questions in the order given and records every
// question, so a test can check what was asked and in which order.

#include "platform/prompt.h"

#include <QList>

class PromptScript
{
public:
    PromptScript()
    {
        Prompt::setHandler([this](const Prompt::Request& r) { return answer(r); });
    }
    ~PromptScript() { Prompt::setHandler({}); }

    PromptScript& button(QMessageBox::StandardButton b)
    {
        Prompt::Answer a;
        a.button = b;
        m_answers.append(a);
        return *this;
    }
    PromptScript& files(const QStringList& paths)
    {
        Prompt::Answer a;
        a.files = paths;
        m_answers.append(a);
        return *this;
    }
    PromptScript& file(const QString& path) { return files(path.isEmpty() ? QStringList() : QStringList(path)); }
    PromptScript& cancelFile() { return files({}); }

    QList<Prompt::Request> asked;
    int unanswered = 0;
    int pending() const { return m_answers.size(); }

    QList<int> kinds() const
    {
        QList<int> k;
        for (const Prompt::Request& r : asked)
            k.append(r.kind);
        return k;
    }

private:
    Prompt::Answer answer(const Prompt::Request& r)
    {
        asked.append(r);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // Nothing scripted: cancel, so no loop keeps asking.
        ++unanswered;
        Prompt::Answer a;
        a.button = QMessageBox::Cancel;
        return a;
    }

    QList<Prompt::Answer> m_answers;
};
