// SPDX-License-Identifier: MIT
#include "dialog_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <cstdint>

#include "about_dlg.h"
#include "adapter_settings.h"
#include "box_limit.h"
#include "control_characters.h"
#include "group_frame.h"
#include "message_box.h"
#include "narrow_text.h"
#include "port_naming.h"
#include "status_window.h"
#include "tarnwick_resources.h"
#include "value_rules.h"

// The ids from firstId to lastId make up a group, and a button's value index is its id minus
// firstId. In Baud Rate (1074 to 1082), "19200" (1074) is index 0 and "1200" (1080) is index 6 of
// ROW_L.
const RadioGroup kRadioGroups[8] = {
    {"Baud Rate", 1074, 1082, ROW_L},      {"Parity", 1020, 1022, ROW_M},
    {"Stopbits", 1023, 1024, ROW_K},       {"Flow Control", 1018, 1019, ROW_C},
    {"Mode", 1029, 1030, ROW_R},           {"Auto-connect", 1027, 1028, ROW_O},
    {"Discovery Mode", 1025, 1026, ROW_H}, {"Escape", 1039, 1040, ROW_X},
};

namespace {

// The commands of the dialog's menu, in its order, with their keys.
struct MenuCommand {
  const char* text;
  const char* keys;
  const char* tip;
  int id;
};
// This order is the context menu's order. Each key text is parsed both for a QShortcut and for the
// key shown beside the item; About has no tip.
constexpr MenuCommand kMenuCommands[] = {
    {"&Save Adapter Settings...", "Ctrl+S",
     "Save the settings Get Adapter Info read into a settings file (the document of "
     "TarnwickCL --json PORT status)",
     IDM_SAVE_SETTINGS},
    {"&Program from File...", "Ctrl+O",
     "Program the adapter with the settings of a saved settings file, and read them back",
     IDM_PROGRAM_FROM_FILE},
    {"&About Tarnwick...", "F1", nullptr, IDM_ABOUTBOX},
};

// A radio button of the dialog: a click selects it (a second click keeps it selected); the
// dialog clears the other buttons of its group.
class DialogRadioButton final : public QRadioButton {
 public:
  DialogRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    // All radio buttons share this parent, so auto-exclusion would make all of them exclusive
    // together; OnRadioClicked keeps each group exclusive instead.
    setAutoExclusive(false);
    setFocusPolicy(Qt::ClickFocus);  // radio buttons take no part in tabbing
  }

 protected:
  // A click only checks, never unchecks, so a click cannot leave a group with nothing selected.
  void nextCheckState() override { setChecked(true); }
};

struct RadioControl {
  int id;
  const char* text;
  int x, y, width, height;
};

struct FrameControl {
  const char* caption;
  int x, y, width, height;
};

// The group frames in the order of kRadioGroups.
constexpr FrameControl kGroupFrames[8] = {
    {"Baud Rate", 7, 51, 44, 89},
    {"Parity", 55, 51, 34, 41},
    {"Stopbits", 55, 94, 35, 29},
    {"Flow Control", 94, 51, 52, 33},
    {"Mode", 93, 93, 42, 30},
    {"Auto-connect", 138, 93, 50, 30},
    {"Discovery Mode", 153, 54, 67, 30},
    {"Escape", 192, 93, 48, 30},
};

// The radio buttons in the dialog's order, each group's buttons after its frame.
constexpr RadioControl kRadioControls[] = {
    {1080, "1200", 14, 59, 32, 10},
    {1081, "2400", 14, 68, 32, 10},
    {1079, "4800", 14, 77, 32, 10},
    {1075, "9600", 14, 86, 32, 10},
    {1074, "19200", 14, 95, 36, 10},
    {1076, "38400", 14, 104, 36, 10},
    {1077, "57600", 14, 113, 36, 10},
    {1078, "115200", 14, 122, 40, 10},
    {1082, "230400", 14, 131, 40, 10},
    {1020, "None", 57, 60, 33, 10},
    {1021, "Odd", 57, 70, 29, 10},
    {1022, "Even", 57, 80, 32, 10},
    {1023, "One", 57, 102, 29, 10},
    {1024, "Two", 57, 111, 29, 10},
    {1018, "Disabled", 96, 60, 44, 10},
    {1019, "Enabled", 96, 71, 42, 10},
    {1029, "Master", 96, 102, 38, 10},
    {1030, "Slave", 96, 111, 33, 10},
    {1027, "On", 141, 102, 25, 10},
    {1028, "Off", 141, 111, 26, 10},
    {1025, "Non-Discoverable", 156, 63, 65, 10},
    {1026, "Discoverable", 156, 73, 56, 10},
    {1039, "Disabled", 195, 102, 44, 10},
    {1040, "Enabled", 195, 111, 42, 10},
};

