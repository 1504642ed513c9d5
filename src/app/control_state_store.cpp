// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/control_state_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "config/control_state_rules.h"
#include "config/private_profile.h"
#include "ui/control_text.h"
#include "ui/gbk.h"
#include "web/file_store.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Qt's path is used when an application object exists. Otherwise the /proc/self/exe link is read,
// which gives an empty path on error.
QString executable_file_path() {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationFilePath();
  }
  std::error_code error;
  return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe", error).native());
}

std::filesystem::path default_file_path() {
  // The last path component, extension kept, gets ".ini" and is placed in the working directory.
  // For example, /opt/shop/keeper gives keeper.ini there.
  const Text name = last_path_component(to_gbk(executable_file_path()));
  return working_directory_file("/" + from_gbk(name + ".ini").toStdString());
}

Text control_name(const QWidget* control) {
  // The control's object name in GBK is its key in the file.
  return to_gbk(control->objectName());
}

bool is_edit_box(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(control) != nullptr;
}

Text state_text(bool on) {
  return on ? kTrueText : kFalseText;
}

// The control's current text is the default, so a missing key leaves the control as it is.
void restore_content(const std::filesystem::path& file, const Text& section, QWidget* control) {
  set_control_text(
      control, read_profile_string(file, section, control_name(control), control_text(control)));
}

}  // namespace

ControlStateStore::ControlStateStore() : file_path_(default_file_path()) {}

void ControlStateStore::attach(const std::filesystem::path& file,
                               std::vector<QWidget*> controls_in_form_order) {
  file_path_ = file;
  controls_ = std::move(controls_in_form_order);
}

template <class Restore>
void ControlStateStore::restore_each(Restore restore) {
  // While restoring_ is set, change events raised by the restore do not write back to the file, as
  // store_content checks.
  restoring_ = true;
  for (QWidget* control : controls_) {
    restore(control);
  }
  restoring_ = false;
}

// Edit boxes, then radio buttons, then check boxes, then combo boxes.
void ControlStateStore::restore_all() {
  restore_edit_boxes();
  restore_radio_buttons();
  restore_check_boxes();
  restore_combo_boxes();
}

void ControlStateStore::restore_edit_boxes() {
  restore_each([this](QWidget* control) {
    if (is_edit_box(control)) {
      restore_content(file_path_, kEditBoxSection, control);
    }
  });
}

void ControlStateStore::restore_combo_boxes() {
  restore_each([this](QWidget* control) {
    if (qobject_cast<QComboBox*>(control) != nullptr) {
      restore_content(file_path_, kComboBoxSection, control);
    }
  });
}

void ControlStateStore::restore_radio_buttons() {
  restore_each([this](QWidget* control) {
    auto* button = qobject_cast<QRadioButton*>(control);
    if (button == nullptr) {
      return;
    }
    // The current state is the default, so a missing key keeps the button as it is.
    const bool selected = text_to_bool(read_profile_string(
        file_path_, kRadioButtonSection, control_name(button), state_text(button->isChecked())));
    if (selected) {
      // Checking an auto-exclusive button clears the other buttons of its group.
      button->setChecked(true);
    } else {
      // An auto-exclusive radio button refuses to be cleared while it is the selected
      // one of its group.
      const bool exclusive = button->autoExclusive();
      button->setAutoExclusive(false);
      button->setChecked(false);
      button->setAutoExclusive(exclusive);
    }
  });
}

void ControlStateStore::restore_check_boxes() {
  restore_each([this](QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      // The stored text is read as a boolean, with the box's current state as the default.
      box->setChecked(text_to_bool(read_profile_string(
          file_path_, kCheckBoxSection, control_name(box), state_text(box->isChecked()))));
    }
  });
}

void ControlStateStore::save_event_edit_box(const QWidget* control) {
  store_content(kEditBoxSection, control);
}

void ControlStateStore::save_event_combo_box(const QWidget* control) {
  store_content(kComboBoxSection, control);
}

void ControlStateStore::store_content(const Text& section, const QWidget* control) {
  // Writes under the control's object name in the given section, with the value made single-line
  // first. Nothing is written during a restore.
  if (!restoring_) {
    write_profile_string(file_path_, section, control_name(control),
                         single_line_value(control_text(control)));
  }
}

}  // namespace shop
