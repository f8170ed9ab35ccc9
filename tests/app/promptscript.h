#pragma once

// Answers the program's questions in the order given and records every
// question, so a test can check what was asked and in which order.

#include "platform/prompt.h"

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
        m_prepare.append(std::function<void(QDialog*)>());
        return *this;
    }
    PromptScript& files(const QStringList& paths)
    {
        Prompt::Answer a;
        a.files = paths;
        m_answers.append(a);
        m_prepare.append(std::function<void(QDialog*)>());
        return *this;
    }
    PromptScript& file(const QString& path) { return files(path.isEmpty() ? QStringList() : QStringList(path)); }
    PromptScript& cancelFile() { return files({}); }
    // Answers the next modal dialog: prepare sees the live dialog first (to
    // fill it as a user would), then the dialog ends with result.
    PromptScript& dialog(int result, std::function<void(QDialog*)> prepare = {})
    {
        Prompt::Answer a;
        a.dialogResult = result;
        m_answers.append(a);
        m_prepare.append(prepare);
        return *this;
    }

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
        if (!m_answers.isEmpty()) {
            const std::function<void(QDialog*)> prepare = m_prepare.takeFirst();
            if (prepare && r.dialog)
                prepare(r.dialog);
            return m_answers.takeFirst();
        }
        // Nothing scripted: cancel, so no loop keeps asking.
        ++unanswered;
        Prompt::Answer a;
        a.button = QMessageBox::Cancel;
        return a;
    }

    QList<Prompt::Answer> m_answers;
    QList<std::function<void(QDialog*)>> m_prepare;
};