// The edit boxes whose text is a field, in the order of the data exchange, with their limits
// and a text each must show whole (the name box scrolls instead).
struct EditBox {
  int id;
  int row;  // the settings row the box shows
  int limit;
  // The DialogFields member that the exchange reads and writes for this box.
  QString DialogFields::*member;
  // A sample text the layout sizes the box to show whole; empty means no such text.
  const char* shownWhole;
};
// ExchangeData walks the boxes in this order, so the boxes before a too-long one are already
// stored when it stops.
constexpr EditBox kEditBoxes[] = {
    {IDC_PIN, ROW_P, static_cast<int>(kPinMax), &DialogFields::m_pin, "12345678"},
    {IDC_NAME, ROW_N, static_cast<int>(kAdapterNameMax), &DialogFields::m_name, ""},
    {IDC_LOCAL_ADDRESS, ROW_B, static_cast<int>(kRemoteAddressDigits),
     &DialogFields::m_localAddress, "00126F00AB34"},
    {IDC_REMOTE_ADDRESS, ROW_D, static_cast<int>(kRemoteAddressDigits),
     &DialogFields::m_remoteAddress, "00126F00AB34"},
};

// The box that shows a row's text, or nullptr.
const EditBox* EditBoxOfRow(int row) {
  // Returns nullptr for a row that no box shows.
  for (const EditBox& box : kEditBoxes) {
    if (box.row == row) return &box;
  }
  return nullptr;
}

// What a box's row can take from it: the room after the prefix ("P=") of its command buffer,
// or, for a row without one, any text.
constexpr std::size_t CommandRoom(int row) {
  // Three characters of a buffer are not the text: the two of the prefix and one for its end. A
  // buffer of size N takes N-3.
  constexpr std::size_t kPrefixAndEnd = 3;
  switch (row) {
    case ROW_P: return kPinCommandSize - kPrefixAndEnd;
    case ROW_N: return kNameCommandSize - kPrefixAndEnd;
    case ROW_D: return kRemoteCommandSize - kPrefixAndEnd;
    // A row without a command buffer (here ROW_B, the local address) has no bound, and AddEdit
    // connects no text signal for it.
    default: return SIZE_MAX;
  }
}

constexpr bool LimitsFitTheCommandBuffers() {
  for (const EditBox& box : kEditBoxes) {
    if (static_cast<std::size_t>(box.limit) > CommandRoom(box.row)) return false;
  }
  return true;
}
// Checked at compile time over every box of the table.
static_assert(LimitsFitTheCommandBuffers(),
              "an edit box takes more than its row's command buffer holds: the buffer would "
              "no longer equal the box");

const EditBox& EditBoxOf(int id) {
  for (const EditBox& box : kEditBoxes) {
    if (box.id == id) return box;
  }
  // An id missing from the table gives the first box, the PIN's.
  return kEditBoxes[0];
}

int GroupOfId(int id) {
  for (int g = 0; g < 8; ++g) {
    // Every id of kRadioControls lies in exactly one group's range; -1 means none.
    if (id >= kRadioGroups[g].firstId && id <= kRadioGroups[g].lastId) return g;
  }
  return -1;
}

int GroupOfRow(int row) {
  for (int g = 0; g < 8; ++g) {
    // -1 for a row with no radio group, which ShowSettingValue skips.
    if (kRadioGroups[g].row == row) return g;
  }
  return -1;
}

// The field holds a device path by the port word rule of both programs (port_naming.h).
bool IsDevicePathText(const QString& typed) {
  // The text is taken as local 8-bit bytes, the same form PortOf opens the port with.
  return tarnwick::KindOfPortWord(typed.toLocal8Bit().toStdString()) ==
         tarnwick::PortWordKind::kDevicePath;
}

}  // namespace

