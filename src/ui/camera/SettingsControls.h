#pragma once
// The building blocks of the camera settings pages: skinned radio buttons, rows of choices
// grouped under their label, value sliders, lists, group frames, and the message function the
// pages report through.
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QHBoxLayout;

namespace kx {

// Sections of the language table as the pages name them.
QString SettingText(const char* key, int section);
// "• %s" of a text: the look of row labels and group titles.
QString Bulleted(const QString& text);

// The message function of the settings dialog: the viewer's message box, replaceable so that
// tests can record what the user would be told. Returns the button pressed (1 OK, 2 Cancel).
using SettingsMessageHandler = std::function<int(QWidget*, const QString&, int style)>;
int ShowSettingsMessage(QWidget* parent, const QString& text, int style);
// Sets the handler; an empty one restores the viewer's message box.
void SetSettingsMessageHandler(SettingsMessageHandler handler);

// A radio button drawn from the skin's check strip (radio cells) with light text.
class CKvnRadioBut : public QRadioButton {
    Q_OBJECT
  public:
    CKvnRadioBut(const QString& text, int scale, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    int scale_;
};

// A row of mutually exclusive choices (Off/On and the like). The field is the index of the
// checked choice, -1 when none is checked (a stored value outside the choices).
class ChoiceRow : public QWidget {
    Q_OBJECT
  public:
    ChoiceRow(const QString& name, const QStringList& choices, int scale, QWidget* parent);
    int Value() const;
    // Checks the choice of value; any other value leaves none checked.
    void SetValue(int value);
    CKvnRadioBut* Choice(int index) const { return buttons_.at(index); }
    int Count() const { return static_cast<int>(buttons_.size()); }

  signals:
    void valueChanged(int value);

  private:
    QButtonGroup* group_;
    std::vector<CKvnRadioBut*> buttons_;
};

// An Off/On row: choice 0 "off", choice 1 "on".
ChoiceRow* MakeOffOnRow(const QString& name, int scale, QWidget* parent);

// A slider with its value label at the right. The label shows what labelFor makes of the value.
class ValueSlider : public QWidget {
    Q_OBJECT
  public:
    ValueSlider(const QString& name, int minimum, int maximum, std::function<QString(int)> labelFor,
                int scale, QWidget* parent);
    int Value() const { return slider_->value(); }
    void SetValue(int value);
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }
    // Rewrites the value label from the slider's value.
    void RefreshLabel();

  signals:
    void valueChanged(int value);

  private:
    QSlider* slider_;
    QLabel* label_;
    std::function<QString(int)> labelFor_;
};

// A list of fixed entries. The field is the selected index, -1 without selection.
class ChoiceList : public QComboBox {
    Q_OBJECT
  public:
    ChoiceList(const QString& name, const QStringList& entries, int scale, QWidget* parent);
    int Value() const { return currentIndex(); }
    // Selects value; a value outside the list leaves it without selection.
    void SetValue(int value);

  protected:
    // The list's arrow at the display scale (the style sheet hides the style's own).
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale_;
};

// A date field with its calendar arrow, and a time field with its step arrows, drawn at the
// display scale (the style sheet hides the style's own).
class ScaledDateEdit : public QDateEdit {
  public:
    ScaledDateEdit(int scale, QWidget* parent) : QDateEdit(parent), scale_(scale) {}

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale_;
};

class ScaledTimeEdit : public QTimeEdit {
  public:
    ScaledTimeEdit(int scale, QWidget* parent) : QTimeEdit(parent), scale_(scale) {}

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale_;
};

// A framed group with a title line and a grid of rows (label column, control column).
class SettingsGroup : public QFrame {
    Q_OBJECT
  public:
    SettingsGroup(const QString& title, int scale, QWidget* parent);
    // The title line; a page may add a widget at its right end.
    QHBoxLayout* titleRow() const { return titleRow_; }
    QLabel* titleLabel() const { return title_; }
    // A row: the label "• text" (or plain text) at the left, the control at the right.
    QLabel* AddRow(const QString& text, QWidget* control, bool bullet = true);
    // A row with a label the page made (one that draws more than text).
    QLabel* AddRow(QLabel* label, QWidget* control);
    // A widget across both columns.
    void AddWide(QWidget* widget);
    QGridLayout* grid() const { return grid_; }
    // The width the label column needs for the labels shown (at least its narrowest width).
    int LabelColumnWidth() const;

  private:
    QHBoxLayout* titleRow_;
    QLabel* title_;
    QGridLayout* grid_;
    int scale_;
};

// Gives the groups of a page one label column, as wide as the widest needs, so that their
// controls stand in one line.
void AlignLabelColumns(const QList<SettingsGroup*>& groups);

// Converts a page row's stored 8-bit value: -1 (nothing chosen) becomes 255.
inline int StoredIndex(int value) {
    return value < 0 ? 255 : value;
}

}  // namespace kx
