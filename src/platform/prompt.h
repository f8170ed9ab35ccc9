#pragma once

// The one door through which the program asks the user something: message
// boxes, file dialogs, the colour dialog and modal dialogs (print, page
// setup, choosers). In
// production it runs the real Qt dialogs; tests install a handler that answers
// them, so every question the program asks can be checked and answered.
// Either way the asker's window is held while it asks (platform/windowhold.h):
// closing it meanwhile cannot delete the dialog, nor the code waiting for
// the answer.

#include <QColor>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

namespace Prompt {

struct Request
{
    enum Kind { Message, OpenFile, OpenFiles, SaveFile, Dialog, Color };

    Kind kind = Message;
    QWidget* parent = nullptr;
    QString title;                   // message title or dialog caption
    QString text;                    // message text, always plain text
    QString informativeText;         // plain text as well
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool windowModal = false;
    QString folder;                  // file dialogs: start folder
    QString filter;                  // file dialogs: name filter
    QDialog* dialog = nullptr;       // Dialog: the dialog to run
    QColor color;                    // Color: the colour the dialog starts from
};

struct Answer
{
    QMessageBox::StandardButton button = QMessageBox::NoButton; // Message
    QStringList files;                                          // file dialogs; empty = cancelled
    int dialogResult = QDialog::Rejected;                        // Dialog
    QColor color;                                                // Color; invalid = cancelled
};

using Handler = std::function<Answer(const Request&)>;

// Installs a handler that answers in place of the user; an empty handler
// brings back the real dialogs.
void setHandler(Handler handler);
bool hasHandler();

QMessageBox::StandardButton message(const Request& request);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);

QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter);
QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter);
QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter);

// The colour dialog, starting from initial; an invalid colour when cancelled.
QColor color(QWidget* parent, const QColor& initial);

// Runs a modal dialog (QDialog::exec) and returns its result. asker is the
// window it asks for when the dialog has no parent of its own.
int exec(QDialog* dialog, QWidget* asker = nullptr);

} // namespace Prompt