DialogForm::DialogForm(QWidget* parent) : QDialog(parent) {
  // Resources are registered before the icon and picture load from them. BuildControls precedes
  // InitDialog because InitDialog loads the fields into the controls.
  InitTarnwickResources();
  m_icon = QIcon(kIconResource);
  BuildControls();
  InitDialog();
}

DialogForm::~DialogForm() = default;

QLineEdit* DialogForm::AddEdit(int id, QRect units) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  const EditBox& box = EditBoxOf(id);
  layout_.AddEdit(edit, units, QString::fromLatin1(box.shownWhole));
  // The limit is a child of the edit, where SetBoxText finds it with findChild.
  new BoxLimit(edit, box.limit);
  // A box whose row has a command buffer keeps the buffer equal to its text.
  if (CommandRoom(box.row) != SIZE_MAX) {
    const int row = box.row;
    // textChanged also fires on setText. So a text the program loads into the box, not only typed
    // text, reaches the session's command buffer.
    connect(edit, &QLineEdit::textChanged, this,
            [this, row](const QString& text) { emit SettingTextEdited(row, text); });
  }
  return edit;
}

QLabel* DialogForm::AddLabel(const QString& text, QRect units) {
  auto* label = new QLabel(text, this);
  // Plain text keeps a caption from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout_.AddText(label, units);
  return label;
}

