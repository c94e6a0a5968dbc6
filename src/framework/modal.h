#pragma once
// Every message box, confirmation and modal window of the program goes through
// here, so tests answer them without blocking. A box shown while another is
// open nests; depth() tells timer-driven work that a modal loop is running.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

namespace framework {

struct MessageBoxRequest {
    QString text;            // main text, plain
    QString informativeText; // secondary text, plain
    QStringList buttons;     // captions, first is the default; empty: "OK"
    int cancelButton = -1;   // index of the button Escape chooses, -1 none
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    QString title;
};

class Modal {
public:
    // Shows a box and returns the index of the chosen button (-1 when closed
    // without a choice).
    static int messageBox(const MessageBoxRequest &request);
    // The plain "MessageBox(text)": one OK button.
    static void message(const QString &text, QWidget *parent = nullptr);
    // Runs a modal window and returns its result code.
    static int execDialog(QDialog *dialog);

    static int depth();

    // Test seams: answer boxes and dialogs instead of showing them.
    using BoxAnswerer = std::function<int(const MessageBoxRequest &)>;
    using DialogAnswerer = std::function<int(QDialog *)>;
    static void setBoxAnswerer(BoxAnswerer answerer);
    static void setDialogAnswerer(DialogAnswerer answerer);
};

// Answers every box with its default button and records it, for tests.
class ModalRecorder {
public:
    ModalRecorder();
    ~ModalRecorder();
    QList<MessageBoxRequest> boxes;
    QList<QDialog *> dialogs; // valid only inside the answer
    QStringList texts() const;
    int answer = 0;           // button index every box gets
    int dialogAnswer = QDialog::Rejected;
    std::function<int(QDialog *)> onDialog; // optional: acts on the dialog and returns its code
};

} // namespace framework
