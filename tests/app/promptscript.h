#pragma once

// Answers the program's questions in the order given and records every
// question, so a test can check what was asked and in which order.

#include "platform/prompt.h"

#include <QHash>
#include <QList>

#include <functional>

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
    // The colour chosen in the colour dialog; an invalid one cancels it.
    PromptScript& color(const QColor& c)
    {
        Prompt::Answer a;
        a.color = c;
        m_answers.append(a);
        return *this;
    }
    // Answers a modal dialog with result, after act has done to it what the
    // user would (fill fields, pick options).
    PromptScript& dialog(int result, std::function<void(QDialog*)> act = {})
    {
        Prompt::Answer a;
        a.dialogResult = result;
        m_answers.append(a);
        m_acts.insert(m_answers.size() - 1 + m_taken, std::move(act));
        return *this;
    }

    QList<Prompt::Request> asked;
    int unanswered = 0;
    // Runs while each question is up, as a real dialog's own event loop would.
    std::function<void()> whileAsking;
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
        if (whileAsking)
            whileAsking();
        if (!m_answers.isEmpty()) {
            const std::function<void(QDialog*)> act = m_acts.take(m_taken++);
            if (act && r.dialog)
                act(r.dialog);
            return m_answers.takeFirst();
        }
        // Nothing scripted: cancel, so no loop keeps asking.
        ++unanswered;
        Prompt::Answer a;
        a.button = QMessageBox::Cancel;
        return a;
    }

    QList<Prompt::Answer> m_answers;
    QHash<int, std::function<void(QDialog*)>> m_acts; // by answer number
    int m_taken = 0;
};