void DialogForm::BuildControls() {
  setWindowTitle(QStringLiteral("Configuration Software KX208"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  layout_.AddPicture(new QLabel(this), QRect(7, 7, 111, 18), QPixmap(kProductPictureResource));

  AddLabel(QStringLiteral("COM Port"), QRect(135, 15, 32, 8));
  comPort_ = new QComboBox(this);
  comPort_->setObjectName(QString::number(IDC_COM_PORT));
  comPort_->setEditable(true);
  // Typed text stays in the edit field without becoming an item, so a device path can be typed;
  // ExchangeData and PortInField resolve it.
  comPort_->setInsertPolicy(QComboBox::NoInsert);
  comPort_->setMaxVisibleItems(8);
  // Item i is COM i+1, the mapping PortOf uses with comIndex + 1.
  for (int com = 1; com <= kComPortCount; ++com)
    comPort_->addItem(QStringLiteral("COM%1").arg(com));
  layout_.AddDropDown(comPort_, QRect(127, 23, 48, 30));
  connect(comPort_, &QComboBox::editTextChanged, this, &DialogForm::UpdatePortToolTip);
  // Connected after the tooltip slot, so the tooltip is updated before the controller checks the
  // port.
  connect(comPort_, &QComboBox::editTextChanged, this, &DialogForm::PortFieldChanged);

  // Group frames first, so that they lie below their buttons.
  std::array<GroupFrame*, 8> frames{};
  for (int g = 0; g < 8; ++g) {
    const FrameControl& frame = kGroupFrames[g];
    auto* box = new GroupFrame(QString::fromLatin1(frame.caption), this);
    frames[static_cast<std::size_t>(g)] = box;
    layout_.AddFixed(box, QRect(frame.x, frame.y, frame.width, frame.height));
    // The frame goes below in the stacking order so its buttons stay on top and receive the
    // clicks.
    box->lower();
    groups_[static_cast<std::size_t>(g)] = new QButtonGroup(this);
    // The group does not enforce exclusion; OnRadioClicked does.
    groups_[static_cast<std::size_t>(g)]->setExclusive(false);
  }
  for (const RadioControl& control : kRadioControls) {
    auto* button = new DialogRadioButton(QString::fromLatin1(control.text), this);
    button->setObjectName(QString::number(control.id));
    const int g = GroupOfId(control.id);
    layout_.AddText(button, QRect(control.x, control.y, control.width, control.height),
                    frames[static_cast<std::size_t>(g)]);
    // Registered under its control id, which buttons->button(id) looks up later.
    groups_[static_cast<std::size_t>(g)]->addButton(button, control.id);
  }
  for (int g = 0; g < 8; ++g) {
    connect(groups_[static_cast<std::size_t>(g)], &QButtonGroup::idClicked, this,
            [this, g](int id) { OnRadioClicked(g, id); });
  }

  AddLabel(QStringLiteral("Adapter Name"), QRect(7, 145, 47, 8));
  AddEdit(IDC_NAME, QRect(7, 154, 54, 12));
  AddLabel(QStringLiteral("Password"), QRect(67, 145, 32, 8));
  AddEdit(IDC_PIN, QRect(67, 154, 33, 12));
  AddLabel(QStringLiteral("Adapter Address"), QRect(109, 145, 54, 8));
  // The Adapter Address box is read-only; only the program sets its text.
  AddEdit(IDC_LOCAL_ADDRESS, QRect(109, 154, 54, 12))->setReadOnly(true);
  AddLabel(QStringLiteral("Remote Address"), QRect(169, 145, 54, 8));
  AddEdit(IDC_REMOTE_ADDRESS, QRect(169, 154, 54, 12));

  QLabel* versionLabel = AddLabel(QStringLiteral("Software Version: "), QRect(7, 168, 60, 8));
  // The firmware's text follows its label on the line.
  version_ = new QLabel(this);
  version_->setObjectName(QString::number(IDC_VERSION));
  version_->setTextFormat(Qt::PlainText);
  version_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout_.AddFixed(version_, QRect(64, 168, 87, 8), versionLabel);

  debug_ = new QCheckBox(QStringLiteral("Debug"), this);
  debug_->setObjectName(QString::number(IDC_DEBUG));
  layout_.AddText(debug_, QRect(9, 198, 37, 10));
  // clicked, unlike toggled, is not emitted by setChecked, so only the operator's clicks change
  // the debug level.
  connect(debug_, &QCheckBox::clicked, this, &DialogForm::DebugClicked);

  exit_ = new QPushButton(QStringLiteral("Exit"), this);
  exit_->setObjectName(QString::number(IDC_EXIT));
  layout_.AddFixed(exit_, QRect(119, 181, 50, 16));
  // reject is overridden to emit ExitClicked. Exit, Esc and the window's close button therefore
  // all go through the controller, which aborts instead of closing while an operation runs.
  connect(exit_, &QPushButton::clicked, this, &DialogForm::reject);

  AddLabel(QStringLiteral("Status Window"), QRect(119, 201, 49, 8));
  status_ = new StatusWindow(this);
  status_->setObjectName(QString::number(IDC_STATUS));
  layout_.AddFixed(status_, QRect(8, 210, 276, 45));

  struct OperationButton {
    int id;
    const char* text;
    int x, y, width, height;
  };
  constexpr OperationButton kButtons[] = {
      {IDC_GET_INFO, "Get Adapter Info", 263, 49, 60, 14},
      {IDC_PROGRAM, "Program Adapter", 264, 65, 59, 14},
      {IDC_PAIR, "Pair Adapter", 264, 81, 59, 14},
      {IDC_RESET, "Reset Adapter", 264, 97, 59, 14},
      {IDC_MULTIPAIR, "Multipair Adapter", 264, 113, 59, 14},
      {IDC_CONNECT, "Connect", 264, 129, 59, 14},
      {IDC_DISCONNECT, "Disconnect", 264, 145, 59, 14},
  };
  for (const OperationButton& control : kButtons) {
    auto* button = new QPushButton(QString::fromLatin1(control.text), this);
    button->setObjectName(QString::number(control.id));
    layout_.AddFixed(button, QRect(control.x, control.y, control.width, control.height));
    // No operation button becomes the default, so Enter in an edit box presses none of them.
    button->setAutoDefault(false);
    const int id = control.id;
    connect(button, &QPushButton::clicked, this, [this, id] { emit OperationClicked(id); });
  }
  exit_->setAutoDefault(false);

  // Window managers keep the window menu to themselves: its commands are in the context menu,
  // and on keys of their own.
  for (const MenuCommand& command : kMenuCommands) {
    // These keys work without the menu open and take the same path through OnSysCommand as a menu
    // choice.
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(command.keys)), this);
    const int id = command.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnSysCommand(id); });
  }

  layout_.Apply();
}

void DialogForm::InitDialog() {
  // The default fields select COM1 (index 0) and leave the boxes empty.
  ExchangeData(false);
  setWindowIcon(m_icon);
  // The tooltip is set once here; afterwards it follows editTextChanged.
  UpdatePortToolTip();
  comPort_->setFocus();
}

