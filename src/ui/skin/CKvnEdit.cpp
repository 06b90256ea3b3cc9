#include "ui/skin/CKvnEdit.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QValidator>

#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"
#include "ui/skin/SkinRules.h"

namespace kx {

using namespace skin;

namespace {

// Every change of the text (typing, pasting, dropping) passes through here: characters the
// mode refuses are dropped and the text is cut to the limit.
class KvnEditValidator : public QValidator {
  public:
    explicit KvnEditValidator(CKvnEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override {
        QString clean = EditSanitize(edit_->Filter(), input, edit_->Limit());
        if (clean != input) {
            pos = std::min<int>(pos - static_cast<int>(input.size() - clean.size()),
                                static_cast<int>(clean.size()));
            if (pos < 0) pos = 0;
            input = clean;
        }
        return Acceptable;
    }

  private:
    CKvnEdit* edit_;
};

EditAction ActionOf(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return EditAction::Copy;
    if (event->matches(QKeySequence::Paste)) return EditAction::Paste;
    if (event->matches(QKeySequence::Cut)) return EditAction::Cut;
    if (event->matches(QKeySequence::SelectAll)) return EditAction::SelectAll;
    return EditAction::None;
}

}  // namespace

CKvnEdit::CKvnEdit(QWidget* parent) : QLineEdit(parent) {
    setFont(DialogFont());
    setValidator(new KvnEditValidator(this));
    setFrame(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kBoxFill);
    colours.setColor(QPalette::Text, kLightText);
    colours.setColor(QPalette::Highlight, kAccent);
    colours.setColor(QPalette::HighlightedText, kDarkText);
    colours.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    setPalette(colours);
    setTextMargins(4, 0, 4, 0);
}

void CKvnEdit::SetFilter(int mode) {
    mode_ = mode;
}

void CKvnEdit::SetLimit(int limit) {
    // The validator cuts to the limit after dropping refused characters; a maximum length of
    // the line edit would cut a paste before that.
    limit_ = limit > 0 ? limit : 0;
    setText(text());
}

void CKvnEdit::keyPressEvent(QKeyEvent* event) {
    EditAction action = ActionOf(event);
    if (action != EditAction::None) {
        if (EditAllows(mode_, action, 0)) QLineEdit::keyPressEvent(event);
        return;
    }
    QString typed = event->text();
    bool character = !typed.isEmpty() && typed[0].isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!character) {
        // Backspace, arrows, Home, End, Delete, Tab: editing and moving always pass.
        if (!(event->modifiers() & Qt::ControlModifier) || event->key() == Qt::Key_Backspace ||
            event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
            QLineEdit::keyPressEvent(event);
        return;
    }
    for (char32_t c : typed.toUcs4())
        if (!EditAllows(mode_, EditAction::None, c)) return;
    // The field never grows past its limit (a selection being replaced makes room).
    if (limit_ > 0 && text().size() - selectedText().size() >= limit_) return;
    QLineEdit::keyPressEvent(event);
}

void CKvnEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(hasFocus() ? kAccent : kCellBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kx
