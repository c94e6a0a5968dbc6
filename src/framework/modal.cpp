/*
 * Routes every message box and modal window through one place. When a test has set an answerer,
 * the request goes to it and nothing is shown; otherwise a QMessageBox, or the dialog's own exec,
 * runs its loop. A guard object raises a depth counter for the whole of each call, answered calls
 * included, so other code can tell how many such calls are running. ModalRecorder installs both
 * answerers for its lifetime and removes them when it is destroyed.
 */
#include "framework/modal.h"

#include <QPointer>
#include <QPushButton>

namespace framework {

namespace {
int g_depth = 0;
Modal::BoxAnswerer &boxAnswerer()
{
    static Modal::BoxAnswerer a;
    return a;
}
Modal::DialogAnswerer &dialogAnswerer()
{
    static Modal::DialogAnswerer a;
    return a;
}
struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
};
} // namespace

int Modal::messageBox(const MessageBoxRequest &request)
{
    // The depth is raised before the answerer is asked, so an answered box counts as open while
    // its answer runs.
    DepthGuard guard;
    if (boxAnswerer())
        return boxAnswerer()(request);

    // Made on the heap: a parent destroyed while the box's loop runs takes the
    // box with it, and the box is then not destroyed a second time.
    const QPointer<QMessageBox> box = new QMessageBox(request.parent);
    box->setIcon(request.icon);
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    if (!request.informativeText.isEmpty())
        box->setInformativeText(request.informativeText);
    if (!request.title.isEmpty())
        box->setWindowTitle(request.title);
    const QStringList captions = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    QList<QPushButton *> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        // Example: buttons {"Save", "Discard", "Cancel"} with cancelButton 2 give accept roles to
        // 0 and 1 and the reject role to 2; Escape then clicks 2. A cancelButton outside the list
        // sets no escape button.
        auto role = i == request.cancelButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons << box->addButton(captions[i], role);
    }
    box->setDefaultButton(buttons.first());
    if (request.cancelButton >= 0 && request.cancelButton < buttons.size())
        box->setEscapeButton(buttons[request.cancelButton]);
    box->exec();
    // The parent was destroyed during the loop and took the box with it, so there is no choice to
    // read.
    if (!box)
        return -1;
    // indexOf gives -1 when no button of the list was clicked.
    const int chosen = buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()));
    delete box;
    return chosen;
}

void Modal::message(const QString &text, QWidget *parent)
{
    MessageBoxRequest r;
    r.text = text;
    r.parent = parent;
    messageBox(r);
}

int Modal::execDialog(QDialog *dialog)
{
    DepthGuard guard;
    if (dialogAnswerer())
        return dialogAnswerer()(dialog);
    return dialog->exec();
}

int Modal::depth()
{
    return g_depth;
}

void Modal::setBoxAnswerer(BoxAnswerer answerer)
{
    boxAnswerer() = std::move(answerer);
}

void Modal::setDialogAnswerer(DialogAnswerer answerer)
{
    dialogAnswerer() = std::move(answerer);
}

ModalRecorder::ModalRecorder()
{
    // Both answerers capture this: the recorder has to outlive every box and dialog shown while it
    // is installed, and its destructor removes them.
    Modal::setBoxAnswerer([this](const MessageBoxRequest &r) {
        boxes << r;
        return answer;
    });
    Modal::setDialogAnswerer([this](QDialog *d) {
        dialogs << d;
        return onDialog ? onDialog(d) : dialogAnswer;
    });
}

ModalRecorder::~ModalRecorder()
{
    Modal::setBoxAnswerer(nullptr);
    Modal::setDialogAnswerer(nullptr);
}

QStringList ModalRecorder::texts() const
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.text;
    return out;
}

} // namespace framework