FieldsExchange DialogForm::ExchangeData(bool save) {
  if (!save) {
    // A device path wins over the index. An index of -1 selects no item.
    if (fields_.m_devicePath.isEmpty()) {
      comPort_->setCurrentIndex(fields_.m_comIndex);
    } else {
      comPort_->setEditText(fields_.m_devicePath);
    }
    for (const EditBox& box : kEditBoxes) {
      auto* edit = findChild<QLineEdit*>(QString::number(box.id), Qt::FindDirectChildrenOnly);
      // A box is set only when its text differs, so unchanged boxes emit no textChanged.
      // SetBoxText lets a text over the limit through whole.
      if (edit->text() != fields_.*box.member) SetBoxText(edit, fields_.*box.member);
    }
    return FieldsExchange::kDone;
  }

  // The item the field names: the selected one, or the one whose text was typed; or a device
  // path typed instead of an item.
  const QString typed = comPort_->currentText();
  // Anything that is not a device path clears m_devicePath, so Port() falls back to the index.
  fields_.m_devicePath = IsDevicePathText(typed) ? typed : QString();
  int index = comPort_->currentIndex();
  // The comparison ignores case. Typing "com3" finds COM3 at index 2 and selects it; a device path
  // finds no item and leaves -1.
  if (index < 0 || comPort_->itemText(index).compare(typed, Qt::CaseInsensitive) != 0) {
    index = comPort_->findText(typed, Qt::MatchFixedString);
    if (index >= 0) comPort_->setCurrentIndex(index);
  }
  fields_.m_comIndex = index;
  // First a control character in any box: that text must not reach the adapter at all.
  for (const EditBox& box : kEditBoxes) {
    auto* edit = findChild<QLineEdit*>(QString::number(box.id), Qt::FindDirectChildrenOnly);
    const std::string narrow = ToNarrow(edit->text());
    if (!HasControlCharacter(narrow)) continue;
    // VisibleText shows the control characters as \xNN inside the message.
    ShowMessage(QStringLiteral("Please enter no more than %1 characters.").arg(box.limit),
                QStringLiteral("The text holds a control character, shown here as \\xNN: %1. "
                               "It cannot be sent to the adapter.")
                    .arg(QString::fromLocal8Bit(VisibleText(narrow))));
    edit->setFocus();
    edit->selectAll();
    return FieldsExchange::kControlCharacter;
  }
  for (const EditBox& box : kEditBoxes) {
    auto* edit = findChild<QLineEdit*>(QString::number(box.id), Qt::FindDirectChildrenOnly);
    const QString text = edit->text();
    // The limit counts QString characters (UTF-16 units), as the BoxLimit validator does.
    if (text.size() > box.limit) {
      ShowMessage(QStringLiteral("Please enter no more than %1 characters.").arg(box.limit));
      edit->setFocus();
      edit->selectAll();
      return FieldsExchange::kTooLong;
    }
    // Boxes before a too-long one keep their stored text; later ones keep their old field values.
    fields_.*box.member = text;
  }
  return FieldsExchange::kDone;
}

void DialogForm::OnRadioClicked(int groupIndex, int clickedId) {
  const RadioGroup& group = kRadioGroups[groupIndex];
  QButtonGroup* buttons = groups_[static_cast<std::size_t>(groupIndex)];
  // The clicked button is selected: clear the others of its group, and only those.
  for (int id = group.firstId; id <= group.lastId; ++id) {
    if (id == clickedId) continue;
    if (QAbstractButton* button = buttons->button(id)) button->setChecked(false);
  }
  // After the clear, only the clicked button can still be checked, because nextCheckState always
  // checks it. Its value index goes to the controller.
  for (int id = group.firstId; id <= group.lastId; ++id) {
    QAbstractButton* button = buttons->button(id);
    if (button != nullptr && button->isChecked()) {
      emit SettingValueChosen(group.row, id - group.firstId);
      return;
    }
  }
}

std::optional<tarnwick::PortAddress> DialogForm::PortInField() const {
  const QString typed = comPort_->currentText();
  // Uses the text match alone and leaves the selection untouched, unlike ExchangeData.
  const int index = comPort_->findText(typed, Qt::MatchFixedString);
  // Text that is neither a device path nor, case aside, an item's text names no port.
  if (!IsDevicePathText(typed) && index < 0) return std::nullopt;
  // For a device path the index is passed too; PortOf ignores it when the path is non-empty.
  return DialogFields::PortOf(IsDevicePathText(typed) ? typed : QString(), index);
}

void DialogForm::UpdatePortToolTip() {
  const std::optional<tarnwick::PortAddress> named = PortInField();
  if (!named) {
    comPort_->setToolTip(
        QStringLiteral("%1 names no port: choose COM1 to COM%2 or type a device path")
            .arg(comPort_->currentText())
            .arg(kComPortCount));
    return;
  }
  const tarnwick::PortAddress& address = *named;
  // Presence is checked again at each edit of the field.
  const std::string device = tarnwick::PortDevicePath(address);
  const QString state =
      tarnwick::DevicePresent(device) ? QStringLiteral("present") : QStringLiteral("not present");
  comPort_->setToolTip(QString::fromLocal8Bit(tarnwick::DescribePort(address)) +
                       QStringLiteral(": ") + state);
}

void DialogForm::ShowSettingValue(int row, int valueIndex) {
  const int g = GroupOfRow(row);
  if (g < 0) return;  // rows E and Q have no group
  const RadioGroup& group = kRadioGroups[g];
  QButtonGroup* buttons = groups_[static_cast<std::size_t>(g)];
  for (int id = group.firstId; id <= group.lastId; ++id) {
    if (QAbstractButton* button = buttons->button(id)) {
      // Only the button at valueIndex ends checked; an index out of range checks none. setChecked
      // emits no click, so the session is not written back.
      button->setChecked(id == group.firstId + valueIndex);
    }
  }
}

void DialogForm::ShowSettingText(int row, const QString& text) {
  if (row == ROW_I) {
    version_->setText(text);
  } else if (const EditBox* box = EditBoxOfRow(row)) {
    // Only the field changes here; the box shows it at the next ExchangeData(false), which is
    // LoadControls.
    fields_.*box->member = text;
  }
}

void DialogForm::ShowChosenText(int row, const QString& text) {
  const EditBox* box = EditBoxOfRow(row);
  if (box == nullptr) return;
  fields_.*box->member = text;
  auto* edit = findChild<QLineEdit*>(QString::number(box->id), Qt::FindDirectChildrenOnly);
  // Setting the box emits textChanged, so a row with a command buffer takes the chosen text too.
  if (edit->text() != text) SetBoxText(edit, text);
}

void DialogForm::ShowRemoteAddress(const QString& address) {
  fields_.m_remoteAddress = address;
  ExchangeData(false);  // the Remote Address box shows the address
}

void DialogForm::AppendStatus(const QString& text, bool raw) { status_->AppendStatus(text, raw); }

void DialogForm::EndStatusLine() { status_->EndRawLine(); }

void DialogForm::ShowExitAsAbort(bool abort) {
  exit_->setText(abort ? QStringLiteral("Abort") : QStringLiteral("Exit"));
  exit_->repaint();  // on the screen now, not at the next turn of the event loop
}

void DialogForm::reject() { emit ExitClicked(); }

// The real close, bypassing the overridden reject.
void DialogForm::Close() { QDialog::reject(); }

void DialogForm::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setToolTipsVisible(true);
  for (const MenuCommand& item : kMenuCommands) {
    if (item.id == IDM_ABOUTBOX) menu.addSeparator();
    QAction* action = menu.addAction(QString::fromLatin1(item.text));
    action->setObjectName(QString::number(item.id));
    action->setData(item.id);
    action->setShortcut(QKeySequence(QString::fromLatin1(item.keys)));
    if (item.tip != nullptr) action->setToolTip(QString::fromLatin1(item.tip));
    // Save stays disabled while the controller holds nothing to save.
    if (item.id == IDM_SAVE_SETTINGS) action->setEnabled(saveEnabled_);
  }
  // menu.exec blocks until the menu closes; nullptr means it was dismissed without a choice.
  if (QAction* chosen = menu.exec(event->globalPos())) OnSysCommand(chosen->data().toInt());
  event->accept();
}

void DialogForm::OnSysCommand(int id) {
  // The low four bits are dropped before the match, so an id that differs from a command only in
  // those bits selects that command.
  switch (id & ~0xF) {
    case IDM_ABOUTBOX: {
      CAboutDlg about(this);
      about.exec();
      return;
    }
    case IDM_SAVE_SETTINGS:
      // Tested here as well because the Ctrl+S shortcut fires whether the menu item is enabled or
      // not.
      if (saveEnabled_) emit SaveSettingsChosen();
      return;
    // No busy test here; the controller ignores the request while an operation runs.
    case IDM_PROGRAM_FROM_FILE: emit ProgramFromFileChosen(); return;
    default: return;
  }
}
